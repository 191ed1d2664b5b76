// Sketches, component sketches and their collections end to end, early- and
// late-bound: the mirror definition, the style, the colour flag inside its
// bracket, the sketches made by the collections, and tearing elements off
// into a new sketch.
#include <functional>
#include <memory>

#include "fakes/proxies.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "base/jplex.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partmoniker.h"
#include "hostfake.h"
#include "fakes/features_rec.h"
#include "fakes/sketches_rec.h"
#include "sketchfakes.h"
#include "slot_table.h"

namespace {

using host::Module;
using rig::GiveObject;
using rig::LateCall;
using rig::Mock;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

using SketchHost = rig::FacedHost<IProfileSetInternal, ISketchFlags, IStyledElement>;
using SketchesHost = rig::FacedHost<ISketchsInternal>;

// Drives sketches, component sketches and their two collections against mocked host objects,
// through early-bound interfaces and through IDispatch. The row structs hold what differs from
// class to class, so one typed test body serves two classes. Replaced host functions are known by
// module and ordinal, and calls to them land in a journal. Fixtures clear that journal after
// set-up, so what a test reads there comes from the members it called. The tear-off fixture adds a
// whole chain from a placement object to a new profile. The last part checks, member by member,
// which internal slots are called and with what arguments.
struct SketchRow {
  using Internal = IProfileSetInternal;
  using Automation = ISketchAuto;
  // The path and the implementation name here are what ExpectOneReport compares with an error
  // report, so they must match the reported text exactly.
  static constexpr rig::ApplicationRow kRow{DIID_Sketch, IID_ISketchAuto, ".\\src\\Cdsketch",
                                            "CDSketch::ISketchAutoImp", 106};
  // The line an error report must carry when get_ShowSketchColors is given a null output.
  static constexpr int kColoursLine = 557;
  // The constant get_Type must return, both early-bound and as a VT_I4 late-bound.
  static constexpr LONG kTypeCode = 1689979564;
};
// Same internal interface as SketchRow but its own automation interface, type code and report
// line, which is why SketchFace can reuse one host fake for both rows.
struct ComponentSketchRow {
  using Internal = IProfileSetInternal;
  using Automation = IComponentSketchAuto;
  static constexpr rig::ApplicationRow kRow{DIID_ComponentSketch, IID_IComponentSketchAuto, ".\\src\\CDCompSketch",
                                            "CDComponentSketch::IComponentSketchAutoImp", 93};
  static constexpr int kColoursLine = 324;
  // Negative because LONG is a signed 32-bit type; the same bits read unsigned are 3022528723.
  static constexpr LONG kTypeCode = -1272438573;
};
// Row for the collection tests: in place of a type code it holds the dispatch id of the items made
// and the bits a new item is marked with.
struct SketchesRow {
  using Internal = ISketchsInternal;
  using Automation = ISketchsAuto;
  static constexpr rig::ApplicationRow kRow{DIID_Sketchs, IID_ISketchsAuto, ".\\src\\Cdsketcs",
                                            "CDSketchs::ISketchsAutoImp", 87};
  static constexpr const IID& kItemIID = DIID_Sketch;
  // Passed as the mask of SetFlags, with 1 as the value, when Add has made a sketch.
  static constexpr LONG kNewSketchBits = 0x1;
};
// The component counterpart of SketchesRow; only members that both collections have may be used in
// tests typed over the two.
struct ComponentSketchesRow {
  using Internal = IComponentSketchesInternal;
  using Automation = IComponentSketchesAuto;
  static constexpr rig::ApplicationRow kRow{DIID_ComponentSketches, IID_IComponentSketchesAuto,
                                            ".\\src\\CDCompSketches",
                                            "CDComponentSketches::IComponentSketchesAutoImp", 84};
  static constexpr const IID& kItemIID = DIID_ComponentSketch;
  // 0x8001 is 0x8000 | 0x1. The test expects a single SetFlags call with this mask, so both bits
  // must go on together rather than in two calls.
  static constexpr LONG kNewSketchBits = 0x8001;
};

}  // namespace

namespace rig {
using SketchClasses = ::testing::Types<SketchRow, ComponentSketchRow, SketchesRow, ComponentSketchesRow>;
// The instantiation sits in rig because the macro has to be used in the namespace of the suite it
// names. All four rows go through it, so every row needs the members that suite reads, kRow among
// them.
INSTANTIATE_TYPED_TEST_SUITE_P(Sketches, SketchApplication, SketchClasses);
}  // namespace rig

namespace {

// A sketch or a component sketch: the members they share run on both.
template <class Row>
class SketchFace : public rig::FaceTest<SketchHost, typename Row::Automation> {
 protected:
  // The journal is cleared last, so that ordinal calls made while the sketch is opened don't count
  // in tests that compare the journal exactly.
  void SetUp() override {
    rig::ServerTest::SetUp();
    sketch = this->Open("sketch", Row::kRow.dispatchIID, Row::kRow.vtableIID);
    host::ClearOrdinalJournal();
  }
  // The bracket check runs ahead of the base teardown and after each test body, so a member that
  // opens a bracket and then leaves early fails here even if the test itself looks only at
  // results.
  void TearDown() override {
    EXPECT_TRUE(host::OpenPersistEdits().empty()) << "a part-modelling bracket was left open";
    rig::FaceTest<SketchHost, typename Row::Automation>::TearDown();
  }
  // One host object carries three mocked interfaces. These accessors convert it to one base at a
  // time, so that ON_CALL and EXPECT_CALL are set on the intended mock.
  Mock<IProfileSetInternal>& Set() { return *sketch; }
  Mock<ISketchFlags>& Flags() { return *sketch; }
  Mock<IStyledElement>& Styled() { return *sketch; }
  // Checks the report of a rejected argument and then empties the error journal, so that several
  // rejections can be checked in a row without seeing each other's reports.
  void ExpectOneReport(int line, const char* member) {
    rig::ExpectMemberReport(E_INVALIDARG, line, Row::kRow.path, Row::kRow.implementation, member);
    host::ClearErrorJournal();
  }

