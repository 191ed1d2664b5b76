// The common feature members (src/framework/blocks/FeatureMembers.h), tested once
// for every feature class: a class's test file states one row and
// instantiates the suite with it.
//
//   // Internal (IThinInternal, the class's own interface) is what its mock plays.
//   ZQ_SUITE_ROW(ThinRow, rig::FeatureRow, Thin, ".\\src\\CDTHIN", {.valueOnSuccess = true},
//                rig::kQuietFeatureLines);
//   namespace rig {
//   INSTANTIATE_TYPED_TEST_SUITE_P(Thin, CommonFeatureMembers, ThinRow);
//   }
//
// The row states the class's variants and report lines; a member the class's
// interface does not have is left out of the tests by itself (ZQ_FEATURE_HAS),
// so a class that carries only some of the common members joins too. Every
// test goes end to end (host feature -> factory -> automation object ->
// member -> internal call or host service), early-bound and late-bound where
// a client can call that way, and the fixture checks that every fake's
// reference count comes back.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "fakes/documents.h"
#include "fakes/features.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partutility.h"
#include "base/text.h"
#include "hostfake.h"
#include "ole/afx.h"

namespace rig {

// How the class's members differ from the canonical block.
struct FeatureVariants {
  bool parentFallback = false;     // the parent lookup of the part-modelling services after a failed slot 4
  bool partServicesName = false;   // the name getter and setter through the part-modelling services
  bool renameWithoutPane = false;  // the name setter: IFeatureInternal slot 7 alone
  bool renameThroughOwn = false;   // the name setter: the own interface's SetName, then the docked pane
  bool valueOnSuccess = false;     // the one-output getter writes its output on success only
  bool constructionEdges = false;  // get_Edges: edge type 2 is refused
  bool frameless = false;          // the members up to the two-value call run without the method frame
};

// Where each member that can report does (0: it does not).
struct FeatureLines {
  int application = 0;
  int parent = 0;
  int edges = 0;
  int faces = 0;
  int facesByRay = 0;
  int reorder = 0;
  int style = 0;
  int suppressVariable = 0;
};
// Every member that can report does (no line stated).
inline constexpr FeatureLines kEveryFeatureLine{kReportsWithoutLine, kReportsWithoutLine, kReportsWithoutLine,
                                                kReportsWithoutLine, kReportsWithoutLine, kReportsWithoutLine,
                                                kReportsWithoutLine, kReportsWithoutLine};
// Only the application, GetStyle and the suppress variable report.
inline constexpr FeatureLines kQuietFeatureLines{
    .application = kReportsWithoutLine, .style = kReportsWithoutLine, .suppressVariable = kReportsWithoutLine};
// Those and the parent.
inline constexpr FeatureLines kQuietParentLines{.application = kReportsWithoutLine,
                                                .parent = kReportsWithoutLine,
                                                .style = kReportsWithoutLine,
                                                .suppressVariable = kReportsWithoutLine};
// Those and Reorder.
inline constexpr FeatureLines kQuietReorderLines{.application = kReportsWithoutLine,
                                                 .reorder = kReportsWithoutLine,
                                                 .style = kReportsWithoutLine,
                                                 .suppressVariable = kReportsWithoutLine};
// Only the application, Reorder and the suppress variable report.
inline constexpr FeatureLines kReorderLines{
    .application = kReportsWithoutLine, .reorder = kReportsWithoutLine, .suppressVariable = kReportsWithoutLine};
// Every member but the parent and the edges reports.
inline constexpr FeatureLines kFacesReportLines{.application = kReportsWithoutLine,
                                                .faces = kReportsWithoutLine,
                                                .facesByRay = kReportsWithoutLine,
                                                .reorder = kReportsWithoutLine,
                                                .style = kReportsWithoutLine,
                                                .suppressVariable = kReportsWithoutLine};
// The parent lookup falls back to the part-modelling services, which also
// serve the name pair.
inline constexpr FeatureVariants kPartServicesVariants{.parentFallback = true, .partServicesName = true};
// The parent lookup falls back; edge type 2 is refused.
inline constexpr FeatureVariants kConstructionVariants{.parentFallback = true, .constructionEdges = true};

struct FeatureRow {
  const IID& dispatchIID;
  const IID& vtableIID;
  const char* path;
  const char* implementation;
  FeatureVariants variants;
  FeatureLines lines;
};

// A new BSTR for a host output.
ACTION_P(GiveBstr, text) {
  *arg0 = SysAllocString(text);
  return S_OK;
}

// A SAFEARRAY of VT_UNKNOWN holding the objects' identities (one reference
// each), as the host hands out lists.
inline SAFEARRAY* UnknownArray(const std::vector<FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

// Whether the class's interface has a member, asked with a call expression on
// `a` (a pointer to the interface): ZQ_FEATURE_HAS(GetStyle(nullptr)).
#define ZQ_FEATURE_HAS(call) (requires(typename TestFixture::Automation * a) { a->call; })

// The host feature: its own interface and IFeatureInternal (strict: a call a
// test does not expect fails it), the style element, the style source and
// the model interface of the text source.
template <class Internal>
using FeatureHost = FakeHostObject<testing::StrictMock<Mock<Internal>>, testing::StrictMock<Mock<IFeatureInternal>>,
                                   testing::NiceMock<Mock<IStyledElement>>, Mock<IFeatureStyleSource>,
                                   testing::NiceMock<Mock<IModelInternal>>>;

template <class Row>
class CommonFeatureMembers : public FaceTest<FeatureHost<typename Row::Internal>, typename Row::Automation> {
 public:
  using Automation = typename Row::Automation;
  static constexpr const FeatureRow& kRow = Row::kRow;

 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    feature_ = this->Open("host feature", kRow.dispatchIID, kRow.vtableIID);
    ASSERT_TRUE(this->early_);
  }

  Mock<typename Row::Internal>& OwnMock() { return *feature_; }
  Mock<IFeatureInternal>& FeatureMock() { return *feature_; }
  Mock<IStyledElement>& StyledMock() { return *feature_; }
  Mock<IModelInternal>& ModelMock() { return *feature_; }
  IUnknown* Outer() { return feature_->Identity(); }

  // Exactly one report, of hr under the member's qualified name at the row's
  // line; or none when the row's line is 0.
  void ExpectReport(HRESULT hr, int line, const char* member) {
    ExpectMemberReport(hr, line, kRow.path, kRow.implementation, member);
  }

  // A late-bound call expected to fail with hr in the member.
  static void ExpectLateFailure(const LateCall& call, HRESULT hr) {
    EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
    EXPECT_EQ(hr, call.scode);
  }

  FeatureHost<typename Row::Internal>* feature_ = nullptr;
};

TYPED_TEST_SUITE_P(CommonFeatureMembers);

// The application comes through the own interface on success only; the
// parent straight into the output (or, in the newer classes, from the parent
// lookup when slot 4 fails); failed IDispatch queries report as the row says.
TYPED_TEST_P(CommonFeatureMembers, ApplicationAndParent) {
  using testing::_;
  using testing::Return;
  const FeatureLines& lines = TestFixture::kRow.lines;
  auto* application = this->template Make<FakeDispatch>("application");
  auto* model = this->template Make<FakeDispatch>("model");
  auto* plain = this->template Make<FakeUnknown>("object without a face");
  auto& own = this->OwnMock();
  EXPECT_CALL(own, GetApplication(_))
      .WillOnce(GiveObject(application))
      .WillOnce(GiveObject(application))
      .WillOnce(Return(E_FAIL))
      .WillOnce(GiveObject(plain));
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(application), out);
  out->Release();
  LateCall late = Invoke(this->dispatch_.Get(), u"Application", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(application), late.result.pdispVal);
  late.result.Clear();
  FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_FAIL, this->early_->get_Application(&out));  // the host's failure, unreported
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);  // written on success only
  this->ExpectReport(E_NOINTERFACE, lines.application, "get_Application");
  host::ClearErrorJournal();

  EXPECT_CALL(own, GetParent(_)).WillOnce(GiveObject(model)).WillOnce(GiveObject(model)).WillOnce(GiveObject(plain));
  EXPECT_EQ(S_OK, this->early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(model), out);
  out->Release();
  late = Invoke(this->dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(model), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Parent(&out));
  EXPECT_EQ(nullptr, out);  // straight into the output
  this->ExpectReport(E_NOINTERFACE, lines.parent, "get_Parent");
  host::ClearErrorJournal();

  // A failed slot 4: the host's failure, or the parent lookup's answer.
  int lookups = 0;
  host::ScopedOrdinal<host::Module::PartModelling, 12045> lookup([&](IUnknown* object, REFIID riid, void** parent) {
    ++lookups;
    EXPECT_EQ(this->Outer(), object);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    if (lookups == 2) return E_ABORT;
    model->AddRef();
    *parent = model->AsUnknown();
    return S_OK;
  });
  EXPECT_CALL(own, GetParent(_)).WillRepeatedly(Return(E_FAIL));
  if (TestFixture::kRow.variants.parentFallback) {
    EXPECT_EQ(S_OK, this->early_->get_Parent(&out));
    EXPECT_EQ(static_cast<IDispatch*>(model), out);
    out->Release();
    EXPECT_EQ(E_ABORT, this->early_->get_Parent(&out));  // the lookup's result counts
    EXPECT_EQ(2, lookups);
  } else {
    EXPECT_EQ(E_FAIL, this->early_->get_Parent(&out));
    EXPECT_EQ(0, lookups);
  }
  EXPECT_TRUE(this->Reports().empty());

  // Null outputs are refused before any host call (none is left expected).
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Application(nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Parent(nullptr));
}

