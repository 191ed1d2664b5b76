// What a failed host service leaves in its outputs, in the pattern classes:
// the unpacking of the entities a copy of geometry copies, and the puts of a
// Boolean feature's parameters into the client's VARIANTs. The service fails
// having written a leftover (an object every slot of which is a finding); the
// member, early- and late-bound, returns the failure, leaves the leftover
// alone and hands none of it to the client. The host's reads that fill a
// list of the library's (a copy's entities, a Boolean feature's objects) fail
// having put an object there: it is neither read nor released. And the lists
// handed out in the client's own in-out array: a failure at any step keeps
// the client's array.
#include "client_values.h"
#include "filled_outputs.h"
#include "fakes/features.h"
#include "fakes/patterns.h"
#include "fakes/proxies.h"
#include "feature_suite.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/patterns.h"
#include "late_bound.h"
#include "leftover.h"
#include "leftover_lists.h"
#include "service_cases.h"

namespace pattern_services {

using host::Module;
using rig::FacedHost;
using rig::kRefused;
using rig::MemberAnswer;
using testing::_;
using testing::Return;

// ---------------------------------------------------------------------------
// The mirror copies of geometry: the entities' unpacking.

using MirrorCopiesHost = FacedHost<IMirrorCopyGeometriesInternal>;

class CopyGeometryServices : public rig::FaceTest<MirrorCopiesHost, IMirrorCopyGeometriesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    copies = Open("mirror copies of geometry", DIID_MirrorCopyGeometries, IID_IMirrorCopyGeometriesAuto);
    ASSERT_TRUE(early_);
    entity = Make<rig::FakeDispatch>("entity");
    plane = Make<rig::FakeDispatch>("mirror plane");
  }
  MirrorCopiesHost* copies = nullptr;
  rig::FakeDispatch* entity = nullptr;
  rig::FakeDispatch* plane = nullptr;
};

TEST_F(CopyGeometryServices, AFailedUnpackingOfTheEntitiesIsLeftAlone) {
  rig::Leftover leftover("unpacked entity");
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
      rig::UnpackingLeaving<IDispatch>(leftover, {.count = 1}));
  EXPECT_CALL(*copies, Add(_, _, _)).Times(0);
  SAFEARRAY* entities = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG index = 0;
  SafeArrayPutElement(entities, &index, static_cast<IDispatch*>(entity));
  host::ClearOrdinalJournal();
  rig::ExpectLeftAlone({{"Add",
                         [&] {
                           rig::FakeDispatch sentinel;
                           IDispatch* out = &sentinel;
                           const HRESULT hr = early_->Add(1, &entities, plane, &out);
                           EXPECT_EQ(nullptr, out);
                           return hr;
                         },
                         [&] {
                           return rig::Invoke(
                               dispatch_.Get(), u"Add", DISPATCH_METHOD,
                               {rig::VarI4(1), rig::VarArrayRef(&entities, VT_DISPATCH), rig::VarObject(plane)});
                         }}},
                       leftover);
  EXPECT_EQ(0, rig::TimesCalled(Module::FrameworkAutomation, 6)) << "the leftover was looked up";
  SafeArrayDestroy(entities);
}

// ---------------------------------------------------------------------------
// The Boolean feature's parameters: the puts into the client's VARIANTs.

using BooleanServiceHost = FacedHost<IBooleanFeatureInternal, IFeatureInternal>;

class BooleanServices : public rig::FaceTest<BooleanServiceHost, IBooleanFeatureAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = Open("Boolean feature", DIID_BooleanFeature, IID_IBooleanFeatureAuto);
    ASSERT_TRUE(early_);
    body = Make<rig::FakeDispatch>("body");
    ON_CALL(*feature, GetParameters(_, _, _, _))
        .WillByDefault([this](LONG* count, IUnknown** objects, LONG* operation, LONG* option) {
          if (count) *count = 1;
          if (objects) (objects[0] = body->AsUnknown())->AddRef();
          if (operation) *operation = 130;
          if (option) *option = 44;
          return S_OK;
        });
  }
  BooleanServiceHost* feature = nullptr;
  rig::FakeDispatch* body = nullptr;
};

