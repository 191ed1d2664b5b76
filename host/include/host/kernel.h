// The geometric modelling kernel, as far as the library asks it: the class of
// an entity. Imported by name; its entry in the ordinal table lets tests
// steer it (unsteered it knows no entity).
#pragma once

#include "host/hostapi.h"
#include "host/service.h"

// A kernel entity (the kernel's `tag`).
typedef int KernelTag;

// Kernel entity classes the library tests for.
constexpr int VX_CLASS_EDGE = 5002;
constexpr int VX_CLASS_FACE = 5004;

// The class of an entity into *entityClass; 0 on success, the kernel's
// failure code otherwise.
HOST_API int VX_ENTITY_ask_class(KernelTag entity, int* entityClass);

namespace host {
// The kernel's answer for an entity it does not know.
constexpr int VX_ERROR_NOT_AN_ENTITY = 1;

enum KernelExport : int { kVX_ENTITY_ask_class = NamedExport(1) };
ZQ_HOST_ORDINAL(Kernel, kVX_ENTITY_ask_class, int, (KernelTag entity, int* entityClass), VX_ERROR_NOT_AN_ENTITY);
}  // namespace host