  // Set in SetUp by Open; the fixture uses it as a plain pointer and doesn't release it.
  SketchHost* sketch = nullptr;
};
using SketchFaceClasses = ::testing::Types<SketchRow, ComponentSketchRow>;
// Each TYPED_TEST body runs once per row. The alias that follows names the first instantiation, so
// that members only the plain sketch has can be tested with TEST_F.
TYPED_TEST_SUITE(SketchFace, SketchFaceClasses);
using Sketch = SketchFace<SketchRow>;

// The mirror definition is written whole: putting one half reads the other
// first and writes it back unchanged.
TEST_F(Sketch, MirrorPutsKeepTheOtherHalf) {
  auto* mirrorSketch = Make<rig::FakeDispatch>("mirror sketch");
  auto* plane = Make<rig::FakeDispatch>("mirror plane");
  auto* newPlane = Make<rig::FakeDispatch>("new plane");
  auto* newSketch = Make<rig::FakeDispatch>("new mirror sketch");
  // Either output may be null, because a member asks only for the half it needs. What is handed
  // out carries a reference that the caller must release.
  ON_CALL(Set(), GetMirror(_, _)).WillByDefault([&](IUnknown** s, IUnknown** p) {
    if (s) (*s = mirrorSketch)->AddRef();
    if (p) (*p = plane)->AddRef();
    return S_OK;
  });
  // Putting the plane must read the current sketch and write it back as the first argument.
  // Writing null there would lose the sketch half of the definition.
  EXPECT_CALL(Set(), SetMirror(static_cast<IUnknown*>(mirrorSketch), static_cast<IUnknown*>(newPlane)))
      .WillOnce(Return(S_OK));
  // The opposite half: the new sketch goes in and the plane that was read comes back. The host's
  // E_ABORT has to reach the caller unchanged.
  EXPECT_CALL(Set(), SetMirror(static_cast<IUnknown*>(newSketch), static_cast<IUnknown*>(plane)))
      .WillOnce(Return(E_ABORT));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"MirrorPlane", DISPATCH_PROPERTYPUT, {rig::VarObject(newPlane)}).hr);
  EXPECT_EQ(E_ABORT, early_->put_MirrorSketch(newSketch));

  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early_->get_MirrorPlane(&out));
  EXPECT_EQ(static_cast<IDispatch*>(plane), out);
  out->Release();
  LateCall late = rig::Invoke(dispatch_.Get(), u"MirrorSketch", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(mirrorSketch), late.result.pdispVal);
  late.result.Clear();
  // The failed put before this came from the host and leaves no report; in this test only null
  // arguments are reported.
  EXPECT_TRUE(Reports().empty());

  // The host now succeeds without touching its outputs. The getter must then write null itself,
  // which the sentinel makes visible: a forgotten write would leave the sentinel's address in out.
  EXPECT_CALL(Set(), GetMirror(_, _)).WillRepeatedly(Return(S_OK));  // no mirror definition yet
  rig::FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(S_OK, early_->get_MirrorSketch(&out));
  EXPECT_EQ(nullptr, out);

  // A null object is refused before anything is written: both SetMirror expectations are used up,
  // so another call to it would fail the test. Each of the four members reports its own line.
  EXPECT_EQ(E_INVALIDARG, early_->put_MirrorPlane(nullptr));
  ExpectOneReport(451, "put_MirrorPlane");
  EXPECT_EQ(E_INVALIDARG, early_->put_MirrorSketch(nullptr));
  ExpectOneReport(519, "put_MirrorSketch");
  EXPECT_EQ(E_INVALIDARG, early_->get_MirrorPlane(nullptr));
  ExpectOneReport(419, "get_MirrorPlane");
  EXPECT_EQ(E_INVALIDARG, early_->get_MirrorSketch(nullptr));
  ExpectOneReport(487, "get_MirrorSketch");
}

// The style: the host's style object of the client's one (through the
// document's automation-object map), or none. The map hands out the host's
// own pointer: the member neither holds nor releases it.
TYPED_TEST(SketchFace, Style) {
  auto* map = this->template Make<rig::HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
  auto* style = this->template Make<rig::FakeDispatch>("style's automation object");
  auto* hostStyle = this->template Make<rig::FakeUnknown>("host style");
  auto* unknownStyle = this->template Make<rig::FakeDispatch>("style of another document");
  // The map is found through this ordinal, which must be asked with the sketch's identity. The
  // requested interface is then taken from the fake map by QueryInterface.
  host::ScopedOrdinal<Module::DocumentEngine, 1518> services([&](IUnknown* o, REFIID riid, void** out) {
    EXPECT_EQ(this->sketch->Identity(), o);
    return map->QueryInterface(riid, out);
  });
  // An automation object the map doesn't know gives S_OK with a null result, so success alone
  // doesn't mean a style was found.
  ON_CALL(*map, GetHostObject(_, _)).WillByDefault([&](IUnknown* automation, IUnknown** out) {
    *out = nullptr;
    if (automation != static_cast<IUnknown*>(style)) return S_OK;
    *out = hostStyle;  // the host's own pointer: not counted
    return S_OK;
  });
  // Collects the styles that reach the host, in order, so that a call that should never have been
  // made shows up as an extra entry.
  std::vector<IUnknown*> set;
  host::ScopedOrdinal<Module::PartModelling, 12550> setStyle(
      [&](IUnknown* o, LONG_PTR r1, LONG_PTR r2, IUnknown* s, LONG flag) {
        EXPECT_EQ(this->sketch->Identity(), o);
        EXPECT_EQ(0, r1 + r2);
        EXPECT_EQ(1, flag);
        // The count is read during the call: still 1 means the member took no reference of its
        // own. Releasing the pointer afterwards would drop a reference the host still counts on.
        if (s) {
          EXPECT_EQ(1, hostStyle->RefCount());  // the host's own: no reference taken
        }
        set.push_back(s);
        return S_FALSE;
      });
  // The host's S_FALSE comes back as it is rather than being turned into S_OK.
  EXPECT_EQ(S_FALSE, this->early_->put_Style(style));
  EXPECT_EQ(1, hostStyle->RefCount());
  // Null is a valid style here: it is passed on as null instead of being looked up or refused.
  EXPECT_TRUE(SUCCEEDED(
      rig::Invoke(this->dispatch_.Get(), u"Style", DISPATCH_PROPERTYPUT, {rig::VarObject(nullptr)}).hr));
  // The map has no host object for this style, so the put fails and the host is not called. That
  // is why the list checked next holds two entries for three puts.
  EXPECT_EQ(E_FAIL, this->early_->put_Style(unknownStyle));
  EXPECT_EQ((std::vector<IUnknown*>{hostStyle, nullptr}), set);

  // The second answer is S_OK with no style. Unlike the profiles, a missing style is a success,
  // and out, which still holds the first pointer, must be overwritten with null.
  EXPECT_CALL(this->Styled(), GetStyle(_)).WillOnce(GiveObject(style)).WillOnce(Return(S_OK));
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->get_Style(&out));
  EXPECT_EQ(static_cast<IDispatch*>(style), out);
  out->Release();
  EXPECT_EQ(S_OK, this->early_->get_Style(&out));
  EXPECT_EQ(nullptr, out);
}

