// Weld extruded and revolved cutouts, weld holes and their collections, end
// to end: the rows of the machining run and of the collection members, the
// slot tables against PART.tlb, the profiles and the faces of an occurrence,
// the extruded cutout's planes, and the adders against the host's create
// calls.
#include <functional>
#include <numbers>
#include <optional>

#include "collection_suite.h"
#include "fakes/weldment.h"
#include "fakes/weldment_rec.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/weldment.h"
#include "machining_suite.h"
#include "weldment/WeldCutoutShared.h"

namespace {

// Each single-feature row ties a feature to the source name its failure reports carry. The same
// string appears in that feature's ExpectReport helper where this file has one, so a renamed
// source has to be changed in both places.
ZQ_SUITE_ROW(ExtrudedCutoutRow, rig::WeldmentRow, WeldExtrudedCutoutFeature, ".\\src\\weldextcut");
ZQ_SUITE_ROW(HoleRow, rig::WeldmentRow, WeldHoleFeature, ".\\src\\weldhole");
ZQ_SUITE_ROW(RevolvedCutoutRow, rig::WeldmentRow, WeldRevolvedCutoutFeature, ".\\src\\weldrevcut");
// The collection rows also take rig::kApplicationItemLines, which the single-feature rows do
// without. Their source names end in an s, as in weldextcuts beside weldextcut, so a report from
// the collection cannot pass for one from the feature.
ZQ_SUITE_ROW(ExtrudedCutoutsRow, rig::CollectionRow, WeldExtrudedCutoutFeatures, ".\\src\\weldextcuts",
             rig::kApplicationItemLines);
ZQ_SUITE_ROW(HolesRow, rig::CollectionRow, WeldHoleFeatures, ".\\src\\weldholes", rig::kApplicationItemLines);
ZQ_SUITE_ROW(RevolvedCutoutsRow, rig::CollectionRow, WeldRevolvedCutoutFeatures, ".\\src\\weldrevcuts",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
// The typed suite macro refers to names generated where the suite was registered, so it is used
// inside namespace rig. The row types stay reachable there, because the unnamed namespace above
// belongs to the enclosing scope.
INSTANTIATE_TYPED_TEST_SUITE_P(ExtrudedCutout, WeldmentMachiningRun, ExtrudedCutoutRow);
INSTANTIATE_TYPED_TEST_SUITE_P(Hole, WeldmentMachiningRun, HoleRow);
INSTANTIATE_TYPED_TEST_SUITE_P(RevolvedCutout, WeldmentMachiningRun, RevolvedCutoutRow);
ZQ_COLLECTION_SUITE(ExtrudedCutouts, ExtrudedCutoutsRow);
ZQ_COLLECTION_SUITE(Holes, HolesRow);
ZQ_COLLECTION_SUITE(RevolvedCutouts, RevolvedCutoutsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

// A client's list as a late-bound argument: the holder by reference.
VARIANT ListArgument(SAFEARRAY** holder) {
  // The variant only points at the caller's holder. It owns neither the array nor its elements, so
  // it needs no VariantClear, and the holder has to outlive the Invoke call that receives it.
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  list.pparray = holder;
  return list;
}

// Objects a test hands in as a client's list, with the list.
class ClientList {
 public:
  // The make callback supplies each fake, and the array built from them takes a reference of its
  // own. That gives two references per object from the start, the figure ExpectReleased goes back
  // to.
  ClientList(rig::ServerTest& test, const char* name, std::size_t n, std::function<rig::FakeDispatch*(const char*)> make) {
    for (std::size_t i = 0; i < n; ++i) objects_.push_back(make(name));
    array_.Attach(rig::ObjectArray(std::vector<IDispatch*>(objects_.begin(), objects_.end())));
    // A second, non-owning copy of the array pointer. It is a plain public member because the
    // adders take SAFEARRAY**, so tests need something whose address they can pass, while array_
    // keeps the ownership.
    holder = array_.Get();
    (void)test;
  }
  LONG Count() const { return static_cast<LONG>(objects_.size()); }
  // The host got the objects' identities, in order.
  void ExpectGiven(IUnknown** given, LONG count) const {
    // A wrong count must end this helper here, since the loop below indexes the host's raw array
    // by the list's own size. ASSERT_EQ returns only from the helper, so the calling mock action
    // still finishes and gives its answer.
    ASSERT_EQ(Count(), count);
    for (std::size_t i = 0; i < objects_.size(); ++i) EXPECT_EQ(objects_[i]->AsUnknown(), given[i]) << i;
  }
  // Only the test's reference and the list's are left.
  void ExpectReleased() const {
    // With both lasting references counted, a reference kept by the code under test shows as 3 and
    // one released too often as 1. Call this only while the list is still alive, because the
    // array's reference is part of the 2.
    for (rig::FakeDispatch* object : objects_) EXPECT_EQ(2, object->RefCount());
  }
  void Reset() { array_.Reset(); }

  SAFEARRAY* holder = nullptr;

 private:
  std::vector<rig::FakeDispatch*> objects_;
  SafeArrayPtr array_;
};

// A client's object whose IUnknown request answers `answer` and no interface.
class OddIdentity final : public rig::FakeObject, public IDispatch {
 public:
  // The two answers used in this file are S_OK, a query that succeeds and yields nothing, and
  // E_NOINTERFACE, a plain refusal. The first has to end in E_POINTER and the second has to be
  // passed on unchanged.
  OddIdentity(const char* name, HRESULT answer) : FakeObject(name), answer_(answer) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    // The output is already null at this point whatever is returned, so an answer of S_OK is a
    // success without a pointer. Code that looks only at the HRESULT would go on with null.
    return IsEqualIID(riid, IID_IUnknown) ? answer_ : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // The cast goes through IDispatch directly, not through QueryInterface, which would give back
  // null for this object. It also selects the COM side of a class that has FakeObject as its other
  // base.
  IUnknown* AsUnknown() override { return static_cast<IDispatch*>(this); }

 private:
  HRESULT answer_;
};

// ---------------------------------------------------------------- slot tables

class WeldCutoutSlotTables : public rig::WeldmentTables {};

// Slots 26-39: the values (26/27 -> 8/9, 30/31 -> 6/7, 32/33 -> 12/13,
// 34/35 -> 10/11), the profile reader (14) and the planes (the object slot
// first, then the element; an object the framework does not know set as its
// identity at the object slot).
TEST_F(WeldCutoutSlotTables, ExtrudedCutout) {
  using C = IWeldExtrudedCutoutFeatureInternal;
  // A row pairs a client member with the host slots it calls, in calling order, and with what each
  // slot is passed. The elsewhere list names, for members that do not fit a row, the test that
  // covers them instead.
  std::vector<rig::SlotRow> rows;
  rows.push_back({"GetProfiles", {Slot<C>(14, {"out", "out"})}});
  // Both slots stand in one row because the second is a fallback: slot 20 is asked first, and slot
  // 16 comes into play only when 20 brings no plane. Swapping the two entries would describe a
  // different member.
  rows.push_back({"get_FromPlane", {Slot<C>(20, {"out"}), Slot<C>(16, {"out"})}});
  rows.push_back({"get_ToPlane", {Slot<C>(22, {"out"}), Slot<C>(18, {"out"})}});
  rig::AddClientArgRows<C>(rows, {{"get_CutoutValue8", 8}, {"put_CutoutValue8", 9}, {"get_CutoutValue6", 6},
                                  {"put_CutoutValue6", 7}, {"get_CutoutValue12", 12}, {"put_CutoutValue12", 13},
                                  {"get_CutoutValue10", 10}, {"put_CutoutValue10", 11}});
  // These rows cover the object slots alone. The other route, where a plane is turned into a host
  // element and goes to the element slot, needs the framework lookup replaced and is tested in
  // SettingThePlanes.
  rig::AddAnyArgRows<C>(rows, {{"put_FromPlane", 21}, {"put_ToPlane", 23}});
  std::vector<rig::Elsewhere> elsewhere = rig::MachiningRowsElsewhere("ExtrudedCutout");
  // These members do not map to a slot of the cutout itself. They first find the item behind the
  // occurrence and then ask that item's extent interface, so a row of cutout slots cannot describe
  // them.
  for (const char* member : {"get_OccurrenceTopCaps", "get_OccurrenceBottomCaps", "get_OccurrenceSideFaces"})
    elsewhere.push_back({member, "ExtrudedCutout.FacesOfAnOccurrence"});
  // The setter checks its count against a real array before it calls slot 15, so it needs a proper
  // list and gets a test of its own.
  elsewhere.push_back({"SetProfiles", "ExtrudedCutout.Profiles"});
  ExpectFeatureTable<C>(DIID_WeldExtrudedCutoutFeature, IID_IWeldExtrudedCutoutFeatureAuto, rows, elsewhere);
}

// Slots 23-36: the values (23/24 -> 8/9, 27/28 -> 6/7, 31/32 -> 10/11), the
// profile reader (12) and the three objects (14/15, 16/17, 18/19: read
// straight into the output, set with the object's identity).
TEST_F(WeldCutoutSlotTables, Hole) {
  using H = IWeldHoleFeatureInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"GetProfiles", {Slot<H>(12, {"out", "out"})}});
  rig::AddClientArgRows<H>(rows, {{"get_HoleValue8", 8}, {"put_HoleValue8", 9}, {"get_HoleValue6", 6},
                                  {"put_HoleValue6", 7}, {"get_HoleValue10", 10}, {"put_HoleValue10", 11}});
  // The readers pass the client's output pointer on to the host slot, while the setters in the
  // next statement convert their argument to its identity first. That is why the even and the odd
  // slots are added by different helpers.
  rig::AddOutputRows<H>(rows, {{"get_HoleObject14", 14}, {"get_HoleObject16", 16}, {"get_HoleObject18", 18}});
  rig::AddAnyArgRows<H>(rows, {{"put_HoleObject14", 15}, {"put_HoleObject16", 17}, {"put_HoleObject18", 19}});
  std::vector<rig::Elsewhere> elsewhere = rig::MachiningRowsElsewhere("Hole");
  elsewhere.push_back({"SetProfiles", "ExtrudedCutout.Profiles"});  // the same block
  ExpectFeatureTable<H>(DIID_WeldHoleFeature, IID_IWeldHoleFeatureAuto, rows, elsewhere);
}

// Slots 26-37: the values (26/27 -> 10/11, 30/31 -> 6/7, 34/35 -> 14/15,
// 36/37 -> 12/13), the profile reader (16) and the object (8 read, 9 set).
TEST_F(WeldCutoutSlotTables, RevolvedCutout) {
  using C = IWeldRevolvedCutoutFeatureInternal;
  std::vector<rig::SlotRow> rows;
  rows.push_back({"GetProfiles", {Slot<C>(16, {"out", "out"})}});
  rig::AddClientArgRows<C>(rows, {{"get_CutoutValue10", 10}, {"put_CutoutValue10", 11}, {"get_CutoutValue6", 6},
                                  {"put_CutoutValue6", 7}, {"get_CutoutValue14", 14}, {"put_CutoutValue14", 15},
                                  {"get_CutoutValue12", 12}, {"put_CutoutValue12", 13}});
  // Reader and setter are written out as separate rows here: slot 8 fills an output, and slot 9 is
  // listed without a description of its argument.
  rows.push_back({"get_CutoutObject8", {Slot<C>(8, {"out"})}});
  rows.push_back({"put_CutoutObject8", {Slot<C>(9)}});
  std::vector<rig::Elsewhere> elsewhere = rig::MachiningRowsElsewhere("RevolvedCutout");
  for (const char* member : {"get_OccurrenceTopCaps", "get_OccurrenceBottomCaps", "get_OccurrenceSideFaces"})
    elsewhere.push_back({member, "ExtrudedCutout.FacesOfAnOccurrence"});  // the same block
  elsewhere.push_back({"SetProfiles", "ExtrudedCutout.Profiles"});
  ExpectFeatureTable<C>(DIID_WeldRevolvedCutoutFeature, IID_IWeldRevolvedCutoutFeatureAuto, rows, elsewhere);
}

// The collection members; the adders: the tests below.
TEST_F(WeldCutoutSlotTables, Collections) {
  {
    using I = IWeldExtrudedCutoutFeaturesInternal;
    std::vector<rig::Elsewhere> elsewhere;
    // The adders need checked lists and a create call with many arguments, so they are left out of
    // the slot comparison and assigned to the test that runs both the single and the Multi forms.
    for (const char* adder : {"AddFinite", "AddFromTo", "AddThroughAll", "AddFiniteByKeyPoint", "AddFiniteMulti",
                              "AddFromToMulti", "AddThroughAllMulti", "AddFiniteByKeyPointMulti"})
      elsewhere.push_back({adder, "ExtrudedCutoutAdders.EveryAdderAgainstTheTable"});
    ExpectCollectionTable<I>(DIID_WeldExtrudedCutoutFeatures, IID_IWeldExtrudedCutoutFeaturesAuto, elsewhere);
  }
  {
    using I = IWeldHoleFeaturesInternal;
    std::vector<rig::Elsewhere> elsewhere;
    for (const char* adder : {"AddFinite", "AddFromTo", "AddThroughAll", "AddFiniteByKeyPoint"})
      elsewhere.push_back({adder, "HoleAdders.EveryAdderInTheHoleOrder"});
    ExpectCollectionTable<I>(DIID_WeldHoleFeatures, IID_IWeldHoleFeaturesAuto, elsewhere);
  }
  {
    using I = IWeldRevolvedCutoutFeaturesInternal;
    std::vector<rig::Elsewhere> elsewhere;
    // The revolved adders are split by how the extent is given. Those with an optional angle
    // belong to AngleAndSide, and those that stop at a key point belong to KeyPoint.
    for (const char* adder : {"AddFinite", "AddFiniteMulti"})
      elsewhere.push_back({adder, "RevolvedCutoutAdders.AngleAndSide"});
    for (const char* adder : {"AddFiniteByKeyPoint", "AddFiniteByKeyPointMulti"})
      elsewhere.push_back({adder, "RevolvedCutoutAdders.KeyPoint"});
    ExpectCollectionTable<I>(DIID_WeldRevolvedCutoutFeatures, IID_IWeldRevolvedCutoutFeaturesAuto, elsewhere);
  }
}

// ---------------------------------------------------------------- the extruded cutout

using CutoutHost = rig::WeldmentHost<IWeldExtrudedCutoutFeatureInternal>;

// Drives one host cutout through both of its client faces: early_ calls the interface directly and
// dispatch_ goes through IDispatch. Tests set their expectations on Own() and then compare what
// comes back on either route.
class ExtrudedCutout : public rig::FaceTest<CutoutHost, IWeldExtrudedCutoutFeatureAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    cutout = Open("host cutout", DIID_WeldExtrudedCutoutFeature, IID_IWeldExtrudedCutoutFeatureAuto);
  }
  // Gives the host object as the mock of the cutout's own interface, so that expectations are set
  // on that interface whatever else the host object implements.
  Mock<IWeldExtrudedCutoutFeatureInternal>& Own() { return *cutout; }
  // The journal is emptied after each check, so the next expected report is compared with its own
  // entry only. A test that expects two failures in a row has to call this after each of them.
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldextcut",
                            "CDWeldExtrudedCutoutFeature::IWeldExtrudedCutoutFeatureAutoImp", member);
    host::ClearErrorJournal();
  }

  CutoutHost* cutout = nullptr;
};

