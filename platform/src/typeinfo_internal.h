// Fast paths over the runtime's own ITypeLib / ITypeInfo implementation, for
// other parts of the runtime (the standard dispatch object) and for tests.
//
// Everything here works only on type information loaded by this runtime;
// for any other ITypeInfo the lookups answer "not ours" (null / -1) and the
// caller falls back to the standard ITypeInfo methods. No function here adds
// a reference; returned pointers stay valid while the ITypeInfo is alive.
#pragma once

#include <cstddef>

#include "ole/unknwn.h"

namespace zq::typelib {

class TypeInfoImpl;

// The runtime's implementation behind an ITypeInfo, or null for a foreign one.
const TypeInfoImpl* AsTypeInfoImpl(ITypeInfo* info) noexcept;

// The TYPEATTR, owned by the type information.
const TYPEATTR* TypeAttrOf(const TypeInfoImpl* info) noexcept;

// Index (GetFuncDesc order) of the member with this id and invoke kind, or -1.
// O(1): the type information keeps a hash table of (memid, invkind).
int FindFuncIndex(const TypeInfoImpl* info, MEMBERID memid, INVOKEKIND invkind) noexcept;

// Index of the first member (declaration order) with this id, any invoke kind, or -1.
int FindFirstFuncIndex(const TypeInfoImpl* info, MEMBERID memid) noexcept;

// The FUNCDESC at an index (null when out of range); owned by the type information.
const FUNCDESC* FuncDescAt(const TypeInfoImpl* info, unsigned index) noexcept;

// The member id of a name (case-insensitive, hashed), or MEMBERID_NIL.
MEMBERID FindMemberId(const TypeInfoImpl* info, const OLECHAR* name) noexcept;

// For a dispatch interface: the vtable interface it exposes (impltype 0);
// null for other kinds.
const TypeInfoImpl* ExposedInterface(const TypeInfoImpl* info) noexcept;

// The ITypeInfo of an implementation object (no reference added).
ITypeInfo* AsITypeInfo(const TypeInfoImpl* info) noexcept;

}  // namespace zq::typelib

// Loads a type library from bytes in memory (copied; the caller keeps its
// buffer). The same validation as LoadTypeLibFromPath. For the fuzzer and tests.
extern "C" OLEAPI_EXPORT HRESULT ZqLoadTypeLibFromMemory(const void* data, std::size_t size, ITypeLib** pptlib);