// The name getter drops the last character of the feature's name text (or
// reads the whole text from the part-modelling services); the setter renames
// the feature (slot 7) and then its page in the docked pane, whose failure is
// the member's although the feature carries the new name.
TYPED_TEST_P(CommonFeatureMembers, NameGetterAndSetter) {
  using testing::_;
  using testing::Return;
  if constexpr (!ZQ_FEATURE_HAS(get_Name(nullptr))) {
    GTEST_SKIP() << "no name members";
  } else {
    const FeatureVariants& variants = TestFixture::kRow.variants;
    auto& feature = this->FeatureMock();
    std::vector<std::string> order;
    host::ScopedOrdinal<host::Module::PartModelling, 13014> reader([&](IUnknown* object, GUserText* text, LONG form) {
      EXPECT_EQ(this->Outer(), object);
      EXPECT_EQ(0, form);
      *text = u"Thin1#";
      return S_OK;
    });
    host::ScopedOrdinal<host::Module::PartModelling, 13025> writer([&](IUnknown* object, const GUserText* text) {
      EXPECT_EQ(this->Outer(), object);
      order.push_back("name writer " + text->GetAnsi());
      return S_OK;
    });
    // The docked pane's rename looks the document up first; a persist manager
    // that refuses IUnknown fails it.
    auto* refusing = this->template Make<RefusingObject>("persist manager without identity");
    bool paneFails = false;
    host::ScopedOrdinal<host::Module::DocumentEngine, 1004> pane([&](IUnknown* object, IUnknown** manager) {
      EXPECT_EQ(this->Outer(), object);
      order.push_back("pane");
      if (paneFails) {
        refusing->AddRef();
        *manager = refusing;
      }
      return S_OK;
    });
    if (!variants.partServicesName) {
      EXPECT_CALL(feature, GetName(_)).Times(2).WillRepeatedly(GiveBstr(u"Thin1#"));
      if constexpr (TestFixture::kRow.variants.renameThroughOwn) {
        EXPECT_CALL(this->OwnMock(), SetName(_)).WillRepeatedly([&](BSTR name) {
          order.push_back("slot 7 " + GUserText(name).GetAnsi());  // the own interface's rename in its place
          return S_OK;
        });
      } else {
        EXPECT_CALL(feature, SetName(_)).WillRepeatedly([&](BSTR name) {
          order.push_back("slot 7 " + GUserText(name).GetAnsi());
          return S_OK;
        });
      }
    }
    const std::u16string expected = variants.partServicesName ? u"Thin1#" : u"Thin1";
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, this->early_->get_Name(&name));
    EXPECT_EQ(expected, std::u16string(name, SysStringLen(name)));
    SysFreeString(name);
    LateCall late = Invoke(this->dispatch_.Get(), u"Name", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_BSTR, late.result.vt);
    EXPECT_EQ(expected, std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));

    BStr newName(u"Rim");
    EXPECT_EQ(S_OK, this->early_->put_Name(newName.Get()));
    late = Invoke(this->dispatch_.Get(), u"Name", DISPATCH_PROPERTYPUT, {VarBstr(u"Rim")});
    EXPECT_EQ(S_OK, late.hr);
    std::vector<std::string> once;
    if (variants.partServicesName) {
      once = {"name writer Rim"};
    } else if (variants.renameWithoutPane) {
      once = {"slot 7 Rim"};
    } else {
      once = {"slot 7 Rim", "pane"};
    }
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(twice, order);
    EXPECT_TRUE(this->Reports().empty());
    if (!variants.partServicesName && !variants.renameWithoutPane) {
      paneFails = true;
      EXPECT_EQ(E_NOINTERFACE, this->early_->put_Name(newName.Get()));
      ASSERT_EQ(1u, this->Reports().size());
      EXPECT_EQ("UpdateVorbarFeatureName", this->Reports()[0].memberName);
      if constexpr (TestFixture::kRow.variants.renameThroughOwn) {
        EXPECT_CALL(this->OwnMock(), SetName(_)).WillOnce(Return(E_ACCESSDENIED));
      } else {
        EXPECT_CALL(feature, SetName(_)).WillOnce(Return(E_ACCESSDENIED));
      }
      order.clear();
      EXPECT_EQ(E_ACCESSDENIED, this->early_->put_Name(newName.Get()));
      EXPECT_TRUE(order.empty());  // no pane update after a failed rename
    }
    EXPECT_EQ(E_INVALIDARG, this->early_->get_Name(nullptr));
  }
}