// The object slot's plane straight into the output; when that slot fails (or
// gives none), the element's own automation object (IAutomationObjectSource
// slot 3); no element is E_POINTER, reported.
TEST_F(ExtrudedCutout, ReadingThePlanes) {
  auto* face = Make<rig::FakeDispatch>("planar face");
  auto* plane = Make<rig::FakeDispatch>("reference plane");
  auto* element = Make<rig::HostFake<Mock<IAutomationObjectSource>>>("host element");
  // The two calls come from the late-bound FromPlane and the first ToPlane, the reads that fall
  // back to the element. The last ToPlane finds no element and must not get this far.
  EXPECT_CALL(*element, GetAutomationObject(_, _)).Times(2).WillRepeatedly([&](REFIID riid, void** out) {
    EXPECT_TRUE(IsEqualIID(IID_IDispatch, riid));
    // The reference added here passes to the client together with the pointer. The variant's Clear
    // gives it back on the late-bound read and out->Release() on the early-bound one.
    plane->AddRef();
    *out = static_cast<IDispatch*>(plane);
    return S_OK;
  });
  auto& own = Own();
  // The answers follow the order of the reads below: the early-bound FromPlane gets the face, the
  // late-bound one a failure. GetFromElement is expected once only, so asking for the element
  // although the object slot gave a face would fail the test.
  EXPECT_CALL(own, GetFromObject(_)).WillOnce(rig::GiveObject(face)).WillOnce(Return(E_FAIL));
  EXPECT_CALL(own, GetFromElement(_)).WillOnce(rig::GiveObject(element));
  // The first answer is a success that leaves the output alone, the second a failure, and both
  // must lead to the element slot. There the first call gives an element and the second succeeds
  // without one, which is the E_POINTER case.
  EXPECT_CALL(own, GetToObject(_)).WillOnce(Return(S_OK)).WillOnce(Return(E_FAIL));
  EXPECT_CALL(own, GetToElement(_)).WillOnce(rig::GiveObject(element)).WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_FromPlane(&out));
  EXPECT_EQ(static_cast<IDispatch*>(face), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"FromPlane", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(plane), late.result.pdispVal);  // slot 20 failed: the element's
  late.result.Clear();
  ASSERT_EQ(S_OK, early_->get_ToPlane(&out));  // slot 22 gave nothing: the element's
  EXPECT_EQ(static_cast<IDispatch*>(plane), out);
  out->Release();
  // A failed object slot that the element makes good is part of a normal read, so neither fallback
  // above may leave a report behind.
  EXPECT_TRUE(Reports().empty());
  // The pointer still holds the plane released just above. It is cleared so that the null check
  // after the failing read does not meet that old value.
  out = nullptr;
  EXPECT_EQ(E_POINTER, early_->get_ToPlane(&out));
  EXPECT_EQ(nullptr, out);
  ExpectReport(E_POINTER, "get_ToPlane");
  EXPECT_EQ(E_INVALIDARG, early_->get_FromPlane(nullptr));
}

