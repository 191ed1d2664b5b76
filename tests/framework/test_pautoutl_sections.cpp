// The section lists of lofted and swept features over steered part-modelling
// services (12096 lists, 12097 frees; arrays unpacked by the stand-in), and
// the end tangents of key-point curves over a steered kernel, part
// boundary-representation module and the stand-in's math.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "fakes/proxies.h"
#include "framework/SectionArrays.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/kernel.h"
#include "host/ordinal_override.h"
#include "host/partbrep.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "hostfake.h"
#include "internal/sketches.h"
#include "section_setter.h"

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

using SectionFake = rig::HostFake<Mock<IProfileElement>>;

// Gives the one pointer COM guarantees to be equal for the same object, whichever interface it was
// asked through. The ComPtr drops its reference on return, so the result is for comparing only and
// must not be released. A null object skips the query and gives null.
IUnknown* IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> identity;
  if (object) object->QueryInterface(IID_IUnknown, identity.put_void());
  return identity.Get();
}

// The calls a test made of the host, in order, as (module, ordinal).
using HostCall = std::pair<Module, int>;
// Reduces the journal to comparable pairs in call order. It covers the calls since the journal was
// last cleared, so a test clears it just before the call it examines.
std::vector<HostCall> HostCalls() {
  std::vector<HostCall> calls;
  for (const host::OrdinalCall& call : host::OrdinalJournal()) calls.emplace_back(call.module, call.ordinal);
  return calls;
}
// The first n of them (all there are when fewer).
std::vector<HostCall> FirstHostCalls(std::size_t n) {
  std::vector<HostCall> calls = HostCalls();
  // Only ever shortens. Resizing a shorter list upwards would pad it with value-initialised pairs
  // that could be mistaken for calls, whereas a short list simply compares unequal.
  if (calls.size() > n) calls.resize(n);
  return calls;
}
// The part-modelling services called.
std::vector<int> PartModellingCalls() {
  // Filters by module and keeps the order, so a test can state the part-modelling sequence without
  // listing what other modules were asked in between.
  std::vector<int> called;
  for (const host::OrdinalCall& call : host::OrdinalJournal())
    if (call.module == Module::PartModelling) called.push_back(call.ordinal);
  return called;
}
constexpr HostCall Pm(int n) { return {Module::PartModelling, n}; }
constexpr HostCall De(int n) { return {Module::DocumentEngine, n}; }

// A record as the setter saw it.
struct SeenRecord {
  // A borrowed identity from IdentityOf, compared as a pointer and not referenced by the record.
  IUnknown* object;  // identity
  IID iid;
  ULONG flags;
  // Lets whole vectors of records be compared in one expectation: order, identity, interface
  // identifier and flags must all agree.
  bool operator==(const SeenRecord& o) const {
    return object == o.object && IsEqualIID(iid, o.iid) && flags == o.flags;
  }
};

// The object that replaces a section list: records what it was handed.
class FakeSetter final : public rig::SectionListSetter {
 public:
  // Copies what it needs out of the descriptor during the call, since the tests look at it only
  // after the caller has returned. The options word decides whether `listRecords` or `single` is
  // filled; the other one is emptied, so nothing lingers from an earlier call.
  STDMETHODIMP SetSections(LONG_PTR context, const SectionListDescriptor* descriptor) override {
    ++calls;
    this->context = context;
    options = descriptor->options;
    reserved = descriptor->reserved;
    const SectionRecordList& list = descriptor->sections.list;
    // The three reserved words are summed so that one comparison with 0 covers them. These header
    // fields are copied whatever the options say, so `listForm` has a meaning only when the
    // options word is negative.
    listForm = {list.count, list.reserved[0] + list.reserved[1] + list.reserved[2], list.flags};
    listRecords.clear();
    // The records pointer is followed only for a negative options word. In the other forms the
    // same member does not describe a list, and following it could read a pointer that is not
    // there.
    for (LONG i = 0; options < 0 && i < list.count; ++i)
      listRecords.push_back(Seen(list.records[i]));
    // Looks at the raw bytes of the whole `sections` member rather than at named fields, so the
    // "nothing" form is proved for any field, whichever way the member would be read.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&descriptor->sections);
    allZero = true;
    for (std::size_t i = 0; i < sizeof(descriptor->sections); ++i) allZero = allZero && bytes[i] == 0;
    // Reads the member as one record only when the word is not negative and some byte is set.
    // Otherwise an empty record replaces the one from the previous call.
    single = options >= 0 && !allZero ? Seen(descriptor->sections.record) : SeenRecord{};
    return answer;
  }

  HRESULT answer = S_OK;
  int calls = 0;
  LONG_PTR context = 0;
  LONG options = 0;
  // Starts at -1 so that the expected 0 can only come from a descriptor that was really received.
  LONG reserved = -1;
  struct ListForm {
    LONG count;
    ULONG reservedSum;
    ULONG flags;
  } listForm{};
  std::vector<SeenRecord> listRecords;
  SeenRecord single{};
  bool allZero = false;

 private:
  // Stores the identity instead of the pointer in the record, so a record holding another
  // interface of the same object still compares equal.
  static SeenRecord Seen(const SectionRecord& r) { return {IdentityOf(r.object), r.iid, r.flags}; }
};