TYPED_TEST(SketchFace, ReadingTheColourFlag) {
  // The colour flag is bit 0x40. 0x41 & 0x40 is 0x40, so the first read is VARIANT_TRUE; 0x81 &
  // 0x40 is 0, so the second is VARIANT_FALSE although other bits are set.
  EXPECT_CALL(this->Flags(), GetFlags(_))
      .WillOnce(DoAll(SetArgPointee<0>(0x41), Return(S_OK)))
      .WillOnce(DoAll(SetArgPointee<0>(0x81), Return(S_OK)))
      .WillOnce(Return(E_ABORT));
  VARIANT_BOOL show = VARIANT_FALSE;
  EXPECT_EQ(S_OK, this->early_->get_ShowSketchColors(&show));
  EXPECT_EQ(VARIANT_TRUE, show);
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"ShowSketchColors", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VARIANT_FALSE, late.result.boolVal);
  EXPECT_EQ(E_ABORT, this->early_->get_ShowSketchColors(&show));
  // Without the flags interface the member returns E_FAIL but writes no report; only the null
  // output that follows is reported.
  this->sketch->Refuse(IID_ISketchFlags);
  EXPECT_EQ(E_FAIL, this->early_->get_ShowSketchColors(&show));
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_INVALIDARG, this->early_->get_ShowSketchColors(nullptr));
  this->ExpectOneReport(TypeParam::kColoursLine, "get_ShowSketchColors");
}

