// The part-modelling bracket as a log: while a ModificationLog lives, the
// modification start (12053) writes "begin" and hands out the cookie 77, the
// modification end (12054) writes "end <cookie>".
#pragma once

#include <string>
#include <vector>

#include "host/ordinal_override.h"
#include "host/partmodelling.h"

class ModificationLog {
 public:
  explicit ModificationLog(std::vector<std::string>* log)
      : begin_([log](IUnknown*, LONG* cookie) {
          log->push_back("begin");
          *cookie = 77;
          return S_OK;
        }),
        end_([log](IUnknown*, LONG* cookie) {
          log->push_back("end " + std::to_string(*cookie));
          return S_OK;
        }) {}

 private:
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_;
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_;
};