// The part-modelling services' section lists, steered: what 12096 answers
// (its records hold a reference to each object until 12097 frees them). A
// listing that fails leaves its records behind: they stay the services' own
// (freed here), and being given them back is a finding.
class HostSections {
 public:
  explicit HostSections(FakeSetter* setter) : setter_(setter) {}
  // Drops the references and arrays of failed listings, which Free refuses to take. Records of
  // successful listings are not tracked here; the fixture checks those by comparing `handedOut`
  // with `freed`.
  ~HostSections() {
    for (auto& [records, count] : leftBehind_) Release(records, count);
  }

  HRESULT answer = S_OK;
  bool giveList = true;
  bool giveSetter = true;
  // Borrowed pointers. List adds one reference per record when it hands them out, so a test may
  // change this vector between calls.
  std::vector<rig::FakeObject*> current;
  LONG options = 0;
  // An arbitrary value that List gives out and the tests expect to arrive at the setter unchanged.
  LONG_PTR context = 0x5EC7;
  std::vector<LONG> kinds;
  // Counts successful listings that gave an array, to be matched one for one by `freed`. A listing
  // with giveList false or with a failing answer does not count.
  int handedOut = 0;
  int freed = 0;

 private:
  HRESULT List(IUnknown*, LONG kind, SectionRecord** records, LONG_PTR* pContext, LONG* count,
               ISectionListSetter** pSetter, LONG* pOptions) {
    kinds.push_back(kind);
    *records = nullptr;
    *count = 0;
    // Tells two kinds of emptiness apart. With giveList false the caller sees a null array and
    // count 0; with an empty `current` it sees a real array of count 0, which still has to be
    // given back through 12097.
    if (giveList) {
      *count = static_cast<LONG>(current.size());
      *records = new SectionRecord[current.size() + 1]();
      // Each record owns a reference, dropped later by Release. Its flags are 7 while the
      // replacing tests expect 0x80000000, so an old record passed on as a new one would show.
      for (std::size_t i = 0; i < current.size(); ++i) {
        (*records)[i].object = current[i]->AsUnknown();
        (*records)[i].object->AddRef();
        (*records)[i].iid = IID_IProfileElement;
        (*records)[i].flags = 7;
      }
      // S_FALSE passes SUCCEEDED, so a list given with it belongs to the caller and must be freed,
      // even though the caller then reports a failure of its own.
      if (SUCCEEDED(answer))
        ++handedOut;
      else
        leftBehind_.emplace_back(*records, *count);
    }
    if (pContext) *pContext = context;
    if (pOptions) *pOptions = options;
    if (pSetter) {
      // A failed listing leaves the setter there without a reference for
      // the caller: it must not release it.
      *pSetter = giveSetter ? setter_ : nullptr;
      // Only a successful listing transfers a reference on the setter. The caller's release is
      // balanced by this AddRef, so releasing after a failure would take away a reference it was
      // not given.
      if (*pSetter && SUCCEEDED(answer)) setter_->AddRef();
    }
    return answer;
  }
  // Takes back the records of a successful listing and clears the caller's pointer and count, so a
  // second free of the same variables finds a null array and count 0.
  HRESULT Free(SectionRecord** records, LONG* count) {
    // Left-behind arrays are recognised by address. The test is marked as failed and the records
    // are kept, because the destructor will release them and doing it here as well would free them
    // twice.
    for (const auto& left : leftBehind_) {
      if (left.first != *records) continue;
      ADD_FAILURE() << "the records of a failed listing were given back";
      return S_OK;
    }
    Release(*records, *count);
    *records = nullptr;
    *count = 0;
    ++freed;
    return S_OK;
  }
  static void Release(SectionRecord* records, LONG count) {
    for (LONG i = 0; i < count; ++i) records[i].object->Release();
    delete[] records;
  }

  FakeSetter* setter_;
  std::vector<std::pair<SectionRecord*, LONG>> leftBehind_;
  // Both overrides capture `this`. As the last members they are destroyed before the setter
  // pointer and the left-behind list that they use.
  host::ScopedOrdinal<Module::PartModelling, 12096> list_{
      [this](IUnknown* f, LONG k, SectionRecord** r, LONG_PTR* c, LONG* n, ISectionListSetter** s, LONG* o) {
        return List(f, k, r, c, n, s, o);
      }};
  host::ScopedOrdinal<Module::PartModelling, 12097> free_{
      [this](SectionRecord** r, LONG* n) { return Free(r, n); }};
};