// Switching the colours: only VARIANT_TRUE switches on and only 0 switches
// off, inside one part-modelling bracket; switching on resets the style's
// display first. Without a persist manager the flag changes all the same.
TYPED_TEST(SketchFace, SwitchingTheColours) {
  auto* document = this->template Make<rig::FakeUnknown>("persist manager");
  bool hasPersistManager = true;
  // Hands out the persist manager with a reference, or null with S_OK when hasPersistManager is
  // off, so one override covers both situations.
  host::ScopedOrdinal<Module::DocumentEngine, 1004> engine([&](IUnknown* o, IUnknown** out) {
    EXPECT_EQ(this->sketch->Identity(), o);
    *out = nullptr;
    if (hasPersistManager) (*out = document)->AddRef();
    return S_OK;
  });
  // One switch attempt: the flag word the host reports, the value the client puts, and the value
  // SetFlags should then receive.
  struct Case {
    const char* name;
    LONG flags;
    VARIANT_BOOL show;
    int set;  // -1: no change
  };
  // For "on", 0x1 & 0x40 is 0 and VARIANT_TRUE asks for a change, so 1 is set. VARIANT_TRUE is -1,
  // so a put of 1 is neither true nor 0 and changes nothing. The last two cases ask for the state
  // already present.
  const Case cases[] = {
      {"on", 0x1, VARIANT_TRUE, 1},   {"off", 0x41, VARIANT_FALSE, 0}, {"1 is not true", 0x1, 1, -1},
      {"already on", 0x41, VARIANT_TRUE, -1}, {"already off", 0x1, VARIANT_FALSE, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearOrdinalJournal();
    // S_FALSE is a success code, so the member must still use the flag word instead of treating
    // anything but S_OK as failure.
    EXPECT_CALL(this->Flags(), GetFlags(_)).WillOnce(DoAll(SetArgPointee<0>(c.flags), Return(S_FALSE)));
    // The default action holds the checks and the expectation after it holds the count. The reset
    // must run inside the open bracket, and its E_FAIL must not stop the flag from being set.
    ON_CALL(this->Styled(), ResetStyleDisplay(0)).WillByDefault([] {
      EXPECT_EQ(1u, host::OpenPersistEdits().size());
      return E_FAIL;  // not examined
    });
    EXPECT_CALL(this->Styled(), ResetStyleDisplay(0)).Times(c.set == 1 ? 1 : 0);
    if (c.set >= 0) {
      // The first argument is the mask, so only bit 0x40 may change. The open bracket must belong
      // to the persist manager that was handed out for this sketch.
      EXPECT_CALL(this->Flags(), SetFlags(0x40, c.set)).WillOnce([&](LONG, LONG) {
        EXPECT_EQ(1u, host::OpenPersistEdits().size());
        EXPECT_EQ(static_cast<IUnknown*>(document), host::OpenPersistEdits()[0].persistManager);
        return S_OK;
      });
    } else {
      EXPECT_CALL(this->Flags(), SetFlags(_, _)).Times(0);
    }
    // A put that changes nothing answers S_FALSE, which lets the caller tell it from a real
    // switch.
    EXPECT_EQ(c.set >= 0 ? S_OK : S_FALSE, this->early_->put_ShowSketchColors(c.show));
    // An empty list for the unchanged cases shows that the flag word is compared first and the
    // persist manager isn't even looked up.
    EXPECT_EQ((c.set >= 0 ? std::vector<int>{1004, 216} : std::vector<int>{}),
              rig::OrdinalsCalled(Module::DocumentEngine));
    // Expectations are verified and dropped per case, so a failure is shown under the name of its
    // case and a used-up expectation can't catch the next one's calls. The ON_CALL defaults stay.
    testing::Mock::VerifyAndClearExpectations(&this->Flags());
    testing::Mock::VerifyAndClearExpectations(&this->Styled());
  }
  // No persist manager: no bracket.
  hasPersistManager = false;
  host::ClearOrdinalJournal();
  EXPECT_CALL(this->Flags(), GetFlags(_)).WillOnce(DoAll(SetArgPointee<0>(0x0), Return(S_OK)));
  EXPECT_CALL(this->Styled(), ResetStyleDisplay(0)).WillOnce(Return(S_OK));
  EXPECT_CALL(this->Flags(), SetFlags(0x40, 1)).WillOnce([](LONG, LONG) {
    EXPECT_TRUE(host::OpenPersistEdits().empty());
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->put_ShowSketchColors(VARIANT_TRUE));
  // 12053 is the ordinal that opens the bracket, as the override further down shows; with no
  // persist manager it must not be called at all.
  EXPECT_EQ(0, rig::TimesCalled(Module::PartModelling, 12053));
  hasPersistManager = true;
  // Late-bound, and a bracket whose opening fails is not closed.
  host::ScopedOrdinal<Module::PartModelling, 12053> refusing([](IUnknown*, LONG*) { return E_ACCESSDENIED; });
  host::ClearOrdinalJournal();
  // 0x40 is on and the client puts false, so this is a real change. The flag is still written
  // although the bracket couldn't be opened.
  EXPECT_CALL(this->Flags(), GetFlags(_)).WillOnce(DoAll(SetArgPointee<0>(0x40), Return(S_OK)));
  EXPECT_CALL(this->Flags(), SetFlags(0x40, 0)).WillOnce(Return(E_ABORT));
  LateCall late =
      rig::Invoke(this->dispatch_.Get(), u"ShowSketchColors", DISPATCH_PROPERTYPUT, {rig::VarBool(false)});
  // Late-bound, the member's own failure is read from scode.
  EXPECT_EQ(E_ABORT, late.scode);
  // Just the refused opening appears. A closing call here would end a bracket that was never
  // begun.
  EXPECT_EQ(std::vector<int>{12053}, rig::OrdinalsCalled(Module::PartModelling));
  this->sketch->Refuse(IID_ISketchFlags);
  EXPECT_EQ(E_FAIL, this->early_->put_ShowSketchColors(VARIANT_TRUE));
}

// The name is handed on, the type code asks nothing, and every sketch has
// profiles: none is E_FAIL with the output null.
TYPED_TEST(SketchFace, NameTypeAndProfiles) {
  auto* profiles = this->template Make<rig::FakeDispatch>("profiles");
  // The length comes from SysStringLen, so the whole BSTR is compared rather than the text up to
  // its first zero character.
  EXPECT_CALL(this->Set(), SetName(_)).WillOnce([](BSTR name) {
    EXPECT_EQ(std::u16string_view(u"Sketch 4"), std::u16string_view(name, SysStringLen(name)));
    return S_OK;
  });
  EXPECT_EQ(S_OK,
            rig::Invoke(this->dispatch_.Get(), u"Name", DISPATCH_PROPERTYPUT, {rig::VarBstr(u"Sketch 4")}).hr);
  EXPECT_TRUE(host::OrdinalJournal().empty());  // the docked pane is not told

  // The query count is taken before the type is read and compared afterwards. An equal count shows
  // that the code is answered without asking the sketch for an interface.
  const int queries = this->sketch->QueryCount();
  LONG type = 0;
  EXPECT_EQ(S_OK, this->early_->get_Type(&type));
  EXPECT_EQ(TypeParam::kTypeCode, type);
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Type", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_I4, late.result.vt);
  EXPECT_EQ(TypeParam::kTypeCode, late.result.lVal);
  EXPECT_EQ(queries, this->sketch->QueryCount());
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Type(nullptr));

  // The second answer is a success without an object, which get_Profiles must turn into a failure,
  // where get_Style accepts the same answer.
  EXPECT_CALL(this->Set(), GetProfiles(_)).WillOnce(GiveObject(profiles)).WillOnce(Return(S_OK));
  late = rig::Invoke(this->dispatch_.Get(), u"Profiles", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(profiles), late.result.pdispVal);
  late.result.Clear();
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  EXPECT_EQ(E_FAIL, this->early_->get_Profiles(&out));
  EXPECT_EQ(nullptr, out);
}

// The sketch's slot 10 takes the client's object, the component sketch's a
// value alone (a null object).
TEST_F(Sketch, ObjectAndValue) {
  auto* object = Make<rig::FakeDispatch>("object");
  EXPECT_CALL(Set(), PassObjectAndValue10(static_cast<IUnknown*>(object), 77)).WillOnce(Return(S_FALSE));
  EXPECT_EQ(S_FALSE, early_->PassObjectAndValue10(object, 77));
  // A null object is refused by the member itself: the single expected host call has already been
  // used.
  EXPECT_EQ(E_INVALIDARG, early_->PassObjectAndValue10(nullptr, 77));
}

// ---------------------------------------------------------------------------
// The sketches collection.

class Sketches : public rig::ServerTest {
 protected:
  // The dispatch pointer is asserted because the late-bound calls would otherwise go through null.
  // The journal is cleared last, as in SketchFace.
  void SetUp() override {
    ServerTest::SetUp();
    sketches = Make<SketchesHost>("sketches", DIID_Sketchs, factory_.Get());
    ASSERT_EQ(S_OK, sketches->QueryInterface(IID_IDispatch, dispatch.put_void()));
    early = rig::EarlyBound<ISketchsAuto>(sketches->Face(), IID_ISketchsAuto);
    host::ClearOrdinalJournal();
  }
  // Both references are dropped first, so that neither is still held while the base teardown runs.
  void TearDown() override {
    early = nullptr;
    dispatch = nullptr;
    ServerTest::TearDown();
  }
  SketchesHost* sketches = nullptr;
  ComPtr<IDispatch> dispatch;
  ComPtr<ISketchsAuto> early;
};

// The sketches and component-sketches collections: a sketch either adds
// carries its bits (0x1; 0x1 and 0x8000 for a component sketch); the flag
// call is not examined.
template <class Row>
class SketchList : public rig::FaceTest<rig::FacedHost<typename Row::Internal>, typename Row::Automation> {};
using SketchListClasses = ::testing::Types<SketchesRow, ComponentSketchesRow>;
TYPED_TEST_SUITE(SketchList, SketchListClasses);

// Checks the marking together with the four ways the host can answer an Add. Failing to mark a
// sketch is no failure of Add.
TYPED_TEST(SketchList, AddedSketchesAreMarked) {
  auto* sketches = this->Open("sketches", TypeParam::kRow.dispatchIID, TypeParam::kRow.vtableIID);
  auto& early = this->early_;
  auto* made = this->template Make<SketchHost>("new sketch", TypeParam::kItemIID, this->factory_.Get());
  auto* plain = this->template Make<rig::FakeDispatch>("sketch without flags");
  // The answers are used in order: a sketch with flags, one without, a host failure, and a success
  // that yields nothing.
  EXPECT_CALL(*sketches, AddSketch(_))
      .WillOnce(GiveObject(made))
      .WillOnce(GiveObject(plain))
      .WillOnce(Return(E_ABORT))
      .WillOnce(Return(S_OK));
  // The marking fails here, yet Add must return S_OK with the sketch. The single expected call
  // also shows that the other three answers lead to no marking of this sketch.
  EXPECT_CALL(static_cast<Mock<ISketchFlags>&>(*made), SetFlags(TypeParam::kNewSketchBits, 1))
      .WillOnce(Return(E_FAIL));
  LateCall late = rig::Invoke(this->dispatch_.Get(), u"Add", DISPATCH_METHOD);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_NE(nullptr, late.result.pdispVal);
  late.result.Clear();
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early->Add(&out));
  EXPECT_EQ(static_cast<IDispatch*>(plain), out);
  out->Release();
  EXPECT_EQ(E_ABORT, early->Add(&out));
  rig::FakeDispatch sentinel;
  // With E_POINTER the output is left as it was, not set to null, so a caller can't use out to
  // detect this failure.
  out = &sentinel;
  EXPECT_EQ(E_POINTER, early->Add(&out));  // no new sketch, as for every Add
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ(E_INVALIDARG, early->Add(nullptr));
}

