// Copied constructions end to end: the item's and the collection's rows of
// the common suites and their slot tables against PART.tlb; Add, whose body
// selection (switches, body count, bodies as persistent identifiers) and
// colour switch reach the host as include bits and an identifier list, and
// which refuses a selection it cannot gather; the B-spline adder's checks; the
// item's body selection on its part reference: the design-body rule, the
// bracketed SetBodySelection, the listed bodies of a closed source.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "curves_test.h"
#include "fakes/curves.h"
#include "fakes/curves_rec.h"
#include "fakes/documents.h"
#include "fakes/patterns.h"
#include "fakes/patterns_rec.h"
#include "fakes/proxies.h"
#include "host/docengine.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partfile.h"
#include "host/partmoniker.h"
#include "host/taglist.h"
#include "host_journal.h"
#include "hostfake.h"
#include "sketchfakes.h"
#include "idl/curves.h"
#include "internal/sectionrecords.h"
#include "ole/propvarutil.h"

namespace {

using host::Module;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

struct CopyConstructionRow {
  using Internal = ICopyConstructionInternal;
  using Automation = ICopyConstructionAuto;
  static constexpr rig::FeatureRow kRow{DIID_CopyConstruction,
                                        IID_ICopyConstructionAuto,
                                        ".\\src\\Cdcpycst",
                                        "CDCopyConstruction::ICopyConstructionAutoImp",
                                        {.parentFallback = true, .constructionEdges = true},
                                        curves_test::kCurveLines};
};
struct CopyConstructionsRow {
  using Internal = ICopyConstructionsInternal;
  using Automation = ICopyConstructionsAuto;
  static constexpr rig::CollectionRow kRow{DIID_CopyConstructions, IID_ICopyConstructionsAuto, ".\\src\\Cdcpcsts",
                                           "CDCopyConstructions::ICopyConstructionsAutoImp",
                                           curves_test::kCurveCollectionLines};
};

}  // namespace

namespace rig {
// The sketches' application suite comes with the dispatch host this file uses.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SketchApplication);
ZQ_FEATURE_SUITE(CopyConstruction, CopyConstructionRow);
ZQ_COLLECTION_SUITE(CopyConstructions, CopyConstructionsRow);
}  // namespace rig

namespace {

constexpr LONG kBodyClass = 5006;
constexpr LONG kFaceClass = 5004;

class CopyConstructionTables : public rig::ServerTest {};

TEST_F(CopyConstructionTables, CopyConstruction) {
  using I = ICopyConstructionInternal;
  using C = ICopiedPartInternal;
  auto* item = Make<rig::FeatureRecorder<I, IConstructionFeatureInternal, C>>(
      "host copied construction", DIID_CopyConstruction, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<I>();
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
  rows.push_back({"CopiedPartEntryEighteen", {Slot<C>(18, {})}});
  rows.push_back({"CopiedPartEntryNineteen", {Slot<C>(19, {})}});
  rows.push_back({"get_CopiedPartEntryTwenty", {Slot<C>(20, {})}});
  rig::AddClientArgRows<I>(rows, {{"CopyConstructionEntrySix", 6}, {"put_Plane", 8}, {"CopyConstructionEntryNine", 9},
                                  {"CopyConstructionEntryTen", 10}, {"CopyConstructionEntryEleven", 11},
                                  {"CopyConstructionEntryTwelve", 12}, {"CopyConstructionEntryFourteen", 14}});
  rig::AddOutputRows<I>(rows, {{"get_SourceFile", 5}, {"get_Plane", 7}, {"get_CoordinateSystem", 13}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("CopyConstruction");
  for (const char* member : {"get_IncludeDesignBody", "get_IncludeConstructionSolidBodies",
                             "get_IncludeConstructionSurfaceBodies", "get_IncludeConstructionCurveBodies",
                             "get_CopyColors"})
    elsewhere.push_back({member, "CopyConstructionSelection.TheIncludeGettersReadTheirBitWithTheDesignBodyRule"});
  for (const char* member : {"put_IncludeDesignBody", "put_IncludeConstructionSolidBodies",
                             "put_IncludeConstructionSurfaceBodies", "put_IncludeConstructionCurveBodies"})
    elsewhere.push_back({member, "CopyConstructionSelection.TheIncludeSettersWriteTheCallersValue"});
  elsewhere.push_back({"put_CopyColors", "CopyConstructionSelection.CopyColorsIsWrittenOnlyWhenTheFileAllowsIt"});
  elsewhere.push_back({"GetBodySelection", "CopyConstructionSelection.GetBodySelectionReadsTheFourSwitches"});
  elsewhere.push_back({"SetBodySelection", "CopyConstructionSelection.SetBodySelectionRunsInTheBracket"});
  elsewhere.push_back({"GetIncludeBodies", "CopyConstructionSelection.AClosedSourceGivesTheCountAndNoBodies"});
  elsewhere.push_back({"SetIncludeBodies", "CopyConstructionSelection.SetIncludeBodiesClearsOrSetsTheList"});
  rig::ExpectSlotTable(item, {DIID_CopyConstruction, IID_ICopyConstructionAuto, rows, elsewhere});
}

TEST_F(CopyConstructionTables, CopyConstructions) {
  using I = ICopyConstructionsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host copied constructions", DIID_CopyConstructions,
                                                          factory_.Get());
  rig::ExpectSlotTable(list, {DIID_CopyConstructions, IID_ICopyConstructionsAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "CopyConstructionsAdd.TheSelectionReachesTheHostAsBitsAndIdentifiers"},
                               {"AddBSplineCurveByPoles", "CopyConstructionsBSpline.CountsAndArraysAreChecked"}}});
}

// ---------------------------------------------------------------- bodies

// Client objects that reference kernel entities (a proxy each, its tags), and
// the kernel's class of each tag: 5006 bodies, 5004 faces.
class BodyObjects : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
  }
  IDispatch* Referencing(std::vector<KernelTag> tags, LONG entityClass) {
    auto* proxy = Make<rig::DispatchHost<IReferenceProxy>>("body proxy");
    ON_CALL(*proxy, GetEntityTags(_)).WillByDefault([tags](TAG_LIST* out) {
      for (KernelTag tag : tags) out->Append(tag);
      return S_OK;
    });
    for (KernelTag tag : tags) classes_.push_back({tag, entityClass});
    return proxy->AsDispatch();
  }
  static VARIANT ArrayOf(SAFEARRAY** array) { return curves_test::ArrayArg(array, VT_DISPATCH); }

  // The source file's inspection: the paths asked about (each with its
  // outputs preset clear) and the colour flag it answers.
  LONG colourFlag = 0;
  std::vector<std::u16string> inspected;

 private:
  host::ScopedOrdinal<Module::PartFileInspection, 34003> inspect_{
      [this](LPCOLESTR path, LONG* value, LONG* flag1, LONG* flag2, LONG* colour) {
        inspected.push_back(path);
        EXPECT_EQ(0, *value + *flag1 + *flag2 + *colour);  // preset clear
        *colour = colourFlag;
        return S_OK;
      }};
  struct TagClass {
    KernelTag tag;
    LONG entityClass;
  };
  std::vector<TagClass> classes_;
  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> class_{[this](KernelTag tag, int* out) {
    for (const TagClass& c : classes_)
      if (c.tag == tag) {
        *out = c.entityClass;
        return 0;
      }
    return host::VX_ERROR_NOT_AN_ENTITY;
  }};
};

