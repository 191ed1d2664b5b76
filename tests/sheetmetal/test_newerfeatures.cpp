// Bend-angle changes, deleted sheet-metal faces and conversions to sheet
// metal with their collections, end to end: the rows of the common feature
// and collection members, the slot tables against PART.tlb, the objects the
// features hold (handed to the host as host objects, read back through its
// automation-object source), and the three Adds.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// The newer items: the parent falls back on the part-modelling services,
// the name goes through them; only the application and GetStyle report. Their
// collections: the application and Item.
constexpr rig::FeatureLines kNewerLines{.application = rig::kReportsWithoutLine, .style = rig::kReportsWithoutLine};

ZQ_SUITE_ROW(ChangeBendAngleRow, rig::FeatureRow, ChangeBendAngle, ".\\src\\CDChangeBA", rig::kPartServicesVariants,
             kNewerLines);
ZQ_SUITE_ROW(ChangeBendAnglesRow, rig::CollectionRow, ChangeBendAngles, ".\\src\\CDChangeBA",
             rig::kApplicationItemLines);
ZQ_SUITE_ROW(DelSMFaceRow, rig::FeatureRow, DelSMFace, ".\\src\\CDDelSMFace", rig::kPartServicesVariants, kNewerLines);
ZQ_SUITE_ROW(DelSMFacesRow, rig::CollectionRow, DelSMFaces, ".\\src\\CDDelSMFace", rig::kApplicationItemLines);
ZQ_SUITE_ROW(ConvToSMRow, rig::FeatureRow, ConvToSM, ".\\src\\CDConvToSM", rig::kPartServicesVariants, kNewerLines);
ZQ_SUITE_ROW(ConvToSMsRow, rig::CollectionRow, ConvToSMs, ".\\src\\CDConvToSM", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ChangeBendAngle, ChangeBendAngleRow);
ZQ_COLLECTION_SUITE(ChangeBendAngles, ChangeBendAnglesRow);
ZQ_FEATURE_SUITE(DelSMFace, DelSMFaceRow);
ZQ_COLLECTION_SUITE(DelSMFaces, DelSMFacesRow);
ZQ_FEATURE_SUITE(ConvToSM, ConvToSMRow);
ZQ_COLLECTION_SUITE(ConvToSMs, ConvToSMsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class NewerSlotTables : public rig::ServerTest {};

// The objects read back: the recorder holds none (Nothing, no further call);
// written: each the client's object (no host object behind it: its own IUnknown).
TEST_F(NewerSlotTables, ChangeBendAngle) {
  using B = IChangeBendAngleInternal;
  auto* change = Make<rig::FeatureRecorder<B>>("host bend-angle change", DIID_ChangeBendAngle, factory_.Get());
  std::vector<rig::SlotRow> rows = sheetmetal_test::NewerItemRows<B>();
  rig::AddClientArgRows<B>(rows, {{"put_FirstObject", 7}, {"put_SecondObject", 9}, {"put_Angle", 11}});
  rig::AddOutputRows<B>(rows, {{"get_FirstObject", 6}, {"get_SecondObject", 8}, {"get_Angle", 10}});
  rig::ExpectSlotTable(change, {DIID_ChangeBendAngle, IID_IChangeBendAngleAuto, rows, sheetmetal_test::NewerItemElsewhere("ChangeBendAngle")});
}

TEST_F(NewerSlotTables, ChangeBendAngles) {
  using L = IChangeBendAnglesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host bend-angle changes", DIID_ChangeBendAngles,
                                                           factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"Add", {rig::Slot<L>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_ChangeBendAngles, IID_IChangeBendAnglesAuto, rows});
}

// Position 24 reaches slot 7, 25 slot 6.
TEST_F(NewerSlotTables, DelSMFace) {
  using D = IDelSMFaceInternal;
  auto* face = Make<rig::FeatureRecorder<D>>("host deleted face", DIID_DelSMFace, factory_.Get());
  std::vector<rig::SlotRow> rows = sheetmetal_test::NewerItemRows<D>();
  rows.push_back({"DelSMFaceEntrySeven", {rig::Slot<D>(7, {rig::kClientArgs})}});
  rows.push_back({"DelSMFaceEntrySix", {rig::Slot<D>(6, {rig::kClientArgs})}});
  rig::ExpectSlotTable(face, {DIID_DelSMFace, IID_IDelSMFaceAuto, rows, sheetmetal_test::NewerItemElsewhere("DelSMFace")});
}