TEST_F(Sketches, ItemsAndSketchesFromTwoObjects) {
  auto* item = Make<rig::FakeDispatch>("sketch");
  auto* a = Make<rig::FakeDispatch>("first object");
  auto* b = Make<rig::FakeDispatch>("second object");
  // The index must arrive as the BSTR the client gave, so looking up a name is left to the host.
  EXPECT_CALL(*sketches, GetItem(_, _))
      .WillOnce([&](VARIANT index, IUnknown** out) {
        EXPECT_EQ(VT_BSTR, index.vt);
        (*out = item)->AddRef();
        return S_OK;
      })
      .WillOnce(Return(S_OK));
  LateCall late = rig::Invoke(dispatch.Get(), u"Item", DISPATCH_METHOD, {rig::VarBstr(u"Sketch 1")});
  EXPECT_EQ(static_cast<IDispatch*>(item), late.result.pdispVal);
  late.result.Clear();
  rig::FakeDispatch sentinel;
  IDispatch* out = &sentinel;
  // An item that isn't found is S_OK with null, where the Add members answer E_POINTER and leave
  // the output alone.
  EXPECT_EQ(S_OK, early->Item(rig::VarI4(9), &out));
  EXPECT_EQ(nullptr, out);

  EXPECT_CALL(*sketches, AddSketchFromObjects(static_cast<IUnknown*>(a), static_cast<IUnknown*>(b), _))
      .WillOnce(GiveObject(item))
      .WillOnce(Return(S_OK));
  late = rig::Invoke(dispatch.Get(), u"AddFromObjects", DISPATCH_METHOD, {rig::VarObject(a), rig::VarObject(b)});
  EXPECT_EQ(static_cast<IDispatch*>(item), late.result.pdispVal);
  late.result.Clear();
  out = &sentinel;
  EXPECT_EQ(E_POINTER, early->AddFromObjects(a, b, &out));  // no new sketch, as for every Add
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
  EXPECT_EQ(E_INVALIDARG, early->AddFromObjects(a, nullptr, &out));
}

// ---------------------------------------------------------------------------
// Tearing elements off into a new sketch.

using ProxyFake = rig::HostFake<Mock<IReferenceProxy>, Mock<IMultiProxy>>;
using ContextFake = rig::HostFake<Mock<IProfileElement>, Mock<ITagListHolder>, Mock<IReferenceBinding>>;