// Holds the steered services, three sections and the setter, and records the announcements. A test
// sets `current`, `options` and the answers, makes one call, and then compares the setter's copy,
// `announced` and the journal. The balance of lists and unpacked arrays is checked after each test
// without its asking.
class SectionLists : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = Make<rig::FakeUnknown>("feature");
    setter = Make<FakeSetter>();
    sections = std::make_unique<HostSections>(setter);
    for (int i = 0; i < 3; ++i) made.push_back(Make<SectionFake>("section"));
    // A baseline rather than an expected 0, so TearDown measures only what this test left behind.
    // The journal is cleared last to keep the setup's own calls out of it.
    arraysBefore = host::LiveObjectArrayCount();
    host::ClearOrdinalJournal();
  }
  void TearDown() override {
    EXPECT_EQ(sections->handedOut, sections->freed) << "a host section list was not given back";
    EXPECT_EQ(arraysBefore, host::LiveObjectArrayCount()) << "an unpacked array was left unfreed";
    // The counters above are read before this destroys them. The reset also comes before the base
    // teardown, so that references held by left-behind records are dropped first.
    sections.reset();
    ServerTest::TearDown();
  }
  // A VT_UNKNOWN array with lower bound 1, as the feature classes make it.
  SafeArrayPtr Objects(const std::vector<rig::FakeObject*>& objects) {
    SAFEARRAYBOUND bound{static_cast<ULONG>(objects.size()), 1};
    SafeArrayPtr array(SafeArrayCreate(VT_UNKNOWN, 1, &bound));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
      // Element 0 of the vector goes to index 1, element 1 to index 2, matching the lower bound.
      // Code that assumed indices from 0 would miss the last object. A null entry is stored as a
      // null element, which the failure table needs.
      LONG index = i + 1;
      SafeArrayPutElement(array.Get(), &index, objects[static_cast<std::size_t>(i)]
                                                   ? objects[static_cast<std::size_t>(i)]->AsUnknown()
                                                   : nullptr);
    }
    return array;
  }

  rig::FakeUnknown* feature = nullptr;
  FakeSetter* setter = nullptr;
  std::unique_ptr<HostSections> sections;
  // By convention of the tests below, made[2] stands for the current section and made[0] and
  // made[1] for the replacements, so old and new cannot be confused.
  std::vector<rig::FakeObject*> made;
  long arraysBefore = 0;
  // The announcements (216) by object identity, and the answers of 216 in turn.
  std::vector<SeenRecord> announced;
  std::vector<HRESULT> announceAnswers;
  HRESULT completeAnswer = S_OK;
  host::ScopedOrdinal<Module::DocumentEngine, 216> announce_{[this](IUnknown* object, const IID* riid) {
    announced.push_back({IdentityOf(object), *riid, 0});
    // The index of the call being answered, as it was recorded just before; a refused announcement
    // therefore counts in `announced` too. With the answers {S_OK, E_ACCESSDENIED} the first call
    // is accepted, the second refused, and a third would get S_OK.
    const std::size_t n = announced.size() - 1;
    return n < announceAnswers.size() ? announceAnswers[n] : S_OK;
  }};
  host::ScopedOrdinal<Module::DocumentEngine, 217> complete_{[this] { return completeAnswer; }};
  // Fails on purpose each time. A replacement that still returns the completion's answer proves
  // that this result is disregarded.
  host::ScopedOrdinal<Module::PartModelling, 12483> recompute_{[this](IUnknown* f, LONG mode) {
    EXPECT_EQ(feature->AsUnknown(), f);
    EXPECT_EQ(2, mode);
    return E_FAIL;  // not examined
  }};
};

// ---------------------------------------------------------------- reading

