// What the sheet-metal classes share: the object an adder builds on, and the
// bend's kinds, whose client codes differ from the host's (the bend item's
// settings and the bend collection's Add translate with the same tables).
#pragma once

#include "framework/Adapters.h"
#include "framework/blocks/SettingsTable.h"

namespace sheetmetal {

// The object an adder builds on: a null object is E_FAIL before any host
// call; otherwise its identity (IUnknown), a failed query reported at the site.
class BaseObject : public adapt::Identity {
 public:
  using Identity::Identity;
  HRESULT Check() const { return object_ ? S_OK : E_FAIL; }
};

// The bend's kinds, client code : host code. A code outside its table is
// E_FAIL in the item's members.
inline constexpr auto kBendKind8 = setting::Codes({{7, 7}, {8, 8}});
inline constexpr auto kBendKind10 = setting::Codes({{9, 57}, {10, 58}});
inline constexpr auto kBendKind12 = setting::Codes({{11, 4}, {12, 5}, {13, 1}, {14, 2}, {15, 3}});
inline constexpr auto kBendKind16 = setting::Codes({{16, 51}, {17, 52}});
inline constexpr auto kBendKind18 = setting::Codes({{18, 73}, {19, 100}});
inline constexpr auto kBendKind20 = setting::Codes({{3, 9}, {4, 10}});
inline constexpr auto kBendKind22 = setting::Codes({{5, 2}, {6, 1}});
// An option of the bend collection's Add that belongs to no setting.
inline constexpr auto kBendAddOption12 = setting::Codes({{1, 54}, {2, 55}});

// The jog's kinds, client code : host code, named after the jog's host slot
// that reads each (kJogKind7: read at 7, written at 8; kind 5 is read only).
// The client codes of the eight kinds are one numbering (1-17); the host
// codes overlap between kinds (4, 5 and 9 each in two), so a translation is
// always that of one kind. The jog collection's adders take their kinds and
// options in the same codes.
inline constexpr auto kJogKind5 = setting::Codes({{1, 57}, {2, 58}});
inline constexpr auto kJogKind7 = setting::Codes({{3, 51}, {4, 52}});
inline constexpr auto kJogKind9 = setting::Codes({{5, 54}, {6, 55}});
inline constexpr auto kJogKind11 = setting::Codes({{7, 4}, {8, 5}});
inline constexpr auto kJogKind13 = setting::Codes({{9, 9}, {10, 10}});
inline constexpr auto kJogKind15 = setting::Codes({{16, 7}, {17, 8}});
inline constexpr auto kJogKind17 = setting::Codes({{13, 4}, {14, 5}, {15, 9}});
inline constexpr auto kJogKind19 = setting::Codes({{11, 1}, {12, 2}});

}  // namespace sheetmetal