// ---------------------------------------------------------------- Add

// What the host's Add received.
struct Added {
  std::u16string source;
  std::vector<VARTYPE> options;
  std::vector<LONG> zeros;
  bool hasIds = false;
  std::vector<LONG> ids;
  bool hasBits = false;
  LONG bits = 0;
};

using CopyListHost = rig::FakeHostObject<NiceMock<Mock<ICopyConstructionsInternal>>>;

class CopyConstructionsAdd : public BodyObjects {
 protected:
  void SetUp() override {
    BodyObjects::SetUp();
    host_ = Make<CopyListHost>("host copied constructions", DIID_CopyConstructions, factory_.Get());
    ASSERT_EQ(S_OK, host_->QueryInterface(IID_IDispatch, dispatch_.put_void()));
    early_ = rig::EarlyBound<ICopyConstructionsAuto>(host_->Face(), IID_ICopyConstructionsAuto);
    created_ = Make<rig::FakeDispatch>("new construction");
    ON_CALL(*host_, Add(_, _, _, _, _, _, _, _, _, _, _, _, _))
        .WillByDefault([this](BSTR source, LONG r1, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5,
                              VARIANT v6, LONG r2, LONG r3, TAG_LIST* ids, LONG* bits, IUnknown** out) {
          Added a;
          a.source = source ? std::u16string(source) : u"";
          a.options = {v1.vt, v2.vt, v3.vt, v4.vt, v5.vt, v6.vt};
          a.zeros = {r1, r2, r3};
          a.hasIds = ids != nullptr;
          for (int i = 0; ids && i < ids->Count(); ++i) a.ids.push_back(ids->At(i));
          a.hasBits = bits != nullptr;
          a.bits = bits ? *bits : 0;
          added.push_back(a);
          (*out = created_->AsUnknown())->AddRef();
          return S_OK;
        });
  }
  void TearDown() override {
    early_ = nullptr;
    dispatch_ = nullptr;
    BodyObjects::TearDown();
  }
  // Add with the six options (VT_I4 1..6) and the seven optional VARIANTs,
  // early- or late-bound.
  HRESULT Add(bool late, const char16_t* source, std::vector<VARIANT> optional) {
    optional.resize(7, rig::VarMissing());
    std::vector<VARIANT> args;
    args.push_back(rig::VarBstr(source));
    for (LONG i = 1; i <= 6; ++i) args.push_back(rig::VarI4(i));
    args.insert(args.end(), optional.begin(), optional.end());
    if (late) {
      // Invoke takes the arguments in the member's order.
      rig::LateCall call = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, args);
      return curves_test::LateHr(call);
    }
    BStr path(source);
    ComPtr<IDispatch> out;
    const HRESULT hr = early_->Add(path.Get(), args[1], args[2], args[3], args[4], args[5], args[6], args[7],
                                   args[8], args[9], args[10], args[11], args[12], args[13], out.put());
    if (hr == S_OK) {
      EXPECT_EQ(static_cast<IDispatch*>(created_), out.Get());
    }
    return hr;
  }

  CopyListHost* host_ = nullptr;
  rig::FakeDispatch* created_ = nullptr;
  ComPtr<IDispatch> dispatch_;
  ComPtr<ICopyConstructionsAuto> early_;
  std::vector<Added> added;
};

