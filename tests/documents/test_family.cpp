// Family members end to end, early- and late-bound: the member's row of the
// common feature members, both slot tables against PART.tlb (the crosswise
// slots 17-20 among them), the collection's reports, the member's text and
// type code, its related-object list without a host array, and the member
// added for a new file.
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/documents.h"
#include "fakes/documents_rec.h"
#include "host/filemanagement.h"
#include "host/ordinal_override.h"
#include "base/text.h"
#include "hostfake.h"
#include "idl/documents.h"

namespace {

using rig::kClientArgs;
using rig::LateCall;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

template <class... I>
using FacedHost = rig::FakeHostObject<testing::NiceMock<Mock<I>>...>;

// The common feature members a family member carries (application, parent,
// attribute sets, the related-object list, the display texts); the
// application's and the parent's failed IDispatch queries reported at lines
// 96 and 131.
ZQ_SUITE_ROW(FamilyMemberRow, rig::FeatureRow, FamilyMember, ".\\src\\Cdfammem", {},
             {.application = 96, .parent = 131});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(FamilyMember, FamilyMemberRow);
}  // namespace rig

namespace {

class FamilySlotTables : public rig::ServerTest {};

// Every member one call of the host's own interface, the type code none;
// automation slots 17-20 reach own slots 20 (with 0), 19, 17 and 18.
TEST_F(FamilySlotTables, FamilyMember) {
  using I = IFamilyMemberInternal;
  using F = IFeatureInternal;
  auto* member = Make<rig::FeatureRecorder<I>>("host member", DIID_FamilyMember, factory_.Get());
  rig::ExpectSlotTable(member, {DIID_FamilyMember, IID_IFamilyMemberAuto,
                                {{"get_Application", {Slot<I>(3, {"out"})}},
                                 {"get_Parent", {Slot<I>(4, {"out"})}},
                                 {"get_Text", {Slot<I>(21, {"out"})}},
                                 {"PassValue6", {Slot<I>(6, {kClientArgs})}},
                                 {"PassValue7", {Slot<I>(7, {kClientArgs})}},
                                 {"GetObject8", {Slot<I>(8, {kClientArgs})}},
                                 {"PassValue9", {Slot<I>(9, {kClientArgs})}},
                                 {"PassValues10", {Slot<I>(10, {kClientArgs})}},
                                 {"PassValues11", {Slot<I>(11, {kClientArgs})}},
                                 {"GetObject12", {Slot<I>(12, {kClientArgs})}},
                                 {"Call13", {Slot<I>(13, {})}},
                                 {"Call14", {Slot<I>(14, {})}},
                                 {"PassVariant15", {Slot<I>(15, {kClientArgs})}},
                                 {"PassVariant16", {Slot<I>(16, {kClientArgs})}},
                                 {"PassZero20", {Slot<I>(20, {"0"})}},
                                 {"PassValue19", {Slot<I>(19, {kClientArgs})}},
                                 {"PassValue17", {Slot<I>(17, {kClientArgs})}},
                                 {"PassValue18", {Slot<I>(18, {kClientArgs})}},
                                 {"get_Type", {}},
                                 {"PassValue22", {Slot<I>(22, {kClientArgs})}},
                                 {"PassValue23", {Slot<I>(23, {kClientArgs})}},
                                 {"get_AttributeSets", {}},
                                 {"IsAttributeSetPresent", {}},
                                 {"GetFeatureEntryTwentyFive", {Slot<F>(25, {"out", "out"})}},
                                 {"get_NameText", {Slot<IModelInternal>(80, {"out"})}},
                                 {"get_LabelText", {Slot<IModelInternal>(80, {"out"})}}}});
}

// The adder by file name: the tests below (it asks the file service first).
TEST_F(FamilySlotTables, FamilyMembers) {
  using I = IFamilyMembersInternal;
  auto* members = Make<rig::FakeHostObject<rig::Recorder<I>>>("host members", DIID_FamilyMembers, factory_.Get());
  rig::ExpectSlotTable(members, {DIID_FamilyMembers, IID_IFamilyMembersAuto,
                                 {{"get_Application", {Slot<I>(3, {"out"})}},
                                  {"get_Parent", {Slot<I>(4, {"out"})}},
                                  {"PassValue5", {Slot<I>(5, {kClientArgs})}},
                                  {"PassValue6", {Slot<I>(6, {kClientArgs})}},
                                  {"Item", {Slot<I>(7, {kClientArgs})}},
                                  {"GetObject9", {Slot<I>(9, {kClientArgs})}},
                                  {"PassVariant10", {Slot<I>(10, {kClientArgs})}},
                                  {"PassValue11", {Slot<I>(11, {kClientArgs})}},
                                  {"GetObject12", {Slot<I>(12, {kClientArgs})}},
                                  {"PassVariant13", {Slot<I>(13, {kClientArgs})}}},
                                 {{"AddFromFile", "FamilyMembersAdd.TheFileServicesNameReachesTheFamily"}}});
}

// ------------------------------------------------------------ reports

// Where the collection reports a failed IDispatch query: the application comes
// on success (the output kept), the parent directly (the output null). The
// member's lines: its row of the common feature members.
struct ReportRow {
  const char* path;
  const char* implementation;
  int applicationLine;
  int parentLine;
};

class FamilyReports : public rig::ServerTest {
 protected:
  template <class Host, class Automation>
  void ExpectApplicationAndParentReports(Host* host, const IID& vtableIID, const ReportRow& row) {
    auto* plain = Make<rig::FakeUnknown>("object without a face");
    EXPECT_CALL(*host, GetApplication(_)).WillOnce(rig::GiveObject(plain));
    EXPECT_CALL(*host, GetParent(_)).WillOnce(rig::GiveObject(plain)).WillOnce(Return(E_ABORT));
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, host->QueryInterface(IID_IDispatch, dispatch.put_void()));
    auto early = rig::EarlyBound<Automation>(host->Face(), vtableIID);
    ASSERT_TRUE(early);
    rig::FakeDispatch sentinel;
    IDispatch* out = &sentinel;
    EXPECT_EQ(E_NOINTERFACE, early->get_Application(&out));
    EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
    rig::ExpectMemberReport(E_NOINTERFACE, row.applicationLine, row.path, row.implementation, "get_Application");
    host::ClearErrorJournal();
    LateCall late = rig::Invoke(dispatch.Get(), u"Parent", DISPATCH_PROPERTYGET);
    EXPECT_EQ(E_NOINTERFACE, late.scode);
    rig::ExpectMemberReport(E_NOINTERFACE, row.parentLine, row.path, row.implementation, "get_Parent");
    host::ClearErrorJournal();
    EXPECT_EQ(E_ABORT, early->get_Parent(&out));  // the host's failure, unreported
    EXPECT_TRUE(Reports().empty());
  }
};