// Edges, faces and faces by ray come straight into the output; the selector
// and the six doubles reach the host unchanged and in order.
TYPED_TEST_P(CommonFeatureMembers, EdgesFacesAndFacesByRay) {
  using testing::_;
  using testing::Return;
  if constexpr (!ZQ_FEATURE_HAS(get_Edges(0, nullptr))) {
    GTEST_SKIP() << "no edges and faces";
  } else {
    const FeatureLines& lines = TestFixture::kRow.lines;
    auto& feature = this->FeatureMock();
    auto* edges = this->template Make<FakeDispatch>("edges");
    auto* faces = this->template Make<FakeDispatch>("faces");
    auto* plain = this->template Make<FakeUnknown>("list without a face");
    EXPECT_CALL(feature, GetEdges(3, _)).Times(2).WillRepeatedly(GiveObject(edges));
    EXPECT_CALL(feature, GetEdges(4, _)).WillOnce(GiveObject(plain));
    EXPECT_CALL(feature, GetFaces(5, _)).Times(2).WillRepeatedly(GiveObject(faces));
    EXPECT_CALL(feature, GetFaces(6, _)).WillOnce(GiveObject(plain));
    EXPECT_CALL(feature, GetFacesByRay(0.5, -1.0, 2.25, 0.0, 0.0, 1.0, _)).Times(2).WillRepeatedly(GiveObject(faces));
    EXPECT_CALL(feature, GetFacesByRay(9.0, 8.0, 7.0, 6.0, 5.0, 4.0, _)).WillOnce(GiveObject(plain));
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, this->early_->get_Edges(3, &out));
    EXPECT_EQ(static_cast<IDispatch*>(edges), out);
    out->Release();
    LateCall late = Invoke(this->dispatch_.Get(), u"Edges", DISPATCH_PROPERTYGET, {VarI4(3)});
    EXPECT_EQ(static_cast<IDispatch*>(edges), late.result.pdispVal);
    late.result.Clear();
    EXPECT_EQ(S_OK, this->early_->get_Faces(5, &out));
    EXPECT_EQ(static_cast<IDispatch*>(faces), out);
    out->Release();
    late = Invoke(this->dispatch_.Get(), u"Faces", DISPATCH_PROPERTYGET, {VarI2(5)});
    EXPECT_EQ(static_cast<IDispatch*>(faces), late.result.pdispVal);
    late.result.Clear();
    EXPECT_EQ(S_OK, this->early_->get_FacesByRay(0.5, -1.0, 2.25, 0.0, 0.0, 1.0, &out));
    EXPECT_EQ(static_cast<IDispatch*>(faces), out);
    out->Release();
    late = Invoke(this->dispatch_.Get(), u"FacesByRay", DISPATCH_PROPERTYGET,
                  {VarR8(0.5), VarR8(-1.0), VarR8(2.25), VarI4(0), VarI4(0), VarI4(1)});
    EXPECT_EQ(static_cast<IDispatch*>(faces), late.result.pdispVal);
    late.result.Clear();
    EXPECT_TRUE(this->Reports().empty());

    // A list without a face: straight into the output, so the output is null.
    struct Case {
      const char* member;
      int line;
      std::function<HRESULT(IDispatch**)> call;
    };
    const Case cases[] = {
        {"get_Edges", lines.edges, [&](IDispatch** o) { return this->early_->get_Edges(4, o); }},
        {"get_Faces", lines.faces, [&](IDispatch** o) { return this->early_->get_Faces(6, o); }},
        {"get_FacesByRay", lines.facesByRay,
         [&](IDispatch** o) { return this->early_->get_FacesByRay(9.0, 8.0, 7.0, 6.0, 5.0, 4.0, o); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.member);
      host::ClearErrorJournal();
      out = edges;
      EXPECT_EQ(E_NOINTERFACE, c.call(&out));
      EXPECT_EQ(nullptr, out);
      if (TestFixture::kRow.variants.constructionEdges && std::string(c.member) == "get_Edges") {
        // The construction form reports under the shared function's own name.
        const auto& reports = host::ErrorJournal();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(E_NOINTERFACE, reports[0].hr);
        EXPECT_EQ(".\\src\\Pautoutl", reports[0].sourcePath);
        EXPECT_EQ(963, reports[0].line);
        EXPECT_EQ("GetEdgesOfConstructionFeature", reports[0].memberName);
      } else {
        this->ExpectReport(E_NOINTERFACE, c.line, c.member);
      }
      EXPECT_EQ(E_INVALIDARG, c.call(nullptr));
    }
    if (TestFixture::kRow.variants.constructionEdges) {
      EXPECT_EQ(E_INVALIDARG, this->early_->get_Edges(2, &out));  // refused before the host is asked
    }
  }
}

