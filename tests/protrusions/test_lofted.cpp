// Lofted protrusions and cutouts with their collections, end to end: the
// rows of the common feature and collection members, the slot tables against
// PART.tlb, the section list over steered section services, the profile
// setter of each twin, and the two adders' conversions of the sections, the
// object value and the second objects, as tables of cases.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/protrusions.h"
#include "fakes/protrusions_rec.h"
#include "feature_suite.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/protrusions.h"
#include "section_services.h"

namespace {

// The lofted items report the application, the parent, GetStyle and the
// suppress variable; the protrusions' collection reports nothing, the
// cutouts' the application and the parent.
ZQ_SUITE_ROW(LoftedProtrusionRow, rig::FeatureRow, LoftedProtrusion, ".\\src\\Cdloftpr", {}, rig::kQuietParentLines);
ZQ_SUITE_ROW(LoftedCutoutRow, rig::FeatureRow, LoftedCutout, ".\\src\\Cdloftco", {}, rig::kQuietParentLines);
ZQ_SUITE_ROW(LoftedProtrusionsRow, rig::CollectionRow, LoftedProtrusions, ".\\src\\Cdlftprs", {});
ZQ_SUITE_ROW(LoftedCutoutsRow, rig::CollectionRow, LoftedCutouts, ".\\src\\cdlftcts",
             {.application = rig::kReportsWithoutLine, .parent = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
// The suites name the row types, so these lines must come after the rows above; the row types sit
// in an unnamed namespace and are visible only in this translation unit.
ZQ_FEATURE_SUITE(LoftedProtrusion, LoftedProtrusionRow);
ZQ_FEATURE_SUITE(LoftedCutout, LoftedCutoutRow);
ZQ_COLLECTION_SUITE(LoftedProtrusions, LoftedProtrusionsRow);
ZQ_COLLECTION_SUITE(LoftedCutouts, LoftedCutoutsRow);
}  // namespace rig

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::NiceMock;
using testing::Return;

// ---------------------------------------------------------------- slot tables

class LoftedSlotTables : public rig::ServerTest {
 protected:
  // Builds the expected table from the shared feature rows, the profile rows without GetProfiles,
  // and GetSections in its place. The recorder carries both the item's own interface and
  // IProfileFeatureInternal, because the rows cover slots of both.
  template <class Own>
  void ExpectLofted(const IID& dispatchIID, const IID& vtableIID, const char* instantiation) {
    auto* feature = Make<rig::FeatureRecorder<Own, IProfileFeatureInternal>>("host loft", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
    for (rig::SlotRow& row : rig::ProfileRows())
      if (std::string(row.member) != "GetProfiles") rows.push_back(row);
    rows.push_back({"GetSections", {}});  // through the section services: tested below
    std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere(instantiation);
    // SetSections refuses a count that its array does not hold, so it needs matched arguments. The
    // entry names the test that covers it, as text; rename the two together.
    elsewhere.push_back({"SetSections", "LoftedItems.SectionList"});  // a count its array holds
    rig::ExpectSlotTable(feature, {dispatchIID, vtableIID, rows, elsewhere});
  }
  // Both collections share one layout: the common rows, then AddSimple expected at slot 10 and Add
  // at slot 11 of the internal interface. No member is listed as tested elsewhere, hence the empty
  // last list.
  template <class Internal>
  void ExpectCollection(const IID& dispatchIID, const IID& vtableIID) {
    auto* list = Make<rig::FakeHostObject<rig::Recorder<Internal>>>("host lofts", dispatchIID, factory_.Get());
    std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<Internal>();
    rows.push_back({"AddSimple", {rig::Slot<Internal>(10)}});  // the conversions: tested below
    rows.push_back({"Add", {rig::Slot<Internal>(11)}});
    rig::ExpectSlotTable(list, {dispatchIID, vtableIID, rows, {}});
  }
};

// The last argument is spelled as the name given to ZQ_FEATURE_SUITE above, and goes into the list
// of members covered outside this table.
TEST_F(LoftedSlotTables, LoftedProtrusion) {
  ExpectLofted<ILoftedProtrusionInternal>(DIID_LoftedProtrusion, IID_ILoftedProtrusionAuto, "LoftedProtrusion");
}
TEST_F(LoftedSlotTables, LoftedCutout) {
  ExpectLofted<ILoftedCutoutInternal>(DIID_LoftedCutout, IID_ILoftedCutoutAuto, "LoftedCutout");
}
TEST_F(LoftedSlotTables, LoftedProtrusions) {
  ExpectCollection<ILoftedProtrusionsInternal>(DIID_LoftedProtrusions, IID_ILoftedProtrusionsAuto);
}
TEST_F(LoftedSlotTables, LoftedCutouts) {
  ExpectCollection<ILoftedCutoutsInternal>(DIID_LoftedCutouts, IID_ILoftedCutoutsAuto);
}

// ---------------------------------------------------------------- the twins

struct LoftedProtrusionTwin {
  // The macro supplies what the typed fixtures read from the twin: Own, Automation, Collection,
  // Collections and the dispatch and vtable ids of the item and its collection. Only the
  // differences between the twins are written out below.
  ZQ_TWIN_TYPES(LoftedProtrusion, LoftedProtrusions);
  // The path and the class text below are compared with the error report in AdderFailures, so they
  // must keep the exact spelling and case; the cutouts' path starts with a small letter and this
  // one does not.
  static constexpr const char* kCollectionPath = ".\\src\\Cdlftprs";
  static constexpr const char* kCollectionImp = "CDLoftedProtrusions::ILoftedProtrusionsAutoImp";
  // Chooses the pointer that ProfileSetterHandsOnItsTwinsInterface expects at the host: false
  // means the profile's identity, true its IDispatch.
  static constexpr bool kProfileAsDispatch = false;
};
struct LoftedCutoutTwin {
  ZQ_TWIN_TYPES(LoftedCutout, LoftedCutouts);
  static constexpr const char* kCollectionPath = ".\\src\\cdlftcts";
  static constexpr const char* kCollectionImp = "CDLoftedCutouts::ILoftedCutoutsAutoImp";
  static constexpr bool kProfileAsDispatch = true;
};
using LoftedTwins = testing::Types<LoftedProtrusionTwin, LoftedCutoutTwin>;

// ---------------------------------------------------------------- the items

template <class T>
using LoftedHost = rig::FakeHostObject<NiceMock<Mock<typename T::Own>>, NiceMock<Mock<IFeatureInternal>>,
                                       testing::StrictMock<Mock<IProfileFeatureInternal>>>;

// Fixture for a single lofted item. The host's profile interface is a strict mock, so a SetProfile
// call that no expectation covers fails the test, while calls on the other two interfaces pass
// quietly.
template <class T>
class LoftedItems : public rig::FaceTest<LoftedHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    // The host object has to exist before the section services, which are built on its identity.
    loft = this->Open("host loft", T::kDispatch, T::kVtable);
    setter = this->template Make<section_rig::ListSetter>("section-list setter");
    services = std::make_unique<section_rig::SectionServices>(loft->Identity(), setter);
    // Taken last, so that whatever the set-up itself allocates belongs to the baseline and only
    // arrays left over by the test body show up in TearDown.
    arraysBefore = host::LiveObjectArrayCount();
  }
  // The balances are read first because handedOut and freed live in the services, which are
  // destroyed next. The base TearDown comes last, after the services built on the host's identity
  // are gone.
  void TearDown() override {
    EXPECT_EQ(services->handedOut, services->freed) << "a host section list was not given back";
    EXPECT_EQ(arraysBefore, host::LiveObjectArrayCount()) << "an unpacked array was left unfreed";
    services.reset();
    rig::FaceTest<LoftedHost<T>, typename T::Automation>::TearDown();
  }
  // The host object derives from several mocks. Returning it as this base picks the profile
  // interface for EXPECT_CALL.
  Mock<IProfileFeatureInternal>& Profiles() { return *loft; }

  LoftedHost<T>* loft = nullptr;
  section_rig::ListSetter* setter = nullptr;
  std::unique_ptr<section_rig::SectionServices> services;
  long arraysBefore = 0;
};
TYPED_TEST_SUITE(LoftedItems, LoftedTwins);

// The sections are the list of kind 51: read as the objects' IDispatch with
// the count (a feature without them E_FAIL, the outputs untouched); replaced
// by the client's objects without a recompute (a count of 0 E_INVALIDARG
// before the host is asked, early- and late-bound; the host's refusal the
// result). Nothing reports.
TYPED_TEST(LoftedItems, SectionList) {
  auto& services = *this->services;
  auto* first = this->template Make<rig::FakeDispatch>("first section");
  auto* second = this->template Make<rig::FakeDispatch>("second section");
  auto* newSection = this->template Make<section_rig::SectionObject>("new section");
  LONG count = 0;
  SAFEARRAY* array = nullptr;
  // No list is stored under kind 51 yet, so this is the feature without sections. The preset 0 and
  // null show that a failed read writes neither output.
  EXPECT_EQ(E_FAIL, this->early_->GetSections(&count, &array));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, array);
  services.lists[51] = {first, second};
  ASSERT_EQ(S_OK, this->early_->GetSections(&count, &array));
  EXPECT_EQ(2, count);
  // Compares IUnknown identities, in order, so the result does not depend on which interface
  // pointer the array holds.
  EXPECT_EQ((std::vector<IUnknown*>{first->AsUnknown(), second->AsUnknown()}), section_rig::IdentitiesIn(array));
  // The returned array belongs to the caller, so the test destroys it.
  SafeArrayDestroy(array);
  // Two entries for two reads: the failed one above also asked the host for kind 51 before it gave
  // up.
  EXPECT_EQ((std::vector<LONG>{51, 51}), services.kinds);