// The put of the count (190) and of the objects (113) fails having written
// the leftover where it writes (the output, or the VARIANT a by-reference
// output refers to): the outputs the failure clears do not release it, and
// no output holds it.
TEST_F(BooleanServices, AFailedPutIsNotClearedNorHandedOut) {
  rig::Leftover leftover("put value");
  const auto leave = [&](VARIANT* out) { return leftover.FailLeavingInVariant(out, kRefused); };
  for (int failing : {0, 1}) {
    SCOPED_TRACE(failing == 0 ? "the count" : "the objects");
    host::ScopedOrdinal<Module::AutomationUtility, 190> putLong([&](LONG value, VARIANT* out) {
      if (failing == 0) return leave(out);
      VariantClear(out);
      out->vt = VT_I4;
      out->lVal = value;
      return S_OK;
    });
    host::ScopedOrdinal<Module::AutomationUtility, 113> putObjects(
        [&](LONG, IDispatch* const*, VARIANT* out) { return leave(out); });
    const int before = leftover.Uses();
    Variant early[4];
    EXPECT_EQ(kRefused, early_->GetParameters(&early[0], &early[1], &early[2], &early[3]));
    EXPECT_EQ(before, leftover.Uses()) << "early-bound: the leftover was used";
    const int afterEarly = leftover.Uses();
    Variant targets[4];
    EXPECT_EQ(kRefused, MemberAnswer(rig::Invoke(dispatch_.Get(), u"GetParameters", DISPATCH_METHOD,
                                                 {rig::VarRef(&targets[0]), rig::VarRef(&targets[1]),
                                                  rig::VarRef(&targets[2]), rig::VarRef(&targets[3])})));
    EXPECT_EQ(afterEarly, leftover.Uses()) << "late-bound: the leftover was used";
    // Early-bound again, each output a VARIANT referring to one of the
    // caller's: the put writes into the one referred to.
    Variant referred[4];
    VARIANT byReference[4];
    for (int i = 0; i < 4; ++i) byReference[i] = rig::VarRef(&referred[i]);
    EXPECT_EQ(kRefused, early_->GetParameters(&byReference[0], &byReference[1], &byReference[2], &byReference[3]));
    EXPECT_EQ(afterEarly, leftover.Uses()) << "early-bound by reference: the leftover was used";
    for (Variant* outputs : {early, targets, referred})
      for (int i = 0; i < 4; ++i) {
        const bool held = outputs[i].vt == VT_DISPATCH && outputs[i].pdispVal == leftover.As<IDispatch>();
        EXPECT_FALSE(held) << "output " << i << " holds what the failed put left";
        if (held) VariantInit(&outputs[i]);
      }
    host::ClearErrorJournal();
  }
}

// The read of the objects fails having put an object in the library's array
// (the count read before it gave room for one): the object is neither used
// nor released, and no output holds it.
TEST_F(BooleanServices, AFailedReadOfTheObjectsIsLeftAlone) {
  rig::Leftover leftover("read object");
  ON_CALL(*feature, GetParameters(_, _, _, _))
      .WillByDefault([&](LONG* count, IUnknown** objects, LONG*, LONG*) {
        if (count) *count = 1;
        if (!objects) return S_OK;
        objects[0] = leftover.AsUnknown();
        return kRefused;
      });
  Variant early[4];
  Variant late[4];
  rig::ExpectLeftAlone({{"GetParameters",
                         [&] { return early_->GetParameters(&early[0], &early[1], &early[2], &early[3]); },
                         [&] {
                           return rig::Invoke(dispatch_.Get(), u"GetParameters", DISPATCH_METHOD,
                                              {rig::VarRef(&late[0]), rig::VarRef(&late[1]), rig::VarRef(&late[2]),
                                               rig::VarRef(&late[3])});
                         }}},
                       leftover);
  for (Variant* outputs : {early, late})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(VT_EMPTY, outputs[i].vt) << "output " << i;
}

