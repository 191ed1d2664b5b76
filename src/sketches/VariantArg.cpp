/*
 * Masks the modifier bits off a VARIANT's type, so 0x400A counts as VT_ERROR.
 */
#include "sketches/VariantArg.h"

int IsVariantSupplied(const VARIANT* value) noexcept {
  return value && (value->vt & 0x0FFF) != VT_ERROR ? 1 : 0;
}