  // One IUnknown element starting at index 1. The host must still receive exactly that one
  // section, so the setter may assume neither a lower bound of 0 nor an element type of IDispatch.
  SafeArrayPtr client(section_rig::ClientObjects({newSection}, 1, VT_UNKNOWN));
  // SetSections takes the address of an array pointer, so a plain variable holds it; client keeps
  // the ownership.
  SAFEARRAY* holder = client.Get();
  EXPECT_EQ(S_OK, this->early_->SetSections(1, &holder));
  ASSERT_EQ(1u, services.replaced[51].size());
  EXPECT_EQ(std::vector<IUnknown*>{newSection->AsUnknown()}, services.replaced[51][0]);
  EXPECT_EQ(0, services.recomputed);
  // The host now answers E_ACCESSDENIED, yet the caller is expected to see E_FAIL rather than that
  // code.
  services.setAnswer = E_ACCESSDENIED;
  EXPECT_EQ(E_FAIL, this->early_->SetSections(1, &holder));

  // Emptied so that the check further down covers just the refused calls: if any of them reached
  // the host, a kind would be recorded here.
  services.kinds.clear();
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(0, &holder));
  // The array holds one element, so a count of 2 would read past its end.
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(2, &holder));
  EXPECT_EQ(E_INVALIDARG, this->early_->SetSections(1, nullptr));
  SafeArrayPtr dispatches(section_rig::ClientObjects({first}));
  SAFEARRAY* late = dispatches.Get();
  VARIANT lateArray;
  VariantInit(&lateArray);
  // The late-bound form of the same argument: a variant that points at the array pointer, with the
  // element type in its flags. It borrows the array, so it is not cleared.
  lateArray.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  lateArray.pparray = &late;
  LateCall call = rig::Invoke(this->dispatch_.Get(), u"SetSections", DISPATCH_METHOD, {rig::VarI4(0), lateArray});
  // In the late-bound call the member's own result is read from scode, not from hr.
  EXPECT_EQ(E_INVALIDARG, call.scode);
  EXPECT_TRUE(services.kinds.empty());
  EXPECT_TRUE(this->Reports().empty());
}

