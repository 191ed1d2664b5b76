// Profiles, profile sets and their collections end to end: host object ->
// factory -> automation object -> member -> internal calls, early- and
// late-bound. The "Transparent" operation a new profile keeps, the visible
// profiles, the element lists, the relationship preferences, the element
// styles and the conversions to curves.
#include <cstring>
#include <functional>
#include <memory>

#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/preferences.h"
#include "host/profilehelper.h"
#include "hostfake.h"
#include "fakes/documents_rec.h"
#include "fakes/sketches_rec.h"
#include "sketchfakes.h"
#include "slot_table.h"

namespace {

using host::Module;
using rig::GiveObject;
using rig::LateCall;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

using ProfileHost = rig::FacedHost<IProfileInternal>;
using ProfilesHost = rig::FacedHost<IProfilesInternal>;
using ProfileSetHost = rig::FacedHost<IProfileSetInternal, ISketchFlags>;
using ProfileSetsHost = rig::FacedHost<IProfileSetsInternal>;

constexpr const char* kProfilePath = ".\\src\\Cdprofil";

// The reports since the journal was cleared, as (line, member) pairs.
std::vector<std::pair<int, std::string>> ReportLines() {
  std::vector<std::pair<int, std::string>> lines;
  // Journal order is kept, so one comparison checks which reports were made and in what order.
  for (const host::ErrorReport& r : host::ErrorJournal()) lines.emplace_back(r.line, r.memberName);
  return lines;
}

// A VARIANT referring to storage of the caller.
VARIANT ByRef(VARTYPE type, void* storage) {
  // The VARIANT does not own the storage, which has to outlive it and match `type`. Through
  // `byref` one function serves every type: ByRef(VT_I4, &n) refers to a LONG, ByRef(VT_ARRAY |
  // VT_DISPATCH, &a) to a SAFEARRAY pointer that the callee may replace.
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_BYREF | type);
  v.byref = storage;
  return v;
}

// ---------------------------------------------------------------------------
// The application getters of the four classes.

ZQ_SUITE_ROW(ProfileApplication, rig::ApplicationRow, Profile, kProfilePath, 111);
ZQ_SUITE_ROW(ProfilesApplication, rig::ApplicationRow, Profiles, ".\\src\\Cdprofls", 91);
ZQ_SUITE_ROW(ProfileSetApplication, rig::ApplicationRow, ProfileSet, ".\\src\\Cdproset", 97);
ZQ_SUITE_ROW(ProfileSetsApplication, rig::ApplicationRow, ProfileSets, ".\\src\\Cdprsets", 87);

}  // namespace

namespace rig {
using ProfileClasses =
    ::testing::Types<ProfileApplication, ProfilesApplication, ProfileSetApplication, ProfileSetsApplication>;
// GoogleTest wants a typed suite instantiated in the namespace that registered it, so the unnamed
// namespace is closed for these lines; its rows stay visible in the same translation unit.
INSTANTIATE_TYPED_TEST_SUITE_P(Profiles, SketchApplication, ProfileClasses);
}  // namespace rig

namespace {

// ---------------------------------------------------------------------------
// Adding profiles and finishing them: the kept "Transparent" operation.

// A profile set with its profiles collection, a placement object whose
// document's persist manager the engine knows, and profiles to add.
class AddingProfiles : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    document = Make<rig::FakeUnknown>("persist manager");
    placement = Make<rig::FakeDispatch>("placement plane");
    profileSet = Make<ProfileSetHost>("profile set", DIID_ProfileSet, factory_.Get());
    profiles = Make<ProfilesHost>("profiles", DIID_Profiles, factory_.Get());
    ON_CALL(*profiles, GetParent(_)).WillByDefault(GiveObject(profileSet));
    // An Add with a placement first asks the profiles' parent for this flag word. 0x1 lacks the
    // mirror bit 0x20, so the Add goes on unless a test says otherwise.
    ON_CALL(*profileSet, GetFlags(_)).WillByDefault(DoAll(SetArgPointee<0>(0x1), Return(S_OK)));
    // Held in a member, because the override has to last for the whole test and not only for
    // SetUp. Only the placement plane has a persist manager; any other object gets S_OK and null,
    // and so no operation.
    engine = std::make_unique<host::ScopedOrdinal<Module::DocumentEngine, 1004>>([this](IUnknown* o, IUnknown** out) {
      *out = nullptr;
      if (o != static_cast<IUnknown*>(placement)) return S_OK;
      document->AddRef();
      *out = document;
      return S_OK;
    });
    // The query comes before Face() is used below. Where no query has been made, the tests call
    // EnsureFace first.
    ASSERT_EQ(S_OK, profiles->QueryInterface(IID_IDispatch, profilesDispatch.put_void()));
    early = rig::EarlyBound<IProfilesAuto>(profiles->Face(), IID_IProfilesAuto);
    // Whatever the setup called is dropped, so the tests' counts of ordinals start at 0.
    host::ClearOrdinalJournal();
  }
  void TearDown() override {
    // Checked before anything is released: an automation object that departs closes its operation
    // and could hide one that was left open.
    EXPECT_TRUE(host::OpenNamedOperations().empty()) << "a named operation was left open";
    early = nullptr;
    profilesDispatch = nullptr;
    // Ends the override while the fixture members its function reads still exist.
    engine.reset();
    ServerTest::TearDown();
  }
  ProfileHost* NewProfile(const char* name) { return Make<ProfileHost>(name, DIID_Profile, factory_.Get()); }
  ComPtr<IProfileAuto> EarlyProfile(ProfileHost* profile) {
    // Makes the automation object when there is none yet, as for a profile no Add returned. For
    // one an Add returned it is the same object, which is why finishing through it ends the
    // operation that Add opened.
    EXPECT_EQ(S_OK, profile->EnsureFace());
    return rig::EarlyBound<IProfileAuto>(profile->Face(), IID_IProfileAuto);
  }
  std::vector<LONG> OpenCookies() const {
    // Besides collecting the cookies in ledger order this checks the label and the persist manager
    // of each entry, so it can be used only while no operation with another label or document is
    // open.
    std::vector<LONG> cookies;
    for (const host::NamedOperationRecord& r : host::OpenNamedOperations()) {
      EXPECT_EQ(u"Transparent", r.label);
      EXPECT_EQ(static_cast<IUnknown*>(document), r.persistManager);
      cookies.push_back(r.cookie);
    }
    return cookies;
  }

  rig::FakeUnknown* document = nullptr;
  rig::FakeDispatch* placement = nullptr;
  ProfileSetHost* profileSet = nullptr;
  ProfilesHost* profiles = nullptr;
  std::unique_ptr<host::ScopedOrdinal<Module::DocumentEngine, 1004>> engine;
  ComPtr<IDispatch> profilesDispatch;
  ComPtr<IProfilesAuto> early;
};

// Each Add opens "Transparent" on the placement object's document and leaves
// it open; each profile's finishing member closes exactly its own, whichever
// operations were opened since, and a profile that has none closes nothing.
TEST_F(AddingProfiles, EachProfileClosesExactlyTheOperationItsAddOpened) {
  auto* first = NewProfile("first profile");
  auto* second = NewProfile("second profile");
  auto* other = NewProfile("profile obtained otherwise");
  // The expectation allows exactly two calls: the early-bound Add gets the first profile and the
  // late-bound Add the second.
  EXPECT_CALL(*profiles, AddProfile(static_cast<IUnknown*>(placement), _))
      .WillOnce(GiveObject(first))
      .WillOnce(GiveObject(second));

  IDispatch* added = nullptr;
  ASSERT_EQ(S_OK, early->Add(placement, &added));
  ComPtr<IDispatch> firstFace;
  // Attach takes over the reference Add returned instead of adding one.
  firstFace.Attach(added);
  ASSERT_EQ(1u, OpenCookies().size());
  const LONG firstCookie = OpenCookies()[0];
  LateCall late = rig::Invoke(profilesDispatch.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(placement)});
  ASSERT_EQ(S_OK, late.hr);
  ASSERT_EQ(VT_DISPATCH, late.result.vt);
  ASSERT_EQ(2u, OpenCookies().size());

  // The second profile finishes first, late-bound: only its own operation ends.
  EXPECT_CALL(*second, Finish(1, 2)).WillOnce(Return(S_OK));
  LateCall finished = rig::Invoke(late.result.pdispVal, u"Finish", DISPATCH_METHOD, {rig::VarI4(1), rig::VarI4(2)});
  EXPECT_EQ(S_OK, finished.hr);
  EXPECT_EQ(std::vector<LONG>{firstCookie}, OpenCookies());
  late.result.Clear();

  // A profile no Add made finishes: nothing of the first one's is closed.
  host::ClearOrdinalJournal();
  EXPECT_CALL(*other, Finish(_, _)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, EarlyProfile(other)->Finish(0, 0));
  // Closing whichever operation was opened last would have passed the previous check, but here it
  // would end the first profile's.
  EXPECT_EQ(std::vector<LONG>{firstCookie}, OpenCookies());
  EXPECT_EQ(0, rig::TimesCalled(Module::DocumentEngine, 245));

  // The first one, early-bound; finishing it again closes nothing more.
  EXPECT_CALL(*first, Finish(7, 8)).Times(2).WillRepeatedly(Return(S_OK));
  ComPtr<IProfileAuto> firstProfile = EarlyProfile(first);
  EXPECT_EQ(S_OK, firstProfile->Finish(7, 8));
  EXPECT_TRUE(OpenCookies().empty());
  host::ClearOrdinalJournal();
  // The host is asked again, which Times(2) requires, but the operation has already gone and 245
  // is not called.
  EXPECT_EQ(S_OK, firstProfile->Finish(7, 8));
  EXPECT_EQ(0, rig::TimesCalled(Module::DocumentEngine, 245));
}

// The road as a macro drives it, by name: the document's profile sets add a
// set (inside an operation of their own), its profiles add a profile on a
// plane (opening "Transparent" on the plane's document), and finishing the
// profile ends that operation.
TEST_F(AddingProfiles, TheRoadByName) {
  auto* sets = Make<ProfileSetsHost>("profile sets", DIID_ProfileSets, factory_.Get());
  // This parent answers IPersistManager itself, so the set's operation belongs to it and not to
  // the placement plane's document.
  auto* part = Make<rig::HostFake<rig::Mock<IPersistManager>>>("part document");
  auto* profile = NewProfile("profile");
  ON_CALL(*sets, GetParent(_)).WillByDefault(GiveObject(part));
  EXPECT_CALL(*sets, AddProfileSet(_)).WillOnce([&](IUnknown** out) {
    // The ledger is read during the host call, because the set's operation is closed before Add
    // returns. OpenCookies would not do: it expects the other document's persist manager. at()
    // throws on an empty ledger instead of reading past it.
    EXPECT_EQ(part->Identity(), host::OpenNamedOperations().at(0).persistManager);
    (*out = profileSet->Identity())->AddRef();
    return S_OK;
  });
  ON_CALL(*profileSet, GetProfiles(_)).WillByDefault(GiveObject(profiles));
  EXPECT_CALL(*profiles, AddProfile(static_cast<IUnknown*>(placement), _)).WillOnce(GiveObject(profile));
  EXPECT_CALL(*profile, Finish(1, 0)).WillOnce(Return(S_OK));
  ComPtr<IDispatch> setsFace;
  ASSERT_EQ(S_OK, sets->QueryInterface(IID_IDispatch, setsFace.put_void()));

  LateCall set = rig::Invoke(setsFace.Get(), u"Add", DISPATCH_METHOD);
  ASSERT_EQ(VT_DISPATCH, set.result.vt);
  EXPECT_TRUE(host::OpenNamedOperations().empty());  // the set's own operation is over
  LateCall setProfiles = rig::Invoke(set.result.pdispVal, u"Profiles", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, setProfiles.result.vt);
  LateCall added = rig::Invoke(setProfiles.result.pdispVal, u"Add", DISPATCH_METHOD, {rig::VarObject(placement)});
  ASSERT_EQ(VT_DISPATCH, added.result.vt);
  // Counting through OpenCookies also confirms that the operation is named "Transparent" and lies
  // on the plane's document.
  EXPECT_EQ(1u, OpenCookies().size());
  LateCall finished = rig::Invoke(added.result.pdispVal, u"Finish", DISPATCH_METHOD, {rig::VarI4(1), rig::VarI4(0)});
  EXPECT_EQ(S_OK, finished.hr);
  EXPECT_TRUE(OpenCookies().empty());
  // Pointers, so that the loop clears the calls' own results and not copies.
  for (LateCall* call : {&set, &setProfiles, &added}) call->result.Clear();
}