// The members that hand their values to one slot pass them at the pointer's
// width and return the host's result unchanged, reporting nothing.
TYPED_TEST_P(CommonFeatureMembers, ValueMembersReturnTheHostsResult) {
  using testing::Return;
  auto& feature = this->FeatureMock();
  const HRESULT failure = HRESULT_of(0x807B0003u);
  constexpr LONG_PTR w = kWideValue;
  // The members the class has, each with the host call it makes.
  std::vector<std::pair<const char*, std::function<HRESULT()>>> calls;
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryThree(0))) {
    EXPECT_CALL(feature, ApplyFirstValue(w + 7)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryThree", [this] { return this->early_->FeatureEntryThree(w + 7); });
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryFour(0))) {
    EXPECT_CALL(feature, ApplySecondValue(-7)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryFour", [this] { return this->early_->FeatureEntryFour(-7); });
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryEleven(0, 0, 0, 0, 0, 0))) {
    EXPECT_CALL(feature, ApplySixValues(w + 1, 2, 3, 4, 5, w + 6)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryEleven",
                       [this] { return this->early_->FeatureEntryEleven(w + 1, 2, 3, 4, 5, w + 6); });
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryThirteen(0))) {
    EXPECT_CALL(feature, ApplyOneValue(w + 13)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryThirteen", [this] { return this->early_->FeatureEntryThirteen(w + 13); });
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryFourteen())) {
    EXPECT_CALL(feature, RunFirstAction()).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryFourteen", [this] { return this->early_->FeatureEntryFourteen(); });
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryTwentyOne(0, 0))) {
    EXPECT_CALL(feature, ApplyTwoValues(20, w + 21)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryTwentyOne", [this] { return this->early_->FeatureEntryTwentyOne(20, w + 21); });
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryTwentyFour())) {
    EXPECT_CALL(feature, RunSecondAction()).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryTwentyFour", [this] { return this->early_->FeatureEntryTwentyFour(); });
  }
  if (calls.empty()) GTEST_SKIP() << "no value members";
  for (const HRESULT expected : {S_FALSE, failure}) {
    for (const auto& [member, call] : calls) {
      SCOPED_TRACE(member);
      EXPECT_EQ(expected, call());
    }
  }
  EXPECT_TRUE(this->Reports().empty());
}

// The host's 1 is VARIANT_TRUE, anything else VARIANT_FALSE.
TYPED_TEST_P(CommonFeatureMembers, BooleanGetter) {
  using testing::_;
  using testing::DoAll;
  using testing::Return;
  using testing::SetArgPointee;
  if constexpr (!ZQ_FEATURE_HAS(get_FeatureEntryTwelve(nullptr))) {
    GTEST_SKIP() << "no Boolean getter";
  } else {
    auto& feature = this->FeatureMock();
    struct Case {
      SHORT host;
      VARIANT_BOOL client;
    };
    const Case cases[] = {{1, VARIANT_TRUE}, {0, VARIANT_FALSE}, {2, VARIANT_FALSE}, {-1, VARIANT_FALSE}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.host);
      EXPECT_CALL(feature, GetFlag(_)).Times(2).WillRepeatedly(DoAll(SetArgPointee<0>(c.host), Return(S_OK)));
      VARIANT_BOOL value = 7;
      EXPECT_EQ(S_OK, this->early_->get_FeatureEntryTwelve(&value));
      EXPECT_EQ(c.client, value);
      LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryTwelve", DISPATCH_PROPERTYGET);
      EXPECT_EQ(VT_BOOL, late.result.vt);
      EXPECT_EQ(c.client, late.result.boolVal);
    }
    EXPECT_CALL(feature, GetFlag(_)).WillOnce(Return(E_ABORT));
    VARIANT_BOOL value = 7;
    EXPECT_EQ(E_ABORT, this->early_->get_FeatureEntryTwelve(&value));
    EXPECT_EQ(E_INVALIDARG, this->early_->get_FeatureEntryTwelve(nullptr));
  }
}

