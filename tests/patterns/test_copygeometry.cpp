// The pattern and mirror copies of geometry end to end: the design-body check
// of every entity an Add copies (a design body refused and reported under
// the check's own name, faces and other bodies passing, a body whose flags
// cannot be read refused); SetEntities with an element standing for two
// objects, both handed over inside the reference-setting sequence, and one
// that fills another number than it announced refused (either copy); the mirror
// plane's getter without a plane; the occurrence encodings of the
// faces-or-edges queries of the pattern and of the pattern copy; and the
// pattern copies' AddByCurve and the mirror copies' Add up to the host; an
// occurrence's objects from 1, and from an array whose bounds no LONG counts.
#include <limits>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "fakes/collections.h"
#include "fakes/documents.h"
#include "fakes/features.h"
#include "fakes/models.h"
#include "fakes/patterns.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "fakes/sketches.h"
#include "host/fwautomation.h"
#include "host/kernel.h"
#include "host/partreference.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/models.h"
#include "idl/patterns.h"
#include "idl/sketches.h"
#include "pattern_classes.h"

namespace {

using rig::Mock;
using testing::_;
using testing::Return;

// ---------------------------------------------------------------- the design-body check

using CopiesHost = rig::FakeHostObject<testing::NiceMock<Mock<IPatternCopyGeometriesInternal>>>;
using CopyEntityProxy = rig::HostFake<Mock<IMultiProxy>>;

// The class_ hook tells these two apart: 20 answers as a body and any other tag as a face. The
// flags_ hook expects 20 alone, so a check that asked the flags of a face would fail the test.
constexpr KernelTag kCopyFaceTag = 10;
constexpr KernelTag kCopyBodyTag = 20;

// Fixture for adds that run the design-body check. The caller's entity is turned into its proxy
// (internal_), the proxy lists its tags (GetEntities), each tag is classed (class_), and for a
// body the flags are read through the proxy's owner (GetModel, then flags_). A test steers the
// check by setting tags, bodyFlags and flagsAnswer before the call. The AddByCurve and mirror
// tests below reuse it, because their adds pass through the same hooks.
class CopyGeometriesAdd : public rig::FaceTest<CopiesHost, IPatternCopyGeometriesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    copies = Open("host pattern copies", DIID_PatternCopyGeometries, IID_IPatternCopyGeometriesAuto);
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to call through
    // a null early_.
    ASSERT_TRUE(early_);
    entity = Make<rig::FakeDispatch>("entity");
    profile = Make<rig::FakeDispatch>("profile");
    created = Make<rig::FakeDispatch>("new copy");
    owner = Make<rig::FakeUnknown>("owner");
    proxy = Make<CopyEntityProxy>("entity proxy");
    // The lambda reads tags when it is called, not when it is set up, so a test can change the
    // vector between calls without touching the mock again.
    ON_CALL(*proxy, GetEntities(_, 0, 0)).WillByDefault([this](TAG_LIST* list, LONG_PTR, LONG_PTR) {
      for (KernelTag tag : tags) list->Append(tag);
      return S_OK;
    });
    // An output object is handed over with a reference of its own, by the COM rule for outputs;
    // the caller releases it. The fakes below follow the same pattern.
    ON_CALL(*proxy, GetModel(_)).WillByDefault([this](IUnknown** out) {
      (*out = owner->AsUnknown())->AddRef();
      return S_OK;
    });
    // One element, lower bound 0. The tests rely on that length: a count of 1 is valid and a count
    // of 2 lies beyond the array.
    entities = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    // Putting an element into a VT_DISPATCH array adds a reference, so the array owns one on
    // entity until it is destroyed.
    SafeArrayPutElement(entities, &at, static_cast<IDispatch*>(entity));
  }
  // The array still holds a reference on entity, so it is destroyed before the base class tears
  // down.
  void TearDown() override {
    SafeArrayDestroy(entities);
    FaceTest::TearDown();
  }

  CopiesHost* copies = nullptr;
  rig::FakeDispatch *entity = nullptr, *profile = nullptr, *created = nullptr;
  rig::FakeUnknown* owner = nullptr;
  CopyEntityProxy* proxy = nullptr;
  SAFEARRAY* entities = nullptr;
  // What the entity's proxy lists; empty until a test fills it.
  std::vector<KernelTag> tags;
  // The flags the hook reports for the body. In the cases below 0x20 passes the check and 0x10000
  // is refused.
  LONG bodyFlags = 0;
  // The result of reading the flags. A failure here must come back from the add unchanged.
  HRESULT flagsAnswer = S_OK;

  // The hooks are in place from the fixture's construction, before SetUp has made entity and
  // proxy. They read both through this at call time, so nothing may reach them until SetUp is
  // done.
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> internal_{[this](IDispatch* object, IUnknown** out) {
    EXPECT_EQ(static_cast<IDispatch*>(entity), object);
    (*out = proxy->Identity())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::Kernel, host::kVX_ENTITY_ask_class> class_{[](KernelTag tag, int* found) {
    *found = tag == kCopyBodyTag ? 5006 : VX_CLASS_FACE;
    return 0;
  }};
  // Writes the flags even when it answers a failure. With bodyFlags at 0 a refusal can then come
  // from the result alone, which is what the unreadable-flags case depends on.
  host::ScopedOrdinal<host::Module::PartReference, 204> flags_{[this](IUnknown* of, KernelTag tag, LONG* flags) {
    EXPECT_EQ(owner->AsUnknown(), of);
    EXPECT_EQ(kCopyBodyTag, tag);
    *flags = bodyFlags;
    return flagsAnswer;
  }};
};

// Each case runs the same one-element Add with other tags behind the proxy. A refusal must come
// before the host's Add, leave the output null and make exactly one report; a pass must hand the
// host the proxy's identity and make no report.
TEST_F(CopyGeometriesAdd, ChecksEveryEntityForTheDesignBody) {
  struct Case {
    const char* name;
    std::vector<KernelTag> tags;
    LONG flags;
    HRESULT flagsAnswer;
    HRESULT expected;
  };
  // In the second and third cases the face comes first and the body second, so a check that
  // stopped after the first tag would let 0x10000 through. The two differ in the flags alone: 0x20
  // gives S_OK, 0x10000 gives E_INVALIDARG.
  const Case cases[] = {
      {"faces only", {kCopyFaceTag}, 0, S_OK, S_OK},
      {"a face and another body", {kCopyFaceTag, kCopyBodyTag}, 0x20, S_OK, S_OK},
      {"the design body", {kCopyFaceTag, kCopyBodyTag}, 0x10000, S_OK, E_INVALIDARG},
      {"a body whose flags cannot be read", {kCopyBodyTag}, 0, E_ACCESSDENIED, E_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tags = c.tags;
    bodyFlags = c.flags;
    flagsAnswer = c.flagsAnswer;
    if (SUCCEEDED(c.expected)) {
      EXPECT_CALL(*copies, Add(_, profile->AsUnknown(), _))
          .WillOnce([this](JUnknownList* list, IUnknown*, IUnknown** out) {
            EXPECT_EQ(1, list->GetSize());
            // The list carries the proxy that internal_ returned, not the dispatch object the
            // caller put in the array.
            EXPECT_EQ(proxy->Identity(), (*list)[0]);
            (*out = created->AsUnknown())->AddRef();
            return S_OK;
          });
    } else {
      EXPECT_CALL(*copies, Add(_, _, _)).Times(0);
    }
    ComPtr<IDispatch> copy;
    EXPECT_EQ(c.expected, early_->Add(1, &entities, profile, copy.put()));
    if (FAILED(c.expected)) {
      // An ASSERT, since the lines below index Reports()[0] and would read past an empty journal.
      ASSERT_EQ(1u, Reports().size());
      EXPECT_EQ(c.expected, Reports()[0].hr);
      EXPECT_EQ(".\\src\\patterncopygeometry", Reports()[0].sourcePath);
      EXPECT_EQ("ProxyIsNotDesignBody", Reports()[0].memberName);
      EXPECT_EQ(nullptr, copy.Get());
    } else {
      EXPECT_TRUE(Reports().empty());
      EXPECT_EQ(static_cast<IDispatch*>(created), copy.Get());
    }
    // Without this the report of a refused case would still be there in the next one, and its
    // count of one or none would be wrong.
    host::ClearErrorJournal();
    // Settles this case's expectations before the next case sets its own on the same method. The
    // ON_CALL defaults stay in force.
    testing::Mock::VerifyAndClearExpectations(copies);
  }
}

// No entities, no profile, or a count beyond the array: refused and reported
// before the host.
TEST_F(CopyGeometriesAdd, RefusesMissingArguments) {
  // Holds for the whole test: none of the four calls below may reach the host.
  EXPECT_CALL(*copies, Add(_, _, _)).Times(0);
  ComPtr<IDispatch> copy;
  // 0 names no entities, and 2 is one more than the array's single element.
  for (LONG count : {0, 2}) {
    EXPECT_EQ(E_INVALIDARG, early_->Add(count, &entities, profile, copy.put()));
    host::ClearErrorJournal();
  }
  // From here the count is valid, so the refusals come from the null profile and then from the
  // null array pointer.
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, &entities, nullptr, copy.put()));
  EXPECT_EQ(E_INVALIDARG, early_->Add(1, nullptr, profile, copy.put()));
  host::ClearErrorJournal();
}

