// Parting surfaces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb; Add hands the host every member
// of the curves' references in order with their total, 44, the side type, 0
// and the distance (early- and late-bound), and refuses a reference that now
// has more members than it counted; the side type reads 44 when the host
// writes nothing; the curves are read back and replaced by the members of
// the given references.
#include <optional>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/surfaces.h"

namespace {

// Drives the automation faces of a parting surface and of its collection against recorded and
// mocked host objects. The suite rows feed the shared feature and collection suites, the table
// tests tie simple members to host slots, and the fixtures cover the calls that need real curves.
// There, a client array of curve objects goes in, each curve's reference is asked for its member
// count and then for its members, and one flat list reaches the mocked host, whose lambda keeps it
// for comparison. Tests that expect a report clear the error journal after checking it, so that
// the next check sees only its own.
ZQ_SUITE_ROW(PartingSurfaceRow, rig::FeatureRow, PartingSurface, ".\\src\\PartingSurface", rig::kPartServicesVariants,
             rig::kReorderLines);
ZQ_SUITE_ROW(PartingSurfacesRow, rig::CollectionRow, PartingSurfaces, ".\\src\\PartingSurfaces",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(PartingSurface, PartingSurfaceRow);
ZQ_COLLECTION_SUITE(PartingSurfaces, PartingSurfacesRow);
}  // namespace rig

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

class PartingSurfaceTables : public rig::ServerTest {};

// SetCurves needs curves: the curve tests check it.
TEST_F(PartingSurfaceTables, PartingSurface) {
  using P = IPartingSurfaceInternal;
  // The recorder carries both the surface's own host interface and the construction one, so a
  // member may be looked up on either.
  auto* surface = Make<rig::FeatureRecorder<P, IConstructionFeatureInternal>>("host parting surface",
                                                                              DIID_PartingSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CalvaneLayoutRows<P>(false);
  rows.push_back({"GetCurves", {Slot<P>(6, {"ptr"})}});
  // Each getter sits one slot before its setter: side type 10 and 11, distance 12 and 13. A
  // swapped pair would still compile, so the numbers here are what catches it.
  rig::AddClientArgRows<P>(rows, {{"put_Distance", 13}, {"put_SideType", 11}});
  rig::AddOutputRows<P>(rows, {{"get_Distance", 12}, {"get_SideType", 10}});
  // The last list names members that have no row here, each with the test that covers it. Keep
  // these strings in step when a test is renamed.
  rig::ExpectSlotTable(surface,
                       {DIID_PartingSurface, IID_IPartingSurfaceAuto, rows, {{"get_SuppressVariable", "PartingSurface/CommonFeatureMembers.SuppressVariable"},
                         {"SetCurves", "PartingSurfaceItem.SideTypeAndCurves"}}});
}

// Add needs curves: the Add tests check it.
TEST_F(PartingSurfaceTables, PartingSurfaces) {
  using I = IPartingSurfacesInternal;
  // A plain recorder is enough for the collection, because its one member beyond the common rows
  // needs curves and is listed as covered elsewhere.
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host parting surfaces", DIID_PartingSurfaces,
                                                           factory_.Get());
  rig::ExpectSlotTable(list,
                       {DIID_PartingSurfaces, IID_IPartingSurfacesAuto, rig::CommonCollectionRows<I>(),
                        {{"Add", "PartingCurves.AddHandsTheHostEveryMember"}}});
}

// A curve object: its reference's members are the host objects given.
using PartingCurve = rig::FakeHostObject<NiceMock<Mock<IReferenceProxy>>>;
using PartingSurfacesHost = rig::FakeHostObject<NiceMock<Mock<IPartingSurfacesInternal>>>;
using PartingSurfaceHost = rig::FakeHostObject<NiceMock<Mock<IPartingSurfaceInternal>>>;

// Fixture for the collection's Add: curve a stands for two members and curve b for one, so two
// client elements must become three host objects. The mocked Add records what it was given and
// answers with a ready-made surface unless a test sets its own expectation.
class PartingCurves : public rig::FaceTest<PartingSurfacesHost, IPartingSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list = Open("host parting surfaces", DIID_PartingSurfaces, IID_IPartingSurfacesAuto);
    // Every test calls through early_ without checking it. A fatal failure here skips the test
    // body, but TearDown still runs.
    ASSERT_TRUE(early_);
    for (const char* name : {"a1", "a2", "b1"}) members.push_back(Make<rig::FakeUnknown>(name));
    first = Curve("curve a", {members[0], members[1]});
    second = Curve("curve b", {members[2]});
    reference = Make<rig::FakeDispatch>("reference object");
    made = Make<rig::FakeDispatch>("new parting surface");
    curves = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    LONG at = 0;
    // Fills index 0 with curve a and index 1 with curve b, which fixes the expected order a1, a2,
    // b1. The array takes its own reference to each element, so the local pointer may go at the
    // end of each turn.
    for (PartingCurve* curve : {first, second}) {
      ComPtr<IDispatch> element;
      ASSERT_EQ(S_OK, curve->QueryInterface(IID_IDispatch, element.put_void()));
      SafeArrayPutElement(curves, &at, element.Get());
      ++at;
    }
    // This is only a default action: an EXPECT_CALL with its own action or Times(0) takes
    // precedence in a single test.
    ON_CALL(*list, Add(_, _, _, _, _, _, _, _))
        .WillByDefault([this](LONG count, IUnknown** objects, IUnknown* object, LONG fixed, LONG side, LONG zero,
                              DOUBLE distance, IUnknown** out) {
          // Copied during the call, because the host is lent the array. The pointers are kept
          // without a reference and serve only for comparing addresses.
          handed.assign(objects, objects + count);
          // The order is count, fixed value, side type, zero, distance. std::to_string writes a
          // double with six decimals, so 2.5 becomes "2.500000", and expected values must be built
          // the same way.
          std::vector<std::string> values = {std::to_string(count), std::to_string(fixed), std::to_string(side),
                                             std::to_string(zero), std::to_string(distance)};
          call = values;
          EXPECT_EQ(reference->AsUnknown(), object);
          (*out = made->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    // The array holds a reference to each curve, so it is released before the base class tears
    // down the objects.
    SafeArrayDestroy(curves);
    handed.clear();
    FaceTest::TearDown();
  }
  // Builds a curve whose reference answers with the given members. The lambdas capture the list by
  // value, since they run long after this call has returned.
  PartingCurve* Curve(const char* name, std::vector<rig::FakeUnknown*> of) {
    auto* curve = Make<PartingCurve>(name, DIID_PartingSurface, factory_.Get());
    ON_CALL(*curve, GetReferencedCount(_)).WillByDefault([of](LONG* count) {
      *count = static_cast<LONG>(of.size());
      return S_OK;
    });
    ON_CALL(*curve, GetReferencedObjects(_, _)).WillByDefault([of](LONG* count, IUnknown** objects) {
      // Writes no more than the caller's capacity, even if the curve has more members. Each
      // pointer handed out carries a reference that the caller must release.
      for (std::size_t i = 0; i < of.size() && i < static_cast<std::size_t>(*count); ++i)
        (objects[i] = of[i]->AsUnknown())->AddRef();
      return S_OK;
    });
    return curve;
  }

  PartingSurfacesHost* list = nullptr;
  // Indices 0 and 1 belong to the first curve, index 2 to the second.
  std::vector<rig::FakeUnknown*> members;
  PartingCurve *first = nullptr, *second = nullptr;
  rig::FakeDispatch* reference = nullptr;
  rig::FakeDispatch* made = nullptr;
  SAFEARRAY* curves = nullptr;
  std::vector<IUnknown*> handed;
  // The scalar arguments of the last host Add as text; element 0 is the number of members, not the
  // number of curves.
  std::vector<std::string> call;
};

// Proxies of 2 and 1 members: (3, [a1, a2, b1], the reference, 44, the side
// type, 0, the distance), early- and late-bound.
TEST_F(PartingCurves, AddHandsTheHostEveryMember) {
  const std::vector<IUnknown*> expected = {members[0]->AsUnknown(), members[1]->AsUnknown(), members[2]->AsUnknown()};
  ComPtr<IDispatch> surface;
  // The client says 2 curves and the host must see 2 + 1 = 3 members. The client gives the
  // distance before the side type, while the host takes them the other way round.
  EXPECT_EQ(S_OK, early_->Add(2, &curves, reference, 2.5, 3, surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(made), surface.Get());
  EXPECT_EQ(expected, handed);
  // The first "3" is the member count and the second the side type. The late call below uses side
  // type 7, so the two cannot be mistaken for each other there.
  EXPECT_EQ((std::vector<std::string>{"3", "44", "3", "0", std::to_string(2.5)}), call);
  surface = nullptr;
  // Emptied so that the late-bound comparison cannot pass on what the early call left behind.
  handed.clear();
  // The VARIANT only points at the fixture's array and owns nothing, so it is not cleared
  // afterwards.
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &curves;
  VARIANT object;
  VariantInit(&object);
  object.vt = VT_DISPATCH;
  // Borrowed without a reference; clearing this VARIANT would release one that was never taken.
  object.pdispVal = reference;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(2), byRef, object, rig::VarR8(1.5), rig::VarI4(7)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(expected, handed);
  EXPECT_EQ((std::vector<std::string>{"3", "44", "7", "0", std::to_string(1.5)}), call);
  EXPECT_TRUE(Reports().empty());
}

// Count 0 reads nothing: the host gets 0 and no members.
TEST_F(PartingCurves, CountZeroAddsWithoutCurves) {
  ComPtr<IDispatch> surface;
  // A null array is accepted here only because the count is 0; with count 1 the same argument is
  // refused in the next test.
  EXPECT_EQ(S_OK, early_->Add(0, nullptr, reference, 1.0, 1, surface.put()));
  EXPECT_TRUE(handed.empty());
  // An empty list alone could also mean that the host was never called; the recorded count shows
  // that it was.
  EXPECT_EQ("0", call[0]);
}

// A reference that has more members on the second pass than on the first:
// E_FAIL, reported, nothing written past the array, nothing created. A
// count with a null array, a null reference object or output: E_INVALIDARG
// before any host call.
TEST_F(PartingCurves, MoreMembersThanCountedIsRefused) {
  EXPECT_CALL(*list, Add(_, _, _, _, _, _, _, _)).Times(0);
  // The first answer sizes the array: 2 for curve a plus 1 for curve b makes 3. On the second pass
  // curve b claims 2 while only 3 - 2 = 1 place is left. Two WillOnce actions also allow exactly
  // two calls, so the refusals further down must not ask this curve again.
  EXPECT_CALL(*second, GetReferencedCount(_))
      .WillOnce([](LONG* count) {
        *count = 1;
        return S_OK;
      })
      .WillOnce([](LONG* count) {
        *count = 2;
        return S_OK;
      });
  // The new count has to be compared with the room left before any member is fetched, so this
  // curve is never asked for its objects.
  EXPECT_CALL(*second, GetReferencedObjects(_, _)).Times(0);
  ComPtr<IDispatch> surface;
  EXPECT_EQ(E_FAIL, early_->Add(2, &curves, reference, 1.0, 1, surface.put()));
  rig::ExpectMemberReport(E_FAIL, rig::kReportsWithoutLine, ".\\src\\PartingSurfaces",
                          "CDPartingSurfaces::IPartingSurfacesAutoImp", "Add");
  host::ClearErrorJournal();
  // A valid pointer to a null array, as opposed to the null pointer in the call after it; both are
  // refused.
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &none, reference, 1.0, 1, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, reference, 1.0, 1, surface.put()));
  // Asks for 3 elements of an array that holds 2.
  EXPECT_EQ(E_INVALIDARG, early_->Add(3, &curves, reference, 1.0, 1, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &curves, nullptr, 1.0, 1, surface.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, &curves, reference, 1.0, 1, nullptr));
  EXPECT_EQ(nullptr, surface.Get());
}

// A reference whose member count comes back negative: E_UNEXPECTED,
// reported, nothing read of it, no parting surface made and the output as it
// was. Early- and late-bound.
TEST_F(PartingCurves, ANegativeMemberCountIsUnexpected) {
  EXPECT_CALL(*list, Add(_, _, _, _, _, _, _, _)).Times(0);
  // A later ON_CALL replaces the one set by Curve, so both rounds of the loop get the negative
  // count.
  ON_CALL(*second, GetReferencedCount(_)).WillByDefault([](LONG* count) {
    *count = -5;
    return S_OK;
  });
  EXPECT_CALL(*second, GetReferencedObjects(_, _)).Times(0);
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late" : "early");
    HRESULT hr = S_OK;
    if (late) {
      VARIANT byRef;
      VariantInit(&byRef);
      byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
      byRef.pparray = &curves;
      VARIANT object;
      VariantInit(&object);
      object.vt = VT_DISPATCH;
      object.pdispVal = reference;
      const rig::LateCall call = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                             {rig::VarI4(2), byRef, object, rig::VarR8(1.5), rig::VarI4(7)});
      // A member's failure comes back from Invoke as DISP_E_EXCEPTION with the real code in scode;
      // unwrapping it lets both routes share one check.
      hr = call.hr == DISP_E_EXCEPTION ? call.scode : call.hr;
    } else {
      // The output starts at a known object, so the check below shows that it is neither filled
      // nor set to null on failure.
      rig::FakeDispatch sentinel("sentinel");
      IDispatch* surface = &sentinel;
      hr = early_->Add(2, &curves, reference, 1.0, 1, &surface);
      EXPECT_EQ(static_cast<IDispatch*>(&sentinel), surface);
    }
    EXPECT_EQ(E_UNEXPECTED, hr);
    rig::ExpectMemberReport(E_UNEXPECTED, rig::kReportsWithoutLine, ".\\src\\PartingSurfaces",
                            "CDPartingSurfaces::IPartingSurfacesAutoImp", "Add");
    host::ClearErrorJournal();
  }
  EXPECT_TRUE(handed.empty());
}