// The finishing member: internal slot 23, then the refresh (only after its
// success), then the close; the result is slot 23's whatever the rest does.
TEST_F(AddingProfiles, FinishRefreshesAfterSuccessAndClosesOnEveryPath) {
  auto* profile = NewProfile("profile");
  auto* context = Make<rig::FakeUnknown>("drawing context");
  auto* plane = Make<rig::FakeUnknown>("placement of the profile");
  struct Case {
    const char* name;
    HRESULT finish;
    LONG deferred;  // 12210's answer
    std::vector<int> partModelling;
  };
  // The refresh in order: 12222 gives the drawing context of the set, 8031 redraws the profile's
  // placement in it, 12210 tells whether the update is deferred, and 8071 updates. An answer of 1
  // leaves 8071 out; a failing slot 23 leaves out all four.
  const Case cases[] = {
      {"success", S_OK, 0, {12222, 8031, 12210, 8071}},
      {"deferred update", S_OK, 1, {12222, 8031, 12210}},
      {"slot 23 fails", E_ABORT, 0, {}},
  };
  ON_CALL(*profile, GetPlacement(_)).WillByDefault(GiveObject(plane));
  // The refresh starts from the profile and reaches the profile set as its owner at level 2; the
  // set is what 12222 and 8071 are given.
  host::ScopedOrdinal<Module::DocumentEngine, 909> owner([&](IUnknown* o, LONG level, REFIID riid, void** out) {
    EXPECT_EQ(2, level);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    EXPECT_EQ(profile->Identity(), o);
    profileSet->AddRef();
    *out = profileSet->Identity();
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 12222> drawing([&](IUnknown* set, IUnknown** out) {
    EXPECT_EQ(profileSet->Identity(), set);
    context->AddRef();
    *out = context;
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 8031> redraw([&](IUnknown* reserved, IUnknown* x, IUnknown* z, LONG f) {
    EXPECT_EQ(nullptr, reserved);
    EXPECT_EQ(static_cast<IUnknown*>(plane), x);
    EXPECT_EQ(static_cast<IUnknown*>(context), z);
    EXPECT_EQ(0, f);
    return S_OK;
  });
  // Captured by reference, so one override serves all the cases and the loop only changes the
  // value.
  LONG deferred = 0;
  host::ScopedOrdinal<Module::PartModelling, 12210> deferring([&](IUnknown*) { return deferred; });
  host::ScopedOrdinal<Module::PartModelling, 8071> update([&](IUnknown* set) {
    EXPECT_EQ(profileSet->Identity(), set);
    return E_FAIL;  // not examined
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    deferred = c.deferred;
    // Each round adds a new expectation, and GoogleMock tries the newest first, so the used-up
    // ones of earlier rounds do not interfere. Each round needs its own Add, since finishing uses
    // up the kept operation.
    EXPECT_CALL(*profiles, AddProfile(_, _)).WillOnce(GiveObject(profile));
    IDispatch* added = nullptr;
    ASSERT_EQ(S_OK, early->Add(placement, &added));
    // Gives back the client's reference only; the host object keeps the face, and with it the
    // operation that the finishing below has to close.
    added->Release();
    host::ClearOrdinalJournal();
    EXPECT_CALL(*profile, Finish(3, 4)).WillOnce(Return(c.finish));
    // The result is slot 23's: S_OK in the first case although 8071 answers E_FAIL.
    EXPECT_EQ(c.finish, EarlyProfile(profile)->Finish(3, 4));
    EXPECT_EQ(c.partModelling, rig::OrdinalsCalled(Module::PartModelling));
    // The kept operation is closed with its own cookie, after the refresh.
    const std::vector<int> engine = rig::OrdinalsCalled(Module::DocumentEngine);
    // back() needs an entry. The refresh's owner lookup 909 is an engine call too, so 245 in the
    // last place means that the close came after it.
    ASSERT_FALSE(engine.empty());
    EXPECT_EQ(245, engine.back());
    EXPECT_TRUE(OpenCookies().empty());
  }
}

// An Add whose host call fails, whose profile has no automation face, or
// that gives no profile closes its operation before it returns. No profile
// is E_POINTER, as for every Add, early- and late-bound.
TEST_F(AddingProfiles, AFailedAddClosesItsOperation) {
  // It offers no IDispatch, so the host's success still ends in E_NOINTERFACE.
  auto* faceless = Make<rig::FakeUnknown>("profile without a face");
  EXPECT_CALL(*profiles, AddProfile(_, _))
      .WillOnce(Return(E_ABORT))
      .WillOnce(GiveObject(faceless))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(S_OK));
  // Only its address matters: an output that still points here was not written.
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(E_ABORT, early->Add(placement, &out));
  EXPECT_EQ(E_NOINTERFACE, early->Add(placement, &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);  // on success only
  EXPECT_EQ(E_POINTER, early->Add(placement, &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  LateCall late = rig::Invoke(profilesDispatch.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(placement)});
  EXPECT_EQ(E_POINTER, late.scode);
  // Four opens and four closes, one pair for each failed Add, the late-bound one included.
  EXPECT_EQ(4, rig::TimesCalled(Module::DocumentEngine, 236));
  EXPECT_EQ(4, rig::TimesCalled(Module::DocumentEngine, 245));
  EXPECT_TRUE(Reports().empty());
}

// A profile whose automation object goes before it finished takes its
// operation with it.
TEST_F(AddingProfiles, ADepartingProfileFaceClosesItsOperation) {
  auto* profile = NewProfile("profile");
  EXPECT_CALL(*profiles, AddProfile(_, _)).WillOnce(GiveObject(profile));
  IDispatch* added = nullptr;
  ASSERT_EQ(S_OK, early->Add(placement, &added));
  added->Release();
  // Releasing the client's reference does not end the operation; dropping the face from the host
  // object, on the next line, does.
  EXPECT_EQ(1u, OpenCookies().size());
  profile->DropFace();
  EXPECT_TRUE(OpenCookies().empty());
}

// No profile goes into a mirror sketch (bit 0x20 of the profile set's flag
// word, also when reached through the part-modelling services), and a null
// placement is E_FAIL; neither opens an operation. When the mirror test
// cannot read the flag word it reports why and lets the Add go on.
TEST_F(AddingProfiles, MirrorSketchesAndMissingPlacementsAddNothing) {
  EXPECT_CALL(*profiles, AddProfile(_, _)).Times(0);
  // 0x21 is the mirror bit 0x20 with 0x1 set beside it: the test has to look at the one bit and
  // not compare the word.
  EXPECT_CALL(*profileSet, GetFlags(_)).WillRepeatedly(DoAll(SetArgPointee<0>(0x21), Return(S_OK)));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, early->Add(placement, &out));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(".\\src\\Cdprofls", Reports()[0].sourcePath);
  EXPECT_EQ(592, Reports()[0].line);
  EXPECT_EQ("CDProfiles::IProfilesAutoImp::Add", Reports()[0].memberName);
  LateCall late = rig::Invoke(profilesDispatch.Get(), u"Add", DISPATCH_METHOD, {rig::VarObject(placement)});
  EXPECT_EQ(E_INVALIDARG, late.scode);

  // A profile set without the flag interface: the part-modelling services find it.
  auto* flags = Make<rig::HostFake<rig::Mock<ISketchFlags>>>("flags of the set");
  ON_CALL(*flags, GetFlags(_)).WillByDefault(DoAll(SetArgPointee<0>(0x20), Return(S_OK)));
  // From here the set refuses the flag interface itself, and the word comes from the object that
  // 12151 finds.
  profileSet->Refuse(IID_ISketchFlags);
  host::ScopedOrdinal<Module::PartModelling, 12151> finder([&](IUnknown* set, REFIID riid, void** out) {
    EXPECT_EQ(profileSet->Identity(), set);
    EXPECT_TRUE(IsEqualIID(IID_ISketchFlags, riid));
    return flags->QueryInterface(riid, out);
  });
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, early->Add(placement, &out));
  EXPECT_EQ(592, Reports().at(0).line);
  // The mirror bit is cleared, so that the null placement alone makes the next Add fail.
  ON_CALL(*flags, GetFlags(_)).WillByDefault(DoAll(SetArgPointee<0>(0), Return(S_OK)));
  EXPECT_EQ(E_FAIL, early->Add(nullptr, &out));
  // 236 opens an operation; no call to it means that the refusals above all came before the
  // opening.
  EXPECT_EQ(0, rig::TimesCalled(Module::DocumentEngine, 236));
  EXPECT_EQ(E_INVALIDARG, early->Add(placement, nullptr));
}

TEST_F(AddingProfiles, TheMirrorTestReportsWhatItCannotRead) {
  auto* profile = NewProfile("profile");
  ON_CALL(*profiles, AddProfile(_, _)).WillByDefault(GiveObject(profile));
  // What the host answers outside the broken step.
  EXPECT_CALL(*profiles, GetParent(_)).WillRepeatedly(GiveObject(profileSet));
  // These answers are expectations and not defaults so that a case can lay its own on top:
  // GoogleMock tries the newest first. RetiresOnSaturation takes the case's expectation away after
  // its one call; without it a later call would still match it and fail as one too many.
  EXPECT_CALL(*profileSet, GetFlags(_)).WillRepeatedly(DoAll(SetArgPointee<0>(0x1), Return(S_OK)));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int line;
    HRESULT reported;
  };
  // Outlives the loop round that fills it: the override then lasts to the end of the test.
  std::unique_ptr<host::ScopedOrdinal<Module::PartModelling, 12151>> finder;
  // A step that succeeds without an object is reported as E_POINTER, a failing step with its own
  // result. The line tells the steps apart: 655 for the parent, 665 for the flag interface, 669
  // for the word itself.
  const Case cases[] = {
      {"no profile set", [&] { EXPECT_CALL(*profiles, GetParent(_)).WillOnce(Return(S_OK)).RetiresOnSaturation(); }, 655, E_POINTER},
      {"the parent fails", [&] { EXPECT_CALL(*profiles, GetParent(_)).WillOnce(Return(E_ABORT)).RetiresOnSaturation(); }, 655, E_ABORT},
      {"the flag word fails",
       [&] { EXPECT_CALL(*profileSet, GetFlags(_)).WillOnce(Return(E_ACCESSDENIED)).RetiresOnSaturation(); }, 669,
       E_ACCESSDENIED},
      {"no flag interface anywhere",
       [&] {
         // This refusal is never taken back, so the case has to stay the last one; placed earlier
         // it would keep the flag-word case from reaching GetFlags.
         profileSet->Refuse(IID_ISketchFlags);
         finder = std::make_unique<host::ScopedOrdinal<Module::PartModelling, 12151>>(
             [](IUnknown*, REFIID, void** out) {
               *out = nullptr;
               return S_OK;
             });
       },
       665, E_POINTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    c.arrange();
    IDispatch* added = nullptr;
    ASSERT_EQ(S_OK, early->Add(placement, &added));  // the answer is false: the Add goes on
    added->Release();
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(c.line, Reports()[0].line);
    EXPECT_EQ(c.reported, Reports()[0].hr);
    EXPECT_EQ("DoesProfileOrSetBelongToMirrorSketch", Reports()[0].memberName);
    EXPECT_CALL(*profile, Finish(_, _)).WillOnce(Return(S_OK));
    // Closes the operation this round's Add left open, which TearDown would report.
    EXPECT_EQ(S_OK, EarlyProfile(profile)->Finish(0, 0));
  }
}

// ---------------------------------------------------------------------------
// Counting and indexing among the visible profiles.

class VisibleProfiles : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    profiles = Make<ProfilesHost>("profiles", DIID_Profiles, factory_.Get());
    first = Make<rig::FakeDispatch>("first profile");
    // Answering IHiddenProfile is what sets this one apart from its neighbours; it lies in the
    // middle so that the host's numbering and the visible numbering differ.
    hidden = Make<rig::DispatchHost<IHiddenProfile>>("hidden profile");
    third = Make<rig::FakeDispatch>("third profile");
    ON_CALL(*profiles, GetCount(_)).WillByDefault(DoAll(SetArgPointee<0>(3), Return(S_OK)));
    ON_CALL(*profiles, GetItem(_, _)).WillByDefault([this](VARIANT index, IUnknown** out) {
      if (index.vt != VT_I4) return DISP_E_TYPEMISMATCH;
      rig::FakeObject* const all[] = {first, hidden, third};
      // Indexes run from 1 to 3; the list above starts at 0, hence the minus one below.
      if (index.lVal < 1 || index.lVal > 3) return DISP_E_BADINDEX;
      *out = all[index.lVal - 1]->AsUnknown();
      (*out)->AddRef();
      return S_OK;
    });
    ASSERT_EQ(S_OK, profiles->QueryInterface(IID_IDispatch, dispatch.put_void()));
    early = rig::EarlyBound<IProfilesAuto>(profiles->Face(), IID_IProfilesAuto);
  }
  void TearDown() override {
    early = nullptr;
    dispatch = nullptr;
    ServerTest::TearDown();
  }
  ProfilesHost* profiles = nullptr;
  rig::FakeDispatch* first = nullptr;
  rig::DispatchHost<IHiddenProfile>* hidden = nullptr;
  rig::FakeDispatch* third = nullptr;
  ComPtr<IDispatch> dispatch;
  ComPtr<IProfilesAuto> early;
};

TEST_F(VisibleProfiles, CountAndNumericIndexesSkipHiddenProfiles) {
  LONG count = 0;
  EXPECT_EQ(S_OK, early->get_Count(&count));
  // The host counts 3, one of them hidden: 3 - 1 = 2.
  EXPECT_EQ(2, count);
  LateCall late = rig::Invoke(dispatch.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(2, late.result.lVal);

  struct Case {
    const char* name;
    VARIANT index;
    HRESULT hr;
    IDispatch* item;
  };
  // Visible index 2 walks over the host's 1 (visible, first), 2 (hidden, not counted) and 3
  // (visible, second) and gives the third. Index 3 runs out after two visible profiles and ends in
  // E_FAIL, as do 0 and -1, and not in the host's DISP_E_BADINDEX. The text "2" is not converted:
  // it reaches the host as a name, which this host refuses as a type mismatch.
  const Case cases[] = {
      {"1", rig::VarI4(1), S_OK, first},
      {"2 is the host's third", rig::VarI4(2), S_OK, third},
      {"a real 2.0", rig::VarR8(2.0), S_OK, third},
      {"a text that reads as a number", rig::VarBstr(u"2"), DISP_E_TYPEMISMATCH, nullptr},
      {"past the visible ones", rig::VarI4(3), E_FAIL, nullptr},
      {"0", rig::VarI4(0), E_FAIL, nullptr},
      {"negative", rig::VarI4(-1), E_FAIL, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig::FakeDispatch sentinel;
    // On failure the output is overwritten with null, unlike that of Add, which is left alone.
    IDispatch* item = &sentinel;
    EXPECT_EQ(c.hr, early->Item(c.index, &item));
    EXPECT_EQ(c.item, item);
    if (item) item->Release();
    LateCall byName = rig::Invoke(dispatch.Get(), u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {c.index});
    if (c.hr == S_OK) {
      EXPECT_EQ(c.item, byName.result.pdispVal);
    } else {
      // Late-bound, the member's failure arrives as the scode.
      EXPECT_EQ(c.hr, byName.scode);
    }
  }
  EXPECT_EQ(E_POINTER, early->Item(rig::VarI4(1), nullptr));
  EXPECT_TRUE(Reports().empty());
}

// A name goes to the host as given, hidden profiles included.
TEST_F(VisibleProfiles, NamesGoToTheHostUnchanged) {
  EXPECT_CALL(*profiles, GetItem(_, _))
      .WillOnce([this](VARIANT index, IUnknown** out) {
        EXPECT_EQ(VT_BSTR, index.vt);
        hidden->AddRef();
        *out = hidden->Identity();
        return S_OK;
      })
      .WillOnce(Return(S_OK));
  // A walk would begin with the count, so no count means that the host alone resolves the name.
  EXPECT_CALL(*profiles, GetCount(_)).Times(0);
  IDispatch* item = nullptr;
  EXPECT_EQ(S_OK, early->Item(rig::VarBstr(u"Profile 2"), &item));
  EXPECT_EQ(hidden->AsDispatch(), item);
  item->Release();
  EXPECT_EQ(E_FAIL, early->Item(rig::VarBstr(u"Profile 9"), &item));  // no profile of that name
}

TEST_F(VisibleProfiles, AFailingWalkIsReturnedWithTheCountUnwritten) {
  // The walk gets one visible profile and then an error, so a count of 1 is already at hand; it is
  // dropped and 42 stays.
  EXPECT_CALL(*profiles, GetItem(_, _))
      .WillOnce([this](VARIANT, IUnknown** out) {
        first->AddRef();
        *out = first;
        return S_OK;
      })
      .WillOnce(Return(E_ABORT));
  LONG count = 42;
  EXPECT_EQ(E_ABORT, early->get_Count(&count));
  EXPECT_EQ(42, count);
  EXPECT_EQ(E_INVALIDARG, early->get_Count(nullptr));
}

// ---------------------------------------------------------------------------
// The profile set and the profile sets collection.

TEST_F(AddingProfiles, ProfileSetsAddRunsInsideItsOwnOperation) {
  auto* sets = Make<ProfileSetsHost>("profile sets", DIID_ProfileSets, factory_.Get());
  auto* document2 = Make<rig::HostFake<rig::Mock<IPersistManager>>>("document answering IPersistManager");
  auto* plainParent = Make<rig::FakeUnknown>("parent without a persist manager");
  // The answers are used up in this order: the late-bound Add that succeeds, the Add the host
  // refuses, the Add whose parent has no persist manager, and the Add without a new set. A fifth
  // call would fail the test, so the null output at the end is refused before the parent is read.
  EXPECT_CALL(*sets, GetParent(_)).WillOnce(GiveObject(document2)).WillOnce(GiveObject(document2))
      .WillOnce(GiveObject(plainParent)).WillOnce(GiveObject(document2));
  EXPECT_CALL(*sets, AddProfileSet(_))
      .WillOnce([&](IUnknown** out) {
        // Seen from inside the host call: the operation is open while the set is made and lies on
        // the parent's own persist manager.
        EXPECT_EQ(1u, host::OpenNamedOperations().size());
        EXPECT_EQ(document2->Identity(), host::OpenNamedOperations().at(0).persistManager);
        profileSet->AddRef();
        *out = profileSet->Identity();
        return S_OK;
      })
      .WillOnce(Return(E_ABORT))
      .WillOnce(GiveObject(profileSet))
      .WillOnce(Return(S_OK));
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, sets->QueryInterface(IID_IDispatch, dispatch.put_void()));
  LateCall late = rig::Invoke(dispatch.Get(), u"Add", DISPATCH_METHOD);
  EXPECT_EQ(S_OK, late.hr);
  ASSERT_EQ(VT_DISPATCH, late.result.vt);
  EXPECT_NE(nullptr, late.result.pdispVal);
  late.result.Clear();
  auto sets_ = rig::EarlyBound<IProfileSetsAuto>(sets->Face(), IID_IProfileSetsAuto);
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT, sets_->Add(&out));  // closed also when the host fails
  // Two Adds have opened and closed by now; the third leaves 236 at 2, and the fourth brings 245
  // to 3.
  EXPECT_EQ(2, rig::TimesCalled(Module::DocumentEngine, 236));
  EXPECT_EQ(2, rig::TimesCalled(Module::DocumentEngine, 245));
  EXPECT_EQ(S_OK, sets_->Add(&out));  // no persist manager: no operation
  out->Release();
  EXPECT_EQ(2, rig::TimesCalled(Module::DocumentEngine, 236));
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_POINTER, sets_->Add(&out));  // no new set, as for every Add; closed too
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ(3, rig::TimesCalled(Module::DocumentEngine, 245));
  EXPECT_EQ(E_INVALIDARG, sets_->Add(nullptr));
}

TEST_F(AddingProfiles, ProfileSetsItemsAreTheHostsOrAFailure) {
  auto* sets = Make<ProfileSetsHost>("profile sets", DIID_ProfileSets, factory_.Get());
  EXPECT_CALL(*sets, GetItem(_, _)).WillOnce(GiveObject(profileSet)).WillOnce(Return(S_OK));
  // The comma operator makes the face before Face() is evaluated; here no earlier query for
  // IDispatch has done it.
  auto early_ = rig::EarlyBound<IProfileSetsAuto>((sets->EnsureFace(), sets->Face()), IID_IProfileSetsAuto);
  rig::FakeDispatch sentinel;
  IDispatch* item = &sentinel;
  EXPECT_EQ(S_OK, early_->Item(rig::VarI4(1), &item));
  ASSERT_NE(nullptr, item);
  item->Release();
  // Set back to the sentinel, so that the null below must have been written by the failing call.
  item = &sentinel;
  EXPECT_EQ(E_FAIL, early_->Item(rig::VarI4(2), &item));
  EXPECT_EQ(nullptr, item);
  EXPECT_EQ(E_POINTER, early_->Item(rig::VarI4(1), nullptr));
}

// The profile set's profiles (none: Nothing) and its name, which also
// renames its page in the docked pane.
TEST_F(AddingProfiles, TheProfileSetsProfilesAndName) {
  ON_CALL(*profileSet, GetProfiles(_)).WillByDefault(GiveObject(profiles));
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, profileSet->QueryInterface(IID_IDispatch, dispatch.put_void()));
  LateCall got = rig::Invoke(dispatch.Get(), u"Profiles", DISPATCH_PROPERTYGET);
  // The same pointer as in SetUp: asking for the profiles again gives the automation object they
  // already have.
  EXPECT_EQ(profilesDispatch.Get(), got.result.pdispVal);
  got.result.Clear();
  // Takes precedence over the default answer for one call: success without profiles, which stays a
  // success with a null object.
  EXPECT_CALL(*profileSet, GetProfiles(_)).WillOnce(Return(S_OK));
  got = rig::Invoke(dispatch.Get(), u"Profiles", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, got.hr);
  EXPECT_EQ(nullptr, got.result.pdispVal);

  EXPECT_CALL(*profileSet, SetName(_))
      .WillOnce([](BSTR name) {
        EXPECT_EQ(std::u16string_view(u"Sketch A"), std::u16string_view(name, SysStringLen(name)));
        return S_OK;
      })
      .WillOnce(Return(E_ACCESSDENIED));
  host::ClearOrdinalJournal();
  EXPECT_EQ(S_OK, rig::Invoke(dispatch.Get(), u"Name", DISPATCH_PROPERTYPUT, {rig::VarBstr(u"Sketch A")}).hr);
  // Taken as the baseline: how many lookups a rename makes is left open, only that there are some
  // and that a failed naming adds none.
  const int paneLookups = rig::TimesCalled(Module::DocumentEngine, 1004);
  EXPECT_GT(paneLookups, 0);  // the docked pane's rename looks for the document
  auto early_ = rig::EarlyBound<IProfileSetAuto>(profileSet->Face(), IID_IProfileSetAuto);
  BStr name(u"Sketch B");
  EXPECT_EQ(E_ACCESSDENIED, early_->put_Name(name.Get()));
  EXPECT_EQ(paneLookups, rig::TimesCalled(Module::DocumentEngine, 1004));  // no rename after a failure
}