// The protrusion hands the host the profile's IUnknown, the cutout its
// IDispatch; both go to slot 4 of the profile interface, neither reports.
TYPED_TEST(LoftedItems, ProfileSetterHandsOnItsTwinsInterface) {
  // A profile whose IDispatch is not its identity: a host object with a face.
  auto* profile =
      this->template Make<rig::FakeHostObject<Mock<ILoftedProtrusionInternal>>>("profile", DIID_LoftedProtrusion,
                                                                               this->factory_.Get());
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, profile->QueryInterface(IID_IDispatch, face.put_void()));
  // The precondition of the whole test: if both pointers were the same, either twin would pass
  // whichever interface it handed on.
  ASSERT_NE(static_cast<void*>(face.Get()), static_cast<void*>(profile->Identity()));
  IUnknown* expected = TypeParam::kProfileAsDispatch ? static_cast<IUnknown*>(face.Get()) : profile->Identity();
  // One call comes from the early-bound setter and one from the late-bound put. The matcher
  // compares the raw pointer, so the right object through the wrong interface fails, and so does
  // any call made for the two refused profiles below.
  EXPECT_CALL(this->Profiles(), SetProfile(expected)).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_EQ(S_OK, this->early_->put_Profile(face.Get()));
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  // The variant borrows the pointer without AddRef; face keeps the object alive during the call,
  // and the variant must not be cleared.
  value.pdispVal = face.Get();
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"Profile", DISPATCH_PROPERTYPUT, {value}).hr);
  auto* refusing = this->template Make<rig::RefusingDispatch>("profile without interfaces");
  // An object that refuses the interface query gives E_NOINTERFACE, while a null profile is an
  // invalid argument; neither may reach SetProfile.
  EXPECT_EQ(E_NOINTERFACE, this->early_->put_Profile(refusing));
  EXPECT_EQ(E_INVALIDARG, this->early_->put_Profile(nullptr));
  EXPECT_TRUE(this->Reports().empty());
  face = nullptr;
  profile->DropFace();
}