// Switches missing, colour flag clear: no bits, no list; the colour flag
// set: 0x200; a true and a false switch: only the true one's bit; early- and
// late-bound alike.
TEST_F(CopyConstructionsAdd, TheSelectionReachesTheHostAsBitsAndIdentifiers) {
  struct Case {
    const char* name;
    LONG colour;
    std::vector<VARIANT> optional;
    bool hasBits;
    LONG bits;
  };
  const std::vector<Case> cases = {
      {"all missing", 0, {}, false, 0},
      {"colour flag set", 1, {}, true, 0x200},
      {"colour flag set, colours refused", 1, {{}, {}, {}, {}, {}, {}, rig::VarBool(false)}, true, 0},
      {"design body true, solids false", 0, {rig::VarBool(true), rig::VarBool(false)}, true, 0x10},
      {"curves true, colour flag clear", 0, {rig::VarMissing(), {}, {}, rig::VarBool(true), {}, {}, rig::VarBool(true)}, true, 0x80},
  };
  for (const Case& c : cases) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (late ? " late" : " early"));
      added.clear();
      colourFlag = c.colour;
      std::vector<VARIANT> optional = c.optional;
      for (VARIANT& v : optional) {
        if (v.vt == VT_EMPTY) v = rig::VarMissing();
      }
      ASSERT_EQ(S_OK, Add(late, u"C:\\parts\\source.par", optional));
      ASSERT_EQ(1u, added.size());
      EXPECT_EQ(u"C:\\parts\\source.par", added[0].source);
      EXPECT_EQ((std::vector<VARTYPE>{VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4}), added[0].options);
      EXPECT_EQ((std::vector<LONG>{0, 0, 0}), added[0].zeros);
      EXPECT_FALSE(added[0].hasIds);
      EXPECT_EQ(c.hasBits, added[0].hasBits);
      EXPECT_EQ(c.bits, added[0].bits);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// Two body proxies: their bodies' persistent identifiers, in order; a body
// count of 0 lists none.
TEST_F(CopyConstructionsAdd, BodyProxiesGoAsTheirIdentifiersInOrder) {
  SAFEARRAY* bodies = curves_test::Dispatches({Referencing({41}, kBodyClass), Referencing({42, 43}, kBodyClass)});
  for (bool late : {false, true}) {
    added.clear();
    ASSERT_EQ(S_OK, Add(late, u"source.par", {{}, {}, {}, {}, rig::VarI4(2), ArrayOf(&bodies)}));
    ASSERT_EQ(1u, added.size());
    EXPECT_TRUE(added[0].hasIds);
    EXPECT_EQ((std::vector<LONG>{host::StandInBodyIdentifier(41), host::StandInBodyIdentifier(42),
                                 host::StandInBodyIdentifier(43)}),
              added[0].ids);
    EXPECT_FALSE(added[0].hasBits);
  }
  added.clear();
  ASSERT_EQ(S_OK, Add(false, u"source.par", {{}, {}, {}, {}, rig::VarI4(0), ArrayOf(&bodies)}));
  ASSERT_EQ(1u, added.size());
  EXPECT_FALSE(added[0].hasIds);
  EXPECT_EQ(0, rig::TimesCalled(Module::PartMoniker, 40121) - 6);
  SafeArrayDestroy(bodies);
}

// A face among the bodies, a body list of text, a count its array does not
// hold, a null or empty source file: E_INVALIDARG and nothing created.
TEST_F(CopyConstructionsAdd, WhatCannotBeGatheredCreatesNothing) {
  SAFEARRAY* withFace =
      curves_test::Dispatches({Referencing({51}, kBodyClass), Referencing({52}, kFaceClass)});
  EXPECT_CALL(*host_, Add(_, _, _, _, _, _, _, _, _, _, _, _, _)).Times(0);
  for (bool late : {false, true}) {
    EXPECT_EQ(E_INVALIDARG, Add(late, u"source.par", {{}, {}, {}, {}, rig::VarI4(2), ArrayOf(&withFace)}));
    EXPECT_EQ(E_INVALIDARG, Add(late, u"source.par", {{}, {}, {}, {}, rig::VarI4(3), ArrayOf(&withFace)}));
    EXPECT_EQ(E_INVALIDARG, Add(late, u"source.par", {{}, {}, {}, {}, rig::VarI4(1), rig::VarBstr(u"body")}));
    EXPECT_EQ(E_INVALIDARG, Add(late, u"", {}));
  }
  ComPtr<IDispatch> out;
  VARIANT m = rig::VarMissing();
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, m, m, m, m, m, m, m, m, m, m, m, m, m, out.put()));
  EXPECT_TRUE(inspected.empty());
  SafeArrayDestroy(withFace);
}

// A switch given as the text "True" by value is converted into a local: the
// caller's VARIANT keeps its text (freed once, by the caller).
TEST_F(CopyConstructionsAdd, ATextSwitchLeavesTheCallersVariantIntact) {
  Variant text;
  InitVariantFromString(u"True", &text);
  ASSERT_EQ(S_OK, Add(false, u"source.par", {text}));
  ASSERT_EQ(VT_BSTR, text.vt);
  EXPECT_EQ(std::u16string(u"True"), std::u16string(text.bstrVal));
  ASSERT_EQ(1u, added.size());
  EXPECT_EQ(0x10, added[0].bits);
  Variant bad;
  InitVariantFromString(u"perhaps", &bad);
  EXPECT_EQ(DISP_E_TYPEMISMATCH, Add(false, u"source.par", {bad}));
  EXPECT_EQ(1u, added.size());
  EXPECT_EQ(VT_BSTR, bad.vt);
}

// ---------------------------------------------------------------- B-spline

class CopyConstructionsBSpline : public CopyConstructionsAdd {};

