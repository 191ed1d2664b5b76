// What a host service leaves in its outputs when it fails: an object it gave
// the caller no reference to, records and arrays that are still its own. The
// library neither uses nor releases any of it. One table per family of
// services, each row a member that reaches the service through a framework
// worker, called early- and late-bound. Objects a failed service leaves are a
// rig::Leftover (every slot a finding); records and arrays are the test's own,
// freed by the test once it has checked that the library gave none of them
// back.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "fakes/curves.h"
#include "fakes/documents.h"
#include "fakes/patterns.h"
#include "fakes/persist.h"
#include "fakes/properties.h"
#include "fakes/protrusions.h"
#include "fakes/proxies.h"
#include "fakes/refgeometry.h"
#include "fakes/sketches.h"
#include "fakes/treatments.h"
#include "fakes/weldment.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partreference.h"
#include "host/propertyservices.h"
#include "host/taglist.h"
#include "hostfake.h"
#include "idl/curves.h"
#include "idl/documents.h"
#include "idl/patterns.h"
#include "idl/protrusions.h"
#include "idl/refgeometry.h"
#include "idl/sketches.h"
#include "idl/treatments.h"
#include "idl/weldment.h"
#include "internal/sectionrecords.h"
#include "client_values.h"
#include "host_journal.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"
#include "section_setter.h"

namespace {

using host::Module;
using rig::MemberAnswer;
using rig::Mock;
using rig::VarArray;
using rig::VarArrayRef;
using rig::VarObject;
using rig::VarRef;
using testing::_;
using testing::StrictMock;

// What every steered service fails with.
constexpr HRESULT kServiceRefusal = E_ABORT;

enum class Binding { Early, Late };
constexpr Binding kBindings[] = {Binding::Early, Binding::Late};
const char* BindingName(Binding binding) { return binding == Binding::Early ? "early-bound" : "late-bound"; }

// A client's arrays (the test destroys them).
SAFEARRAY* DispatchArray(std::initializer_list<rig::FakeObject*> objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  LONG i = 0;
  for (rig::FakeObject* object : objects) {
    SafeArrayPutElement(array, &i, object->AsUnknown());
    ++i;
  }
  return array;
}
SAFEARRAY* LongArray(std::initializer_list<LONG> values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  LONG i = 0;
  for (LONG value : values) {
    SafeArrayPutElement(array, &i, &value);
    ++i;
  }
  return array;
}

// Arrays a failed service leaves in an array output, a new one each call:
// one element, a leftover of its own, without a reference (rig::LeftoverArray:
// a library that destroys such an array releases its leftover, a finding; the
// arrays whose leftover was never used are destroyed by the test).
class LeftArrays {
 public:
  HRESULT FailLeaving(SAFEARRAY** holder) {
    lefts_.push_back(std::make_unique<rig::LeftoverArray>("an array a failed service left", VT_UNKNOWN));
    return lefts_.back()->FailLeaving(holder, kServiceRefusal);
  }
  bool Holds(SAFEARRAY* array) const {
    for (const auto& left : lefts_)
      if (left->Get() == array) return true;
    return false;
  }
  // Uses of every array's leftover.
  int Uses() const {
    int uses = 0;
    for (const auto& left : lefts_) uses += left->Uses();
    return uses;
  }

 private:
  std::vector<std::unique_ptr<rig::LeftoverArray>> lefts_;
};

// The part-modelling services' section lists (12096, given back by 12097):
// a listing that fails writes the leftover records (one record over the
// leftover, the test's own) and the leftover as the setter; one that succeeds
// hands out a new list of `sections` with `setter`. Lists the services made
// are freed when given back; leftover records given back are counted.
class SteeredSections {
 public:
  explicit SteeredSections(rig::Leftover* leftover) : leftover_(leftover) {}
  bool fail = false;
  std::vector<rig::FakeObject*> sections;
  ISectionListSetter* setter = nullptr;
  int leftoverGivenBack = 0;

 private:
  HRESULT List(SectionRecord** records, LONG_PTR* context, LONG* count, ISectionListSetter** setterOut,
               LONG* options) {
    if (context) *context = 51;
    if (options) *options = -1;
    if (fail) {
      left_[0] = SectionRecord{leftover_->AsUnknown(), IID_IProfileElement, 0};
      *records = left_;
      *count = 1;
      if (setterOut) *setterOut = leftover_->As<ISectionListSetter>();
      return kServiceRefusal;
    }
    *count = static_cast<LONG>(sections.size());
    *records = new SectionRecord[sections.size() + 1]();
    for (std::size_t i = 0; i < sections.size(); ++i) {
      (*records)[i] = SectionRecord{sections[i]->AsUnknown(), IID_IProfileElement, 0};
      sections[i]->AsUnknown()->AddRef();
    }
    if (setterOut) {
      *setterOut = setter;
      if (setter) setter->AddRef();
    }
    return S_OK;
  }
  HRESULT GiveBack(SectionRecord** records, LONG* count) {
    if (*records == left_) {
      ++leftoverGivenBack;
      return S_OK;
    }
    for (LONG i = 0; i < *count; ++i) (*records)[i].object->Release();
    delete[] *records;
    *records = nullptr;
    *count = 0;
    return S_OK;
  }

