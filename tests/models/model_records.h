// The records the extruded adder hands over, described from their bytes
// (defined in test_models.cpp). The recorders find a description only when it
// is declared before their headers, and every test file of this folder is
// compiled into one program, so each file includes this header first: the
// recorders then read alike in every file.
#pragma once

#include <string>

#include "internal/extent_records.h"

namespace rig {
std::string Describe(const ExtentRecord* record);
std::string Describe(const ExtentReferenceRecord* record);
}  // namespace rig