// Counts and order below 1, sizes beyond 32 bits, arrays shorter than asked,
// weights that are no array of doubles: E_INVALIDARG, no host call. A good
// call hands the host the poles, weights and knots as given.
TEST_F(CopyConstructionsBSpline, CountsAndArraysAreChecked) {
  std::vector<double> polesSeen, knotsSeen, weightsSeen;
  ON_CALL(*host_, AddBSplineCurveByPoles(_, _, _, _, _, _))
      .WillByDefault([&](LONG n, LONG order, DOUBLE* poles, DOUBLE* weights, DOUBLE* knots, IUnknown** out) {
        polesSeen.assign(poles, poles + 3 * n);
        knotsSeen.assign(knots, knots + n + order);
        weightsSeen = weights ? std::vector<double>(weights, weights + n) : std::vector<double>{};
        (*out = created_->AsUnknown())->AddRef();
        return S_OK;
      });
  SAFEARRAY* poles = curves_test::Doubles({0, 0, 0, 1, 0, 0});
  SAFEARRAY* knots = curves_test::Doubles({0, 0, 1, 1});
  SAFEARRAY* weights = curves_test::Doubles({1, 2});
  SAFEARRAY* longs = curves_test::Longs({1, 2});
  VARIANT w = curves_test::ArrayArg(&weights, VT_R8);
  VARIANT wrong = curves_test::ArrayArg(&longs, VT_I4);
  VARIANT none = rig::VarMissing();
  ComPtr<IDispatch> out;
  struct Bad {
    LONG n, order;
    VARIANT weights;
  };
  for (const Bad& b : {Bad{0, 2, none}, Bad{2, 0, none}, Bad{3, 1, none}, Bad{2, 3, none}, Bad{0x40000000, 1, none},
                       Bad{2, 0x7FFFFFFF, none}, Bad{2, 2, wrong}, Bad{2, 2, rig::VarR8(1.0)}}) {
    EXPECT_EQ(E_INVALIDARG, early_->AddBSplineCurveByPoles(b.n, b.order, &poles, &knots, b.weights, out.put()));
  }
  EXPECT_TRUE(polesSeen.empty());
  ASSERT_EQ(S_OK, early_->AddBSplineCurveByPoles(2, 2, &poles, &knots, w, out.put()));
  EXPECT_EQ((std::vector<double>{0, 0, 0, 1, 0, 0}), polesSeen);
  EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), knotsSeen);
  EXPECT_EQ((std::vector<double>{1, 2}), weightsSeen);
  out = nullptr;
  ASSERT_EQ(S_OK, early_->AddBSplineCurveByPoles(2, 2, &poles, &knots, none, out.put()));
  EXPECT_TRUE(weightsSeen.empty());
  // No curve: E_POINTER, reported, whatever the host answered.
  ON_CALL(*host_, AddBSplineCurveByPoles(_, _, _, _, _, _)).WillByDefault(Return(E_ACCESSDENIED));
  host::ClearErrorJournal();
  out = nullptr;
  EXPECT_EQ(E_POINTER, early_->AddBSplineCurveByPoles(2, 2, &poles, &knots, none, out.put()));
  rig::ExpectMemberReport(E_POINTER, rig::kReportsWithoutLine, ".\\src\\Cdcpcsts",
                          "CDCopyConstructions::ICopyConstructionsAutoImp", "AddBSplineCurveByPoles");
  for (SAFEARRAY* a : {poles, knots, weights, longs}) SafeArrayDestroy(a);
}

// ---------------------------------------------------------------- the item

using CopyItemHost = rig::FakeHostObject<NiceMock<Mock<ICopyConstructionInternal>>>;
using ReferenceFake = rig::HostFake<Mock<IPartReferenceInternal>>;
using CopyApplication = rig::HostFake<Mock<IApplicationInternal>>;
using CopyDocuments = rig::HostFake<Mock<IDocumentsInternal>>;

// A copied construction whose part reference keeps include bits and listed
// body identifiers, its source document closed; every change to the
// reference and every document-engine call of a change goes to one log.
class CopyConstructionSelection : public BodyObjects {
 protected:
  void SetUp() override {
    BodyObjects::SetUp();
    host_ = Make<CopyItemHost>("host copied construction", DIID_CopyConstruction, factory_.Get());
    ASSERT_EQ(S_OK, host_->QueryInterface(IID_IDispatch, dispatch_.put_void()));
    early_ = rig::EarlyBound<ICopyConstructionAuto>(host_->Face(), IID_ICopyConstructionAuto);
    reference = Make<ReferenceFake>("part reference");
    related = {reference->AsUnknown()};
    ON_CALL(*reference, GetIncludeBits(_, _)).WillByDefault([this](LONG bit, LONG* out) {
      reads.push_back(bit);
      *out = bits & bit;
      return readAnswer;
    });
    ON_CALL(*reference, SetIncludeBits(_, _)).WillByDefault([this](LONG bit, LONG include) {
      log.push_back("25(" + std::to_string(bit) + "," + std::to_string(include) + ")");
      bits = include ? bits | bit : bits & ~bit;
      return S_OK;
    });
    ON_CALL(*reference, GetBodies(_)).WillByDefault([this](TAG_LIST* out) {
      for (LONG id : ids) out->Append(id);
      return S_OK;
    });
    ON_CALL(*reference, SetBodies(_)).WillByDefault([this](TAG_LIST* list) {
      log.push_back("32");
      ids.clear();
      for (int i = 0; i < list->Count(); ++i) ids.push_back(list->At(i));
      return S_OK;
    });
    ON_CALL(*reference, ClearBodies()).WillByDefault([this]() {
      log.push_back("29");
      ids.clear();
      return S_OK;
    });
    ON_CALL(*reference, GetSourcePath(0, _)).WillByDefault([](LONG, OLECHAR** out) {
      const std::u16string path = u"C:\\parts\\source.par";
      *out = static_cast<OLECHAR*>(CoTaskMemAlloc((path.size() + 1) * sizeof(OLECHAR)));
      std::copy(path.c_str(), path.c_str() + path.size() + 1, *out);
      return S_OK;
    });
    ON_CALL(*host_, GetSourceFile(_)).WillByDefault([](BSTR* out) {
      *out = SysAllocString(u"C:\\parts\\source.par");
      return S_OK;
    });
    application_ = Make<CopyApplication>("application");
    documents_ = Make<CopyDocuments>("open documents");
    ON_CALL(*application_, GetDocuments(_)).WillByDefault(rig::GiveObject(documents_));
    ON_CALL(*documents_, GetItem(_, _)).WillByDefault(Return(DISP_E_BADINDEX));
  }
  void TearDown() override {
    early_ = nullptr;
    dispatch_ = nullptr;
    BodyObjects::TearDown();
  }
  // The changes logged, and nothing asked of the reference's bits or list.
  std::vector<std::string> Changes() const { return log; }