// ---------------------------------------------------------------- the adders

// What the host received in a VARIANT, as text: "empty", "missing", "i4 5",
// "text abc", "unknown <name>", "dispatch <name or null>", "the caller's
// array", "new <vt> array from <lower bound>: <names>", "by reference ...".
std::string LoftedText(const VARIANT& v, const std::map<IUnknown*, std::string>& names, SAFEARRAY* callerArray) {
  // COM promises a stable pointer only for IUnknown, so the object is asked for it before the
  // lookup; an IDispatch pointer need not equal the map's key. An object outside the map reads
  // "?", which matches no expected text.
  auto nameOf = [&](IUnknown* object) -> std::string {
    if (!object) return "null";
    ComPtr<IUnknown> identity;
    object->QueryInterface(IID_IUnknown, identity.put_void());
    auto found = names.find(identity.Get());
    return found == names.end() ? "?" : found->second;
  };
  // Tested before the array flag and the plain types, because the flag changes what the union
  // holds: a pointer to the value. A VT_BYREF | VT_I4 would read "by reference 3", and an array by
  // reference ends here too.
  if (v.vt & VT_BYREF) {
    if (v.vt == (VT_BYREF | VT_DISPATCH)) return "by reference dispatch " + nameOf(*v.ppdispVal);
    return "by reference " + std::to_string(v.vt & ~VT_BYREF);
  }
  if (v.vt & VT_ARRAY) {
    // Told by address alone: an array with the same elements but another address reads "new ...".
    // This is how the tests tell an array passed on from one that was converted or copied.
    if (v.parray == callerArray) return "the caller's array";
    VARTYPE vt = VT_EMPTY;
    // "unknown" in the text means the elements are declared as VT_UNKNOWN; all other element
    // types, VT_DISPATCH among them, read "other".
    SafeArrayGetVartype(v.parray, &vt);
    std::string text = std::string("new ") + (vt == VT_UNKNOWN ? "unknown" : "other") + " array from " +
                       std::to_string(v.parray->rgsabound[0].lLbound) + ":";
    for (IUnknown* object : section_rig::IdentitiesIn(v.parray)) text += " " + nameOf(object);
    return text;
  }
  switch (v.vt) {
    case VT_EMPTY: return "empty";
    // Every VT_ERROR reads "missing"; the error code inside is not looked at.
    case VT_ERROR: return "missing";
    case VT_I4: return "i4 " + std::to_string(v.lVal);
    case VT_BSTR: return "text " + GUserText(v.bstrVal).GetAnsi();
    case VT_UNKNOWN: return "unknown " + nameOf(v.punkVal);
    case VT_DISPATCH: return "dispatch " + nameOf(v.pdispVal);
    default: return "type " + std::to_string(v.vt);
  }
}

using LoftedAddArgs = std::tuple<LONG, VARIANT, VARIANT, VARIANT, VARIANT, LONG, LONG, DOUBLE, IUnknown*, LONG, DOUBLE,
                                 IUnknown*, LONG, DOUBLE, LONG, DOUBLE, LONG, VARIANT, IUnknown**>;

// The collection is a strict mock, so an adder call without an expectation fails the test.
// AdderFailures relies on this to show that refused arguments never reach the host.
template <class T>
using LoftsHost = rig::FakeHostObject<testing::StrictMock<Mock<typename T::Collection>>>;

