// The pattern parameters end to end on a pattern, early- and late-bound: a
// curve set written and read back (a curve without a reference reads back
// with a null reference, S_OK); outputs refused before the host; the
// occurrence members over definitions answering both occurrence interfaces,
// one, or neither; the suppression change announced on the interface it
// changes and completed on every path.
#include <string>
#include <vector>

#include "fakes/features.h"
#include "fakes/patterns.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/patterns.h"

namespace {

using rig::Mock;
using testing::_;
using testing::Return;

using ParametersPatternHost =
    rig::FakeHostObject<testing::NiceMock<Mock<IPatternInternal>>, testing::NiceMock<Mock<IFeatureInternal>>,
                        testing::NiceMock<Mock<IPatternFeatureInternal>>, testing::NiceMock<Mock<IPersistManager>>>;
using BothDefinition = rig::HostFake<Mock<IPatternParameters>, Mock<IOccurrenceSuppression>>;
using ParametersOnlyDefinition = rig::HostFake<Mock<IPatternParameters>>;
using SuppressionOnlyDefinition = rig::HostFake<Mock<IOccurrenceSuppression>>;

using ParameterArgs = std::tuple<JUnknownList*, JUnknownList*, IUnknown**, LONG*, DOUBLE*, LONG*, LONG*, DOUBLE*,
                                 JUnknownList*, IUnknown**, LONG*, DOUBLE*, LONG*, LONG*, DOUBLE*, LONG*, JLongList*,
                                 JInsertedOccurrenceList*, LONG*, LONG*, IUnknown**>;

class PatternParameters : public rig::FaceTest<ParametersPatternHost, IPatternAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    pattern = Open("host pattern", DIID_Pattern, IID_IPatternAuto);
    ASSERT_TRUE(early_);
  }
  void TearDown() override {
    given = nullptr;
    storedCurves.clear();
    FaceTest::TearDown();
  }

  ParametersPatternHost* pattern = nullptr;
  rig::FakeObject* given = nullptr;  // the definition the host hands out
  std::vector<ComPtr<IUnknown>> storedCurves;
  std::vector<std::string> journal;

  host::ScopedOrdinal<host::Module::PartModelling, 37205> definition_{
      [this](IUnknown* feature, LONG, IUnknown** out, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {
        EXPECT_EQ(pattern->Identity(), feature);
        journal.push_back("definition");
        *out = given ? given->AsUnknown() : nullptr;
        if (*out) (*out)->AddRef();
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::DocumentEngine, 216> announce_{[this](IUnknown* object, const IID* iid) {
    journal.push_back(std::string("announce ") +
                      (IsEqualIID(*iid, IID_IOccurrenceSuppression)  ? "suppression"
                       : IsEqualIID(*iid, IID_IReferenceOccurrence) ? "reference occurrence"
                                                                     : "?") +
                      (object ? "" : " of nothing"));
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::DocumentEngine, 217> complete_{[this] {
    journal.push_back("complete");
    return S_OK;
  }};
};

// What one curve set's setter writes, its getter reads back: the referenced
// objects of the client's curves and no reference.
TEST_F(PatternParameters, CurvesRoundTrip) {
  auto* definition = Make<ParametersOnlyDefinition>("definition");
  given = definition;
  // The host's curve: a proxy whose automation object is the client's curve.
  auto* curveObject = Make<rig::FakeDispatch>("curve");
  auto* entity = Make<rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>>("host curve");
  ON_CALL(*entity, GetAutomationObject(_, _)).WillByDefault([curveObject](REFIID riid, void** out) {
    return curveObject->QueryInterface(riid, out);
  });
  auto* proxy = Make<rig::HostFake<Mock<IReferenceProxy>>>("curve proxy");
  ON_CALL(*proxy, GetReferencedCount(_)).WillByDefault([](LONG* count) {
    *count = 1;
    return S_OK;
  });
  ON_CALL(*proxy, GetReferencedObjects(_, _)).WillByDefault([entity](LONG* count, IUnknown** objects) {
    *count = 1;
    (objects[0] = entity->AsUnknown())->AddRef();
    return S_OK;
  });
  EXPECT_CALL(*definition, SetParametersArgs(_)).WillOnce([this](ParameterArgs args) {
    EXPECT_EQ(nullptr, std::get<0>(args));
    JUnknownList* curves = std::get<1>(args);
    EXPECT_NE(nullptr, std::get<2>(args));
    EXPECT_EQ(nullptr, *std::get<2>(args));
    for (LONG i = 0; i < curves->GetSize(); ++i) storedCurves.emplace_back((*curves)[i]);
    EXPECT_EQ(nullptr, std::get<8>(args));
    EXPECT_EQ(nullptr, std::get<20>(args));
    return S_OK;
  });
  EXPECT_CALL(*definition, GetParametersArgs(_)).WillOnce([this](ParameterArgs args) {
    JUnknownList* curves = std::get<1>(args);
    for (ComPtr<IUnknown>& curve : storedCurves) {
      curves->Add(curve.Get());
      curve->AddRef();
    }
    *std::get<2>(args) = nullptr;
    return S_OK;
  });
  SAFEARRAY* clientCurves = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(clientCurves, &at, proxy->Identity());
  ASSERT_EQ(S_OK, early_->SetCurve1Curves(1, &clientCurves, nullptr));
  SafeArrayDestroy(clientCurves);
  ASSERT_EQ(1u, storedCurves.size());
  EXPECT_EQ(entity->AsUnknown(), storedCurves[0].Get());

  LONG count = -1;
  SAFEARRAY* read = nullptr;
  auto* stale = Make<rig::FakeDispatch>("stale reference");
  IDispatch* reference = stale;
  EXPECT_EQ(S_OK, early_->GetCurve1Curves(&count, &read, &reference));
  EXPECT_EQ(1, count);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(nullptr, reference);
  IUnknown* element = nullptr;
  EXPECT_EQ(S_OK, SafeArrayGetElement(read, &at, &element));
  EXPECT_EQ(curveObject->AsUnknown(), element);
  if (element) element->Release();
  SafeArrayDestroy(read);
  storedCurves.clear();
  for (const host::ErrorReport& report : Reports())
    ADD_FAILURE() << report.memberName << " " << std::hex << report.hr << " " << report.sourcePath;
}

// Null outputs are refused before the definition is looked up.
TEST_F(PatternParameters, RefusesNullOutputs) {
  given = Make<ParametersOnlyDefinition>("definition");
  LONG count = 0, value = 0;
  double number = 0;
  SAFEARRAY* curves = nullptr;
  IDispatch* reference = nullptr;
  VARIANT_BOOL flag = 0;
  EXPECT_EQ(E_INVALIDARG, early_->GetCurve1Curves(nullptr, &curves, &reference));
  EXPECT_EQ(E_INVALIDARG, early_->GetCurve2Curves(&count, &curves, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->GetCurve1Data(&value, nullptr, &value, &value, &number));
  EXPECT_EQ(E_INVALIDARG, early_->GetTransformType(nullptr, &value, &reference));
  EXPECT_EQ(E_INVALIDARG, early_->get_ReferenceOccurrence(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_Suppressed(1, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->InsertOccurrence(nullptr, 1.0));
  EXPECT_TRUE(journal.empty());
  (void)flag;
  host::ClearErrorJournal();
}

// The occurrence members take the occurrence suppression where the
// definition has it, the parameters where not, and fail with neither. The
// suppression's change is announced on the suppression itself.
TEST_F(PatternParameters, OccurrencesOverTheDefinitionsInterfaces) {
  enum class Has { Both, Suppression, Parameters, Neither };
  struct Case {
    const char* name;
    Has has;
  };
  for (const Case& c : {Case{"both", Has::Both}, Case{"suppression only", Has::Suppression},
                        Case{"parameters only", Has::Parameters}, Case{"neither", Has::Neither}}) {
    SCOPED_TRACE(c.name);
    journal.clear();
    Mock<IOccurrenceSuppression>* suppression = nullptr;
    Mock<IPatternParameters>* parameters = nullptr;
    rig::FakeObject* definition = nullptr;
    switch (c.has) {
      case Has::Both: {
        auto* both = Make<BothDefinition>("both");
        suppression = both;
        parameters = both;
        definition = both;
        break;
      }
      case Has::Suppression: {
        auto* one = Make<SuppressionOnlyDefinition>("suppression");
        suppression = one;
        definition = one;
        break;
      }
      case Has::Parameters: {
        auto* one = Make<ParametersOnlyDefinition>("parameters");
        parameters = one;
        definition = one;
        break;
      }
      case Has::Neither:
        definition = Make<rig::FakeUnknown>("neither");
        break;
    }
    given = definition;
    if (suppression) {
      EXPECT_CALL(*suppression, GetEntries(_, 0)).WillRepeatedly([](JOccurrenceSuppressionList* entries, LONG) {
        entries->Add(OccurrenceSuppressionEntry{0, 2, {}});
        entries->Add(OccurrenceSuppressionEntry{1, 3, {}});
        return S_OK;
      });
      EXPECT_CALL(*suppression, SetSuppressed(3, 1)).WillOnce(Return(S_OK));
      if (parameters) {
        EXPECT_CALL(*parameters, GetParametersArgs(_)).Times(0);
        EXPECT_CALL(*parameters, SetOccurrenceSuppressed(_, _)).Times(0);
      }
    } else if (parameters) {
      EXPECT_CALL(*parameters, GetParametersArgs(_)).WillRepeatedly([](ParameterArgs args) {
        EXPECT_NE(nullptr, std::get<16>(args));
        std::get<16>(args)->Add(3);
        return S_OK;
      });
      EXPECT_CALL(*parameters, SetOccurrenceSuppressed(3, 1)).WillOnce(Return(S_OK));
    }
    const HRESULT expected = c.has == Has::Neither ? E_FAIL : S_OK;
    VARIANT_BOOL suppressed = 7;
    EXPECT_EQ(expected, early_->get_Suppressed(3, &suppressed));
    EXPECT_EQ(c.has == Has::Neither ? VARIANT_FALSE : VARIANT_TRUE, suppressed);
    // A VARIANT_BOOL of any nonzero value suppresses; late-bound as well.
    EXPECT_EQ(expected, early_->put_Suppressed(3, 1));
    if (suppression) {
      EXPECT_EQ((std::vector<std::string>{"definition", "definition", "announce suppression", "complete"}), journal);
    }
    journal.clear();
    if (c.has != Has::Neither) {
      rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Suppressed", DISPATCH_PROPERTYGET, {rig::VarI4(2)});
      EXPECT_EQ(S_OK, late.hr);
      EXPECT_EQ(VT_BOOL, late.result.vt);
    }
    if (c.has == Has::Neither) {
      EXPECT_EQ(2u, Reports().size());
    } else {
      EXPECT_TRUE(Reports().empty());
    }
    host::ClearErrorJournal();
    given = nullptr;
    testing::Mock::VerifyAndClearExpectations(definition);
  }
}

// A failed suppression change still completes its announcement.
TEST_F(PatternParameters, FailedSuppressionCompletesItsAnnouncement) {
  auto* definition = Make<SuppressionOnlyDefinition>("suppression");
  given = definition;
  EXPECT_CALL(*definition, SetSuppressed(4, 0)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->put_Suppressed(4, VARIANT_FALSE));
  EXPECT_EQ((std::vector<std::string>{"definition", "announce suppression", "complete"}), journal);
  host::ClearErrorJournal();
}

}  // namespace
