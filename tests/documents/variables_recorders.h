// The generated recorders of the variables' internal interfaces, with the
// description of the entry sequence they pass (its number of entries). The
// recorders find a description only when it is declared before their header,
// and every test file of this folder is compiled into one program, so each
// file that records these interfaces includes this header rather than the
// generated one: the recorders then read alike in every file.
#pragma once

#include <string>

#include "internal/variable_records.h"

namespace rig {
inline std::string Describe(const AdjustableEntrySequence* entries) {
  return entries ? "entries(" + std::to_string(AdjustableEntryCount(*entries)) + ")" : "null";
}
}  // namespace rig

#include "fakes/variables_rec.h"
