// How the model tests' recorders describe what they are given: the records
// the extruded adder hands over, from their bytes (defined in
// test_models.cpp), and objects by the name of their fake (named_objects.h).
// The recorders find a description only when it is declared before their
// headers, and every test file of this folder is compiled into one program,
// so each file includes this header first: the recorders then read alike in
// every file.
#pragma once

#include <string>

#include "internal/extent_records.h"
#include "named_objects.h"

namespace rig {
std::string Describe(const ExtentRecord* record);
std::string Describe(const ExtentReferenceRecord* record);
}  // namespace rig