  CopyItemHost* host_ = nullptr;
  ReferenceFake* reference = nullptr;
  std::vector<IUnknown*> related;  // what relation 113 lists
  LONG bits = 0;
  std::vector<LONG> ids;
  std::vector<LONG> reads;
  HRESULT readAnswer = S_OK;
  LONG settled = 0;
  std::vector<std::string> log;
  ComPtr<IDispatch> dispatch_;
  ComPtr<ICopyConstructionAuto> early_;
  CopyDocuments* documents_ = nullptr;

 private:
  CopyApplication* application_ = nullptr;
  host::ScopedOrdinal<Module::DocumentEngine, 47> application47_{[this](REFIID riid, IUnknown** out) {
    return application_->QueryInterface(riid, reinterpret_cast<void**>(out));
  }};
  host::ScopedOrdinal<Module::PartModelling, 12096> list_{[this](IUnknown* object, LONG kind, SectionRecord** records,
                                                                  LONG_PTR*, LONG* count, ISectionListSetter**,
                                                                  LONG*) {
    EXPECT_EQ(host_->Identity(), object);
    EXPECT_EQ(113, kind);
    *count = static_cast<LONG>(related.size());
    *records = related.empty() ? nullptr : new SectionRecord[related.size()]{};
    for (std::size_t i = 0; i < related.size(); ++i) {
      (*records)[i].object = related[i];
      if (related[i]) related[i]->AddRef();
    }
    return S_OK;
  }};
  host::ScopedOrdinal<Module::PartModelling, 12097> free_{[](SectionRecord** records, LONG* count) {
    for (LONG i = 0; i < *count; ++i)
      if ((*records)[i].object) (*records)[i].object->Release();
    delete[] *records;
    *records = nullptr;
    return S_OK;
  }};
  host::ScopedOrdinal<Module::DocumentEngine, 219> open_{[this]() {
    log.push_back("219");
    return S_OK;
  }};
  host::ScopedOrdinal<Module::DocumentEngine, 218> close_{[this]() {
    log.push_back("218");
    return S_OK;
  }};
  host::ScopedOrdinal<Module::DocumentEngine, 319> settled_{[this](IUnknown* object) {
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IPartReferenceInternal*>(reference)), object);
    log.push_back("319");
    return settled;
  }};
  host::ScopedOrdinal<Module::DocumentEngine, 217> end_{[this]() {
    log.push_back("217");
    return S_OK;
  }};
};

// The design body counts as included when its bit, the construction bits and
// the list are all clear; every other getter reads its bit alone. Early- and
// late-bound.
TEST_F(CopyConstructionSelection, TheIncludeGettersReadTheirBitWithTheDesignBodyRule) {
  struct Case {
    const char16_t* member;
    LONG bits;
    std::vector<LONG> ids;
    VARIANT_BOOL expected;
  };
  const std::vector<Case> cases = {
      {u"IncludeDesignBody", 0, {}, VARIANT_TRUE},
      {u"IncludeDesignBody", 0x20, {}, VARIANT_FALSE},
      {u"IncludeDesignBody", 0x80, {}, VARIANT_FALSE},
      {u"IncludeDesignBody", 0, {700001}, VARIANT_FALSE},
      {u"IncludeDesignBody", 0x10 | 0xE0, {700001}, VARIANT_TRUE},
      {u"IncludeConstructionSolidBodies", 0x20, {}, VARIANT_TRUE},
      {u"IncludeConstructionSolidBodies", 0xD0, {}, VARIANT_FALSE},
      {u"IncludeConstructionSurfaceBodies", 0x40, {}, VARIANT_TRUE},
      {u"IncludeConstructionCurveBodies", 0x7F, {}, VARIANT_FALSE},
      {u"CopyColors", 0x200, {}, VARIANT_TRUE},
      {u"CopyColors", 0, {}, VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.member).size());
    bits = c.bits;
    ids = c.ids;
    rig::LateCall late = rig::Invoke(dispatch_.Get(), c.member, DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, late.hr);
    ASSERT_EQ(VT_BOOL, late.result.vt);
    EXPECT_EQ(c.expected, late.result.boolVal);
  }
  VARIANT_BOOL value = 7;
  bits = 0;
  ids = {};
  ASSERT_EQ(S_OK, early_->get_IncludeDesignBody(&value));
  EXPECT_EQ(VARIANT_TRUE, value);
  EXPECT_EQ(E_INVALIDARG, early_->get_IncludeDesignBody(nullptr));
  EXPECT_TRUE(Changes().empty());
  EXPECT_TRUE(Reports().empty());
}

// A setter hands its bit and the caller's value to slot 25, outside any
// bracket; a failing read is reported under GetSetProperty and again under
// the member.
TEST_F(CopyConstructionSelection, TheIncludeSettersWriteTheCallersValue) {
  EXPECT_EQ(S_OK, early_->put_IncludeDesignBody(VARIANT_TRUE));
  EXPECT_EQ(S_OK, early_->put_IncludeConstructionSolidBodies(VARIANT_FALSE));
  EXPECT_EQ(S_OK, early_->put_IncludeConstructionSurfaceBodies(VARIANT_TRUE));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"IncludeConstructionCurveBodies", DISPATCH_PROPERTYPUT,
                              {rig::VarBool(true)})
                      .hr);
  EXPECT_EQ((std::vector<std::string>{"25(16,-1)", "25(32,0)", "25(64,-1)", "25(128,-1)"}), Changes());
  readAnswer = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, early_->put_IncludeDesignBody(VARIANT_TRUE));
  ASSERT_LE(2u, Reports().size());
  EXPECT_EQ("GetSetProperty", Reports().front().memberName);
  EXPECT_EQ("CDCopyConstruction::ICopyConstructionAutoImp::put_IncludeDesignBody", Reports().back().memberName);
  EXPECT_EQ(4u, Changes().size());
}

