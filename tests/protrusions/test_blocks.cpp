// The shared feature blocks from inside the library, through the host
// stand-ins: extent records and their members, the face helpers, the
// reference-replacement bracket, the parent variants and the return of a new
// object, the profile array and the object-array conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform/alloc_counter.h"
#include "fakes/collections.h"
#include "fakes/documents.h"
#include "fakes/variables.h"
#include "fakes/features.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/refgeometry.h"
#include "framework/CollectionMembers.h"
#include "host/docengine.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "base/text.h"
#include "hostfake.h"
#include "modification_log.h"
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ObjectArrays.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/ReferenceBracket.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

class Blocks : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
  }
};

// Builds a zero-based array and hands its ownership to the caller. SafeArrayPutElement takes a
// reference on each object, so an object in the array counts one more until the array is
// destroyed; the reference counts checked further down rely on that.
SAFEARRAY* BlockObjectArray(const std::vector<rig::FakeObject*>& objects, VARTYPE vt = VT_DISPATCH) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

// ---------------------------------------------------------------- extent records

TEST(ExtentRecords, DefaultsAreTheHostsUnsetValues) {
  // A const object without an initializer compiles only if the type itself gives its members their
  // defaults, so this line also pins that the record needs no caller to clear it. 44 stands for
  // unset in the kind, the side and both longs, while the flags and the doubles start at zero.
  const ExtentRecord extent;
  EXPECT_EQ(44, extent.kind);
  EXPECT_EQ(0.0, extent.offsetPart.offset);
  EXPECT_EQ(44, extent.offsetPart.side);
  EXPECT_EQ(0, extent.keyPointPart.flags);
  EXPECT_EQ(0.0, extent.keyPointPart.firstDouble);
  EXPECT_EQ(0.0, extent.keyPointPart.secondDouble);
  EXPECT_EQ(44, extent.keyPointPart.firstLong);
  EXPECT_EQ(44, extent.keyPointPart.secondLong);
  const ExtentReferenceRecord reference;
  EXPECT_EQ(nullptr, reference.object);
  EXPECT_EQ(0.0, reference.value);
  EXPECT_EQ(44, reference.kind);
}

TEST(ExtentRecords, KeyPointTypesAndFlags) {
  struct Case {
    LONG type;
    LONG flags;
    LONG readBack;
  };
  // Only types 1 to 4 survive the round trip. Any other type gets the flags of type 3 and so reads
  // back as 3: type 7 gives flags 0, and flags 0 give type 3.
  const Case cases[] = {{1, 2, 1}, {2, 3, 2}, {3, 0, 3}, {4, 1, 4}, {0, 0, 3}, {5, 0, 3}, {7, 0, 3}, {-1, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.flags, KeyPointFlagsOf(c.type));
    EXPECT_EQ(c.readBack, KeyPointTypeOf(KeyPointFlagsOf(c.type)));
  }
}