// A plane the framework knows goes to the element slot as its host element;
// any other object to the object slot as its identity; the other form is left
// as it is. A lookup that succeeds without an element is E_POINTER, reported,
// nothing set; the set's failure is reported.
TEST_F(ExtrudedCutout, SettingThePlanes) {
  auto* plane = Make<rig::FakeDispatch>("reference plane");
  auto* element = Make<rig::FakeUnknown>("host element");
  auto* face = Make<rig::FakeDispatch>("planar face");
  const auto lookup = [&](rig::FakeObject* hostObject) {
    return [plane, hostObject](IDispatch* object, IUnknown** out) -> HRESULT {
      *out = nullptr;
      if (object != static_cast<IDispatch*>(plane)) return E_INVALIDARG;
      if (hostObject) {
        *out = hostObject->AsUnknown();
        (*out)->AddRef();
      }
      return S_OK;
    };
  };
  // The replacement holds for as long as this object lives, so it has to be declared before the
  // first setter call.
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> known(lookup(element));
  auto& own = Own();
  // Two calls are planned, one that succeeds and one that aborts. The later put_FromPlane whose
  // lookup brings no element must not reach the host, because a third call here would be one too
  // many.
  EXPECT_CALL(own, SetFromElement(element->AsUnknown())).WillOnce(Return(S_OK)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(own, SetToObject(face->AsUnknown())).WillOnce(Return(S_OK));
  // This also rules out a second attempt: when SetFromElement fails with E_ABORT, the setter must
  // not try the same plane again through the object slot.
  EXPECT_CALL(own, SetFromObject(_)).Times(0);
  EXPECT_CALL(own, SetToElement(_)).Times(0);
  EXPECT_EQ(S_OK, early_->put_FromPlane(plane));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"ToPlane", DISPATCH_PROPERTYPUT, {rig::VarObject(face)}).hr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_ABORT, early_->put_FromPlane(plane));
  ExpectReport(E_ABORT, "put_FromPlane");

  EXPECT_EQ(E_INVALIDARG, early_->put_FromPlane(nullptr));
  // The second replacement is laid over the first, which is still in scope. Locals are destroyed
  // in reverse order, so this one goes first and the earlier one is uncovered again before it is
  // removed in turn.
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> none(lookup(nullptr));
  EXPECT_EQ(E_POINTER, early_->put_FromPlane(plane));
  ExpectReport(E_POINTER, "put_FromPlane");
  // The lookup added a reference on each of the two successful translations. A count of 1 shows
  // that the setter gave both back, also on the path where the host's set failed.
  EXPECT_EQ(1, element->RefCount());
}

