// Lofted flanges and their collection, end to end: the rows of the common
// feature and collection members, the slot tables against PART.tlb (the
// collection's members and the item's slots 3-20 without the method frame,
// the item's other members in it), the section list of kind 51 over steered
// section services, and Add's forms of the sections and the fifth value.
#include <memory>
#include <string>
#include <vector>

#include "../protrusions/section_services.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The application, the parent, GetStyle and the suppress variable report;
// the collection reports nothing. The collection's members and the item's up
// to the two-value call run without the method frame.
ZQ_SUITE_ROW(LoftedFlangeRow, rig::FeatureRow, LoftedFlange, ".\\src\\Cdlftfl", {.frameless = true},
             rig::kQuietParentLines);
ZQ_SUITE_ROW(LoftedFlangesRow, rig::CollectionRow, LoftedFlanges, ".\\src\\LoftedFlanges", {.frameless = true});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(LoftedFlange, LoftedFlangeRow);
ZQ_COLLECTION_SUITE(LoftedFlanges, LoftedFlangesRow);
}  // namespace rig

namespace {

using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;

class LoftedFlangeSlotTables : public rig::ServerTest {};

// Slots 3-20 (the common members up to the two-value call, the profile pair)
// reach the host in the caller's module state and precision; the attribute
// pair onwards inside the method frame.
TEST_F(LoftedFlangeSlotTables, LoftedFlange) {
  using L = ILoftedFlangeInternal;
  auto* flange =
      Make<rig::FeatureRecorder<L, IProfileFeatureInternal>>("host lofted flange", DIID_LoftedFlange, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<L>();
  for (rig::SlotRow& row : rig::ProfileRows())
    if (std::string(row.member) != "GetProfiles") rows.push_back(row);
  const std::vector<std::string> framed = {"get_AttributeSets", "IsAttributeSetPresent", "GetStyle",
                                           "FeatureEntryTwentyFour", "GetFeatureEntryTwentyFive", "get_NameText",
                                           "get_LabelText"};
  for (rig::SlotRow& row : rows)
    if (std::find(framed.begin(), framed.end(), row.member) == framed.end()) row.frame = rig::Frame::None;
  rows.push_back({"GetSections", {}});  // through the section services: LoftedFlangeSections
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("LoftedFlange");
  elsewhere.push_back({"SetSections", "LoftedFlangeSections.SectionList"});  // a count its array holds
  rig::ExpectSlotTable(flange, {DIID_LoftedFlange, IID_ILoftedFlangeAuto, rows, elsewhere});
}

// Every member of the collection without the method frame; Add hands the
// harness's values on as they are (a number for the sections is copied).
TEST_F(LoftedFlangeSlotTables, LoftedFlanges) {
  using L = ILoftedFlangesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host lofted flanges", DIID_LoftedFlanges, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"Add", {Slot<L>(9, {kClientArgs})}});
  for (rig::SlotRow& row : rows) row.frame = rig::Frame::None;
  rig::ExpectSlotTable(list, {DIID_LoftedFlanges, IID_ILoftedFlangesAuto, rows});
}

// ---------------------------------------------------------------- the sections

using LoftedFlangeHost = rig::FakeHostObject<testing::NiceMock<Mock<ILoftedFlangeInternal>>>;

class LoftedFlangeSections : public rig::FaceTest<LoftedFlangeHost, ILoftedFlangeAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    flange = Open("host lofted flange", DIID_LoftedFlange, IID_ILoftedFlangeAuto);
    setter = Make<section_rig::ListSetter>("section-list setter");
    services = std::make_unique<section_rig::SectionServices>(flange->Identity(), setter);
  }
  void TearDown() override {
    EXPECT_EQ(services->handedOut, services->freed) << "a host section list was not given back";
    services.reset();
    rig::FaceTest<LoftedFlangeHost, ILoftedFlangeAuto>::TearDown();
  }
  LoftedFlangeHost* flange = nullptr;
  section_rig::ListSetter* setter = nullptr;
  std::unique_ptr<section_rig::SectionServices> services;
};