TEST_F(SectionLists, GetHandsOutTheObjectsOfTheList) {
  struct Case {
    const char* name;
    LONG kind;
    std::size_t sections;
    HRESULT answer;
    bool giveList;
    HRESULT expected;
  };
  // The expected result is S_OK only when the listing says S_OK and gives at least one section.
  // S_FALSE, other errors, a missing list and an empty list all become E_FAIL, so the host's own
  // code does not reach the caller.
  const Case cases[] = {
      {"a loft of three sections", 51, 3, S_OK, true, S_OK},
      {"the first list of a sweep", 69, 1, S_OK, true, S_OK},
      {"none of that kind", 51, 2, S_FALSE, true, E_FAIL},
      {"a failing listing", 51, 2, E_ACCESSDENIED, true, E_FAIL},
      {"no list", 51, 0, S_OK, false, E_FAIL},
      {"an empty list", 51, 0, S_OK, true, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearOrdinalJournal();
    sections->kinds.clear();
    sections->answer = c.answer;
    sections->giveList = c.giveList;
    sections->current.assign(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(c.sections));
    // Recognisable starting values: after a failure both must still be as they are set here, which
    // shows that the outputs are written only on success.
    LONG count = -7;
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(c.expected, GetFeatureSectionArray(feature, c.kind, &count, &array));
    EXPECT_EQ(std::vector<LONG>{c.kind}, sections->kinds);
    // A failed listing's records are not given back: they are not the caller's.
    EXPECT_EQ((c.giveList && SUCCEEDED(c.answer) ? std::vector<int>{12096, 12097} : std::vector<int>{12096}),
              PartModellingCalls());
    if (FAILED(c.expected)) {
      EXPECT_EQ(-7, count);
      EXPECT_EQ(nullptr, array);
      continue;
    }
    ASSERT_NE(nullptr, array);
    // Takes over the array at once, so it is destroyed even when an assertion below leaves the
    // test early.
    SafeArrayPtr owned(array);
    EXPECT_EQ(static_cast<LONG>(c.sections), count);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(array, &vt);
    EXPECT_EQ(VT_UNKNOWN, vt);
    // The array made for the caller is indexed from 0, unlike the one the feature classes pass in,
    // and keeps the order of the host's list. Reading an element adds a reference, hence the
    // Release.
    for (LONG i = 0; i < count; ++i) {
      IUnknown* element = nullptr;
      ASSERT_EQ(S_OK, SafeArrayGetElement(array, &i, &element));
      EXPECT_EQ(made[static_cast<std::size_t>(i)]->AsUnknown(), IdentityOf(element));
      element->Release();
    }
  }
}

// Each argument is left out in turn. The empty journal shows that the check comes before the
// listing, so there is nothing to free on this path.
TEST_F(SectionLists, GetWithoutItsArgumentsAsksNothing) {
  LONG count = 0;
  SAFEARRAY* array = nullptr;
  EXPECT_EQ(E_INVALIDARG, GetFeatureSectionArray(nullptr, 51, &count, &array));
  EXPECT_EQ(E_INVALIDARG, GetFeatureSectionArray(feature, 51, nullptr, &array));
  EXPECT_EQ(E_INVALIDARG, GetFeatureSectionArray(feature, 51, &count, nullptr));
  EXPECT_TRUE(host::OrdinalJournal().empty());
}

// ---------------------------------------------------------------- replacing

// The descriptor by the current list's options word: the record list when it
// is negative, the one record itself under bit 0x10, otherwise nothing.
TEST_F(SectionLists, SetDescribesTheNewListByTheOptionsWord) {
  // The record expected for a new section: its identity, the section interface and the flag word
  // 0x80000000, independent of the flags 7 in the current list.
  const auto section = [&](std::size_t i) {
    return SeenRecord{made[i]->AsUnknown(), IID_IProfileElement, 0x80000000u};
  };
  enum Form { kList, kSingle, kNothing };
  struct Case {
    const char* name;
    LONG options;
    std::size_t sections;
    Form form;
  };
  // The sign is tested before bit 0x10: 0x80000010 has both and still gives a list. 0x11 has the
  // bit, but two sections do not fit in one record, so nothing is described. 0x1 has neither, so
  // even a single section is left out of the descriptor.
  const Case cases[] = {
      {"negative, two sections", static_cast<LONG>(0x80000001u), 2, kList},
      {"negative with bit 0x10, one section", static_cast<LONG>(0x80000010u), 1, kList},
      {"bit 0x10, one section", 0x10, 1, kSingle},
      {"bit 0x10, two sections", 0x11, 2, kNothing},
      {"neither, one section", 0x1, 1, kNothing},
  };
  // A section that is not among the given ones, so a descriptor built from the old list would not
  // match.
  sections->current = {made[2]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sections->options = c.options;
    setter->calls = 0;
    announced.clear();
    host::ClearOrdinalJournal();
    std::vector<rig::FakeObject*> given(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(c.sections));
    SafeArrayPtr array = Objects(given);
    EXPECT_EQ(S_OK, SetFeatureSectionArray(feature, 69, static_cast<LONG>(c.sections), array.Get(), 0));
    ASSERT_EQ(1, setter->calls);
    // The context and options of the listing must reach the setter unaltered; the services
    // interpret them, not the function under test.
    EXPECT_EQ(0x5EC7, setter->context);
    EXPECT_EQ(c.options, setter->options);
    EXPECT_EQ(0, setter->reserved);
    std::vector<SeenRecord> expected;
    for (std::size_t i = 0; i < c.sections; ++i) expected.push_back(section(i));
    switch (c.form) {
      case kList:
        EXPECT_EQ(static_cast<LONG>(c.sections), setter->listForm.count);
        EXPECT_EQ(0u, setter->listForm.reservedSum);
        EXPECT_EQ(0x80000000u, setter->listForm.flags);
        EXPECT_EQ(expected, setter->listRecords);
        break;
      case kSingle: EXPECT_EQ(section(0), setter->single); break;
      case kNothing: EXPECT_TRUE(setter->allZero); break;
    }
    // Every section announced under the section identifier, then the change completed.
    std::vector<SeenRecord> announcedAs;
    for (std::size_t i = 0; i < c.sections; ++i) announcedAs.push_back({made[i]->AsUnknown(), IID_IProfileElement, 0});
    EXPECT_EQ(announcedAs, announced);
    // The whole order for two sections is 12096, 13009, 216, 216, 217. The last argument of the
    // call is 0, so no 12483 stands between the announcements and the completion.
    std::vector<HostCall> calls{Pm(12096), Pm(13009)};
    calls.insert(calls.end(), c.sections, De(216));
    calls.push_back(De(217));
    EXPECT_EQ(calls, FirstHostCalls(calls.size()));
  }
  // One listing per replacement, each with the caller's kind passed through. The list is not
  // cleared in the loop, so it holds one 69 per case.
  EXPECT_EQ(std::vector<LONG>(std::size(cases), 69), sections->kinds);
}

// The surface features ask for a recompute between the announcements and the
// completion; its answer is not examined, the completion's is returned.
TEST_F(SectionLists, SetWithARecomputeAndTheCompletionsAnswer) {
  sections->current = {made[0], made[1]};
  sections->options = -1;
  SafeArrayPtr array = Objects({made[0]});
  // S_FALSE differs both from a plain S_OK and from the recompute's E_FAIL, so the returned value
  // can only be the completion's.
  completeAnswer = S_FALSE;
  EXPECT_EQ(S_FALSE, SetFeatureSectionArray(feature, 51, 1, array.Get(), 1));
  const std::vector<HostCall> calls = HostCalls();
  EXPECT_EQ((std::vector<HostCall>{Pm(12096), Pm(13009), De(216), Pm(12483), De(217)}), FirstHostCalls(5));
  // These two are absent from the first five calls, so they come after the completion. Each must
  // occur exactly once, but their order is left open.
  EXPECT_EQ(1, std::count(calls.begin(), calls.end(), Pm(13018)));
  EXPECT_EQ(1, std::count(calls.begin(), calls.end(), Pm(12097)));
}

TEST_F(SectionLists, SetFailures) {
  auto* notASection = Make<rig::FakeUnknown>("object that is no section");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<rig::FakeObject*> given;
    HRESULT expected;
    int setterCalls;
  };
  // Replacing an empty list by none is the one S_OK here, and the setter is not called for it. Bad
  // client objects give E_INVALIDARG, while failures of the host's steps become E_FAIL. The last
  // column shows how far the call got: 0 means that it stopped before the setter.
  const Case cases[] = {
      {"no list of that kind", [&] { sections->answer = S_FALSE; }, {made[0]}, E_FAIL, 0},
      {"a failing listing", [&] { sections->answer = E_ACCESSDENIED; }, {made[0]}, E_FAIL, 0},
      {"no list", [&] { sections->giveList = false; }, {made[0]}, E_FAIL, 0},
      {"no setter", [&] { sections->giveSetter = false; }, {made[0]}, E_FAIL, 0},
      // The current list is empty: the new sections are not dropped unseen.
      {"an empty list", [&] { sections->current.clear(); }, {made[0]}, E_FAIL, 0},
      {"an empty list replaced by none", [&] { sections->current.clear(); }, {}, S_OK, 0},
      // An object that is no section would be called for methods it lacks.
      {"an object that is no section", [] {}, {made[0], notASection}, E_INVALIDARG, 0},
      {"a null object", [] {}, {made[0], nullptr}, E_INVALIDARG, 0},
      {"the setter fails", [&] { setter->answer = E_ACCESSDENIED; }, {made[0]}, E_FAIL, 1},
      {"an announcement fails", [&] { announceAnswers = {S_OK, E_ACCESSDENIED}; }, {made[0], made[1]}, E_FAIL, 1},
      {"the completion fails", [&] { completeAnswer = E_ACCESSDENIED; }, {made[0]}, E_FAIL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes shared state, so everything a case may alter is put back before `arrange`
    // runs. A new case that touches another member needs a reset here as well.
    sections->answer = S_OK;
    sections->giveList = true;
    sections->giveSetter = true;
    sections->current = {made[2]};
    sections->options = -1;
    setter->answer = S_OK;
    setter->calls = 0;
    announceAnswers.clear();
    completeAnswer = S_OK;
    announced.clear();
    c.arrange();
    host::ClearOrdinalJournal();
    SafeArrayPtr array = Objects(c.given);
    EXPECT_EQ(c.expected, SetFeatureSectionArray(feature, 51, static_cast<LONG>(c.given.size()), array.Get(), 1));
    EXPECT_EQ(c.setterCalls, setter->calls);
    // Sections are announced only after the setter has accepted the new list, so a call that stops
    // earlier must leave no announcement.
    if (c.setterCalls == 0) {
      EXPECT_TRUE(announced.empty());
    }
  }
  // A failed announcement ends the announcing: no recompute, no completion.
  sections->current = {made[2]};
  announced.clear();
  // The very first announcement is refused, so nothing was accepted and there is nothing to
  // complete. The other settings carry over from the table: the listing and the setter both answer
  // S_OK.
  announceAnswers = {E_ACCESSDENIED};
  completeAnswer = S_OK;
  host::ClearOrdinalJournal();
  SafeArrayPtr array = Objects({made[0], made[1]});
  EXPECT_EQ(E_FAIL, SetFeatureSectionArray(feature, 51, 2, array.Get(), 1));
  EXPECT_EQ(1u, announced.size());
  const std::vector<HostCall> calls = HostCalls();
  EXPECT_EQ(0, std::count(calls.begin(), calls.end(), Pm(12483)));
  EXPECT_EQ(0, std::count(calls.begin(), calls.end(), De(217)));
  // A refusal after an accepted announcement: no recompute, and what was
  // announced is completed once.
  sections->current = {made[2]};
  announced.clear();
  // Now made[0] is accepted and made[1] refused. The result is still E_FAIL although the
  // completion answers S_OK, so the refusal outranks it.
  announceAnswers = {S_OK, E_ACCESSDENIED};
  host::ClearOrdinalJournal();
  EXPECT_EQ(E_FAIL, SetFeatureSectionArray(feature, 51, 2, array.Get(), 1));
  EXPECT_EQ(2u, announced.size());
  const std::vector<HostCall> completed = HostCalls();
  EXPECT_EQ(0, std::count(completed.begin(), completed.end(), Pm(12483)));
  EXPECT_EQ(1, std::count(completed.begin(), completed.end(), De(217)));
}

// The client's count and array are checked before the host hears of them.
TEST_F(SectionLists, SetChecksItsArgumentsFirst) {
  SafeArrayPtr two = Objects({made[0], made[1]});
  SAFEARRAYBOUND bound{2, 0};
  // Each bad array is wrong in one respect only. This one has two elements for a count of 2 but
  // holds numbers; the square one has a single object element for a count of 1 but two dimensions.
  SafeArrayPtr numbers(SafeArrayCreate(VT_I4, 1, &bound));
  SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
  SafeArrayPtr square(SafeArrayCreate(VT_UNKNOWN, 2, bounds));
  struct Case {
    const char* name;
    IUnknown* feature;
    LONG count;
    SAFEARRAY* array;
  };
  const Case cases[] = {
      {"no feature", nullptr, 2, two.Get()},       {"a count beyond the array", feature, 3, two.Get()},
      {"a negative count", feature, -1, two.Get()}, {"no array", feature, 0, nullptr},
      {"an array of numbers", feature, 2, numbers.Get()}, {"two dimensions", feature, 1, square.Get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(E_INVALIDARG, SetFeatureSectionArray(c.feature, 51, c.count, c.array, 0));
  }
  // Checked once after the loop, which is enough because nothing clears the journal in between: a
  // host call in any of the cases would still be there.
  EXPECT_TRUE(host::OrdinalJournal().empty());
  EXPECT_EQ(0, setter->calls);
}

// ---------------------------------------------------------------- end tangents

using EdgeProxyFake = rig::HostFake<Mock<IMultiProxy>>;
using PointFake = rig::HostFake<Mock<IMatrixSource>>;

// Appends to the list the caller passed in, without clearing it, and succeeds.
ACTION_P(GiveEntities, tags) {
  for (KernelTag tag : tags) arg0->Append(tag);
  return S_OK;
}
ACTION_P(GivePosition, p) {
  for (int k = 0; k < 3; ++k) arg0[k] = p[k];
  return S_OK;
}

using Vec = std::array<double, 3>;
// K and V convert between the kernel's structure and a std::array, which the tests can write as a
// literal and compare with ==.
KernelVector K(const Vec& v) { return KernelVector{{v[0], v[1], v[2]}}; }
Vec V(const KernelVector& k) { return {k.coord[0], k.coord[1], k.coord[2]}; }

// A kernel that knows one edge (tag 201; tags from 200 on are edges, from
// 100 on faces): its precision, its ends, its curve (or its first fin's)
// and the curve's first derivative.
struct KernelEdge {
  double precision = 1e-6;
  // The lengths are chosen to tell the sources apart: the start tangent gives 2.5, the end tangent
  // 3, and the curve's derivative (3, 4, 0) gives 5.
  Vec start{0, 0, 0}, startTangent{0, 2.5, 0}, end{10, 0, 0}, endTangent{0, 0, 3};
  KernelTag curve = 301;
  KernelTag finCurve = 302;
  Vec derivative{3, 4, 0};
  // The kernel's return code for the evaluation: 0 is success, any other value a failure.
  int evalAnswer = 0;
  std::vector<std::pair<KernelTag, Vec>> parameterised;  // curve, position

  host::ScopedOrdinal<Module::Kernel, host::kVX_ENTITY_ask_class> cls{[](KernelTag tag, int* c) {
    *c = tag >= 200 ? VX_CLASS_EDGE : tag >= 100 ? VX_CLASS_FACE : 5001;
    return 0;
  }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_EDGE_ask_precision> prec{[this](KernelTag, double* p) {
    *p = precision;
    return 0;
  }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_EDGE_find_end_tangents> ends{
      [this](KernelTag, KernelVector* s, KernelVector* st, KernelVector* e, KernelVector* et) {
        *s = K(start);
        *st = K(startTangent);
        *e = K(end);
        *et = K(endTangent);
        return 0;
      }};
  // A `curve` of 0 stands for an edge that has none, which sends the search on to the first fin
  // (401) and its curve 302.
  host::ScopedOrdinal<Module::Kernel, host::kVX_EDGE_ask_curve> edgeCurve{[this](KernelTag, KernelTag* c) {
    *c = curve;
    return 0;
  }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_EDGE_ask_first_fin> fin{[](KernelTag, KernelTag* f) {
    *f = 401;
    return 0;
  }};
  host::ScopedOrdinal<Module::Kernel, host::kVX_FIN_ask_curve> finCurveOf{[this](KernelTag f, KernelTag* c) {
    EXPECT_EQ(401, f);
    *c = finCurve;
    return 0;
  }};
  // Notes which curve was asked about which position, then answers with the fixed parameter 0.25
  // that the evaluation expects to be given back.
  host::ScopedOrdinal<Module::Kernel, host::kVX_CURVE_parameterise_vector> param{
      [this](KernelTag c, const KernelVector* p, double* t) {
        parameterised.emplace_back(c, V(*p));
        *t = 0.25;
        return 0;
      }};
  // One derivative means two results: the position first, then the tangent. The position (9, 9, 9)
  // is expected nowhere, so reading the wrong entry shows. Both are written even when the answer
  // is a failure, to prove that the caller then ignores them.
  host::ScopedOrdinal<Module::Kernel, host::kVX_CURVE_eval> eval{
      [this](KernelTag, double t, int derivatives, KernelVector* results) {
        EXPECT_EQ(0.25, t);
        EXPECT_EQ(1, derivatives);
        results[0] = K({9, 9, 9});
        results[1] = K(derivative);
        return evalAnswer;
      }};
};

class Tangents : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    edgeProxy = Make<EdgeProxyFake>("edge proxy");
    // Two edges are given so that the tests show the first one, 201, being used.
    ON_CALL(*edgeProxy, GetEntities(_, 0, 0)).WillByDefault(GiveEntities(std::vector<KernelTag>{201, 202}));
    host::ClearOrdinalJournal();
  }
  void TearDown() override {
    // JArray holds plain pointers here, so the references taken in SetPoints have to be dropped by
    // hand.
    for (LONG i = 0; i < points.GetSize(); ++i)
      if (points[i]) points[i]->Release();
    ServerTest::TearDown();
  }
  PointFake* PointAt(const Vec& p) {
    auto* point = Make<PointFake>("point");
    ON_CALL(*point, GetPosition(_)).WillByDefault(GivePosition(p));
    return point;
  }
  // The curve's points, in order (the list holds a reference to each).
  void SetPoints(const std::vector<Vec>& positions) {
    for (const Vec& p : positions) {
      PointFake* point = PointAt(p);
      point->AddRef();
      points.Add(point->Identity());
    }
  }
  int KernelCalls(int key) const {
    int n = 0;
    for (const host::OrdinalCall& call : host::OrdinalJournal())
      n += call.module == Module::Kernel && call.ordinal == key ? 1 : 0;
    return n;
  }

  EdgeProxyFake* edgeProxy = nullptr;
  JArray<IUnknown*> points;
  KernelEdge kernel;
};

// Where the tangent comes from and what magnitude it gives: the unit tangent
// of the curve (3/5, 4/5) gives the mean spacing of the points (0,0,0),
// (1,0,0), (1,2,0): (1 + 2) / 2.
TEST_F(Tangents, EndTangentByWhereThePointLies) {
  SetPoints({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
  struct Case {
    const char* name;
    Vec position;
    KernelTag curve;
    Vec derivative;
    double magnitude;
    bool evaluated;
  };
  // The first two positions are 1e-7 from an end, within the edge's precision of 1e-6, so the
  // end's tangent is used and no curve is evaluated. From (4, 1, 0) the curve is asked: (3, 4, 0)
  // has length 5, while (0.6, 0.8, 0) has length 1 and gives the point spacing 1.5 instead.
  const Case cases[] = {
      {"at the start", {0, 1e-7, 0}, 301, {3, 4, 0}, 2.5, false},
      {"at the end", {10, 0, 1e-7}, 301, {3, 4, 0}, 3.0, false},
      {"inside, a tangent of length 5", {4, 1, 0}, 301, {3, 4, 0}, 5.0, true},
      {"inside, a unit tangent", {4, 1, 0}, 301, {0.6, 0.8, 0}, 1.5, true},
      {"on an edge without a curve", {4, 1, 0}, 0, {0, 2.5, 0}, 2.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearOrdinalJournal();
    kernel.curve = c.curve;
    kernel.derivative = c.derivative;
    kernel.parameterised.clear();
    PointFake* point = PointAt(c.position);
    double magnitude = -1;
    EXPECT_EQ(S_OK, GetEndTangentFromEdge(edgeProxy, point, &points, &magnitude));
    EXPECT_DOUBLE_EQ(c.magnitude, magnitude);
    EXPECT_EQ(c.evaluated ? 1 : 0, KernelCalls(host::kVX_CURVE_eval));
    if (c.evaluated) {
      ASSERT_EQ(1u, kernel.parameterised.size());
      EXPECT_EQ(c.curve ? 301 : 302, kernel.parameterised[0].first);
      EXPECT_EQ(c.position, kernel.parameterised[0].second);
    }
    // The fin is a fallback: it is asked once when the edge has no curve and not at all otherwise.
    EXPECT_EQ(c.curve ? 0 : 1, KernelCalls(host::kVX_FIN_ask_curve));
  }
}

// The boundary-representation module is asked first; a tangent it gives
// ends the search.
TEST_F(Tangents, TheModulesTangentComesFirst) {
  PointFake* point = PointAt({4, 1, 0});
  // Answers 1 with a tangent of length 7, which no kernel source of the fixture gives. The
  // arguments must be the proxy's first edge, the proxy and point objects, and the point's
  // position.
  host::ScopedOrdinal<Module::PartBrep, 36016> brep(
      [&](KernelTag edge, IUnknown* proxy, IUnknown* p, KernelVector position, KernelVector* tangent) {
        EXPECT_EQ(201, edge);
        EXPECT_EQ(edgeProxy->Identity(), IdentityOf(proxy));
        EXPECT_EQ(point->Identity(), IdentityOf(p));
        EXPECT_EQ((Vec{4, 1, 0}), V(position));
        *tangent = K({0, 0, 7});
        return 1;
      });
  double magnitude = -1;
  EXPECT_EQ(S_OK, GetEndTangentFromEdge(edgeProxy, point, &points, &magnitude));
  EXPECT_DOUBLE_EQ(7.0, magnitude);
  // Asking the precision begins the kernel's search, so no such call means that the search was not
  // started.
  EXPECT_EQ(0, KernelCalls(host::kVX_EDGE_ask_precision));
}

TEST_F(Tangents, EndTangentFailures) {
  SetPoints({{0, 0, 0}, {1, 0, 0}});
  auto* refusing = Make<rig::FakeUnknown>("object without a position");
  auto* point = PointAt({4, 1, 0});
  struct Case {
    const char* name;
    std::function<void()> arrange;
    IUnknown* point;
    HRESULT expected;
  };
  // Errors of the proxy and of the point come back unchanged, a kernel failure becomes E_FAIL, and
  // a proxy whose first entity is not an edge is E_INVALIDARG. A zero-length tangent counts as
  // success but leaves the magnitude as it was.
  const Case cases[] = {
      {"a proxy over a face", [&] {
         ON_CALL(*edgeProxy, GetEntities(_, 0, 0)).WillByDefault(GiveEntities(std::vector<KernelTag>{101}));
       }, point->Identity(), E_INVALIDARG},
      {"a proxy over nothing", [&] {
         ON_CALL(*edgeProxy, GetEntities(_, 0, 0)).WillByDefault(Return(S_OK));
       }, point->Identity(), E_INVALIDARG},
      {"the entities cannot be listed", [&] {
         ON_CALL(*edgeProxy, GetEntities(_, 0, 0)).WillByDefault(Return(E_ACCESSDENIED));
       }, point->Identity(), E_ACCESSDENIED},
      {"a point without a position", [] {}, refusing, E_NOINTERFACE},
      {"the point's position fails", [&] { ON_CALL(*point, GetPosition(_)).WillByDefault(Return(E_ABORT)); },
       point->Identity(), E_ABORT},
      {"the kernel cannot evaluate", [&] { kernel.evalAnswer = 5; }, point->Identity(), E_FAIL},
      {"a zero-length tangent", [&] { kernel.derivative = {0, 0, 0}; }, point->Identity(), S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A later ON_CALL takes precedence over an earlier one, so repeating the defaults here undoes
    // what the previous case arranged, and `arrange` can then override them again.
    ON_CALL(*edgeProxy, GetEntities(_, 0, 0)).WillByDefault(GiveEntities(std::vector<KernelTag>{201}));
    ON_CALL(*point, GetPosition(_)).WillByDefault(GivePosition(Vec{4, 1, 0}));
    kernel.evalAnswer = 0;
    kernel.derivative = {3, 4, 0};
    c.arrange();
    double magnitude = -1;
    EXPECT_EQ(c.expected, GetEndTangentFromEdge(edgeProxy, c.point, &points, &magnitude));
    EXPECT_EQ(-1, magnitude);  // written on success only, and not for a zero-length tangent
  }
  double magnitude = -1;
  EXPECT_EQ(E_INVALIDARG, GetEndTangentFromEdge(nullptr, point, &points, &magnitude));
  EXPECT_EQ(E_INVALIDARG, GetEndTangentFromEdge(edgeProxy, nullptr, &points, &magnitude));
  EXPECT_EQ(E_INVALIDARG, GetEndTangentFromEdge(edgeProxy, point, nullptr, &magnitude));
  EXPECT_EQ(E_INVALIDARG, GetEndTangentFromEdge(edgeProxy, point, &points, nullptr));
}

// The magnitude of a tangent: its length, or for a unit one (within the
// system tolerance) the mean spacing of the points, each of which must give
// its position.
TEST_F(Tangents, MagnitudeTable) {
  SetPoints({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
  struct Case {
    const char* name;
    Vec tangent;
    std::vector<std::pair<bool, Vec>> points;  // false: a null point
    HRESULT expected;
    double magnitude;  // -1: untouched
  };
  // (1.5, 2, 0) gives the square root of 6.25, which is 2.5. For the gap from (0, 0, 0) to (-1, 1,
  // 1) the expected 3.0 is 1 + 1 + 1, the sum of the absolute coordinate differences; the
  // straight-line distance would be about 1.73. A single point leaves no gap to average and is
  // refused.
  const Case cases[] = {
      {"length 2.5", {1.5, 2, 0}, {}, S_OK, 2.5},
      {"unit", {0, 0, 1}, {{true, {0, 0, 0}}, {true, {1, 0, 0}}, {true, {1, 2, 0}}}, S_OK, 1.5},
      {"unit within the tolerance", {1 + 1e-10, 0, 0}, {{true, {0, 0, 0}}, {true, {-1, 1, 1}}}, S_OK, 3.0},
      {"just beyond the tolerance", {1 + 1e-6, 0, 0}, {}, S_OK, 1 + 1e-6},
      {"zero", {0, 0, 0}, {}, S_OK, -1},
      {"unit, a null point", {1, 0, 0}, {{true, {0, 0, 0}}, {false, {}}}, E_FAIL, -1},
      {"unit, one point", {1, 0, 0}, {{true, {0, 0, 0}}}, E_INVALIDARG, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JArray<IUnknown*> list;
    // These points are added without a reference of the list's own, so nothing is released
    // afterwards, in contrast to the fixture's `points`.
    for (const auto& p : c.points) list.Add(p.first ? PointAt(p.second)->Identity() : nullptr);
    double magnitude = -1;
    EXPECT_EQ(c.expected, TangentMagnitude(K(c.tangent), &list, &magnitude));
    EXPECT_DOUBLE_EQ(c.magnitude, magnitude);
  }
  double magnitude = -1;
  EXPECT_EQ(E_INVALIDARG, TangentMagnitude(K({1, 0, 0}), nullptr, &magnitude));
  EXPECT_EQ(E_INVALIDARG, TangentMagnitude(K({1, 0, 0}), &points, nullptr));
}

// An edge tag of 0 gives no tangent and no failure; a kernel failure writes
// nothing.
TEST_F(Tangents, EdgeTangentAtPoint) {
  // A vector that no source gives, so an unwanted write shows. Since 0 is returned both for "no
  // tangent" and for a tangent found, a caller has to preset the vector to tell the two apart.
  KernelVector tangent = K({8, 8, 8});
  EXPECT_EQ(0, EdgeTangentAtPoint(edgeProxy, nullptr, 0, K({0, 0, 0}), &tangent));
  EXPECT_EQ((Vec{8, 8, 8}), V(tangent));
  EXPECT_TRUE(host::OrdinalJournal().empty());
  // The evaluation writes (3, 4, 0) and then fails. The return value is 1 and the caller's vector
  // must not have received that result.
  kernel.evalAnswer = 3;
  EXPECT_EQ(1, EdgeTangentAtPoint(edgeProxy, nullptr, 201, K({4, 1, 0}), &tangent));
  EXPECT_EQ((Vec{8, 8, 8}), V(tangent));
  kernel.evalAnswer = 0;
  EXPECT_EQ(0, EdgeTangentAtPoint(edgeProxy, nullptr, 201, K({4, 1, 0}), &tangent));
  EXPECT_EQ((Vec{3, 4, 0}), V(tangent));
}

}  // namespace
