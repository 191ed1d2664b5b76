// The replace face and its collection end to end, early- and late-bound:
// their rows of the common members and their slot tables against PART.tlb;
// the replacement surface; Add with no faces object, one that stands for one
// reference, more than one, or none, and the arguments it refuses.
#include <string>
#include <vector>

#include "host_journal.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/faceedits.h"
#include "fakes/faceedits_rec.h"
#include "fakes/proxies.h"
#include "hostfake.h"
#include "idl/faceedits.h"

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::NiceMock;
using testing::Return;

constexpr const char* kReplaceFacePath = ".\\src\\Cdrpface";
constexpr const char* kReplaceFaceImp = "CDReplaceFace::IReplaceFaceAutoImp";

// The usual block where only the application, GetStyle and the suppress
// variable report.
ZQ_SUITE_ROW(ReplaceFaceRow, rig::FeatureRow, ReplaceFace, ".\\src\\Cdrpface", {}, rig::kQuietFeatureLines);
// The application, the parent and Item report a failed IDispatch query.
ZQ_SUITE_ROW(ReplaceFacesRow, rig::CollectionRow, ReplaceFaces, ".\\src\\Cdrpfacs", rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ReplaceFace, ReplaceFaceRow);
ZQ_COLLECTION_SUITE(ReplaceFaces, ReplaceFacesRow);
}  // namespace rig

namespace {

class ReplaceFaceTables : public rig::ServerTest {};

TEST_F(ReplaceFaceTables, ReplaceFace) {
  using I = IReplaceFaceInternal;
  auto* item = Make<rig::FeatureRecorder<I>>("host replace face", DIID_ReplaceFace, factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<I>();
  rows.push_back({"get_ReplaceSurface", {rig::Slot<I>(6, {"out"})}});
  rows.push_back({"put_ReplaceSurface", {rig::Slot<I>(7, {"ptr"})}});
  rig::ExpectSlotTable(item, {DIID_ReplaceFace, IID_IReplaceFaceAuto, rows, rig::FeatureRowsElsewhere("ReplaceFace")});
}

// The made-up faces object of the harness answers no reference proxy, so
// Add ends at that query: the tests below check it.
TEST_F(ReplaceFaceTables, ReplaceFaces) {
  using I = IReplaceFacesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host replace faces", DIID_ReplaceFaces, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_ReplaceFaces, IID_IReplaceFacesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "ReplaceFacesAdd.PassesTheOneReferenceAndTheSurface"}}});
}

// ---------------------------------------------------------------- the surface

using ReplaceFaceHost = rig::FakeHostObject<NiceMock<Mock<IReplaceFaceInternal>>, NiceMock<Mock<IFeatureInternal>>>;

class ReplaceFaceSurface : public rig::FaceTest<ReplaceFaceHost, IReplaceFaceAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    item = Open("host replace face", DIID_ReplaceFace, IID_IReplaceFaceAuto);
    ASSERT_TRUE(early_);
    surface = Make<rig::FakeDispatch>("surface");
  }
  ReplaceFaceHost* item = nullptr;
  rig::FakeDispatch* surface = nullptr;
};