  rig::Leftover* leftover_;
  SectionRecord left_[1]{};
  host::ScopedOrdinal<Module::PartModelling, 12096> list_{
      [this](IUnknown*, LONG, SectionRecord** r, LONG_PTR* c, LONG* n, ISectionListSetter** s, LONG* o) {
        return List(r, c, n, s, o);
      }};
  host::ScopedOrdinal<Module::PartModelling, 12097> giveBack_{
      [this](SectionRecord** r, LONG* n) { return GiveBack(r, n); }};
};

// A row of a family's table: the member, what it answers, and the call.
struct ServiceRow {
  std::string member;
  HRESULT expected;
  std::function<HRESULT(Binding)> call;
};

// A host object of a served class, its face early- and late-bound.
template <class Automation, class Host>
struct OpenedObject {
  Host* host = nullptr;
  ComPtr<IDispatch> late;
  ComPtr<Automation> early;
};

using KeyPointCurveHost = rig::FakeHostObject<StrictMock<Mock<IKeyPointCurveInternal>>>;
using SplitCurvesHost = rig::FakeHostObject<StrictMock<Mock<ISplitCurvesInternal>>>;
using SplitCurveHost = rig::FakeHostObject<StrictMock<Mock<ISplitCurveInternal>>>;
using LoftedHost = rig::FakeHostObject<StrictMock<Mock<ILoftedProtrusionInternal>>>;
using ThreadsHost = rig::FakeHostObject<StrictMock<Mock<IThreadsInternal>>>;
using LipsHost = rig::FakeHostObject<StrictMock<Mock<ILipsInternal>>>;
using DerivedCurvesHost = rig::FakeHostObject<StrictMock<Mock<IDerivedCurvesInternal>>>;
using WeldChamferHost = rig::FakeHostObject<StrictMock<Mock<IWeldChamferInternal>>>;
using PartDocumentHost = rig::FakeHostObject<testing::NiceMock<Mock<IPartDocumentInternal>>>;
using PatternsHost = rig::FakeHostObject<StrictMock<Mock<IPatternsInternal>>>;
using PatternHost = rig::FakeHostObject<StrictMock<Mock<IPatternInternal>>>;
using RefPlaneHost =
    rig::FakeHostObject<testing::NiceMock<Mock<IRefPlaneItemInternal>>, testing::NiceMock<Mock<IRefPlaneInternal>>,
                        testing::NiceMock<Mock<IPersistManager>>>;
using ProfileSetsHost = rig::FakeHostObject<StrictMock<Mock<IProfileSetsInternal>>>;

// Members that several families' tables reach, as rows.
using KeyPointCurveObject = OpenedObject<IKeyPointCurveAuto, KeyPointCurveHost>;
using SplitCurvesObject = OpenedObject<ISplitCurvesAuto, SplitCurvesHost>;
using LoftedObject = OpenedObject<ILoftedProtrusionAuto, LoftedHost>;

// KeyPointCurve.ReplacePointByKeyPoint: the point replaced by the key point
// of `kind` of the client's object.
ServiceRow ReplacePointRow(const std::string& member, const KeyPointCurveObject& curve, IDispatch* object, LONG kind,
                           LONG point) {
  return {member, kServiceRefusal, [&curve, object, kind, point](Binding b) {
            return b == Binding::Early
                       ? curve.early->ReplacePointByKeyPoint(object, kind, point)
                       : MemberAnswer(rig::Invoke(curve.late.Get(), u"ReplacePointByKeyPoint", DISPATCH_METHOD,
                                                  {VarObject(object), rig::VarI4(kind), rig::VarI4(point)}));
          }};
}

// SplitCurves.Add over the client's two lists: no new object.
ServiceRow SplitAddRow(const std::string& member, HRESULT expected, const SplitCurvesObject& splits, LONG firstCount,
                       SAFEARRAY** first, LONG secondCount, SAFEARRAY** second) {
  return {member, expected, [=, &splits](Binding b) {
            IDispatch* made = nullptr;
            const HRESULT hr =
                b == Binding::Early
                    ? splits.early->Add(firstCount, first, secondCount, second, &made)
                    : MemberAnswer(rig::Invoke(splits.late.Get(), u"Add", DISPATCH_METHOD,
                                               {rig::VarI4(firstCount), VarArrayRef(first, VT_DISPATCH),
                                                rig::VarI4(secondCount), VarArrayRef(second, VT_DISPATCH)}));
            EXPECT_EQ(nullptr, made);
            return hr;
          }};
}

// LoftedProtrusion.GetSections leaves the client's count and array
// unwritten; SetSections hands over the client's `count` sections.
ServiceRow GetSectionsRow(const std::string& member, HRESULT expected, const LoftedObject& lofted) {
  return {member, expected, [&lofted](Binding b) {
            LONG count = -1;
            SAFEARRAY* out = nullptr;
            const HRESULT hr = b == Binding::Early
                                   ? lofted.early->GetSections(&count, &out)
                                   : MemberAnswer(rig::Invoke(lofted.late.Get(), u"GetSections", DISPATCH_METHOD,
                                                              {VarRef(&count), VarArrayRef(&out, VT_DISPATCH)}));
            EXPECT_EQ(-1, count);
            EXPECT_EQ(nullptr, out);
            return hr;
          }};
}
ServiceRow SetSectionsRow(const std::string& member, HRESULT expected, const LoftedObject& lofted, LONG count,
                          SAFEARRAY** sections) {
  return {member, expected, [&lofted, count, sections](Binding b) {
            return b == Binding::Early
                       ? lofted.early->SetSections(count, sections)
                       : MemberAnswer(rig::Invoke(lofted.late.Get(), u"SetSections", DISPATCH_METHOD,
                                                  {rig::VarI4(count), VarArrayRef(sections, VT_DISPATCH)}));
          }};
}

class ServiceOutputs : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearErrorJournal();
  }

  template <class Automation, class Host>
  OpenedObject<Automation, Host> Open(const char* name, const IID& dispatchIID, const IID& vtableIID) {
    OpenedObject<Automation, Host> opened;
    opened.host = Make<Host>(name, dispatchIID, factory_.Get());
    EXPECT_EQ(S_OK, opened.host->QueryInterface(IID_IDispatch, opened.late.put_void()));
    opened.early = rig::EarlyBound<Automation>(opened.host->Face(), vtableIID);
    return opened;
  }

  LoftedObject OpenLofted() {
    return Open<ILoftedProtrusionAuto, LoftedHost>("lofted protrusion", DIID_LoftedProtrusion,
                                                   IID_ILoftedProtrusionAuto);
  }

  // A client's object whose host object the framework-automation module gives.
  rig::FakeDispatch* WithHostObject(const char* name) {
    auto* client = Make<rig::FakeDispatch>(name);
    hosts_.emplace_back(client->AsUnknown(), Make<rig::FakeUnknown>("host object")->AsUnknown());
    return client;
  }

  // Runs every row both ways: each answers as expected and leaves the
  // leftover alone; `check` adds the family's own checks.
  void RunRows(const std::vector<ServiceRow>& rows, const std::function<void()>& check = [] {}) {
    for (const ServiceRow& row : rows) {
      for (Binding binding : kBindings) {
        SCOPED_TRACE(row.member + ", " + BindingName(binding));
        const int uses = leftover_.Uses();
        EXPECT_EQ(row.expected, row.call(binding));
        EXPECT_EQ(uses, leftover_.Uses()) << "the leftover was used (slot " << leftover_.FirstSlot() << ")";
        check();
      }
    }
  }

  rig::Leftover leftover_{"what the failed service left"};
  // The object whose conversion fails, leaving the leftover.
  IDispatch* failingConversion_ = nullptr;
  std::vector<std::pair<IUnknown*, IUnknown*>> hosts_;
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> conversion_{[this](IDispatch* object, IUnknown** out) {
    if (object && object == failingConversion_) return leftover_.FailLeaving(out, kServiceRefusal);
    for (const auto& [client, hostObject] : hosts_) {
      if (client != object) continue;
      hostObject->AddRef();
      *out = hostObject;
      return S_OK;
    }
    return E_FAIL;
  }};
};