// Each failure of a curve's reference and of the reference object reports
// once, as does the host's add; the unpacking of the client's curves (13009)
// does not. Early- and late-bound.
TEST_F(PartingCurves, WhatTheAddReports) {
  // The first object refuses to give its identity; the second answers S_OK but hands back nothing,
  // which must end as E_POINTER instead of passing a null object to the host.
  auto* refusing = Make<rig::RefusingDispatch>("reference object without identity");
  auto* empty = Make<rig::RefusingDispatch>("reference object whose identity is nothing", S_OK);
  enum class Step { Unpacking, NoReference, CountFails, ObjectRefuses, ObjectIsNothing, HostFails };
  struct Case {
    const char* name;
    Step step;
    HRESULT expected;
    bool reported;
  };
  // Each case breaks one step and leaves the others working, so the expected code can come only
  // from that step. The host's add is reached in the last case alone.
  const Case cases[] = {
      {"the unpacking fails", Step::Unpacking, DISP_E_TYPEMISMATCH, false},
      {"a curve is no reference", Step::NoReference, E_NOINTERFACE, true},
      {"a reference's count fails", Step::CountFails, E_ACCESSDENIED, true},
      {"the reference object has no identity", Step::ObjectRefuses, E_NOINTERFACE, true},
      {"the reference object's identity is nothing", Step::ObjectIsNothing, E_POINTER, true},
      {"the host's add fails", Step::HostFails, E_ABORT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new curve for each case, because a refusal or an expectation set on it would otherwise
    // carry over to the next one.
    PartingCurve* curve = Curve("curve c", {members[0]});
    if (c.step == Step::NoReference) curve->Refuse(IID_IReferenceProxy, E_NOINTERFACE);
    if (c.step == Step::CountFails) {
      // Repeated because the early and the late call both ask for the count.
      EXPECT_CALL(*curve, GetReferencedCount(_)).WillRepeatedly(Return(E_ACCESSDENIED));
    }
    SAFEARRAY* one = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    {
      // The inner block drops this local reference, leaving the one the array took.
      ComPtr<IDispatch> element;
      ASSERT_EQ(S_OK, curve->QueryInterface(IID_IDispatch, element.put_void()));
      SafeArrayPutElement(one, &at, element.Get());
    }
    IDispatch* object = c.step == Step::ObjectRefuses    ? static_cast<IDispatch*>(refusing)
                        : c.step == Step::ObjectIsNothing ? static_cast<IDispatch*>(empty)
                                                          : static_cast<IDispatch*>(reference);
    // Declared inside the loop so that the replaced unpacking ends with its own case; the other
    // cases run without this override.
    std::optional<host::ScopedOrdinal<host::Module::PartModelling, 13009>> unpacking;
    if (c.step == Step::Unpacking) {
      unpacking.emplace([](LONG, SAFEARRAY*, VARTYPE, void*** elements) {
        *elements = nullptr;
        return DISP_E_TYPEMISMATCH;
      });
    }
    if (c.step == Step::HostFails) {
      // Two calls: one early-bound, one late-bound.
      EXPECT_CALL(*list, Add(_, _, _, _, _, _, _, _)).Times(2).WillRepeatedly(Return(E_ABORT));
    } else {
      EXPECT_CALL(*list, Add(_, _, _, _, _, _, _, _)).Times(0);
    }
    ComPtr<IDispatch> surface;
    EXPECT_EQ(c.expected, early_->Add(1, &one, object, 1.0, 1, surface.put()));
    EXPECT_EQ(nullptr, surface.Get());
    // For the unreported case the flags are 0, while the error code is still expected.
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\PartingSurfaces",
                            "CDPartingSurfaces::IPartingSurfacesAutoImp", "Add");
    host::ClearErrorJournal();
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    byRef.pparray = &one;
    VARIANT given;
    VariantInit(&given);
    given.vt = VT_DISPATCH;
    given.pdispVal = object;
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                     {rig::VarI4(1), byRef, given, rig::VarR8(1.0), rig::VarI4(1)});
    // The late-bound result is an exception in every case, including the one that is not reported.
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(c.expected, late.scode);
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\PartingSurfaces",
                            "CDPartingSurfaces::IPartingSurfacesAutoImp", "Add");
    host::ClearErrorJournal();
    SafeArrayDestroy(one);
    // Checks and removes this case's expectations so that the next case starts its own count;
    // default actions stay. The function takes a void pointer, so the cast gives it the address of
    // the mock base, under which gMock registers expectations.
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IPartingSurfacesInternal>*>(list));
  }
}