// ---------------------------------------------------------------- the copies' items

template <class C>
using CopyItemHost = rig::FakeHostObject<testing::NiceMock<Mock<typename C::Internal>>,
                                         testing::NiceMock<Mock<IFeatureInternal>>,
                                         testing::NiceMock<Mock<IPersistManager>>>;
using EntitiesReference = rig::FakeHostObject<testing::NiceMock<Mock<IReferenceProxy>>>;

// Fixture for SetEntities on a single copy, run for the mirror copy and the pattern copy alike.
// The begin and end hooks and the tests' host mock write into one journal, so its order shows
// whether the host was called between them.
template <class C>
class CopyItem : public rig::FaceTest<CopyItemHost<C>, typename C::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    copy = this->Open("host copy", C::kRow.dispatchIID, C::kRow.vtableIID);
    ASSERT_TRUE(this->early_);
  }
  // A reference announcing two objects, as one element of a new array (the
  // caller destroys it).
  SAFEARRAY* EntitiesOf(EntitiesReference* reference) {
    // The announced number is fixed at 2 for both tests. What GetReferencedObjects then fills is
    // left to each test, so it can agree with the announcement or not.
    ON_CALL(*reference, GetReferencedCount(_)).WillByDefault([](LONG* count) {
      *count = 2;
      return S_OK;
    });
    // This reference goes at the end of the function; the array keeps the one it added itself.
    ComPtr<IDispatch> element;
    EXPECT_EQ(S_OK, reference->QueryInterface(IID_IDispatch, element.put_void()));
    SAFEARRAY* entities = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    SafeArrayPutElement(entities, &at, element.Get());
    return entities;
  }

  CopyItemHost<C>* copy = nullptr;
  // Calls in the order they happened: begin, set, end with its cookie. A test that makes a second
  // call clears it first.
  std::vector<std::string> journal;

  // The cookie is an arbitrary 5. The end hook writes down the cookie it receives, so "end 5"
  // shows that the value given out here was carried through to the end.
  host::ScopedOrdinal<host::Module::PartModelling, 12053> begin_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("begin");
    *cookie = 5;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12054> end_{[this](IUnknown*, LONG* cookie) {
    journal.push_back("end " + std::to_string(*cookie));
    return S_OK;
  }};
};
using CopyClasses = testing::Types<MirrorCopyClass, PatternCopyClass>;
// Each TYPED_TEST of this suite runs once for each class in the list. MirrorCopyItem names the
// mirror instance, so that a plain TEST_F can use the same fixture.
TYPED_TEST_SUITE(CopyItem, CopyClasses);
using MirrorCopyItem = CopyItem<MirrorCopyClass>;