// The sections are the list of kind 51: read as the objects' IDispatch with
// the count (a flange without them E_FAIL, the count untouched); replaced by
// the client's objects without a recompute; a count of 0 is E_INVALIDARG
// before the host is asked. Nothing reports.
TEST_F(LoftedFlangeSections, SectionList) {
  auto* first = Make<rig::FakeDispatch>("first section");
  auto* second = Make<rig::FakeDispatch>("second section");
  auto* newSection = Make<section_rig::SectionObject>("new section");
  LONG count = 7;
  SAFEARRAY* array = nullptr;
  EXPECT_EQ(E_FAIL, early_->GetSections(&count, &array));
  EXPECT_EQ(7, count);
  services->lists[51] = {first, second};
  ASSERT_EQ(S_OK, early_->GetSections(&count, &array));
  EXPECT_EQ(2, count);
  EXPECT_EQ((std::vector<IUnknown*>{first->AsUnknown(), second->AsUnknown()}), section_rig::IdentitiesIn(array));
  SafeArrayDestroy(array);
  EXPECT_EQ((std::vector<LONG>{51, 51}), services->kinds);

  SafeArrayPtr client(section_rig::ClientObjects({newSection}, 1, VT_UNKNOWN));
  SAFEARRAY* holder = client.Get();
  EXPECT_EQ(S_OK, early_->SetSections(1, &holder));
  ASSERT_EQ(1u, services->replaced[51].size());
  EXPECT_EQ(std::vector<IUnknown*>{newSection->AsUnknown()}, services->replaced[51][0]);
  EXPECT_EQ(0, services->recomputed);
  services->kinds.clear();
  EXPECT_EQ(E_INVALIDARG, early_->SetSections(0, &holder));
  EXPECT_EQ(E_INVALIDARG, early_->SetSections(1, nullptr));
  SafeArrayPtr dispatches(section_rig::ClientObjects({first}));
  SAFEARRAY* late = dispatches.Get();
  VARIANT lateArray;
  VariantInit(&lateArray);
  lateArray.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  lateArray.pparray = &late;
  EXPECT_EQ(E_INVALIDARG, sheetmetal_test::LateHr(rig::Invoke(dispatch_.Get(), u"SetSections", DISPATCH_METHOD,
                                                              {rig::VarI4(0), lateArray})));
  EXPECT_TRUE(services->kinds.empty());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- Add

using LoftedFlangesHost = rig::FakeHostObject<testing::StrictMock<Mock<ILoftedFlangesInternal>>>;

// What the host's slot 9 saw of the sections and the fifth value.
struct LoftedFlangeCreation {
  LONG count = 0;
  VARTYPE sectionsType = VT_EMPTY;
  std::vector<IUnknown*> sections;  // the array's elements or the one object
  LONG lowerBound = -1;
  VARTYPE fifthType = VT_EMPTY;
  IUnknown* fifth = nullptr;
  LONG_PTR sixth = 0;
  std::string thirteenth;
};

class LoftedFlangesAdd : public rig::FaceTest<LoftedFlangesHost, ILoftedFlangesAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    flanges = Open("host lofted flanges", DIID_LoftedFlanges, IID_ILoftedFlangesAuto);
    created = Make<rig::FakeDispatch>("new flange");
    arraysBefore = host::LiveObjectArrayCount();
    EXPECT_CALL(*flanges, Add(_, _, _, _, _, _, _, _, _, _, _, _, _, _))
        .Times(testing::AnyNumber())
        .WillRepeatedly([this](LONG count, VARIANT sections, VARIANT, VARIANT, VARIANT fifth, LONG_PTR sixth, VARIANT,
                               VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT thirteenth, IUnknown** out) {
          LoftedFlangeCreation c;
          c.count = count;
          c.sectionsType = sections.vt;
          if (sections.vt == (VT_ARRAY | VT_UNKNOWN)) {
            SafeArrayGetLBound(sections.parray, 1, &c.lowerBound);
            LONG upper = 0;
            SafeArrayGetUBound(sections.parray, 1, &upper);
            for (LONG i = c.lowerBound; i <= upper; ++i) {
              IUnknown* element = nullptr;
              SafeArrayGetElement(sections.parray, &i, &element);
              c.sections.push_back(element);
              if (element) element->Release();
            }
          } else if (sections.vt == VT_UNKNOWN) {
            c.sections.push_back(sections.punkVal);
          }
          c.fifthType = fifth.vt;
          if (fifth.vt == VT_UNKNOWN || fifth.vt == VT_DISPATCH) c.fifth = fifth.punkVal;
          c.sixth = sixth;
          c.thirteenth = sheetmetal_test::Seen(thirteenth);
          creations.push_back(c);
          if (FAILED(answer) || !give) return answer;
          give->AddRef();
          *out = give;
          return answer;
        });
    give = created->AsUnknown();
  }
  void TearDown() override {
    EXPECT_EQ(arraysBefore, host::LiveObjectArrayCount()) << "an unpacked list was left unfreed";
    rig::FaceTest<LoftedFlangesHost, ILoftedFlangesAuto>::TearDown();
  }
  HRESULT Add(LONG count, VARIANT sections, VARIANT fifth, IDispatch** out) {
    return early_->Add(count, sections, rig::VarI4(3), rig::VarI4(4), fifth, 6, rig::VarI4(7), rig::VarI4(8),
                       rig::VarI4(9), rig::VarI4(10), rig::VarI4(11), rig::VarI4(12), rig::VarI4(13), out);
  }
  static VARIANT Object(IUnknown* object, VARTYPE vt = VT_DISPATCH) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.punkVal = object;
    return v;
  }

  LoftedFlangesHost* flanges = nullptr;
  rig::FakeDispatch* created = nullptr;
  IUnknown* give = nullptr;
  HRESULT answer = S_OK;
  std::vector<LoftedFlangeCreation> creations;
  long arraysBefore = 0;
};