// The one-output getter: the host's value at the pointer's width (VT_I8
// late-bound); where the class reads it through a local, a failing host leaves
// the output as it was.
TYPED_TEST_P(CommonFeatureMembers, OneOutputGetter) {
  using testing::_;
  using testing::DoAll;
  using testing::Return;
  using testing::SetArgPointee;
  if constexpr (!ZQ_FEATURE_HAS(get_FeatureEntryTwenty(nullptr))) {
    GTEST_SKIP() << "no one-output getter";
  } else {
    auto& feature = this->FeatureMock();
    constexpr LONG_PTR w = kWideValue;
    EXPECT_CALL(feature, GetOneValue(_))
        .WillOnce(DoAll(SetArgPointee<0>(w + 20), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(w + 21), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(99), Return(E_ABORT)));
    LONG_PTR value = 0;
    EXPECT_EQ(S_OK, this->early_->get_FeatureEntryTwenty(&value));
    EXPECT_EQ(w + 20, value);
    LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryTwenty", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_I8, late.result.vt);
    EXPECT_EQ(w + 21, late.result.llVal);
    value = 5;
    EXPECT_EQ(E_ABORT, this->early_->get_FeatureEntryTwenty(&value));
    EXPECT_EQ(TestFixture::kRow.variants.valueOnSuccess ? 5 : 99, value);
    EXPECT_EQ(E_INVALIDARG, this->early_->get_FeatureEntryTwenty(nullptr));
  }
}

// Reorder hands the host the target's identity; a target without one is
// refused (reported as the row says) before the host is called.
TYPED_TEST_P(CommonFeatureMembers, Reorder) {
  using testing::_;
  using testing::Return;
  if constexpr (!ZQ_FEATURE_HAS(Reorder(nullptr, 0))) {
    GTEST_SKIP() << "no Reorder";
  } else {
    auto& feature = this->FeatureMock();
    auto* target = this->template Make<FakeDispatch>("target feature");
    auto* refusing = this->template Make<RefusingDispatch>("target without identity");
    EXPECT_CALL(feature, Reorder(target->AsUnknown(), 2)).WillOnce(Return(S_OK)).WillOnce(Return(E_ABORT));
    EXPECT_EQ(S_OK, this->early_->Reorder(target, 2));
    VARIANT object;
    object.vt = VT_DISPATCH;
    object.pdispVal = target;
    LateCall late = Invoke(this->dispatch_.Get(), u"Reorder", DISPATCH_METHOD, {object, VarI4(2)});
    this->ExpectLateFailure(late, E_ABORT);  // the host's failure, unreported
    EXPECT_TRUE(this->Reports().empty());
    EXPECT_EQ(E_NOINTERFACE, this->early_->Reorder(refusing, 2));
    this->ExpectReport(E_NOINTERFACE, TestFixture::kRow.lines.reorder, "Reorder");
    EXPECT_EQ(E_INVALIDARG, this->early_->Reorder(nullptr, 2));
  }
}

