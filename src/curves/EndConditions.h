// The end conditions of a key-point curve, as clients give them and as the
// host keeps them: 1 (113), 2 (114, only at both ends together) and 3 (50,
// tangent to the edge of the end's object). The Adds and the item's two
// condition settings share the one table.
#pragma once

#include "framework/blocks/SettingsTable.h"

inline constexpr auto kEndConditions = setting::Codes({{1, 113}, {2, 114}, {3, 50}});
inline constexpr LONG kTangentEnd = 50;   // the host's code of a tangent end
inline constexpr LONG kBothEndsCode = 2;  // the client's code only both ends may have