// Three sections with a count of 3 reach the host as a zero-based VT_ARRAY |
// VT_UNKNOWN array of their three identities; one object as VT_UNKNOWN; a
// number as a copy; an object in the fifth value as VT_UNKNOWN, a null object
// there as the VARIANT given; the other values as given. Late-bound alike.
TEST_F(LoftedFlangesAdd, SectionsAndTheFifthValue) {
  auto* s1 = Make<rig::FakeDispatch>("section 1");
  auto* s2 = Make<rig::FakeDispatch>("section 2");
  auto* s3 = Make<rig::FakeDispatch>("section 3");
  SafeArrayPtr three(section_rig::ClientObjects({s1, s2, s3}, 1));
  VARIANT arraySections;
  VariantInit(&arraySections);
  arraySections.vt = VT_ARRAY | VT_DISPATCH;
  arraySections.parray = three.Get();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, Add(3, arraySections, Object(s1), &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  ASSERT_EQ(1u, creations.size());
  const std::vector<IUnknown*> identities{s1->AsUnknown(), s2->AsUnknown(), s3->AsUnknown()};
  EXPECT_EQ(3, creations[0].count);
  EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, creations[0].sectionsType);
  EXPECT_EQ(0, creations[0].lowerBound);
  EXPECT_EQ(identities, creations[0].sections);
  EXPECT_EQ(VT_UNKNOWN, creations[0].fifthType);
  EXPECT_EQ(s1->AsUnknown(), creations[0].fifth);
  EXPECT_EQ(6, creations[0].sixth);
  EXPECT_EQ("I4 13", creations[0].thirteenth);

  rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD,
                                     {rig::VarI4(1), Object(s2), rig::VarI4(3), rig::VarI4(4), Object(nullptr),
                                      rig::VarI4(6), rig::VarI4(7), rig::VarI4(8), rig::VarI4(9), rig::VarI4(10),
                                      rig::VarI4(11), rig::VarI4(12), rig::VarI4(13)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  ASSERT_EQ(2u, creations.size());
  EXPECT_EQ(VT_UNKNOWN, creations[1].sectionsType);
  EXPECT_EQ(std::vector<IUnknown*>{s2->AsUnknown()}, creations[1].sections);
  EXPECT_EQ(VT_DISPATCH, creations[1].fifthType);
  EXPECT_EQ(nullptr, creations[1].fifth);

  ASSERT_EQ(S_OK, Add(2, rig::VarI4(5), rig::VarR8(0.5), &out));
  out->Release();
  EXPECT_EQ(VT_I4, creations[2].sectionsType);
  EXPECT_EQ(VT_R8, creations[2].fifthType);
  EXPECT_TRUE(Reports().empty());
}

// A host success without a flange is E_FAIL; the host's failure is returned;
// a null output, a count the array does not hold and a null section object
// are E_INVALIDARG before any host call; nothing reports.
TEST_F(LoftedFlangesAdd, Refusals) {
  auto* s1 = Make<rig::FakeDispatch>("section 1");
  IDispatch* out = nullptr;
  give = nullptr;
  EXPECT_EQ(E_FAIL, Add(1, Object(s1), rig::VarMissing(), &out));
  EXPECT_EQ(E_FAIL, sheetmetal_test::LateHr(rig::InvokeId(
                        dispatch_.Get(), 8, DISPATCH_METHOD,
                        {rig::VarI4(1), Object(s1), rig::VarI4(3), rig::VarI4(4), rig::VarI4(5), rig::VarI4(6),
                         rig::VarI4(7), rig::VarI4(8), rig::VarI4(9), rig::VarI4(10), rig::VarI4(11), rig::VarI4(12),
                         rig::VarI4(13)})));
  answer = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, Add(1, Object(s1), rig::VarMissing(), &out));
  EXPECT_EQ(3u, creations.size());
  creations.clear();

  SafeArrayPtr one(section_rig::ClientObjects({s1}, 1));
  VARIANT arraySections;
  VariantInit(&arraySections);
  arraySections.vt = VT_ARRAY | VT_DISPATCH;
  arraySections.parray = one.Get();
  EXPECT_EQ(E_INVALIDARG, Add(3, arraySections, rig::VarMissing(), &out));
  EXPECT_EQ(E_INVALIDARG, Add(1, Object(nullptr), rig::VarMissing(), &out));
  EXPECT_EQ(E_INVALIDARG, Add(1, Object(s1), rig::VarMissing(), nullptr));
  EXPECT_TRUE(creations.empty());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