// A pattern feature's definition as the part-modelling services find it
// (37205): its parameters read without curves.
class PatternDefinitionLookup {
 public:
  explicit PatternDefinitionLookup(rig::FakeObject* definition) : definition_(definition) {}

 private:
  rig::FakeObject* definition_;
  host::ScopedOrdinal<Module::PartModelling, 37205> lookup_{
      [this](IUnknown*, LONG, IUnknown** out, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {
        definition_->AsUnknown()->AddRef();
        *out = definition_->AsUnknown();
        return S_OK;
      }};
};

// ---------------------------------------------------------------- the host object behind a client's object

// The framework-automation module's conversion (6) fails for one client
// object, leaving the leftover in its output: the member returns the failure
// (a first list's object without a host object: E_INVALIDARG), nothing
// reaches the host's own interface (strict mocks), and host objects already
// converted are released (the fixture's counts).
TEST_F(ServiceOutputs, AFailedConversionOfAClientObject) {
  auto curve = Open<IKeyPointCurveAuto, KeyPointCurveHost>("key-point curve", DIID_KeyPointCurve,
                                                          IID_IKeyPointCurveAuto);
  auto splits = Open<ISplitCurvesAuto, SplitCurvesHost>("split curves", DIID_SplitCurves, IID_ISplitCurvesAuto);
  auto threads = Open<IThreadsAuto, ThreadsHost>("threads", DIID_Threads, IID_IThreadsAuto);
  rig::FakeDispatch* failing = Make<rig::FakeDispatch>("object without a host object");
  failingConversion_ = failing;
  rig::FakeDispatch* converted = WithHostObject("object with a host object");
  SAFEARRAY* objects = DispatchArray({converted, failing});
  SAFEARRAY* values = LongArray({1, 2});
  SAFEARRAY* none = nullptr;
  const std::vector<ServiceRow> rows = {
      {"KeyPointCurve.put_StartObject", kServiceRefusal,
       [&](Binding b) {
         return b == Binding::Early ? curve.early->put_StartObject(failing)
                                    : MemberAnswer(rig::Invoke(curve.late.Get(), u"StartObject", DISPATCH_PROPERTYPUT,
                                                               {VarObject(failing)}));
       }},
      ReplacePointRow("KeyPointCurve.ReplacePointByKeyPoint", curve, failing, 1, 2),
      SplitAddRow("SplitCurves.Add (the first list)", E_INVALIDARG, splits, 2, &objects, 0, &none),
      {"Threads.Add", kServiceRefusal,
       [&](Binding b) {
         IDispatch* made = nullptr;
         const HRESULT hr =
             b == Binding::Early
                 ? threads.early->Add(converted, 2, VarArray(objects, VT_DISPATCH), VarArray(values, VT_I4),
                                      rig::VarMissing(), rig::VarMissing(), &made)
                 : MemberAnswer(rig::Invoke(
                       threads.late.Get(), u"Add", DISPATCH_METHOD,
                       {VarObject(converted), rig::VarI4(2), VarArray(objects, VT_DISPATCH), VarArray(values, VT_I4)}));
         EXPECT_EQ(nullptr, made);
         return hr;
       }},
  };
  RunRows(rows);
  SafeArrayDestroy(objects);
  SafeArrayDestroy(values);
}

// ---------------------------------------------------------------- key points

// A key-point maker (part references 26, 27, 28 by kind) fails having written
// the leftover: the member returns its failure, nothing reaches the curve.
TEST_F(ServiceOutputs, AFailedKeyPointMaker) {
  auto curve = Open<IKeyPointCurveAuto, KeyPointCurveHost>("key-point curve", DIID_KeyPointCurve,
                                                          IID_IKeyPointCurveAuto);
  rig::FakeDispatch* element = WithHostObject("element");
  std::vector<int> makers;
  host::ScopedOrdinal<Module::PartReference, 28> ofKind([&](IUnknown*, LONG, IUnknown** out) {
    makers.push_back(28);
    return leftover_.FailLeaving(out, kServiceRefusal);
  });
  host::ScopedOrdinal<Module::PartReference, 27> kind4([&](IUnknown*, IUnknown** out) {
    makers.push_back(27);
    return leftover_.FailLeaving(out, kServiceRefusal);
  });
  host::ScopedOrdinal<Module::PartReference, 26> kind32([&](IUnknown*, IUnknown** out) {
    makers.push_back(26);
    return leftover_.FailLeaving(out, kServiceRefusal);
  });
  std::vector<ServiceRow> rows;
  for (LONG kind : {1, 2, 4, 32}) {
    rows.push_back(
        ReplacePointRow("KeyPointCurve.ReplacePointByKeyPoint, kind " + std::to_string(kind), curve, element, kind, 3));
  }
  RunRows(rows);
  EXPECT_EQ((std::vector<int>{28, 28, 28, 28, 27, 27, 26, 26}), makers);
}

// ---------------------------------------------------------------- section lists

// The section listing (12096) fails having written records and a setter: the
// records are not given back (12097), the setter is neither used nor
// released, the member answers the failure (the section members: E_FAIL).
TEST_F(ServiceOutputs, AFailedSectionListing) {
  SteeredSections services(&leftover_);
  services.fail = true;
  auto lofted = OpenLofted();
  auto split = Open<ISplitCurveAuto, SplitCurveHost>("split curve", DIID_SplitCurve, IID_ISplitCurveAuto);
  auto* section = Make<rig::FakeDispatch>("client's section");
  SAFEARRAY* sections = DispatchArray({section});
  SAFEARRAY* none = nullptr;
  const std::vector<ServiceRow> rows = {
      GetSectionsRow("LoftedProtrusion.GetSections", E_FAIL, lofted),
      SetSectionsRow("LoftedProtrusion.SetSections", E_FAIL, lofted, 1, &sections),
      {"SplitCurve.Edit (its current input)", kServiceRefusal,
       [&](Binding b) {
         return b == Binding::Early ? split.early->Edit(0, &none, 0, &none)
                                    : MemberAnswer(rig::Invoke(split.late.Get(), u"Edit", DISPATCH_METHOD,
                                                               {rig::VarI4(0), VarArrayRef(&none, VT_DISPATCH),
                                                                rig::VarI4(0), VarArrayRef(&none, VT_DISPATCH)}));
       }},
  };
  RunRows(rows, [&] { EXPECT_EQ(0, services.leftoverGivenBack) << "the failed listing's records were given back"; });
  SafeArrayDestroy(sections);
}

// ---------------------------------------------------------------- the unpacking of a client's array

// The unpacking (13009) fails having written a block of elements: the block
// is not handed back to be freed (13018), its element neither used nor
// released; the section setter answers E_FAIL and the host's list stays.
TEST_F(ServiceOutputs, AFailedUnpacking) {
  SteeredSections services(&leftover_);
  // Its SetSections is never reached here.
  auto* setter = Make<rig::SectionListSetter>();
  services.setter = setter;
  services.sections = {Make<rig::HostFake<Mock<IProfileElement>>>("current section")};
  void* block[1] = {nullptr};
  int blocksFreed = 0;
  host::ScopedOrdinal<Module::PartModelling, 13009> unpack([&](LONG, SAFEARRAY*, VARTYPE, void*** elements) {
    block[0] = leftover_.AsUnknown();
    *elements = block;
    return kServiceRefusal;
  });
  host::ScopedOrdinal<Module::PartModelling, 13018> free([&](VARTYPE, LONG, void*** elements) {
    if (*elements == block) ++blocksFreed;
    return S_OK;
  });
  auto lofted = OpenLofted();
  SAFEARRAY* sections = DispatchArray({Make<rig::FakeDispatch>("new section")});
  const std::vector<ServiceRow> rows = {
      SetSectionsRow("LoftedProtrusion.SetSections", E_FAIL, lofted, 1, &sections),
  };
  RunRows(rows, [&] { EXPECT_EQ(0, blocksFreed) << "the failed unpacking's block was handed back"; });
  SafeArrayDestroy(sections);
}

// ---------------------------------------------------------------- the array readers

// The automation utilities' array readers (GetValuesFromSafeArray: objects as
// IUnknown or IDispatch, and VARIANTs) fail having written the leftover into
// every element: the member returns the failure and releases none of them.
TEST_F(ServiceOutputs, AFailedArrayRead) {
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray> unknowns(
      rig::UnpackingLeaving<IUnknown>(leftover_, {.everyPlace = true, .hr = kServiceRefusal}));
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> dispatches(
      rig::UnpackingLeaving<IDispatch>(leftover_, {.everyPlace = true, .hr = kServiceRefusal}));
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetVariantsFromSafeArray> variants(
      [&](SAFEARRAY*, LONG count, VARIANT** out) {
        for (LONG i = 0; i < count; ++i) {
          out[i]->vt = VT_UNKNOWN;
          out[i]->punkVal = leftover_.AsUnknown();
        }
        return kServiceRefusal;
      });
  SteeredSections services(&leftover_);
  services.sections = {Make<rig::HostFake<Mock<IProfileElement>>>("current section")};
  auto splits = Open<ISplitCurvesAuto, SplitCurvesHost>("split curves", DIID_SplitCurves, IID_ISplitCurvesAuto);
  auto threads = Open<IThreadsAuto, ThreadsHost>("threads", DIID_Threads, IID_IThreadsAuto);
  auto lips = Open<ILipsAuto, LipsHost>("lips", DIID_Lips, IID_ILipsAuto);
  auto derived = Open<IDerivedCurvesAuto, DerivedCurvesHost>("derived curves", DIID_DerivedCurves,
                                                            IID_IDerivedCurvesAuto);
  auto lofted = OpenLofted();
  auto document = Open<IPartDocumentAuto, PartDocumentHost>("part document", DIID_PartDocument,
                                                           IID_IPartDocumentAuto);
  auto patterns = Open<IPatternsAuto, PatternsHost>("patterns", DIID_Patterns, IID_IPatternsAuto);
  auto pattern = Open<IPatternAuto, PatternHost>("pattern", DIID_Pattern, IID_IPatternAuto);
  PatternDefinitionLookup definition(Make<rig::HostFake<Mock<IPatternParameters>>>("pattern definition"));
  auto* tables = Make<rig::FakeHostObject<StrictMock<Mock<IAttachedPropertyTablesInternal>>>>("property tables", IID_NULL,
                                                                                             nullptr);
  host::ScopedOrdinal<Module::PartModelling, 12387> tablesOf(
      [&](IUnknown*, REFIID riid, void** out) { return tables->QueryInterface(riid, out); });
  rig::FakeDispatch* first = WithHostObject("first object");
  rig::FakeDispatch* second = WithHostObject("second object");
  SAFEARRAY* objects = DispatchArray({first, second});
  SAFEARRAY* values = LongArray({1, 2});
  SAFEARRAY* types = LongArray({1});
  SAFEARRAY* entries = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  SAFEARRAY* none = nullptr;
  auto newObject = [](const std::function<HRESULT(IDispatch**)>& add) {
    IDispatch* made = nullptr;
    const HRESULT hr = add(&made);
    EXPECT_EQ(nullptr, made);
    return hr;
  };
  const std::vector<ServiceRow> rows = {
      SplitAddRow("SplitCurves.Add (the first list)", kServiceRefusal, splits, 2, &objects, 0, &none),
      SplitAddRow("SplitCurves.Add (the second list)", kServiceRefusal, splits, 0, &none, 2, &objects),
      {"Threads.Add", kServiceRefusal,
       [&](Binding b) {
         return b == Binding::Early
                    ? newObject([&](IDispatch** made) {
                        return threads.early->Add(first, 2, VarArray(objects, VT_DISPATCH), VarArray(values, VT_I4),
                                                  rig::VarMissing(), rig::VarMissing(), made);
                      })
                    : MemberAnswer(rig::Invoke(
                          threads.late.Get(), u"Add", DISPATCH_METHOD,
                          {VarObject(first), rig::VarI4(2), VarArray(objects, VT_DISPATCH), VarArray(values, VT_I4)}));
       }},
      {"Lips.Add", kServiceRefusal,
       [&](Binding b) {
         return b == Binding::Early
                    ? newObject([&](IDispatch** made) {
                        return lips.early->Add(2, &objects, first, second, 1.0, 2.0, rig::VarMissing(), made);
                      })
                    : MemberAnswer(rig::Invoke(lips.late.Get(), u"Add", DISPATCH_METHOD,
                                               {rig::VarI4(2), VarArrayRef(&objects, VT_DISPATCH), VarObject(first),
                                                VarObject(second), rig::VarR8(1.0), rig::VarR8(2.0)}));
       }},
      {"DerivedCurves.Add", kServiceRefusal,
       [&](Binding b) {
         return b == Binding::Early
                    ? newObject([&](IDispatch** made) { return derived.early->Add(2, &objects, 1, made); })
                    : MemberAnswer(rig::Invoke(derived.late.Get(), u"Add", DISPATCH_METHOD,
                                               {rig::VarI4(2), VarArrayRef(&objects, VT_DISPATCH), rig::VarI4(1)}));
       }},
      SetSectionsRow("LoftedProtrusion.SetSections (the client's copy)", kServiceRefusal, lofted, 2, &objects),
      GetSectionsRow("LoftedProtrusion.GetSections (the host's list handed out)", kServiceRefusal, lofted),
      {"Patterns.AddByCurve (the features)", kServiceRefusal,
       [&](Binding b) {
         if (b == Binding::Early)
           return newObject([&](IDispatch** made) {
             return patterns.early->AddByCurve(2, &objects, 0, 0, &none, nullptr, 0, 0.0, 0, 0, 0.0, 0, &none,
                                               nullptr, 0, 0.0, 0, 0, 0.0, 0, 0, nullptr, 0.0, 0.0, 0.0, 0.0, 0.0,
                                               0.0, made);
           });
         std::vector<VARIANT> args = {rig::VarI4(2), VarArrayRef(&objects, VT_DISPATCH), rig::VarI4(0)};
         for (int curve = 0; curve < 2; ++curve) {
           for (const VARIANT& v : {rig::VarI4(0), VarArrayRef(&none, VT_DISPATCH), VarObject(nullptr), rig::VarI4(0),
                                    rig::VarR8(0.0), rig::VarI4(0), rig::VarI4(0), rig::VarR8(0.0)})
             args.push_back(v);
         }
         for (const VARIANT& v : {rig::VarI4(0), rig::VarI4(0), VarObject(nullptr)}) args.push_back(v);
         for (int unread = 0; unread < 6; ++unread) args.push_back(rig::VarR8(0.0));
         return MemberAnswer(rig::Invoke(patterns.late.Get(), u"AddByCurve", DISPATCH_METHOD, args));
       }},
      {"Pattern.SetCurve1Curves", kServiceRefusal,
       [&](Binding b) {
         return b == Binding::Early ? pattern.early->SetCurve1Curves(2, &objects, nullptr)
                                    : MemberAnswer(rig::Invoke(
                                          pattern.late.Get(), u"SetCurve1Curves", DISPATCH_METHOD,
                                          {rig::VarI4(2), VarArrayRef(&objects, VT_DISPATCH), VarObject(nullptr)}));
       }},
      {"PartDocument.ApplyPropertyTableArrays (the values)", kServiceRefusal,
       [&](Binding b) {
         const VARIANT none = rig::VarMissing();
         return b == Binding::Early
                    ? newObject([&](IDispatch** made) {
                        return document.early->ApplyPropertyTableArrays(
                            3, none, rig::VarI4(1), none, VarArray(types, VT_I4), VarArray(entries, VT_VARIANT), made);
                      })
                    : MemberAnswer(rig::Invoke(document.late.Get(), u"ApplyPropertyTableArrays", DISPATCH_METHOD,
                                               {rig::VarI4(3), none, rig::VarI4(1), none, VarArray(types, VT_I4),
                                                VarArray(entries, VT_VARIANT)}));
       }},
  };
  RunRows(rows);
  for (SAFEARRAY* array : {objects, values, types, entries}) SafeArrayDestroy(array);
}

// ---------------------------------------------------------------- the array makers

// The automation utilities' array makers (PutValuesInSafeArray) fail having
// written an array of their own into the holder: the member returns the
// failure, the client's outputs stay as they were (the array never reaches
// the client), and the array is not destroyed.
TEST_F(ServiceOutputs, AFailedArrayMaker) {
  LeftArrays left;
  host::ScopedOrdinal<Module::AutomationUtility, host::kPutUnknownsInSafeArray> unknowns(
      [&](LONG, IUnknown* const*, SAFEARRAY** holder) { return left.FailLeaving(holder); });
  host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> dispatches(
      [&](LONG, IDispatch* const*, SAFEARRAY** holder) { return left.FailLeaving(holder); });
  host::ScopedOrdinal<Module::AutomationUtility, host::kPutDoublesInSafeArray> doubles(
      [&](LONG, const double*, SAFEARRAY** holder) { return left.FailLeaving(holder); });
  SteeredSections services(&leftover_);
  services.sections = {Make<rig::HostFake<Mock<IProfileElement>>>("current section")};
  // One occurrence item, standing for an automation object.
  auto* item = Make<rig::FakeUnknown>("occurrence item");
  auto* occurrence = Make<rig::FakeDispatch>("occurrence");
  host::ScopedOrdinal<Module::PartModelling, 37028> items([&](IUnknown*, LONG* count, IUnknown*** list) {
    *list = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*)));
    (*list)[0] = item;
    item->AddRef();
    *count = 1;
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 12077> context([&](IUnknown* object, IUnknown** out, LONG) {
    if (object != item) return E_INVALIDARG;
    occurrence->AddRef();
    *out = occurrence;
    return S_OK;
  });
  auto lofted = OpenLofted();
  auto chamfer = Open<IWeldChamferAuto, WeldChamferHost>("weld chamfer", DIID_WeldChamfer, IID_IWeldChamferAuto);
  auto pattern = Open<IPatternAuto, PatternHost>("pattern", DIID_Pattern, IID_IPatternAuto);
  PatternDefinitionLookup definition(Make<rig::HostFake<Mock<IPatternParameters>>>("pattern definition"));
  auto document = Open<IPartDocumentAuto, PartDocumentHost>("part document", DIID_PartDocument,
                                                           IID_IPartDocumentAuto);
  const std::vector<ServiceRow> rows = {
      {"Pattern.GetCurve1Curves", kServiceRefusal,
       [&](Binding b) {
         LONG count = -1;
         SAFEARRAY* curves = nullptr;
         IDispatch* reference = nullptr;
         const HRESULT hr =
             b == Binding::Early
                 ? pattern.early->GetCurve1Curves(&count, &curves, &reference)
                 : MemberAnswer(rig::Invoke(pattern.late.Get(), u"GetCurve1Curves", DISPATCH_METHOD,
                                            {VarRef(&count), VarArrayRef(&curves, VT_DISPATCH), VarRef(&reference)}));
         EXPECT_EQ(-1, count);
         EXPECT_EQ(nullptr, curves);
         EXPECT_EQ(nullptr, reference);
         return hr;
       }},
      {"PartDocument.GetUserPhysicalProperties", kServiceRefusal,
       [&](Binding b) {
         DOUBLE scalars[3] = {};
         SAFEARRAY* arrays[6] = {};
         HRESULT hr = S_OK;
         if (b == Binding::Early) {
           hr = document.early->GetUserPhysicalProperties(&scalars[0], &scalars[1], &scalars[2], &arrays[0],
                                                          &arrays[1], &arrays[2], &arrays[3], &arrays[4], &arrays[5]);
         } else {
           std::vector<VARIANT> args;
           for (DOUBLE& scalar : scalars) args.push_back(VarRef(&scalar));
           for (SAFEARRAY*& array : arrays) args.push_back(VarArrayRef(&array, VT_R8));
           hr = MemberAnswer(rig::Invoke(document.late.Get(), u"GetUserPhysicalProperties", DISPATCH_METHOD, args));
         }
         for (SAFEARRAY* array : arrays) EXPECT_EQ(nullptr, array);
         return hr;
       }},
      GetSectionsRow("LoftedProtrusion.GetSections", kServiceRefusal, lofted),
      {"WeldChamfer.GetOccurrences", kServiceRefusal,
       [&](Binding b) {
         if (b == Binding::Early) {
           SAFEARRAY* out = nullptr;
           const HRESULT hr = chamfer.early->GetOccurrences(&out);
           EXPECT_EQ(nullptr, out);
           return hr;
         }
         rig::LateCall late = rig::Invoke(chamfer.late.Get(), u"GetOccurrences", DISPATCH_METHOD);
         if ((late.result.vt & VT_ARRAY) && left.Holds(late.result.parray)) {
           ADD_FAILURE() << "the failed service's array reached the late-bound result";
           late.result.vt = VT_EMPTY;  // it is the test's own
         }
         return MemberAnswer(late);
       }},
  };
  RunRows(rows, [&] { EXPECT_EQ(0, left.Uses()) << "a failed service's array was destroyed"; });
}

