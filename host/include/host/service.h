// One name per host service. Every service the library calls in a host module
// goes through the ordinal table (host/ordinals.h), so that tests observe it
// in the journal and steer it with host/ordinal_override.h:
//
// - a service imported by ordinal is declared with ZQ_HOST_SERVICE, which
//   declares the ordinal and an inline function of the service's name:
//
//     ZQ_HOST_SERVICE(BeginPersistEdit, PartModelling, 12053, HRESULT,
//                     (IUnknown * persistManager, LONG * cookie), (persistManager, cookie), E_NOTIMPL);
//     hr = host::BeginPersistEdit(pm, &cookie);
//
// - a service imported by name keeps its own name as an exported function of
//   the host; its entry in the table has a key from NamedExport(n), above the
//   16-bit range of ordinals, so the two kinds never meet.
//
// Where the stand-in host gives a service a behaviour of its own (the array
// helpers, the ledgers of brackets and monikers, the math), that behaviour is
// installed in the table when the host library loads: a test's ScopedOrdinal
// replaces it for its scope and puts it back afterwards.
#pragma once

#include "host/ordinals.h"

namespace host {

// The table key of a service imported by name (n from 1 on, per module).
constexpr int NamedExport(int n) { return 0x10000 + n; }

}  // namespace host

#define ZQ_HOST_SERVICE(name, module, number, Result, Params, Args, defaultResult) \
  ZQ_HOST_ORDINAL(module, number, Result, Params, defaultResult);                  \
  inline Result name Params { return CallOrdinal<Module::module, number> Args; }
