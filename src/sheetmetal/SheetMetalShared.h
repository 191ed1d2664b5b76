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

// A kind setting of a sheet-metal item (the bend's, the louver's): a code
// outside its table is E_FAIL both ways, the host not called or the output
// untouched.
template <std::size_t N, class G, class P>
constexpr auto Kind(long id, G get, P put, const setting::CodeTable<N>& codes) {
  constexpr setting::Unknown kRefused = setting::Refuse(E_FAIL);
  return setting::Coded(id, get, put, codes, kRefused, kRefused);
}

}  // namespace sheetmetal