// Every object a reference stands for replaces the copied entities, inside
// the reference-setting sequence; early- and late-bound. No entities are
// refused, reported, before the host.
TYPED_TEST(CopyItem, SetEntitiesPassesEveryObjectOfAReferenceInsideTheBracket) {
  // The base class depends on the type parameter, so its members need this-> and its member
  // templates the template keyword to be found.
  auto* first = this->template Make<rig::FakeUnknown>("first face");
  auto* second = this->template Make<rig::FakeUnknown>("second face");
  auto* reference = this->template Make<EntitiesReference>("two faces", DIID_PatternPart, this->factory_.Get());
  SAFEARRAY* entities = this->EntitiesOf(reference);
  // One array element yields two objects here: the count of 1 passed to SetEntities is a count of
  // elements, while the host's list must hold 2. Each object comes with a reference that
  // SetEntities has to release.
  ON_CALL(*reference, GetReferencedObjects(_, _)).WillByDefault([first, second](LONG* count, IUnknown** objects) {
    *count = 2;
    (objects[0] = first->AsUnknown())->AddRef();
    (objects[1] = second->AsUnknown())->AddRef();
    return S_OK;
  });
  // Two calls, one early-bound and one late-bound. The refused call with a count of 0 further down
  // would be a third and fail the test.
  EXPECT_CALL(*this->copy, SetEntities(_)).Times(2).WillRepeatedly([&](JUnknownList* list) {
    this->journal.push_back("set");
    EXPECT_EQ(2, list->GetSize());
    // Guards the indexing below. An ASSERT cannot be used here, because it returns without a value
    // and this lambda returns an HRESULT.
    if (list->GetSize() == 2) {
      EXPECT_EQ(first->AsUnknown(), (*list)[0]);
      EXPECT_EQ(second->AsUnknown(), (*list)[1]);
    }
    return S_OK;
  });
  EXPECT_EQ(S_OK, this->early_->SetEntities(1, &entities));
  EXPECT_EQ((std::vector<std::string>{"begin", "set", "end 5"}), this->journal);
  // Empties the journal so that the late-bound call is compared on its own.
  this->journal.clear();
  VARIANT byRef;
  VariantInit(&byRef);
  // By reference, the variant holds the address of the caller's array pointer. It owns nothing, so
  // it is not cleared, and the array is destroyed once at the end.
  byRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byRef.pparray = &entities;
  EXPECT_EQ(S_OK, rig::Invoke(this->dispatch_.Get(), u"SetEntities", DISPATCH_METHOD, {rig::VarI4(1), byRef}).hr);
  EXPECT_EQ((std::vector<std::string>{"begin", "set", "end 5"}), this->journal);
  // Checked before the refused call, which adds a report of its own.
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_INVALIDARG, this->early_->SetEntities(0, &entities));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, TypeParam::kRow.path, TypeParam::kRow.implementation,
                          "SetEntities");
  SafeArrayDestroy(entities);
  // With the array destroyed and both calls done, just the reference the fake was made with is
  // left: the list and the reference buffer gave theirs back.
  EXPECT_EQ(1, first->RefCount());
}

// A reference that fills another number of objects than it announced is
// E_FAIL: no null entry (nor one past the objects) reaches the host, no
// bracket is opened, nothing is kept.
TYPED_TEST(CopyItem, SetEntitiesRefusesAReferenceThatFillsAnotherNumber) {
  auto* face = this->template Make<rig::FakeUnknown>("face");
  auto* reference = this->template Make<EntitiesReference>("two faces announced", DIID_PatternPart,
                                                         this->factory_.Get());
  SAFEARRAY* entities = this->EntitiesOf(reference);
  EXPECT_CALL(*this->copy, SetEntities(_)).Times(0);
  // The count the host says it filled, with one object written either way.
  for (LONG filled : {1, 0, 3}) {
    // Against the announced 2, the filled count is too small (1), nothing at all (0), or one past
    // the end (3).
    SCOPED_TRACE(filled);
    // WillOnce is set anew in each pass, so each call must ask the reference exactly once and
    // cannot reuse an earlier answer.
    EXPECT_CALL(*reference, GetReferencedObjects(_, _)).WillOnce([face, filled](LONG* count, IUnknown** objects) {
      *count = filled;
      (objects[0] = face->AsUnknown())->AddRef();
      return S_OK;
    });
    EXPECT_EQ(E_FAIL, this->early_->SetEntities(1, &entities));
    // Not even "begin" is there: the count is compared before the sequence is opened, so there is
    // nothing to end on this path.
    EXPECT_TRUE(this->journal.empty());
    // The object written to the first slot is released in each pass, also when the host claims 0
    // filled. Releasing by the claimed count would leak it there, and with 3 would run past the
    // two announced.
    EXPECT_EQ(1, face->RefCount());
  }
  SafeArrayDestroy(entities);
  // This failure is returned without a report, unlike the E_INVALIDARG for a count of 0 in the
  // test above.
  EXPECT_TRUE(this->Reports().empty());
}

// No plane from the host is Nothing; a null output and a null plane are
// refused before the host.
TEST_F(MirrorCopyItem, MirrorPlane) {
  // WillOnce also covers the null output further down: if that call reached the host, it would be
  // a second one and fail.
  EXPECT_CALL(*copy, GetMirrorPlane(_)).WillOnce([](IUnknown** out) {
    *out = nullptr;
    return S_OK;
  });
  // The output starts as a non-null pointer, so the null afterwards shows that the getter wrote
  // it. It is a raw pointer without a reference of its own, so overwriting it loses nothing.
  auto* stale = Make<rig::FakeDispatch>("stale");
  IDispatch* plane = stale;
  EXPECT_EQ(S_OK, early_->get_MirrorPlane(&plane));
  EXPECT_EQ(nullptr, plane);
  EXPECT_CALL(*copy, SetMirrorPlane(_)).Times(0);
  EXPECT_TRUE(Reports().empty());
  // A null output or plane is reported, early- and late-bound (Nothing).
  constexpr const char* kImp = "CDMirrorCopyGeometry::IMirrorCopyGeometryAutoImp";
  EXPECT_EQ(E_INVALIDARG, early_->get_MirrorPlane(nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\MirrorCopyGeometry", kImp,
                          "get_MirrorPlane");
  // Each refusal below is matched against its own report, so the journal is emptied after each.
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, early_->put_MirrorPlane(nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\MirrorCopyGeometry", kImp,
                          "put_MirrorPlane");
  host::ClearErrorJournal();
  VARIANT nothing;
  VariantInit(&nothing);
  nothing.vt = VT_DISPATCH;
  nothing.pdispVal = nullptr;
  // A late-bound failure does not come back as the call's own result: Invoke answers
  // DISP_E_EXCEPTION and the member's HRESULT travels in the exception's scode.
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"MirrorPlane", DISPATCH_PROPERTYPUT, {nothing});
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_INVALIDARG, late.scode);
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\MirrorCopyGeometry", kImp,
                          "put_MirrorPlane");
  host::ClearErrorJournal();
}

