// Offset surfaces end to end: the rows of the common feature and collection
// members, the slot tables against PART.tlb, the numbered attributes (side,
// boundary, distance written with the flag 1; longs read back truncated),
// the faces replaced inside the reference-setting sequence (reset, write,
// transmigration), and Add with and without its optional argument.
#include <map>
#include <string>
#include <vector>

#include "attribute_store.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/features.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/surfaces.h"
#include "fakes/surfaces_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/surfaces.h"

namespace {

// ExpectReport compares both strings with the report a failing member leaves. The path also stands
// as a literal in OffsetSurfaceRow, so a change to one has to be made in the other.
constexpr const char* kOffsetSurfacePath = ".\\src\\Cdostsfs";
constexpr const char* kOffsetSurfaceImp = "CDOffsetSurface::IOffsetSurfaceAutoImp";

ZQ_SUITE_ROW(OffsetSurfaceRow, rig::FeatureRow, OffsetSurface, ".\\src\\Cdostsfs", rig::kConstructionVariants,
             rig::kFacesReportLines);
ZQ_SUITE_ROW(OffsetSurfacesRow, rig::CollectionRow, OffsetSurfaces, ".\\src\\Cdossfss",
             rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(OffsetSurface, OffsetSurfaceRow);
ZQ_COLLECTION_SUITE(OffsetSurfaces, OffsetSurfacesRow);
}  // namespace rig

namespace {

using rig::Mock;
using rig::Slot;
using testing::_;
using testing::NiceMock;
using testing::Return;

class OffsetSurfaceTables : public rig::ServerTest {};

// The attribute members reach the part-modelling services, not internal
// slots: checked below.
TEST_F(OffsetSurfaceTables, OffsetSurface) {
  using Own = IOffsetSurfaceInternal;
  using C = IConstructionFeatureInternal;
  auto* surface = Make<rig::FeatureRecorder<Own, C>>("host offset surface", DIID_OffsetSurface, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<Own>();
  // rfind with position 0 can match only at the start of the name, so a result of 0 means the name
  // begins with "ConstructionEntry". Those rows are dropped and the other construction rows are
  // kept.
  for (rig::SlotRow& row : rig::ConstructionRows())
    if (std::string(row.member).rfind("ConstructionEntry", 0) != 0) rows.push_back(row);
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("OffsetSurface");
  // The second string names the test that covers the member. It is plain text, so the compiler
  // does not notice when that test is renamed.
  for (const char* member : {"get_OffsetSide", "put_OffsetSide", "get_OffsetBoundary", "put_OffsetBoundary",
                             "get_OffsetDistance", "put_OffsetDistance"})
    elsewhere.push_back({member, "OffsetSurfaceAttributes.Scalars"});
  for (const char* member : {"get_OffsetFaces", "put_OffsetFaces"})
    elsewhere.push_back({member, "OffsetSurfaceAttributes.Faces"});
  rig::ExpectSlotTable(surface, {DIID_OffsetSurface, IID_IOffsetSurfaceAuto, rows, elsewhere});
}

TEST_F(OffsetSurfaceTables, OffsetSurfaces) {
  using I = IOffsetSurfacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host offset surfaces", DIID_OffsetSurfaces,
                                                           factory_.Get());
  // What Add does depends on whether its optional argument is given, which one slot row cannot
  // show, so the table points to the test that tries both cases.
  rig::ExpectSlotTable(list, {DIID_OffsetSurfaces, IID_IOffsetSurfacesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "OffsetSurfacesAdd.OptionalArgument"}}});
}

// ---------------------------------------------------------------- the attributes

// The faces' host reference: its reset and transmigration go to the journal.
class OffsetFacesReference : public rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>,
                                                  Mock<IProxyMigration>> {
 public:
  OffsetFacesReference(const char* name, rig::FakeObject* faces, std::vector<std::string>* journal)
      : HostFake(name) {
    // The query is passed on to the faces object itself, so get_OffsetFaces hands back the very
    // pointer the client once set, with a reference the caller must release.
    ON_CALL(*this, GetAutomationObject(_, _)).WillByDefault([faces](REFIID riid, void** out) {
      return faces->AsUnknown()->QueryInterface(riid, out);
    });
    // The lambdas keep the raw journal pointer, so the journal has to outlive the calls made on
    // this reference.
    ON_CALL(*this, Reset()).WillByDefault([journal] {
      journal->push_back("reset");
      return S_OK;
    });
    ON_CALL(*this, Transmigrate(_, _, _)).WillByDefault([journal](LONG, LONG, LONG) {
      journal->push_back("transmigrate");
      return S_OK;
    });
  }
};

using OffsetSurfaceHost =
    rig::FakeHostObject<NiceMock<Mock<IOffsetSurfaceInternal>>, NiceMock<Mock<IPersistManager>>>;