// ---------------------------------------------------------------- the client's own array

// The block members that hand a list out in the client's in-out array (the
// section members' GetPaths and GetSections over the part-modelling
// services' lists, the profile members' GetProfiles over the host feature's
// list) write it only once every step is past: a read that fails keeps the
// client's own array as it came (not destroyed, its element neither released
// nor replaced) and the count unwritten. The host's list refused, a listed
// object without a face, either packing refused (the array it left neither
// destroyed nor handed out). Early- and late-bound.
using SweptHost = rig::FakeHostObject<StrictMock<Mock<ISweptProtrusionInternal>>>;
using ExtrudedHost = rig::FakeHostObject<StrictMock<Mock<IExtrudedProtrusionInternal>>,
                                         testing::NiceMock<Mock<IProfileFeatureInternal>>>;

TEST_F(ServiceOutputs, AFailedBlockListKeepsTheClientsArray) {
  SteeredSections services(&leftover_);
  auto swept = Open<ISweptProtrusionAuto, SweptHost>("swept protrusion", DIID_SweptProtrusion,
                                                     IID_ISweptProtrusionAuto);
  auto lofted = OpenLofted();
  auto extruded = Open<IExtrudedProtrusionAuto, ExtrudedHost>("extruded protrusion", DIID_ExtrudedProtrusion,
                                                              IID_IExtrudedProtrusionAuto);
  auto* own = Make<rig::FakeDispatch>("the client's object");
  auto* listed = Make<rig::FakeDispatch>("listed object");
  auto* faceless = Make<rig::HostFake<Mock<IProfileElement>>>("listed object without a face");
  // The extruded protrusion's profiles: the same objects as the sections, or
  // the refusal.
  Mock<IProfileFeatureInternal>& profiles = *extruded.host;
  ON_CALL(profiles, GetProfiles(_, _)).WillByDefault([&](LONG* count, SAFEARRAY** out) {
    if (services.fail) return kServiceRefusal;
    *count = static_cast<LONG>(services.sections.size());
    *out = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(services.sections.size()));
    for (LONG i = 0; i < *count; ++i)
      SafeArrayPutElement(*out, &i, services.sections[static_cast<std::size_t>(i)]->AsUnknown());
    return S_OK;
  });
  const std::vector<rig::OwnArrayCase> members = {
      {"SweptProtrusion.GetPaths", [&](LONG* n, SAFEARRAY** held) { return swept.early->GetPaths(n, held); },
       [&](LONG* n, SAFEARRAY** held) { return rig::InvokeWithOwnArray(swept.late.Get(), u"GetPaths", n, held); }},
      {"SweptProtrusion.GetSections", [&](LONG* n, SAFEARRAY** held) { return swept.early->GetSections(n, held); },
       [&](LONG* n, SAFEARRAY** held) {
         return rig::InvokeWithOwnArray(swept.late.Get(), u"GetSections", n, held);
       }},
      {"LoftedProtrusion.GetSections", [&](LONG* n, SAFEARRAY** held) { return lofted.early->GetSections(n, held); },
       [&](LONG* n, SAFEARRAY** held) {
         return rig::InvokeWithOwnArray(lofted.late.Get(), u"GetSections", n, held);
       }},
      {"ExtrudedProtrusion.GetProfiles",
       [&](LONG* n, SAFEARRAY** held) { return extruded.early->GetProfiles(n, held); },
       [&](LONG* n, SAFEARRAY** held) {
         return rig::InvokeWithOwnArray(extruded.late.Get(), u"GetProfiles", n, held);
       }},
  };
  {
    SCOPED_TRACE("the host's list refused");
    services.fail = true;
    // The section members answer E_FAIL for a list the services cannot give.
    rig::ExpectOwnArrayKept({members.begin(), members.begin() + 3}, own, E_FAIL);
    rig::ExpectOwnArrayKept({members.back()}, own, kServiceRefusal);
    services.fail = false;
  }
  {
    SCOPED_TRACE("a listed object without a face");
    services.sections = {listed, faceless};
    rig::ExpectOwnArrayKept(members, own, E_NOINTERFACE);
  }
  services.sections = {listed};
  LeftArrays left;
  {
    SCOPED_TRACE("the packing of the host objects refused");
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutUnknownsInSafeArray> pack(
        [&](LONG, IUnknown* const*, SAFEARRAY** holder) { return left.FailLeaving(holder); });
    rig::ExpectOwnArrayKept({members.begin(), members.begin() + 3}, own, kServiceRefusal);
  }
  {
    SCOPED_TRACE("the packing of the client's objects refused");
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> pack(
        [&](LONG, IDispatch* const*, SAFEARRAY** holder) { return left.FailLeaving(holder); });
    rig::ExpectOwnArrayKept(members, own, kServiceRefusal);
  }
  EXPECT_EQ(0, left.Uses()) << "a failed packing's array was destroyed";
  EXPECT_EQ(0, services.leftoverGivenBack) << "the failed listing's records were given back";
}

