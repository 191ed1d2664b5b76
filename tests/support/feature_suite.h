// The common feature members (src/framework/blocks/FeatureMembers.h), tested once
// for every feature class: a class's test file states one row and
// instantiates the suite with it.
//
//   // Internal (IThinInternal, the class's own interface) is what its mock plays.
//   ZQ_SUITE_ROW(ThinRow, rig::FeatureRow, Thin, ".\\src\\CDTHIN", {.valueOnSuccess = true},
//                rig::kQuietFeatureLines);
//   namespace rig {
//   ZQ_FEATURE_SUITE(Thin, ThinRow);
//   }
//
// The row states the class's variants and report lines; a member the class's
// interface does not have is left out of the tests by itself (its thunk is
// null), so a class that carries only some of the common members joins too.
// Every test goes end to end (host feature -> factory -> automation object ->
// member -> internal call or host service), early-bound and late-bound where
// a client can call that way, and the fixture checks that every fake's
// reference count comes back.
//
// The tests are compiled once, in feature_suite.cpp, over a descriptor of the
// class (FeatureClass) that the row's file makes: the row, thunks of the
// early-bound members over the class's vtable interface, and the host feature
// of the class's type, whose own mock hands the members the tests expect to
// one FeatureOwnCalls.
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

// The host feature: its own interface and IFeatureInternal (strict: a call a
// test does not expect fails it), the style element, the style source and
// the model interface of the text source.
template <class Internal>
using FeatureHost = FakeHostObject<testing::StrictMock<Mock<Internal>>, testing::StrictMock<Mock<IFeatureInternal>>,
                                   testing::NiceMock<Mock<IStyledElement>>, Mock<IFeatureStyleSource>,
                                   testing::NiceMock<Mock<IModelInternal>>>;

// The members of a host feature's own interface that the suite's tests set
// expectations on. A class's descriptor routes its own mock's members of
// these names to one object of this class, strict as the own mock is.
class FeatureOwnCalls {
 public:
  MOCK_METHOD(HRESULT, GetApplication, (IUnknown**));
  MOCK_METHOD(HRESULT, GetParent, (IUnknown**));
  MOCK_METHOD(HRESULT, SetName, (BSTR));
};

// The early-bound members the suite calls, each over the class's vtable
// interface (held as its IUnknown); null where the interface lacks the
// member.
struct FeatureThunks {
  HRESULT (*get_Application)(IUnknown* itf, IDispatch** out) = nullptr;
  HRESULT (*get_Parent)(IUnknown* itf, IDispatch** out) = nullptr;
  HRESULT (*FeatureEntryThree)(IUnknown* itf, LONG_PTR value) = nullptr;
  HRESULT (*FeatureEntryFour)(IUnknown* itf, LONG_PTR value) = nullptr;
  HRESULT (*get_Name)(IUnknown* itf, BSTR* out) = nullptr;
  HRESULT (*put_Name)(IUnknown* itf, BSTR name) = nullptr;
  HRESULT (*get_Edges)(IUnknown* itf, LONG type, IDispatch** out) = nullptr;
  HRESULT (*get_Faces)(IUnknown* itf, LONG type, IDispatch** out) = nullptr;
  HRESULT (*get_FacesByRay)(IUnknown* itf, double x, double y, double z, double dirX, double dirY, double dirZ,
                            IDispatch** out) = nullptr;
  HRESULT (*FeatureEntryEleven)(IUnknown* itf, LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5,
                                LONG_PTR v6) = nullptr;
  HRESULT (*get_FeatureEntryTwelve)(IUnknown* itf, VARIANT_BOOL* out) = nullptr;
  HRESULT (*FeatureEntryThirteen)(IUnknown* itf, LONG_PTR value) = nullptr;
  HRESULT (*FeatureEntryFourteen)(IUnknown* itf) = nullptr;
  HRESULT (*Reorder)(IUnknown* itf, IDispatch* target, LONG value) = nullptr;
  HRESULT (*get_FeatureEntryTwenty)(IUnknown* itf, LONG_PTR* out) = nullptr;
  HRESULT (*FeatureEntryTwentyOne)(IUnknown* itf, LONG_PTR v1, LONG_PTR v2) = nullptr;
  HRESULT (*get_AttributeSets)(IUnknown* itf, IDispatch** out) = nullptr;
  HRESULT (*IsAttributeSetPresent)(IUnknown* itf, BSTR name, VARIANT_BOOL* out) = nullptr;
  HRESULT (*ProcessWithTarget)(IUnknown* itf, IDispatch* target) = nullptr;
  HRESULT (*GetStyle)(IUnknown* itf, IDispatch** out) = nullptr;
  HRESULT (*FeatureEntryTwentyFour)(IUnknown* itf) = nullptr;
  HRESULT (*get_SuppressVariable)(IUnknown* itf, IDispatch** out) = nullptr;
  HRESULT (*GetFeatureEntryTwentyFive)(IUnknown* itf, LONG* count, SAFEARRAY** array) = nullptr;
  HRESULT (*get_NameText)(IUnknown* itf, BSTR* out) = nullptr;
  HRESULT (*get_LabelText)(IUnknown* itf, BSTR* out) = nullptr;
};

