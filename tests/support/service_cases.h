// The tables of the failed-service tests: a host service is steered to fail
// having written a leftover (leftover.h), and each case is a member that
// reaches it, called early- and late-bound. Each call answers the failure and
// leaves the leftover alone, checked call by call (the uses it added), so a
// later case neither passes nor fails on an earlier one's.
//
//   rig::Leftover leftover("unpacked element");
//   host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
//       rig::UnpackingLeaving<IDispatch>(leftover, {.count = 1}));
//   rig::ExpectLeftAlone({{"Add", [&] { return early->Add(...); },
//                          [&] { return rig::Invoke(late, u"Add", DISPATCH_METHOD, {...}); }}},
//                        leftover);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "late_bound.h"
#include "leftover.h"
#include "rig.h"

namespace rig {

// What a steered service fails with: an answer no member makes up itself.
inline constexpr HRESULT kRefused = E_ACCESSDENIED;

// Steered services that fail having left `leftover` where they write, as
// ScopedOrdinal functions. The automation utilities' unpacking of a client's
// objects (T: IDispatch or IUnknown) leaves it in the places of the list it
// fills, as `how` says.
struct Unpacking {
  LONG count = -1;          // the count it must be asked for (negative: any)
  bool everyPlace = false;  // the leftover in every place, else in the first
  HRESULT hr = kRefused;    // what it answers
  int* calls = nullptr;     // counts its calls
};
template <class T>
std::function<HRESULT(SAFEARRAY*, LONG, T**)> UnpackingLeaving(Leftover& leftover, Unpacking how = {}) {
  return [&leftover, how](SAFEARRAY*, LONG asked, T** values) {
    if (how.calls) ++*how.calls;
    if (how.count >= 0) {
      EXPECT_EQ(how.count, asked) << "the objects unpacked";
    }
    for (LONG i = 0; i < (how.everyPlace ? asked : 1); ++i) values[i] = leftover.As<T>();
    return how.hr;
  };
}
// The framework-automation module's host object behind a client's object
// (6) leaves it in its output; with an object, that is the one it must be
// asked for.
inline std::function<HRESULT(IDispatch*, IUnknown**)> HostObjectLeaving(Leftover& leftover, IDispatch* object = nullptr,
                                                                        HRESULT hr = kRefused) {
  return [&leftover, object, hr](IDispatch* asked, IUnknown** out) {
    if (object) {
      EXPECT_EQ(object, asked) << "the object whose host object was asked for";
    }
    return leftover.FailLeaving(out, hr);
  };
}

// A member reaching the failing service: its early-bound call (the member's
// HRESULT) and its late-bound call.
struct ServiceCase {
  std::string name;
  std::function<HRESULT()> early;
  std::function<LateCall()> late;
};

// Each case answers `expected` both ways (late-bound: the member's own
// answer) and adds no use of the leftover.
inline void ExpectLeftAlone(const std::vector<ServiceCase>& cases, const Leftover& leftover,
                            HRESULT expected = kRefused) {
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    int before = leftover.Uses();
    EXPECT_EQ(expected, c.early()) << "early-bound";
    EXPECT_EQ(before, leftover.Uses()) << "early-bound: the leftover was used";
    before = leftover.Uses();
    EXPECT_EQ(expected, MemberAnswer(c.late())) << "late-bound";
    EXPECT_EQ(before, leftover.Uses()) << "late-bound: the leftover was used";
  }
}

}  // namespace rig