// Builds the two paths AddByTearOff needs. One leads from the placement object to its part
// document, that document's sketches, a new sketch, its profiles and a new profile. The other
// leads from the client's elements to their proxies and on to one multi-proxy. The defaults all
// succeed, so a test only overrides the step it is about.
class TearOff : public Sketches {
 protected:
  void SetUp() override {
    Sketches::SetUp();
    placement = Make<rig::FakeDispatch>("placement");
    document = Make<rig::HostFake<Mock<IPartDocumentInternal>>>("part document");
    documentSketches = Make<rig::HostFake<Mock<ISketchsInternal>>>("document's sketches");
    newSketch = Make<SketchHost>("new sketch", DIID_Sketch, factory_.Get());
    newProfiles = Make<rig::HostFake<Mock<IProfilesInternal>>>("new sketch's profiles");
    newProfile = Make<rig::HostFake<Mock<IProfileTearOff>>>("new profile");
    // Set with ON_CALL, not EXPECT_CALL, so that a test that stops early doesn't fail because
    // later steps weren't reached.
    ON_CALL(*document, GetSketches(_)).WillByDefault(GiveObject(documentSketches));
    ON_CALL(*documentSketches, AddSketch(_)).WillByDefault(GiveObject(newSketch));
    ON_CALL(*newProfiles, AddProfile(static_cast<IUnknown*>(placement), _)).WillByDefault(GiveObject(newProfile));
    ON_CALL(static_cast<Mock<ISketchFlags>&>(*newSketch), SetFlags(_, _)).WillByDefault([this](LONG mask, LONG v) {
      flagsSet.emplace_back(mask, v);
      return S_OK;
    });
    // Held by pointer so that the override starts only once the objects it hands out exist and can
    // be ended by hand in TearDown. It goes through QueryInterface, so refusing the interface on
    // the document makes this step fail.
    parents = std::make_unique<host::ScopedOrdinal<Module::PartModelling, 12045>>(
        [this](IUnknown* o, REFIID riid, void** out) {
          EXPECT_EQ(static_cast<IUnknown*>(placement), o);
          EXPECT_TRUE(IsEqualIID(IID_IPartDocumentInternal, riid));
          return document->QueryInterface(riid, out);
        });
    // Must be asked with the identity of the sketch just made, which shows that the profile is
    // added to that sketch.
    profilesOf = std::make_unique<host::ScopedOrdinal<Module::PartModelling, 12128>>(
        [this](IUnknown* s, IUnknown** out) {
          EXPECT_EQ(newSketch->Identity(), s);
          (*out = newProfiles->Identity())->AddRef();
          return S_OK;
        });
    // Two elements, each standing for a proxy; their multi-proxy is the
    // first one's context's (API_CreateMultiProxy).
    context = Make<ContextFake>("context");
    transform = Make<rig::HostFake<Mock<ITransformSource>>>("placement transform");
    owner = Make<rig::HostFake<Mock<IReferenceBinding>>>("owner");
    made = Make<ProxyFake>("multi-proxy");
    ON_CALL(*context, GetPlacement(_)).WillByDefault(GiveObject(transform));
    ON_CALL(static_cast<Mock<IReferenceBinding>&>(*context), GetOwner(_)).WillByDefault(GiveObject(owner));
    // Whatever moniker is passed in, the answer is the one fixed multi-proxy, so tests can compare
    // what TearOff receives with made. The generic tail swallows the eight arguments after the
    // output.
    ON_CALL(*owner, MakeProxy(_, _, _, _, _, _, _, _, _, _, _))
        .WillByDefault([this](LONG, ResolvedMoniker, IUnknown** out, auto...) {
          (*out = made->Identity())->AddRef();
          return S_OK;
        });
    // Elements and proxies are paired by index, an order the lookup below relies on. Both proxies
    // name the same context as their source.
    for (int i = 0; i < 2; ++i) {
      elements.push_back(Make<rig::FakeDispatch>("element"));
      proxies.push_back(Make<ProxyFake>("element proxy"));
      ON_CALL(*proxies.back(), GetSource(_, 0)).WillByDefault(rig::GiveObjectAt<0>(context));
      ON_CALL(*proxies.back(), GetMoniker(_, 0)).WillByDefault([](PartMoniker* moniker, LONG_PTR) {
        return host::CreateEntityMoniker(300, 1, nullptr, moniker, 0, 1);
      });
    }
    // Turns a client's element into its proxy by comparing pointers and adds a reference for the
    // caller. An object that isn't in the list gives E_INVALIDARG.
    internals = std::make_unique<host::ScopedOrdinal<Module::FrameworkAutomation, 6>>(
        [this](IDispatch* element, IUnknown** out) {
          for (std::size_t i = 0; i < elements.size(); ++i)
            if (element == elements[i]) {
              (*out = proxies[i]->Identity())->AddRef();
              return S_OK;
            }
          return E_INVALIDARG;
        });
  }
  // The overrides capture this fixture and its objects, so they are removed before the base
  // teardown. Checking the block count here makes every tear-off test a leak check for the lists
  // as well.
  void TearDown() override {
    internals.reset();
    profilesOf.reset();
    parents.reset();
    EXPECT_EQ(0, host::LivePlexBlockCount());
    Sketches::TearDown();
  }
  // Puts the first count elements into an array that the returned holder owns. count may be at
  // most 2, the number of elements made in SetUp.
  SafeArrayPtr Elements(std::size_t count) {
    SafeArrayPtr array;
    std::vector<IDispatch*> items(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(count));
    EXPECT_EQ(S_OK, PutValuesInSafeArray(static_cast<LONG>(count), items.data(), array.put()));
    return array;
  }

  rig::FakeDispatch* placement = nullptr;
  rig::HostFake<Mock<IPartDocumentInternal>>* document = nullptr;
  rig::HostFake<Mock<ISketchsInternal>>* documentSketches = nullptr;
  SketchHost* newSketch = nullptr;
  rig::HostFake<Mock<IProfilesInternal>>* newProfiles = nullptr;
  rig::HostFake<Mock<IProfileTearOff>>* newProfile = nullptr;
  ContextFake* context = nullptr;
  rig::HostFake<Mock<ITransformSource>>* transform = nullptr;
  rig::HostFake<Mock<IReferenceBinding>>* owner = nullptr;
  ProxyFake* made = nullptr;
  std::vector<rig::FakeDispatch*> elements;
  std::vector<ProxyFake*> proxies;
  // The mask and value of each SetFlags call on the new sketch, in order.
  std::vector<std::pair<LONG, LONG>> flagsSet;
  std::unique_ptr<host::ScopedOrdinal<Module::PartModelling, 12045>> parents;
  std::unique_ptr<host::ScopedOrdinal<Module::PartModelling, 12128>> profilesOf;
  std::unique_ptr<host::ScopedOrdinal<Module::FrameworkAutomation, 6>> internals;
};

// The mode comes from the two flags; the new sketch is marked, its profile
// takes the elements' multi-proxy, and whatever the host lists is freed.
TEST_F(TearOff, ModesFromTheTwoFlags) {
  // The two client flags and the mode that TearOff must receive for them.
  struct Case {
    VARIANT_BOOL first;
    VARIANT_BOOL second;
    LONG mode;
  };
  // The first flag wins: when it is set the mode is 128 whatever the second says. Otherwise the
  // second gives 256, and neither gives 512. In the last case 1 counts as true, whereas
  // put_ShowSketchColors accepts only VARIANT_TRUE.
  const Case cases[] = {{VARIANT_TRUE, VARIANT_TRUE, 128}, {VARIANT_TRUE, VARIANT_FALSE, 128},
                        {VARIANT_FALSE, VARIANT_TRUE, 256}, {VARIANT_FALSE, VARIANT_FALSE, 512},
                        {1, 0, 128}};
  // The new sketch has to come from the sketches of the placement's document, even though the call
  // is made on this collection.
  EXPECT_CALL(*sketches, AddSketch(_)).Times(0);  // the collection itself is not asked
  // One array serves every case, so the member must leave it intact and not destroy it.
  SafeArrayPtr array = Elements(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    flagsSet.clear();
    host::ClearOrdinalJournal();
    // The list arrives empty and belongs to the member. The fake adds 25 nodes, so that the block
    // count after the call is 0 only if the member has freed them.
    EXPECT_CALL(*newProfile, TearOff(c.mode, made->Identity(), _, 0))
        .WillOnce([](LONG, IUnknown*, JPtrList* list, LONG_PTR) {
          EXPECT_EQ(0, list->GetCount());
          for (int i = 0; i < 25; ++i) list->AddTail(nullptr);  // three blocks of nodes
          return S_OK;
        });
    // The member takes a pointer to the array pointer. A copy is passed, so array stays the owner.
    SAFEARRAY* held = array.Get();
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, early->AddByTearOff(&held, placement, c.first, c.second, &out));
    ASSERT_NE(nullptr, out);
    out->Release();
    // One call with mask 1 and value 1, the same marking Add gives a plain sketch.
    EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{1, 1}}), flagsSet);
    // The order is part of the check: the document is found by 12045 before the new sketch's
    // profiles are fetched by 12128.
    EXPECT_EQ((std::vector<int>{12045, 12128, 8031, 8071}), rig::OrdinalsCalled(Module::PartModelling));
    EXPECT_EQ(0, host::LivePlexBlockCount());
  }
  // Late-bound.
  SAFEARRAY* held = array.Get();
  EXPECT_CALL(*newProfile, TearOff(512, made->Identity(), _, 0)).WillOnce(Return(S_OK));
  LateCall late = rig::Invoke(dispatch.Get(), u"AddByTearOff", DISPATCH_METHOD,
                              {[&] {
                                 VARIANT v;
                                 VariantInit(&v);
                                 // The array travels by reference, so the variant holds the
                                 // address of held, which has to outlive the call.
                                 v.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
                                 v.pparray = &held;
                                 return v;
                               }(),
                               rig::VarObject(placement), rig::VarBool(false), rig::VarBool(false)});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_DISPATCH, late.result.vt);
  late.result.Clear();
}