TEST_F(NewerSlotTables, DelSMFaces) {
  using L = IDelSMFacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host deleted faces", DIID_DelSMFaces, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"Add", {rig::Slot<L>(8, {rig::kClientArgs})}});
  rig::ExpectSlotTable(list, {DIID_DelSMFaces, IID_IDelSMFacesAuto, rows});
}

// Position 26 hands the host two outputs of its own, whatever the client gives.
TEST_F(NewerSlotTables, ConvToSM) {
  using C = IConvToSMInternal;
  auto* conversion = Make<rig::FeatureRecorder<C>>("host conversion", DIID_ConvToSM, factory_.Get());
  std::vector<rig::SlotRow> rows = sheetmetal_test::NewerItemRows<C>();
  rows.push_back({"get_ConvertedObject", {rig::Slot<C>(6, {"out"})}});
  rows.push_back({"put_ConvertedObject", {rig::Slot<C>(7, {rig::kClientArgs})}});
  rows.push_back({"ConvToSMEntryEight", {rig::Slot<C>(8, {"out", "out"})}});
  rig::ExpectSlotTable(conversion, {DIID_ConvToSM, IID_IConvToSMAuto, rows, sheetmetal_test::NewerItemElsewhere("ConvToSM")});
}

// The harness's count is more than its array holds: Add is ConvToSMsAdd's.
TEST_F(NewerSlotTables, ConvToSMs) {
  using L = IConvToSMsInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host conversions", DIID_ConvToSMs, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_ConvToSMs, IID_IConvToSMsAuto, rig::CommonCollectionRows<L>(),
                              {{"Add", "ConvToSMsAdd.OptionInTheHostsCodes"}}});
}

// ---------------------------------------------------------------- what the tests share

// A face over a host object, with a client's automation object that has a
// host object behind it (the framework-automation module's lookup), one that
// has none, and the new feature a host's Add hands out.
template <class Host, class Automation>
class NewerFace : public rig::FaceTest<Host, Automation> {
 protected:
  void MakeObjects() {
    withHost = this->template Make<rig::FakeDispatch>("object with a host object");
    behind = this->template Make<rig::FakeUnknown>("host object");
    plain = this->template Make<rig::FakeDispatch>("plain object");
    created = this->template Make<rig::FakeDispatch>("new feature");
  }
  rig::FakeDispatch* withHost = nullptr;
  rig::FakeUnknown* behind = nullptr;
  rig::FakeDispatch* plain = nullptr;
  rig::FakeDispatch* created = nullptr;
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> hostObjects{[this](IDispatch* object, IUnknown** out) {
    if (object != withHost) return E_FAIL;
    behind->AddRef();
    *out = behind->AsUnknown();
    return S_OK;
  }};
};

// ---------------------------------------------------------------- bend-angle changes

using ChangeBendAnglesHost = rig::FakeHostObject<testing::StrictMock<Mock<IChangeBendAnglesInternal>>>;

class ChangeBendAnglesAdd : public NewerFace<ChangeBendAnglesHost, IChangeBendAnglesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    changes = Open("host bend-angle changes", DIID_ChangeBendAngles, IID_IChangeBendAnglesAuto);
    MakeObjects();
  }
  ChangeBendAnglesHost* changes = nullptr;
};

