// Record types of the compiled internal-interface test files (cpp_include'd
// by idlctest_shapes.idl): stand-ins for host records passed by pointer and
// by reference.
#pragma once

#include "ole/wtypes.h"

struct ExtentRecord {
  double low[3];
  double high[3];
};

struct TagList {
  LONG count;
  const LONG* tags;
};
typedef TagList TAG_LIST;

class ShapeName {
 public:
  const char* text = "";
};