// ---------------------------------------------------------------- occurrence encodings

// A host profile with its automation face (what get_Profile hands out), and
// one without (its IDispatch query fails).
using EncodingProfile =
    rig::FakeHostObject<testing::NiceMock<Mock<IProfileInternal>>, testing::NiceMock<Mock<IPatternElementCollection>>,
                        testing::NiceMock<Mock<IPatternElement>>>;
using FacelessProfile = rig::HostFake<Mock<IProfileInternal>, Mock<IPatternElementCollection>, Mock<IPatternElement>>;

// A profile whose pattern element holds perRow occurrences in a row (no
// element when perRow is -1).
template <class Maker>
auto* MakeEncodingProfile(Maker make, LONG perRow) {
  // One fake plays three parts: the profile, its element collection and the element. GetObject27
  // and GetElement both hand out the profile's own identity, and the code under test queries the
  // interface it needs from it.
  auto* profile = make();
  ON_CALL(*profile, GetObject27(_)).WillByDefault([profile](IUnknown** out) {
    (*out = profile->Identity())->AddRef();
    return S_OK;
  });
  // The element is asked for with a 16-bit index of 1; another variant type or index fails the
  // test.
  ON_CALL(*profile, GetElement(_, _)).WillByDefault([profile, perRow](VARIANT index, IUnknown** out) {
    EXPECT_EQ(VT_I2, index.vt);
    EXPECT_EQ(1, index.iVal);
    *out = nullptr;
    // Success with a null element, not an error: the profile answers but has no element to give a
    // row length.
    if (perRow < 0) return S_OK;
    (*out = profile->Identity())->AddRef();
    return S_OK;
  });
  ON_CALL(*profile, GetRowLength(_)).WillByDefault([perRow](LONG* count) {
    *count = perRow;
    return S_OK;
  });
  return profile;
}

struct EncodingCase {
  // Occurrences in a row: -1 for a profile without an element, 0 for an element with an empty row.
  LONG perRow;
  // The number the caller passes, counted from 1.
  LONG occurrence;
  HRESULT expected;
  // The encoded position the host must receive. It is not looked at when the case expects a
  // failure.
  LONG position;
};

using EncodingPatternHost =
    rig::FakeHostObject<testing::NiceMock<Mock<IPatternInternal>>, testing::NiceMock<Mock<IFeatureInternal>>,
                        testing::NiceMock<Mock<IPatternFeatureInternal>>>;

// The encoding tests' fixture: a host item and the makers of its profile.
template <class Host, class Face>
class EncodingTest : public rig::FaceTest<Host, Face> {
 protected:
  // A host profile with its automation face.
  auto FacedProfile() {
    // Returns a maker, not a profile, so that MakeEncodingProfile can be written once for both
    // profile types. The maker captures the fixture and must be used while the test runs.
    return [this] { return this->template Make<EncodingProfile>("profile", DIID_Profile, this->factory_.Get()); };
  }
  // A host profile that answers no IDispatch.
  auto FacelessProfileMaker() {
    return [this] { return this->template Make<FacelessProfile>("profile without a face"); };
  }

  // The row length comes from the profile the item's own get_Profile hands
  // out: a profile without IDispatch is that member's failure, reported under
  // its name, and the host's occurrence query is never made. Early- and
  // late-bound.
  template <class Item>
  void ExpectFacelessProfileRefused(Item* item, const char* path, const char* implementation) {
    // The row length of 3 is a valid one, so the refusal can come from nothing but the profile's
    // lack of IDispatch.
    auto* profile = MakeEncodingProfile(FacelessProfileMaker(), 3);
    ON_CALL(*item, GetProfile(_)).WillByDefault([profile](IUnknown** out) {
      (*out = profile->Identity())->AddRef();
      return S_OK;
    });
    EXPECT_CALL(*item, GetOccurrenceFacesOrEdges(_, _, _, _, _, _, _, _, _, _, _)).Times(0);
    auto* stale = this->template Make<rig::FakeDispatch>("stale");
    IDispatch* result = stale;
    EXPECT_EQ(E_NOINTERFACE,
              this->early_->get_OccurrenceFacesOrEdgesA(5, 7, rig::VarMissing(), rig::VarMissing(), &result));
    EXPECT_EQ(static_cast<IDispatch*>(stale), result) << "the output is written in the last step only";
    rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, path, implementation, "get_Profile");
    host::ClearErrorJournal();
    // The second query kind takes the same way through get_Profile, so the report again names that
    // member and not the one that was called.
    rig::LateCall late = rig::Invoke(this->dispatch_.Get(), u"OccurrenceFacesOrEdgesB", DISPATCH_PROPERTYGET,
                                     {rig::VarI4(5), rig::VarI4(7), rig::VarI4(0), rig::VarI4(0)});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_NOINTERFACE, late.scode);
    rig::ExpectMemberReport(E_NOINTERFACE, rig::kReportsWithoutLine, path, implementation, "get_Profile");
    host::ClearErrorJournal();
    // Ends the ban on the host's query here, so that it does not reach into what a caller does
    // with the same item afterwards.
    testing::Mock::VerifyAndClearExpectations(item);
  }
};

class PatternEncoding : public EncodingTest<EncodingPatternHost, IPatternAuto> {};