// The first object's host object, the second's own IUnknown (it has none)
// and the angle unchanged; the new change back, early- and late-bound.
TEST_F(ChangeBendAnglesAdd, HostObjectsOrTheirOwn) {
  EXPECT_CALL(*changes, Add(behind->AsUnknown(), plain->AsUnknown(), 30.0, _))
      .Times(2)
      .WillRepeatedly(rig::GiveObjectAt<3>(created));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(withHost, plain, 30.0, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD,
                                     {rig::VarObject(withHost), rig::VarObject(plain), rig::VarR8(30.0)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// A null object is E_INVALIDARG with the output nulled, before any host
// call; the host's failure is returned and its success without a new change
// is E_POINTER, the output null either way, nothing reported.
TEST_F(ChangeBendAnglesAdd, RefusalsAndHostAnswers) {
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_INVALIDARG, early_->Add(plain, nullptr, 1.0, &out));
  EXPECT_EQ(nullptr, out);
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_INVALIDARG, early_->Add(nullptr, plain, 1.0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_CALL(*changes, Add(_, _, _, _)).WillOnce(Return(E_ABORT)).WillOnce(Return(S_OK));
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_ABORT, early_->Add(plain, plain, 1.0, &out));
  EXPECT_EQ(nullptr, out);
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_POINTER, early_->Add(plain, plain, 1.0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// The parent: slot 4, and when that fails the part-modelling services'
// lookup of the outer object, whose answer then counts; nothing reported.
TEST_F(ChangeBendAnglesAdd, ParentFallsBackOnTheLookup) {
  auto* parent = Make<rig::FakeDispatch>("parent");
  HRESULT lookup = S_OK;
  host::ScopedOrdinal<Module::PartModelling, 12045> parents([&](IUnknown* object, REFIID riid, void** out) {
    EXPECT_EQ(changes->AsUnknown(), object);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    if (FAILED(lookup)) return lookup;
    parent->AddRef();
    *out = parent->AsUnknown();
    return S_OK;
  });
  EXPECT_CALL(*changes, GetParent(_)).Times(2).WillRepeatedly(Return(E_ABORT));
  IDispatch* found = nullptr;
  ASSERT_EQ(S_OK, early_->get_Parent(&found));
  EXPECT_EQ(static_cast<IDispatch*>(parent), found);
  found->Release();
  lookup = E_UNEXPECTED;
  EXPECT_EQ(E_UNEXPECTED, early_->get_Parent(&found));
  EXPECT_TRUE(Reports().empty());
}

// The object a feature holds, as the host hands out its automation object.
using HeldObject = rig::HostFake<Mock<IAutomationObjectSource>>;

using ChangeBendAngleHost = rig::FakeHostObject<testing::StrictMock<Mock<IChangeBendAngleInternal>>>;

class ChangeBendAngleObjects : public NewerFace<ChangeBendAngleHost, IChangeBendAngleAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    change = Open("host bend-angle change", DIID_ChangeBendAngle, IID_IChangeBendAngleAuto);
    MakeObjects();
    held = Make<HeldObject>("held object");
  }
  ChangeBendAngleHost* change = nullptr;
  HeldObject* held = nullptr;
};

// Each object read: the held object's automation object (its source's slot
// 3; when that fails its set form, slot 4, with 1 for the first object and 0
// for the second); nothing held is Nothing. Early- and late-bound.
TEST_F(ChangeBendAngleObjects, ReadBackThroughTheAutomationSource) {
  EXPECT_CALL(*change, GetFirstObject(_)).WillRepeatedly(rig::GiveObjectAt<0>(held));
  EXPECT_CALL(*change, GetSecondObject(_)).WillRepeatedly(rig::GiveObjectAt<0>(held));
  const auto give = [this](void** out) {
    plain->AddRef();
    *out = static_cast<IDispatch*>(plain);
    return S_OK;
  };
  EXPECT_CALL(*held, GetAutomationObject(_, _)).Times(2).WillRepeatedly([&](REFIID, void** out) { return give(out); });
  EXPECT_CALL(*held, GetAutomationObjectOfSet(_, _, _)).Times(0);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_FirstObject(&out));
  EXPECT_EQ(static_cast<IDispatch*>(plain), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"SecondObject", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(plain), late.result.pdispVal);
  late.result.Clear();
  testing::Mock::VerifyAndClearExpectations(held);

  std::vector<LONG> selectors;
  EXPECT_CALL(*held, GetAutomationObject(_, _)).WillRepeatedly(Return(E_FAIL));
  EXPECT_CALL(*held, GetAutomationObjectOfSet(_, _, _)).WillRepeatedly([&](LONG selector, REFIID, void** out) {
    selectors.push_back(selector);
    return give(out);
  });
  for (HRESULT (STDMETHODCALLTYPE IChangeBendAngleAuto::*get)(IDispatch**) :
       {&IChangeBendAngleAuto::get_FirstObject, &IChangeBendAngleAuto::get_SecondObject}) {
    ASSERT_EQ(S_OK, (early_.Get()->*get)(&out));
    EXPECT_EQ(static_cast<IDispatch*>(plain), out);
    out->Release();
  }
  EXPECT_EQ((std::vector<LONG>{1, 0}), selectors);

  EXPECT_CALL(*change, GetFirstObject(_)).WillOnce(Return(S_OK));
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(S_OK, early_->get_FirstObject(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->get_FirstObject(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// What a failed host call leaves in its output is not the caller's: the
// getters neither hand it out nor release it. The held object's slot failing
// ends the getter with its failure; the source's slot 3 failing falls back on
// slot 4, whose object is handed out; slot 4 failing too ends it with slot
// 4's failure and a null output. The object left behind keeps its count;
// both getters, early- and late-bound.
TEST_F(ChangeBendAngleObjects, WhatAFailedCallLeftIsNotHandedOut) {
  auto* left = Make<rig::FakeDispatch>("left by a failed call");
  const ComPtr<IUnknown> hostsOwn(left->AsUnknown());  // the host's own reference, beside the test's
  struct Case {
    const char* name;
    HRESULT heldAnswer;  // slot 5 or 7 of the bend-angle change
    HRESULT ownAnswer;   // slot 3 of the source (slot 4 answers S_OK with the plain object unless it fails)
    HRESULT setAnswer;
    HRESULT expected;
    IDispatch* handedOut;
  };
  const Case cases[] = {
      {"the held object", E_ACCESSDENIED, S_OK, S_OK, E_ACCESSDENIED, nullptr},
      {"its automation object", S_OK, E_FAIL, S_OK, S_OK, plain},
      {"its automation object and its set's", S_OK, E_FAIL, E_ABORT, E_ABORT, nullptr},
  };
  const auto heldObject = [&](const Case& c) {
    return [&](IUnknown** out) {
      if (FAILED(c.heldAnswer)) return rig::FailLeavingIn(out, c.heldAnswer, left);
      held->AddRef();
      *out = held->AsUnknown();
      return S_OK;
    };
  };
  for (const Case& c : cases) {
    for (const char16_t* member : {u"FirstObject", u"SecondObject"}) {
      for (bool late : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (late ? " late" : " early"));
        EXPECT_CALL(*change, GetFirstObject(_)).WillRepeatedly(heldObject(c));
        EXPECT_CALL(*change, GetSecondObject(_)).WillRepeatedly(heldObject(c));
        EXPECT_CALL(*held, GetAutomationObject(_, _)).WillRepeatedly(rig::FailLeaving(c.ownAnswer, left));
        EXPECT_CALL(*held, GetAutomationObjectOfSet(_, _, _)).WillRepeatedly([&](LONG, REFIID, void** out) {
          if (FAILED(c.setAnswer)) return rig::FailLeavingIn(out, c.setAnswer, left);
          plain->AddRef();
          *out = static_cast<IDispatch*>(plain);
          return S_OK;
        });
        ComPtr<IDispatch> out;
        if (late) {
          rig::LateCall call = rig::Invoke(dispatch_.Get(), member, DISPATCH_PROPERTYGET);
          EXPECT_EQ(c.expected, sheetmetal_test::LateHr(call));
          if (call.result.vt == VT_DISPATCH) out.Attach(call.result.pdispVal);
          call.result.vt = VT_EMPTY;
        } else {
          IDispatch* raw = reinterpret_cast<IDispatch*>(0x10);
          const bool first = member == std::u16string_view(u"FirstObject");
          EXPECT_EQ(c.expected, first ? early_->get_FirstObject(&raw) : early_->get_SecondObject(&raw));
          out.Attach(raw);
        }
        EXPECT_EQ(c.handedOut, out.Get());
        EXPECT_EQ(2, left->RefCount());
        testing::Mock::VerifyAndClearExpectations(held);
        testing::Mock::VerifyAndClearExpectations(static_cast<Mock<IChangeBendAngleInternal>*>(change));
      }
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// Each object written: the host object behind the client's, else its own
// IUnknown; a null object is E_INVALIDARG without a host call.
TEST_F(ChangeBendAngleObjects, WrittenAsHostObjects) {
  EXPECT_CALL(*change, SetFirstObject(behind->AsUnknown())).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_CALL(*change, SetSecondObject(plain->AsUnknown())).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, early_->put_FirstObject(withHost));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"FirstObject", DISPATCH_PROPERTYPUT, {rig::VarObject(withHost)}).hr);
  EXPECT_EQ(E_ABORT, early_->put_SecondObject(plain));
  EXPECT_EQ(E_INVALIDARG, early_->put_SecondObject(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- deleted faces

using DelSMFacesHost = rig::FakeHostObject<testing::StrictMock<Mock<IDelSMFacesInternal>>>;

class DelSMFacesAdd : public NewerFace<DelSMFacesHost, IDelSMFacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    faces = Open("host deleted faces", DIID_DelSMFaces, IID_IDelSMFacesAuto);
    MakeObjects();
  }
  DelSMFacesHost* faces = nullptr;
};

// The value reaches the host unchanged; the host's failure is returned and
// its success without a new feature is E_POINTER, the output null, nothing
// reported.
TEST_F(DelSMFacesAdd, HostAnswers) {
  const LONG_PTR wide = static_cast<LONG_PTR>(0x7700000000000021LL);
  EXPECT_CALL(*faces, Add(wide, _))
      .WillOnce(rig::GiveObjectAt<1>(created))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->Add(wide, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_ABORT, early_->Add(wide, &out));
  EXPECT_EQ(nullptr, out);
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_POINTER, early_->Add(wide, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->Add(wide, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- conversions

using ConvToSMsHost = rig::FakeHostObject<testing::StrictMock<Mock<IConvToSMsInternal>>>;

class ConvToSMsAdd : public NewerFace<ConvToSMsHost, IConvToSMsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    conversions = Open("host conversions", DIID_ConvToSMs, IID_IConvToSMsAuto);
    MakeObjects();
    EXPECT_CALL(*conversions, Add(_, _, _, _, 0.25, 0.75, _))
        .Times(testing::AnyNumber())
        .WillRepeatedly([this](IUnknown* object, LONG count, IUnknown** objects, LONG option, DOUBLE, DOUBLE,
                               IUnknown** out) {
          Conversion c{object, count, {}, option};
          for (LONG i = 0; objects && i < count; ++i) c.objects.push_back(objects[i]);
          seen.push_back(c);
          created->AddRef();
          *out = created->AsUnknown();
          return S_OK;
        });
  }
  HRESULT AddEarly(IDispatch* object, LONG count, SAFEARRAY** objects, const VARIANT& option) {
    IDispatch* out = nullptr;
    const HRESULT hr = early_->Add(object, count, objects, option, 0.25, 0.75, &out);
    if (out) out->Release();
    return hr;
  }
  HRESULT AddLate(IDispatch* object, const VARIANT& option) {
    SAFEARRAY* none = nullptr;
    VARIANT noObjects;
    VariantInit(&noObjects);
    noObjects.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    noObjects.pparray = &none;
    rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD,
                                       {rig::VarObject(object), rig::VarI4(0), noObjects, option, rig::VarR8(0.25),
                                        rig::VarR8(0.75)});
    late.result.Clear();
    return sheetmetal_test::LateHr(late);
  }
  struct Conversion {
    IUnknown* object;
    LONG count;
    std::vector<IUnknown*> objects;
    LONG option;
  };
  ConvToSMsHost* conversions = nullptr;
  std::vector<Conversion> seen;
};

// 16 and 17 are the host's 51 and 52; left out or any other number its 44;
// an option that does not convert is the conversion's failure, no host call.
TEST_F(ConvToSMsAdd, OptionInTheHostsCodes) {
  const struct {
    VARIANT option;
    LONG host;
  } cases[] = {{rig::VarI4(16), 51}, {rig::VarI4(17), 52},      {rig::VarI4(18), 44},
               {rig::VarI4(0), 44},  {rig::VarMissing(), 44},   {VARIANT{}, 44},
               {rig::VarI2(17), 52}, {rig::VarBstr(u"16"), 51}};
  for (const auto& c : cases) {
    seen.clear();
    EXPECT_EQ(S_OK, AddEarly(withHost, 0, nullptr, c.option));
    EXPECT_EQ(S_OK, AddLate(withHost, c.option));  // left out late-bound: the dispatcher's missing argument
    ASSERT_EQ(2u, seen.size());
    for (const Conversion& conversion : seen) {
      EXPECT_EQ(c.host, conversion.option);
      EXPECT_EQ(behind->AsUnknown(), conversion.object);
      EXPECT_EQ(0, conversion.count);
      EXPECT_TRUE(conversion.objects.empty());
    }
  }
  seen.clear();
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddEarly(withHost, 0, nullptr, rig::VarBstr(u"x")));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddLate(withHost, rig::VarBstr(u"x")));
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(Reports().empty());
}

// A client that stops after the further objects leaves out the option and
// the two doubles after it: the host's 44 and two zeros.
TEST_F(ConvToSMsAdd, OptionAndValuesLeftOutLateBound) {
  EXPECT_CALL(*conversions, Add(behind->AsUnknown(), 0, testing::IsNull(), 44, 0.0, 0.0, _))
      .WillOnce(rig::GiveObjectAt<6>(created));
  SAFEARRAY* none = nullptr;
  VARIANT noObjects;
  VariantInit(&noObjects);
  noObjects.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  noObjects.pparray = &none;
  rig::LateCall late =
      rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, {rig::VarObject(withHost), rig::VarI4(0), noObjects});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

// The further objects: each the host object behind it, else its own
// IUnknown, in order; a count the array does not hold, a null array for a
// positive count or a null object is E_INVALIDARG before any host call, a
// null element too (reported: the objects could not be read).
TEST_F(ConvToSMsAdd, FurtherObjects) {
  SAFEARRAY* objects = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  IDispatch* elements[] = {plain, withHost};
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(objects, &i, elements[i]);
  EXPECT_EQ(S_OK, AddEarly(plain, 2, &objects, rig::VarI4(16)));
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(plain->AsUnknown(), seen[0].object);
  EXPECT_EQ((std::vector<IUnknown*>{plain->AsUnknown(), behind->AsUnknown()}), seen[0].objects);
  seen.clear();

  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, AddEarly(plain, 1, &none, rig::VarI4(16)));
  EXPECT_EQ(E_INVALIDARG, AddEarly(plain, 1, nullptr, rig::VarI4(16)));
  EXPECT_EQ(E_INVALIDARG, AddEarly(plain, 3, &objects, rig::VarI4(16)));
  EXPECT_EQ(E_INVALIDARG, AddEarly(plain, -1, &objects, rig::VarI4(16)));
  EXPECT_EQ(E_INVALIDARG, AddEarly(nullptr, 0, nullptr, rig::VarI4(16)));
  EXPECT_TRUE(Reports().empty());
  // A null element: reading the objects failed, reported under Add.
  LONG second = 1;
  SafeArrayPutElement(objects, &second, nullptr);
  EXPECT_EQ(E_INVALIDARG, AddEarly(plain, 2, &objects, rig::VarI4(16)));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\CDConvToSM",
                          "CDConvToSMs::IConvToSMsAutoImp", "Add");
  EXPECT_TRUE(seen.empty());
  SafeArrayDestroy(objects);
}

// A failed read of the further objects reports under Add; an object read
// that converts to nothing (no host object and no IUnknown, or an IUnknown
// that is nothing) ends the Add with that failure unreported. Early- and
// late-bound; no host call.
TEST_F(ConvToSMsAdd, OnlyAFailedReadOfTheObjectsReports) {
  auto* refusing = Make<rig::RefusingDispatch>("object without identity");
  auto* empty = Make<rig::RefusingDispatch>("object whose identity is nothing", S_OK);
  SAFEARRAY* objects = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG first = 0;
  IDispatch* element = plain;
  SafeArrayPutElement(objects, &first, element);
  struct Case {
    const char* name;
    HRESULT read;        // the read's answer
    IDispatch* element;  // the object it gives
    HRESULT expected;
    bool reported;
  };
  const Case cases[] = {
      {"the read fails", DISP_E_TYPEMISMATCH, nullptr, DISP_E_TYPEMISMATCH, true},
      {"an object without identity", S_OK, refusing, E_NOINTERFACE, false},
      {"an object whose identity is nothing", S_OK, empty, E_POINTER, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> read(
        [&c](SAFEARRAY*, LONG count, IDispatch** out) {
          for (LONG i = 0; i < count; ++i) out[i] = nullptr;
          if (FAILED(c.read)) return c.read;
          for (LONG i = 0; i < count; ++i) (out[i] = c.element)->AddRef();
          return S_OK;
        });
    EXPECT_EQ(c.expected, AddEarly(plain, 1, &objects, rig::VarI4(16)));
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\CDConvToSM",
                            "CDConvToSMs::IConvToSMsAutoImp", "Add");
    host::ClearErrorJournal();
    VARIANT list;
    VariantInit(&list);
    list.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    list.pparray = &objects;
    rig::LateCall late = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD,
                                       {rig::VarObject(plain), rig::VarI4(1), list, rig::VarI4(16), rig::VarR8(0.25),
                                        rig::VarR8(0.75)});
    EXPECT_EQ(c.expected, sheetmetal_test::LateHr(late));
    rig::ExpectMemberReport(c.expected, c.reported ? rig::kReportsWithoutLine : 0, ".\\src\\CDConvToSM",
                            "CDConvToSMs::IConvToSMsAutoImp", "Add");
    host::ClearErrorJournal();
    EXPECT_TRUE(seen.empty());
  }
  SafeArrayDestroy(objects);
}