// ---------------------------------------------------------------- the occurrence items

// The occurrence items (37028) fail having written an array of the task
// allocator holding the leftover: the member returns the failure, the array
// is neither freed nor its item released (the test frees it).
TEST_F(ServiceOutputs, AFailedOccurrenceListing) {
  // Each call's array holds a leftover of its own: a library that frees the
  // array releases it first.
  std::vector<std::pair<IUnknown**, std::unique_ptr<rig::Leftover>>> left;
  host::ScopedOrdinal<Module::PartModelling, 37028> items([&](IUnknown*, LONG* count, IUnknown*** list) {
    auto** array = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*)));
    auto item = std::make_unique<rig::Leftover>("a failed listing's item");
    array[0] = item->AsUnknown();
    left.emplace_back(array, std::move(item));
    *list = array;
    *count = 1;
    return kServiceRefusal;
  });
  auto itemUses = [&] {
    int uses = 0;
    for (const auto& entry : left) uses += entry.second->Uses();
    return uses;
  };
  auto chamfer = Open<IWeldChamferAuto, WeldChamferHost>("weld chamfer", DIID_WeldChamfer, IID_IWeldChamferAuto);
  auto* occurrence = Make<rig::FakeDispatch>("occurrence");
  const std::vector<ServiceRow> rows = {
      {"WeldChamfer.GetOccurrences", kServiceRefusal,
       [&](Binding b) {
         SAFEARRAY* out = nullptr;
         return b == Binding::Early ? chamfer.early->GetOccurrences(&out)
                                    : MemberAnswer(rig::Invoke(chamfer.late.Get(), u"GetOccurrences", DISPATCH_METHOD));
       }},
      {"WeldChamfer.OccurrenceEdges", kServiceRefusal,
       [&](Binding b) {
         IDispatch* edges = nullptr;
         const HRESULT hr = b == Binding::Early
                                ? chamfer.early->get_OccurrenceEdges(occurrence, 1, &edges)
                                : MemberAnswer(rig::Invoke(chamfer.late.Get(), u"OccurrenceEdges", DISPATCH_PROPERTYGET,
                                                           {VarObject(occurrence), rig::VarI4(1)}));
         EXPECT_EQ(nullptr, edges);
         return hr;
       }},
  };
  RunRows(rows, [&] { EXPECT_EQ(0, itemUses()) << "a failed listing's array was freed"; });
  for (auto& [array, item] : left)
    if (item->Uses() == 0) CoTaskMemFree(array);  // else the library freed it: its item reports it
}

