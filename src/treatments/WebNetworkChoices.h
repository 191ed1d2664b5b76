// The settings of a web network that clients and the host number apart: the
// item's readers and writers and the collection's adders share them.
#pragma once

#include "treatments/Choices.h"

// The extent type: 3 (the default) or 4 for the client, 14 or 13 for the
// host; 13 needs an extent value.
inline constexpr TwoWayChoice kWebExtentType{3, 14, 4, 13};
// The second kind: 5 (the default) or 6, the host's 9 or 10.
inline constexpr TwoWayChoice kWebSecondKind{5, 9, 6, 10};
// The third kind: 1 or 2 on both sides.
inline constexpr TwoWayChoice kWebThirdKind{1, 1, 2, 2};
