// The pattern parts collection's adders and the pattern's occurrence index,
// end to end, early- and late-bound. Add makes a part from the source's
// identity; AddByCurve repeats the object the collection's model gives along
// a new definition its patterns make from the client's curves, data and
// transform. The occurrence index is the host's number plus 1, and the
// host's largest number, which has no successor, is refused.
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "fakes/documents.h"
#include "fakes/patterns.h"
#include "fakes/persist.h"
#include "fakes.h"
#include "fakes/proxies.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/models.h"
#include "idl/patterns.h"

namespace {

using rig::Mock;
using testing::_;
using testing::Return;

// ---------------------------------------------------------------- the pattern parts

using PartsHost = rig::FakeHostObject<testing::NiceMock<Mock<IPatternPartsInternal>>>;
using PartsModel = rig::FakeHostObject<testing::NiceMock<Mock<IModelInternal>>>;
using PartsBuilder = rig::HostFake<Mock<IPatternsInternal>>;
using PartsDefinitionArgs =
    std::tuple<IUnknown**, JUnknownList*, JUnknownList*, IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, JUnknownList*,
               IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, LONG, JLongList*, JInsertedOccurrenceList*, LONG, LONG,
               IUnknown*>;

class PatternPartsAdd : public rig::FaceTest<PartsHost, IPatternPartsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    parts = Open("host pattern parts", DIID_PatternParts, IID_IPatternPartsAuto);
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new pattern part");
    source = Make<rig::FakeDispatch>("source");
    model = Make<PartsModel>("model", DIID_Model, factory_.Get());
    repeated = Make<rig::FakeUnknown>("object to repeat");
    builder = Make<PartsBuilder>("model's patterns");
    definition = Make<rig::FakeUnknown>("definition");
    transform = Make<rig::FakeDispatch>("transform");
    ON_CALL(*parts, GetParent(_)).WillByDefault(rig::GiveObject(model));
    Mock<IModelInternal>& m = *model;
    ON_CALL(m, GetPatternPartSource(_)).WillByDefault(rig::GiveObject(repeated));
    ON_CALL(m, GetObject14(_)).WillByDefault(rig::GiveObject(builder));
  }
  HRESULT AddByCurve(IDispatch** out) {
    return early_->AddByCurve(0, nullptr, nullptr, 11, 12.5, 13, 14, 15.5, 0, nullptr, nullptr, 21, 22.5, 23, 24,
                              25.5, 31, 32, transform, 0, 0, 0, 0, 0, 0, out);
  }

  PartsHost* parts = nullptr;
  rig::FakeDispatch *created = nullptr, *source = nullptr, *transform = nullptr;
  PartsModel* model = nullptr;
  rig::FakeUnknown *repeated = nullptr, *definition = nullptr;
  PartsBuilder* builder = nullptr;
};

// Add: the source's identity to the host, the new part handed back; a null
// source or output refused before the host, a source without an identity
// reported.
TEST_F(PatternPartsAdd, AddFromASource) {
  EXPECT_CALL(*parts, Add(source->AsUnknown(), _)).Times(2).WillRepeatedly(rig::GiveObjectAt<1>(created));
  ComPtr<IDispatch> part;
  ASSERT_EQ(S_OK, early_->Add(source, part.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), part.Get());
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(source)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  testing::Mock::VerifyAndClearExpectations(parts);

  EXPECT_CALL(*parts, Add(_, _)).Times(0);
  IDispatch* out = created;
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->Add(source, nullptr));
  auto* refusing = Make<rig::RefusingDispatch>("source without an identity");
  EXPECT_EQ(E_NOINTERFACE, early_->Add(refusing, &out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\patternparts",
                          "CDPatternParts::IPatternPartsAutoImp", "Add");
}