// The attribute sets: the output cleared, then the document engine's; the
// test of one set through TmplDynIsAttributeSetPresent, on the outer object.
TYPED_TEST_P(CommonFeatureMembers, AttributeSets) {
  if constexpr (!ZQ_FEATURE_HAS(get_AttributeSets(nullptr))) {
    GTEST_SKIP() << "no attribute sets";
  } else {
    auto* sets = this->template Make<FakeDispatch>("attribute sets");
    host::ScopedOrdinal<host::Module::DocumentEngine, 488> engine([&](IUnknown* object, IDispatch** out, LONG flag) {
      EXPECT_EQ(this->Outer(), object);
      EXPECT_EQ(nullptr, *out);  // cleared first
      EXPECT_EQ(1, flag);
      sets->AddRef();
      *out = sets;
      return S_OK;
    });
    auto* set = this->template Make<FakeUnknown>("attribute set");
    host::ScopedOrdinal<host::Module::DocumentEngine, 442> lookup(
        [&](IUnknown* object, LPCOLESTR name, IUnknown** out, LONG) {
          EXPECT_EQ(this->Outer(), object);
          if (std::u16string_view(name) != u"Pipes") return host::DOCENGINE_E_NOTFOUND;
          set->AddRef();
          *out = set;
          return S_OK;
        });
    FakeDispatch sentinel;
    IDispatch* out = &sentinel;
    EXPECT_EQ(S_OK, this->early_->get_AttributeSets(&out));
    EXPECT_EQ(static_cast<IDispatch*>(sets), out);
    out->Release();
    LateCall late = Invoke(this->dispatch_.Get(), u"AttributeSets", DISPATCH_PROPERTYGET);
    EXPECT_EQ(static_cast<IDispatch*>(sets), late.result.pdispVal);
    late.result.Clear();
    VARIANT_BOOL present = 0;
    BStr pipes(u"Pipes");
    EXPECT_EQ(S_OK, this->early_->IsAttributeSetPresent(pipes.Get(), &present));
    EXPECT_EQ(VARIANT_TRUE, present);
    late = Invoke(this->dispatch_.Get(), u"IsAttributeSetPresent", DISPATCH_METHOD, {VarBstr(u"Wires")});
    EXPECT_EQ(VT_BOOL, late.result.vt);
    EXPECT_EQ(VARIANT_FALSE, late.result.boolVal);
    EXPECT_EQ(E_INVALIDARG, this->early_->get_AttributeSets(nullptr));
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The association: a null object goes to the host as none; any other as the
// host object the document's automation-object map gives for it (the map's
// own pointer, not counted).
TYPED_TEST_P(CommonFeatureMembers, Association) {
  using testing::_;
  using testing::Return;
  if constexpr (!ZQ_FEATURE_HAS(ProcessWithTarget(nullptr))) {
    GTEST_SKIP() << "no association";
  } else {
    auto* map = this->template Make<HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
    auto* target = this->template Make<FakeDispatch>("target");
    auto* hostTarget = this->template Make<FakeUnknown>("host object of the target");
    host::ScopedOrdinal<host::Module::DocumentEngine, 1518> service([&](IUnknown* object, REFIID riid, void** out) {
      EXPECT_EQ(this->Outer(), object);
      EXPECT_TRUE(IsEqualIID(IID_IAutomationObjectMap, riid));
      *out = static_cast<IAutomationObjectMap*>(map);
      map->AddRef();
      return S_OK;
    });
    std::vector<IUnknown*> targets;
    host::ScopedOrdinal<host::Module::PartModelling, 12491> process([&](LONG count, IUnknown** features, IUnknown* t) {
      EXPECT_EQ(1, count);
      EXPECT_EQ(this->Outer(), features[0]);
      targets.push_back(t);
      return S_OK;
    });
    EXPECT_CALL(*map, GetHostObject(target->AsUnknown(), _)).Times(2).WillRepeatedly([&](IUnknown*, IUnknown** out) {
      *out = hostTarget;
      return S_OK;
    });
    EXPECT_EQ(S_OK, this->early_->ProcessWithTarget(nullptr));
    EXPECT_EQ(S_OK, this->early_->ProcessWithTarget(target));
    VARIANT object;
    object.vt = VT_DISPATCH;
    object.pdispVal = target;
    EXPECT_EQ(S_OK, Invoke(this->dispatch_.Get(), u"ProcessWithTarget", DISPATCH_METHOD, {object}).hr);
    EXPECT_EQ((std::vector<IUnknown*>{nullptr, hostTarget->AsUnknown(), hostTarget->AsUnknown()}), targets);
    // A map that cannot translate the object: its failure, and no association.
    EXPECT_CALL(*map, GetHostObject(_, _)).WillOnce(Return(E_ABORT));
    EXPECT_EQ(E_ABORT, this->early_->ProcessWithTarget(target));
    EXPECT_EQ(3u, targets.size());
    EXPECT_TRUE(this->Reports().empty());
  }
}

// GetStyle reads the style of the object that carries it: the carrier the
// part utilities find for the feature's style source, or the feature itself.
TYPED_TEST_P(CommonFeatureMembers, Style) {
  using testing::_;
  using testing::Return;
  if constexpr (!ZQ_FEATURE_HAS(GetStyle(nullptr))) {
    GTEST_SKIP() << "no GetStyle";
  } else {
    auto* style = this->template Make<FakeDispatch>("style");
    auto* carrier = this->template Make<HostFake<Mock<IStyledElement>>>("style carrier");
    auto* other = this->template Make<FakeDispatch>("carrier's style");
    IUnknown* sourceAsked = nullptr;
    bool carrierGiven = true;
    host::ScopedOrdinal<host::Module::PartUtility, 1024> carrierOf([&](IUnknown* source, IUnknown** out) {
      sourceAsked = source;
      if (!carrierGiven) return S_OK;
      *out = carrier->Identity();
      carrier->AddRef();
      return S_OK;
    });
    ON_CALL(*carrier, GetStyle(_)).WillByDefault(GiveObject(other));
    auto& styled = this->StyledMock();
    EXPECT_CALL(styled, GetStyle(_)).WillOnce(GiveObject(style)).WillOnce(GiveObject(style)).WillOnce(Return(S_OK));

    // A null output, reported under the class's name before anything is asked.
    EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr));
    this->ExpectReport(E_INVALIDARG, TestFixture::kRow.lines.style, "GetStyle");
    EXPECT_EQ(nullptr, sourceAsked);
    host::ClearErrorJournal();

    // With a style source: the carrier's style.
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, this->early_->GetStyle(&out));
    EXPECT_EQ(static_cast<IDispatch*>(other), out);
    out->Release();
    EXPECT_NE(nullptr, sourceAsked);
    carrierGiven = false;
    EXPECT_EQ(E_FAIL, this->early_->GetStyle(&out));  // a source without a carrier

    // Without one: the feature's own style; no style at all nulls the output.
    this->feature_->Refuse(IID_IFeatureStyleSource);
    ASSERT_EQ(S_OK, this->early_->GetStyle(&out));
    EXPECT_EQ(static_cast<IDispatch*>(style), out);
    out->Release();
    LateCall late = Invoke(this->dispatch_.Get(), u"GetStyle", DISPATCH_METHOD);
    EXPECT_EQ(static_cast<IDispatch*>(style), late.result.pdispVal);
    late.result.Clear();
    FakeDispatch sentinel;
    out = &sentinel;
    EXPECT_EQ(S_OK, this->early_->GetStyle(&out));
    EXPECT_EQ(nullptr, out);
    EXPECT_TRUE(this->Reports().empty());

    // Without a style source too; and a feature that is no style carrier.
    EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr));
    this->ExpectReport(E_INVALIDARG, TestFixture::kRow.lines.style, "GetStyle");
    host::ClearErrorJournal();
    this->feature_->Refuse(IID_IStyledElement);
    EXPECT_EQ(E_FAIL, this->early_->GetStyle(&out));
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The suppress variable comes from GetOrCreateSuppressVariable on the outer
// object; its failure and a null output are reported under the class's name.
TYPED_TEST_P(CommonFeatureMembers, SuppressVariable) {
  if constexpr (!ZQ_FEATURE_HAS(get_SuppressVariable(nullptr))) {
    GTEST_SKIP() << "no suppress variable";
  } else {
    const int line = TestFixture::kRow.lines.suppressVariable;
    // The feature's document has no persist manager (nothing else reports).
    host::ScopedOrdinal<host::Module::DocumentEngine, 1004> engine([](IUnknown*, IUnknown** manager) {
      *manager = nullptr;
      return S_OK;
    });
    EXPECT_EQ(E_INVALIDARG, this->early_->get_SuppressVariable(nullptr));
    this->ExpectReport(E_INVALIDARG, line, "get_SuppressVariable");
    host::ClearErrorJournal();
    // A feature without related objects: the variable cannot be looked for.
    IDispatch* out = nullptr;
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_SuppressVariable(&out));
    EXPECT_EQ(nullptr, out);
    this->ExpectReport(E_NOINTERFACE, line, "get_SuppressVariable");
    host::ClearErrorJournal();
    LateCall late = Invoke(this->dispatch_.Get(), u"SuppressVariable", DISPATCH_PROPERTYGET);
    this->ExpectLateFailure(late, E_NOINTERFACE);
  }
}