// ---------------------------------------------------------------- the kernel's class of an entity

// The kernel's class query fails having written a class: a proxy of several
// entities is handed out as neither faces nor edges (S_OK, nothing written),
// the proxy's set slots never asked.
TEST_F(ServiceOutputs, AFailedKernelClassQuery) {
  using Proxy = rig::FakeHostObject<testing::NiceMock<Mock<IMultiProxy>>, StrictMock<Mock<IAutomationObjectSource>>>;
  auto* proxy = Make<Proxy>("reference proxy", IID_NULL, nullptr);
  ON_CALL(*proxy, GetEntities(_, _, _)).WillByDefault([](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
    tags->Append(101);
    tags->Append(102);
    return S_OK;
  });
  int queries = 0;
  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> kernel([&](KernelTag, int* entityClass) {
    ++queries;
    *entityClass = VX_CLASS_FACE;
    return host::VX_ERROR_NOT_AN_ENTITY;
  });
  auto curve = Open<IKeyPointCurveAuto, KeyPointCurveHost>("key-point curve", DIID_KeyPointCurve,
                                                          IID_IKeyPointCurveAuto);
  EXPECT_CALL(*curve.host, GetStartObject(_)).Times(2).WillRepeatedly(rig::GiveObject(proxy));
  for (Binding b : kBindings) {
    SCOPED_TRACE(BindingName(b));
    if (b == Binding::Early) {
      IDispatch* out = nullptr;
      EXPECT_EQ(S_OK, curve.early->get_StartObject(&out));
      EXPECT_EQ(nullptr, out);
    } else {
      rig::LateCall late = rig::Invoke(curve.late.Get(), u"StartObject", DISPATCH_PROPERTYGET);
      EXPECT_EQ(S_OK, late.hr);
      EXPECT_TRUE(late.result.vt == VT_EMPTY || (late.result.vt == VT_DISPATCH && !late.result.pdispVal));
    }
  }
  EXPECT_EQ(2, queries);
}