// Fixture for the two adders. It owns the client's arguments, and the variants built from them
// only borrow, so the arguments must outlive each call and are freed in TearDown.
template <class T>
class LoftedAdds : public rig::FaceTest<LoftsHost<T>, typename T::Collections> {
 protected:
  using NewFeature = rig::FakeHostObject<Mock<typename T::Own>>;
  void SetUp() override {
    rig::ServerTest::SetUp();
    lofts = this->Open("host lofts", T::kCollectionDispatch, T::kCollectionVtable);
    created = this->template Make<NewFeature>("new loft", T::kDispatch, this->factory_.Get());
    for (const char* name : {"a", "b", "c"}) {
      auto* object = this->template Make<rig::FakeDispatch>(name);
      objects.push_back(object);
      // Keyed by identity, which is what LoftedText looks up.
      names[object->AsUnknown()] = name;
    }
    // The lower bound of 1 matters: the arrays that Add builds are expected to start at 0, so a
    // bound carried over from here would be noticed.
    array.Attach(section_rig::ClientObjects({objects[0], objects[1], objects[2]}, 1));
    pair.Attach(section_rig::ClientObjects({objects[1], objects[2]}));
    text = SysAllocString(u"abc");
    // Counted after both client arrays exist, and compared in TearDown before they are released,
    // so both counts are taken in the same state.
    arraysBefore = host::LiveObjectArrayCount();
  }
  void TearDown() override {
    EXPECT_EQ(arraysBefore, host::LiveObjectArrayCount()) << "an unpacked array was not given back";
    array.Reset();
    pair.Reset();
    SysFreeString(text);
    rig::FaceTest<LoftsHost<T>, typename T::Collections>::TearDown();
  }
  Mock<typename T::Collection>& Collection() { return *lofts; }
  // Plays the host handing out a new feature: the caller receives a reference of its own. Without
  // the AddRef, the release in the test would use up the fixture's reference.
  HRESULT Give(IUnknown** out) {
    created->AddRef();
    *out = created->Identity();
    return S_OK;
  }
  // Recognises only array as the caller's; an argument that is pair is described by its elements.
  // PairText does the reverse.
  std::string Text(const VARIANT& v) const { return LoftedText(v, names, array.Get()); }
  std::string PairText(const VARIANT& v) const { return LoftedText(v, names, pair.Get()); }

  VARIANT Object(rig::FakeObject* object) const {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    // The downcast holds only for objects made as FakeDispatch, as SetUp makes them. A null object
    // still gives VT_DISPATCH, with a null pointer, which differs from a missing argument. No
    // reference is added, so clearing the variant would release one it does not own.
    v.pdispVal = object ? static_cast<IDispatch*>(static_cast<rig::FakeDispatch*>(object)) : nullptr;
    return v;
  }
  // The variant borrows the array; clearing it would destroy the fixture's array.
  VARIANT Array(SAFEARRAY* held) const {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = held;
    return v;
  }
  VARIANT Text() const {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    // Shares the fixture's string, which lets AddSimple's test check that the host sees the very
    // same BSTR pointer.
    v.bstrVal = text;
    return v;
  }

  LoftsHost<T>* lofts = nullptr;
  NewFeature* created = nullptr;
  std::vector<rig::FakeObject*> objects;
  std::map<IUnknown*, std::string> names;
  SafeArrayPtr array;  // a, b, c from lower bound 1
  SafeArrayPtr pair;   // b, c from lower bound 0
  BSTR text = nullptr;
  long arraysBefore = 0;
};
TYPED_TEST_SUITE(LoftedAdds, LoftedTwins);