// The profiles: the host's list (slot 14) as the client's count and array; a
// host profile without IDispatch fails it, the count untouched, every
// reference let go. The setter hands slot 15 the client's count and the very
// array the client holds; a count of 0 or one the array does not hold is
// E_INVALIDARG before the host is called.
TEST_F(ExtrudedCutout, Profiles) {
  auto* first = Make<rig::FakeDispatch>("first profile");
  auto* second = Make<rig::FakeDispatch>("second profile");
  auto* plain = Make<rig::FakeUnknown>("profile without a face");
  auto& own = Own();
  // The host's list holds VT_UNKNOWN elements while the client reads IDispatch pointers, so each
  // profile has to be queried on the way out. The second answer contains one that cannot pass this
  // query.
  EXPECT_CALL(own, GetProfiles(_, _))
      .WillOnce([&](LONG* count, SAFEARRAY** profiles) {
        *count = 2;
        *profiles = rig::ObjectArray({first, second}, VT_UNKNOWN);
        return S_OK;
      })
      .WillOnce([&](LONG* count, SAFEARRAY** profiles) {
        *count = 2;
        *profiles = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
        // The good profile is placed before the bad one on purpose. By the time the query fails,
        // one element has already been converted, so the test also covers giving up a partly built
        // result.
        for (LONG i = 0; i < 2; ++i)
          SafeArrayPutElement(*profiles, &i, i == 0 ? first->AsUnknown() : plain->AsUnknown());
        return S_OK;
      });
  LONG count = 0;
  SafeArrayPtr array;
  ASSERT_EQ(S_OK, early_->GetProfiles(&count, array.put()));
  EXPECT_EQ(2, count);
  IDispatch* element = nullptr;
  // Reading the second element instead of the first shows that the order is kept.
  // SafeArrayGetElement adds a reference to what it returns, which is why the element is released
  // after the comparison.
  LONG index = 1;
  ASSERT_EQ(S_OK, SafeArrayGetElement(array.Get(), &index, &element));
  EXPECT_EQ(static_cast<IDispatch*>(second), element);
  element->Release();
  // The 7 is an arbitrary mark that differs from the host's count of 2, so an early write to the
  // output would be noticed although the call fails.
  LONG untouched = 7;
  SafeArrayPtr none;
  EXPECT_EQ(E_NOINTERFACE, early_->GetProfiles(&untouched, none.put()));
  EXPECT_EQ(7, untouched);
  EXPECT_EQ(nullptr, none.Get());
  EXPECT_EQ(1, plain->RefCount());

  // The array read above now serves as the client's list. The expectation compares the pointer
  // itself, so a setter that handed the host a copy with equal contents would not match.
  SAFEARRAY* holder = array.Get();
  EXPECT_CALL(own, SetProfiles(2, holder)).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_ABORT, early_->SetProfiles(2, &holder));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetProfiles", DISPATCH_METHOD, {rig::VarI4(2), ListArgument(&holder)}).hr);
  // The array holds two profiles. Counts of 0 and -1 are below the smallest allowed value, 3 asks
  // for one more than there are, and the null list has nothing to count.
  EXPECT_EQ(E_INVALIDARG, early_->SetProfiles(0, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetProfiles(-1, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetProfiles(3, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetProfiles(2, nullptr));
  // This covers the host failures too, not only the refused arguments. E_NOINTERFACE from the
  // getter and E_ABORT from the setter reach the client as return values alone, unlike the
  // failures of the plane members.
  EXPECT_TRUE(Reports().empty());
}

// The top caps, bottom caps and side faces of the item the occurrence object
// stands for (IExtentFeatureInternal 17, 18, 5), straight into the output; an
// object no item stands for is E_FAIL; nothing is reported.
TEST_F(ExtrudedCutout, FacesOfAnOccurrence) {
  // Items and occurrences are matched by index: the object for items[1] is occurrences[1]. The
  // tests ask for the second one, so code that simply took the first item would fail.
  std::vector<rig::OccurrenceItem*> items{Make<rig::OccurrenceItem>("first item"), Make<rig::OccurrenceItem>("second item")};
  std::vector<rig::FakeDispatch*> occurrences{Make<rig::FakeDispatch>("first"), Make<rig::FakeDispatch>("second")};
  // Offers the two items as the occurrences of this cutout, which is recognised by its identity.
  // It must stay in scope while the members under test run.
  rig::OccurrenceListing listing(items, cutout->Identity());
  // The host function goes from an item to its occurrence object, the opposite of what the members
  // need. They have to go through the items and compare each resulting object with the one the
  // client passed in.
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve([&](IUnknown* item, IUnknown** object, LONG) -> HRESULT {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->Identity() != item) continue;
      *object = occurrences[i]->AsUnknown();
      (*object)->AddRef();
      return S_OK;
    }
    return E_FAIL;
  });
  auto* top = Make<rig::FakeDispatch>("top caps");
  auto* bottom = Make<rig::FakeDispatch>("bottom caps");
  auto* sides = Make<rig::FakeDispatch>("side faces");
  // An item implements several host interfaces, so the cast picks the mock of the extent interface
  // on which the face calls arrive.
  auto& extent = static_cast<Mock<IExtentFeatureInternal>&>(*items[1]);
  // The first item is resolved during the search but does not match, so it must not be asked for
  // its faces.
  EXPECT_CALL(static_cast<Mock<IExtentFeatureInternal>&>(*items[0]), GetTopCaps(_)).Times(0);
  EXPECT_CALL(extent, GetTopCaps(_)).WillOnce(rig::GiveObject(top));
  EXPECT_CALL(extent, GetBottomCaps(_)).WillOnce(rig::GiveObject(bottom));
  // Side faces are read twice, once early-bound and once late-bound with the occurrence as the
  // property's argument. Top and bottom caps are read successfully once each.
  EXPECT_CALL(extent, GetSideFaces(_)).Times(2).WillRepeatedly(rig::GiveObject(sides));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_OccurrenceTopCaps(occurrences[1], &out));
  EXPECT_EQ(static_cast<IDispatch*>(top), out);
  out->Release();
  ASSERT_EQ(S_OK, early_->get_OccurrenceBottomCaps(occurrences[1], &out));
  EXPECT_EQ(static_cast<IDispatch*>(bottom), out);
  out->Release();
  ASSERT_EQ(S_OK, early_->get_OccurrenceSideFaces(occurrences[1], &out));
  EXPECT_EQ(static_cast<IDispatch*>(sides), out);
  out->Release();
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"OccurrenceSideFaces", DISPATCH_PROPERTYGET, {rig::VarObject(occurrences[1])});
  EXPECT_EQ(static_cast<IDispatch*>(sides), late.result.pdispVal);
  late.result.Clear();
  out = nullptr;
  // The top caps object serves as an argument that is valid but stands for no item. The single
  // planned GetTopCaps call is already used up, so asking the host again here would also fail.
  EXPECT_EQ(E_FAIL, early_->get_OccurrenceTopCaps(top, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceTopCaps(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceSideFaces(occurrences[0], nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the extruded cutouts' adders

using CutoutsHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldExtrudedCutoutFeaturesInternal>>>;

// What the create call was given (the lists checked as they came).
struct CutoutCall {
  // The expected values in the cases are written by position, so the order of these fields is part
  // of the table. A field inserted in the middle would shift the values behind it.
  LONG targetCount = 0;
  LONG type = 0;
  // The host gets the side and the depth by address, and a null address means something different
  // from a zero value. An empty optional records the null, while a filled one keeps a copy of the
  // number that was pointed at.
  std::optional<LONG> side;
  LONG profileSide = 0;
  std::optional<DOUBLE> depth;
  // The objects are kept as bare pointers and compared by address with the identities of the
  // test's own fakes. No reference is taken, so recording a call does not disturb the reference
  // counts checked later.
  IUnknown* keyPoint = nullptr;
  LONG keyPointType = 0;
  IUnknown* from = nullptr;
  IUnknown* to = nullptr;
  bool operator==(const CutoutCall&) const = default;
};
// GoogleTest finds this function through the argument's type, so it has to stay in the same
// namespace as the struct. With it a mismatch prints the fields instead of raw bytes.
void PrintTo(const CutoutCall& c, std::ostream* os) {
  *os << "{targets " << c.targetCount << ", type " << c.type << ", side " << (c.side ? std::to_string(*c.side) : "null")
      << ", profile side " << c.profileSide << ", depth " << (c.depth ? std::to_string(*c.depth) : "null")
      << ", key point " << c.keyPoint << "/" << c.keyPointType << ", from " << c.from << ", to " << c.to << "}";
}

// Holds the host collection, the cutout it pretends to create, the client lists and the recorded
// create calls. The usual order in a test is List, then Record, then the adder, and finally a look
// at calls.
class ExtrudedCutoutAdders : public rig::FaceTest<CutoutsHost, IWeldExtrudedCutoutFeaturesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    cutouts = Open("host cutouts", DIID_WeldExtrudedCutoutFeatures, IID_IWeldExtrudedCutoutFeaturesAuto);
    created = Make<rig::FakeDispatch>("new cutout");
  }
  void TearDown() override {
    // The lists' arrays still hold one reference to each of their fakes. They are dropped before
    // the base class takes the rest down.
    lists.clear();
    FaceTest::TearDown();
  }
  ClientList& List(const char* name, std::size_t n) {
    // The lists are held through unique_ptr so that the returned reference stays valid when a
    // later List call makes the vector grow. Several tests keep the profiles by reference while
    // they create the targets.
    lists.push_back(std::make_unique<ClientList>(*this, name, n, [this](const char* each) {
      return Make<rig::FakeDispatch>(each);
    }));
    return *lists.back();
  }
  // Every create call recorded; the profiles and targets compared with the
  // lists; the new cutout handed back.
  void Record(const ClientList& profileList, const ClientList* targets, IUnknown* target) {
    // Taken as a pointer because the lambda below captures by value. Capturing the reference
    // parameter that way would copy the list object, whereas the pointer keeps referring to the
    // list owned by the fixture.
    const ClientList* profiles = &profileList;
    EXPECT_CALL(*cutouts, Create(_, _, _, _, _, _, _, _, _, _, _, _, _))
        .WillRepeatedly([=, this](LONG profileCount, IUnknown** givenProfiles, LONG targetCount,
                                  IUnknown** givenTargets, LONG type, LONG* side, LONG profileSide, DOUBLE* depth,
                                  IUnknown* keyPoint, LONG keyPointType, IUnknown* from, IUnknown* to,
                                  IUnknown** out) {
          profiles->ExpectGiven(givenProfiles, profileCount);
          // The Multi forms are compared entry by entry. For a single form only the first entry is
          // checked here, and the recorded targetCount, expected to be 1, shows that it was the
          // sole one.
          if (targets) targets->ExpectGiven(givenTargets, targetCount);
          else EXPECT_EQ(target, givenTargets[0]);
          // The values behind side and depth are copied during the call, since the addresses need
          // not be valid once the adder has returned.
          calls.push_back({targetCount, type, side ? std::optional<LONG>(*side) : std::nullopt, profileSide,
                           depth ? std::optional<DOUBLE>(*depth) : std::nullopt, keyPoint, keyPointType, from, to});
          // This reference belongs to whoever receives the cutout. The fake is used again for each
          // create call, so the recorder has to add one every time.
          created->AddRef();
          *out = created;
          return S_OK;
        });
  }

  CutoutsHost* cutouts = nullptr;
  rig::FakeDispatch* created = nullptr;
  std::vector<std::unique_ptr<ClientList>> lists;
  std::vector<CutoutCall> calls;
};

// Each adder, early- and late-bound, against its row of the table: extent
// type 13/15/16/72, the extent side and depth by address or null, the
// profile side its own (single forms) or 1 (Multi), the key point and its
// type, the surfaces; the single target as a list of one.
TEST_F(ExtrudedCutoutAdders, EveryAdderAgainstTheTable) {
  // Three profiles against two targets: with different sizes, mixed-up lists or counts fail at
  // once in ExpectGiven.
  ClientList& profiles = List("profile", 3);
  ClientList& targets = List("target", 2);
  auto* target = Make<rig::FakeDispatch>("target");
  auto* keyPoint = Make<rig::FakeDispatch>("key point");
  auto* from = Make<rig::FakeDispatch>("from surface");
  auto* to = Make<rig::FakeDispatch>("to surface");
  IUnknown* k = keyPoint->AsUnknown();
  IUnknown* f = from->AsUnknown();
  IUnknown* t = to->AsUnknown();
  using Adder = std::function<HRESULT(IWeldExtrudedCutoutFeaturesAuto*, IDispatch**)>;
  struct Case {
    const char16_t* name;
    bool multi;
    Adder early;
    std::vector<VARIANT> late;  // after the count and the profiles
    // One expectation serves both binding routes, since an early-bound and a late-bound call with
    // equal arguments must look the same to the host.
    CutoutCall expected;
  };
  SAFEARRAY** p = &profiles.holder;
  SAFEARRAY** l = &targets.holder;
  const VARIANT tv = rig::VarObject(target);
  const VARIANT lv = ListArgument(l);
  // In the single forms the client gives the profile side before the extent side, while the record
  // has them the other way round. AddFinite(3, p, target, 4, 2, 0.5) therefore becomes one target,
  // type 13, side 2, profile side 4, depth 0.5. AddFiniteMulti has no profile side argument, and
  // its record shows 1 in that place.
  const std::vector<Case> cases = {
      {u"AddFinite", false, [&](auto* c, IDispatch** o) { return c->AddFinite(3, p, target, 4, 2, 0.5, o); },
       {tv, rig::VarI4(4), rig::VarI4(2), rig::VarR8(0.5)}, {1, 13, 2, 4, 0.5, nullptr, 0, nullptr, nullptr}},
      {u"AddFromTo", false, [&](auto* c, IDispatch** o) { return c->AddFromTo(3, p, target, 4, from, to, o); },
       {tv, rig::VarI4(4), rig::VarObject(from), rig::VarObject(to)},
       {1, 15, std::nullopt, 4, std::nullopt, nullptr, 0, f, t}},
      {u"AddThroughAll", false, [&](auto* c, IDispatch** o) { return c->AddThroughAll(3, p, target, 4, 2, o); },
       {tv, rig::VarI4(4), rig::VarI4(2)}, {1, 16, 2, 4, std::nullopt, nullptr, 0, nullptr, nullptr}},
      {u"AddFiniteByKeyPoint", false,
       [&](auto* c, IDispatch** o) { return c->AddFiniteByKeyPoint(3, p, target, 4, 2, keyPoint, 3, o); },
       {tv, rig::VarI4(4), rig::VarI4(2), rig::VarObject(keyPoint), rig::VarI4(3)},
       {1, 72, 2, 4, std::nullopt, k, 3, nullptr, nullptr}},
      {u"AddFiniteMulti", true, [&](auto* c, IDispatch** o) { return c->AddFiniteMulti(3, p, 2, l, 2, 0.5, o); },
       {rig::VarI4(2), lv, rig::VarI4(2), rig::VarR8(0.5)}, {2, 13, 2, 1, 0.5, nullptr, 0, nullptr, nullptr}},
      {u"AddFromToMulti", true, [&](auto* c, IDispatch** o) { return c->AddFromToMulti(3, p, 2, l, from, to, o); },
       {rig::VarI4(2), lv, rig::VarObject(from), rig::VarObject(to)},
       {2, 15, std::nullopt, 1, std::nullopt, nullptr, 0, f, t}},
      {u"AddThroughAllMulti", true, [&](auto* c, IDispatch** o) { return c->AddThroughAllMulti(3, p, 2, l, 2, o); },
       {rig::VarI4(2), lv, rig::VarI4(2)}, {2, 16, 2, 1, std::nullopt, nullptr, 0, nullptr, nullptr}},
      {u"AddFiniteByKeyPointMulti", true,
       [&](auto* c, IDispatch** o) { return c->AddFiniteByKeyPointMulti(3, p, 2, l, 2, keyPoint, 3, o); },
       {rig::VarI4(2), lv, rig::VarI4(2), rig::VarObject(keyPoint), rig::VarI4(3)},
       {2, 72, 2, 1, std::nullopt, k, 3, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    // Narrowing each char16_t to char is enough here because the member names are plain ASCII.
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    // Removes the previous case's recorder, so that just one is active per case. GoogleMock looks
    // expectations up by the address of the mock itself, hence the cast from the host object to
    // its mock base.
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IWeldExtrudedCutoutFeaturesInternal>*>(cutouts));
    Record(profiles, c.multi ? &targets : nullptr, target->AsUnknown());
    calls.clear();
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, c.early(early_.Get(), &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    out->Release();
    // The late-bound list opens with the profile count and the profiles, which all the adders here
    // share, and the case supplies the rest. The created object comes back as the call's result
    // and not as an argument.
    std::vector<VARIANT> args{rig::VarI4(3), ListArgument(p)};
    args.insert(args.end(), c.late.begin(), c.late.end());
    DISPID id = 0;
    ASSERT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), c.name, &id));
    rig::LateCall late = rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    late.result.Clear();
    // Two equal entries, the early-bound call first and the late-bound one second. Comparing the
    // whole vector also catches an adder that calls the host twice.
    EXPECT_EQ((std::vector<CutoutCall>{c.expected, c.expected}), calls);
  }
  // Checked once after all the cases, so a reference lost or kept by just one adder on either
  // route would still show up here.
  profiles.ExpectReleased();
  targets.ExpectReleased();
  for (rig::FakeDispatch* object : {target, keyPoint, from, to}) EXPECT_EQ(1, object->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Ten and eleven profiles and targets all reach the host and are all let go.
TEST_F(ExtrudedCutoutAdders, LongListsReachTheHost) {
  for (std::size_t n : {std::size_t{10}, std::size_t{11}}) {
    SCOPED_TRACE(n);
    ClientList& profiles = List("profile", n);
    ClientList& targets = List("target", n);
    // Both lists are compared entry by entry with the host's arrays, so a list cut short or put in
    // another order is noticed. The single target is null because only the Multi form is called.
    Record(profiles, &targets, nullptr);
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddFiniteMulti(static_cast<LONG>(n), &profiles.holder, static_cast<LONG>(n),
                                           &targets.holder, 1, 2.0, &out));
    out->Release();
    profiles.ExpectReleased();
    targets.ExpectReleased();
    // The recorder just used refers to this round's lists. It is retired so that the next length
    // is checked solely against its own.
    testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IWeldExtrudedCutoutFeaturesInternal>*>(cutouts));
  }
}

// Refused before the host: a null target, a count of 0, a null list, a count
// its list does not hold, a null surface or key point, a null output; no
// report. After the checks every failure is reported once: a create call
// without a cutout (E_POINTER), the host's failure, a new cutout without a
// face, the collection interface refused.
TEST_F(ExtrudedCutoutAdders, RefusalsAndFailures) {
  ClientList& profiles = List("profile", 2);
  ClientList& targets = List("target", 2);
  SAFEARRAY** p = &profiles.holder;
  SAFEARRAY** l = &targets.holder;
  auto* target = Make<rig::FakeDispatch>("target");
  auto* surface = Make<rig::FakeDispatch>("surface");
  IDispatch* out = nullptr;
  // No create expectation exists yet and the host mock is strict, so a refused call that still
  // reached the host would fail the test. All the calls run while the braced list is being built,
  // before the loop compares the first result.
  for (HRESULT hr : {early_->AddFinite(2, p, nullptr, 1, 1, 1.0, &out), early_->AddFinite(0, p, target, 1, 1, 1.0, &out),
                     early_->AddFinite(2, nullptr, target, 1, 1, 1.0, &out),
                     early_->AddFinite(3, p, target, 1, 1, 1.0, &out), early_->AddFinite(2, p, target, 1, 1, 1.0, nullptr),
                     early_->AddFiniteMulti(2, p, 0, l, 1, 1.0, &out), early_->AddFiniteMulti(2, p, 2, nullptr, 1, 1.0, &out),
                     early_->AddFiniteMulti(2, p, 3, l, 1, 1.0, &out), early_->AddFromTo(2, p, target, 1, surface, nullptr, &out),
                     early_->AddFiniteByKeyPointMulti(2, p, 2, l, 1, nullptr, 3, &out)})
    EXPECT_EQ(E_INVALIDARG, hr);
  EXPECT_TRUE(Reports().empty());

  const auto expectReport = [&](HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldextcuts",
                            "CDWeldExtrudedCutoutFeatures::IWeldExtrudedCutoutFeaturesAutoImp", member);
    host::ClearErrorJournal();
  };
  auto* faceless = Make<rig::FakeUnknown>("cutout without a face");
  // The answers are used up in the order of the adders below: success without a cutout, a host
  // failure, then an object that has no IDispatch. The fourth adder fails at the interface query
  // and so needs no answer.
  EXPECT_CALL(*cutouts, Create(_, _, _, _, _, _, _, _, _, _, _, _, _))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT))
      .WillOnce(rig::GiveObject(faceless));
  EXPECT_EQ(E_POINTER, early_->AddThroughAllMulti(2, p, 2, l, 1, &out));
  expectReport(E_POINTER, "AddThroughAllMulti");
  EXPECT_EQ(E_ABORT, early_->AddFromTo(2, p, target, 1, surface, surface, &out));
  expectReport(E_ABORT, "AddFromTo");
  EXPECT_EQ(E_NOINTERFACE, early_->AddFinite(2, p, target, 1, 1, 1.0, &out));
  expectReport(E_NOINTERFACE, "AddFinite");
  // From here on the collection denies its own interface, which is why this case comes last. The
  // unusual code shows that the query's own failure is passed on and not replaced by
  // E_NOINTERFACE.
  cutouts->Refuse(IID_IWeldExtrudedCutoutFeaturesInternal, E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, early_->AddThroughAll(2, p, target, 1, 1, &out));
  expectReport(E_ACCESSDENIED, "AddThroughAll");
  // The failed adders had already collected profiles and targets for the host, so these checks
  // show that their error paths release the same references as a successful call.
  profiles.ExpectReleased();
  targets.ExpectReleased();
  EXPECT_EQ(1, target->RefCount());
}

