// Attribute-set presence and the attribute-sets getter, through the document engine.
#include <gtest/gtest.h>

#include "framework/AttributeSets.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "rig.h"

namespace {

using host::Module;

// The tests compare exact journal sizes, so both journals are emptied first; entries left by an
// earlier test would otherwise be counted.
class AttributeSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ClearErrorJournal();
    host::ClearOrdinalJournal();
  }
  rig::FakeUnknown object_{"feature"};
};

TEST_F(AttributeSetTest, NullArgumentsAreReportedAndNothingIsAsked) {
  VARIANT_BOOL present = 7;
  // Each row sets just one argument to null, so every refusal has a single cause, and the three
  // rows account for the three reports expected below.
  struct Case {
    IUnknown* object;
    LPCOLESTR name;
    VARIANT_BOOL* out;
  } cases[] = {{nullptr, u"Set", &present}, {&object_, nullptr, &present}, {&object_, u"Set", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(E_INVALIDARG, TmplDynIsAttributeSetPresent(c.object, c.name, c.out));
  // The 7 survives even the calls that passed a valid output: arguments are refused before the
  // output is written.
  EXPECT_EQ(7, present);
  ASSERT_EQ(3u, host::ErrorJournal().size());
  for (const host::ErrorReport& r : host::ErrorJournal()) {
    EXPECT_EQ(E_INVALIDARG, r.hr);
    EXPECT_EQ(61, r.line);
    EXPECT_EQ("TmplDynIsAttributeSetPresent", r.memberName);
    // Only the part after the last backslash is compared. Without a backslash, `rfind` gives
    // `npos`, adding 1 wraps to 0, and the whole path is compared.
    EXPECT_EQ("attrmac", r.sourcePath.substr(r.sourcePath.rfind('\\') + 1));
  }
  EXPECT_TRUE(host::OrdinalJournal().empty());
}

TEST_F(AttributeSetTest, PresenceFollowsTheDocumentEnginesAnswer) {
  // Each row pairs the engine's answer, and whether it writes a set, with the result and presence
  // expected. Presence needs both a success and an object; only the not-found failure becomes
  // S_OK.
  struct Case {
    HRESULT engine;
    bool givesSet;
    HRESULT expected;
    VARIANT_BOOL present;
  } cases[] = {
      {S_OK, true, S_OK, VARIANT_TRUE},
      {S_FALSE, true, S_FALSE, VARIANT_TRUE},
      {S_OK, false, S_OK, VARIANT_FALSE},                           // nothing came back
      {host::DOCENGINE_E_NOTFOUND, true, S_OK, VARIANT_FALSE},      // the engine's not-found answer
      {E_ACCESSDENIED, true, E_ACCESSDENIED, VARIANT_FALSE},        // other failures are returned
      {E_ACCESSDENIED, false, E_ACCESSDENIED, VARIANT_FALSE},    // a failure is not "absent"
      {host::DOCENGINE_E_NOTFOUND, false, S_OK, VARIANT_FALSE},
  };
  for (const Case& c : cases) {
    rig::FakeUnknown set("attribute set");
    host::ScopedOrdinal<Module::DocumentEngine, 442> engine(
        [&](IUnknown* object, LPCOLESTR name, IUnknown** out, LONG flag) {
          EXPECT_EQ(static_cast<IUnknown*>(&object_), object);
          EXPECT_EQ(std::u16string_view(u"Coating"), std::u16string_view(name));
          EXPECT_EQ(1, flag);
          if (c.givesSet) {
            if (SUCCEEDED(c.engine)) set.AddRef();  // a failure leaves it without a reference for the caller
            *out = &set;
          }
          return c.engine;
        });
    // 5 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a value left unwritten would show.
    VARIANT_BOOL present = 5;
    EXPECT_EQ(c.expected, TmplDynIsAttributeSetPresent(&object_, u"Coating", &present)) << c.engine;
    EXPECT_EQ(c.present, present);
    // On success the count goes from 1 to 2 in the engine and back to 1. After a failure no
    // reference was added, so a release would take it to 0.
    EXPECT_EQ(1, set.RefCount()) << "the attribute set is released, a failure's never";
  }
  EXPECT_TRUE(host::ErrorJournal().empty());
}

TEST_F(AttributeSetTest, WithoutAnEngineTheAnswerIsNotImplemented) {
  VARIANT_BOOL present = VARIANT_TRUE;
  EXPECT_EQ(E_NOTIMPL, TmplDynIsAttributeSetPresent(&object_, u"Coating", &present));
  EXPECT_EQ(VARIANT_FALSE, present);
  ASSERT_EQ(1u, host::OrdinalJournal().size());
  EXPECT_EQ(442, host::OrdinalJournal()[0].ordinal);
  EXPECT_FALSE(host::OrdinalJournal()[0].provided);
}

TEST_F(AttributeSetTest, AttributeSetsGetterClearsTheOutputAndReturnsTheEnginesAnswer) {
  rig::FakeDispatch sets("attribute sets");
  host::ScopedOrdinal<Module::DocumentEngine, 488> engine([&](IUnknown* object, IDispatch** out, LONG flag) {
    EXPECT_EQ(static_cast<IUnknown*>(&object_), object);
    // The caller passed in 0x1, so null here proves the getter cleared the output before asking
    // the engine.
    EXPECT_EQ(nullptr, *out);
    EXPECT_EQ(1, flag);
    sets.AddRef();
    *out = &sets;
    return S_FALSE;
  });
  IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(S_FALSE, TmplDynGetAttributeSets(&object_, &out));
  EXPECT_EQ(static_cast<IDispatch*>(&sets), out);
  out->Release();
  EXPECT_EQ(E_INVALIDARG, TmplDynGetAttributeSets(&object_, nullptr));
}

}  // namespace