// AddSimple: sections of exactly VT_DISPATCH go as VT_UNKNOWN, and the second
// objects then as VT_UNKNOWN (exactly VT_DISPATCH), as given (anything else:
// an array stays beside its count), or empty when not given; other sections
// and their second objects go as the caller gave them; the second count is 0
// unless both it and the second objects are given.
TYPED_TEST(LoftedAdds, AddSimpleConvertsOnlyASingleSection) {
  // The first group is what the caller passes; the members ending in Seen are what the host must
  // then receive.
  struct Case {
    const char* name;
    LONG sectionCount;
    VARIANT sections, secondCount, secondObjects;
    std::string sectionsSeen;
    LONG secondCountSeen;
    std::string secondSeen;
  };
  const VARIANT missing = rig::VarMissing();
  // The fourth and sixth rows show the two halves of the count rule. A count of 2 without objects
  // arrives as 0 and empty; an object without a count also arrives beside 0, but since the
  // sections are an array the object itself is kept. In the last row the 4 is not checked, because
  // a plain number holds no elements to count.
  const Case cases[] = {
      {"one section, no second objects", 1, this->Object(this->objects[0]), missing, missing, "unknown a", 0,
       "empty"},
      {"one section, one second object", 1, this->Object(this->objects[0]), rig::VarI4(1),
       this->Object(this->objects[1]), "unknown a", 1, "unknown b"},
      {"one section, an array of second objects: passed on", 1, this->Object(this->objects[0]), rig::VarI4(2),
       this->Array(this->pair.Get()), "unknown a", 2, "the caller's array"},
      {"one section, a count without objects", 1, this->Object(this->objects[0]), rig::VarI4(2), missing,
       "unknown a", 0, "empty"},
      {"an array of sections: all as given", 3, this->Array(this->array.Get()), rig::VarI4(1),
       this->Object(this->objects[1]), "the caller's array", 1, "dispatch b"},
      {"an array of sections, objects without a count", 2, this->Array(this->array.Get()), missing,
       this->Object(this->objects[1]), "the caller's array", 0, "dispatch b"},
      {"a value as the sections", 4, rig::VarI4(9), rig::VarI4(3), rig::VarI4(8), "i4 9", 3, "i4 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain numbers are matched here and the variants inside the action. Google Mock tries the
    // newest expectation first, so the used-up ones of earlier rows do not get in the way.
    EXPECT_CALL(this->Collection(), AddSimple(c.sectionCount, _, _, _, 5, 6, 7, c.secondCountSeen, _, _))
        .WillOnce([&](LONG, VARIANT sections, VARIANT a, VARIANT b, LONG, LONG, LONG, LONG, VARIANT second,
                      IUnknown** out) {
          EXPECT_EQ(c.sectionsSeen, this->Text(sections));
          EXPECT_EQ("i4 10", this->Text(a));
          EXPECT_EQ("text abc", this->Text(b));
          EXPECT_EQ(this->text, b.bstrVal);  // a bit copy
          // PairText, because the third row passes pair on unchanged and it must read as the
          // caller's array.
          EXPECT_EQ(c.secondSeen, this->PairText(second));
          return this->Give(out);
        });
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, this->early_->AddSimple(c.sectionCount, c.sections, rig::VarI4(10), this->Text(), 5, 6, 7,
                                            c.secondCount, c.secondObjects, &out));
    ASSERT_NE(nullptr, out);
    out->Release();
    // Back to the fixture's single reference, so the adder kept none on the feature and released
    // none too many.
    EXPECT_EQ(1, this->created->RefCount());
  }
  // Late-bound, the optional arguments left out.
  EXPECT_CALL(this->Collection(), AddSimple(1, _, _, _, 5, 6, 7, 0, _, _))
      .WillOnce([&](LONG, VARIANT sections, VARIANT, VARIANT, LONG, LONG, LONG, LONG, VARIANT second,
                    IUnknown** out) {
        EXPECT_EQ("unknown a", this->Text(sections));
        EXPECT_EQ("empty", this->Text(second));
        return this->Give(out);
      });
  // Seven arguments; the second count and second objects are left out and must arrive as 0 and
  // empty, just as when they are given as missing.
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"AddSimple", DISPATCH_METHOD,
                              {rig::VarI4(1), this->Object(this->objects[0]), rig::VarI4(10), rig::VarI4(11),
                               rig::VarI4(5), rig::VarI4(6), rig::VarI4(7)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  // The result variant owns a reference to the new feature and gives it up here.
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());
}