// ---------------------------------------------------------------- the holes' adders

// The host hole collection's answer to the extruded cutout collection's
// identifier: the create call in the hole's order.
class HoleCreateMock : public IWeldHoleCreateInternal {
 public:
  using Interface = IWeldHoleCreateInternal;
  // Here the side comes right after the two lists, then the hole data and only then the type. The
  // extruded cutout's create call has the type before the side and no hole data, so the two
  // argument lists cannot be exchanged.
  MOCK_METHOD(HRESULT, Create,
              (LONG, IUnknown**, LONG, IUnknown**, LONG*, IUnknown*, LONG, DOUBLE*, IUnknown*, IUnknown*, IUnknown*,
               LONG, IUnknown**),
              (override));
  // IUnknown takes the first three slots, so numbering starts at 3. A call that lands on one of
  // these is passed on with the interface name and slot number, which makes a wrong slot easy to
  // recognise.
  STDMETHOD(Reserved3)() override { return rig::ReservedSlotCalled("IWeldHoleCreateInternal", 3); }
  STDMETHOD(Reserved4)() override { return rig::ReservedSlotCalled("IWeldHoleCreateInternal", 4); }
  STDMETHOD(Reserved5)() override { return rig::ReservedSlotCalled("IWeldHoleCreateInternal", 5); }
  STDMETHOD(Reserved6)() override { return rig::ReservedSlotCalled("IWeldHoleCreateInternal", 6); }
  STDMETHOD(Reserved7)() override { return rig::ReservedSlotCalled("IWeldHoleCreateInternal", 7); }
};
using HolesHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldHoleFeaturesInternal>>,
                                      testing::StrictMock<HoleCreateMock>>;