// With a row length, the position is column in the high word and row in the low word, both from 0.
// Without an element it is the plain index. A pattern of kind 2 gets the plain index even though
// its profile has a row length.
TEST_F(PatternEncoding, KindOneNumbersByRows) {
  auto* pattern = Open("host pattern", DIID_Pattern, IID_IPatternAuto);
  auto* result = Make<rig::FakeDispatch>("faces");
  // Occurrence 5 with 3 in a row is index 4: row 4 / 3 = 1, column 4 % 3 = 1, so 0x00010001.
  // Occurrence 3 is index 2: row 0, column 2, so 0x00020000. Occurrence 1 is refused. Without an
  // element, 5 becomes 4. A row length of 0 cannot be divided by and gives E_FAIL.
  const EncodingCase cases[] = {
      {3, 5, S_OK, 0x00010001}, {3, 3, S_OK, 0x00020000}, {3, 1, E_INVALIDARG, 0},
      {-1, 5, S_OK, 4},         {0, 5, E_FAIL, 0},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perRow << " in a row, occurrence " << c.occurrence);
    // A new profile for each case; the ON_CALL below replaces the previous default, so get_Profile
    // always answers with the current one.
    EncodingProfile* profile = MakeEncodingProfile(FacedProfile(), c.perRow);
    ON_CALL(*pattern, GetPatternKind(_)).WillByDefault([](LONG* kind) {
      *kind = 1;
      return S_OK;
    });
    ON_CALL(*pattern, GetProfile(_)).WillByDefault([profile](IUnknown** out) {
      (*out = profile->Identity())->AddRef();
      return S_OK;
    });
    if (SUCCEEDED(c.expected)) {
      // The first argument tells the two queries apart: 0x09FCA063 for A, 0x09FCA075 for B. The 7
      // is passed through unchanged, and the two optional arguments left out by the caller leave
      // zeros in the rest.
      EXPECT_CALL(*pattern, GetOccurrenceFacesOrEdges(0x09FCA063, c.position, 7, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, _))
          .WillOnce([result](LONG, LONG, LONG, LONG, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IUnknown** out) {
            (*out = result->AsUnknown())->AddRef();
            return S_OK;
          });
    } else {
      EXPECT_CALL(*pattern, GetOccurrenceFacesOrEdges(_, _, _, _, _, _, _, _, _, _, _)).Times(0);
    }
    ComPtr<IDispatch> faces;
    EXPECT_EQ(c.expected, early_->get_OccurrenceFacesOrEdgesA(c.occurrence, 7, rig::VarMissing(), rig::VarMissing(),
                                                              faces.put()));
    host::ClearErrorJournal();
    testing::Mock::VerifyAndClearExpectations(pattern);
  }
  // Late-bound, the second query kind.
  EncodingProfile* profile = MakeEncodingProfile(FacedProfile(), 3);
  ON_CALL(*pattern, GetProfile(_)).WillByDefault([profile](IUnknown** out) {
    (*out = profile->Identity())->AddRef();
    return S_OK;
  });
  ON_CALL(*pattern, GetPatternKind(_)).WillByDefault([](LONG* kind) {
    *kind = 2;
    return S_OK;
  });
  // Kind 2 with 3 in a row: occurrence 5 goes to the host as 4, where kind 1 would have sent
  // 0x00010001.
  EXPECT_CALL(*pattern, GetOccurrenceFacesOrEdges(0x09FCA075, 4, 7, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, _))
      .WillOnce([result](LONG, LONG, LONG, LONG, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IUnknown** out) {
        (*out = result->AsUnknown())->AddRef();
        return S_OK;
      });
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"OccurrenceFacesOrEdgesB", DISPATCH_PROPERTYGET,
                                   {rig::VarI4(5), rig::VarI4(7), rig::VarI4(0), rig::VarI4(0)});
  EXPECT_EQ(S_OK, late.hr);
  // The result variant holds the reference the host gave out; clearing it releases that.
  late.result.Clear();
}

using EncodingCopyHost =
    rig::FakeHostObject<testing::NiceMock<Mock<IPatternCopyGeometryInternal>>, testing::NiceMock<Mock<IFeatureInternal>>,
                        testing::NiceMock<Mock<IPatternFeatureInternal>>>;
class CopyEncoding : public EncodingTest<EncodingCopyHost, IPatternCopyGeometryAuto> {};

// The pattern copy folds by rows as a pattern of kind 1 does, but no kind is set up on the host
// here: the row length alone decides.
TEST_F(CopyEncoding, NumbersByRowsOfTheProfile) {
  auto* copy = Open("host pattern copy", DIID_PatternCopyGeometry, IID_IPatternCopyGeometryAuto);
  auto* result = Make<rig::FakeDispatch>("edges");
  // With 3 in a row, occurrence 2 is index 1: column 1, row 0, so 0x00010000. Occurrence 4 is
  // index 3 and starts the next row: column 0, row 1, so 0x00000001. Occurrence 1 is refused here
  // too, even though its index would be 0.
  const EncodingCase cases[] = {
      {3, 2, S_OK, 0x00010000}, {3, 3, S_OK, 0x00020000}, {3, 4, S_OK, 0x00000001},
      {-1, 5, S_OK, 4},         {0, 4, E_FAIL, 0},        {3, 1, E_INVALIDARG, 0},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perRow << " in a row, occurrence " << c.occurrence);
    EncodingProfile* profile = MakeEncodingProfile(FacedProfile(), c.perRow);
    ON_CALL(*copy, GetProfile(_)).WillByDefault([profile](IUnknown** out) {
      (*out = profile->Identity())->AddRef();
      return S_OK;
    });
    if (SUCCEEDED(c.expected)) {
      EXPECT_CALL(*copy, GetOccurrenceFacesOrEdges(0x09FCA075, c.position, 9, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, _))
          .WillOnce([result](LONG, LONG, LONG, LONG, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IUnknown** out) {
            (*out = result->AsUnknown())->AddRef();
            return S_OK;
          });
    } else {
      EXPECT_CALL(*copy, GetOccurrenceFacesOrEdges(_, _, _, _, _, _, _, _, _, _, _)).Times(0);
    }
    ComPtr<IDispatch> edges;
    EXPECT_EQ(c.expected,
              early_->get_OccurrenceFacesOrEdgesB(c.occurrence, 9, rig::VarMissing(), rig::VarMissing(), edges.put()));
    host::ClearErrorJournal();
    testing::Mock::VerifyAndClearExpectations(copy);
  }
}

