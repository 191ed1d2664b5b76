// The unpacked client array under the name the model classes still use; the
// one owner is UnpackedArray (framework/pautoutl.h).
#pragma once

#include "framework/pautoutl.h"

using UnpackedElements = UnpackedArray;
