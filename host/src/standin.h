// The stand-in host's own behaviour of a service, put into the ordinal table
// when the host library loads (host/service.h); a test's ScopedOrdinal
// replaces it for its scope.
#pragma once

#include "host/ordinals.h"

namespace host {
namespace standin {
template <auto Function, class Sig>
struct Thunk;
template <auto Function, class R, class... A>
struct Thunk<Function, R(A...)> {
  static R Call(void*, A... args) { return Function(args...); }
};
template <Module M, int N, auto Function>
bool Install() {
  OrdinalEntry& entry = OrdinalEntryOf(M, N);
  entry.thunk = reinterpret_cast<void*>(&Thunk<Function, typename Ordinal<M, N>::Signature>::Call);
  entry.context = nullptr;
  entry.destroyContext = nullptr;
  return true;
}
}  // namespace standin
}  // namespace host

#define ZQ_STANDIN_CONCAT2(a, b) a##b
#define ZQ_STANDIN_CONCAT(a, b) ZQ_STANDIN_CONCAT2(a, b)
#define ZQ_STANDIN(module, number, function)                             \
  [[maybe_unused]] static const bool ZQ_STANDIN_CONCAT(zq_standin_, __LINE__) = \
      ::host::standin::Install<::host::Module::module, number, &function>()