// A put that fails having written nothing leaves the client's own values to
// the member's clearing of every requested output, and to nothing else:
// early-bound, each output refers to one of the client's VARIANTs, which
// keeps its text or object as it came (the clearing empties the reference);
// late-bound, the client's VARIANTs by reference are its variables given for
// [out] parameters: the member fills and clears the dispatcher's storage, and
// the variables come back as they came. The count's put fails first, then
// the objects'.
TEST_F(BooleanServices, AFailedPutLeavesTheClientsValuesToTheClearing) {
  rig::FakeDispatch* own[4];
  for (rig::FakeDispatch*& one : own) one = Make<rig::FakeDispatch>("the client's object");
  for (int failing : {0, 1}) {
    host::ScopedOrdinal<Module::AutomationUtility, 190> putLong([&](LONG value, VARIANT* out) {
      if (failing == 0) return kRefused;
      VARIANT* target = out->vt == (VT_BYREF | VT_VARIANT) ? out->pvarVal : out;
      VariantClear(target);
      target->vt = VT_I4;
      target->lVal = value;
      return S_OK;
    });
    host::ScopedOrdinal<Module::AutomationUtility, 113> putObjects(
        [](LONG, IDispatch* const*, VARIANT*) { return kRefused; });
    for (int object = 0; object < 2; ++object) {
      for (bool late : {false, true}) {
        SCOPED_TRACE(testing::Message() << (failing == 0 ? "the count" : "the objects") << " fails, "
                                        << (object ? "objects" : "texts") << (late ? ", late-bound" : ", early-bound"));
        std::vector<rig::ClientValue> values;
        for (int i = 0; i < 4; ++i)
          values.push_back(object ? rig::ClientValue::Object(own[i]) : rig::ClientValue::Text(u"the client's"));
        VARIANT referring[4];
        for (int i = 0; i < 4; ++i) referring[i] = rig::VarRef(&values[static_cast<std::size_t>(i)].value);
        const HRESULT hr =
            late ? MemberAnswer(rig::Invoke(dispatch_.Get(), u"GetParameters", DISPATCH_METHOD,
                                            {referring[0], referring[1], referring[2], referring[3]}))
                 : early_->GetParameters(&referring[0], &referring[1], &referring[2], &referring[3]);
        EXPECT_EQ(kRefused, hr);
        if (late) {
          for (const rig::ClientValue& value : values) value.ExpectAsItCame();
        } else {
          for (int i = 0; i < 4; ++i) EXPECT_EQ(VT_EMPTY, referring[i].vt) << "output " << i << " not cleared";
          for (int i = failing; i < 4; ++i) values[static_cast<std::size_t>(i)].ExpectAsItCame();
          if (failing == 1) {
            EXPECT_EQ(VT_I4, values[0].value.vt) << "the count put before the failure";
          }
        }
      }
    }
    host::ClearErrorJournal();
  }
}

// The count (190) and the objects (113) in every form a client gives its
// VARIANT in, the put failing (touching nothing, writing a leftover, freeing
// what it was given) or succeeding, early- and late-bound, the other outputs
// left out. After a failure the member clears what it saw of the output (the
// client's own value early-bound, never what the failed put left); late-bound
// it sees the dispatcher's storage, and the client's comes back as it came.
TEST_F(BooleanServices, TheParametersPutInEveryFormOfTheClientsVariant) {
  auto* own = Make<rig::FakeDispatch>("the client's object");
  auto* made = Make<rig::FakeDispatch>("the put object");
  rig::filled::Filler filler;
  host::ScopedOrdinal<Module::AutomationUtility, 190> putLong([&](LONG, VARIANT* out) { return filler(out); });
  host::ScopedOrdinal<Module::AutomationUtility, 113> putObjects(
      [&](LONG, IDispatch* const*, VARIANT* out) { return filler(out); });
  rig::filled::Site count;
  count.name = "GetParameters' count";
  count.value = rig::filled::NumberOf(VT_I4, 3);
  count.isValue = rig::filled::IsNumberOf(VT_I4, 3);
  count.fills = [](VARTYPE seen) { return (seen & VT_TYPEMASK) != VT_ERROR; };
  count.clearsOnFailure = true;
  count.outOnly = true;
  count.early = [this](const std::vector<VARIANT*>& outputs) {
    return early_->GetParameters(outputs[0], nullptr, nullptr, nullptr);
  };
  count.late = [this](const std::vector<VARIANT>& outputs) {
    return rig::Invoke(dispatch_.Get(), u"GetParameters", DISPATCH_METHOD, {outputs[0]});
  };
  rig::filled::ExpectEveryForm(count, filler, own);

  rig::filled::Site objects = count;
  objects.name = "GetParameters' objects";
  objects.value = rig::filled::ArrayOf(made);
  objects.isValue = rig::filled::IsArrayOf(made);
  objects.early = [this](const std::vector<VARIANT*>& outputs) {
    return early_->GetParameters(nullptr, outputs[0], nullptr, nullptr);
  };
  objects.late = [this](const std::vector<VARIANT>& outputs) {
    return rig::Invoke(dispatch_.Get(), u"GetParameters", DISPATCH_METHOD, {rig::VarMissing(), outputs[0]});
  };
  rig::filled::ExpectEveryForm(objects, filler, own);
  host::ClearErrorJournal();
}

