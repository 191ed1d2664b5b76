// The face moves collection end to end, early- and late-bound: its row of
// the common collection members and its slot table against PART.tlb; the
// parent's fallback; Add over its move types: the refused ones make no host
// call, the others reach the host's add with the values in its order and
// hand back the new face move.
#include <functional>
#include <vector>

#include "host_journal.h"
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/faceedits.h"
#include "fakes/faceedits_rec.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/faceedits.h"

namespace {

using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::Return;

constexpr const char* kFaceMovesPath = ".\\src\\facemoves";
constexpr const char* kFaceMovesImp = "CDFaceMoves::IFaceMovesAutoImp";

// The application and Item report a failed IDispatch query, no line stated.
ZQ_SUITE_ROW(FaceMovesRow, rig::CollectionRow, FaceMoves, ".\\src\\facemoves", rig::kApplicationItemLines);

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(FaceMoves, FaceMovesRow);
}  // namespace rig

namespace {

class FaceMovesTables : public rig::ServerTest {};

TEST_F(FaceMovesTables, FaceMoves) {
  using I = IFaceMovesInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host face moves", DIID_FaceMoves, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_FaceMoves, IID_IFaceMovesAuto, rig::CommonCollectionRows<I>(),
                              {{"Add", "FaceMovesAdd.OverItsMoveTypes"}}});
}

using FaceMovesHost = rig::FakeHostObject<testing::NiceMock<Mock<IFaceMovesInternal>>>;

class FaceMovesAdd : public rig::FaceTest<FaceMovesHost, IFaceMovesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    moves = Open("host face moves", DIID_FaceMoves, IID_IFaceMovesAuto);
    ASSERT_TRUE(early_);
    created = Make<rig::FakeDispatch>("new face move");
    faces = Make<rig::FakeDispatch>("faces");
    point1 = Make<rig::FakeDispatch>("first point");
    point2 = Make<rig::FakeDispatch>("second point");
    face = Make<rig::FakeDispatch>("face");
    edge = Make<rig::FakeDispatch>("edge");
    plane = Make<rig::FakeDispatch>("plane");
    from = Make<rig::FakeDispatch>("from point");
    to = Make<rig::FakeDispatch>("to point");
  }
  void ExpectReport(HRESULT hr) {
    rig::ExpectMemberReport(hr, rig::kReportsWithoutLine, kFaceMovesPath, kFaceMovesImp, "Add");
    host::ClearErrorJournal();
  }
  Mock<IFaceMovesInternal>& Host() { return *moves; }

  FaceMovesHost* moves = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch *faces = nullptr, *point1 = nullptr, *point2 = nullptr, *face = nullptr, *edge = nullptr,
                    *plane = nullptr, *from = nullptr, *to = nullptr;
};