TEST_F(FamilyReports, ApplicationAndParent) {
  auto* members = Make<FacedHost<IFamilyMembersInternal>>("host members", DIID_FamilyMembers, factory_.Get());
  ExpectApplicationAndParentReports<FacedHost<IFamilyMembersInternal>, IFamilyMembersAuto>(
      members, IID_IFamilyMembersAuto,
      {".\\src\\Cdfmmems", "CDFamilyMembers::IFamilyMembersAutoImp", 88, 123});
}

// ------------------------------------------------------------ the member

using MemberHost = FacedHost<IFamilyMemberInternal, IFeatureInternal>;

class FamilyMember : public rig::FaceTest<MemberHost, IFamilyMemberAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    member = Open("host member", DIID_FamilyMember, IID_IFamilyMemberAuto);
    ASSERT_TRUE(early_);
  }
  Mock<IFamilyMemberInternal>& Own() { return *member; }
  MemberHost* member = nullptr;
};

// 640059719 with no host call, the outer object not even fetched: the
// member answers also when its host object refuses every interface; a null
// output is E_POINTER.
TEST_F(FamilyMember, TypeCodeAsksNothing) {
  member->Refuse(IID_IFamilyMemberInternal);
  LONG type = 0;
  ASSERT_EQ(S_OK, early_->get_Type(&type));
  EXPECT_EQ(640059719, type);
  LateCall late = rig::Invoke(dispatch_.Get(), u"Type", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(0x26268947, late.result.lVal);
  EXPECT_EQ(E_POINTER, early_->get_Type(nullptr));
}

// The host's text less its last character: four give three, one gives an
// empty text; the host's failure leaves the output as it was.
TEST_F(FamilyMember, TextLessItsLastCharacter) {
  struct Case {
    const char16_t* host;
    std::u16string expected;
  };
  for (const Case& c : {Case{u"Blue", u"Blu"}, Case{u"B", u""}}) {
    EXPECT_CALL(Own(), GetText(_)).WillOnce([&](BSTR* text) {
      *text = SysAllocString(c.host);
      return S_OK;
    });
    BSTR text = nullptr;
    ASSERT_EQ(S_OK, early_->get_Text(&text));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(c.expected, std::u16string(text, SysStringLen(text)));
    SysFreeString(text);
  }
  EXPECT_CALL(Own(), GetText(_)).WillOnce(Return(E_ABORT));
  LateCall late = rig::Invoke(dispatch_.Get(), u"Text", DISPATCH_PROPERTYGET);
  EXPECT_EQ(E_ABORT, late.scode);
  EXPECT_EQ(E_INVALIDARG, early_->get_Text(nullptr));
}

// An empty related-object list is a count of 0 and an empty array.
TEST_F(FamilyMember, EmptyRelatedObjectList) {
  Mock<IFeatureInternal>& feature = *member;
  EXPECT_CALL(feature, GetRelatedObjects(_, _)).WillOnce(Return(S_OK));
  LONG count = -1;
  SAFEARRAY* objects = nullptr;
  ASSERT_EQ(S_OK, early_->GetFeatureEntryTwentyFive(&count, &objects));
  EXPECT_EQ(0, count);
  ASSERT_NE(nullptr, objects);
  EXPECT_EQ(0u, objects->rgsabound[0].cElements);
  SafeArrayDestroy(objects);
}

// ------------------------------------------------------------ adding by file

class FamilyMembersAdd : public rig::FaceTest<FacedHost<IFamilyMembersInternal>, IFamilyMembersAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    members = Open("host members", DIID_FamilyMembers, IID_IFamilyMembersAuto);
    ASSERT_TRUE(early_);
  }
  host::ScopedOrdinal<host::Module::FileManagement, host::kJFile_ProcessFileForCreate> create{
      [this](const GUserText& name, GUserText* processed) {
        asked.emplace_back(name.GetText(), name.GetNumChars());
        if (FAILED(answer)) return answer;
        *processed = (u"/family/" + asked.back()).c_str();
        return S_OK;
      }};
  FacedHost<IFamilyMembersInternal>* members = nullptr;
  HRESULT answer = S_OK;
  std::vector<std::u16string> asked;
};