// The host's success without a new conversion is E_POINTER, the output null.
TEST_F(ConvToSMsAdd, HostSuccessWithoutAConversion) {
  testing::Mock::VerifyAndClearExpectations(conversions);
  EXPECT_CALL(*conversions, Add(_, _, _, _, _, _, _)).WillOnce(Return(S_OK));
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(E_POINTER, early_->Add(plain, 0, nullptr, rig::VarMissing(), 0.0, 0.0, &out));
  EXPECT_EQ(nullptr, out);
}

using ConvToSMHost = rig::FakeHostObject<testing::StrictMock<Mock<IConvToSMInternal>>>;

class ConvToSMObject : public NewerFace<ConvToSMHost, IConvToSMAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    conversion = Open("host conversion", DIID_ConvToSM, IID_IConvToSMAuto);
    MakeObjects();
    held = Make<HeldObject>("held object");
  }
  ConvToSMHost* conversion = nullptr;
  HeldObject* held = nullptr;
};

// Read: the held object's automation object, its set form with 0 when that
// fails, Nothing when none is held. Written: the object's IUnknown (a null
// object E_INVALIDARG). Position 26: the host's two values go to the member's
// own outputs, its result is the member's.
TEST_F(ConvToSMObject, ConvertedObjectAndTheHostsTwoValues) {
  EXPECT_CALL(*conversion, GetConvertedObject(_))
      .WillOnce(rig::GiveObjectAt<0>(held))
      .WillOnce(rig::GiveObjectAt<0>(held))
      .WillOnce(Return(S_OK));
  EXPECT_CALL(*held, GetAutomationObject(_, _)).WillOnce(Return(E_FAIL)).WillOnce([this](REFIID, void** out) {
    plain->AddRef();
    *out = static_cast<IDispatch*>(plain);
    return S_OK;
  });
  EXPECT_CALL(*held, GetAutomationObjectOfSet(0, _, _)).WillOnce([this](LONG, REFIID, void** out) {
    withHost->AddRef();
    *out = static_cast<IDispatch*>(withHost);
    return S_OK;
  });
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_ConvertedObject(&out));
  EXPECT_EQ(static_cast<IDispatch*>(withHost), out);
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"ConvertedObject", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(plain), late.result.pdispVal);
  late.result.Clear();
  out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(S_OK, early_->get_ConvertedObject(&out));
  EXPECT_EQ(nullptr, out);

  EXPECT_CALL(*conversion, SetConvertedObject(plain->AsUnknown())).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early_->put_ConvertedObject(plain));
  EXPECT_EQ(E_INVALIDARG, early_->put_ConvertedObject(nullptr));

  // The host's two values are pointer-sized: it writes them whole.
  EXPECT_CALL(*conversion, ConvToSMEntryEight(testing::NotNull(), testing::NotNull()))
      .WillOnce([](LONG_PTR* first, LONG_PTR* second) {
        *first = rig::kWideValue + 1;
        *second = rig::kWideValue + 2;
        return S_OK;
      })
      .WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, early_->ConvToSMEntryEight(1, 2));
  EXPECT_EQ(E_ABORT, sheetmetal_test::LateHr(rig::InvokeId(dispatch_.Get(), 26, DISPATCH_METHOD,
                                                           {rig::VarI8(1), rig::VarI8(2)})));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