// Every move type with and without the objects it needs. The host's add gets
// the client's objects as they came (both points whatever the type), the
// direction entity the type uses as its IUnknown, the distance, a long 0,
// the types, the to point, the direction flag, the from point, the offset and
// its flag; refused types and missing objects never reach it.
TEST_F(FaceMovesAdd, OverItsMoveTypes) {
  struct Case {
    const char* name;
    LONG type;
    IDispatch *point1, *point2, *face, *edge, *plane;
    IDispatch* direction;  // what the host gets as the direction entity (refused: ignored)
    HRESULT expected;
  };
  const Case cases[] = {
      {"1 with both points (the direction objects not looked at)", 1, point1, point2, face, edge, plane, nullptr, S_OK},
      {"1 without the second point", 1, point1, nullptr, face, edge, plane, nullptr, E_INVALIDARG},
      {"1 without the first point", 1, nullptr, point2, nullptr, nullptr, nullptr, nullptr, E_INVALIDARG},
      {"2 with a face", 2, point1, nullptr, face, edge, plane, face, S_OK},
      {"2 with a null face: no direction entity", 2, nullptr, nullptr, nullptr, edge, plane, nullptr, S_OK},
      {"3 with an edge", 3, point1, point2, face, edge, plane, edge, S_OK},
      {"3 without an edge", 3, point1, point2, face, nullptr, plane, nullptr, E_INVALIDARG},
      {"4 with a plane", 4, nullptr, nullptr, face, edge, plane, plane, S_OK},
      {"4 without a plane", 4, point1, point2, face, edge, nullptr, nullptr, E_INVALIDARG},
      {"0", 0, point1, point2, face, edge, plane, nullptr, E_INVALIDARG},
      {"9", 9, point1, point2, face, edge, plane, nullptr, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (FAILED(c.expected)) {
      EXPECT_CALL(Host(), Add).Times(0);
    } else {
      EXPECT_CALL(Host(), Add(faces, c.point1, c.point2, c.direction, 12.5, 0, c.type, 7, to, -1, from, 0.25, 1, _))
          .Times(2)
          .WillRepeatedly(rig::GiveObject(created));
    }
    host::ClearOrdinalJournal();
    IDispatch* out = nullptr;
    EXPECT_EQ(c.expected, early_->Add(faces, c.type, 7, c.point1, c.point2, c.face, c.edge, c.plane, from, to, 12.5, -1,
                                      0.25, 1, &out));
    LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                {rig::VarObject(faces), rig::VarI4(c.type), rig::VarI4(7),
                                 rig::VarObject(c.point1), rig::VarObject(c.point2), rig::VarObject(c.face),
                                 rig::VarObject(c.edge), rig::VarObject(c.plane), rig::VarObject(from),
                                 rig::VarObject(to), rig::VarR8(12.5), rig::VarI4(-1), rig::VarR8(0.25),
                                 rig::VarI4(1)});
    if (SUCCEEDED(c.expected)) {
      EXPECT_EQ(static_cast<IDispatch*>(created), out);
      if (out) out->Release();
      ASSERT_EQ(VT_DISPATCH, late.result.vt);
      EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
      EXPECT_TRUE(Reports().empty());
    } else {
      EXPECT_EQ(nullptr, out);
      EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(c.expected, late.scode);
      EXPECT_TRUE(host::OrdinalJournal().empty());  // no host call
      ASSERT_EQ(2u, Reports().size());
      EXPECT_EQ(std::string(kFaceMovesImp) + "::Add", Reports()[0].memberName);
      host::ClearErrorJournal();
    }
    testing::Mock::VerifyAndClearExpectations(&Host());
  }
}

// A null result is refused before the host is asked; the host's failure, a
// success without a new object and a new object without a face are reported.
TEST_F(FaceMovesAdd, ResultAndFailures) {
  EXPECT_CALL(Host(), Add).Times(0);
  EXPECT_EQ(E_INVALIDARG, early_->Add(faces, 1, 0, point1, point2, nullptr, nullptr, nullptr, nullptr, nullptr, 1.0, 0,
                                      0.0, 0, nullptr));
  ExpectReport(E_INVALIDARG);
  testing::Mock::VerifyAndClearExpectations(&Host());

  auto* faceless = Make<rig::FakeUnknown>("new face move without a face");
  EXPECT_CALL(Host(), Add)
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK))
      .WillOnce(rig::GiveObject(faceless));
  for (HRESULT expected : {E_ABORT, E_POINTER, E_NOINTERFACE}) {
    IDispatch* out = nullptr;
    EXPECT_EQ(expected, early_->Add(faces, 4, 0, nullptr, nullptr, nullptr, nullptr, plane, nullptr, nullptr, 1.0, 0,
                                    0.0, 0, &out));
    EXPECT_EQ(nullptr, out);
    ExpectReport(expected);
  }

  // A direction entity without an identity is reported and never reaches
  // the host; so is one whose query succeeds without an interface.
  for (HRESULT answer : {E_NOINTERFACE, S_OK}) {
    const HRESULT expected = answer == S_OK ? E_POINTER : answer;
    auto* refusing = Make<rig::RefusingDispatch>("edge without identity", answer);
    IDispatch* out = nullptr;
    EXPECT_EQ(expected, early_->Add(faces, 3, 0, nullptr, nullptr, nullptr, refusing, nullptr, nullptr, nullptr, 1.0,
                                    0, 0.0, 0, &out));
    EXPECT_EQ(nullptr, out);
    ExpectReport(expected);
  }
}

// A parent the internal slot cannot give is the part-modelling services'
// lookup's, unreported.
TEST_F(FaceMovesAdd, ParentFallsBackToTheLookup) {
  auto* model = Make<rig::FakeDispatch>("model");
  EXPECT_CALL(Host(), GetParent(_)).WillRepeatedly(Return(E_FAIL));
  host::ScopedOrdinal<host::Module::PartModelling, 12045> lookup([&](IUnknown* object, REFIID riid, void** parent) {
    EXPECT_EQ(moves->Identity(), object);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    (*reinterpret_cast<IUnknown**>(parent) = model->AsUnknown())->AddRef();
    return S_OK;
  });
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(model), out);
  if (out) out->Release();
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