// ---------------------------------------------------------------------------
// The lists handed out in the client's own array: the input features and the
// objects of an occurrence (the pattern, the mirror copy, the user-defined
// pattern), the copied entities (the pattern and mirror copies of geometry).
// A call that fails at any step (the host's list, its count, an object's
// conversion, the packing of the new array) keeps the client's array as it
// came, and the count beside it unwritten.

// A host object of a served class, its face early- and late-bound.
template <class Automation, class Host>
struct OpenedItem {
  Host* host = nullptr;
  ComPtr<IDispatch> late;
  ComPtr<Automation> early;
};

using PatternItemHost = FacedHost<IPatternInternal, IPatternFeatureInternal>;
using MirrorCopyItemHost = FacedHost<IMirrorCopyInternal, IPatternFeatureInternal>;
using UserPatternItemHost = FacedHost<IUserDefinedPatternInternal, IPatternFeatureInternal>;
using PatternCopyItemHost = FacedHost<IPatternCopyGeometryInternal>;
using MirrorCopyGeometryItemHost = FacedHost<IMirrorCopyGeometryInternal>;
// A reference the host lists among the copied entities.
using EntityReference = rig::HostFake<rig::Mock<IMultiProxy>, rig::Mock<IAutomationObjectSource>>;

class OwnArrayLists : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    pattern = Open<IPatternAuto, PatternItemHost>("pattern", DIID_Pattern, IID_IPatternAuto);
    mirror = Open<IMirrorCopyAuto, MirrorCopyItemHost>("mirror copy", DIID_MirrorCopy, IID_IMirrorCopyAuto);
    user = Open<IUserDefinedPatternAuto, UserPatternItemHost>("user-defined pattern", DIID_UserDefinedPattern,
                                                             IID_IUserDefinedPatternAuto);
    patternCopy = Open<IPatternCopyGeometryAuto, PatternCopyItemHost>(
        "pattern copy of geometry", DIID_PatternCopyGeometry, IID_IPatternCopyGeometryAuto);
    mirrorCopy = Open<IMirrorCopyGeometryAuto, MirrorCopyGeometryItemHost>(
        "mirror copy of geometry", DIID_MirrorCopyGeometry, IID_IMirrorCopyGeometryAuto);
    own = Make<rig::FakeDispatch>("the client's object");
    feature = Make<rig::FakeDispatch>("listed object");
    faceless = Make<rig::FakeUnknown>("listed object without a face");
    entity = Make<rig::FakeDispatch>("copied entity");
    reference = Make<EntityReference>("entity reference");
    lost = Make<EntityReference>("entity reference without its object");
    ON_CALL(*reference, GetAutomationObject(_, _)).WillByDefault([this](REFIID riid, void** out) {
      return entity->QueryInterface(riid, out);
    });
    ON_CALL(*lost, GetAutomationObject(_, _)).WillByDefault(Return(kRefused));
  }
  void TearDown() override {
    pattern = {};
    mirror = {};
    user = {};
    patternCopy = {};
    mirrorCopy = {};
    ServerTest::TearDown();
  }

  template <class Automation, class Host>
  OpenedItem<Automation, Host> Open(const char* name, const IID& dispatchIID, const IID& vtableIID) {
    OpenedItem<Automation, Host> opened;
    opened.host = Make<Host>(name, dispatchIID, factory_.Get());
    EXPECT_EQ(S_OK, opened.host->QueryInterface(IID_IDispatch, opened.late.put_void()));
    opened.early = rig::EarlyBound<Automation>(opened.host->Face(), vtableIID);
    return opened;
  }

  // The pattern block of the three pattern-like items.
  std::vector<rig::Mock<IPatternFeatureInternal>*> PatternItems() {
    return {pattern.host, mirror.host, user.host};
  }
  // The three pattern-like items' lists of host objects, as `list` makes the
  // host's array (and `count` its count of input features).
  void ListObjects(const std::function<HRESULT(SAFEARRAY**)>& list, const std::function<HRESULT(LONG*)>& count) {
    for (rig::Mock<IPatternFeatureInternal>* item : PatternItems()) {
      ON_CALL(*item, GetInputFeatures(_)).WillByDefault(list);
      ON_CALL(*item, GetOccurrenceObjects(_, _)).WillByDefault([list](LONG, SAFEARRAY** out) { return list(out); });
      ON_CALL(*item, GetInputFeatureCount(_)).WillByDefault(count);
    }
  }
  // The host's array of the objects, and their count.
  void ListObjects(const std::vector<rig::FakeObject*>& objects) {
    ListObjects(
        [objects](SAFEARRAY** out) {
          *out = rig::UnknownArray(objects);
          return S_OK;
        },
        [n = static_cast<LONG>(objects.size())](LONG* count) {
          *count = n;
          return S_OK;
        });
  }
  // The two copies' lists of references.
  template <class F>
  void ListEntities(F list) {
    ON_CALL(*patternCopy.host, GetEntities(_)).WillByDefault(list);
    ON_CALL(*mirrorCopy.host, GetEntities(_)).WillByDefault(list);
  }
  void ListEntities(const std::vector<rig::FakeObject*>& references) {
    ListEntities([references](JUnknownList* list) {
      for (rig::FakeObject* r : references) {
        list->Add(r->AsUnknown());
        r->AsUnknown()->AddRef();
      }
      return S_OK;
    });
  }

  // The members over the host objects' lists; those over the copies' entities.
  std::vector<rig::OwnArrayCase> ObjectMembers() {
    std::vector<rig::OwnArrayCase> members;
    const auto inputs = [&](const char* name, auto& item) {
      auto* early = item.early.Get();
      IDispatch* late = item.late.Get();
      members.push_back({name, [early](LONG*, SAFEARRAY** held) { return early->GetInputFeatures(held); },
                         [late](LONG*, SAFEARRAY** held) {
                           return rig::InvokeWithOwnArray(late, u"GetInputFeatures", nullptr, held);
                         }});
    };
    const auto occurrence = [&](const char* name, auto& item) {
      auto* early = item.early.Get();
      IDispatch* late = item.late.Get();
      members.push_back({name, [early](LONG*, SAFEARRAY** held) { return early->GetOccurrenceObjects(2, held); },
                         [late](LONG*, SAFEARRAY** held) {
                           return rig::InvokeWithOwnArray(late, u"GetOccurrenceObjects", nullptr, held,
                                                          {rig::VarI4(2)});
                         }});
    };
    inputs("Pattern.GetInputFeatures", pattern);
    occurrence("Pattern.GetOccurrenceObjects", pattern);
    inputs("MirrorCopy.GetInputFeatures", mirror);
    occurrence("MirrorCopy.GetOccurrenceObjects", mirror);
    inputs("UserDefinedPattern.GetInputFeatures", user);
    return members;
  }
  std::vector<rig::OwnArrayCase> EntityMembers() {
    std::vector<rig::OwnArrayCase> members;
    const auto add = [&](const char* name, auto& item) {
      auto* early = item.early.Get();
      IDispatch* late = item.late.Get();
      members.push_back({name, [early](LONG* count, SAFEARRAY** held) { return early->GetEntities(count, held); },
                         [late](LONG* count, SAFEARRAY** held) {
                           return rig::InvokeWithOwnArray(late, u"GetEntities", count, held);
                         }});
    };
    add("PatternCopyGeometry.GetEntities", patternCopy);
    add("MirrorCopyGeometry.GetEntities", mirrorCopy);
    return members;
  }

  OpenedItem<IPatternAuto, PatternItemHost> pattern;
  OpenedItem<IMirrorCopyAuto, MirrorCopyItemHost> mirror;
  OpenedItem<IUserDefinedPatternAuto, UserPatternItemHost> user;
  OpenedItem<IPatternCopyGeometryAuto, PatternCopyItemHost> patternCopy;
  OpenedItem<IMirrorCopyGeometryAuto, MirrorCopyGeometryItemHost> mirrorCopy;
  rig::FakeDispatch* own = nullptr;
  rig::FakeDispatch* feature = nullptr;
  rig::FakeUnknown* faceless = nullptr;
  rig::FakeDispatch* entity = nullptr;
  EntityReference* reference = nullptr;
  EntityReference* lost = nullptr;
};

