// The tables of the failed-service tests: a host service is steered to fail
// having written a leftover (leftover.h), and each case is a member that
// reaches it, called early- and late-bound. Each call answers the failure and
// leaves the leftover alone, checked call by call (the uses it added), so a
// later case neither passes nor fails on an earlier one's.
//
//   rig::Leftover leftover("unpacked element");
//   host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
//       [&](SAFEARRAY*, LONG, IDispatch** values) { return leftover.FailLeaving(&values[0], rig::kRefused); });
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
