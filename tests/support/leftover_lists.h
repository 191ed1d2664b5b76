// What a failed host listing leaves in a list the library owns: the host's
// list calls append to a growable list of the library's (JArray<IUnknown*>),
// and one that fails may have appended objects it never handed out. The
// listing here appends a leftover (leftover.h), without a reference, and
// fails: the library's list must forget it, neither reading nor releasing it
// when the list goes.
//
//   rig::Leftover leftover("listed face");
//   ON_CALL(*resize, GetFaces(_)).WillByDefault(rig::ListingLeaving(leftover));
//   rig::ExpectLeftAlone({{"GetFaces", ...}}, leftover);
#pragma once

#include <functional>

#include "base/jarray.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"

namespace rig {

// A host list call (one JArray<IUnknown*>* argument) that appends the
// leftover and answers hr (a failure).
inline std::function<HRESULT(JArray<IUnknown*>*)> ListingLeaving(Leftover& leftover, HRESULT hr = kRefused) {
  return [&leftover, hr](JArray<IUnknown*>* list) {
    EXPECT_EQ(S_OK, list->Add(leftover.AsUnknown()));
    return hr;
  };
}

// A member that hands a list out as a count and an array (`get`, early-bound
// on `early`; `member`, late-bound on `late`), as a failed-service case: the
// call, early- or late-bound, must leave the client's array variable null.
template <class Automation>
ServiceCase ListGetterCase(const char* name, ComPtr<Automation> early, ComPtr<IDispatch> late,
                           const char16_t* member, HRESULT (STDMETHODCALLTYPE Automation::*get)(LONG*, SAFEARRAY**)) {
  return {name,
          [early, get] {
            LONG count = -1;
            SAFEARRAY* out = nullptr;
            const HRESULT hr = (early.Get()->*get)(&count, &out);
            EXPECT_EQ(nullptr, out);
            return hr;
          },
          [late, member] {
            LONG count = -1;
            SAFEARRAY* out = nullptr;
            LateCall call = Invoke(late.Get(), member, DISPATCH_METHOD, {VarRef(&count), VarArrayRef(&out, VT_DISPATCH)});
            EXPECT_EQ(nullptr, out);
            return call;
          }};
}

}  // namespace rig