// An empty array (upper bound one below the lower) makes the sketch and the
// profile and tears off with no proxy.
TEST_F(TearOff, AnEmptyArrayTearsOffWithoutAProxy) {
  // Zero elements from lower bound 1 give an upper bound of 1 + 0 - 1 = 0, so a loop from lower to
  // upper runs no times.
  SAFEARRAYBOUND bound{0, 1};
  SafeArrayPtr empty(SafeArrayCreate(VT_DISPATCH, 1, &bound));
  EXPECT_CALL(*newProfile, TearOff(512, nullptr, _, 0)).WillOnce(Return(S_OK));
  SAFEARRAY* held = empty.Get();
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early->AddByTearOff(&held, placement, VARIANT_FALSE, VARIANT_FALSE, &out));
  ASSERT_NE(nullptr, out);
  out->Release();
  // With no elements the proxy lookup isn't called at all, which fits the null proxy that TearOff
  // is expected to get.
  EXPECT_EQ(0, rig::TimesCalled(Module::FrameworkAutomation, 6));
}

TEST_F(TearOff, FailuresAreReportedAtTheirSteps) {
  SafeArrayPtr array = Elements(1);
  // arrange puts one fault in place; hr and line are the result and the single report line
  // expected from it.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    HRESULT hr;
    int line;
  };
  // Faults stay in place from case to case, so the cases run from the last step back to the first:
  // each new fault strikes before the older ones are reached. The final case still fails at 512
  // with the document refused, so the multi-proxy is made before the document is sought. Keep this
  // order when adding a case. A new sketch without flags is a failure here, though Add accepts
  // one.
  const Case cases[] = {
      {"the tear-off", [&] { EXPECT_CALL(*newProfile, TearOff(_, _, _, _)).WillOnce(Return(E_ABORT)); }, E_ABORT,
       524},
      {"no tear-off interface", [&] { newProfile->Refuse(IID_IProfileTearOff); }, E_FAIL, 524},
      {"no profile", [&] { EXPECT_CALL(*newProfiles, AddProfile(_, _)).WillOnce(Return(S_OK)); }, E_FAIL, 524},
      {"the new sketch has no flags",
       [&] { newSketch->Refuse(IID_ISketchFlags); }, E_FAIL, 521},
      {"no part document", [&] { document->Refuse(IID_IPartDocumentInternal, E_NOINTERFACE); }, E_NOINTERFACE, 521},
      {"the multi-proxy", [&] { context->Refuse(IID_IProfileElement, E_ACCESSDENIED); }, E_ACCESSDENIED, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    c.arrange();
    SAFEARRAY* held = array.Get();
    rig::FakeDispatch sentinel;
    IDispatch* out = &sentinel;
    EXPECT_EQ(c.hr, early->AddByTearOff(&held, placement, VARIANT_FALSE, VARIANT_TRUE, &out));
    // No failure writes to the output, so the sentinel must survive each case.
    EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);
    std::vector<int> lines;
    // Other functions on the way may file reports too, so only those under the member's own name
    // are counted, and there must be exactly one.
    for (const host::ErrorReport& r : Reports())
      if (r.memberName == "CDSketchs::ISketchsAutoImp::AddByTearOff") lines.push_back(r.line);
    EXPECT_EQ(std::vector<int>{c.line}, lines);
  }
  // Arrays that are not one dimension of objects, and missing arguments.
  SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
  // Two dimensions of the right element type; the next array has one dimension but holds numbers.
  // Together they show that both properties are checked.
  SafeArrayPtr twoDimensions(SafeArrayCreate(VT_DISPATCH, 2, bounds));
  SafeArrayPtr numbers(SafeArrayCreate(VT_I4, 1, bounds));
  host::ClearOrdinalJournal();
  IDispatch* out = nullptr;
  // The null entry is a valid pointer to a null array, a different case from the null pointer
  // passed further down.
  for (SAFEARRAY* bad : {twoDimensions.Get(), numbers.Get(), static_cast<SAFEARRAY*>(nullptr)}) {
    SAFEARRAY* held = bad;
    EXPECT_EQ(E_INVALIDARG, early->AddByTearOff(&held, placement, VARIANT_FALSE, VARIANT_FALSE, &out));
  }
  SAFEARRAY* held = array.Get();
  EXPECT_EQ(E_INVALIDARG, early->AddByTearOff(nullptr, placement, VARIANT_FALSE, VARIANT_FALSE, &out));
  EXPECT_EQ(E_INVALIDARG, early->AddByTearOff(&held, nullptr, VARIANT_FALSE, VARIANT_FALSE, &out));
  EXPECT_EQ(E_INVALIDARG, early->AddByTearOff(&held, placement, VARIANT_FALSE, VARIANT_FALSE, nullptr));
  // None of the refused calls reached a host function, so the arguments are checked before any
  // work starts and no half-made sketch is left in the document.
  EXPECT_TRUE(host::OrdinalJournal().empty());
}

