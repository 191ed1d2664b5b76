// The identities idlc writes from the IDL and the object-map table, and the
// compile-time check of a class's stated identifiers against them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/ObjectMap.h"
#include "idl/part_identity.h"

namespace {

// The identity names the object-map row of its dispatch interface.
template <class Itf>
void ExpectIdentityIsTheRowsOf(const char* implementation) {
  using Identity = AutomationIdentity<Itf>;
  const ObjectMapRow* row = FindObjectMapRow(Identity::kDispIID);
  ASSERT_NE(nullptr, row) << implementation;
  EXPECT_STREQ(Identity::kClassName, row->className);
  EXPECT_TRUE(IsEqualGUID(Identity::kVtblIID, row->vtableIID)) << implementation;
  EXPECT_STREQ(implementation, Identity::kImplementation);
}

// A few classes of every kind: a document, a collection, a feature, a class
// near the end of the map.
TEST(Identity, IsTheObjectMapRowOfItsDispatchInterface) {
  ExpectIdentityIsTheRowsOf<IPartDocumentAuto>("CDPartDocument::IPartDocumentAutoImp");
  ExpectIdentityIsTheRowsOf<IExtrudedProtrusionsAuto>("CDExtrudedProtrusions::IExtrudedProtrusionsAutoImp");
  ExpectIdentityIsTheRowsOf<IThinAuto>("CDThin::IThinAutoImp");
  ExpectIdentityIsTheRowsOf<ITerminalsAuto>("CDTerminals::ITerminalsAutoImp");
}

static_assert(&AutomationIdentity<IThinAuto>::kDispIID == &DIID_Thin);
static_assert(&AutomationIdentity<IThinAuto>::kVtblIID == &IID_IThinAuto);
static_assert(kHasAutomationIdentity<IThinAuto>);

// Classes as the aggregate sees them.
struct StatesItsOwn {
  static constexpr const IID& kDispIID = DIID_Thin;
  static constexpr const IID& kVtblIID = IID_IThinAuto;
};
struct StatesAnother {
  static constexpr const IID& kDispIID = DIID_Thin;
  static constexpr const IID& kVtblIID = IID_IThickenAuto;
};
struct StatesNone {};
struct IOwnTestAuto : IUnknown {};  // a test's interface: no row, no identity
inline constexpr IID kOwnTestIID = MakeGuid("{0A0A0A0A-0000-0000-0000-0000000000AA}");
struct TestClass {
  static constexpr const IID& kDispIID = kOwnTestIID;
  static constexpr const IID& kVtblIID = kOwnTestIID;
};

static_assert(IdentityAgrees<StatesItsOwn, IThinAuto>());
static_assert(!IdentityAgrees<StatesAnother, IThinAuto>());
static_assert(!IdentityAgrees<StatesItsOwn, IThickenAuto>());
static_assert(IdentityAgrees<StatesNone, IThinAuto>());
static_assert(!kHasAutomationIdentity<IOwnTestAuto>);
static_assert(IdentityAgrees<TestClass, IOwnTestAuto>());

TEST(Identity, AClassStatingNoIdentifiersHasItsInterfaces) {
  EXPECT_EQ(&DIID_Thin, &(DispIIDOf<StatesNone, IThinAuto>()));
  EXPECT_EQ(&IID_IThinAuto, &(VtblIIDOf<StatesNone, IThinAuto>()));
  EXPECT_EQ(&IID_IThickenAuto, &(VtblIIDOf<StatesAnother, IThinAuto>()));  // what it states wins (and fails the check)
  EXPECT_EQ(&kOwnTestIID, &(DispIIDOf<TestClass, IOwnTestAuto>()));
}

TEST(Identity, SourceOfStatesOnlyThePath) {
  static constexpr SourceFile kSource = SourceOf<IThinAuto>(".\\src\\CDTHIN");
  EXPECT_STREQ(".\\src\\CDTHIN", kSource.path);
  EXPECT_STREQ("CDThin::IThinAutoImp", kSource.implementation);
}

}  // namespace