// What each kind stores and reads back; the outputs a kind does not use stay
// as they were.
TEST(ExtentRecords, FillAndReadByKind) {
  struct Case {
    const char* name;
    // The values are listed as kind, side, offset, key point type, two longs, two doubles. The key
    // point part of the record has another order, flags, two doubles, two longs, so the
    // initializers of the two types can't be copied into each other.
    ExtentValues in;
    ExtentRecord stored;
    ExtentValues read;  // from outputs preset to -9
  };
  ExtentRecord offset;
  offset.kind = 173;
  // An offset extent keeps only the offset and the side. The key point inputs of its row (type 2,
  // longs 7 and 8, doubles 0.5 and 0.75) are dropped, so the key point part must still hold its
  // defaults.
  offset.offsetPart = {0.025, 1};
  ExtentRecord keyPoint;
  keyPoint.kind = 174;
  // Flags 2 are what key point type 1 turns into; the side 1 and the offset 0.025 of the same row
  // are not stored.
  keyPoint.keyPointPart = {2, 0.5, 0.75, 7, 8};
  // This record serves two rows, since types 3 and 7 both store flags 0. That is why the row with
  // type 7 expects 3 when it is read back.
  ExtentRecord keyPointType3;
  keyPointType3.kind = 174;
  keyPointType3.keyPointPart = {0, 0.5, 0.75, 7, 8};
  ExtentRecord plain;  // only the kind: the defaults travel
  plain.kind = 44;
  ExtentRecord other;
  other.kind = 12;
  // Each row fills every input, so a value stored for the wrong kind would show up in the record.
  // For example, kind 12 comes in with side 1 and offset 0.025, yet only the 12 is stored and only
  // the 12 is read back.
  const Case cases[] = {
      {"offset", {173, 1, 0.025, 2, 7, 8, 0.5, 0.75}, offset, {173, 1, 0.025, -9, -9, -9, -9, -9}},
      {"key point", {174, 1, 0.025, 1, 7, 8, 0.5, 0.75}, keyPoint, {174, -9, -9, 1, 7, 8, 0.5, 0.75}},
      {"key point type 3", {174, 1, 0.025, 3, 7, 8, 0.5, 0.75}, keyPointType3, {174, -9, -9, 3, 7, 8, 0.5, 0.75}},
      {"key point type 7", {174, 1, 0.025, 7, 7, 8, 0.5, 0.75}, keyPointType3, {174, -9, -9, 3, 7, 8, 0.5, 0.75}},
      {"unset", {44, 1, 0.025, 1, 7, 8, 0.5, 0.75}, plain, {44, -9, -9, -9, -9, -9, -9, -9}},
      {"another kind", {12, 1, 0.025, 1, 7, 8, 0.5, 0.75}, other, {12, -9, -9, -9, -9, -9, -9, -9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExtentRecord r = FillExtent(c.in);
    // Only the bytes of the kind are compared here and the other fields follow one by one, so
    // padding inside the record can't affect the result.
    EXPECT_EQ(0, std::memcmp(&c.stored.kind, &r.kind, sizeof r.kind));
    EXPECT_EQ(c.stored.offsetPart.offset, r.offsetPart.offset);
    EXPECT_EQ(c.stored.offsetPart.side, r.offsetPart.side);
    EXPECT_EQ(c.stored.keyPointPart.flags, r.keyPointPart.flags);
    EXPECT_EQ(c.stored.keyPointPart.firstDouble, r.keyPointPart.firstDouble);
    EXPECT_EQ(c.stored.keyPointPart.secondDouble, r.keyPointPart.secondDouble);
    EXPECT_EQ(c.stored.keyPointPart.firstLong, r.keyPointPart.firstLong);
    EXPECT_EQ(c.stored.keyPointPart.secondLong, r.keyPointPart.secondLong);
    // No row has -9 as an input, so an output that still holds -9 after the read was not written.
    // The outputs go in as pointers, in the same order as the fields of the values.
    ExtentValues v{-9, -9, -9, -9, -9, -9, -9, -9};
    ReadExtent(r, {&v.kind, &v.side, &v.offset, &v.keyPointType, &v.firstLong, &v.secondLong, &v.firstDouble,
                   &v.secondDouble});
    EXPECT_EQ(c.read.kind, v.kind);
    EXPECT_EQ(c.read.side, v.side);
    EXPECT_EQ(c.read.offset, v.offset);
    EXPECT_EQ(c.read.keyPointType, v.keyPointType);
    EXPECT_EQ(c.read.firstLong, v.firstLong);
    EXPECT_EQ(c.read.secondLong, v.secondLong);
    EXPECT_EQ(c.read.firstDouble, v.firstDouble);
    EXPECT_EQ(c.read.secondDouble, v.secondDouble);
  }
}

// ---------------------------------------------------------------- extent members

using ExtentFake = rig::HostFake<Mock<IExtentSideInternal>, Mock<IExtentFeatureInternal>>;
using extent_members::Side;

// Sends an extent through the second side's setter, then plays the captured record back through
// the second side's getter. The first side only fails, which shows that the side argument picks
// the interface method and that a failing getter leaves the outputs alone.
TEST_F(Blocks, ExtentsTravelAsRecordsOfEachSide) {
  auto* feature = Make<ExtentFake>("extent feature");
  Mock<IExtentSideInternal>& sides = *feature;
  ExtentRecord stored;
  EXPECT_CALL(sides, SetSecondExtent(_)).WillOnce([&](ExtentRecord* r) {
    // The record is copied because the pointer is only relied on during the call; the getter's
    // action below hands this copy back.
    stored = *r;
    return S_OK;
  });
  EXPECT_CALL(sides, GetSecondExtent(_)).WillOnce([&](ExtentRecord* r) {
    *r = stored;
    return S_OK;
  });
  EXPECT_CALL(sides, GetFirstExtent(_)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, extent_members::SetExtent(feature->Identity(), Side::Second, {173, 1, 0.025, 1, 2, 3, 4.0, 5.0}));
  EXPECT_EQ(173, stored.kind);
  ExtentValues v{-9, -9, -9, -9, -9, -9, -9, -9};
  const ExtentOutputs out{&v.kind,      &v.side,       &v.offset,      &v.keyPointType,
                          &v.firstLong, &v.secondLong, &v.firstDouble, &v.secondDouble};
  EXPECT_EQ(S_OK, extent_members::GetExtent(feature->Identity(), Side::Second, out));
  EXPECT_EQ(1, v.side);
  EXPECT_EQ(0.025, v.offset);
  EXPECT_EQ(-9, v.keyPointType);
  // The kind was set to 173 by the successful read, so it is put back to -9; otherwise a write on
  // the failing path could not be told from the earlier value.
  v.kind = -9;
  EXPECT_EQ(E_ABORT, extent_members::GetExtent(feature->Identity(), Side::First, out));
  EXPECT_EQ(-9, v.kind);  // nothing written
}

// The bounding object: none writes a null object output; a proxy over
// faces goes out as the faces' automation object; a plain host object as its
// own IDispatch; the host's reference is released either way.
TEST_F(Blocks, ExtentReferenceGetter) {
  using ProxyFake = rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>;
  auto* feature = Make<ExtentFake>("extent feature");
  auto* proxy = Make<ProxyFake>("proxy over two faces");
  auto* faces = Make<rig::FakeDispatch>("faces");
  auto* plane = Make<rig::FakeDispatch>("plane");
  auto* plain = Make<rig::FakeUnknown>("object without a face");
  // Every tag is answered as a face, so both tags the proxy reports below, 100 and 101, count as
  // faces and the proxy takes the path that yields one automation object for the set.
  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> kernel([](KernelTag, int* cls) {
    *cls = VX_CLASS_FACE;
    return 0;
  });
  ON_CALL(*proxy, GetEntities(_, 0, 0)).WillByDefault([](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
    tags->Append(100);
    tags->Append(101);
    return S_OK;
  });
  EXPECT_CALL(*proxy, GetAutomationObjectOfSet(1, _, _)).WillOnce([&](LONG, REFIID, void** out) {
    faces->AddRef();
    *out = static_cast<IDispatch*>(faces);
    return S_OK;
  });
  // Makes the host's answer for one call. The inner lambda captures by copy because it outlives
  // this call, and it adds a reference for the receiver, as a COM output requires; the getter
  // under test has to release that one.
  auto give = [](rig::FakeObject* object, LONG kind, double value) {
    return [=](ExtentReferenceRecord* r) {
      r->object = object ? object->AsUnknown() : nullptr;
      if (r->object) r->object->AddRef();
      r->kind = kind;
      r->value = value;
      return S_OK;
    };
  };
  Mock<IExtentFeatureInternal>& host = *feature;
  // The four answers are used up in this order, so the calls below must stay in step with them: no
  // object, the proxy, an object with its own IDispatch, and one without.
  EXPECT_CALL(host, GetFirstExtentReference(_))
      .WillOnce(give(nullptr, 9, 0.5))
      .WillOnce(give(proxy, 10, 1.5))
      .WillOnce(give(plane, 11, 2.5))
      .WillOnce(give(plain, 12, 3.5));
  // Starts as a non-null pointer so that the first call has to overwrite it; with a null start, a
  // getter that skipped the output would pass too.
  IDispatch* object = plane;
  LONG kind = 0;
  double value = 0;
  ASSERT_EQ(S_OK, extent_members::GetExtentReference(feature->Identity(), Side::First, &object, &kind, &value));
  EXPECT_EQ(nullptr, object);  // written, not left as it was
  EXPECT_EQ(9, kind);
  EXPECT_EQ(0.5, value);
  ASSERT_EQ(S_OK, extent_members::GetExtentReference(feature->Identity(), Side::First, &object, &kind, &value));
  EXPECT_EQ(static_cast<IDispatch*>(faces), object);
  EXPECT_EQ(10, kind);
  object->Release();
  ASSERT_EQ(S_OK, extent_members::GetExtentReference(feature->Identity(), Side::First, &object, &kind, &value));
  EXPECT_EQ(static_cast<IDispatch*>(plane), object);
  EXPECT_EQ(2.5, value);
  object->Release();
  EXPECT_EQ(E_NOINTERFACE,
            extent_members::GetExtentReference(feature->Identity(), Side::First, &object, &kind, &value));
  // The record of the failing call carried kind 12, so 11 is still the value from the call before:
  // the object is resolved before the kind is written.
  EXPECT_EQ(11, kind);  // not written
}

// The setter's record: the object's host reference (or its own IUnknown),
// the kind and the value; a null object sends a null reference.
TEST_F(Blocks, ExtentReferenceSetterAndResolvedObjects) {
  using ReferenceFake = rig::HostFake<Mock<IReferenceProxy>>;
  auto* feature = Make<ExtentFake>("extent feature");
  auto* selected = Make<ReferenceFake>("selected face");
  auto* entity = Make<rig::HostFake<Mock<IModelEntity>>>("host face");
  auto* plane = Make<rig::FakeDispatch>("plane");
  // The proxy reports exactly one referenced object, the host face. The setter is expected to send
  // that object instead of the proxy the client passed in.
  ON_CALL(*selected, GetReferencedCount(_)).WillByDefault(DoAll(SetArgPointee<0>(1), Return(S_OK)));
  ON_CALL(*selected, GetReferencedObjects(_, _)).WillByDefault(rig::GiveObjects(std::vector<rig::FakeObject*>{entity}));
  std::vector<IUnknown*> sent;
  Mock<IExtentFeatureInternal>& host = *feature;
  // One expectation covers all three calls, so the order of the calls decides the order in `sent`.
  // The kind 3 and the value 0.125 must arrive unchanged whichever form the object takes.
  EXPECT_CALL(host, SetSecondExtentReference(_)).Times(3).WillRepeatedly([&](ExtentReferenceRecord* r) {
    sent.push_back(r->object);
    EXPECT_EQ(3, r->kind);
    EXPECT_EQ(0.125, r->value);
    return S_OK;
  });
  EXPECT_EQ(S_OK, extent_members::SetExtentReference(feature->Identity(), Side::Second, nullptr, 3, 0.125));
  EXPECT_EQ(S_OK, extent_members::SetExtentReference(feature->Identity(), Side::Second,
                                                     reinterpret_cast<IDispatch*>(selected->Identity()), 3, 0.125));
  EXPECT_EQ(S_OK, extent_members::SetExtentReference(feature->Identity(), Side::Second, plane, 3, 0.125));
  // Traces the three forms in call order: null stays null, the selected face is replaced by the
  // host face it refers to, and the plane, which is no reference proxy, goes out as its own
  // IUnknown.
  EXPECT_EQ((std::vector<IUnknown*>{nullptr, entity->Identity(), plane->AsUnknown()}), sent);
  auto* refusing = Make<rig::RefusingDispatch>("object without identity");
  IUnknown* reference = nullptr;
  EXPECT_EQ(E_NOINTERFACE, ResolveReferenceObject(refusing, &reference));
  EXPECT_EQ(nullptr, reference);
}

// ---------------------------------------------------------------- face helpers

class PlaneOnFace : public Blocks {
 protected:
  using FaceFake = rig::HostFake<Mock<IReferenceEnumerable>, Mock<IReferenceProxy>>;
  // Links the fakes into the two paths the helper walks: face, enumerator, designated element; and
  // face, model, part document, reference planes. They are defaults and not expectations, so a
  // test can replace one link and leave the rest working.
  void SetUp() override {
    Blocks::SetUp();
    face = Make<FaceFake>("face reference");
    enumerator = Make<rig::HostFake<Mock<IEnumUnknown>>>("enumerator");
    element = Make<rig::FakeUnknown>("designated face");
    model = Make<rig::HostFake<Mock<IModelInternal>>>("model");
    document = Make<rig::HostFake<Mock<IPartDocumentInternal>>>("document");
    planes = Make<rig::HostFake<Mock<IRefPlanesInternal>>>("reference planes");
    plane = Make<rig::FakeUnknown>("new plane");
    ON_CALL(*face, GetEnumerator(_)).WillByDefault([this](IEnumUnknown** out) {
      enumerator->AddRef();
      *out = static_cast<IEnumUnknown*>(enumerator);
      return S_OK;
    });
    ON_CALL(*enumerator, Next(1, _, _)).WillByDefault([this](ULONG, IUnknown** out, ULONG* fetched) {
      // An enumerator's caller owns the elements it receives, so the fake adds a reference before
      // it hands the element out.
      element->AddRef();
      *out = element;
      *fetched = 1;
      return S_OK;
    });
    ON_CALL(*face, GetModelObject(_)).WillByDefault(rig::GiveObject(model));
    ON_CALL(*model, GetPartDocument(_)).WillByDefault(rig::GiveObject(document));
    ON_CALL(*document, GetRefPlanes(_)).WillByDefault(rig::GiveObject(planes));
  }
  FaceFake* face = nullptr;
  rig::HostFake<Mock<IEnumUnknown>>* enumerator = nullptr;
  rig::FakeUnknown* element = nullptr;
  rig::HostFake<Mock<IModelInternal>>* model = nullptr;
  rig::HostFake<Mock<IPartDocumentInternal>>* document = nullptr;
  rig::HostFake<Mock<IRefPlanesInternal>>* planes = nullptr;
  rig::FakeUnknown* plane = nullptr;
};

TEST_F(PlaneOnFace, ThePartDocumentsPlanesMakeAPlaneOnTheDesignatedFace) {
  // From here on the expectations must be met in the order they are written: the enumerator is
  // reset, then read, and only then is the plane created from what it gave.
  testing::InSequence order;
  EXPECT_CALL(*enumerator, Reset()).WillOnce(Return(S_OK));
  // Without an action of its own, this expectation falls back to the default from SetUp and still
  // delivers the designated face.
  EXPECT_CALL(*enumerator, Next(1, _, _));
  // The face reference itself goes in as the first argument, while the element found by the
  // enumerator travels separately in a VARIANT. The offset is 0.0, the third variant is empty, and
  // the two unnamed longs are fixed at 2 and 0.
  EXPECT_CALL(*planes, CreatePlane(face->Identity(), 0.0, 2, _, _, _, _, 0))
      .WillOnce([&](IUnknown*, DOUBLE, LONG, VARIANT designated, VARIANT kind, VARIANT none, IUnknown** out, LONG) {
        EXPECT_EQ(VT_UNKNOWN, designated.vt);
        EXPECT_EQ(element->AsUnknown(), designated.punkVal);
        EXPECT_EQ(VT_I4, kind.vt);
        EXPECT_EQ(3, kind.lVal);
        EXPECT_EQ(VT_EMPTY, none.vt);
        plane->AddRef();
        *out = plane;
        return S_OK;
      });
  IUnknown* out = nullptr;
  ASSERT_EQ(S_OK, MakePlaneOnFace(&out, face->Identity()));
  EXPECT_EQ(plane->AsUnknown(), out);
  out->Release();
}

TEST_F(PlaneOnFace, FailuresAndNothingDesignated) {
  // A non-null start separates two kinds of failure. With a null face the helper returns before it
  // touches the output; once both arguments are there, it clears the output first, so later
  // failures leave null.
  IUnknown* out = plane;
  EXPECT_EQ(E_FAIL, MakePlaneOnFace(&out, nullptr));
  EXPECT_EQ(plane->AsUnknown(), out);  // untouched
  EXPECT_EQ(E_FAIL, MakePlaneOnFace(nullptr, face->Identity()));
  // An expectation made only of the single S_FALSE would reject the later reads, so the default
  // has to be restored explicitly for the calls that follow.
  EXPECT_CALL(*enumerator, Next(1, _, _))  // designates nothing, then the face again
      .WillOnce(Return(S_FALSE))
      .WillRepeatedly(testing::DoDefault());
  EXPECT_EQ(E_FAIL, MakePlaneOnFace(&out, face->Identity()));
  EXPECT_EQ(nullptr, out);
  EXPECT_CALL(*document, GetRefPlanes(_)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, MakePlaneOnFace(&out, face->Identity()));
  // A success code with no object behind it must not be followed by a call through a null pointer;
  // the helper turns it into E_POINTER, whereas a real failure such as E_ABORT above is passed on
  // as it is.
  EXPECT_CALL(*model, GetPartDocument(_)).WillOnce(Return(S_OK));  // success without a document
  EXPECT_EQ(E_POINTER, MakePlaneOnFace(&out, face->Identity()));
  EXPECT_EQ(nullptr, out);
}

TEST(EntityClass, OnlyAnAnsweredMatchingClassCounts) {
  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> kernel([](KernelTag tag, int* cls) {
    // The class output is left unwritten here, as the result code alone says that there is no
    // class.
    if (tag == 9) return 17;  // the kernel rejects the tag
    *cls = tag == 1 ? 4001 : 5004;
    return 0;
  });
  EXPECT_EQ(1, IsEntityOfClass(1, 4001));
  EXPECT_EQ(0, IsEntityOfClass(2, 4001));
  EXPECT_EQ(1, IsEntityOfClass(2, 5004));
  // Asks for class 0 on purpose: an implementation that starts its local class at zero and ignores
  // the kernel's error would report a match here.
  EXPECT_EQ(0, IsEntityOfClass(9, 0));
}

// ---------------------------------------------------------------- the reference-replacement bracket

class Bracket : public Blocks {
 protected:
  using ManagerFake = rig::HostFake<Mock<IEditStateManager>>;
  // Prepares the objects only; nothing answers for the host until Install has run. The feature
  // doubles as its own persist manager, which lets a test take that role away without another
  // object.
  void SetUp() override {
    Blocks::SetUp();
    feature = Make<rig::HostFake<Mock<IPersistManager>>>("feature and its persist manager");
    context = Make<rig::FakeUnknown>("context");
    manager = Make<ManagerFake>("edit-state manager");
    saved = Make<rig::FakeUnknown>("current state");
    target = Make<rig::FakeUnknown>("feature's state");
  }
  // Installs the host: the context routine, the interface routine and the
  // bracket's ordinals, each writing to the log.
  void Install() {
    // The two routines form a chain: this one turns the feature into a context, the next one turns
    // the context into the edit-state manager. They sit in unique_ptrs so that a test can reset
    // one and take the routine away in the middle of a test.
    contextRoutine = std::make_unique<host::ScopedOrdinal<Module::PartModelling, 12077>>(
        [this](IUnknown* object, IUnknown** out, LONG flag) {
          EXPECT_EQ(feature->Identity(), object);
          EXPECT_EQ(1, flag);
          context->AddRef();
          *out = context;
          return S_OK;
        });
    interfaceRoutine = std::make_unique<host::ScopedOrdinal<Module::PartModelling, 12024>>(
        [this](IUnknown* object, REFIID riid, void** out) {
          EXPECT_EQ(context->AsUnknown(), object);
          EXPECT_TRUE(IsEqualIID(IID_IEditStateManager, riid));
          *out = static_cast<IEditStateManager*>(manager);
          manager->AddRef();
          return S_OK;
        });
    modifications = std::make_unique<ModificationLog>(&log);
    // The context's state is the one to save and restore, the feature's state the one to switch
    // to. With different objects and a permission of 1, the full switch happens unless a case
    // overrides one of these answers.
    ON_CALL(*manager, GetEditState(context->AsUnknown(), _)).WillByDefault(rig::GiveObject(saved));
    ON_CALL(*manager, GetObjectEditState(feature->Identity(), _, 0)).WillByDefault(rig::GiveObjectAt<1>(target));
    ON_CALL(*manager, CanSetObjectEditState(feature->Identity())).WillByDefault(Return(1));
    ON_CALL(*manager, SetEditState(_)).WillByDefault([this](IUnknown* state) {
      // Tells the two uses of the same method apart by the state passed in: the saved one counts
      // as a restore, any other as a switch.
      log.push_back(state == saved->AsUnknown() ? "restore" : "switch");
      return S_OK;
    });
  }
  // Opens the bracket, makes the change, closes it; the log of what the host saw.
  std::vector<std::string> Run() {
    log.clear();
    {
      // The inner scope matters: the bracket closes in its destructor, so it has to end before the
      // log is returned, or the restore and the end entries would be missing.
      ReferenceReplacementBracket bracket(feature->Identity());
      log.push_back("change");
    }
    return log;
  }

  rig::HostFake<Mock<IPersistManager>>* feature = nullptr;
  rig::FakeUnknown* context = nullptr;
  ManagerFake* manager = nullptr;
  rig::FakeUnknown* saved = nullptr;
  rig::FakeUnknown* target = nullptr;
  std::vector<std::string> log;
  std::unique_ptr<host::ScopedOrdinal<Module::PartModelling, 12077>> contextRoutine;
  std::unique_ptr<host::ScopedOrdinal<Module::PartModelling, 12024>> interfaceRoutine;
  std::unique_ptr<ModificationLog> modifications;
};

TEST_F(Bracket, SwitchesToTheFeaturesStateInsideTheModificationAndBack) {
  Install();
  // The steps nest: the state switch lies wholly inside the modification, and the saved state is
  // set back before the modification ends. The 77 shows that the cookie from the start reaches the
  // end.
  EXPECT_EQ((std::vector<std::string>{"begin", "switch", "change", "restore", "end 77"}), Run());
}

TEST_F(Bracket, WhatTheHostAnswersDecidesTheSwitchAndTheRestore) {
  Install();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<std::string> log;
  };
  // The cases build on each other, since a setting stays in force until a later case replaces it.
  // The last two take host routines away for good, so they have to stay at the end, with the
  // interface routine going before the context routine.
  const Case cases[] = {
      {"the feature's state is current",
       [&] { ON_CALL(*manager, GetObjectEditState(_, _, 0)).WillByDefault(rig::GiveObjectAt<1>(saved)); },
       {"begin", "change", "end 77"}},
      {"the state may not be made current",
       [&] {
         // The case before made the saved state the feature's own, which alone prevents a switch.
         // Setting the other state again leaves the refusal below as the only reason that none
         // takes place.
         ON_CALL(*manager, GetObjectEditState(_, _, 0)).WillByDefault(rig::GiveObjectAt<1>(target));
         ON_CALL(*manager, CanSetObjectEditState(_)).WillByDefault(Return(0));
       },
       {"begin", "change", "end 77"}},
      {"no state for the feature: the saved one is still set back",
       [&] { ON_CALL(*manager, GetObjectEditState(_, _, 0)).WillByDefault(Return(E_ABORT)); },
       {"begin", "change", "restore", "end 77"}},
      {"no current state",
       [&] { ON_CALL(*manager, GetEditState(_, _)).WillByDefault(Return(E_ABORT)); },
       {"begin", "change", "end 77"}},
      {"no edit-state manager", [&] { interfaceRoutine.reset(); }, {"begin", "change", "end 77"}},
      {"no context", [&] { contextRoutine.reset(); }, {"begin", "change", "end 77"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(c.log, Run());
  }
}

TEST_F(Bracket, NoPersistManagerNoModificationAndANullFeatureNothing) {
  Install();
  feature->Refuse(IID_IPersistManager);  // the engine and the proxy find none either
  // The modification and the edit state are independent halves: without a persist manager the
  // begin and end entries vanish, but the switch and the restore still take place.
  EXPECT_EQ((std::vector<std::string>{"switch", "change", "restore"}), Run());
  log.clear();
  {
    ReferenceReplacementBracket bracket(nullptr);
    log.push_back("change");
  }
  EXPECT_EQ((std::vector<std::string>{"change"}), log);
}

// ---------------------------------------------------------------- parents and new objects

const SourceFile kTestSource{".\\src\\Cdtest", "CDTest::ITestAutoImp"};

TEST_F(Blocks, ParentWithFallbackAndParentTest) {
  auto* outer = Make<rig::FakeUnknown>("outer");
  auto* parent = Make<rig::FakeDispatch>("parent");
  auto* found = Make<rig::FakeDispatch>("found parent");
  const ReportSite site{&kTestSource, "get_Parent", kUnstatedLine};
  HRESULT lookupAnswer = S_OK;
  host::ScopedOrdinal<Module::PartModelling, 12045> lookup([&](IUnknown* object, REFIID, void** out) {
    // The fallback is asked about the outer object, not about the parent, because it runs when no
    // parent could be obtained.
    EXPECT_EQ(outer->AsUnknown(), object);
    if (SUCCEEDED(lookupAnswer)) {
      found->AddRef();
      *out = found->AsUnknown();
    }
    return lookupAnswer;
  });
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, HandOutParent(S_OK, parent, outer, ParentLookup::WithFallback, &out, site));
  EXPECT_EQ(static_cast<IDispatch*>(parent), out);
  out->Release();
  EXPECT_EQ(S_OK, HandOutParent(E_FAIL, nullptr, outer, ParentLookup::WithFallback, &out, site));
  EXPECT_EQ(static_cast<IDispatch*>(found), out);
  out->Release();
  lookupAnswer = E_ABORT;
  // Once the fallback has been tried, its result counts: E_ABORT comes back, not the first E_FAIL.
  EXPECT_EQ(E_ABORT, HandOutParent(E_FAIL, nullptr, outer, ParentLookup::WithFallback, &out, site));
  // The lookup still answers E_ABORT at this point, so getting E_FAIL shows that the plain mode
  // keeps the first result and does not use the lookup.
  EXPECT_EQ(E_FAIL, HandOutParent(E_FAIL, nullptr, outer, ParentLookup::Plain, &out, site));
  EXPECT_TRUE(Reports().empty());

  // The parent test: the parent's lookup interface must leave the flag clear.
  auto* checker = Make<rig::HostFake<Mock<IParentLookup>>>("parent lookup");
  BYTE flag = 0;
  HRESULT given = S_OK;
  host::ScopedOrdinal<Module::PartModelling, 12024> service([&](IUnknown* object, REFIID riid, void** o) {
    EXPECT_EQ(parent->AsUnknown(), object);
    EXPECT_TRUE(IsEqualIID(IID_IParentLookup, riid));
    // With S_FALSE this returns a success code and leaves the output unwritten, which the caller
    // must detect by looking at the pointer and not at the code alone.
    if (given != S_OK) return given;
    *o = static_cast<IParentLookup*>(checker);
    checker->AddRef();
    return S_OK;
  });
  ON_CALL(*checker, TestObject(0x20000, _)).WillByDefault([&](LONG, BYTE* f) {
    *f = flag;
    return S_OK;
  });
  EXPECT_EQ(S_OK, HandOutParent(S_OK, parent, outer, ParentLookup::ParentTest, &out, site));
  EXPECT_EQ(static_cast<IDispatch*>(parent), out);
  out->Release();
  flag = 1;
  EXPECT_EQ(E_FAIL, HandOutParent(S_OK, parent, outer, ParentLookup::ParentTest, &out, site));
  given = S_FALSE;  // a success without the interface
  EXPECT_EQ(E_POINTER, HandOutParent(S_OK, parent, outer, ParentLookup::ParentTest, &out, site));
  EXPECT_EQ(E_ABORT, HandOutParent(E_ABORT, nullptr, outer, ParentLookup::ParentTest, &out, site));
  // Four calls used the parent test: one succeeded, the set flag gave E_FAIL, the absent interface
  // gave E_POINTER, and the E_ABORT that was passed in went through without a report. The plain
  // and fallback failures further up added none.
  ASSERT_EQ(2u, Reports().size());  // every failure after slot 4, not slot 4's own
  EXPECT_EQ(E_FAIL, Reports()[0].hr);
  EXPECT_EQ(E_POINTER, Reports()[1].hr);
  // The reported name joins the source's class text and the site's member with a double colon; the
  // unstated line is reported as 0.
  EXPECT_EQ("CDTest::ITestAutoImp::get_Parent", Reports()[1].memberName);
  EXPECT_EQ(0, Reports()[1].line);
}

TEST_F(Blocks, ReturnNewObjectPolicies) {
  auto* feature = Make<rig::FakeDispatch>("new feature");
  auto* faceless = Make<rig::FakeUnknown>("new feature without a face");
  const ReportSite reported{&kTestSource, "Add", 312};
  // The site's line decides whether a failed conversion is reported: 312 reports it, 0 keeps it
  // quiet.
  const ReportSite quiet{&kTestSource, "Add", 0};
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, ReturnNewObject(feature, &out, quiet));
  EXPECT_EQ(static_cast<IDispatch*>(feature), out);
  // One reference belongs to the test and one to the caller, who has to release the returned
  // object.
  EXPECT_EQ(2, feature->RefCount());
  out->Release();
  struct Case {
    IUnknown* created;
    NewObjectFailure failure;
    const ReportSite* site;
    HRESULT expected;
    bool reported;
  };
  // The policies differ in what they turn into E_FAIL: one only a missing object, another also the
  // failed conversion. A missing object is not reported even with the reporting site; only the
  // object without an IDispatch is.
  const Case cases[] = {
      {nullptr, NewObjectFailure::Own, &reported, E_POINTER, false},
      {nullptr, NewObjectFailure::MissingIsFail, &reported, E_FAIL, false},
      {faceless, NewObjectFailure::Own, &reported, E_NOINTERFACE, true},
      {faceless, NewObjectFailure::Own, &quiet, E_NOINTERFACE, false},
      {faceless, NewObjectFailure::MissingIsFail, &quiet, E_NOINTERFACE, false},
      {faceless, NewObjectFailure::AllFail, &quiet, E_FAIL, false},
  };
  for (const Case& c : cases) {
    // Reports add up across calls, so they are cleared to make the count below belong to this case
    // alone.
    host::ClearErrorJournal();
    out = feature;
    EXPECT_EQ(c.expected, ReturnNewObject(c.created, &out, *c.site, c.failure));
    EXPECT_EQ(static_cast<IDispatch*>(feature), out);  // written on success only
    EXPECT_EQ(c.reported ? 1u : 0u, Reports().size());
  }
  EXPECT_EQ(E_INVALIDARG, ReturnNewObject(feature, nullptr, quiet));
}

// ---------------------------------------------------------------- feature member variants

// The name members of the newer classes go through the part-modelling
// services (the whole text; no pane update), and a rename without the pane
// calls slot 7 alone (no served class has these variants yet).
TEST_F(Blocks, NameVariants) {
  auto* feature = Make<rig::HostFake<Mock<IFeatureInternal>>>("feature");
  std::vector<std::string> log;
  host::ScopedOrdinal<Module::PartModelling, 13014> reader([&](IUnknown* object, GUserText* text, LONG form) {
    EXPECT_EQ(feature->Identity(), object);
    log.push_back("read " + std::to_string(form));
    *text = u"Rim 2#";
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 13025> writer([&](IUnknown* object, const GUserText* text) {
    EXPECT_EQ(feature->Identity(), object);
    log.push_back("write " + text->GetAnsi());
    // A failing answer is used so that the test can see the service's own result come back from
    // the rename.
    return E_ACCESSDENIED;
  });
  // Only there to be noticed: a pane update would leave a "pane" entry, and the final comparison
  // of the log has none.
  host::ScopedOrdinal<Module::DocumentEngine, 1004> pane([&](IUnknown*, IUnknown** manager) {
    log.push_back("pane");
    *manager = nullptr;
    return S_OK;
  });
  // Exactly one call is allowed, and the rename without the pane uses it up; a rename through the
  // part services that also called this method would fail the test.
  EXPECT_CALL(*feature, SetName(_)).WillOnce([&](BSTR) {
    log.push_back("slot 7");
    return S_OK;
  });
  BStr name;
  ASSERT_EQ(S_OK, feature_members::GetName(feature->Identity(), NameSource::PartServices, name.put()));
  EXPECT_EQ(u"Rim 2#", name.View());
  BStr rim(u"Rim");
  EXPECT_EQ(E_ACCESSDENIED, feature_members::SetName(feature->Identity(), Renaming::PartServices, rim.Get()));
  EXPECT_EQ(S_OK, feature_members::SetName(feature->Identity(), Renaming::FeatureOnly, rim.Get()));
  EXPECT_EQ((std::vector<std::string>{"read 0", "write Rim", "slot 7"}), log);
}

// ---------------------------------------------------------------- profiles and object arrays

TEST_F(Blocks, ProfileArrayUnpacksCheckedCountsAndReleasesItsProfiles) {
  std::vector<rig::FakeObject*> profiles;
  for (int i = 0; i < 3; ++i) profiles.push_back(Make<rig::FakeDispatch>("profile"));
  SafeArrayPtr client(BlockObjectArray(profiles));
  SAFEARRAY* holder = client.Get();
  {
    ProfileArray array;
    // A count below the array's size is accepted and limits what is taken: 2 of the 3 profiles.
    // The table below shows the other side, where 4 of 3 is refused.
    ASSERT_EQ(S_OK, array.Unpack(2, &holder));
    EXPECT_EQ(2, array.Count());
    EXPECT_EQ(profiles[1]->AsUnknown(), array.Data()[1]);
    EXPECT_EQ(3, profiles[1]->RefCount());  // the test's, the client array's, the profile array's
  }
  // The profile array gave up its reference in its destructor and left the client's array
  // untouched.
  EXPECT_EQ(2, profiles[1]->RefCount());
  struct Case {
    LONG count;
    SAFEARRAY** holder;
    HRESULT plain;
    HRESULT ifGiven;
  };
  SAFEARRAY* none = nullptr;
  // The two forms differ only when the pointer to the array is null: the optional form takes that
  // as not given and succeeds whatever the count. A valid pointer to a null array is refused by
  // both, and a count of 0 with a real array is fine for both.
  const Case cases[] = {{4, &holder, E_INVALIDARG, E_INVALIDARG}, {-1, &holder, E_INVALIDARG, E_INVALIDARG},
                        {1, nullptr, E_INVALIDARG, S_OK},         {0, nullptr, E_INVALIDARG, S_OK},
                        {1, &none, E_INVALIDARG, E_INVALIDARG},   {0, &holder, S_OK, S_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ProfileArray plain, ifGiven;
    EXPECT_EQ(c.plain, plain.Unpack(c.count, c.holder));
    EXPECT_EQ(c.ifGiven, ifGiven.UnpackIfGiven(c.count, c.holder));
    EXPECT_EQ(0, plain.Count());
    EXPECT_EQ(nullptr, ifGiven.Data());  // the host receives 0 and no array
  }
}

TEST_F(Blocks, TheSingleProfileFormWrapsTheProfileAlone) {
  auto* profile = Make<rig::FakeDispatch>("profile");
  SAFEARRAY* seen = nullptr;
  const HRESULT hr = WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** array) {
    EXPECT_EQ(1, count);
    // Kept only to show that an array was passed; it is destroyed before the wrapper returns, so
    // the pointer must not be followed afterwards.
    seen = *array;
    LONG lower = -1;
    SafeArrayGetLBound(*array, 1, &lower);
    EXPECT_EQ(0, lower);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(*array, &vt);
    EXPECT_EQ(VT_UNKNOWN, vt);
    EXPECT_EQ(2, profile->RefCount());  // the array's own reference
    // S_FALSE differs from the usual S_OK, so the check after the call proves that the callback's
    // result is passed through.
    return S_FALSE;
  });
  EXPECT_EQ(S_FALSE, hr);  // the multi-profile form's result
  EXPECT_NE(nullptr, seen);
  EXPECT_EQ(1, profile->RefCount());  // the array is gone
  bool called = false;
  EXPECT_EQ(E_INVALIDARG, WrapSingleProfile(nullptr, [&](LONG, SAFEARRAY**) {
              called = true;
              return S_OK;
            }));
  // The null profile is refused before any array is built for the callback.
  EXPECT_FALSE(called);
}

// A host list reaches the client whole or not at all; the host's array goes
// on every path; a negative count from the host is refused, and one beyond
// its array before anything is sized by it.
TEST_F(Blocks, HostObjectsToTheClient) {
  auto* object = Make<rig::FakeDispatch>("object");
  // A value that no call here would produce, so an unchanged 5 shows that the failed calls wrote
  // nothing.
  LONG count = 5;
  SAFEARRAY* array = nullptr;
  EXPECT_EQ(E_UNEXPECTED,
            HandOutHostObjects(-1, BlockObjectArray({object}, VT_UNKNOWN), EmptyHostList::ThroughHelpers, &count, &array));
  EXPECT_EQ(1, object->RefCount());  // the host's array was destroyed
  EXPECT_EQ(5, count);
  // 2 is the smallest count beyond the one-element array and INT_MAX the largest possible. Sizing
  // a buffer of pointers by the latter would take gigabytes, so the bound of 4096 bytes shows that
  // the count is checked against the array first.
  for (LONG beyond : {LONG{2}, LONG{INT_MAX}}) {
    zqalloc::Counting counting;
    EXPECT_EQ(E_INVALIDARG, HandOutHostObjects(beyond, BlockObjectArray({object}, VT_UNKNOWN),
                                               EmptyHostList::ThroughHelpers, &count, &array));
    EXPECT_LT(counting.Largest(), std::size_t{4096}) << beyond;
  }
  EXPECT_EQ(1, object->RefCount());
  EXPECT_EQ(nullptr, array);
  // The calls above may have left entries, and the check below needs a journal that covers the
  // empty list alone.
  host::ClearOrdinalJournal();
  ASSERT_EQ(S_OK, HandOutHostObjects(0, nullptr, EmptyHostList::AnswerAtOnce, &count, &array));
  EXPECT_EQ(0, count);
  EXPECT_TRUE(host::OrdinalJournal().empty());  // the host's helpers are not asked
  // The array handed out belongs to the client, so the test destroys it; SafeArrayDestroy also
  // accepts null.
  SafeArrayDestroy(array);
}

TEST_F(Blocks, ClientObjectsToTheHostStartAtOne) {
  auto* first = Make<rig::FakeDispatch>("first");
  auto* second = Make<rig::FakeDispatch>("second");
  SafeArrayPtr client(BlockObjectArray({first, second}));
  SafeArrayPtr copy;
  // The client's array starts at 0 and the copy at 1, so element i of the one is element i + 1 of
  // the other.
  ASSERT_EQ(S_OK, CopyClientObjects(2, client.Get(), copy.put()));
  LONG lower = 0;
  SafeArrayGetLBound(copy.Get(), 1, &lower);
  EXPECT_EQ(1, lower);
  EXPECT_EQ(3, first->RefCount());  // the client's array's and the copy's
  // Empties the holder before it serves as the output of the two refused calls: 3 objects wanted
  // from an array of 2, and 1 from no array at all.
  copy.Reset();
  EXPECT_EQ(E_INVALIDARG, CopyClientObjects(3, client.Get(), copy.put()));
  EXPECT_EQ(E_INVALIDARG, CopyClientObjects(1, nullptr, copy.put()));
}

}  // namespace
