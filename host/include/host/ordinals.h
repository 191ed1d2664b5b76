// Host services reached by ordinal. Each host module the library imports by
// ordinal is a Module; each ordinal it calls is declared once with its
// signature and the result it gives when nobody provides it:
//
//   ZQ_HOST_ORDINAL(DocumentEngine, 442, HRESULT, (IUnknown*, LPCOLESTR, IUnknown**, LONG), E_NOTIMPL);
//   hr = host::CallOrdinal<host::Module::DocumentEngine, 442>(object, name, &set, 1);
//
// Every call is recorded in the ordinal journal. Tests and the sample host
// provide implementations with host/ordinal_override.h.
#pragma once

#include <utility>
#include <vector>

#include "base/hostapi.h"
#include "ole/oleauto.h"

namespace host {

enum class Module : int {
  DocumentEngine = 1,
  PartModelling,
  PartMoniker,
  PartReference,
  FrameworkAutomation,
  AutomationUtility,
  Math,
  ObjectBinding,
  PartBrep,
  Geometry2d,
  ProfileHelper,
  Layer,
  // The general utility module's and the kernel's services that the library
  // imports by name (keys from host/service.h).
  GeneralUtility,
  Kernel,
  // The part utilities (by ordinal).
  PartUtility,
  // The preference helpers' classes that the library imports by name.
  Preferences,
  // The documents' further host modules: file management (the processing of
  // file names for saving) and the style import.
  FileManagement,
  StyleImport,
  // The part-file inspection module (by ordinal): what a part file on disk
  // offers.
  PartFileInspection,
};
HOST_API const char* ModuleName(Module module);

// The implementation currently installed for one ordinal: a thunk taking the
// context first, or null for "not provided". The entry's address is stable.
struct OrdinalEntry {
  void* thunk = nullptr;
  void* context = nullptr;
  void (*destroyContext)(void*) = nullptr;
};
HOST_API OrdinalEntry& OrdinalEntryOf(Module module, int ordinal);

struct OrdinalCall {
  Module module;
  int ordinal;
  bool provided;  // false: nobody provided it and the default result was returned
};
HOST_API void RecordOrdinalCall(Module module, int ordinal, bool provided);
HOST_API const std::vector<OrdinalCall>& OrdinalJournal();
HOST_API void ClearOrdinalJournal();
// Benchmarks switch the journal off so that it does not grow without bound.
HOST_API void SetOrdinalJournalEnabled(bool enabled);

template <Module M, int N>
struct Ordinal;  // declared per ordinal with ZQ_HOST_ORDINAL

#define ZQ_HOST_ORDINAL(module, number, Result, Params, defaultResult) \
  template <>                                                          \
  struct Ordinal<Module::module, number> {                             \
    using Signature = Result Params;                                   \
    static constexpr Module kModule = Module::module;                  \
    static constexpr int kNumber = number;                             \
    static Result DefaultResult() { return defaultResult; }            \
  }

namespace detail {
template <class O, class Sig = typename O::Signature>
struct OrdinalCaller;
template <class O, class R, class... A>
struct OrdinalCaller<O, R(A...)> {
  using Thunk = R (*)(void*, A...);
  static R Call(A... args) {
    static OrdinalEntry& entry = OrdinalEntryOf(O::kModule, O::kNumber);
    if (!entry.thunk) {
      RecordOrdinalCall(O::kModule, O::kNumber, false);
      return O::DefaultResult();
    }
    RecordOrdinalCall(O::kModule, O::kNumber, true);
    return reinterpret_cast<Thunk>(entry.thunk)(entry.context, args...);
  }
};
}  // namespace detail

template <Module M, int N, class... Args>
inline auto CallOrdinal(Args&&... args) {
  return detail::OrdinalCaller<Ordinal<M, N>>::Call(std::forward<Args>(args)...);
}

}  // namespace host