TEST_F(OwnArrayLists, AFailedListKeepsTheClientsArray) {
  const auto listed = [](LONG* count) {
    *count = 1;
    return S_OK;
  };
  {
    SCOPED_TRACE("the host's list refused");
    rig::LeftoverArray left("the array a refused list left", VT_UNKNOWN);
    ListObjects([&](SAFEARRAY** out) { return left.FailLeaving(out, kRefused); }, listed);
    rig::ExpectOwnArrayKept(ObjectMembers(), own, kRefused);
    ListEntities([&](JUnknownList*) { return kRefused; });
    rig::ExpectOwnArrayKept(EntityMembers(), own, kRefused);
    EXPECT_EQ(0, left.Uses());
  }
  {
    SCOPED_TRACE("no array from the host");
    ListObjects(
        [](SAFEARRAY** out) {
          *out = nullptr;
          return S_OK;
        },
        listed);
    rig::ExpectOwnArrayKept(ObjectMembers(), own, E_POINTER);
  }
  {
    SCOPED_TRACE("the count of input features refused, or beyond the array");
    ListObjects({feature});
    for (rig::Mock<IPatternFeatureInternal>* item : PatternItems())
      ON_CALL(*item, GetInputFeatureCount(_)).WillByDefault(Return(kRefused));
    std::vector<rig::OwnArrayCase> inputs;
    for (rig::OwnArrayCase& member : ObjectMembers())
      if (member.name.find("GetInputFeatures") != std::string::npos) inputs.push_back(member);
    rig::ExpectOwnArrayKept(inputs, own, kRefused);
    ListObjects(
        [this](SAFEARRAY** out) {
          *out = rig::UnknownArray({feature});
          return S_OK;
        },
        [](LONG* count) {
          *count = 2;
          return S_OK;
        });
    rig::ExpectOwnArrayKept(inputs, own, E_INVALIDARG);
  }
  {
    SCOPED_TRACE("an object that cannot be converted");
    ListObjects({feature, faceless});
    rig::ExpectOwnArrayKept(ObjectMembers(), own, E_NOINTERFACE);
    ListEntities({reference, lost});
    rig::ExpectOwnArrayKept(EntityMembers(), own, kRefused);
  }
  {
    SCOPED_TRACE("the packing refused");
    rig::LeftoverArray packed("the array a refused packing left");
    host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> pack(
        [&](LONG, IDispatch* const*, SAFEARRAY** out) { return packed.FailLeaving(out, kRefused); });
    ListObjects({feature});
    rig::ExpectOwnArrayKept(ObjectMembers(), own, kRefused);
    ListEntities({reference});
    rig::ExpectOwnArrayKept(EntityMembers(), own, kRefused);
    EXPECT_EQ(0, packed.Uses());
  }
  host::ClearErrorJournal();
}

// The copies' listing of their entities fails having appended an object to
// the library's list: the member answers the failure and the object is
// neither read nor released. Early- and late-bound.
TEST_F(OwnArrayLists, AFailedListingOfTheEntitiesIsLeftAlone) {
  rig::Leftover leftover("listed entity");
  ListEntities(rig::ListingLeaving(leftover));
  const std::vector<rig::ServiceCase> cases = {
      rig::ListGetterCase("PatternCopyGeometry.GetEntities", patternCopy.early, patternCopy.late, u"GetEntities",
                          &IPatternCopyGeometryAuto::GetEntities),
      rig::ListGetterCase("MirrorCopyGeometry.GetEntities", mirrorCopy.early, mirrorCopy.late, u"GetEntities",
                          &IMirrorCopyGeometryAuto::GetEntities)};
  rig::ExpectLeftAlone(cases, leftover);
}

}  // namespace pattern_services
