// Whether an optional VARIANT output was supplied by the client.
#pragma once

#include "ole/oleauto.h"

// 1 when the pointer is not null and the VARIANT's type, VT_BYREF and
// VT_ARRAY masked off (type & 0x0FFF), is not VT_ERROR (a left-out argument
// arrives as VT_ERROR); 0 otherwise. VT_EMPTY counts as supplied, unlike
// IsVariantMissing. Reads only the type word.
int IsVariantSupplied(const VARIANT* value) noexcept;