// ---------------------------------------------------------------------------
// Slot tables: the internal calls of every member, early- and late-bound with
// made-up arguments against PART.tlb (recorders answer S_OK and no objects).

using rig::ClientArg;
using rig::kClientArgs;
using rig::Slot;

using SketchRecorders = rig::FakeHostObject<rig::Recorder<IProfileSetInternal>, rig::Recorder<ISketchFlags>,
                                            rig::Recorder<IStyledElement>>;

// Works with recorders instead of mocks. A row names a member and lists the internal calls it must
// make, in order. Since recorders hand back no objects, the rows show the path taken when nothing
// is found.
class SketchSlotTables : public rig::ServerTest {
 protected:
  // The members sketches and component sketches share. The made-up
  // VARIANT_TRUE switches the colours on (flag word 0), resetting the
  // style's display first; the style put and the type code reach no internal
  // interface.
  static std::vector<rig::SlotRow> SharedSketchRows() {
    using I = IProfileSetInternal;
    using Flags = ISketchFlags;
    using Styled = IStyledElement;
    // A slot entry gives the interface, the slot number and the arguments, with "out" for an
    // output pointer. An empty list means no call on the recorded interfaces. In the last row 64
    // is the colour bit 0x40 and 1 switches it on.
    return {{"get_Application", {Slot<I>(3, {"out"})}},
            {"get_Profiles", {Slot<I>(9, {"out"})}},
            {"get_Parent", {Slot<I>(5, {"out"})}},
            {"get_AttributeSets", {}},
            {"IsAttributeSetPresent", {}},
            {"put_Name", {Slot<I>(7, {kClientArgs})}},
            {"Call8", {Slot<I>(8, {})}},
            {"get_Type", {}},
            {"get_Style", {Slot<Styled>(4, {"out"})}},
            {"put_Style", {}},
            {"get_ShowSketchColors", {Slot<Flags>(3, {"out"})}},
            {"put_ShowSketchColors",
             {Slot<Flags>(3, {"out"}), Slot<Styled>(3, {"0"}), Slot<Flags>(4, {"64", "1"})}}};
  }
  // The members the sketches and component-sketches collections share.
  template <class I>
  static std::vector<rig::SlotRow> SharedListRows() {
    // Add lists a single call, because the recorder returns no new sketch and there is nothing to
    // mark.
    return {{"Item", {Slot<I>(3, {kClientArgs})}},         {"PassValue4", {Slot<I>(4, {kClientArgs})}},
            {"get_Application", {Slot<I>(5, {"out"})}},    {"get_Parent", {Slot<I>(6, {"out"})}},
            {"PassValue7", {Slot<I>(7, {kClientArgs})}}, {"Add", {Slot<I>(8, {"out"})}}};
  }
  // Takes the shared rows by value, so appending the rows of one class leaves no trace for the
  // others.
  static std::vector<rig::SlotRow> With(std::vector<rig::SlotRow> rows, std::vector<rig::SlotRow> more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
  }
};

// The mirror puts read the half they keep (none here) and write both.
TEST_F(SketchSlotTables, Sketch) {
  using I = IProfileSetInternal;
  auto* sketch = Make<SketchRecorders>("sketch", DIID_Sketch, factory_.Get());
  // A mirror getter passes null for the half it doesn't want. A put first reads the other half
  // through slot 12 and then writes both through slot 13; the kept half is null because the
  // recorder supplied none.
  rig::ExpectSlotTable(
      sketch,
      {DIID_Sketch, IID_ISketchAuto,
       With(SharedSketchRows(),
            {{"PassValue14", {Slot<I>(14, {kClientArgs})}},
             {"PassObjectAndValue10", {Slot<I>(10, {kClientArgs})}},
             {"Call11", {Slot<I>(11, {})}},
             {"get_MirrorPlane", {Slot<I>(12, {"null", "out"})}},
             {"put_MirrorPlane", {Slot<I>(12, {"out", "null"}), Slot<I>(13, {"null", ClientArg(1)})}},
             {"get_MirrorSketch", {Slot<I>(12, {"out", "null"})}},
             {"put_MirrorSketch", {Slot<I>(12, {"null", "out"}), Slot<I>(13, {ClientArg(1), "null"})}}})});
}

// The component sketch's slot 8 hands internal slot 10 its value with no
// object.
TEST_F(SketchSlotTables, ComponentSketch) {
  using I = IProfileSetInternal;
  auto* sketch = Make<SketchRecorders>("component sketch", DIID_ComponentSketch, factory_.Get());
  // The null comes first and the client's value second, the same order in which the plain sketch
  // passes its object and value to this slot.
  rig::ExpectSlotTable(sketch, {DIID_ComponentSketch, IID_IComponentSketchAuto,
                                With(SharedSketchRows(), {{"PassValue10", {Slot<I>(10, {"null", ClientArg(1)})}}})});
}

// Tearing off reaches the placement object's document, never the collection.
TEST_F(SketchSlotTables, Sketches) {
  using I = ISketchsInternal;
  auto* sketches = Make<rig::FakeHostObject<rig::Recorder<I>>>("sketches", DIID_Sketchs, factory_.Get());
  // The empty row for AddByTearOff holds the collection to making no internal call of its own, in
  // line with the mock test above.
  rig::ExpectSlotTable(sketches, {DIID_Sketchs, IID_ISketchsAuto,
                                  With(SharedListRows<I>(), {{"AddFromObjects", {Slot<I>(10, {kClientArgs})}},
                                                             {"AddByTearOff", {}}})});
}

TEST_F(SketchSlotTables, ComponentSketches) {
  using I = IComponentSketchesInternal;
  auto* sketches =
      Make<rig::FakeHostObject<rig::Recorder<I>>>("component sketches", DIID_ComponentSketches, factory_.Get());
  // Only the shared rows apply: this table has no entry for adding from two objects or for tearing
  // off.
  rig::ExpectSlotTable(sketches, {DIID_ComponentSketches, IID_IComponentSketchesAuto, SharedListRows<I>()});
}

}  // namespace
