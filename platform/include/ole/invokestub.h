// Typed calls for the standard dispatch objects. A module that knows the
// members of a vtable interface at compile time (the IDL compiler writes them,
// idl/<file>_stubs.cpp) registers one function per member that makes the
// member's call from the argument storage Invoke has prepared, in place of
// the general-purpose call DispCallFunc makes. Invoke's coercion, its error
// codes and puArgErr are the same either way: only the call itself differs.
#pragma once

#include "ole/oleauto.h"

// args[0] points at the interface pointer and args[k + 1] at the value of
// parameter k as it travels (the value itself for a parameter taken by value,
// the pointer for one taken by reference): DispCallFunc's prgpvarg.
typedef HRESULT (*ZQ_INVOKE_STUB)(void* const* args);

struct ZQ_INVOKE_STUB_ENTRY {
  ULONG_PTR oVft;       // byte offset of the member's slot in the vtable
  UINT cParams;         // its parameter count, checked against the type description
  ZQ_INVOKE_STUB call;
};

// Registers the stubs of the vtable interface iid for the type descriptions
// planned after the call (a dispatch object made later). The entries stay
// where they are (static storage). Registering an interface again replaces
// its entries.
STDAPI_(void) ZqRegisterInvokeStubs(REFIID iid, const ZQ_INVOKE_STUB_ENTRY* entries, UINT count);

// The registered typed call of the member at byte offset oVft of the vtable
// interface iid taking cParams parameters, or null (the benchmark calls it as
// the member's early-bound call).
STDAPI_(ZQ_INVOKE_STUB) ZqInvokeStubOf(REFIID iid, ULONG_PTR oVft, UINT cParams);

// Whether Invoke takes its direct road and calls through registered stubs
// (TRUE at start); with FALSE every call takes the general road: each
// argument prepared on its own, the call made as DispCallFunc makes it. The
// answers are the same; for comparing the two.
STDAPI_(void) ZqUseInvokeStubs(BOOL use);