// No part reference (none related, or two): E_FAIL, reported, and nothing
// asked of a reference.
TEST_F(CopyConstructionSelection, WithoutOnePartReferenceNothingIsAsked) {
  EXPECT_CALL(*reference, GetIncludeBits(_, _)).Times(0);
  EXPECT_CALL(*reference, SetIncludeBits(_, _)).Times(0);
  EXPECT_CALL(*reference, GetBodies(_)).Times(0);
  for (const std::vector<IUnknown*>& list :
       {std::vector<IUnknown*>{}, std::vector<IUnknown*>{reference->AsUnknown(), reference->AsUnknown()}}) {
    related = list;
    host::ClearErrorJournal();
    VARIANT_BOOL value = 7;
    EXPECT_EQ(E_FAIL, early_->get_IncludeDesignBody(&value));
    EXPECT_EQ(7, value);
    EXPECT_EQ("GetPartReferenceObject", Reports().front().memberName);
    EXPECT_EQ(E_FAIL, early_->put_IncludeConstructionSolidBodies(VARIANT_TRUE));
    EXPECT_EQ(E_FAIL, early_->SetBodySelection(rig::VarBool(true), rig::VarMissing(), rig::VarMissing(),
                                               rig::VarMissing(), rig::VarI4(0), rig::VarMissing()));
    EXPECT_EQ(E_FAIL, early_->SetIncludeBodies(0, rig::VarMissing()));
    LONG count = 9;
    SAFEARRAY* bodies = nullptr;
    EXPECT_EQ(E_FAIL, early_->GetIncludeBodies(&count, &bodies));
    EXPECT_EQ(9, count);
  }
  EXPECT_TRUE(Changes().empty());
}

// Nothing given: no bracket. A true and a false switch: 219, the set bits
// written true, the cleared bits false, 218, then 319 and, as it answers
// false, 217. A body count of 0 clears the list inside the bracket; a settled
// change ends without 217. A face among the bodies changes nothing.
TEST_F(CopyConstructionSelection, SetBodySelectionRunsInTheBracket) {
  const VARIANT m = rig::VarMissing();
  EXPECT_EQ(S_OK, early_->SetBodySelection(m, m, m, m, m, m));
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(S_OK, early_->SetBodySelection(rig::VarBool(true), rig::VarBool(false), m, m, m, m));
  EXPECT_EQ((std::vector<std::string>{"219", "25(16,1)", "25(32,0)", "218", "319", "217"}), Changes());
  log.clear();
  ids = {700001};
  settled = 1;
  EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), 45, DISPATCH_METHOD, {m, m, m, m, rig::VarI4(0), m}).hr);
  EXPECT_EQ((std::vector<std::string>{"219", "29", "218", "319"}), Changes());
  EXPECT_TRUE(ids.empty());
  log.clear();
  SAFEARRAY* bodies = curves_test::Dispatches({Referencing({61}, kBodyClass), Referencing({62}, kFaceClass)});
  EXPECT_EQ(E_INVALIDARG, early_->SetBodySelection(rig::VarBool(true), m, m, m, rig::VarI4(2), ArrayOf(&bodies)));
  EXPECT_TRUE(Changes().empty());
  SAFEARRAY* good = curves_test::Dispatches({Referencing({63}, kBodyClass)});
  EXPECT_EQ(S_OK, early_->SetBodySelection(m, m, m, m, rig::VarI4(1), ArrayOf(&good)));
  EXPECT_EQ((std::vector<std::string>{"219", "32", "218", "319"}), Changes());
  EXPECT_EQ((std::vector<LONG>{host::StandInBodyIdentifier(63)}), ids);
  EXPECT_EQ(0, host::OpenDocumentChanges());
  SafeArrayDestroy(bodies);
  SafeArrayDestroy(good);
}

// A failing change still closes the bracket, is reported and returned, and
// nothing ends the change.
TEST_F(CopyConstructionSelection, AFailingChangeClosesTheBracket) {
  ON_CALL(*reference, SetIncludeBits(_, _)).WillByDefault([this](LONG, LONG) {
    log.push_back("25");
    return E_ACCESSDENIED;
  });
  const VARIANT m = rig::VarMissing();
  EXPECT_EQ(E_ACCESSDENIED, early_->SetBodySelection(rig::VarBool(true), rig::VarBool(false), m, m, m, m));
  EXPECT_EQ((std::vector<std::string>{"219", "25", "218"}), Changes());
  rig::ExpectMemberReport(E_ACCESSDENIED, rig::kReportsWithoutLine, ".\\src\\Cdcpycst",
                          "CDCopyConstruction::ICopyConstructionAutoImp", "SetBodySelection");
}

// The source document closed (its lookup answers DISP_E_BADINDEX): S_OK, the
// listed bodies' count, no array.
TEST_F(CopyConstructionSelection, AClosedSourceGivesTheCountAndNoBodies) {
  ids = {700001, 700002, 700003};
  LONG count = 0;
  SAFEARRAY* bodies = nullptr;
  EXPECT_EQ(S_OK, early_->GetIncludeBodies(&count, &bodies));
  EXPECT_EQ(3, count);
  EXPECT_EQ(nullptr, bodies);
  EXPECT_EQ(0, rig::TimesCalled(Module::PartModelling, 12359));
  EXPECT_EQ(E_INVALIDARG, early_->GetIncludeBodies(nullptr, &bodies));
  EXPECT_TRUE(Reports().empty());
}