TEST_F(PatternEncoding, AProfileWithoutItsFaceIsGetProfilesFailure) {
  auto* pattern = Open("host pattern", DIID_Pattern, IID_IPatternAuto);
  // Kind 1 is the one whose position depends on the row length, so the query has to go through the
  // profile.
  ON_CALL(*pattern, GetPatternKind(_)).WillByDefault([](LONG* kind) {
    *kind = 1;
    return S_OK;
  });
  ExpectFacelessProfileRefused(pattern, ".\\src\\Cdpattrn", "CDPattern::IPatternAutoImp");
}

TEST_F(CopyEncoding, AProfileWithoutItsFaceIsGetProfilesFailure) {
  auto* copy = Open("host pattern copy", DIID_PatternCopyGeometry, IID_IPatternCopyGeometryAuto);
  ExpectFacelessProfileRefused(copy, ".\\src\\patterncopygeometry",
                               "CDPatternCopyGeometry::IPatternCopyGeometryAutoImp");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- AddByCurve's definition builder

using ByCurveConstructions = rig::FakeHostObject<testing::NiceMock<Mock<IConstructionsInternal>>>;
using ByCurveLookup = rig::HostFake<Mock<IParentLookup>>;

// The builder is found through the constructions (the collection's parent),
// their own parent's lookup and the model it finds: a failing parent of the
// constructions is returned, a lookup that finds no model is E_FAIL; nothing
// is created either way.
TEST_F(CopyGeometriesAdd, ByCurveFindsItsBuilderThroughTheModel) {
  auto* constructions = Make<ByCurveConstructions>("constructions", DIID_Constructions, factory_.Get());
  auto* document = Make<rig::FakeUnknown>("document");
  auto* lookup = Make<ByCurveLookup>("lookup");
  ON_CALL(*copies, GetParent(_)).WillByDefault([constructions](IUnknown** out) {
    (*out = constructions->Identity())->AddRef();
    return S_OK;
  });
  // Stands in for the lookup until the end of the test. The object it is asked about must be the
  // document that the constructions' parent gave out, which ties the two steps together.
  host::ScopedOrdinal<host::Module::PartModelling, 12024> lookupOf{[&](IUnknown* of, REFIID riid, void** out) {
    EXPECT_EQ(document->AsUnknown(), of);
    EXPECT_TRUE(IsEqualIID(IID_IParentLookup, riid));
    *out = static_cast<IParentLookup*>(lookup);
    lookup->AddRef();
    return S_OK;
  }};
  // WillRepeatedly without Times also allows no call at all, which is what happens when the
  // constructions' parent fails first. A lookup that does run succeeds with a null object.
  EXPECT_CALL(*lookup, FindObject(_, _, 0, 0)).WillRepeatedly([](REFIID riid, IUnknown** out, LONG_PTR, LONG_PTR) {
    EXPECT_TRUE(IsEqualIID(IID_IModelInternal, riid));
    *out = nullptr;
    return S_OK;
  });
  EXPECT_CALL(*copies, Add(_, _, _)).Times(0);
  // A face passes the design-body check, so the failures below come from the search for the
  // builder and not from the entity.
  tags = {kCopyFaceTag};
  struct Case {
    const char* name;
    HRESULT parentAnswer;
    HRESULT expected;
  };
  for (const Case& c : {Case{"the constructions' parent fails", E_ACCESSDENIED, E_ACCESSDENIED},
                        Case{"no model found", S_OK, E_FAIL}}) {
    SCOPED_TRACE(c.name);
    ON_CALL(*constructions, GetParent(_)).WillByDefault([&c, document](IUnknown** out) {
      *out = nullptr;
      // The output is null before the failure is returned, so a caller that looks at it finds no
      // stray pointer.
      if (FAILED(c.parentAnswer)) return c.parentAnswer;
      (*out = document->AsUnknown())->AddRef();
      return S_OK;
    });
    ComPtr<IDispatch> copy;
    // Apart from the parent chain these are the arguments of the successful AddByCurve test
    // further down, so no argument is the cause of the failure.
    EXPECT_EQ(c.expected, early_->AddByCurve(1, &entities, 0, nullptr, nullptr, 1, 2.0, 3, 4, 5.0, 0, nullptr, nullptr,
                                             1, 2.0, 3, 4, 5.0, 6, 7, nullptr, 0, 0, 0, 0, 0, 0, copy.put()));
    EXPECT_EQ(nullptr, copy.Get());
  }
  host::ClearErrorJournal();
}

// GetOccurrenceObjects numbers occurrences from 1: occurrence 1 is the host's
// 0, and 0 is refused before the host.
TEST_F(PatternEncoding, OccurrenceObjectsFromOne) {
  auto* pattern = Open("host pattern", DIID_Pattern, IID_IPatternAuto);
  auto* object = Make<rig::FakeDispatch>("occurrence object");
  // Expected once, with 0. The later call with occurrence 0 must be refused before the host, since
  // a second call or an index of -1 would not match.
  EXPECT_CALL(*pattern, GetOccurrenceObjects(0, _)).WillOnce([object](LONG, SAFEARRAY** out) {
    *out = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    LONG at = 0;
    SafeArrayPutElement(*out, &at, object->AsUnknown());
    return S_OK;
  });
  SAFEARRAY* objects = nullptr;
  ASSERT_EQ(S_OK, early_->GetOccurrenceObjects(1, &objects));
  // Starts at -1, a value the check does not accept, so a failed bound query cannot pass for an
  // upper bound of 0.
  LONG upper = -1;
  SafeArrayGetUBound(objects, 1, &upper);
  EXPECT_EQ(0, upper);
  // The array returned to the caller is the caller's to destroy. The pointer is then set to null
  // so that the refused call can be seen to leave it alone.
  SafeArrayDestroy(objects);
  objects = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->GetOccurrenceObjects(0, &objects));
  EXPECT_EQ(nullptr, objects);
}