// What the hole's create call was given beside the lists and the hole data.
struct HoleCall {
  // The fields follow the hole's argument order and not that of CutoutCall: the side comes before
  // the type and the surfaces before the key point. The cases fill them by position and depend on
  // this.
  std::optional<LONG> side;
  LONG type = 0;
  std::optional<DOUBLE> depth;
  IUnknown* from = nullptr;
  IUnknown* to = nullptr;
  IUnknown* keyPoint = nullptr;
  LONG keyPointType = 0;
  bool operator==(const HoleCall&) const = default;
};
void PrintTo(const HoleCall& c, std::ostream* os) {
  *os << "{side " << (c.side ? std::to_string(*c.side) : "null") << ", type " << c.type << ", depth "
      << (c.depth ? std::to_string(*c.depth) : "null") << ", from " << c.from << ", to " << c.to << ", key point "
      << c.keyPoint << "/" << c.keyPointType << "}";
}

// Keeps one pair of lists for the whole test, since all the hole adders take a list of targets and
// there are no single-target forms to tell apart.
class HoleAdders : public rig::FaceTest<HolesHost, IWeldHoleFeaturesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    holes = Open("host holes", DIID_WeldHoleFeatures, IID_IWeldHoleFeaturesAuto);
    created = Make<rig::FakeDispatch>("new hole");
    holeData = Make<rig::FakeDispatch>("hole data");
    // Two profiles and three targets, so that the lists or their counts cannot change places
    // unnoticed.
    profiles = std::make_unique<ClientList>(*this, "profile", 2, [this](const char* n) { return Make<rig::FakeDispatch>(n); });
    targets = std::make_unique<ClientList>(*this, "target", 3, [this](const char* n) { return Make<rig::FakeDispatch>(n); });
  }
  void TearDown() override {
    profiles.reset();
    targets.reset();
    FaceTest::TearDown();
  }
  // The host object carries two mocks, the hole collection and the create interface it gives for
  // the cutout collection's identifier. This picks the second, where the create calls arrive.
  HoleCreateMock& Creator() { return *holes; }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldholes",
                            "CDWeldHoleFeatures::IWeldHoleFeaturesAutoImp", member);
    host::ClearErrorJournal();
  }

  HolesHost* holes = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* holeData = nullptr;
  std::unique_ptr<ClientList> profiles;
  std::unique_ptr<ClientList> targets;
  std::vector<HoleCall> calls;
};