// AddByCurve: the model's object to repeat is the definition's only feature;
// an empty curve 1 and curve 2 with null references, the data and transform
// values as given, the transform object (no reference) as its own IUnknown,
// reference occurrence 0 and empty lists; the part made from the
// definition.
TEST_F(PatternPartsAdd, ByCurveRepeatsTheModelsObject) {
  EXPECT_CALL(*builder, CreateDefinitionArgs(_)).Times(2).WillRepeatedly([this](PartsDefinitionArgs args) {
    JUnknownList* features = std::get<1>(args);
    EXPECT_EQ(1, features->GetSize());
    if (features->GetSize() == 1) {
      EXPECT_EQ(repeated->AsUnknown(), (*features)[0]);
    }
    EXPECT_EQ(0, std::get<2>(args)->GetSize());
    EXPECT_EQ(nullptr, std::get<3>(args));
    EXPECT_EQ(std::make_tuple(11, 12.5, 13, 14, 15.5),
              std::make_tuple(std::get<4>(args), std::get<5>(args), std::get<6>(args), std::get<7>(args),
                              std::get<8>(args)));
    EXPECT_EQ(0, std::get<9>(args)->GetSize());
    EXPECT_EQ(nullptr, std::get<10>(args));
    EXPECT_EQ(std::make_tuple(21, 22.5, 23, 24, 25.5),
              std::make_tuple(std::get<11>(args), std::get<12>(args), std::get<13>(args), std::get<14>(args),
                              std::get<15>(args)));
    EXPECT_EQ(0, std::get<16>(args));
    EXPECT_EQ(0, std::get<17>(args)->GetSize());
    EXPECT_EQ(0, std::get<18>(args)->GetSize());
    EXPECT_EQ(31, std::get<19>(args));
    EXPECT_EQ(32, std::get<20>(args));
    EXPECT_EQ(transform->AsUnknown(), std::get<21>(args));
    (*std::get<0>(args) = definition->AsUnknown())->AddRef();
    return S_OK;
  });
  EXPECT_CALL(*parts, Add(definition->AsUnknown(), _)).Times(2).WillRepeatedly(rig::GiveObjectAt<1>(created));
  ComPtr<IDispatch> part;
  ASSERT_EQ(S_OK, AddByCurve(part.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), part.Get());
  SAFEARRAY* none = nullptr;
  VARIANT noneRef;
  VariantInit(&noneRef);
  noneRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  noneRef.pparray = &none;
  std::vector<VARIANT> args = {rig::VarI4(0),   noneRef,        rig::VarObject(nullptr), rig::VarI4(11),
                               rig::VarR8(12.5), rig::VarI4(13), rig::VarI4(14),          rig::VarR8(15.5),
                               rig::VarI4(0),   noneRef,        rig::VarObject(nullptr), rig::VarI4(21),
                               rig::VarR8(22.5), rig::VarI4(23), rig::VarI4(24),          rig::VarR8(25.5),
                               rig::VarI4(31),  rig::VarI4(32), rig::VarObject(transform)};
  for (int i = 0; i < 6; ++i) args.push_back(rig::VarR8(0));
  DISPID id = 0;
  ASSERT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), u"AddByCurve", &id));
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(1, repeated->RefCount());
  EXPECT_EQ(1, definition->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// Nothing is made when the collection's parent is no model (that query's
// failure) or the model gives no object to repeat (E_POINTER); the output is
// null either way.
TEST_F(PatternPartsAdd, ByCurveNeedsTheModelsObject) {
  EXPECT_CALL(*builder, CreateDefinitionArgs(_)).Times(0);
  EXPECT_CALL(*parts, Add(_, _)).Times(0);
  Mock<IModelInternal>& m = *model;
  EXPECT_CALL(m, GetPatternPartSource(_)).WillOnce([](IUnknown** out) {
    *out = nullptr;
    return S_OK;
  });
  IDispatch* out = created;
  EXPECT_EQ(E_POINTER, AddByCurve(&out));
  EXPECT_EQ(nullptr, out);
  auto* notAModel = Make<rig::FakeDispatch>("parent that is no model");
  ON_CALL(*parts, GetParent(_)).WillByDefault(rig::GiveObject(notAModel));
  out = created;
  EXPECT_EQ(E_NOINTERFACE, AddByCurve(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, AddByCurve(nullptr));
}

// ---------------------------------------------------------------- the pattern's occurrence index

using IndexPatternHost = rig::FakeHostObject<testing::NiceMock<Mock<IPatternInternal>>,
                                             testing::NiceMock<Mock<IPatternFeatureInternal>>>;

class PatternOccurrenceIndex : public rig::FaceTest<IndexPatternHost, IPatternAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    pattern = Open("host pattern", DIID_Pattern, IID_IPatternAuto);
    ASSERT_TRUE(early_);
    object = Make<rig::FakeDispatch>("occurrence object");
  }
  Mock<IPatternFeatureInternal>& Block() { return *pattern; }
  IndexPatternHost* pattern = nullptr;
  rig::FakeDispatch* object = nullptr;
};

// The host's 0-based number plus 1, for the object's identity; early- and
// late-bound.
TEST_F(PatternOccurrenceIndex, NumbersFromOne) {
  EXPECT_CALL(Block(), GetOccurrenceIndex(object->AsUnknown(), _))
      .WillOnce([](IUnknown*, LONG* index) {
        *index = 0;
        return S_OK;
      })
      .WillOnce([](IUnknown*, LONG* index) {
        *index = 41;
        return S_OK;
      });
  LONG occurrence = -1;
  ASSERT_EQ(S_OK, early_->get_OccurrenceIndex(object, &occurrence));
  EXPECT_EQ(1, occurrence);
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"OccurrenceIndex", DISPATCH_PROPERTYGET, {rig::VarObject(object)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(42, late.result.lVal);
  EXPECT_TRUE(Reports().empty());
}

// The host's largest number has no successor: E_UNEXPECTED, the output as it
// was; the host's failure returned unreported, the output as it was; a null
// object or output refused before the host; an object without an identity
// reported.
TEST_F(PatternOccurrenceIndex, Refusals) {
  EXPECT_CALL(Block(), GetOccurrenceIndex(_, _))
      .WillOnce([](IUnknown*, LONG* index) {
        *index = std::numeric_limits<LONG>::max();
        return S_OK;
      })
      .WillOnce(Return(E_ABORT));
  LONG occurrence = -1;
  EXPECT_EQ(E_UNEXPECTED, early_->get_OccurrenceIndex(object, &occurrence));
  EXPECT_EQ(-1, occurrence);
  EXPECT_EQ(E_ABORT, early_->get_OccurrenceIndex(object, &occurrence));
  EXPECT_EQ(-1, occurrence);
  EXPECT_TRUE(Reports().empty());
  testing::Mock::VerifyAndClearExpectations(pattern);
  EXPECT_CALL(Block(), GetOccurrenceIndex(_, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(nullptr, &occurrence));
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(object, nullptr));
  auto* refusing = Make<rig::RefusingDispatch>("object without an identity");
  EXPECT_EQ(E_NOINTERFACE, early_->get_OccurrenceIndex(refusing, &occurrence));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, ".\\src\\Cdpattrn", "CDPattern::IPatternAutoImp",
                          "get_OccurrenceIndex");
}

}  // namespace