// Add: arrays become new zero-based VT_UNKNOWN arrays of exactly their count
// (the unpacked elements given back to the services), single objects
// VT_UNKNOWN, anything else a copy; the object value only when it holds an
// object that is not null (an array is copied); the second objects only
// beside a given count.
TYPED_TEST(LoftedAdds, AddConvertsEveryObjectPosition) {
  // As in the AddSimple table, the Seen members are what the host receives; firstSeen and
  // secondObjectSeen are identities, although the caller passes IDispatch pointers.
  struct Case {
    const char* name;
    LONG sectionCount;
    VARIANT sections, objectValue, secondCount, secondObjects;
    IDispatch *first, *second;
    std::string sectionsSeen, objectValueSeen;
    LONG secondCountSeen;
    std::string secondSeen;
    IUnknown *firstSeen, *secondObjectSeen;
  };
  auto* a = static_cast<rig::FakeDispatch*>(this->objects[0]);
  auto* b = static_cast<rig::FakeDispatch*>(this->objects[1]);
  // byReference points at this local variable, so it has to stay in scope for as long as the cases
  // are used.
  IDispatch* held = b;
  VARIANT byReference;
  VariantInit(&byReference);
  byReference.vt = VT_BYREF | VT_DISPATCH;
  byReference.ppdispVal = &held;
  const VARIANT missing = rig::VarMissing();
  // In the first row a count of 2 over a, b, c yields a new array with just a and b. In the third,
  // the reference is followed to b, which arrives as a plain VT_UNKNOWN. In the last, pair as the
  // object value keeps its element type and so reads "other", while the sections become VT_UNKNOWN
  // elements.
  const Case cases[] = {
      {"two of three sections, everything else missing", 2, this->Array(this->array.Get()), missing, missing, missing,
       nullptr, nullptr, "new unknown array from 0: a b", "missing", 0, "empty", nullptr, nullptr},
      {"one section, an object value, objects", 1, this->Object(a), this->Object(b), rig::VarI4(2),
       this->Array(this->pair.Get()), a, b, "unknown a", "unknown b", 2, "new unknown array from 0: b c",
       a->AsUnknown(), b->AsUnknown()},
      {"by reference; a null object value is copied", 1, byReference, this->Object(nullptr), rig::VarI4(1),
       byReference, nullptr, a, "unknown b", "dispatch null", 1, "unknown b", nullptr, a->AsUnknown()},
      {"values are copied, not taken for objects", 5, rig::VarI4(7), this->Text(), rig::VarI4(3), this->Text(),
       nullptr, nullptr, "i4 7", "text abc", 3, "text abc", nullptr, nullptr},
      {"a count without second objects: 0 and empty", 3, this->Array(this->array.Get()),
       this->Array(this->pair.Get()), rig::VarI4(2), missing, nullptr, nullptr, "new unknown array from 0: a b c",
       "new other array from 0: b c", 0, "empty", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mock receives all nineteen arguments as one tuple: index 0 is the section count and 18
    // the result pointer. The numbers passed below are mostly different from each other, so two
    // swapped arguments are noticed.
    EXPECT_CALL(this->Collection(), AddArgs(_)).WillOnce([&](const LoftedAddArgs& args) {
      EXPECT_EQ(c.sectionCount, std::get<0>(args));
      EXPECT_EQ(c.sectionsSeen, this->Text(std::get<1>(args)));
      EXPECT_EQ("i4 10", this->Text(std::get<2>(args)));
      EXPECT_EQ("i4 11", this->Text(std::get<3>(args)));
      EXPECT_EQ(c.objectValueSeen, this->Text(std::get<4>(args)));
      EXPECT_EQ(5, std::get<5>(args));
      EXPECT_EQ(6, std::get<6>(args));
      EXPECT_EQ(7.5, std::get<7>(args));
      // The host takes IUnknown here, so the pointer must be the object's identity; a null object
      // stays null.
      EXPECT_EQ(c.firstSeen, std::get<8>(args));
      EXPECT_EQ(9, std::get<9>(args));
      EXPECT_EQ(10.5, std::get<10>(args));
      EXPECT_EQ(c.secondObjectSeen, std::get<11>(args));
      EXPECT_EQ(12, std::get<12>(args));
      EXPECT_EQ(13.5, std::get<13>(args));
      EXPECT_EQ(14, std::get<14>(args));
      EXPECT_EQ(15.5, std::get<15>(args));
      EXPECT_EQ(c.secondCountSeen, std::get<16>(args));
      EXPECT_EQ(c.secondSeen, this->Text(std::get<17>(args)));
      return this->Give(std::get<18>(args));
    });
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, this->early_->Add(c.sectionCount, c.sections, rig::VarI4(10), rig::VarI4(11), c.objectValue, 5,
                                      6, 7.5, c.first, 9, 10.5, c.second, 12, 13.5, 14, 15.5, c.secondCount,
                                      c.secondObjects, &out));
    ASSERT_NE(nullptr, out);
    out->Release();
    EXPECT_EQ(1, this->created->RefCount());
  }
  // Late-bound: an array of sections by value.
  EXPECT_CALL(this->Collection(), AddArgs(_)).WillOnce([&](const LoftedAddArgs& args) {
    // The count of 1 takes only a from the three-element array.
    EXPECT_EQ("new unknown array from 0: a", this->Text(std::get<1>(args)));
    EXPECT_EQ("empty", this->Text(std::get<17>(args)));
    return this->Give(std::get<18>(args));
  });
  // Sixteen arguments, without the second count and second objects. The two null objects keep
  // their places in the argument list, so the numbers after them still line up.
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD,
                              {rig::VarI4(1), this->Array(this->array.Get()), rig::VarI4(10), rig::VarI4(11),
                               rig::VarI4(0), rig::VarI4(5), rig::VarI4(6), rig::VarR8(7.5), this->Object(nullptr),
                               rig::VarI4(9), rig::VarR8(10.5), this->Object(nullptr), rig::VarI4(12),
                               rig::VarR8(13.5), rig::VarI4(14), rig::VarR8(15.5)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());
}