// The related objects reach the client as their IDispatch in a new array;
// none give an empty array; one without a face fails the whole list, and
// everything taken is released (the fixture checks the counts).
TYPED_TEST_P(CommonFeatureMembers, RelatedObjects) {
  using testing::_;
  using testing::DoAll;
  using testing::Return;
  using testing::SetArgPointee;
  if constexpr (!ZQ_FEATURE_HAS(GetFeatureEntryTwentyFive(nullptr, nullptr))) {
    GTEST_SKIP() << "no related-object list";
  } else {
    auto& feature = this->FeatureMock();
    std::vector<FakeObject*> objects;
    for (const char* name : {"variable", "sketch", "plane"}) objects.push_back(this->template Make<FakeDispatch>(name));
    auto* plain = this->template Make<FakeUnknown>("object without a face");
    auto give = [](std::vector<FakeObject*> list) {
      return [list](LONG* count, SAFEARRAY** array) {
        *count = static_cast<LONG>(list.size());
        *array = UnknownArray(list);
        return S_OK;
      };
    };
    EXPECT_CALL(feature, GetRelatedObjects(_, _))
        .WillOnce(give(objects))
        .WillOnce(give({}))
        .WillOnce(give({objects[0], plain, objects[2]}))
        .WillOnce(Return(E_ABORT))
        .WillOnce(give(objects));
    LONG count = -1;
    SAFEARRAY* array = nullptr;
    ASSERT_EQ(S_OK, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    EXPECT_EQ(3, count);
    ASSERT_NE(nullptr, array);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(array, &vt);
    EXPECT_EQ(VT_DISPATCH, vt);
    for (LONG i = 0; i < 3; ++i) {
      IDispatch* element = nullptr;
      SafeArrayGetElement(array, &i, &element);
      EXPECT_EQ(static_cast<IDispatch*>(static_cast<FakeDispatch*>(objects[static_cast<std::size_t>(i)])), element);
      element->Release();
    }
    // None: count 0 and an empty array (the array the caller held is replaced).
    ASSERT_EQ(S_OK, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    EXPECT_EQ(0, count);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(0u, array->rgsabound[0].cElements);
    SafeArrayDestroy(array);
    count = -1;
    array = nullptr;
    EXPECT_EQ(E_NOINTERFACE, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    EXPECT_EQ(-1, count);
    EXPECT_EQ(nullptr, array);
    EXPECT_EQ(E_ABORT, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    // Late-bound: both outputs by reference.
    LONG lateCount = 0;
    SAFEARRAY* lateArray = nullptr;
    VARIANT countRef, arrayRef;
    countRef.vt = VT_BYREF | VT_I4;
    countRef.plVal = &lateCount;
    arrayRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    arrayRef.pparray = &lateArray;
    EXPECT_EQ(S_OK,
              Invoke(this->dispatch_.Get(), u"GetFeatureEntryTwentyFive", DISPATCH_METHOD, {countRef, arrayRef}).hr);
    EXPECT_EQ(3, lateCount);
    ASSERT_NE(nullptr, lateArray);
    SafeArrayDestroy(lateArray);
    EXPECT_EQ(E_INVALIDARG, this->early_->GetFeatureEntryTwentyFive(nullptr, &array));
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The display texts are read from the model's named object when the feature
// answers as a model with one, else from the feature; all their characters.
TYPED_TEST_P(CommonFeatureMembers, DisplayTexts) {
  using testing::_;
  if constexpr (!ZQ_FEATURE_HAS(get_NameText(nullptr))) {
    GTEST_SKIP() << "no display texts";
  } else {
    auto* named = this->template Make<FakeUnknown>("named object");
    IUnknown* readFrom = nullptr;
    host::ScopedOrdinal<host::Module::PartModelling, 13014> first([&](IUnknown* object, GUserText* text, LONG form) {
      readFrom = object;
      EXPECT_EQ(1, form);
      *text = u"Thin 1 (Body 2)";
      return S_OK;
    });
    host::ScopedOrdinal<host::Module::PartModelling, 13041> second([&](IUnknown* object, GUserText* text) {
      readFrom = object;
      *text = u"3 mm";
      return S_OK;
    });
    EXPECT_CALL(this->ModelMock(), GetNamedOwner(_)).WillRepeatedly(GiveObject(named));
    BSTR text = nullptr;
    ASSERT_EQ(S_OK, this->early_->get_NameText(&text));
    EXPECT_EQ(u"Thin 1 (Body 2)", std::u16string(text, SysStringLen(text)));
    SysFreeString(text);
    EXPECT_EQ(named->AsUnknown(), readFrom);
    LateCall late = Invoke(this->dispatch_.Get(), u"LabelText", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_BSTR, late.result.vt);
    EXPECT_EQ(u"3 mm", std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));
    EXPECT_EQ(named->AsUnknown(), readFrom);
    this->feature_->Refuse(IID_IModelInternal);
    ASSERT_EQ(S_OK, this->early_->get_LabelText(&text));
    SysFreeString(text);
    EXPECT_EQ(this->Outer(), readFrom);
    EXPECT_EQ(E_INVALIDARG, this->early_->get_NameText(nullptr));
    EXPECT_EQ(E_INVALIDARG, this->early_->get_LabelText(nullptr));
  }
}

// A host feature that does not give out IFeatureInternal: every member on it
// returns the refusal unreported, with no host call.
TYPED_TEST_P(CommonFeatureMembers, RefusedFeatureInterface) {
  this->feature_->Refuse(IID_IFeatureInternal, E_NOINTERFACE);
  IDispatch* out = nullptr;
  BSTR name = nullptr;
  VARIANT_BOOL flag = 0;
  LONG count = 0;
  LONG_PTR value = 0;
  SAFEARRAY* array = nullptr;
  auto* target = this->template Make<FakeDispatch>("target");
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryThree(0))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->FeatureEntryThree(1));
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryEleven(0, 0, 0, 0, 0, 0))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->FeatureEntryEleven(1, 2, 3, 4, 5, 6));
  }
  if constexpr (ZQ_FEATURE_HAS(get_Edges(0, nullptr))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_Edges(1, &out));
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_FacesByRay(0, 0, 0, 0, 0, 1, &out));
  }
  if constexpr (ZQ_FEATURE_HAS(get_FeatureEntryTwelve(nullptr))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_FeatureEntryTwelve(&flag));
  }
  if constexpr (ZQ_FEATURE_HAS(get_FeatureEntryTwenty(nullptr))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_FeatureEntryTwenty(&value));
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryTwentyOne(0, 0))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->FeatureEntryTwentyOne(1, 2));
  }
  if constexpr (ZQ_FEATURE_HAS(Reorder(nullptr, 0))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->Reorder(target, 1));
  }
  if constexpr (ZQ_FEATURE_HAS(GetFeatureEntryTwentyFive(nullptr, nullptr))) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->GetFeatureEntryTwentyFive(&count, &array));
  }
  if constexpr (ZQ_FEATURE_HAS(get_Name(nullptr))) {
    if (!TestFixture::kRow.variants.partServicesName) {
      EXPECT_EQ(E_NOINTERFACE, this->early_->get_Name(&name));
      if (!TestFixture::kRow.variants.renameThroughOwn) {
        BStr text(u"x");
        EXPECT_EQ(E_NOINTERFACE, this->early_->put_Name(text.Get()));
      }
    }
  }
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryFourteen())) {
    LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryFourteen", DISPATCH_METHOD);
    this->ExpectLateFailure(late, E_NOINTERFACE);
  } else if constexpr (ZQ_FEATURE_HAS(FeatureEntryTwentyFour())) {
    LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryTwentyFour", DISPATCH_METHOD);
    this->ExpectLateFailure(late, E_NOINTERFACE);
  }
  EXPECT_TRUE(this->Reports().empty());
}