// The same with an array in the caller's argument: it is destroyed (its
// objects released) when no array replaces it, early- and late-bound.
TEST_F(CopyConstructionSelection, AClosedSourceDestroysTheCallersArray) {
  ids = {700001, 700002};
  auto* held1 = Make<rig::FakeDispatch>("held 1");
  auto* held2 = Make<rig::FakeDispatch>("held 2");
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late" : "early");
    LONG count = 0;
    SAFEARRAY* bodies = curves_test::Dispatches({held1, held2});
    ASSERT_EQ(2, held1->RefCount());
    if (late) {
      VARIANT countRef;
      VariantInit(&countRef);
      countRef.vt = VT_BYREF | VT_I4;
      countRef.plVal = &count;
      ASSERT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"GetIncludeBodies", DISPATCH_METHOD,
                                  {countRef, ArrayOf(&bodies)}).hr);
    } else {
      ASSERT_EQ(S_OK, early_->GetIncludeBodies(&count, &bodies));
    }
    EXPECT_EQ(2, count);
    EXPECT_EQ(nullptr, bodies);
    EXPECT_EQ(1, held1->RefCount());
    EXPECT_EQ(1, held2->RefCount());
    if (bodies) SafeArrayDestroy(bodies);
  }
}

// The source document open: a body object for each listed identifier (a
// reference over the body made in the source, its first entity's object from
// the source's surface set) goes out as its IDispatch in a new array, which
// takes the place of the array the caller's argument held: that one is
// destroyed, its objects released. Both getters, early- and late-bound; a
// body that cannot be made leaves the caller's array and count as they were.
class CopyConstructionOpenSource : public CopyConstructionSelection {
 protected:
  using Binding = rig::HostFake<Mock<IReferenceBinding>>;
  using BodyProxy = rig::HostFake<Mock<IMultiProxy>>;
  using SurfaceSet = rig::HostFake<Mock<ISurfaceSetSource>>;

  void SetUp() override {
    CopyConstructionSelection::SetUp();
    if (HasFatalFailure()) return;  // the base stopped at a failed assertion, its objects unmade
    document_ = Make<rig::FakeDispatch>("source document");
    ON_CALL(*documents_, GetItem(_, _)).WillByDefault(rig::GiveObject(document_));
    source_ = Make<Binding>("source object");
    surfaceSet_ = Make<SurfaceSet>("surface set");
    for (KernelTag tag : {81, 82}) {
      auto* proxy = Make<BodyProxy>("body reference");
      ON_CALL(*proxy, GetEntities(_, _, _)).WillByDefault([tag](TAG_LIST* out, LONG_PTR, LONG_PTR) {
        out->Append(tag);
        return S_OK;
      });
      proxies_[tag] = proxy;
      bodies_[tag] = Make<rig::FakeDispatch>("body");
    }
    ON_CALL(*source_, MakeProxy).WillByDefault([this](LONG, ResolvedMoniker second, IUnknown** out, auto...) {
      const std::vector<KernelTag> tags = host::ResolvedEntities(second);
      if (tags.size() != 1 || !proxies_.count(tags[0])) return E_FAIL;
      (*out = proxies_[tags[0]]->AsUnknown())->AddRef();
      return S_OK;
    });
    ON_CALL(*surfaceSet_, GetEntityObject(_, _, _)).WillByDefault([this](LONG tag, REFIID riid, void** out) {
      if (!bodies_.count(tag)) return E_FAIL;
      return bodies_[tag]->AsUnknown()->QueryInterface(riid, out);
    });
  }

  // GetIncludeBodies (or GetBodySelection) early- or late-bound.
  HRESULT GetBodies(bool selection, bool late, LONG* count, SAFEARRAY** bodies) {
    VARIANT_BOOL flags[4] = {};
    if (!late) {
      return selection ? early_->GetBodySelection(&flags[0], &flags[1], &flags[2], &flags[3], count, bodies)
                       : early_->GetIncludeBodies(count, bodies);
    }
    VARIANT countRef;
    VariantInit(&countRef);
    countRef.vt = VT_BYREF | VT_I4;
    countRef.plVal = count;
    std::vector<VARIANT> args;
    for (VARIANT_BOOL& flag : flags) {
      VARIANT flagRef;
      VariantInit(&flagRef);
      flagRef.vt = VT_BYREF | VT_BOOL;
      flagRef.pboolVal = &flag;
      if (selection) args.push_back(flagRef);
    }
    args.push_back(countRef);
    args.push_back(ArrayOf(bodies));
    return curves_test::LateHr(
        rig::Invoke(dispatch_.Get(), selection ? u"GetBodySelection" : u"GetIncludeBodies", DISPATCH_METHOD, args));
  }
  // The objects of a returned array, in order.
  static std::vector<IDispatch*> Elements(SAFEARRAY* array) {
    std::vector<IDispatch*> out;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      IDispatch* element = nullptr;
      SafeArrayGetElement(array, &i, &element);
      out.push_back(element);
      if (element) element->Release();
    }
    return out;
  }

  rig::FakeDispatch* document_ = nullptr;
  Binding* source_ = nullptr;
  SurfaceSet* surfaceSet_ = nullptr;
  std::map<KernelTag, BodyProxy*> proxies_;
  std::map<KernelTag, rig::FakeDispatch*> bodies_;

 private:
  host::ScopedOrdinal<Module::PartModelling, 12359> source12359_{[this](IUnknown* document, REFIID riid, void** out) {
    EXPECT_EQ(document_->AsUnknown(), document);
    return source_->AsUnknown()->QueryInterface(riid, out);
  }};
  host::ScopedOrdinal<Module::PartModelling, 12045> parent12045_{[this](IUnknown* object, REFIID riid, void** out) {
    EXPECT_EQ(source_->AsUnknown(), object);
    return surfaceSet_->AsUnknown()->QueryInterface(riid, out);
  }};
};