// An offset surface whose host keeps its attributes in the test's store and
// journals the bracket, the reset, the write and the transmigration.
class OffsetSurfaceAttributes : public rig::FaceTest<OffsetSurfaceHost, IOffsetSurfaceAuto>,
                                protected rig::AttributeStore {
 protected:
  // The AttributeStore base is built before surface and journal exist. It may therefore only keep
  // the lambda and the address here; surface is read when the lambda runs, after SetUp has filled
  // it.
  OffsetSurfaceAttributes() : AttributeStore([this] { return surface->Identity(); }, &journal, true) {}

  void SetUp() override {
    ServerTest::SetUp();
    surface = Open("host offset surface", DIID_OffsetSurface, IID_IOffsetSurfaceAuto);
    // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so the tests use
    // early_ without checking it again.
    ASSERT_TRUE(early_);
    faces = Make<rig::FakeDispatch>("faces");
    reference = Make<OffsetFacesReference>("faces reference", faces, &journal);
  }
  void TearDown() override {
    // The store is emptied before the base class tears down, so that what it still holds from a
    // faces write is given up first.
    stored.clear();
    FaceTest::TearDown();
  }
  void ExpectReport(HRESULT hr, const char* member) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, kOffsetSurfacePath, kOffsetSurfaceImp, member);
    // The expected report is removed once checked, so the next check in the same test starts from
    // an empty journal.
    host::ClearErrorJournal();
  }

  OffsetSurfaceHost* surface = nullptr;
  rig::FakeDispatch* faces = nullptr;
  OffsetFacesReference* reference = nullptr;
  std::vector<std::string> journal;
  // The answer of the faked lookup below. With a failure code the lookup returns it and leaves the
  // output unwritten.
  HRESULT lookupAnswer = S_OK;

  // The overrides are declared after the members their lambdas use. Members are destroyed in
  // reverse order, so the overrides go first and cannot run on a dead journal or reference. The
  // journal entry is made before lookupAnswer is tested, so a failed lookup leaves its trace too.
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> internal_{[this](IDispatch* object, IUnknown** out) {
    EXPECT_EQ(static_cast<IDispatch*>(faces), object);
    journal.push_back("internal object");
    if (FAILED(lookupAnswer)) return lookupAnswer;
    (*out = reference->Identity())->AddRef();
    return S_OK;
  }};
  // The cookie 31 is only a marker: begin hands it out and end writes down what it receives, so
  // "end 31" in the journal shows that the setter returned the same cookie.
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("begin");
    *cookie = 31;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};
};

// Side and boundary are written as doubles with the flag 1 and read back
// truncated toward zero; the distance passes unchanged; failures are
// reported; a null output is refused before the host.
TEST_F(OffsetSurfaceAttributes, Scalars) {
  EXPECT_EQ(S_OK, early_->put_OffsetSide(3));
  // The store is keyed by attribute number: 5 is the side, 191 the boundary and 123 the distance.
  EXPECT_EQ(3.0, numbers[5]);
  EXPECT_EQ(S_OK, early_->put_OffsetBoundary(-2));
  EXPECT_EQ(-2.0, numbers[191]);
  EXPECT_EQ(S_OK, early_->put_OffsetDistance(0.125));
  EXPECT_EQ(0.125, numbers[123]);
  // The whole journal is compared, so this also shows that scalar writes open no begin/end
  // bracket, unlike the faces.
  EXPECT_EQ((std::vector<std::string>{"write 5 flag 1", "write 191 flag 1", "write 123 flag 1"}), journal);
  // Both signs are needed to pin truncation: 1.9 must read as 1 and -1.9 as -1. Rounding would
  // give 2 and -2, and rounding down would give -2 for the negative value.
  for (double held : {1.9, -1.9}) {
    numbers[5] = held;
    numbers[191] = held;
    LONG value = 0;
    EXPECT_EQ(S_OK, early_->get_OffsetSide(&value));
    EXPECT_EQ(static_cast<LONG>(held), value);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"OffsetBoundary", DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(static_cast<LONG>(held), late.result.lVal);
  }
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"OffsetDistance", DISPATCH_PROPERTYGET);
  // 0.125 is a power of two and exact in binary, so the doubles can be compared for equality.
  EXPECT_EQ(0.125, late.result.dblVal);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->get_OffsetSide(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_OffsetDistance(nullptr));
  // Nothing has cleared the reports since the check above, so this one shows that the null outputs
  // were refused without a report.
  EXPECT_TRUE(Reports().empty());
  // writeAnswer and readAnswer stay set until the test ends, so the calls that should succeed have
  // to come before them.
  writeAnswer = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, early_->put_OffsetDistance(1.0));
  ExpectReport(E_ACCESSDENIED, "put_OffsetDistance");
  readAnswer = E_ACCESSDENIED;
  LONG value = 0;
  EXPECT_EQ(E_ACCESSDENIED, early_->get_OffsetBoundary(&value));
  ExpectReport(E_ACCESSDENIED, "get_OffsetBoundary");
}