// ---------------------------------------------------------------- the cookies of an opening

// An opening that fails having written a cookie: the part-modelling bracket
// (12053; it closes once a persist manager is found) closes (12054) with
// none, not the cookie the failed opening wrote; a named operation (236) that
// fails is not open and closes nothing (245).
TEST_F(ServiceOutputs, TheCookieOfAFailedOpening) {
  std::vector<LONG> closed;
  host::ScopedOrdinal<Module::PartModelling, 12053> begin([](IUnknown*, LONG* cookie) {
    *cookie = 77;
    return kServiceRefusal;
  });
  host::ScopedOrdinal<Module::PartModelling, 12054> end([&](IUnknown*, LONG* cookie) {
    closed.push_back(*cookie);
    return S_OK;
  });
  host::ScopedOrdinal<Module::DocumentEngine, 216> announce([](IUnknown*, const IID*) { return S_OK; });
  host::ScopedOrdinal<Module::DocumentEngine, 217> complete([] { return S_OK; });
  host::ScopedOrdinal<Module::DocumentEngine, 236> open([](IUnknown*, LPCOLESTR, LONG, LONG* cookie) {
    *cookie = 5;
    return kServiceRefusal;
  });
  host::ScopedOrdinal<Module::DocumentEngine, 245> close([&](IUnknown*, LONG cookie, LONG) {
    closed.push_back(cookie);
    return S_OK;
  });
  auto plane = Open<IRefPlaneAuto, RefPlaneHost>("reference plane", DIID_RefPlane, IID_IRefPlaneAuto);
  auto sets = Open<IProfileSetsAuto, ProfileSetsHost>("profile sets", DIID_ProfileSets, IID_IProfileSetsAuto);
  auto* owner = Make<rig::HostFake<Mock<IPersistManager>>>("document");
  EXPECT_CALL(*sets.host, GetParent(_)).Times(2).WillRepeatedly(rig::GiveObject(owner));
  EXPECT_CALL(*sets.host, AddProfileSet(_)).Times(2).WillRepeatedly(testing::Return(E_ACCESSDENIED));
  const std::vector<ServiceRow> rows = {
      {"RefPlane.put_Visible (the bracket)", S_OK,
       [&](Binding b) {
         return b == Binding::Early ? plane.early->put_Visible(VARIANT_TRUE)
                                    : MemberAnswer(rig::Invoke(plane.late.Get(), u"Visible", DISPATCH_PROPERTYPUT,
                                                               {rig::VarBool(true)}));
       }},
      {"ProfileSets.Add (the named operation)", E_ACCESSDENIED,
       [&](Binding b) {
         IDispatch* made = nullptr;
         const HRESULT hr = b == Binding::Early
                                ? sets.early->Add(&made)
                                : MemberAnswer(rig::Invoke(sets.late.Get(), u"Add", DISPATCH_METHOD));
         EXPECT_EQ(nullptr, made);
         return hr;
       }},
  };
  RunRows(rows);
  // The bracket closed twice, with no cookie; no named operation closed.
  EXPECT_EQ((std::vector<LONG>{0, 0}), closed);
}

}  // namespace