// Each adder, early- and late-bound, through the extruded cutout collection's
// identifier in the hole's order: the lists, the side by address (null for
// from-to), the hole data's identity, the type 13/15/16/72, the depth by
// address or null, the surfaces at 9 and 10, the key point and its type at 11
// and 12.
TEST_F(HoleAdders, EveryAdderInTheHoleOrder) {
  auto* from = Make<rig::FakeDispatch>("from surface");
  auto* to = Make<rig::FakeDispatch>("to surface");
  auto* keyPoint = Make<rig::FakeDispatch>("key point");
  // One expectation set before the loop is enough, because the lists and the hole data are the
  // same in each case. Whatever does change is recorded and compared there.
  EXPECT_CALL(Creator(), Create(_, _, _, _, _, _, _, _, _, _, _, _, _))
      .WillRepeatedly([&](LONG profileCount, IUnknown** givenProfiles, LONG targetCount, IUnknown** givenTargets,
                          LONG* side, IUnknown* data, LONG type, DOUBLE* depth, IUnknown* f, IUnknown* t, IUnknown* k,
                          LONG keyPointType, IUnknown** out) {
        profiles->ExpectGiven(givenProfiles, profileCount);
        targets->ExpectGiven(givenTargets, targetCount);
        EXPECT_EQ(holeData->AsUnknown(), data);
        // The side and the depth are read through their addresses while the call is running. A
        // null address becomes an empty optional, so a missing depth is not confused with a depth
        // of 0.
        calls.push_back({side ? std::optional<LONG>(*side) : std::nullopt, type,
                         depth ? std::optional<DOUBLE>(*depth) : std::nullopt, f, t, k, keyPointType});
        created->AddRef();
        *out = created;
        return S_OK;
      });
  SAFEARRAY** p = &profiles->holder;
  SAFEARRAY** l = &targets->holder;
  using Adder = std::function<HRESULT(IWeldHoleFeaturesAuto*, IDispatch**)>;
  struct Case {
    const char16_t* name;
    Adder early;
    std::vector<VARIANT> late;  // between the lists and the hole data
    HoleCall expected;
  };
  // AddFromTo shows the gaps best: it has neither side nor depth, so both arrive as null
  // addresses, the type is 15, and the two surfaces fill the next fields. AddFinite with 5 and
  // 0.25 gives side 5, type 13, depth 0.25 and no objects.
  const std::vector<Case> cases = {
      {u"AddFinite", [&](auto* c, IDispatch** o) { return c->AddFinite(2, p, 3, l, 5, 0.25, holeData, o); },
       {rig::VarI4(5), rig::VarR8(0.25)}, {5, 13, 0.25, nullptr, nullptr, nullptr, 0}},
      {u"AddFromTo", [&](auto* c, IDispatch** o) { return c->AddFromTo(2, p, 3, l, from, to, holeData, o); },
       {rig::VarObject(from), rig::VarObject(to)},
       {std::nullopt, 15, std::nullopt, from->AsUnknown(), to->AsUnknown(), nullptr, 0}},
      {u"AddThroughAll", [&](auto* c, IDispatch** o) { return c->AddThroughAll(2, p, 3, l, 5, holeData, o); },
       {rig::VarI4(5)}, {5, 16, std::nullopt, nullptr, nullptr, nullptr, 0}},
      {u"AddFiniteByKeyPoint",
       [&](auto* c, IDispatch** o) { return c->AddFiniteByKeyPoint(2, p, 3, l, 5, keyPoint, 3, holeData, o); },
       {rig::VarI4(5), rig::VarObject(keyPoint), rig::VarI4(3)},
       {5, 72, std::nullopt, nullptr, nullptr, keyPoint->AsUnknown(), 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    calls.clear();
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, c.early(early_.Get(), &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    out->Release();
    // Both lists come first, each behind its count, then the arguments of the case, and the hole
    // data last. This is the early-bound order without the final output.
    std::vector<VARIANT> args{rig::VarI4(2), ListArgument(p), rig::VarI4(3), ListArgument(l)};
    args.insert(args.end(), c.late.begin(), c.late.end());
    args.push_back(rig::VarObject(holeData));
    DISPID id = 0;
    ASSERT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), c.name, &id));
    rig::LateCall late = rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    late.result.Clear();
    EXPECT_EQ((std::vector<HoleCall>{c.expected, c.expected}), calls);
  }
  profiles->ExpectReleased();
  targets->ExpectReleased();
  // The hole data passed through all the adders on both routes, so a single identity that was not
  // released would leave it above 1.
  for (rig::FakeDispatch* object : {holeData, from, to, keyPoint}) EXPECT_EQ(1, object->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Refused before the host, unreported: a target count of 0, a null list, a
// profile count of 0, a null hole data, a null output. A hole data answering
// IUnknown without an interface is E_POINTER; a host hole collection that
// does not answer the cutout collection's identifier fails every adder with
// that query's failure; each reported once, nothing created.
TEST_F(HoleAdders, RefusalsAndFailures) {
  SAFEARRAY** p = &profiles->holder;
  SAFEARRAY** l = &targets->holder;
  IDispatch* out = nullptr;
  // Taken after the fixture has opened the object, so the comparison below counts only queries
  // made by the refused calls. An unchanged count means that the arguments are checked before the
  // host object is even asked for an interface.
  const int queries = holes->QueryCount();
  for (HRESULT hr : {early_->AddFinite(2, p, 0, l, 1, 1.0, holeData, &out), early_->AddFinite(2, p, 3, nullptr, 1, 1.0, holeData, &out),
                     early_->AddFinite(0, p, 3, l, 1, 1.0, holeData, &out), early_->AddFinite(2, p, 3, l, 1, 1.0, nullptr, &out),
                     early_->AddThroughAll(2, p, 3, l, 1, holeData, nullptr)})
    EXPECT_EQ(E_INVALIDARG, hr);
  EXPECT_EQ(queries, holes->QueryCount());
  EXPECT_TRUE(Reports().empty());

  auto* empty = Make<OddIdentity>("hole data without an identity", S_OK);
  EXPECT_EQ(E_POINTER, early_->AddFinite(2, p, 3, l, 1, 1.0, empty, &out));
  ExpectReport(E_POINTER, "AddFinite");

  // From here the host denies the identifier under which the hole create call is reached. Two
  // adders with different extents are tried, since the failure belongs to the shared path and not
  // to either one's arguments.
  holes->Refuse(IID_IWeldExtrudedCutoutFeaturesInternal);
  auto* from = Make<rig::FakeDispatch>("surface");
  EXPECT_EQ(E_NOINTERFACE, early_->AddFromTo(2, p, 3, l, from, from, holeData, &out));
  ExpectReport(E_NOINTERFACE, "AddFromTo");
  EXPECT_EQ(E_NOINTERFACE, early_->AddThroughAll(2, p, 3, l, 1, holeData, &out));
  ExpectReport(E_NOINTERFACE, "AddThroughAll");
  // The lists and the hole data must be back at their starting counts after the failures too,
  // including the one that came from the odd hole data.
  profiles->ExpectReleased();
  targets->ExpectReleased();
  EXPECT_EQ(1, holeData->RefCount());
}

// ---------------------------------------------------------------- the revolved cutouts' adders

using RevolvedCutoutsHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldRevolvedCutoutFeaturesInternal>>>;

// What the revolved create call was given beside the lists and the axis.
struct RevolvedCall {
  LONG targetCount = 0;
  LONG type = 0;
  // A plain number here, because this create call takes the side by value. Only the angle arrives
  // by address and can be absent.
  LONG side = 0;
  LONG profileSide = 0;
  std::optional<DOUBLE> angle;
  IUnknown* keyPoint = nullptr;
  LONG keyPointValue = 0;
  bool operator==(const RevolvedCall&) const = default;
};
void PrintTo(const RevolvedCall& c, std::ostream* os) {
  *os << "{targets " << c.targetCount << ", type " << c.type << ", side " << c.side << ", profile side "
      << c.profileSide << ", angle " << (c.angle ? std::to_string(*c.angle) : "null") << ", key point " << c.keyPoint
      << "/" << c.keyPointValue << "}";
}

// Adds two things to the pattern of the other adder fixtures: replaced conversions that note the
// order they run in, and a create expectation set during SetUp. A test for refusals therefore has
// to look at calls to show that nothing was created.
class RevolvedCutoutAdders : public rig::FaceTest<RevolvedCutoutsHost, IWeldRevolvedCutoutFeaturesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    cutouts = Open("host cutouts", DIID_WeldRevolvedCutoutFeatures, IID_IWeldRevolvedCutoutFeaturesAuto);
    created = Make<rig::FakeDispatch>("new cutout");
    axis = Make<rig::FakeDispatch>("axis");
    target = Make<rig::FakeDispatch>("target");
    profiles = std::make_unique<ClientList>(*this, "profile", 2, [this](const char* n) { return Make<rig::FakeDispatch>(n); });
    targets = std::make_unique<ClientList>(*this, "target", 3, [this](const char* n) { return Make<rig::FakeDispatch>(n); });
    // The conversions, in the order they run: VT_R8 and VT_I4 only.
    toDouble = std::make_unique<host::ScopedOrdinal<Module::AutomationUtility, 107>>([this](VARIANT v, double* out) {
      conversions.push_back("double");
      if (v.vt != VT_R8) return DISP_E_TYPEMISMATCH;
      *out = v.dblVal;
      return S_OK;
    });
    // The same arrangement for the side, with VT_I4 as the only accepted type. A string in its
    // place is how RefusalsAndFailures makes a conversion fail.
    toLong = std::make_unique<host::ScopedOrdinal<Module::AutomationUtility, 104>>([this](VARIANT v, LONG* out) {
      conversions.push_back("long");
      if (v.vt != VT_I4) return DISP_E_TYPEMISMATCH;
      *out = v.lVal;
      return S_OK;
    });
    EXPECT_CALL(*cutouts, Create(_, _, _, _, _, _, _, _, _, _, _, _, _, _))
        .WillRepeatedly([this](LONG profileCount, IUnknown** givenProfiles, LONG targetCount, IUnknown** givenTargets,
                               IUnknown* givenAxis, LONG type, LONG side, LONG profileSide, DOUBLE* angle,
                               IUnknown* keyPoint, LONG keyPointValue, LONG zero1, LONG zero2, IUnknown** out) {
          profiles->ExpectGiven(givenProfiles, profileCount);
          // The count alone tells the two forms apart, which works because the Multi tests pass
          // three targets. A Multi call with a single target would be compared with the wrong
          // object.
          if (targetCount == 1) EXPECT_EQ(target->AsUnknown(), givenTargets[0]);
          else targets->ExpectGiven(givenTargets, targetCount);
          EXPECT_EQ(axis->AsUnknown(), givenAxis);
          // The two arguments before the output have no counterpart in the client's adders. They
          // are checked here on each call and left out of the record.
          EXPECT_EQ(0, zero1);
          EXPECT_EQ(0, zero2);
          calls.push_back({targetCount, type, side, profileSide, angle ? std::optional<DOUBLE>(*angle) : std::nullopt,
                           keyPoint, keyPointValue});
          created->AddRef();
          *out = created;
          return S_OK;
        });
  }
  void TearDown() override {
    // The replacements capture this fixture, so they are removed first, while its members still
    // exist. The lists then drop their references before the base class tears down.
    toDouble.reset();
    toLong.reset();
    profiles.reset();
    targets.reset();
    FaceTest::TearDown();
  }

  RevolvedCutoutsHost* cutouts = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* axis = nullptr;
  rig::FakeDispatch* target = nullptr;
  std::unique_ptr<ClientList> profiles;
  std::unique_ptr<ClientList> targets;
  std::unique_ptr<host::ScopedOrdinal<Module::AutomationUtility, 107>> toDouble;
  std::unique_ptr<host::ScopedOrdinal<Module::AutomationUtility, 104>> toLong;
  std::vector<std::string> conversions;
  std::vector<RevolvedCall> calls;
};

