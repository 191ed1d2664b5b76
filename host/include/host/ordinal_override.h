// Providing host ordinals from tests and from the sample host.
//
//   host::ScopedOrdinal<host::Module::DocumentEngine, 442> set(
//       [&](IUnknown* object, LPCOLESTR name, IUnknown** out, LONG flag) { ...; return S_OK; });
//
// ScopedOrdinal restores what was installed before when it goes out of scope;
// SetOrdinal installs for the rest of the process.
#pragma once

#include <functional>
#include <utility>

#include "host/ordinals.h"

namespace host {
namespace detail {
template <class Sig>
struct OrdinalFunction;
template <class R, class... A>
struct OrdinalFunction<R(A...)> {
  using Function = std::function<R(A...)>;
  static R Thunk(void* context, A... args) { return (*static_cast<Function*>(context))(args...); }
  static void Destroy(void* context) { delete static_cast<Function*>(context); }
  static OrdinalEntry Make(Function f) {
    OrdinalEntry e;
    e.thunk = reinterpret_cast<void*>(&Thunk);
    e.context = new Function(std::move(f));
    e.destroyContext = &Destroy;
    return e;
  }
};
inline void DestroyEntry(OrdinalEntry& e) {
  if (e.destroyContext) e.destroyContext(e.context);
  e = OrdinalEntry{};
}
}  // namespace detail

template <Module M, int N, class F>
void SetOrdinal(F&& f) {
  using Fn = detail::OrdinalFunction<typename Ordinal<M, N>::Signature>;
  OrdinalEntry& entry = OrdinalEntryOf(M, N);
  detail::DestroyEntry(entry);
  entry = Fn::Make(typename Fn::Function(std::forward<F>(f)));
}

template <Module M, int N>
class ScopedOrdinal {
 public:
  template <class F>
  explicit ScopedOrdinal(F&& f) {
    using Fn = detail::OrdinalFunction<typename Ordinal<M, N>::Signature>;
    OrdinalEntry& entry = OrdinalEntryOf(M, N);
    previous_ = entry;
    entry = Fn::Make(typename Fn::Function(std::forward<F>(f)));
  }
  ScopedOrdinal(const ScopedOrdinal&) = delete;
  ScopedOrdinal& operator=(const ScopedOrdinal&) = delete;
  ~ScopedOrdinal() {
    OrdinalEntry& entry = OrdinalEntryOf(M, N);
    detail::DestroyEntry(entry);
    entry = previous_;
  }

 private:
  OrdinalEntry previous_;
};

}  // namespace host