// Members run in the library's module state, restore the caller's on every
// path, and turn an exception from below into an HRESULT.
TYPED_TEST_P(CommonFeatureMembers, FrameAndExceptionBoundary) {
  using testing::_;
  auto& feature = this->FeatureMock();
  AFX_MODULE_STATE other = {"host", FALSE};
  // The host's side of one member the class has: it checks the module state
  // (the caller's for a member without the frame), then throws
  // std::bad_alloc, then anything else.
  constexpr bool frameless = TestFixture::kRow.variants.frameless;
  const AFX_MODULE_STATE* expectedState = frameless ? &other : AfxGetAppModuleState();
  int hostCalls = 0;
  auto hostSide = [&hostCalls, expectedState]() -> HRESULT {
    ++hostCalls;
    if (hostCalls == 2) throw std::bad_alloc();
    if (hostCalls == 3) throw 42;
    EXPECT_EQ(expectedState, AfxGetModuleState());
    return S_OK;
  };
  std::function<HRESULT()> call;
  if constexpr (ZQ_FEATURE_HAS(FeatureEntryThirteen(0))) {
    EXPECT_CALL(feature, ApplyOneValue(1)).Times(3).WillRepeatedly([&](LONG_PTR) { return hostSide(); });
    call = [this] { return this->early_->FeatureEntryThirteen(1); };
  } else if constexpr (ZQ_FEATURE_HAS(FeatureEntryTwentyOne(0, 0))) {
    EXPECT_CALL(feature, ApplyTwoValues(1, 2)).Times(3).WillRepeatedly([&](LONG_PTR, LONG_PTR) {
      return hostSide();
    });
    call = [this] { return this->early_->FeatureEntryTwentyOne(1, 2); };
  } else {
    EXPECT_CALL(feature, GetRelatedObjects(_, _)).Times(3).WillRepeatedly([&](LONG*, SAFEARRAY**) {
      return hostSide();
    });
    call = [this] {
      LONG count = 0;
      SAFEARRAY* array = nullptr;
      const HRESULT hr = this->early_->GetFeatureEntryTwentyFive(&count, &array);
      if (array) SafeArrayDestroy(array);
      return hr;
    };
  }
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  const long calls = host::PrecisionCallCount();
  EXPECT_EQ(S_OK, call());
  EXPECT_EQ(&other, AfxGetModuleState());
  if (frameless) {
    EXPECT_EQ(host::PrecisionCallCount(), calls);
  } else {
    EXPECT_GT(host::PrecisionCallCount(), calls);
  }
  EXPECT_EQ(E_OUTOFMEMORY, call());
  EXPECT_EQ(&other, AfxGetModuleState());
  EXPECT_EQ(E_UNEXPECTED, call());
  EXPECT_EQ(&other, AfxGetModuleState());
  if constexpr (ZQ_FEATURE_HAS(GetFeatureEntryTwentyFive(nullptr, nullptr)) &&
                (ZQ_FEATURE_HAS(FeatureEntryThirteen(0)) || ZQ_FEATURE_HAS(FeatureEntryTwentyOne(0, 0)))) {
    EXPECT_CALL(feature, GetRelatedObjects(_, _)).WillOnce([](LONG*, SAFEARRAY**) -> HRESULT {
      throw std::bad_alloc();
    });
    LONG count = 0;
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    EXPECT_EQ(&other, AfxGetModuleState());
  }
  AfxSetModuleState(before);
}

REGISTER_TYPED_TEST_SUITE_P(CommonFeatureMembers, ApplicationAndParent, NameGetterAndSetter, EdgesFacesAndFacesByRay,
                            ValueMembersReturnTheHostsResult, BooleanGetter, OneOutputGetter, Reorder, AttributeSets,
                            Association, Style, SuppressVariable, RelatedObjects, DisplayTexts, RefusedFeatureInterface,
                            FrameAndExceptionBoundary);

}  // namespace rig