TEST_F(CopyConstructionOpenSource, TheBodiesReplaceTheCallersArray) {
  ids = {host::StandInBodyIdentifier(81), host::StandInBodyIdentifier(82)};
  auto* held1 = Make<rig::FakeDispatch>("held 1");
  auto* held2 = Make<rig::FakeDispatch>("held 2");
  for (bool selection : {false, true}) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(selection ? "GetBodySelection" : "GetIncludeBodies") + (late ? " late" : " early"));
      LONG count = 0;
      SAFEARRAY* bodies = curves_test::Dispatches({held1, held2});
      ASSERT_EQ(S_OK, GetBodies(selection, late, &count, &bodies));
      EXPECT_EQ(2, count);
      ASSERT_NE(nullptr, bodies);
      EXPECT_EQ((std::vector<IDispatch*>{bodies_[81], bodies_[82]}), Elements(bodies));
      EXPECT_EQ(1, held1->RefCount());
      EXPECT_EQ(1, held2->RefCount());
      SafeArrayDestroy(bodies);
    }
  }
  // A body the source cannot make: the failure, the caller's array and count
  // as they were.
  ids = {host::StandInBodyIdentifier(81), host::StandInBodyIdentifier(83)};
  LONG count = 9;
  SAFEARRAY* bodies = curves_test::Dispatches({held1, held2});
  SAFEARRAY* const given = bodies;
  EXPECT_EQ(E_FAIL, GetBodies(false, false, &count, &bodies));
  EXPECT_EQ(given, bodies);
  EXPECT_EQ(9, count);
  EXPECT_EQ(2, held1->RefCount());
  SafeArrayDestroy(bodies);
}

// The four switches in order, the design-body rule included, then the count.
TEST_F(CopyConstructionSelection, GetBodySelectionReadsTheFourSwitches) {
  bits = 0x20 | 0x80;
  ids = {700001};
  VARIANT_BOOL design = 7, solids = 7, surfaces = 7, curves = 7;
  LONG count = 0;
  SAFEARRAY* bodies = nullptr;
  ASSERT_EQ(S_OK, early_->GetBodySelection(&design, &solids, &surfaces, &curves, &count, &bodies));
  EXPECT_EQ((std::vector<VARIANT_BOOL>{VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE}),
            (std::vector<VARIANT_BOOL>{design, solids, surfaces, curves}));
  EXPECT_EQ(1, count);
  EXPECT_EQ((std::vector<LONG>{0x10, 0xE0, 0x20, 0x40, 0x80}), reads);
}

// A count of 0 clears the list; bodies set it to their identifiers; no
// bracket either way.
TEST_F(CopyConstructionSelection, SetIncludeBodiesClearsOrSetsTheList) {
  ids = {700001};
  EXPECT_EQ(S_OK, early_->SetIncludeBodies(0, rig::VarMissing()));
  EXPECT_TRUE(ids.empty());
  SAFEARRAY* bodies = curves_test::Dispatches({Referencing({71}, kBodyClass), Referencing({72}, kBodyClass)});
  EXPECT_EQ(S_OK, early_->SetIncludeBodies(2, ArrayOf(&bodies)));
  EXPECT_EQ((std::vector<LONG>{host::StandInBodyIdentifier(71), host::StandInBodyIdentifier(72)}), ids);
  EXPECT_EQ((std::vector<std::string>{"29", "32"}), Changes());
  EXPECT_EQ(E_INVALIDARG, early_->SetIncludeBodies(3, ArrayOf(&bodies)));
  SafeArrayDestroy(bodies);
}

// Copy colours is written (bit 0x200, the caller's value) only when the
// source file's colours can be copied; otherwise S_OK and no change.
TEST_F(CopyConstructionSelection, CopyColorsIsWrittenOnlyWhenTheFileAllowsIt) {
  EXPECT_EQ(S_OK, early_->put_CopyColors(VARIANT_TRUE));
  EXPECT_TRUE(Changes().empty());
  colourFlag = 1;
  EXPECT_EQ(S_OK, early_->put_CopyColors(VARIANT_TRUE));
  EXPECT_EQ((std::vector<std::string>{"25(512,-1)"}), Changes());
}

// The stand-in inspects regular files only: a missing file or a folder is
// not found, an empty path refused, every output cleared first.
TEST(PartFileInspection, ReadsRegularFilesOnly) {
  char name[] = "/tmp/zq_partfileXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_NE(-1, fd);
  close(fd);
  std::u16string path(name, name + std::char_traits<char>::length(name));
  LONG value = 9, f1 = 9, f2 = 9, colour = 9;
  EXPECT_EQ(S_OK, host::InspectPartFile(path.c_str(), &value, &f1, &f2, &colour));
  EXPECT_EQ((std::vector<LONG>{1, 0, 0, 0}), (std::vector<LONG>{value, f1, f2, colour}));
  std::remove(name);
  value = 9;
  EXPECT_EQ(STG_E_FILENOTFOUND, host::InspectPartFile(path.c_str(), &value, &f1, &f2, &colour));
  EXPECT_EQ(0, value);
  EXPECT_EQ(STG_E_FILENOTFOUND, host::InspectPartFile(u"/tmp", &value, &f1, &f2, &colour));
  EXPECT_EQ(E_INVALIDARG, host::InspectPartFile(u"", &value, &f1, &f2, &colour));
  EXPECT_EQ(E_INVALIDARG, host::InspectPartFile(nullptr, &value, &f1, &f2, &colour));
}

}  // namespace