// Refused before the host's adders are called: a null result, a section
// count or second count its array does not hold, a null section or second
// object; a second count that does not convert is reported under the
// adder's name. A success without a feature is E_FAIL; a new feature without
// a face, or the host's failure, comes back unreported.
TYPED_TEST(LoftedAdds, AdderFailures) {
  auto& collection = this->Collection();
  // Has no IDispatch to offer, so the adder cannot return it as a feature.
  auto* faceless = this->template Make<rig::FakeUnknown>("new loft without a face");
  const VARIANT missing = rig::VarMissing();
  const VARIANT none = this->Object(nullptr);
  const VARIANT sections = this->Array(this->array.Get());
  const VARIANT pair = this->Array(this->pair.Get());
  // A marker that is never dereferenced. If it is unchanged at the end, no failing call wrote to
  // the result, not even a null.
  IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
  // This lambda and the next fix the arguments that do not matter here, giving both adders one
  // signature so the loop can run the same refusals on each.
  auto simple = [&](LONG count, VARIANT s, VARIANT secondCount, VARIANT second, IDispatch** result) {
    return this->early_->AddSimple(count, s, missing, missing, 1, 2, 3, secondCount, second, result);
  };
  auto add = [&](LONG count, VARIANT s, VARIANT secondCount, VARIANT second, IDispatch** result) {
    return this->early_->Add(count, s, missing, missing, missing, 1, 2, 3.0, nullptr, 4, 5.0, nullptr, 6, 7.0, 8,
                             9.0, secondCount, second, result);
  };
  using Adder = std::function<HRESULT(LONG, VARIANT, VARIANT, VARIANT, IDispatch**)>;
  for (const auto& [name, adder] : {std::pair<const char*, Adder>{"AddSimple", simple}, {"Add", add}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(E_INVALIDARG, adder(3, sections, missing, missing, nullptr));
    // The array holds three sections, so 4 is too many; the next line tries a negative count.
    EXPECT_EQ(E_INVALIDARG, adder(4, sections, missing, missing, &out));
    EXPECT_EQ(E_INVALIDARG, adder(-1, sections, missing, missing, &out));
    EXPECT_EQ(E_INVALIDARG, adder(1, none, missing, missing, &out));
    // pair holds two objects, so a second count of 3 is refused even though the sections are fine.
    EXPECT_EQ(E_INVALIDARG, adder(3, sections, rig::VarI4(3), pair, &out));
    EXPECT_EQ(E_INVALIDARG, adder(1, this->Object(this->objects[0]), rig::VarI4(1), none, &out));
    EXPECT_TRUE(this->Reports().empty());
    {
      // Replaces the conversion to LONG with one that fails, for this block only, so the calls
      // after it convert normally again. The sections are valid, which leaves the second count as
      // the only reason to fail.
      host::ScopedOrdinal<host::Module::AutomationUtility, 104> toLong(
          [](VARIANT, LONG*) { return DISP_E_TYPEMISMATCH; });
      EXPECT_EQ(DISP_E_TYPEMISMATCH, adder(3, sections, rig::VarBstr(u"many"), pair, &out));
    }
    rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, rig::kReportsWithoutLine, TypeParam::kCollectionPath,
                            TypeParam::kCollectionImp, name);
    // Removes the expected report; otherwise the second adder's check for no reports, and the one
    // at the end, would find it.
    host::ClearErrorJournal();
    EXPECT_EQ(reinterpret_cast<IDispatch*>(0x1), out);
  }
  // Set only now, so the refusals above ran with no call allowed. The three answers are used in
  // order: success with no feature, a failure, and a feature without IDispatch.
  EXPECT_CALL(collection, AddSimple(_, _, _, _, _, _, _, _, _, _))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT))
      .WillOnce([&](LONG, VARIANT, VARIANT, VARIANT, LONG, LONG, LONG, LONG, VARIANT, IUnknown** created) {
        // Hands the adder a reference of its own, as a host would, so the adder may release it
        // when it finds no IDispatch.
        faceless->AddRef();
        *created = faceless;
        return S_OK;
      });
  EXPECT_EQ(E_FAIL, simple(3, sections, missing, missing, &out));
  EXPECT_EQ(E_ABORT, simple(3, sections, missing, missing, &out));
  EXPECT_EQ(E_NOINTERFACE, simple(3, sections, missing, missing, &out));
  EXPECT_CALL(collection, AddArgs(_))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT))
      .WillOnce([&](const LoftedAddArgs& args) {
        faceless->AddRef();
        *std::get<18>(args) = faceless;
        return S_OK;
      });
  // The same three answers in the same order for Add, with the same results expected as for
  // AddSimple.
  EXPECT_EQ(E_FAIL, add(3, sections, missing, missing, &out));
  EXPECT_EQ(E_ABORT, add(3, sections, missing, missing, &out));
  EXPECT_EQ(E_NOINTERFACE, add(3, sections, missing, missing, &out));
  EXPECT_EQ(reinterpret_cast<IDispatch*>(0x1), out);
  EXPECT_TRUE(this->Reports().empty());
}

}  // namespace