// The item: the side type reads 44 when the host writes nothing; the curves
// are replaced by every member of the given references, and read back.
class PartingSurfaceItem : public PartingCurves {
 protected:
  void SetUp() override {
    // The curves and the client array come from the base fixture, so it has to run first.
    PartingCurves::SetUp();
    item = Make<PartingSurfaceHost>("host parting surface", DIID_PartingSurface, factory_.Get());
    ASSERT_EQ(S_OK, item->QueryInterface(IID_IDispatch, itemLate.put_void()));
    itemEarly = rig::EarlyBound<IPartingSurfaceAuto>(item->Face(), IID_IPartingSurfaceAuto);
    ASSERT_TRUE(itemEarly);
  }
  void TearDown() override {
    // Both references to the item go before the base class tears down the host objects.
    itemEarly = nullptr;
    itemLate = nullptr;
    PartingCurves::TearDown();
  }
  PartingSurfaceHost* item = nullptr;
  ComPtr<IDispatch> itemLate;
  ComPtr<IPartingSurfaceAuto> itemEarly;
};

TEST_F(PartingSurfaceItem, SideTypeAndCurves) {
  LONG side = 0;
  // The mock's unset method returns S_OK without writing. As side started at 0, the 44 must come
  // from the server.
  EXPECT_EQ(S_OK, itemEarly->get_SideType(&side));
  EXPECT_EQ(44, side);
  // A failing host call passes its own code on to the client, and the output still holds 44
  // afterwards.
  EXPECT_CALL(*item, GetSideType(_)).WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, itemEarly->get_SideType(&side));
  EXPECT_EQ(44, side);
  rig::ExpectMemberReport(E_ACCESSDENIED, rig::kReportsWithoutLine, ".\\src\\PartingSurface",
                          "CDPartingSurface::IPartingSurfaceAutoImp", "get_SideType");
  host::ClearErrorJournal();
  // Comes after the journal was cleared, so the final check for no reports also covers this
  // refusal.
  EXPECT_EQ(E_INVALIDARG, itemEarly->get_SideType(nullptr));
  std::vector<IUnknown*> stored;
  EXPECT_CALL(*item, SetCurves(_)).WillOnce([&](JUnknownList* list) {
    // The list is read inside the call, and only addresses are kept for the comparison.
    for (LONG i = 0; i < list->GetSize(); ++i) stored.push_back((*list)[i]);
    return S_OK;
  });
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &curves;
  // Two curves go in and the host's list must hold three members, in the same order that Add uses.
  EXPECT_EQ(S_OK, rig::Invoke(itemLate.Get(), u"SetCurves", DISPATCH_METHOD, {rig::VarI4(2), byRef}).hr);
  EXPECT_EQ((std::vector<IUnknown*>{members[0]->AsUnknown(), members[1]->AsUnknown(), members[2]->AsUnknown()}),
            stored);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
