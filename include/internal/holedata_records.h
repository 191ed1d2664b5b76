// The host's list of named hole-data sets as the part-modelling services hand
// it out and take it back: an ordered map from a set's name to the interface
// the list keeps for the set (its IHoleDataSource), ordered by the host's
// order of texts (operator< of GUserText).
#pragma once

#include <map>

#include "base/text.h"
#include "ole/unknwn.h"

using HoleDataSetMap = std::map<GUserText, IUnknown*>;