// The parts of an opened host feature the tests set expectations on
// directly (the mocks of the interfaces every feature class shares).
struct FeatureParts {
  Mock<IFeatureInternal>* feature = nullptr;
  Mock<IStyledElement>* styled = nullptr;
  Mock<IModelInternal>* model = nullptr;
};

// A feature class as the suite knows it.
struct FeatureClass {
  const FeatureRow& row;
  // Makes a host feature of the class (the caller takes the reference), its
  // own mock's suite members routed to `calls`, and opens it.
  OpenedHost (*open)(const char* name, IDispatchObjectFactory* factory, FeatureOwnCalls& calls, FeatureParts& parts);
  // From now on the host feature answers a query for iid with hr.
  void (*refuse)(FakeObject* feature, const IID& iid, HRESULT hr);
  const FeatureThunks& early;
};

// The vtable interface of an opened host feature, called as the class's own
// (`early->get_Name(&name)`); a member the interface lacks fails the test.
class FeatureEarly {
 public:
  FeatureEarly() = default;
  FeatureEarly(const FeatureThunks& thunks, ComPtr<IUnknown> itf) : thunks_(&thunks), itf_(std::move(itf)) {}
  explicit operator bool() const { return static_cast<bool>(itf_); }
  FeatureEarly* operator->() { return this; }
  void Reset() { itf_ = nullptr; }

  HRESULT get_Application(IDispatch** out);
  HRESULT get_Parent(IDispatch** out);
  HRESULT FeatureEntryThree(LONG_PTR value);
  HRESULT FeatureEntryFour(LONG_PTR value);
  HRESULT get_Name(BSTR* out);
  HRESULT put_Name(BSTR name);
  HRESULT get_Edges(LONG type, IDispatch** out);
  HRESULT get_Faces(LONG type, IDispatch** out);
  HRESULT get_FacesByRay(double x, double y, double z, double dirX, double dirY, double dirZ, IDispatch** out);
  HRESULT FeatureEntryEleven(LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5, LONG_PTR v6);
  HRESULT get_FeatureEntryTwelve(VARIANT_BOOL* out);
  HRESULT FeatureEntryThirteen(LONG_PTR value);
  HRESULT FeatureEntryFourteen();
  HRESULT Reorder(IDispatch* target, LONG value);
  HRESULT get_FeatureEntryTwenty(LONG_PTR* out);
  HRESULT FeatureEntryTwentyOne(LONG_PTR v1, LONG_PTR v2);
  HRESULT get_AttributeSets(IDispatch** out);
  HRESULT IsAttributeSetPresent(BSTR name, VARIANT_BOOL* out);
  HRESULT ProcessWithTarget(IDispatch* target);
  HRESULT GetStyle(IDispatch** out);
  HRESULT FeatureEntryTwentyFour();
  HRESULT get_SuppressVariable(IDispatch** out);
  HRESULT GetFeatureEntryTwentyFive(LONG* count, SAFEARRAY** array);
  HRESULT get_NameText(BSTR* out);
  HRESULT get_LabelText(BSTR* out);

 private:
  template <class... Params, class... Args>
  HRESULT Call(HRESULT (*thunk)(IUnknown*, Params...), const char* member, Args... args);

  const FeatureThunks* thunks_ = nullptr;
  ComPtr<IUnknown> itf_;
};

class CommonFeatureMembers : public ServerTest, public ::testing::WithParamInterface<const FeatureClass*> {
 protected:
  void SetUp() override;
  void TearDown() override;

  const FeatureClass& Class() const { return *GetParam(); }
  const FeatureRow& Row() const { return GetParam()->row; }
  // The own interface's members the tests expect.
  FeatureOwnCalls& OwnMock() { return own_; }
  Mock<IFeatureInternal>& FeatureMock() { return *parts_.feature; }
  Mock<IStyledElement>& StyledMock() { return *parts_.styled; }
  Mock<IModelInternal>& ModelMock() { return *parts_.model; }
  IUnknown* Outer() { return outer_; }
  // From now on the host feature answers a query for iid with hr.
  void Refuse(const IID& iid, HRESULT hr = E_NOINTERFACE) { Class().refuse(feature_, iid, hr); }