// The finite adders: both given -> 13, the side, the angle's address (the
// angle converted first); the angle left out -> the full turn: 17, side 3,
// 2 pi, the side not converted; the side left out -> 13, side 3, the angle.
// The Multi form passes 1 as the profile side and the client's targets.
TEST_F(RevolvedCutoutAdders, AngleAndSide) {
  constexpr DOUBLE kFullTurn = 2 * std::numbers::pi;
  SAFEARRAY** p = &profiles->holder;
  SAFEARRAY** l = &targets->holder;
  struct Case {
    const char* name;
    VARIANT side;
    VARIANT angle;
    // This and the next two fields hold what the host must receive, in contrast to the client's
    // side and angle above them. The single and Multi forms share these values and differ only in
    // targets and profile side.
    LONG type;
    LONG hostSide;
    DOUBLE hostAngle;
    std::vector<std::string> conversions;
  };
  // In the second row the client does give side 2, yet the host gets 3 with type 17 and the full
  // turn: without an angle the side is ignored, not even converted. In the third row the angle of
  // 1.5 is kept and only the side falls back to 3.
  const std::vector<Case> cases = {
      {"both given", rig::VarI4(2), rig::VarR8(1.5), 13, 2, 1.5, {"double", "long"}},
      {"no angle", rig::VarI4(2), rig::VarMissing(), 17, 3, kFullTurn, {}},
      {"no side", rig::VarMissing(), rig::VarR8(1.5), 13, 3, 1.5, {"double"}},
      {"neither", rig::VarMissing(), rig::VarMissing(), 17, 3, kFullTurn, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    conversions.clear();
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early_->AddFinite(2, p, target, axis, 4, c.side, c.angle, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    out->Release();
    // Compared before the Multi call, which adds conversions of its own to the same list.
    EXPECT_EQ(c.conversions, conversions);
    ASSERT_EQ(S_OK, early_->AddFiniteMulti(2, p, 3, l, axis, c.side, c.angle, &out));
    out->Release();
    // Both calls get the same side and angle. The single form passes on the client's 4 as profile
    // side with one target, the Multi form 1 with three targets.
    EXPECT_EQ((std::vector<RevolvedCall>{{1, c.type, c.hostSide, 4, c.hostAngle, nullptr, 0},
                                         {3, c.type, c.hostSide, 1, c.hostAngle, nullptr, 0}}),
              calls);
  }
  // Late-bound, the optional arguments left out.
  calls.clear();
  // Only the five required arguments are passed. The missing side and angle have to count as left
  // out, which gives the same full turn as the early-bound row with neither.
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddFinite", DISPATCH_METHOD,
                                   {rig::VarI4(2), ListArgument(p), rig::VarObject(target), rig::VarObject(axis),
                                    rig::VarI4(4)});
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ((std::vector<RevolvedCall>{{1, 17, 3, 4, kFullTurn, nullptr, 0}}), calls);
  profiles->ExpectReleased();
  targets->ExpectReleased();
  for (rig::FakeDispatch* object : {axis, target}) EXPECT_EQ(1, object->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// The key-point adders: 72, no angle, the key point's identity at 10 and its
// value at 11; the side 3 when left out, else converted.
TEST_F(RevolvedCutoutAdders, KeyPoint) {
  SAFEARRAY** p = &profiles->holder;
  SAFEARRAY** l = &targets->holder;
  auto* keyPoint = Make<rig::FakeDispatch>("key point");
  IUnknown* k = keyPoint->AsUnknown();
  IDispatch* out = nullptr;
  // The two numbers are easy to mix up: 9 is the key point's value and 4 the profile side. They
  // differ so that an exchange shows up in the record.
  ASSERT_EQ(S_OK, early_->AddFiniteByKeyPoint(2, p, target, axis, keyPoint, 9, 4, rig::VarMissing(), &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddFiniteByKeyPointMulti(2, p, 3, l, axis, keyPoint, 9, rig::VarI4(2), &out));
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"AddFiniteByKeyPointMulti", DISPATCH_METHOD,
                                   {rig::VarI4(2), ListArgument(p), rig::VarI4(3), ListArgument(l),
                                    rig::VarObject(axis), rig::VarObject(keyPoint), rig::VarI4(9)});
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  // In call order: the single form without a side gives 3 and keeps profile side 4, the Multi form
  // with side 2 passes 2, and the late-bound Multi form without a side gives 3 again. The key
  // point and its 9 are the same in all three, and the angle's address stays null.
  EXPECT_EQ((std::vector<RevolvedCall>{{1, 72, 3, 4, std::nullopt, k, 9},
                                       {3, 72, 2, 1, std::nullopt, k, 9},
                                       {3, 72, 3, 1, std::nullopt, k, 9}}),
            calls);
  // Three calls but one conversion, from the only call that was given a side. No double appears,
  // since these adders have no angle to convert.
  EXPECT_EQ(std::vector<std::string>{"long"}, conversions);
  EXPECT_EQ(1, keyPoint->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Refused before the host, unreported: a null target, a count of 0, a target
// count of 0, a null axis or key point, a null output. A side the conversion
// refuses, an axis without an identity: that failure, reported once, nothing
// created.
TEST_F(RevolvedCutoutAdders, RefusalsAndFailures) {
  SAFEARRAY** p = &profiles->holder;
  SAFEARRAY** l = &targets->holder;
  IDispatch* out = nullptr;
  const VARIANT none = rig::VarMissing();
  // Side and angle are left out throughout, which is valid in itself, so each refusal comes from
  // the one argument that is wrong.
  for (HRESULT hr : {early_->AddFinite(2, p, nullptr, axis, 1, none, none, &out),
                     early_->AddFinite(0, p, target, axis, 1, none, none, &out),
                     early_->AddFinite(2, p, target, nullptr, 1, none, none, &out),
                     early_->AddFiniteMulti(2, p, 0, l, axis, none, none, &out),
                     early_->AddFiniteByKeyPoint(2, p, target, axis, nullptr, 1, 1, none, &out),
                     early_->AddFiniteMulti(2, p, 3, l, axis, none, none, nullptr)})
    EXPECT_EQ(E_INVALIDARG, hr);
  EXPECT_TRUE(Reports().empty());
  const auto expectReport = [&](HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, ".\\src\\weldrevcuts",
                            "CDWeldRevolvedCutoutFeatures::IWeldRevolvedCutoutFeaturesAutoImp", member);
    host::ClearErrorJournal();
  };
  // The angle is valid and is converted first, so the failure comes from the side, where the
  // replaced conversion accepts VT_I4 only. With the angle left out the string would not have been
  // looked at.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early_->AddFinite(2, p, target, axis, 1, rig::VarBstr(u"two"), rig::VarR8(1.5), &out));
  expectReport(DISP_E_TYPEMISMATCH, "AddFinite");
  // This object refuses the identity query outright, so its own code has to come back, in contrast
  // to the E_POINTER for a query that succeeds with null.
  auto* noAxis = Make<OddIdentity>("axis without an identity", E_NOINTERFACE);
  EXPECT_EQ(E_NOINTERFACE, early_->AddFiniteMulti(2, p, 3, l, noAxis, none, none, &out));
  expectReport(E_NOINTERFACE, "AddFiniteMulti");
  // The fixture's create expectation would have accepted a call silently. The empty record is what
  // shows that none of the refusals and failures above got as far as the host.
  EXPECT_TRUE(calls.empty());
  profiles->ExpectReleased();
  targets->ExpectReleased();
}

}  // namespace
