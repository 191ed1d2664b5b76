// The in-out arrays of objects a member hands a list out in
// (`[out] long* Count, [in, out] SAFEARRAY(IDispatch*)* Objects`): a call
// that fails, at whatever step (the host's listing, the conversion of an
// object to what the client receives, the packing of the array), leaves the
// client's array variable as it came: the same array, not destroyed, its
// element alive with the references it had; what the failed packing left is
// neither handed out nor used, and the count is written only with a new
// array. A call that succeeds destroys the client's array and hands out the
// new one. Each member is called early- and late-bound (the dispatcher passes
// the client's own array variable on). Shared by the surfaces', sketches'
// and face edits' tables.
//
//   class ResizeArrays : public client_arrays::ClientArrayTest {};
//   TEST_F(ResizeArrays, AFailedCallKeepsTheClientsArray) {
//     auto* host = Make<rig::FacedHost<IResizeRoundInternal>>("resize", DIID_ResizeRound, factory_.Get());
//     ON_CALL(*host, GetFaces(_)).WillByDefault([this](JUnknownList* list) { return List(list); });
//     ComPtr<IDispatch> late;
//     ComPtr<IResizeRoundAuto> early = Face<IResizeRoundAuto>(host, IID_IResizeRoundAuto, &late);
//     ExpectTheClientsArrayKept({"GetFaces", [&](LONG* n, SAFEARRAY** a) { return early->GetFaces(n, a); },
//                                [&](LONG* n, SAFEARRAY** a) { return LateGet(late.Get(), u"GetFaces", n, a); }});
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "base/jarray.h"
#include "client_values.h"
#include "fakes/proxies.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "hostfake.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"

namespace client_arrays {

// The step a call is steered to fail at.
enum class Failing { Nothing, Listing, Conversion, Packing };

inline const char* Describe(Failing step) {
  switch (step) {
    case Failing::Listing: return "the host's listing fails";
    case Failing::Conversion: return "an object's conversion fails";
    case Failing::Packing: return "the packing fails";
    default: return "nothing fails";
  }
}

// A member that hands out a list of one object in the client's in-out
// array: its call, early- and late-bound, with the client's count and array
// variables.
struct ArrayMember {
  std::string name;
  std::function<HRESULT(LONG*, SAFEARRAY**)> early;
  std::function<rig::LateCall(LONG*, SAFEARRAY**)> late;
  bool countCleared = false;  // the count is 0 from the start, else as it came until the array goes out
};

// A getter's late-bound call: the count and the array by reference.
inline rig::LateCall LateGet(IDispatch* dispatch, const char16_t* member, LONG* count, SAFEARRAY** held) {
  return rig::Invoke(dispatch, member, DISPATCH_METHOD, {rig::VarRef(count), rig::VarArrayRef(held, VT_DISPATCH)});
}

// A reference the host lists, standing for an automation object.
using Reference = rig::HostFake<rig::Mock<IMultiProxy>, rig::Mock<IAutomationObjectSource>>;

// The host's lists (List, Counted) hold one reference, which stands for
// `found`; the step `failing` names fails with rig::kRefused (a conversion:
// the reference's object cannot be had; a member that converts objects
// itself hands out `bare`, which answers no IDispatch, then).
class ClientArrayTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    clientElement = Make<rig::FakeDispatch>("the client's element");
    found = Make<rig::FakeDispatch>("what the host's list stands for");
    bare = Make<rig::FakeUnknown>("an object without IDispatch");
    reference = Make<Reference>("reference");
    ON_CALL(*reference, GetAutomationObject(testing::_, testing::_)).WillByDefault([this](REFIID riid, void** out) {
      if (failing == Failing::Conversion) return rig::kRefused;
      return found->AsUnknown()->QueryInterface(riid, out);
    });
  }

  // The host object's automation face, early-bound; its IDispatch in *late.
  template <class Automation, class Host>
  ComPtr<Automation> Face(Host* host, const IID& vtableIID, ComPtr<IDispatch>* late) {
    EXPECT_EQ(S_OK, host->QueryInterface(IID_IDispatch, late->put_void()));
    return rig::EarlyBound<Automation>(host->Face(), vtableIID);
  }

  // A host list of the one reference.
  HRESULT List(JArray<IUnknown*>* list) {
    if (failing == Failing::Listing) return rig::kRefused;
    reference->AddRef();
    return list->Add(reference->AsUnknown());
  }
  // A host list of one element in the two-call form (a null array asks for the count).
  HRESULT Counted(IUnknown* element, LONG* count, IUnknown** out) {
    if (failing == Failing::Listing) return rig::kRefused;
    if (out) (out[0] = element)->AddRef();
    *count = 1;
    return S_OK;
  }
  // The object a member converts itself: `bare` while the conversion is to fail.
  IUnknown* Listed() { return failing == Failing::Conversion ? bare->AsUnknown() : found->AsUnknown(); }

  // The member fails at each step, early- and late-bound, leaving the
  // client's array and count as they came; then succeeds, replacing both.
  void ExpectTheClientsArrayKept(const ArrayMember& member) {
    SCOPED_TRACE(member.name);
    for (Failing step : {Failing::Listing, Failing::Conversion, Failing::Packing}) {
      for (bool late : {false, true}) {
        SCOPED_TRACE(std::string(Describe(step)) + (late ? ", late-bound" : ", early-bound"));
        rig::LeftoverArray left;
        int packings = 0;
        std::optional<host::ScopedOrdinal<host::Module::AutomationUtility, host::kPutDispatchesInSafeArray>> packing;
        if (step == Failing::Packing)
          packing.emplace([&](LONG, IDispatch* const*, SAFEARRAY** holder) {
            ++packings;
            return left.FailLeaving(holder, rig::kRefused);
          });
        rig::OwnArray own(clientElement);
        failing = step;
        const HRESULT hr = Call(member, late, &own.count, &own.held);
        failing = Failing::Nothing;
        host::ClearErrorJournal();
        if (step == Failing::Conversion) {
          EXPECT_TRUE(FAILED(hr)) << hr;
        } else {
          EXPECT_EQ(rig::kRefused, hr);
        }
        if (step == Failing::Packing) {
          EXPECT_EQ(1, packings) << "the packing was not reached";
          EXPECT_EQ(0, left.Uses());
        }
        own.ExpectKept(member.countCleared ? 0 : rig::kClientsCount);
      }
    }
    for (bool late : {false, true}) {
      SCOPED_TRACE(late ? "nothing fails, late-bound" : "nothing fails, early-bound");
      rig::OwnArray own(clientElement);
      const LONG refs = clientElement->RefCount();
      EXPECT_EQ(S_OK, Call(member, late, &own.count, &own.held));
      EXPECT_EQ(1, own.count);
      EXPECT_EQ(refs - 1, clientElement->RefCount()) << "the client's array was not destroyed";
      if (own.Holds()) continue;
      ASSERT_NE(nullptr, own.held);
      EXPECT_EQ(1u, own.held->rgsabound[0].cElements);
      SafeArrayDestroy(own.held);
      own.held = nullptr;
    }
  }

  Failing failing = Failing::Nothing;
  rig::FakeDispatch* clientElement = nullptr;
  rig::FakeDispatch* found = nullptr;
  rig::FakeUnknown* bare = nullptr;
  Reference* reference = nullptr;

 private:
  static HRESULT Call(const ArrayMember& member, bool late, LONG* count, SAFEARRAY** held) {
    return late ? rig::MemberAnswer(member.late(count, held)) : member.early(count, held);
  }
};

}  // namespace client_arrays