  // Exactly one report, of hr under the member's qualified name at the row's
  // line; or none when the row's line is 0.
  void ExpectReport(HRESULT hr, int line, const char* member);
  // A late-bound call expected to fail with hr in the member.
  static void ExpectLateFailure(const LateCall& call, HRESULT hr);

  FakeObject* feature_ = nullptr;  // the host feature
  ComPtr<IDispatch> dispatch_;
  FeatureEarly early_;

 private:
  testing::StrictMock<FeatureOwnCalls> own_;
  FeatureParts parts_;
  IUnknown* outer_ = nullptr;
};

// Routes the members of a host feature's own mock that the suite's tests
// expect to `calls`, for any number of calls; its other members stay as they
// are.
template <class Own>
void RouteFeatureOwnCalls(Own& own, FeatureOwnCalls& calls) {
  using ::testing::_;
  using ::testing::AnyNumber;
  EXPECT_CALL(own, GetApplication(_)).Times(AnyNumber()).WillRepeatedly([&calls](IUnknown** out) {
    return calls.GetApplication(out);
  });
  EXPECT_CALL(own, GetParent(_)).Times(AnyNumber()).WillRepeatedly([&calls](IUnknown** out) {
    return calls.GetParent(out);
  });
  if constexpr (requires(Own& o, BSTR name) { o.SetName(name); }) {
    EXPECT_CALL(own, SetName(_)).Times(AnyNumber()).WillRepeatedly([&calls](BSTR name) { return calls.SetName(name); });
  }
}

// The early-bound thunks of an automation interface A: a member is there
// when A has it (asked with the call expression the tests make).
template <class A>
constexpr FeatureThunks FeatureThunksOf() {
  FeatureThunks t;
#define ZQ_FEATURE_THUNK(member, params, args) \
  t.member = [] params { return static_cast<A*>(itf)->member args; }
  ZQ_FEATURE_THUNK(get_Application, (IUnknown * itf, IDispatch * *out), (out));
  ZQ_FEATURE_THUNK(get_Parent, (IUnknown * itf, IDispatch * *out), (out));
  if constexpr (requires(A* a) { a->FeatureEntryThree(0); }) {
    ZQ_FEATURE_THUNK(FeatureEntryThree, (IUnknown * itf, LONG_PTR value), (value));
  }
  if constexpr (requires(A* a) { a->FeatureEntryFour(0); }) {
    ZQ_FEATURE_THUNK(FeatureEntryFour, (IUnknown * itf, LONG_PTR value), (value));
  }
  if constexpr (requires(A* a) { a->get_Name(nullptr); }) {
    ZQ_FEATURE_THUNK(get_Name, (IUnknown * itf, BSTR * out), (out));
    ZQ_FEATURE_THUNK(put_Name, (IUnknown * itf, BSTR name), (name));
  }
  if constexpr (requires(A* a) { a->get_Edges(0, nullptr); }) {
    ZQ_FEATURE_THUNK(get_Edges, (IUnknown * itf, LONG type, IDispatch * *out), (type, out));
    ZQ_FEATURE_THUNK(get_Faces, (IUnknown * itf, LONG type, IDispatch * *out), (type, out));
    ZQ_FEATURE_THUNK(get_FacesByRay,
                     (IUnknown * itf, double x, double y, double z, double dirX, double dirY, double dirZ,
                      IDispatch** out),
                     (x, y, z, dirX, dirY, dirZ, out));
  }
  if constexpr (requires(A* a) { a->FeatureEntryEleven(0, 0, 0, 0, 0, 0); }) {
    ZQ_FEATURE_THUNK(FeatureEntryEleven,
                     (IUnknown * itf, LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5, LONG_PTR v6),
                     (v1, v2, v3, v4, v5, v6));
  }
  if constexpr (requires(A* a) { a->get_FeatureEntryTwelve(nullptr); }) {
    ZQ_FEATURE_THUNK(get_FeatureEntryTwelve, (IUnknown * itf, VARIANT_BOOL * out), (out));
  }
  if constexpr (requires(A* a) { a->FeatureEntryThirteen(0); }) {
    ZQ_FEATURE_THUNK(FeatureEntryThirteen, (IUnknown * itf, LONG_PTR value), (value));
  }
  if constexpr (requires(A* a) { a->FeatureEntryFourteen(); }) {
    ZQ_FEATURE_THUNK(FeatureEntryFourteen, (IUnknown * itf), ());
  }
  if constexpr (requires(A* a) { a->Reorder(nullptr, 0); }) {
    ZQ_FEATURE_THUNK(Reorder, (IUnknown * itf, IDispatch * target, LONG value), (target, value));
  }
  if constexpr (requires(A* a) { a->get_FeatureEntryTwenty(nullptr); }) {
    ZQ_FEATURE_THUNK(get_FeatureEntryTwenty, (IUnknown * itf, LONG_PTR * out), (out));
  }
  if constexpr (requires(A* a) { a->FeatureEntryTwentyOne(0, 0); }) {
    ZQ_FEATURE_THUNK(FeatureEntryTwentyOne, (IUnknown * itf, LONG_PTR v1, LONG_PTR v2), (v1, v2));
  }
  if constexpr (requires(A* a) { a->get_AttributeSets(nullptr); }) {
    ZQ_FEATURE_THUNK(get_AttributeSets, (IUnknown * itf, IDispatch * *out), (out));
    ZQ_FEATURE_THUNK(IsAttributeSetPresent, (IUnknown * itf, BSTR name, VARIANT_BOOL * out), (name, out));
  }
  if constexpr (requires(A* a) { a->ProcessWithTarget(nullptr); }) {
    ZQ_FEATURE_THUNK(ProcessWithTarget, (IUnknown * itf, IDispatch * target), (target));
  }
  if constexpr (requires(A* a) { a->GetStyle(nullptr); }) {
    ZQ_FEATURE_THUNK(GetStyle, (IUnknown * itf, IDispatch * *out), (out));
  }
  if constexpr (requires(A* a) { a->FeatureEntryTwentyFour(); }) {
    ZQ_FEATURE_THUNK(FeatureEntryTwentyFour, (IUnknown * itf), ());
  }
  if constexpr (requires(A* a) { a->get_SuppressVariable(nullptr); }) {
    ZQ_FEATURE_THUNK(get_SuppressVariable, (IUnknown * itf, IDispatch * *out), (out));
  }
  if constexpr (requires(A* a) { a->GetFeatureEntryTwentyFive(nullptr, nullptr); }) {
    ZQ_FEATURE_THUNK(GetFeatureEntryTwentyFive, (IUnknown * itf, LONG * count, SAFEARRAY * *array), (count, array));
  }
  if constexpr (requires(A* a) { a->get_NameText(nullptr); }) {
    ZQ_FEATURE_THUNK(get_NameText, (IUnknown * itf, BSTR * out), (out));
    ZQ_FEATURE_THUNK(get_LabelText, (IUnknown * itf, BSTR * out), (out));
  }
#undef ZQ_FEATURE_THUNK
  return t;
}

