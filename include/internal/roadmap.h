// The document engine's roadmap: the path of one assembly occurrence, an
// 8-byte object the library constructs in place (both words 0) and hands to
// the document engine to load, write and destroy (host/docengine.h).
#pragma once

#include <cstddef>

#include "ole/wtypes.h"

struct Roadmap {
  LONG words[2] = {0, 0};
};
static_assert(sizeof(Roadmap) == 8, "the document engine's roadmap is 8 bytes");
