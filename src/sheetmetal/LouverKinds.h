// The louver's five kinds, client code : host code, which the louver item's
// settings and the louver collection's Add translate with the same tables.
// In the item a code outside its table is E_FAIL (the host not called, or the
// output untouched); in Add, A and C outside theirs are E_FAIL, and E, D and
// B stand for their defaults (94, 96, 97).
#pragma once

#include "framework/blocks/SettingsTable.h"

namespace louver {

inline constexpr auto kKindA = setting::Codes({{1, 1}, {2, 2}});
inline constexpr auto kKindB = setting::Codes({{3, 97}, {4, 98}});
inline constexpr auto kKindC = setting::Codes({{7, 7}, {8, 8}});
inline constexpr auto kKindD = setting::Codes({{9, 95}, {10, 96}});
inline constexpr auto kKindE = setting::Codes({{5, 93}, {6, 94}});

// What Add passes for E, D and B when the client leaves them out or gives a
// code outside the table.
inline constexpr LONG kDefaultHostE = 94;
inline constexpr LONG kDefaultHostD = 96;
inline constexpr LONG kDefaultHostB = 97;

}  // namespace louver