// The descriptor of the feature class of a row (ZQ_SUITE_ROW): its host
// feature is a FeatureHost over the class's own interface.
template <class Row>
struct FeatureClassOf {
  using Own = Mock<typename Row::Internal>;
  using Host = FeatureHost<typename Row::Internal>;
  static_assert(!Row::kRow.variants.renameThroughOwn || requires(Own& o, BSTR name) { o.SetName(name); },
                "a class that renames through its own interface has its SetName");

  static OpenedHost Open(const char* name, IDispatchObjectFactory* factory, FeatureOwnCalls& calls,
                         FeatureParts& parts) {
    auto* host = new Host(name, Row::kRow.dispatchIID, factory);
    RouteFeatureOwnCalls(static_cast<Own&>(*host), calls);
    parts.feature = host;
    parts.styled = host;
    parts.model = host;
    return OpenHost(host, Row::kRow.vtableIID);
  }
  static void Refuse(FakeObject* feature, const IID& iid, HRESULT hr) { static_cast<Host*>(feature)->Refuse(iid, hr); }

  static constexpr FeatureThunks kEarly = FeatureThunksOf<typename Row::Automation>();
  static constexpr FeatureClass kClass{Row::kRow, &Open, &Refuse, kEarly};
};

// The suite's parameter for a class: defined with the tests, so that a file
// that instantiates the suite links them into its program.
const FeatureClass* FeatureSuiteClass(const FeatureClass& c);
// Names the class in test listings and failure messages.
void PrintTo(const FeatureClass* c, std::ostream* os);

}  // namespace rig

// The suite instantiated for the class of a row, inside namespace rig; the
// prefix names the suite ("Thin/CommonFeatureMembers").
#define ZQ_FEATURE_SUITE(Prefix, Row)                                                                             \
  INSTANTIATE_TEST_SUITE_P(Prefix, CommonFeatureMembers,                                                       \
                           ::testing::Values(::rig::FeatureSuiteClass(::rig::FeatureClassOf<Row>::kClass)))