// The surface comes back as its IDispatch; a surface without one is
// reported; one the host does not give is E_POINTER.
TEST_F(ReplaceFaceSurface, ReadBack) {
  auto* faceless = Make<rig::FakeUnknown>("surface without a face");
  EXPECT_CALL(*item, GetReplaceSurface(_))
      .WillOnce(rig::GiveObject(surface))
      .WillOnce(rig::GiveObject(surface))
      .WillOnce(rig::GiveObject(faceless))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_ReplaceSurface(&out));
  EXPECT_EQ(static_cast<IDispatch*>(surface), out);
  if (out) out->Release();
  LateCall late = rig::Invoke(dispatch_.Get(), u"ReplaceSurface", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(surface), late.result.pdispVal);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, early_->get_ReplaceSurface(&out));
  rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, kReplaceFacePath, kReplaceFaceImp,
                          "get_ReplaceSurface");
  host::ClearErrorJournal();
  EXPECT_EQ(E_ABORT, early_->get_ReplaceSurface(&out));
  EXPECT_EQ(E_POINTER, early_->get_ReplaceSurface(&out));
  EXPECT_EQ(E_INVALIDARG, early_->get_ReplaceSurface(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The surface's identity reaches the host as it is; a null surface is
// E_INVALIDARG before the host; the host's failure is returned unreported.
TEST_F(ReplaceFaceSurface, Replace) {
  EXPECT_CALL(*item, SetReplaceSurface(surface->AsUnknown())).Times(2).WillOnce(Return(S_OK)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, early_->put_ReplaceSurface(surface));
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = surface;
  LateCall late = rig::Invoke(dispatch_.Get(), u"ReplaceSurface", DISPATCH_PROPERTYPUT, {value});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_ABORT, late.scode);
  testing::Mock::VerifyAndClearExpectations(item);
  EXPECT_CALL(*item, SetReplaceSurface(_)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->put_ReplaceSurface(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- Add

using ReplaceFacesHost = rig::FakeHostObject<NiceMock<Mock<IReplaceFacesInternal>>>;
// A client's faces object that answers a reference proxy; its face is a
// replace face's, which nothing here calls.
using ReplaceFacesProxy = rig::FakeHostObject<NiceMock<Mock<IReferenceProxy>>>;

class ReplaceFacesAdd : public rig::FaceTest<ReplaceFacesHost, IReplaceFacesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list = Open("host replace faces", DIID_ReplaceFaces, IID_IReplaceFacesAuto);
    ASSERT_TRUE(early_);
    surface = Make<rig::FakeDispatch>("surface");
    created = Make<rig::FakeDispatch>("new replace face");
    referenced = Make<rig::FakeUnknown>("referenced faces");
  }
  // A faces object whose proxy stands for `count` references (the first of
  // them `referenced`); its IDispatch lives as long as the fake.
  IDispatch* Faces(const char* name, LONG count) {
    auto* faces = Make<ReplaceFacesProxy>(name, DIID_ReplaceFace, factory_.Get());
    ON_CALL(*faces, GetReferencedCount(_)).WillByDefault([count](LONG* out) {
      *out = count;
      return S_OK;
    });
    ON_CALL(*faces, GetReferencedObjects(_, _)).WillByDefault([this](LONG* count, IUnknown** out) {
      EXPECT_EQ(1, *count);
      (*out = referenced->AsUnknown())->AddRef();
      return S_OK;
    });
    IDispatch* client = nullptr;
    EXPECT_EQ(S_OK, faces->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&client)));
    client->Release();
    return client;
  }
  ReplaceFacesHost* list = nullptr;
  rig::FakeDispatch* surface = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeUnknown* referenced = nullptr;
};

// The host gets the one reference the faces object stands for, or none for
// no faces object, the surface's identity and two zeros.
TEST_F(ReplaceFacesAdd, PassesTheOneReferenceAndTheSurface) {
  struct Case {
    const char* name;
    IDispatch* faces;
    IUnknown* expected;
  };
  const Case cases[] = {{"one reference", Faces("faces", 1), referenced->AsUnknown()},
                        {"no faces object", nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_CALL(*list, Add(c.expected, surface->AsUnknown(), 0, 0, _)).Times(2).WillRepeatedly(rig::GiveObject(created));
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, early_->Add(c.faces, surface, &out));
    EXPECT_EQ(static_cast<IDispatch*>(created), out);
    if (out) out->Release();
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(c.faces), rig::VarObject(surface)});
    ASSERT_EQ(S_OK, late.hr);
    EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
    testing::Mock::VerifyAndClearExpectations(list);
  }
  EXPECT_TRUE(Reports().empty());
}

// A proxy standing for other than one reference is E_FAIL, a faces object
// that is no proxy that query's failure, a null surface or output
// E_INVALIDARG, all without the host's add; a host add without a feature is
// E_FAIL. Nothing is reported.
TEST_F(ReplaceFacesAdd, RefusedBeforeTheHost) {
  auto* plain = Make<rig::FakeDispatch>("faces that are no reference");
  IDispatch* two = Faces("two references", 2);
  IDispatch* none = Faces("no reference", 0);
  struct Case {
    const char* name;
    IDispatch* faces;
    IDispatch* surface;
    bool output;
    HRESULT expected;
  };
  const Case cases[] = {{"a proxy counting 2", two, surface, true, E_FAIL},
                        {"a proxy counting 0", none, surface, true, E_FAIL},
                        {"no proxy", plain, surface, true, E_NOINTERFACE},
                        {"no surface", nullptr, nullptr, true, E_INVALIDARG},
                        {"no output", nullptr, surface, false, E_INVALIDARG}};
  EXPECT_CALL(*list, Add).Times(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDispatch* out = nullptr;
    EXPECT_EQ(c.expected, early_->Add(c.faces, c.surface, c.output ? &out : nullptr));
    EXPECT_EQ(nullptr, out);
    if (c.output) {
      LateCall late =
          rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(c.faces), rig::VarObject(c.surface)});
      EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(c.expected, late.scode);
    }
  }
  testing::Mock::VerifyAndClearExpectations(list);
  EXPECT_CALL(*list, Add).WillOnce(Return(S_OK)).WillOnce(Return(E_ABORT));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, early_->Add(nullptr, surface, &out));
  EXPECT_EQ(E_ABORT, early_->Add(nullptr, surface, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