// The host gets the name the file service made and hands back the new member.
TEST_F(FamilyMembersAdd, TheFileServicesNameReachesTheFamily) {
  auto* created = Make<rig::FakeDispatch>("new member");
  EXPECT_CALL(*members, AddMember(_, _)).WillOnce([&](BSTR name, IUnknown** out) {
    EXPECT_EQ(std::u16string(u"/family/Bracket-2"), std::u16string(name, SysStringLen(name)));
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  });
  LateCall late = rig::Invoke(dispatch_.Get(), u"AddFromFile", DISPATCH_METHOD, {rig::VarBstr(u"Bracket-2")});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(1, created->RefCount());
  EXPECT_EQ(std::vector<std::u16string>{u"Bracket-2"}, asked);
}

// A name the file service refuses: its failure, the family never called;
// a null output is refused before the file service is asked.
TEST_F(FamilyMembersAdd, ARefusedNameNeverReachesTheFamily) {
  EXPECT_CALL(*members, AddMember(_, _)).Times(0);
  answer = E_ACCESSDENIED;
  BStr name(u"Bracket-2");
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ACCESSDENIED, early_->AddFromFile(name.Get(), &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early_->AddFromFile(name.Get(), nullptr));
  EXPECT_EQ(1u, asked.size());
  EXPECT_TRUE(Reports().empty());
}

// Item comes on success; its failed IDispatch query is reported at line 214.
TEST_F(FamilyMembersAdd, ItemReportsAFailedQuery) {
  auto* item = Make<rig::FakeDispatch>("member");
  auto* faceless = Make<rig::FakeUnknown>("member without a face");
  EXPECT_CALL(*members, GetItem(_, _)).WillOnce(rig::GiveObject(item)).WillOnce(rig::GiveObject(faceless));
  LateCall late = rig::InvokeId(dispatch_.Get(), DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {rig::VarI4(2)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(item), late.result.pdispVal);
  late.result.Clear();
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, early_->Item(rig::VarI4(3), &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  rig::ExpectMemberReport(E_NOINTERFACE, 214, ".\\src\\Cdfmmems", "CDFamilyMembers::IFamilyMembersAutoImp", "Item");
}

}  // namespace