// An occurrence's array whose bounds count more elements than a LONG holds
// between them (its lower bound LONG max and two elements: the upper bound
// wraps) is a bad count of the host's: E_UNEXPECTED, the host's array
// destroyed with its references and the output untouched.
TEST_F(PatternEncoding, OccurrenceObjectsBoundsBeyondALong) {
  auto* pattern = Open("host pattern", DIID_Pattern, IID_IPatternAuto);
  auto* object = Make<rig::FakeDispatch>("occurrence object");
  EXPECT_CALL(*pattern, GetOccurrenceObjects(0, _)).WillOnce([object](LONG, SAFEARRAY** out) {
    // A descriptor made by hand: the runtime makes no such array itself.
    *out = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
    (*out)->rgsabound[0].lLbound = std::numeric_limits<LONG>::max();
    // The elements are written straight into the data, because the second one's index, LONG max +
    // 1, cannot be expressed as a LONG for SafeArrayPutElement. Each slot gets its own reference,
    // as the array releases one for each element when it is destroyed.
    auto* elements = static_cast<IUnknown**>((*out)->pvData);
    for (int i = 0; i < 2; ++i) (elements[i] = object->AsUnknown())->AddRef();
    return S_OK;
  });
  SAFEARRAY* objects = nullptr;
  // The upper bound would be 2147483647 + 2 - 1 = 2147483648, one more than a LONG holds. A length
  // worked out from the wrapped bounds could not be relied on, so the call fails before anything
  // is handed out.
  EXPECT_EQ(E_UNEXPECTED, early_->GetOccurrenceObjects(1, &objects));
  EXPECT_EQ(nullptr, objects);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the copies' adds on their way to the host

using ByCurveModel = rig::HostFake<Mock<IModelInternal>>;
using ByCurveBuilder = rig::HostFake<Mock<IPatternsInternal>>;
using CopyDefinitionArgs =
    std::tuple<IUnknown**, JUnknownList*, JUnknownList*, IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, JUnknownList*,
               IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, LONG, JLongList*, JInsertedOccurrenceList*, LONG, LONG,
               IUnknown*>;

// AddByCurve: the entities that passed the check are the definition's
// features, the builder the patterns of the model the constructions' parent
// finds; the copy is made from the entities and the definition; early- and
// late-bound.
TEST_F(CopyGeometriesAdd, ByCurveMakesTheCopyFromANewDefinition) {
  // The whole chain answers here: copies to constructions to document, the document's lookup to
  // the model, and the model's GetObject14 to the builder. If a link gave another object, the
  // expectations on builder and copies below would not be met.
  auto* constructions = Make<ByCurveConstructions>("constructions", DIID_Constructions, factory_.Get());
  auto* document = Make<rig::FakeUnknown>("document");
  auto* lookup = Make<ByCurveLookup>("lookup");
  auto* model = Make<ByCurveModel>("model");
  auto* builder = Make<ByCurveBuilder>("model's patterns");
  auto* definition = Make<rig::FakeUnknown>("definition");
  ON_CALL(*copies, GetParent(_)).WillByDefault(rig::GiveObjectAt<0>(constructions));
  ON_CALL(*constructions, GetParent(_)).WillByDefault(rig::GiveObjectAt<0>(document));
  host::ScopedOrdinal<host::Module::PartModelling, 12024> lookupOf{[&](IUnknown*, REFIID, void** out) {
    *out = static_cast<IParentLookup*>(lookup);
    lookup->AddRef();
    return S_OK;
  }};
  ON_CALL(*lookup, FindObject(_, _, 0, 0)).WillByDefault([model](REFIID, IUnknown** out, LONG_PTR, LONG_PTR) {
    (*out = model->AsUnknown())->AddRef();
    return S_OK;
  });
  ON_CALL(*model, GetObject14(_)).WillByDefault(rig::GiveObjectAt<0>(builder));
  tags = {kCopyFaceTag};
  // The definition's 22 arguments arrive as one tuple and are read by index: 0 is the output, 1
  // the features, 4 to 8 the first group of numbers, 19 to 21 the last three. A change in the
  // order of CopyDefinitionArgs shifts these indexes.
  EXPECT_CALL(*builder, CreateDefinitionArgs(_)).Times(2).WillRepeatedly([&](CopyDefinitionArgs args) {
    JUnknownList* features = std::get<1>(args);
    EXPECT_EQ(1, features->GetSize());
    if (features->GetSize() == 1) {
      EXPECT_EQ(proxy->Identity(), (*features)[0]);
    }
    // A count of 0 with a null array reaches the builder as an empty list object and not as a null
    // pointer, so its size can be asked.
    EXPECT_EQ(0, std::get<2>(args)->GetSize());
    EXPECT_EQ(std::make_tuple(1, 2.0, 3, 4, 5.0),
              std::make_tuple(std::get<4>(args), std::get<5>(args), std::get<6>(args), std::get<7>(args),
                              std::get<8>(args)));
    EXPECT_EQ(6, std::get<19>(args));
    EXPECT_EQ(7, std::get<20>(args));
    EXPECT_EQ(nullptr, std::get<21>(args));
    (*std::get<0>(args) = definition->AsUnknown())->AddRef();
    return S_OK;
  });
  // The second argument must be the very definition the builder has just made. AddByCurve
  // therefore ends in the same host call as Add, with the definition in the profile's place.
  EXPECT_CALL(*copies, Add(_, definition->AsUnknown(), _))
      .Times(2)
      .WillRepeatedly([this](JUnknownList* list, IUnknown*, IUnknown** out) {
        EXPECT_EQ(1, list->GetSize());
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> copy;
  ASSERT_EQ(S_OK, early_->AddByCurve(1, &entities, 0, nullptr, nullptr, 1, 2.0, 3, 4, 5.0, 0, nullptr, nullptr, 1,
                                     2.0, 3, 4, 5.0, 6, 7, nullptr, 0, 0, 0, 0, 0, 0, copy.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), copy.Get());
  VARIANT entitiesRef;
  VariantInit(&entitiesRef);
  entitiesRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  entitiesRef.pparray = &entities;
  SAFEARRAY* none = nullptr;
  // A copy of the by-reference variant that points to a null array: the late-bound form of a null
  // array argument that goes with a count of 0.
  VARIANT noneRef = entitiesRef;
  noneRef.pparray = &none;
  // In the order of the method's parameters: 21 values here and six zeros from the loop below make
  // the 27 inputs of the early-bound call. The output is not among them; it comes back as the
  // call's result.
  std::vector<VARIANT> args = {rig::VarI4(1),   entitiesRef,    rig::VarI4(0),           noneRef,
                               rig::VarObject(nullptr), rig::VarI4(1), rig::VarR8(2.0),  rig::VarI4(3),
                               rig::VarI4(4),   rig::VarR8(5.0), rig::VarI4(0),          noneRef,
                               rig::VarObject(nullptr), rig::VarI4(1), rig::VarR8(2.0),  rig::VarI4(3),
                               rig::VarI4(4),   rig::VarR8(5.0), rig::VarI4(6),          rig::VarI4(7),
                               rig::VarObject(nullptr)};
  for (int i = 0; i < 6; ++i) args.push_back(rig::VarR8(0));
  DISPID id = 0;
  ASSERT_EQ(S_OK, rig::DispIdOf(dispatch_.Get(), u"AddByCurve", &id));
  rig::LateCall late = rig::InvokeId(dispatch_.Get(), id, DISPATCH_METHOD, args);
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  // The builder handed the definition out with a reference on each of the two calls. A count of 1
  // shows that both were released once the copy was made.
  EXPECT_EQ(1, definition->RefCount());
  EXPECT_TRUE(Reports().empty());
}

using MirrorGeometriesHost = rig::FakeHostObject<testing::NiceMock<Mock<IMirrorCopyGeometriesInternal>>>;

// The mirror copies' Add: the entities that passed the design-body check and
// the plane's identity reach the host; a design body is refused, reported
// under the check's name, and nothing is made; a missing plane or no
// entities are refused, reported, before the host.
TEST_F(CopyGeometriesAdd, MirrorCopiesAddChecksEveryEntity) {
  // Made beside the fixture's own pattern copies, so its automation face has to be created and
  // queried by hand. The entity, the proxy and the hooks of the check are shared with the pattern
  // tests.
  auto* mirrors = Make<MirrorGeometriesHost>("host mirror copies", DIID_MirrorCopyGeometries, factory_.Get());
  ASSERT_EQ(S_OK, mirrors->EnsureFace());
  ComPtr<IMirrorCopyGeometriesAuto> mirror =
      rig::EarlyBound<IMirrorCopyGeometriesAuto>(mirrors->Face(), IID_IMirrorCopyGeometriesAuto);
  ComPtr<IDispatch> mirrorDispatch;
  ASSERT_EQ(S_OK, mirrors->QueryInterface(IID_IDispatch, mirrorDispatch.put_void()));
  auto* plane = Make<rig::FakeDispatch>("mirror plane");
  tags = {kCopyFaceTag};
  EXPECT_CALL(*mirrors, Add(_, plane->AsUnknown(), _))
      .Times(2)
      .WillRepeatedly([this](JUnknownList* list, IUnknown*, IUnknown** out) {
        EXPECT_EQ(1, list->GetSize());
        if (list->GetSize() == 1) {
          EXPECT_EQ(proxy->Identity(), (*list)[0]);
        }
        (*out = created->AsUnknown())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> copy;
  ASSERT_EQ(S_OK, mirror->Add(1, &entities, plane, copy.put()));
  EXPECT_EQ(static_cast<IDispatch*>(created), copy.Get());
  VARIANT entitiesRef;
  VariantInit(&entitiesRef);
  entitiesRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  entitiesRef.pparray = &entities;
  rig::LateCall late = rig::Invoke(mirrorDispatch.Get(), u"Add", DISPATCH_METHOD,
                                   {rig::VarI4(1), entitiesRef, rig::VarObject(plane)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(created), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
  // Checks the two successful adds now and clears them, so that from here on a call to the host is
  // an error.
  testing::Mock::VerifyAndClearExpectations(mirrors);

  EXPECT_CALL(*mirrors, Add(_, _, _)).Times(0);
  // The face is listed first and passes; the body after it carries 0x10000 and stops the add.
  tags = {kCopyFaceTag, kCopyBodyTag};
  bodyFlags = 0x10000;
  // Drops the copy from the first half, so that the null at the end shows that none of the refused
  // calls wrote the output.
  copy = nullptr;
  EXPECT_EQ(E_INVALIDARG, mirror->Add(1, &entities, plane, copy.put()));
  ASSERT_EQ(1u, Reports().size());
  EXPECT_EQ("ProxyIsNotDesignBody", Reports()[0].memberName);
  host::ClearErrorJournal();
  // The entities still stand for the design body, yet the report names Add and not the check: the
  // null plane is refused before the entities are examined.
  EXPECT_EQ(E_INVALIDARG, mirror->Add(1, &entities, nullptr, copy.put()));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\MirrorCopyGeometry",
                          "CDMirrorCopyGeometries::IMirrorCopyGeometriesAutoImp", "Add");
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, mirror->Add(0, &entities, plane, copy.put()));
  host::ClearErrorJournal();
  EXPECT_EQ(nullptr, copy.Get());
  mirror = nullptr;
  mirrorDispatch = nullptr;
}

// The pattern copy's first query kind, late-bound: occurrence 5 of three in a
// row is column 1 of row 1.
TEST_F(CopyEncoding, TheFirstQueryKind) {
  auto* copy = Open("host pattern copy", DIID_PatternCopyGeometry, IID_IPatternCopyGeometryAuto);
  auto* result = Make<rig::FakeDispatch>("faces");
  EncodingProfile* profile = MakeEncodingProfile(FacedProfile(), 3);
  ON_CALL(*copy, GetProfile(_)).WillByDefault([profile](IUnknown** out) {
    (*out = profile->Identity())->AddRef();
    return S_OK;
  });
  // Occurrence 5 is index 4, and with 3 in a row both 4 / 3 and 4 % 3 are 1, so the column goes
  // into the high word and the row into the low one. The 8 is passed through as it is.
  EXPECT_CALL(*copy, GetOccurrenceFacesOrEdges(0x09FCA063, 0x00010001, 8, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, _))
      .WillOnce([result](LONG, LONG, LONG, LONG, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IUnknown** out) {
        (*out = result->AsUnknown())->AddRef();
        return S_OK;
      });
  // The two optional arguments are given as 0 here and not left out; the host still receives zeros
  // for them.
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"OccurrenceFacesOrEdgesA", DISPATCH_PROPERTYGET,
                                   {rig::VarI4(5), rig::VarI4(8), rig::VarI4(0), rig::VarI4(0)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(result), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