// ---------------------------------------------------------------------------
// The profile's own members.

class ProfileMembers : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    profile = Make<ProfileHost>("profile", DIID_Profile, factory_.Get());
    ASSERT_EQ(S_OK, profile->QueryInterface(IID_IDispatch, dispatch.put_void()));
    early = rig::EarlyBound<IProfileAuto>(profile->Face(), IID_IProfileAuto);
    host::ClearOrdinalJournal();
  }
  void TearDown() override {
    early = nullptr;
    dispatch = nullptr;
    ServerTest::TearDown();
  }
  // The mock half of the host object, for the expectations; the calls under test go through
  // `early` and `dispatch`.
  rig::Mock<IProfileInternal>& Host() { return *profile; }
  ProfileHost* profile = nullptr;
  ComPtr<IDispatch> dispatch;
  ComPtr<IProfileAuto> early;
};

// The elements: the host may fill fewer than it counted; a count of 0 or
// less is written as 0 with no array.
TEST_F(ProfileMembers, TheElementList) {
  auto* a = Make<rig::FakeDispatch>("line");
  auto* b = Make<rig::FakeDispatch>("arc");
  // One answer per call below: the early-bound list, the late-bound list, a count of 0, a negative
  // count and a failing count.
  EXPECT_CALL(Host(), GetElementCount(_))
      .WillOnce(DoAll(SetArgPointee<0>(3), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(3), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(0), Return(S_FALSE)))
      .WillOnce(DoAll(SetArgPointee<0>(-2), Return(S_OK)))
      .WillOnce(Return(E_ABORT));
  EXPECT_CALL(Host(), GetElements(_, _))
      .Times(2)
      .WillRepeatedly([&](LONG* count, IUnknown** out) {
        // The count goes in as the room in the array and comes out as what was filled. The places
        // are null beforehand, so one the host leaves alone stays null.
        EXPECT_EQ(3, *count);
        EXPECT_EQ(nullptr, out[2]);
        a->AddRef();
        b->AddRef();
        out[0] = a;
        out[1] = b;
        *count = 2;
        return S_OK;
      });
  LONG count = 0;
  SafeArrayPtr elements;
  EXPECT_EQ(S_OK, early->GetElements(&count, elements.put()));
  EXPECT_EQ(2, count);
  LONG upper = -1;
  ASSERT_EQ(S_OK, SafeArrayGetUBound(elements.Get(), 1, &upper));
  // Upper bound 1 with the lower bound 0 makes two elements: the array is cut to what was filled,
  // not to the 3 announced.
  EXPECT_EQ(1, upper);
  {
    SafeArrayAccess<IDispatch*> data(elements.Get());
    EXPECT_EQ(static_cast<IDispatch*>(a), data[0]);
    EXPECT_EQ(static_cast<IDispatch*>(b), data[1]);
  }
  elements.Reset();
  // Late-bound, into the client's variables.
  LONG lateCount = 0;
  // Null like a client's unset variable; the member puts a new array in, which the client
  // destroys.
  SAFEARRAY* lateArray = nullptr;
  LateCall late = rig::Invoke(dispatch.Get(), u"GetElements", DISPATCH_METHOD,
                              {ByRef(VT_I4, &lateCount), ByRef(VT_ARRAY | VT_DISPATCH, &lateArray)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(2, lateCount);
  ASSERT_NE(nullptr, lateArray);
  SafeArrayDestroy(lateArray);

  // The count's own success code is handed on, S_FALSE with 0 and S_OK with -2. GetElements is not
  // called for these, as its two expected calls are used up.
  for (HRESULT expected : {S_FALSE, S_OK}) {
    count = 99;
    EXPECT_EQ(expected, early->GetElements(&count, elements.put()));
    EXPECT_EQ(0, count);  // written, also for a negative count
    EXPECT_EQ(nullptr, elements.Get());
  }
  // A failing count writes nothing, unlike a count of 0.
  count = 99;
  EXPECT_EQ(E_ABORT, early->GetElements(&count, elements.put()));
  EXPECT_EQ(99, count);
  EXPECT_EQ(E_INVALIDARG, early->GetElements(nullptr, elements.put()));
  EXPECT_EQ(E_INVALIDARG, early->GetElements(&count, nullptr));
}

// A host that says it filled more elements than it announced is read only up
// to the announced count: the array it was given holds no more.
TEST_F(ProfileMembers, TheElementListIsNotReadPastTheAnnouncedCount) {
  auto* a = Make<rig::FakeDispatch>("line");
  auto* b = Make<rig::FakeDispatch>("arc");
  EXPECT_CALL(Host(), GetElementCount(_)).WillOnce(DoAll(SetArgPointee<0>(2), Return(S_OK)));
  EXPECT_CALL(Host(), GetElements(_, _)).WillOnce([&](LONG* count, IUnknown** out) {
    EXPECT_EQ(2, *count);
    (out[0] = a)->AddRef();
    (out[1] = b)->AddRef();
    *count = 5;
    return S_OK;
  });
  LONG count = 0;
  SafeArrayPtr elements;
  EXPECT_EQ(S_OK, early->GetElements(&count, elements.put()));
  // The smaller of 2 announced and 5 claimed; going by the 5 would read three places past the end.
  EXPECT_EQ(2, count);
  LONG upper = -1;
  ASSERT_EQ(S_OK, SafeArrayGetUBound(elements.Get(), 1, &upper));
  EXPECT_EQ(1, upper);
  SafeArrayAccess<IDispatch*> data(elements.Get());
  EXPECT_EQ(static_cast<IDispatch*>(a), data[0]);
  EXPECT_EQ(static_cast<IDispatch*>(b), data[1]);
}

// The elements related to an object, through both members; the host's array
// is destroyed on every path where the host handed it out. An array a failed
// call left in the output is not handed out: it stays the host's.
TEST_F(ProfileMembers, RelatedElements) {
  auto* object = Make<rig::FakeDispatch>("object");
  auto* related = Make<rig::FakeDispatch>("related element");
  auto giveRelated = [&](IUnknown* o, LONG* count, SAFEARRAY** array) {
    EXPECT_EQ(static_cast<IUnknown*>(object), o);
    IUnknown* items[] = {related, related};
    *count = 2;
    return PutValuesInSafeArray(2, items, array);
  };
  SafeArrayPtr hostsOwn;  // the array a failed call leaves: destroyed here, once
  IUnknown* leftItems[] = {related};
  ASSERT_EQ(S_OK, PutValuesInSafeArray(1, leftItems, hostsOwn.put()));
  EXPECT_CALL(Host(), GetRelatedElements(_, _, _))
      .WillOnce(giveRelated)
      .WillOnce(giveRelated)
      .WillOnce(DoAll(SetArgPointee<1>(0), Return(S_OK)))
      .WillOnce([&](IUnknown*, LONG* count, SAFEARRAY** array) {
        *count = 1;
        *array = hostsOwn.Get();
        return E_ABORT;  // a failure that leaves an array in the output
      });
  LONG count = 0;
  SafeArrayPtr elements;
  EXPECT_EQ(S_OK, early->GetRelatedElements(object, &count, elements.put()));
  EXPECT_EQ(2, count);
  // put() is used again below, so the array of the previous call is destroyed first.
  elements.Reset();
  EXPECT_EQ(S_OK, early->GetElementsRelatedTo(object, &count, elements.put()));
  EXPECT_EQ(2, count);
  elements.Reset();
  // Not 0 beforehand, so that the 0 below must have been written; a host that gives no array
  // leaves the output null.
  count = 5;
  EXPECT_EQ(S_OK, early->GetElementsRelatedTo(object, &count, elements.put()));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, elements.Get());
  EXPECT_EQ(E_ABORT, early->GetRelatedElements(object, &count, elements.put()));
  // The four prepared answers are spent, so the host is not reached with a null object.
  EXPECT_EQ(E_INVALIDARG, early->GetRelatedElements(nullptr, &count, elements.put()));
}

// The three element lists replace the array the client's in-out argument
// holds: the old one is destroyed, its objects released (late-bound, as a
// client passes an array it filled before).
TEST_F(ProfileMembers, ElementListsDestroyTheArrayTheyReplace) {
  auto* element = Make<rig::FakeDispatch>("element");
  auto* object = Make<rig::FakeDispatch>("object");
  auto* old = Make<rig::FakeDispatch>("what the client's array held");
  ON_CALL(Host(), GetElementCount(_)).WillByDefault(DoAll(SetArgPointee<0>(1), Return(S_OK)));
  ON_CALL(Host(), GetElements(_, _)).WillByDefault([&](LONG* count, IUnknown** out) {
    (out[0] = element)->AddRef();
    *count = 1;
    return S_OK;
  });
  ON_CALL(Host(), GetRelatedElements(_, _, _)).WillByDefault([&](IUnknown*, LONG* count, SAFEARRAY** array) {
    IUnknown* items[] = {element};
    *count = 1;
    return PutValuesInSafeArray(1, items, array);
  });
  struct Row {
    const char16_t* member;
    bool takesObject;
  };
  for (const Row& row : {Row{u"GetElements", false}, Row{u"GetRelatedElements", true},
                         Row{u"GetElementsRelatedTo", true}}) {
    SCOPED_TRACE(rig::Describe(row.member));
    IDispatch* held[] = {old, old};
    SAFEARRAY* array = nullptr;
    ASSERT_EQ(S_OK, PutValuesInSafeArray(2, held, &array));
    // One reference from Make and one for each of the two array entries: 3. When the member
    // replaces the array, both entries are released and 1 is left.
    ASSERT_EQ(3, old->RefCount());
    LONG count = 0;
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = object;
    const LateCall late =
        row.takesObject
            ? rig::Invoke(dispatch.Get(), row.member, DISPATCH_METHOD,
                          {argument, ByRef(VT_I4, &count), ByRef(VT_ARRAY | VT_DISPATCH, &array)})
            : rig::Invoke(dispatch.Get(), row.member, DISPATCH_METHOD,
                          {ByRef(VT_I4, &count), ByRef(VT_ARRAY | VT_DISPATCH, &array)});
    EXPECT_EQ(S_OK, late.hr);
    EXPECT_EQ(1, count);
    EXPECT_EQ(1, old->RefCount());  // the old array is gone
    ASSERT_NE(nullptr, array);
    {
      SafeArrayAccess<IDispatch*> data(array);
      EXPECT_EQ(static_cast<IDispatch*>(element), data[0]);
    }
    // The new array is the client's and holds a reference to the element.
    SafeArrayDestroy(array);
  }
}

// Slot 37's VARIANT receives the object only when it is meant to hold one.
TEST_F(ProfileMembers, TheOptionalObjectOutput) {
  auto* object = Make<rig::FakeDispatch>("argument");
  auto* found = Make<rig::FakeDispatch>("found object");
  auto* old = Make<rig::FakeDispatch>("what the VARIANT held");
  int calls = 0;
  ON_CALL(Host(), GetObjectFor35(_, _)).WillByDefault([&](IUnknown* argument, IUnknown** out) {
    ++calls;
    EXPECT_EQ(static_cast<IUnknown*>(object), argument);
    (*out = found)->AddRef();
    return S_OK;
  });
  // A real array of objects, so that the untouched VARIANT in that case is a valid one.
  SAFEARRAYBOUND bound{1, 0};
  SafeArrayPtr array(SafeArrayCreate(VT_DISPATCH, 1, &bound));
  IDispatch* held = nullptr;
  struct Case {
    const char* name;
    VARIANT value;
    bool stored;
  };
  // Only a VARIANT whose type is a single object, by reference here and by value further down,
  // takes the result. An array of objects does not qualify although its type contains VT_DISPATCH,
  // so the array flag has to be looked at too. The others stay as they are and the call still
  // succeeds.
  const Case cases[] = {
      {"VT_DISPATCH | VT_BYREF", ByRef(VT_DISPATCH, &held), true},
      {"VT_I4", rig::VarI4(5), false},
      {"VT_ARRAY | VT_DISPATCH", [&] {
         VARIANT v;
         VariantInit(&v);
         v.vt = VT_ARRAY | VT_DISPATCH;
         v.parray = array.Get();
         return v;
       }(), false},
      {"left out", rig::VarMissing(), false},
      {"empty", VARIANT{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference that `held` owns. A storing call releases it and takes old from 2 back to 1;
    // otherwise the loop releases it itself.
    old->AddRef();
    held = old;
    VARIANT value = c.value;
    const VARIANT before = value;
    const int before35 = calls;
    EXPECT_EQ(S_OK, early->GetObject35(object, &value));
    EXPECT_EQ(before35 + 1, calls);  // made also for a VARIANT that gets nothing
    EXPECT_EQ(before.vt, value.vt);
    if (c.stored) {
      EXPECT_EQ(static_cast<IDispatch*>(found), held);
      EXPECT_EQ(1, old->RefCount());  // the old value released
      held->Release();
    } else {
      // The whole VARIANT is compared byte by byte, which covers the value as well as the type.
      EXPECT_EQ(0, std::memcmp(&before, &value, sizeof value));
      EXPECT_EQ(static_cast<IDispatch*>(old), held);
      held->Release();
    }
    // No reference to the found object may remain, also when it was not stored: the member has to
    // release what the host gave it.
    EXPECT_EQ(1, found->RefCount());
  }
  // By value: the held object is released and replaced.
  old->AddRef();
  // VarObject adds no reference: the one taken just above is the VARIANT's, and its release brings
  // old back to 1.
  VARIANT byValue = rig::VarObject(old);
  EXPECT_EQ(S_OK, early->GetObject35(object, &byValue));
  EXPECT_EQ(static_cast<IDispatch*>(found), byValue.pdispVal);
  EXPECT_EQ(1, old->RefCount());
  VariantClear(&byValue);
  // Late-bound, into the client's VARIANT variable.
  Variant variable;
  // An object variable that holds nothing. The member receives a reference to this VARIANT and has
  // to store into it by its inner type.
  variable.vt = VT_DISPATCH;
  variable.pdispVal = nullptr;
  LateCall late = rig::Invoke(dispatch.Get(), u"GetObject35", DISPATCH_METHOD,
                              {rig::VarObject(object), ByRef(VT_VARIANT, &variable)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(found), variable.pdispVal);
  variable.Clear();
  EXPECT_EQ(E_INVALIDARG, early->GetObject35(nullptr, &byValue));
  EXPECT_EQ(E_INVALIDARG, early->GetObject35(object, nullptr));
}

// Slot 55 only for profiles of a component sketch (bit 0x8000).
TEST_F(ProfileMembers, TheComponentSketchObject) {
  auto* flags = Make<rig::HostFake<rig::Mock<ISketchFlags>>>("flags of the profile set");
  auto* component = Make<rig::FakeDispatch>("component object");
  // Lets one override first hand out the flags and later answer success without an object.
  bool hasFlags = true;
  host::ScopedOrdinal<Module::DocumentEngine, 909> owner([&](IUnknown*, LONG level, REFIID riid, void** out) {
    EXPECT_EQ(2, level);
    EXPECT_TRUE(IsEqualIID(IID_ISketchFlags, riid));
    *out = nullptr;
    return hasFlags ? flags->QueryInterface(riid, out) : S_OK;
  });
  // 0x7FFF sets every bit below 0x8000 and so must not count; 0x8001 has the bit and leads to the
  // one expected slot call; the failing word is returned as it is.
  EXPECT_CALL(*flags, GetFlags(_))
      .WillOnce(DoAll(SetArgPointee<0>(0x7FFF), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(0x8001), Return(S_OK)))
      .WillOnce(Return(E_ABORT));
  EXPECT_CALL(Host(), GetObject51(_)).WillOnce(GiveObject(component));
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(S_OK, early->get_Object51(&out));
  EXPECT_EQ(nullptr, out);
  LateCall late = rig::Invoke(dispatch.Get(), u"Object51", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(component), late.result.pdispVal);
  late.result.Clear();
  EXPECT_EQ(E_ABORT, early->get_Object51(&out));
  // Without a flag interface the profile counts as not of a component sketch: S_OK and null, no
  // error.
  hasFlags = false;
  out = &sentinel;
  EXPECT_EQ(S_OK, early->get_Object51(&out));
  EXPECT_EQ(nullptr, out);
}

// The finishing member of a profile no Add made: slot 23's result, no close.
TEST_F(ProfileMembers, FinishingWithoutAnOperation) {
  // The failure leaves out the refresh, and with no kept operation there is nothing to close, so
  // neither module is called.
  EXPECT_CALL(Host(), Finish(5, 6)).WillOnce(Return(E_ABORT));
  EXPECT_EQ(E_ABORT, early->Finish(5, 6));
  EXPECT_TRUE(rig::OrdinalsCalled(Module::DocumentEngine).empty());
  EXPECT_TRUE(rig::OrdinalsCalled(Module::PartModelling).empty());
}

// Slot 33 runs internal slot 31 with every relationship kind remembered and
// puts the user's preferences back, also when slot 31 fails; a kind whose
// preference cannot be read is left alone.
TEST_F(ProfileMembers, RelationshipPreferencesComeBack) {
  constexpr int kKinds = SkPrefsMervdraw::kRelationshipCount;
  constexpr int kUnreadable = 7;
  // The user's flags: odd kinds on, even kinds off; kind 7 (on otherwise) off.
  auto userFlag = [](int kind) -> LONG { return kind == kUnreadable ? 0 : kind % 2; };
  for (int kind = 0; kind < kKinds; ++kind) host::SetRememberRelationshipFlag(kind, userFlag(kind));
  // While remembering, every kind reads 1 except the unreadable one, which keeps the user's 0;
  // afterwards every kind reads as the user left it.
  auto expectFlags = [&](bool remembering) {
    for (int kind = 0; kind < kKinds; ++kind)
      EXPECT_EQ(remembering && kind != kUnreadable ? 1 : userFlag(kind), host::RememberRelationshipFlag(kind))
          << "kind " << kind;
  };
  // Every flag readable: all 23 remembered during the call and back after
  // it, also when it fails.
  EXPECT_CALL(Host(), RunRelationships())
      .WillOnce([&] {
        // The override that makes kind 7 unreadable is installed only later, so in this first run
        // it too is 1.
        for (int kind = 0; kind < kKinds; ++kind) EXPECT_EQ(1, host::RememberRelationshipFlag(kind)) << kind;
        return E_ABORT;
      })
      .WillOnce([&] {
        expectFlags(true);
        return S_OK;
      })
      .WillOnce([&] {
        expectFlags(true);
        return E_ABORT;
      });
  EXPECT_EQ(E_ABORT, early->RunWithAllRelationships());
  expectFlags(false);
  // Kind 7 cannot be read: it is neither set nor restored.
  host::ScopedOrdinal<Module::Preferences, host::kGetRememberRelationship> reading([&](int kind, LONG* remember) {
    if (kind == kUnreadable) return E_FAIL;
    *remember = host::RememberRelationshipFlag(kind);
    return S_OK;
  });
  std::vector<int> written;
  // Records the kinds in the order they are written and still stores them, since the flags are
  // checked afterwards.
  host::ScopedOrdinal<Module::Preferences, host::kSetRememberRelationship> writing([&](int kind, LONG remember) {
    written.push_back(kind);
    host::SetRememberRelationshipFlag(kind, remember);
    return S_OK;
  });
  EXPECT_EQ(S_OK, early->RunWithAllRelationships());
  expectFlags(false);
  // Set in the preference order, restored in the same order; the kind that
  // could not be read is never written.
  const std::vector<int> order = {0, 1, 2, 3, 4, 5, 21, 22, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Setting and restoring each go through the 22 readable kinds, which makes 44 writes.
  std::vector<int> twice = order;
  twice.insert(twice.end(), order.begin(), order.end());
  EXPECT_EQ(twice, written);
  // The third prepared answer: slot 31 fails with kind 7 unreadable, and the flags still come
  // back.
  EXPECT_EQ(E_ABORT, rig::Invoke(dispatch.Get(), u"RunWithAllRelationships", DISPATCH_METHOD).scode);
  expectFlags(false);
  for (int kind = 0; kind < kKinds; ++kind) host::SetRememberRelationshipFlag(kind, 1);
}

// The profile helper: applied to and asked about an element, and the
// automatic linear style set through its interface.
TEST_F(ProfileMembers, TheProfileHelper) {
  auto* element = Make<rig::FakeDispatch>("element");
  auto* helper = Make<rig::HostFake<rig::Mock<IProfileHelper>>>("profile helper");
  // Read by the override at each call; changing it later turns the same function into a host
  // without a helper.
  HRESULT helperAnswer = S_OK;
  host::ScopedOrdinal<Module::PartModelling, 12521> helperOf([&](IUnknown* o, REFIID riid, void** out) {
    EXPECT_EQ(profile->Identity(), o);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    *out = nullptr;
    if (FAILED(helperAnswer)) return helperAnswer;
    helper->AddRef();
    *out = helper->Identity();
    return helperAnswer;
  });
  host::ScopedOrdinal<Module::ProfileHelper, 1022> apply([&](IUnknown* h, IUnknown* e) {
    EXPECT_EQ(helper->Identity(), h);
    EXPECT_EQ(static_cast<IUnknown*>(element), e);
    return E_ABORT;  // not examined
  });
  LONG answer = 1;
  host::ScopedOrdinal<Module::ProfileHelper, 1023> query([&](IUnknown*, IUnknown*, LONG* flag) {
    // The flag is cleared before the call, so a host that writes nothing would mean no.
    EXPECT_EQ(0, *flag);
    *flag = answer;
    return S_FALSE;
  });
  EXPECT_EQ(S_OK, early->ApplyProfileHelper(element));
  EXPECT_EQ(1, rig::TimesCalled(Module::ProfileHelper, 1022));
  VARIANT_BOOL yes = VARIANT_FALSE;
  // The query hands on the host's S_FALSE, while the apply above returned S_OK although its
  // ordinal failed.
  EXPECT_EQ(S_FALSE, early->QueryProfileHelper(element, &yes));
  // The host's LONG 1 becomes VARIANT_TRUE, which is -1, and not a plain 1.
  EXPECT_EQ(VARIANT_TRUE, yes);
  answer = 0;
  LateCall late = rig::Invoke(dispatch.Get(), u"QueryProfileHelper", DISPATCH_METHOD, {rig::VarObject(element)});
  EXPECT_EQ(VT_BOOL, late.result.vt);
  EXPECT_EQ(VARIANT_FALSE, late.result.boolVal);

  // This member calls the helper's interface and not an ordinal; its failure is returned and
  // reported, where the two members above report nothing.
  EXPECT_CALL(*helper, SetAutomaticLinearStyle(static_cast<IUnknown*>(element)))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ACCESSDENIED));
  EXPECT_EQ(S_OK, early->SetElementToAutomaticLinearStyle(element));
  EXPECT_EQ(E_ACCESSDENIED, early->SetElementToAutomaticLinearStyle(element));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(2103, Reports()[0].line);
  EXPECT_EQ("CDProfile::IProfileAutoImp::SetElementToAutomaticLinearStyle", Reports()[0].memberName);

  helperAnswer = E_NOTIMPL;  // no helper: its answer is the result
  host::ClearOrdinalJournal();
  EXPECT_EQ(E_NOTIMPL, early->ApplyProfileHelper(element));
  EXPECT_EQ(E_NOTIMPL, early->QueryProfileHelper(element, &yes));
  EXPECT_EQ(E_NOTIMPL, early->SetElementToAutomaticLinearStyle(element));
  // All three members stop at the missing helper, before any call to the helper's module.
  EXPECT_TRUE(rig::OrdinalsCalled(Module::ProfileHelper).empty());
  EXPECT_EQ(E_POINTER, early->ApplyProfileHelper(nullptr));
  EXPECT_EQ(E_POINTER, early->QueryProfileHelper(element, nullptr));
  EXPECT_EQ(E_POINTER, early->SetElementToAutomaticLinearStyle(nullptr));
}

// Whether an element has the automatic linear style, over the style's kind
// and the override of the element's own style.
TEST_F(ProfileMembers, AutomaticLinearStyleDecision) {
  using Element = rig::DispatchHost<IElementStyleName, IStyledElement>;
  auto* element = Make<Element>("element");
  auto* service = Make<rig::HostFake<rig::Mock<IStyleService>>>("style service");
  auto* named = Make<rig::FakeUnknown>("named style");
  auto* plainStyle = Make<rig::FakeUnknown>("own style without override");
  auto* overriding = Make<rig::HostFake<rig::Mock<IStyleOverride>>>("own style with override");
  host::ScopedOrdinal<Module::DocumentEngine, 1518> services([&](IUnknown* o, REFIID riid, void** out) {
    EXPECT_EQ(element->Identity(), o);
    EXPECT_TRUE(IsEqualIID(IID_IStyleService, riid));
    return service->QueryInterface(riid, out);
  });
  ON_CALL(*element, GetStyleName(_)).WillByDefault([](BSTR* name) {
    *name = SysAllocString(u"Dashed");
    return S_OK;
  });
  ON_CALL(*service, FindStyle(_, _, _)).WillByDefault([&](BSTR name, REFIID riid, void** out) {
    EXPECT_EQ(std::u16string_view(u"Dashed"), std::u16string_view(name, SysStringLen(name)));
    EXPECT_TRUE(IsEqualIID(IID_IStyleObject, riid));
    named->AddRef();
    *out = static_cast<IUnknown*>(named);
    return S_OK;
  });
  // What GetStyle gives: no style, a style without IStyleOverride, or one whose override reads 0
  // or 1.
  enum Own { kNoStyle, kNoOverride, kOverride0, kOverride1 };
  struct Case {
    SHORT kind;
    Own own;
    VARIANT_BOOL expected;
  };
  // Kinds 112 to 115 have the automatic style, with 111 and 116 as the neighbours on either side.
  // A missing own style, one without an override and one with override 0 leave that answer;
  // override 1 turns the 115 row to false.
  const Case cases[] = {
      {111, kNoOverride, VARIANT_FALSE}, {112, kNoOverride, VARIANT_TRUE}, {113, kNoStyle, VARIANT_TRUE},
      {114, kOverride0, VARIANT_TRUE},   {115, kOverride0, VARIANT_TRUE},  {115, kOverride1, VARIANT_FALSE},
      {116, kOverride0, VARIANT_FALSE},  {0, kNoStyle, VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", own style " << c.own);
    EXPECT_CALL(*service, GetStyleKind(static_cast<IUnknown*>(named), _))
        .WillOnce(DoAll(SetArgPointee<1>(c.kind), Return(S_OK)));
    // Set anew in each round, since the function refers to the loop's current case and must not
    // outlast it in use.
    ON_CALL(*element, GetStyle(_)).WillByDefault([&](IUnknown** out) {
      *out = nullptr;
      if (c.own == kNoOverride) *out = plainStyle;
      if (c.own == kOverride0 || c.own == kOverride1) *out = overriding->Identity();
      if (*out) (*out)->AddRef();
      return S_OK;
    });
    ON_CALL(*overriding, GetOverride(_)).WillByDefault(DoAll(SetArgPointee<0>(c.own == kOverride1 ? 1 : 0), Return(S_OK)));
    // Starts as true, so a false answer has to be written.
    VARIANT_BOOL has = VARIANT_TRUE;
    EXPECT_EQ(S_OK, early->GetElementHasAutomaticLinearStyle(element->AsDispatch(), &has));
    EXPECT_EQ(c.expected, has);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ProfileMembers, AutomaticLinearStyleFailures) {
  using Element = rig::DispatchHost<IElementStyleName, IStyledElement>;
  auto* element = Make<Element>("element");
  auto* service = Make<rig::HostFake<rig::Mock<IStyleService>>>("style service");
  host::ScopedOrdinal<Module::DocumentEngine, 1518> services(
      [&](IUnknown*, REFIID riid, void** out) { return service->QueryInterface(riid, out); });
  // What the host answers outside the broken step.
  EXPECT_CALL(*service, GetStyleKind(_, _)).WillRepeatedly(DoAll(SetArgPointee<1>(112), Return(S_OK)));
  EXPECT_CALL(*element, GetStyleName(_)).WillRepeatedly([](BSTR* name) {
    *name = SysAllocString(u"Solid");
    return S_OK;
  });
  EXPECT_CALL(*element, GetStyle(_)).WillRepeatedly(Return(S_OK));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    HRESULT hr;
    int line;  // 0: unreported
  };
  // The first three cases break one call each and retire. The two refusals stay in force, so they
  // come at the end, and the refused style name wins over the styled element refused before it,
  // because the member needs the name first. It is also the one failure that leaves no report.
  const Case cases[] = {
      {"style name",
       [&] { EXPECT_CALL(*element, GetStyleName(_)).WillOnce(Return(E_ABORT)).RetiresOnSaturation(); }, E_ABORT,
       2017},
      {"style kind",
       [&] { EXPECT_CALL(*service, GetStyleKind(_, _)).WillOnce(Return(E_FAIL)).RetiresOnSaturation(); }, E_FAIL,
       2028},
      {"own style",
       [&] { EXPECT_CALL(*element, GetStyle(_)).WillOnce(Return(E_ACCESSDENIED)).RetiresOnSaturation(); },
       E_ACCESSDENIED, 2048},
      {"no styled element", [&] { element->Refuse(IID_IStyledElement); }, E_NOINTERFACE, 2045},
      {"no style name interface", [&] { element->Refuse(IID_IElementStyleName, E_UNEXPECTED); }, E_UNEXPECTED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    c.arrange();
    VARIANT_BOOL has = VARIANT_TRUE;
    EXPECT_EQ(c.hr, early->GetElementHasAutomaticLinearStyle(element->AsDispatch(), &has));
    EXPECT_EQ(VARIANT_FALSE, has);
    if (c.line == 0) {
      EXPECT_TRUE(Reports().empty());
    } else {
      ASSERT_EQ(1u, Reports().size());
      EXPECT_EQ(c.line, Reports()[0].line);
      EXPECT_EQ("CDProfile::IProfileAutoImp::GetElementHasAutomaticLinearStyle", Reports()[0].memberName);
    }
  }
  EXPECT_EQ(E_POINTER, early->GetElementHasAutomaticLinearStyle(element->AsDispatch(), nullptr));
}

// ---------------------------------------------------------------------------
// Conversion to curves.

class Curves : public ProfileMembers {
 protected:
  void SetUp() override {
    ProfileMembers::SetUp();
    line = Make<rig::FakeDispatch>("line");
    arc = Make<rig::FakeDispatch>("arc");
    curve = Make<rig::FakeDispatch>("curve");
    // Raw pointers; the array takes references of its own, and TearDown destroys it before the
    // base class's teardown.
    IDispatch* items[] = {line, arc};
    ASSERT_EQ(S_OK, PutValuesInSafeArray(2, items, elements.put()));
    ON_CALL(Host(), ConvertToCurves(_, _, _, _, _, _, _, _))
        .WillByDefault([this](LONG mode, LONG r1, JUnknownList* in, LONG_PTR r2, LONG_PTR r3, DOUBLE tolerance,
                              JUnknownList* out, LONG_PTR r4) {
          EXPECT_EQ(1, mode);
          EXPECT_EQ(0, r1 + r2 + r3 + r4);
          EXPECT_DOUBLE_EQ(0.00001, tolerance);
          EXPECT_EQ(2, in->GetSize());
          EXPECT_EQ(static_cast<IUnknown*>(line), (*in)[0]);
          EXPECT_EQ(static_cast<IUnknown*>(arc), (*in)[1]);
          EXPECT_EQ(0, out->GetSize());
          for (int i = 0; i < 3; ++i) {
            // One reference for each entry of the list; the tests check at the end that all have
            // been given back.
            curve->AddRef();
            out->Add(curve);
          }
          return S_OK;
        });
  }
  void TearDown() override {
    elements.Reset();
    ProfileMembers::TearDown();
  }
  rig::FakeDispatch* line = nullptr;
  rig::FakeDispatch* arc = nullptr;
  rig::FakeDispatch* curve = nullptr;
  SafeArrayPtr elements;
};

TEST_F(Curves, TheCountAndTheCurvesGoWhereTheClientAskedForThem) {
  LONG number = 0;
  // The VARIANTs' types say where the results go: a LONG and an array pointer of the client. The
  // count's type has to stay as it was.
  VARIANT count = ByRef(VT_I4, &number);
  SAFEARRAY* made = nullptr;
  VARIANT curves = ByRef(VT_ARRAY | VT_DISPATCH, &made);
  // A copy of the pointer, because the member takes its address; `elements` remains the owner.
  SAFEARRAY* array = elements.Get();
  EXPECT_EQ(S_OK, early->ConvertToCurve(2, &array, &count, &curves));
  EXPECT_EQ(3, number);
  EXPECT_EQ(static_cast<VARTYPE>(VT_BYREF | VT_I4), count.vt);
  ASSERT_NE(nullptr, made);
  {
    SafeArrayAccess<IDispatch*> data(made);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<IDispatch*>(curve), data[static_cast<std::size_t>(i)]);
  }
  SafeArrayDestroy(made);

  // By value into the VARIANTs, late-bound.
  Variant countValue, curvesValue;
  // Typed but empty VARIANTs: here the results are put into the VARIANTs themselves, whose types
  // are set beforehand to say what is wanted.
  countValue.vt = VT_I4;
  curvesValue.vt = VT_ARRAY | VT_DISPATCH;
  curvesValue.parray = nullptr;
  LateCall late = rig::Invoke(dispatch.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                              {rig::VarI4(2), ByRef(VT_ARRAY | VT_DISPATCH, &array), ByRef(VT_VARIANT, &countValue),
                               ByRef(VT_VARIANT, &curvesValue)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(3, countValue.lVal);
  EXPECT_EQ(static_cast<VARTYPE>(VT_ARRAY | VT_DISPATCH), curvesValue.vt);
  countValue.Clear();
  curvesValue.Clear();

  // Both left out: converted, nothing written.
  EXPECT_CALL(Host(), ConvertToCurves(_, _, _, _, _, _, _, _)).Times(1);
  late = rig::Invoke(dispatch.Get(), u"ConvertToCurve", DISPATCH_METHOD,
                     {rig::VarI4(2), ByRef(VT_ARRAY | VT_DISPATCH, &array)});
  EXPECT_EQ(S_OK, late.hr);
  // Three conversions gave three references each; all nine are gone.
  EXPECT_EQ(1, curve->RefCount());
}

// Wrong outputs, counts and arrays are refused before the host converts.
TEST_F(Curves, BadArgumentsAreRefusedBeforeTheConversion) {
  EXPECT_CALL(Host(), ConvertToCurves(_, _, _, _, _, _, _, _)).Times(0);
  SAFEARRAY* array = elements.Get();
  double real = 0;
  VARIANT realCount = ByRef(VT_R8, &real);
  VARIANT arrayCount;
  VariantInit(&arrayCount);
  arrayCount.vt = VT_ARRAY | VT_I4;
  VARIANT singleCurve = rig::VarObject(nullptr);
  VARIANT missing = rig::VarMissing();
  VARIANT notObjects;
  VariantInit(&notObjects);
  notObjects.vt = VT_ARRAY | VT_I4;
  struct Case {
    const char* name;
    LONG count;
    SAFEARRAY** elements;
    VARIANT* numCurves;
    VARIANT* curves;
  };
  // Each row has one fault and is otherwise valid. A count output may not be a real or an array,
  // the curves' output has to be an array of objects, and the count has to lie between 1 and the 2
  // elements the array holds.
  const Case cases[] = {
      {"a real count", 2, &array, &realCount, &missing},
      {"an array count", 2, &array, &arrayCount, &missing},
      {"one object for the curves", 2, &array, &missing, &singleCurve},
      {"an array of numbers for the curves", 2, &array, &missing, &notObjects},
      {"no elements", 0, &array, &missing, &missing},
      {"a negative count", -1, &array, &missing, &missing},
      {"more than the array holds", 3, &array, &missing, &missing},
      {"no array", 2, nullptr, &missing, &missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, so that the check below concerns this call alone: unpacking the array
    // is itself an ordinal call.
    host::ClearOrdinalJournal();
    EXPECT_EQ(E_INVALIDARG, early->ConvertToCurve(c.count, c.elements, c.numCurves, c.curves));
    EXPECT_TRUE(host::OrdinalJournal().empty()) << "the array was read";
  }
  // Refused arguments leave no report, unlike the failures of the next test.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Curves, HostFailuresAreReported) {
  SAFEARRAY* array = elements.Get();
  VARIANT missing = rig::VarMissing();
  // Fails once and then succeeds without adding a curve, so the second call gets as far as storing
  // the result.
  EXPECT_CALL(Host(), ConvertToCurves(_, _, _, _, _, _, _, _)).WillOnce(Return(E_ABORT)).WillRepeatedly(
      [](LONG, LONG, JUnknownList*, LONG_PTR, LONG_PTR, DOUBLE, JUnknownList*, LONG_PTR) { return S_OK; });
  EXPECT_EQ(E_ABORT, early->ConvertToCurve(2, &array, &missing, &missing));
  // Storing is called with a count of 0 too, and its failure becomes the member's.
  host::ScopedOrdinal<Module::AutomationUtility, host::kCreateAndFillSafearrayInOptionalVariant> fill(
      [](VARIANT*, LONG count, const JArray<IUnknown*>*, VARTYPE type) {
        EXPECT_EQ(0, count);
        EXPECT_EQ(VT_DISPATCH, type);
        return E_OUTOFMEMORY;
      });
  SAFEARRAY* made = nullptr;
  VARIANT curves = ByRef(VT_ARRAY | VT_DISPATCH, &made);
  EXPECT_EQ(E_OUTOFMEMORY, early->ConvertToCurve(2, &array, &missing, &curves));
  // Replaced only now, since the two calls above have to get past the unpacking.
  host::ScopedOrdinal<Module::AutomationUtility, host::kGetUnknownsFromSafeArray> unpack(
      [](SAFEARRAY*, LONG, IUnknown**) { return DISP_E_TYPEMISMATCH; });
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early->ConvertToCurve(2, &array, &missing, &missing));
  ASSERT_EQ(3u, Reports().size());
  // The reports follow the calls, the lines the steps: unpacking (1816) comes before the
  // conversion (1832) and the storing (1869), so the third call stopped earliest.
  EXPECT_EQ(1832, Reports()[0].line);
  EXPECT_EQ(1869, Reports()[1].line);
  EXPECT_EQ(1816, Reports()[2].line);
  EXPECT_EQ("CDProfile::IProfileAutoImp::ConvertToCurve", Reports()[2].memberName);
}

// The curves of a geometry: asked for whenever the VARIANT is not left out
// (VT_EMPTY counts as given).
TEST_F(Curves, MapGeometryToCurves) {
  auto* geometry = Make<rig::FakeDispatch>("geometry");
  struct Case {
    const char* name;
    VARTYPE vt;
    bool wanted;
  };
  const Case cases[] = {
      {"VT_ERROR", VT_ERROR, false},
      {"VT_ERROR | VT_BYREF", VT_ERROR | VT_BYREF, false},
      {"VT_EMPTY", VT_EMPTY, true},
      {"VT_VARIANT | VT_BYREF", VT_VARIANT | VT_BYREF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_CALL(Host(), MapGeometryToCurves(static_cast<IUnknown*>(geometry), _, _))
        .WillOnce([&](IUnknown*, LONG* count, IUnknown*** curves) {
          // Where the curves are not wanted the host gets a null pointer for them and has to fill
          // the count alone.
          EXPECT_EQ(c.wanted, curves != nullptr);
          *count = 2;
          if (curves) {
            *curves = static_cast<IUnknown**>(CoTaskMemAlloc(2 * sizeof(IUnknown*)));
            for (int i = 0; i < 2; ++i) {
              curve->AddRef();
              (*curves)[i] = curve;
            }
          }
          return S_OK;
        });
    Variant inner;
    SCODE missing = DISP_E_PARAMNOTFOUND;
    VARIANT value;
    VariantInit(&value);
    value.vt = c.vt;
    // A by-reference error has to point at a real SCODE; this one says that the parameter was left
    // out.
    if (c.vt == (VT_ERROR | VT_BYREF)) value.pscode = &missing;
    if (c.vt == (VT_VARIANT | VT_BYREF)) value.pvarVal = &inner;
    LONG count = 0;
    EXPECT_EQ(S_OK, early->MapGeometryToCurves(geometry, &count, &value));
    EXPECT_EQ(2, count);
    // A VARIANT that refers to another gets the array in that inner one; the others are written
    // themselves.
    VARIANT* holder = c.vt == (VT_VARIANT | VT_BYREF) ? &inner : &value;
    if (c.wanted) {
      EXPECT_EQ(static_cast<VARTYPE>(VT_ARRAY | VT_DISPATCH), holder->vt);
      // Destroys the array with its two references, which the count of 1 below depends on.
      VariantClear(holder);
    } else {
      EXPECT_EQ(c.vt, value.vt);
    }
    EXPECT_EQ(1, curve->RefCount());
  }
  LONG count = 0;
  VARIANT missing = rig::VarMissing();
  // A null geometry is refused and, unlike the refused arguments of ConvertToCurve, reported.
  EXPECT_EQ(E_INVALIDARG, early->MapGeometryToCurves(nullptr, &count, &missing));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ(2182, Reports()[0].line);
}

// ---------------------------------------------------------------------------
// Reported members and texts.

TEST_F(ProfileMembers, ProjectRefPlaneReportsEachStep) {
  auto* plane = Make<rig::FakeDispatch>("reference plane");
  auto* projected = Make<rig::FakeDispatch>("projected element");
  auto* faceless = Make<rig::FakeUnknown>("result without a face");
  // The answers serve, in order, the late-bound call and the first three early-bound ones: a
  // result, a failure, an object without IDispatch and success without an object.
  EXPECT_CALL(Host(), ProjectRefPlane(static_cast<IUnknown*>(plane), _))
      .WillOnce(GiveObject(projected))
      .WillOnce(Return(E_ABORT))
      .WillOnce(GiveObject(faceless))
      .WillOnce(Return(S_OK));
  LateCall late = rig::Invoke(dispatch.Get(), u"ProjectRefPlane", DISPATCH_METHOD, {rig::VarObject(plane)});
  EXPECT_EQ(static_cast<IDispatch*>(projected), late.result.pdispVal);
  late.result.Clear();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_ABORT, early->ProjectRefPlane(plane, &out));
  EXPECT_EQ(E_NOINTERFACE, early->ProjectRefPlane(plane, &out));
  EXPECT_EQ(nullptr, out);
  // No object is a success with null here, where an Add answers E_POINTER, and it leaves no
  // report.
  EXPECT_EQ(S_OK, early->ProjectRefPlane(plane, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_INVALIDARG, early->ProjectRefPlane(plane, nullptr));
  // The host object now refuses its internal interface, and the refusal's own code is returned.
  profile->Refuse(IID_IProfileInternal, E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, early->ProjectRefPlane(plane, &out));
  // In the order of the calls: the host's failure (1394), the missing face (1399), the null output
  // (1384) and the refused interface (1388). The two successful calls add nothing.
  std::vector<std::pair<int, std::string>> expected;
  for (int line : {1394, 1399, 1384, 1388}) expected.emplace_back(line, "CDProfile::IProfileAutoImp::ProjectRefPlane");
  EXPECT_EQ(expected, ReportLines());
}

// The texts of the named owner (IModelInternal slot 80, or the profile
// itself), exactly as long as the host's text.
TEST_F(ProfileMembers, NameTexts) {
  // This host also has IModelInternal, whose named owner is asked in its place; the fixture's
  // profile lacks it and is asked itself.
  auto* model = Make<rig::FacedHost<IProfileInternal, IModelInternal>>("profile of a model", DIID_Profile,
                                                                       factory_.Get());
  auto* owner = Make<rig::FakeUnknown>("named owner");
  ON_CALL(*model, GetNamedOwner(_)).WillByDefault(GiveObject(owner));
  std::vector<IUnknown*> asked;
  host::ScopedOrdinal<Module::PartModelling, 13014> first([&](IUnknown* o, GUserText* text, LONG form) {
    asked.push_back(o);
    EXPECT_EQ(1, form);
    *text = GUserText(u"Profile\0 1", 10);
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 13041> second([&](IUnknown* o, GUserText* text) {
    asked.push_back(o);
    *text = u"Label";
    // Succeeds only for the named owner, so the result tells which of the two objects was asked.
    return o == owner ? S_OK : E_ABORT;
  });
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, early->get_FirstNameText(&text));
  // Seven letters, a zero, a space and a digit: 10 characters. A copy that stopped at the zero
  // would have 7.
  EXPECT_EQ(10u, SysStringLen(text));
  SysFreeString(text);
  LateCall late = rig::Invoke(dispatch.Get(), u"SecondNameText", DISPATCH_PROPERTYGET);
  EXPECT_EQ(E_ABORT, late.scode);  // the profile itself was asked, and failed
  ComPtr<IDispatch> modelDispatch;
  ASSERT_EQ(S_OK, model->QueryInterface(IID_IDispatch, modelDispatch.put_void()));
  late = rig::Invoke(modelDispatch.Get(), u"SecondNameText", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(std::u16string_view(u"Label"), std::u16string_view(late.result.bstrVal));
  // The plain profile for the early and the late call, then the model's owner.
  EXPECT_EQ((std::vector<IUnknown*>{profile->Identity(), profile->Identity(), owner}), asked);
  EXPECT_EQ(E_INVALIDARG, early->get_FirstNameText(nullptr));
}

// ---------------------------------------------------------------------------
// Slot tables: the internal calls of every member, early- and late-bound with
// made-up arguments against PART.tlb. The recorders answer S_OK without
// objects or counts, so members stop where they have nothing to go on.

using rig::ClientArg;
using rig::kClientArgs;
using rig::Slot;

class ProfileSlotTables : public rig::ServerTest {};

// Members that reach only host services have rows without internal calls;
// the conversion to curves stops at its client array (a made-up count of 101
// over one element). The element count answers 2, so the element list asks
// for the elements.
TEST_F(ProfileSlotTables, Profile) {
  using I = IProfileInternal;
  using Model = IModelInternal;
  // Records both interfaces, because the two name texts go through slot 80 of the second one.
  auto* profile = Make<rig::FakeHostObject<rig::Recorder<I>, rig::Recorder<Model>>>("profile", DIID_Profile,
                                                                                   factory_.Get());
  profile->Answer(IID_IProfileInternal, 7).GiveLong(2);
  // Each row names a member and the internal calls it makes, in order, with the arguments they
  // receive: kClientArgs for the client's arguments, ClientArg(1) for the first of them, "out" for
  // an output of the member's own. No slot is below 3, as IUnknown takes 0 to 2. An empty list
  // means that the member makes no internal call, not that it is untested.
  rig::ExpectSlotTable(
      profile,
      {DIID_Profile,
       IID_IProfileAuto,
       {{"get_Application", {Slot<I>(3, {"out"})}},
        {"get_Parent", {Slot<I>(4, {"out"})}},
        {"get_Placement", {Slot<I>(5, {"out"})}},
        {"PassObject6", {Slot<I>(6, {kClientArgs})}},
        {"get_ElementCount", {Slot<I>(7, {kClientArgs})}},
        {"PassValue8", {Slot<I>(8, {kClientArgs})}},
        {"PassValue9", {Slot<I>(9, {kClientArgs})}},
        {"PassValue10", {Slot<I>(10, {kClientArgs})}},
        {"get_Object11", {Slot<I>(11, {"out"})}},
        {"get_Object12", {Slot<I>(12, {"out"})}},
        {"get_Object13", {Slot<I>(13, {"out"})}},
        {"get_Object14", {Slot<I>(14, {"out"})}},
        {"get_Object15", {Slot<I>(15, {"out"})}},
        {"get_Object16", {Slot<I>(16, {"out"})}},
        {"get_Object17", {Slot<I>(17, {"out"})}},
        {"get_Object18", {Slot<I>(18, {"out"})}},
        {"get_Object19", {Slot<I>(19, {"out"})}},
        {"get_Object20", {Slot<I>(20, {"out"})}},
        {"get_Object40", {Slot<I>(40, {"out"})}},
        {"get_Object48", {Slot<I>(48, {"out"})}},
        {"PassValue21", {Slot<I>(21, {kClientArgs})}},
        {"PassValue22", {Slot<I>(22, {kClientArgs})}},
        // the refresh after a success reads the placement
        {"Finish", {Slot<I>(23, {kClientArgs}), Slot<I>(5, {"out"})}},
        {"PassValues24", {Slot<I>(24, {kClientArgs})}},
        {"PassValues25", {Slot<I>(25, {kClientArgs})}},
        {"GetObject26", {Slot<I>(26, {ClientArg(1), "out"})}},
        {"get_Object27", {Slot<I>(27, {"out"})}},
        {"get_Object28", {Slot<I>(28, {"out"})}},
        {"get_AttributeSets", {}},
        {"IsAttributeSetPresent", {}},
        {"RunWithAllRelationships", {Slot<I>(31, {})}},
        {"GetElements", {Slot<I>(7, {"out"}), Slot<I>(32, {"out", "out"})}},
        {"GetRelatedElements", {Slot<I>(33, {ClientArg(1), "out", "out"})}},
        {"GetObject34", {Slot<I>(34, {ClientArg(1), "out"})}},
        {"GetObject35", {Slot<I>(35, {ClientArg(1), "out"})}},
        {"get_Object36", {Slot<I>(36, {"out"})}},
        {"PassValue46", {Slot<I>(46, {kClientArgs})}},
        {"put_Name", {Slot<I>(38, {kClientArgs})}},
        {"Call39", {Slot<I>(39, {})}},
        {"GetElementsRelatedTo", {Slot<I>(33, {ClientArg(1), "out", "out"})}},
        {"ProjectRefPlane", {Slot<I>(41, {ClientArg(1), "out"})}},
        {"ApplyProfileHelper", {}},
        {"QueryProfileHelper", {}},
        {"get_Object43", {Slot<I>(43, {"out"})}},
        {"ConvertToCurve", {}},
        {"get_Object44", {Slot<I>(44, {"out"})}},
        {"get_Object45", {Slot<I>(45, {"out"})}},
        {"GetElementHasAutomaticLinearStyle", {}},
        {"SetElementToAutomaticLinearStyle", {}},
        {"get_FirstNameText", {Slot<Model>(80, {"out"})}},
        {"get_SecondNameText", {Slot<Model>(80, {"out"})}},
        {"MapGeometryToCurves", {Slot<I>(49, {ClientArg(1), "out", "out"})}},
        {"get_Object51", {}}}});
}

TEST_F(ProfileSlotTables, Profiles) {
  using I = IProfilesInternal;
  auto* profiles = Make<rig::FakeHostObject<rig::Recorder<I>>>("profiles", DIID_Profiles, factory_.Get());
  // The recorder gives no count, so Item and get_Count both end after slot 7 and the host's items
  // are never asked for. Add still reaches slot 20, because a mirror test without a profile set
  // lets it go on.
  rig::ExpectSlotTable(profiles, {DIID_Profiles,
                                  IID_IProfilesAuto,
                                  {{"Item", {Slot<I>(7, {"out"})}},
                                   {"PassValue4", {Slot<I>(4, {kClientArgs})}},
                                   {"get_Application", {Slot<I>(5, {"out"})}},
                                   {"get_Parent", {Slot<I>(6, {"out"})}},
                                   {"get_Count", {Slot<I>(7, {"out"})}},
                                   {"PassValue8", {Slot<I>(8, {kClientArgs})}},
                                   {"PassValue9", {Slot<I>(9, {kClientArgs})}},
                                   {"PassValue10", {Slot<I>(10, {kClientArgs})}},
                                   {"PassValue11", {Slot<I>(11, {kClientArgs})}},
                                   {"PassValue12", {Slot<I>(12, {kClientArgs})}},
                                   {"PassValue13", {Slot<I>(13, {kClientArgs})}},
                                   // the mirror test asks for the profile set first
                                   {"Add", {Slot<I>(6, {"out"}), Slot<I>(20, {ClientArg(1), "out"})}}}});
}

TEST_F(ProfileSlotTables, ProfileSet) {
  using I = IProfileSetInternal;
  auto* set = Make<rig::FakeHostObject<rig::Recorder<I>>>("profile set", DIID_ProfileSet, factory_.Get());
  // put_Name goes to slot 7 with the client's text, and the rename of the pane that follows a
  // success makes no further internal call.
  rig::ExpectSlotTable(set, {DIID_ProfileSet,
                             IID_IProfileSetAuto,
                             {{"get_Application", {Slot<I>(3, {"out"})}},
                              {"get_Profiles", {Slot<I>(9, {"out"})}},
                              {"get_Parent", {Slot<I>(5, {"out"})}},
                              {"PassValue15", {Slot<I>(15, {kClientArgs})}},
                              {"get_AttributeSets", {}},
                              {"IsAttributeSetPresent", {}},
                              {"PassValue14", {Slot<I>(14, {kClientArgs})}},
                              {"put_Name", {Slot<I>(7, {kClientArgs})}},
                              {"Call8", {Slot<I>(8, {})}}}});
}

TEST_F(ProfileSlotTables, ProfileSets) {
  using I = IProfileSetsInternal;
  auto* sets = Make<rig::FakeHostObject<rig::Recorder<I>>>("profile sets", DIID_ProfileSets, factory_.Get());
  // Item hands the client's index straight to slot 3, unlike the Profiles collection, which counts
  // first. Add reads the parent (slot 6) to find the persist manager for its operation before it
  // asks for the new set (slot 8).
  rig::ExpectSlotTable(sets, {DIID_ProfileSets,
                              IID_IProfileSetsAuto,
                              {{"Item", {Slot<I>(3, {kClientArgs})}},
                               {"PassValue4", {Slot<I>(4, {kClientArgs})}},
                               {"get_Application", {Slot<I>(5, {"out"})}},
                               {"get_Parent", {Slot<I>(6, {"out"})}},
                               {"PassValue7", {Slot<I>(7, {kClientArgs})}},
                               {"Add", {Slot<I>(6, {"out"}), Slot<I>(8, {"out"})}}}});
}

}  // namespace
