// The newer construction-feature layout that the Calvane surface and the copy
// surface share: the common feature members and the construction members in
// one order (application, parent, two feature values, the name pair and the
// two display texts, edges, faces, faces by ray, the six-value call, the
// Boolean, the one-value call, the first call without arguments, the
// two-value call, the one-output getter, the construction option pair,
// Reorder, the second call without arguments, the suppress variable, the
// construction command, the attribute-set pair); their IDL declares these
// runs at slots 3-27. The parent falls back on the part-modelling services'
// lookup, both name members go through the part-modelling services, the
// edge type is handed on unchecked; only the application, Reorder and the
// suppress variable report.
#pragma once

#include "framework/blocks/FeatureMembers.h"

inline constexpr const FeatureOptions& kCalvaneLayoutFeature = kNewerReorderReportingFeature;