// The faces: the host reference behind the client's object, reset, written
// and transmigrated inside the bracket; read back as the client's object. A
// reference that cannot be had stops the setter before any bracket.
TEST_F(OffsetSurfaceAttributes, Faces) {
  ASSERT_EQ(S_OK, early_->put_OffsetFaces(faces));
  // The order is the point: the reference is looked up before the bracket opens, and the reset
  // precedes the write. Attribute 122 is written with the flag 0, where the scalars use 1.
  EXPECT_EQ((std::vector<std::string>{"internal object", "begin", "reset", "write 122 flag 0", "transmigrate",
                                      "end 31"}),
            journal);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_OffsetFaces(&out));
  EXPECT_EQ(static_cast<IDispatch*>(faces), out);
  // The getter returned a counted reference in a raw pointer, so it is released by hand; the
  // late-bound result is cleared below for the same reason.
  out->Release();
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"OffsetFaces", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(faces), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());

  journal.clear();
  lookupAnswer = E_ACCESSDENIED;
  EXPECT_EQ(E_ACCESSDENIED, early_->put_OffsetFaces(faces));
  // Without a "begin" there is no bracket to close, so the lookup is the only entry.
  EXPECT_EQ((std::vector<std::string>{"internal object"}), journal);
  EXPECT_EQ(E_INVALIDARG, early_->put_OffsetFaces(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->get_OffsetFaces(nullptr));
  // The failed lookup is covered here as well: its code reaches the caller but, unlike a failed
  // attribute write, it is not reported.
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- Add

using OffsetSurfacesHost = rig::FakeHostObject<testing::StrictMock<Mock<IOffsetSurfacesInternal>>>;

// The host is a StrictMock, so an Add call that a test does not expect fails that test.
class OffsetSurfacesAdd : public rig::FaceTest<OffsetSurfacesHost, IOffsetSurfacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    surfaces = Open("host offset surfaces", DIID_OffsetSurfaces, IID_IOffsetSurfacesAuto);
    ASSERT_TRUE(early_);
    faces = Make<rig::FakeDispatch>("faces");
    reference = Make<rig::FakeUnknown>("faces reference");
    created = Make<rig::FakeDispatch>("new surface");
  }
  OffsetSurfacesHost* surfaces = nullptr;
  rig::FakeDispatch *faces = nullptr, *created = nullptr;
  rig::FakeUnknown* reference = nullptr;
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> internal_{[this](IDispatch*, IUnknown** out) {
    (*out = reference->AsUnknown())->AddRef();
    return S_OK;
  }};
};

// Without the optional argument the host gets the faces' reference in a
// VT_UNKNOWN VARIANT and 109; with it nothing is created and the output is
// left alone.
TEST_F(OffsetSurfacesAdd, OptionalArgument) {
  // The two calls are the early-bound and the late-bound one. The refused calls further down must
  // not reach the host, since a third call would break this count.
  EXPECT_CALL(*surfaces, Add(4, 2.5, _, 109, _))
      .Times(2)
      .WillRepeatedly([this](LONG, DOUBLE, VARIANT given, LONG, IUnknown** out) {
        EXPECT_EQ(VT_UNKNOWN, given.vt);
        EXPECT_EQ(reference->AsUnknown(), given.punkVal);
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> surface;
  ASSERT_EQ(S_OK, early_->Add(4, 2.5, faces, rig::VarMissing(), surface.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), surface.Get());
  // The fourth argument is left out altogether here, while the early-bound call passes a missing
  // VARIANT; both count as not given.
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarI4(4), rig::VarR8(2.5), rig::VarObject(faces)});
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();

  // A borrowed pointer that is not null, so an output that was cleared or overwritten would show.
  IDispatch* untouched = faces;
  EXPECT_EQ(E_INVALIDARG, early_->Add(4, 2.5, faces, rig::VarI4(1), &untouched));
  EXPECT_EQ(static_cast<IDispatch*>(faces), untouched);
  // The value 0 is still a given argument: its presence decides, not its value.
  late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                     {rig::VarI4(4), rig::VarR8(2.5), rig::VarObject(faces), rig::VarI4(0)});
  EXPECT_NE(S_OK, late.hr);
  EXPECT_EQ(E_INVALIDARG, early_->Add(4, 2.5, nullptr, rig::VarMissing(), &untouched));
  EXPECT_EQ(E_INVALIDARG, early_->Add(4, 2.5, faces, rig::VarMissing(), nullptr));
  EXPECT_TRUE(Reports().empty());
  // The lookup adds a reference each time it runs. A count of 1 at the end shows that those were
  // given back, on the refused calls too.
  EXPECT_EQ(1, reference->RefCount());
}

}  // namespace
