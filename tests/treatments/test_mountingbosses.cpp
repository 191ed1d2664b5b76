// Mounting bosses and their collection, end to end: the rows of the common
// feature and collection members, the slot tables against PART.tlb, the
// boss's values, pattern members and stubs, and Add with its definition
// object filled in the setters' order over a fake unit table.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/documents.h"
#include "fakes/patterns.h"
#include "fakes/patterns_rec.h"
#include "fakes/treatments.h"
#include "fakes/treatments_rec.h"
#include "feature_suite.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/utility.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/treatments.h"

namespace {

// The newer order: the name through the part-modelling services; only the
// application and GetStyle report.
ZQ_SUITE_ROW(BossRow, rig::FeatureRow, MountingBoss, ".\\src\\MountingBoss", {.partServicesName = true},
             rig::kQuietFeatureLines);
ZQ_SUITE_ROW(BossCollectionRow, rig::CollectionRow, MountingBossCollection, ".\\src\\MountingBossCollection",
             {.application = rig::kReportsWithoutLine});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(MountingBoss, BossRow);
ZQ_COLLECTION_SUITE(MountingBossCollection, BossCollectionRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

class BossSlotTables : public rig::ServerTest {};

// The fifteen pairs in the automation order of their host slots, the pattern
// members on the pattern block, the stubs without a host call.
TEST_F(BossSlotTables, MountingBoss) {
  using B = IMountingBossInternal;
  using P = IPatternFeatureInternal;
  auto* boss = Make<rig::FeatureRecorder<B, P>>("host boss", DIID_MountingBoss, factory_.Get());
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<B>()) {
    const std::string member = row.member;
    if (member == "Reorder" || member == "FeatureEntryTwentyFour" || member == "get_SuppressVariable") continue;
    if (member == "get_Name" || member == "put_Name") row.calls.clear();  // the part-modelling services
    rows.push_back(row);
  }
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int reader : {6, 8, 10, 12, 22, 26, 28, 32, 30, 34, 14, 16, 18, 20}) {
      n.push_back("get_BossValue" + std::to_string(reader));
      n.push_back("put_BossValue" + std::to_string(reader));
    }
    return n;
  }();
  std::size_t i = 0;
  for (int reader : {6, 8, 10, 12, 22, 26, 28, 32, 30, 34, 14, 16, 18, 20}) {
    const bool truth = reader == 8 || reader == 22 || reader == 14 || reader == 18;
    rows.push_back({names[i++].c_str(), {truth ? rig::Slot<B>(reader) : rig::Slot<B>(reader, {rig::kClientArgs})}});
    rows.push_back({names[i++].c_str(), {truth ? rig::Slot<B>(reader + 1, {"1"})
                                               : rig::Slot<B>(reader + 1, {rig::kClientArgs})}});
  }
  rows.push_back({"SetBossValue24", {rig::Slot<B>(25, {rig::kClientArgs})}});
  rows.push_back({"GetBossValue24", {rig::Slot<B>(24)}});
  rows.push_back({"get_PatternPlane", {rig::Slot<P>(4)}});
  rows.push_back({"get_OccurrenceCount", {rig::Slot<P>(6, {rig::kClientArgs})}});
  rows.push_back({"GetOccurrences", {rig::Slot<P>(7), rig::Slot<P>(6)}});
  rows.push_back({"GetPatternValues", {rig::Slot<P>(8, {rig::kClientArgs})}});
  rows.push_back({"SetPatternPlane", {rig::Slot<P>(9)}});
  rows.push_back({"get_OccurrenceIndex", {rig::Slot<P>(10)}});
  rows.push_back({"BossEntrySixtyOne", {}});
  rows.push_back({"BossEntrySixtyTwo", {}});
  rig::ExpectSlotTable(boss, {DIID_MountingBoss, IID_IMountingBossAuto, rows,
                              {{"ProcessWithTarget", "MountingBoss/CommonFeatureMembers.Association"}}});
}

// Add: the tests below.
TEST_F(BossSlotTables, MountingBossCollection) {
  using I = IMountingBossCollectionInternal;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<I>>>("host bosses", DIID_MountingBossCollection, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_MountingBossCollection, IID_IMountingBossCollectionAuto,
                              rig::CommonCollectionRows<I>(), {{"Add", "BossesAdd.EveryValueLeftOut"}}});
}

// ---------------------------------------------------------------- the boss

using BossHost = rig::FakeHostObject<testing::NiceMock<Mock<IMountingBossInternal>>,
                                     testing::NiceMock<Mock<IPatternFeatureInternal>>>;

class BossMembers : public rig::FaceTest<BossHost, IMountingBossAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    boss = Open("host boss", DIID_MountingBoss, IID_IMountingBossAuto);
  }
  Mock<IMountingBossInternal>& Own() { return *boss; }
  Mock<IPatternFeatureInternal>& Pattern() { return *boss; }
  BossHost* boss = nullptr;
};

// Pairs 32 / 33: any host value but 0 reads as true, VARIANT_TRUE writes 1
// and anything else 0; a failed read leaves the output; slot 40 writes
// internal 25 and slot 41 reads internal 24; early- and late-bound.
TEST_F(BossMembers, ValuePairs) {
  std::vector<LONG> written;
  ON_CALL(Own(), SetBossValue8(_)).WillByDefault([&](LONG v) {
    written.push_back(v);
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->put_BossValue8(VARIANT_TRUE));
  EXPECT_EQ(S_OK, early_->put_BossValue8(1));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"BossValue8", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  EXPECT_EQ((std::vector<LONG>{1, 0, 1}), written);
  for (const auto& [host, expected] : std::vector<std::pair<LONG, VARIANT_BOOL>>{
           {2, VARIANT_TRUE}, {1, VARIANT_TRUE}, {0, VARIANT_FALSE}}) {
    EXPECT_CALL(Own(), GetBossValue8(_)).Times(2).WillRepeatedly([h = host](LONG* v) {
      *v = h;
      return S_OK;
    });
    VARIANT_BOOL out = 5;
    EXPECT_EQ(S_OK, early_->get_BossValue8(&out));
    EXPECT_EQ(expected, out);
    rig::LateCall late = rig::Invoke(dispatch_.Get(), u"BossValue8", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, late.hr);
    EXPECT_EQ(expected, late.result.boolVal);
  }
  EXPECT_CALL(Own(), GetBossValue8(_)).WillOnce(Return(E_ABORT));
  VARIANT_BOOL untouched = 5;
  EXPECT_EQ(E_ABORT, early_->get_BossValue8(&untouched));
  EXPECT_EQ(5, untouched);

  EXPECT_CALL(Own(), SetBossValue24(6)).Times(2).WillRepeatedly(Return(S_OK));
  EXPECT_EQ(S_OK, early_->SetBossValue24(6));
  EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), 40, DISPATCH_METHOD, std::vector<VARIANT>{rig::VarI4(6)}).hr);
  EXPECT_CALL(Own(), GetBossValue24(_)).WillOnce([](LONG* v) {
    *v = 12;
    return S_OK;
  });
  LONG value = 0;
  EXPECT_EQ(S_OK, early_->GetBossValue24(&value));
  EXPECT_EQ(12, value);
  boss->Refuse(IID_IMountingBossInternal);
  EXPECT_EQ(E_FAIL, early_->put_BossValue6(1.5));
  EXPECT_EQ(E_FAIL, early_->BossEntrySixtyTwo(3));
  EXPECT_TRUE(Reports().empty());
}

// Stub 61 writes 0 (it used to leave the value as it was); a null pointer is
// E_INVALIDARG.
TEST_F(BossMembers, StubWritesZero) {
  LONG value = 77;
  EXPECT_EQ(S_OK, early_->BossEntrySixtyOne(&value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(E_INVALIDARG, early_->BossEntrySixtyOne(nullptr));
  EXPECT_EQ(S_OK, early_->BossEntrySixtyTwo(3));
}

SAFEARRAY* BossUnknownArray(const std::vector<rig::FakeObject*>& objects) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]->AsUnknown());
  return array;
}

// The occurrences as a new SAFEARRAY of IDispatch; one without an automation
// face at the second element returns that failure and writes nothing; every
// reference comes back either way (the fixture checks).
TEST_F(BossMembers, OccurrenceList) {
  auto* first = Make<rig::FakeDispatch>("first occurrence");
  auto* second = Make<rig::FakeDispatch>("second occurrence");
  auto* faceless = Make<rig::FakeUnknown>("occurrence without a face");
  EXPECT_CALL(Pattern(), GetInputFeatures(_))
      .WillOnce([&](SAFEARRAY** out) {
        *out = BossUnknownArray({first, second});
        return S_OK;
      })
      .WillOnce([&](SAFEARRAY** out) {
        *out = BossUnknownArray({first, faceless});
        return S_OK;
      });
  EXPECT_CALL(Pattern(), GetInputFeatureCount(_)).Times(2).WillRepeatedly([](LONG* count) {
    *count = 2;
    return S_OK;
  });
  SAFEARRAY* occurrences = nullptr;
  ASSERT_EQ(S_OK, early_->GetOccurrences(&occurrences));
  SafeArrayPtr owned(occurrences);
  LONG index = 1;
  IDispatch* element = nullptr;
  ASSERT_EQ(S_OK, SafeArrayGetElement(occurrences, &index, &element));
  EXPECT_EQ(static_cast<IDispatch*>(second), element);
  element->Release();
  owned.Reset();
  occurrences = nullptr;
  EXPECT_EQ(E_NOINTERFACE, early_->GetOccurrences(&occurrences));
  EXPECT_EQ(nullptr, occurrences);
  EXPECT_EQ(E_INVALIDARG, early_->GetOccurrences(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The occurrence index: the object's IUnknown goes to the host and is
// released after the call (it used to be kept); early- and late-bound.
TEST_F(BossMembers, OccurrenceIndexReleasesTheObject) {
  auto* object = Make<rig::FakeDispatch>("occurrence object");
  EXPECT_CALL(Pattern(), GetOccurrenceIndex(object->AsUnknown(), _)).Times(2).WillRepeatedly([](IUnknown*, LONG* i) {
    *i = 3;
    return S_OK;
  });
  LONG index = 0;
  EXPECT_EQ(S_OK, early_->get_OccurrenceIndex(object, &index));
  EXPECT_EQ(3, index);
  rig::LateCall late =
      rig::Invoke(dispatch_.Get(), u"OccurrenceIndex", DISPATCH_PROPERTYGET, {rig::VarObject(object)});
  ASSERT_EQ(S_OK, late.hr);
  EXPECT_EQ(3, late.result.lVal);
  EXPECT_EQ(1, object->RefCount());
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(nullptr, &index));
  EXPECT_EQ(E_INVALIDARG, early_->get_OccurrenceIndex(object, nullptr));
}

// No pattern plane: the host's success and a null output.
TEST_F(BossMembers, PatternPlane) {
  auto* plane = Make<rig::FakeDispatch>("plane");
  EXPECT_CALL(Pattern(), GetPatternPlane(_)).WillOnce(Return(S_OK)).WillOnce(rig::GiveObject(plane));
  IDispatch* out = reinterpret_cast<IDispatch*>(0x10);
  EXPECT_EQ(S_OK, early_->get_PatternPlane(&out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(S_OK, early_->get_PatternPlane(&out));
  EXPECT_EQ(static_cast<IDispatch*>(plane), out);
  out->Release();
}

// ---------------------------------------------------------------- Add

using BossesHost = rig::FakeHostObject<testing::StrictMock<Mock<IMountingBossCollectionInternal>>>;

// The definition: every setter call journaled as "slot=value".
class BossDefinition : public rig::HostFake<Mock<IMountingBossDefinition>> {
 public:
  BossDefinition() : HostFake("boss definition") {
    auto d = [this](int slot) {
      return [this, slot](DOUBLE v) {
        journal.push_back(std::to_string(slot) + "=" + Text(v));
        return result;
      };
    };
    auto l = [this](int slot) {
      return [this, slot](LONG v) {
        journal.push_back(std::to_string(slot) + "=" + std::to_string(v));
        return result;
      };
    };
    ON_CALL(*this, SetBossValue3(_)).WillByDefault(d(3));
    ON_CALL(*this, SetBossFlag4(_)).WillByDefault(l(4));
    ON_CALL(*this, SetBossLength5(_)).WillByDefault(d(5));
    ON_CALL(*this, SetBossLength6(_)).WillByDefault(d(6));
    ON_CALL(*this, SetBossFlag7(_)).WillByDefault(l(7));
    ON_CALL(*this, SetBossLength8(_)).WillByDefault(d(8));
    ON_CALL(*this, SetBossCount9(_)).WillByDefault(l(9));
    ON_CALL(*this, SetBossLength10(_)).WillByDefault(d(10));
    ON_CALL(*this, SetBossAngle11(_)).WillByDefault(d(11));
    ON_CALL(*this, SetBossLength12(_)).WillByDefault(d(12));
    ON_CALL(*this, SetBossAngle13(_)).WillByDefault(d(13));
    ON_CALL(*this, SetBossFlag14(_)).WillByDefault(l(14));
    ON_CALL(*this, SetBossAngle15(_)).WillByDefault(d(15));
    ON_CALL(*this, SetBossFlag16(_)).WillByDefault(l(16));
    ON_CALL(*this, SetBossLength17(_)).WillByDefault(d(17));
  }
  static std::string Text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  std::vector<std::string> journal;
  HRESULT result = S_OK;
};

// The parent model: its named owner.
using BossModel = rig::HostFake<Mock<IModelInternal>>;

class BossesAdd : public rig::FaceTest<BossesHost, IMountingBossCollectionAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    bosses = Open("host bosses", DIID_MountingBossCollection, IID_IMountingBossCollectionAuto);
    created = Make<rig::FakeDispatch>("new boss");
    model = Make<BossModel>("model");
    owner = Make<rig::FakeUnknown>("named owner");
    definition = Make<BossDefinition>();
    profile = Make<rig::FakeDispatch>("profile");
    ON_CALL(*model, GetNamedOwner(_)).WillByDefault(rig::GiveObject(owner));
    EXPECT_CALL(*bosses, GetParent(_)).WillRepeatedly(rig::GiveObject(model));
    array.Attach(SafeArrayCreateVector(VT_DISPATCH, 0, 1));
    LONG i = 0;
    SafeArrayPutElement(array.Get(), &i, profile->AsUnknown());
    profiles.vt = VT_ARRAY | VT_DISPATCH;
    profiles.parray = array.Get();
    options.assign(14, rig::VarMissing());
  }
  void TearDown() override {
    array.Reset();
    FaceTest::TearDown();
  }
  HRESULT Add(LONG kind, double value, IDispatch** out) {
    const std::vector<VARIANT>& o = options;
    return early_->Add(1, profiles, kind, value, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10],
                       o[11], o[12], o[13], out);
  }
  rig::LateCall AddLate(LONG kind, double value) {
    std::vector<VARIANT> args{rig::VarI4(1), profiles, rig::VarI4(kind), rig::VarR8(value)};
    args.insert(args.end(), options.begin(), options.end());
    return rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, args);
  }

  BossesHost* bosses = nullptr;
  rig::FakeDispatch* created = nullptr;
  BossModel* model = nullptr;
  rig::FakeUnknown* owner = nullptr;
  BossDefinition* definition = nullptr;
  rig::FakeDispatch* profile = nullptr;
  SafeArrayPtr array;
  VARIANT profiles{};
  std::vector<VARIANT> options;
};

// The fake unit table: length unit 64 is 25.4 of unit 7, the document's
// default length unit; database units are 1000 of unit 7 and twice an angle.
struct BossUnits {
  host::ScopedOrdinal<Module::GeneralUtility, host::kGetDefaultUnits> units{[](LONG type, LONG* unit) {
    EXPECT_EQ(1, type);
    EXPECT_EQ(345, *unit);
    *unit = 7;
    return S_OK;
  }};
  host::ScopedOrdinal<Module::GeneralUtility, host::kConvertUnitToUnit> toUnit{
      [](LONG type, double value, LONG from, LONG to, double* result) {
        EXPECT_EQ(1, type);
        EXPECT_EQ(64, from);
        EXPECT_EQ(7, to);
        *result = value * 25.4;
        return S_OK;
      }};
  host::ScopedOrdinal<Module::GeneralUtility, host::kConvertUnitToDbu> toDbu{
      [](LONG type, double value, double* result) {
        *result = type == 1 ? value / 1000 : value * 2 + 1;
        return S_OK;
      }};
};

// Every value left out: the setters in the order 3, 4, 5, 6, 7, 8, 12, 10,
// 11, 13, 9, 14, 15, 16, 17 with the defaults converted through the unit
// table (a length of 0.125 is 0.003175, 0.5 is 0.0127, an angle of 0 is 1
// here); the definition made in process, persistent under its identifier
// with the model's named owner, and handed to the host with the unpacked
// profile and the kind; early- and late-bound.
TEST_F(BossesAdd, EveryValueLeftOut) {
  BossUnits units;
  int made = 0;
  host::ScopedOrdinal<Module::GeneralUtility, host::kJCoCreateInstance> create(
      [&](REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** out, LONG flag) {
        ++made;
        EXPECT_TRUE(IsEqualGUID(MakeGuid("{393C3EA9-BD88-4028-A196-F8160759BB04}"), clsid));
        EXPECT_EQ(nullptr, outer);
        EXPECT_EQ(1u, context);
        EXPECT_EQ(1, flag);
        return definition->AsUnknown()->QueryInterface(riid, out);
      });
  host::ScopedOrdinal<Module::GeneralUtility, host::kHMakePersistent> persist(
      [&](IUnknown* o, IUnknown* object, void* r1, void* r2, REFGUID id) {
        EXPECT_EQ(owner->AsUnknown(), o);
        EXPECT_NE(nullptr, object);
        EXPECT_EQ(nullptr, r1);
        EXPECT_EQ(nullptr, r2);
        EXPECT_TRUE(IsEqualGUID(MakeGuid("{ECB3A3D8-E86B-4A98-9E64-37163832AB0B}"), id));
        return S_OK;
      });
  EXPECT_CALL(*bosses, Add(1, _, 2, _, _)).Times(2).WillRepeatedly([&](LONG, IUnknown** unpacked, LONG,
                                                                         IUnknown* def, IUnknown** out) {
    EXPECT_NE(nullptr, unpacked[0]);
    EXPECT_NE(nullptr, def);
    created->AddRef();
    *out = created->AsUnknown();
    return S_OK;
  });
  const std::vector<std::string> expected{"3=2.5",     "4=0",       "5=0.003175", "6=0.0127",  "7=0",
                                          "8=0.003175", "12=0.003175", "10=0.003175", "11=1",   "13=1",
                                          "9=4",       "14=0",      "15=1",       "16=0",      "17=0.003175"};
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, Add(2, 2.5, &out));
  EXPECT_EQ(static_cast<IDispatch*>(created), out);
  out->Release();
  EXPECT_EQ(expected, definition->journal);
  definition->journal.clear();
  rig::LateCall late = AddLate(2, 2.5);
  ASSERT_EQ(S_OK, late.hr);
  late.result.Clear();
  EXPECT_EQ(expected, definition->journal);
  EXPECT_EQ(2, made);
  EXPECT_EQ(0, host::LiveObjectArrayCount());
  EXPECT_TRUE(Reports().empty());
}

// Supplied values reach their setters as converted, without units: V2 0.01
// at 5, V5 6 at 9 (the eleventh call), V1 true at 4.
TEST_F(BossesAdd, SuppliedValuesAreNotConverted) {
  BossUnits units;
  host::ScopedOrdinal<Module::GeneralUtility, host::kJCoCreateInstance> create(
      [&](REFCLSID, IUnknown*, DWORD, REFIID riid, void** out, LONG) {
        return definition->AsUnknown()->QueryInterface(riid, out);
      });
  host::ScopedOrdinal<Module::GeneralUtility, host::kHMakePersistent> persist(
      [](IUnknown*, IUnknown*, void*, void*, REFGUID) { return S_OK; });
  EXPECT_CALL(*bosses, Add(1, _, 1, _, _)).WillOnce(testing::WithArg<4>([&](IUnknown** o) {
    created->AddRef();
    *o = created->AsUnknown();
    return S_OK;
  }));
  options[0] = rig::VarBool(true);
  options[1] = rig::VarR8(0.01);
  options[4] = rig::VarI4(6);
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, Add(1, 3.0, &out));
  out->Release();
  ASSERT_EQ(15u, definition->journal.size());
  EXPECT_EQ("4=1", definition->journal[1]);
  EXPECT_EQ("5=0.01", definition->journal[2]);
  EXPECT_EQ("9=6", definition->journal[10]);
}

// Refused: a kind other than 1 or 2 and a value not above 0 (NaN too) are
// E_FAIL after the profiles were unpacked and freed, with no definition
// made; a profiles VARIANT that holds no array is E_FAIL, a count beyond the
// array E_INVALIDARG.
TEST_F(BossesAdd, Refusals) {
  int made = 0;
  host::ScopedOrdinal<Module::GeneralUtility, host::kJCoCreateInstance> create(
      [&](REFCLSID, IUnknown*, DWORD, REFIID, void**, LONG) {
        ++made;
        return E_ABORT;
      });
  IDispatch* out = nullptr;
  for (const auto& [kind, value] : std::vector<std::pair<LONG, double>>{
           {3, 1.0}, {0, 1.0}, {1, 0.0}, {2, -1.0}, {1, std::numeric_limits<double>::quiet_NaN()}}) {
    host::ClearOrdinalJournal();
    EXPECT_EQ(E_FAIL, Add(kind, value, &out));
    EXPECT_EQ(0, host::LiveObjectArrayCount());
  }
  const rig::LateCall late = AddLate(3, 1.0);
  EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
  EXPECT_EQ(E_FAIL, late.scode);
  EXPECT_EQ(0, made);
  profiles.vt = VT_DISPATCH;
  profiles.pdispVal = profile;
  EXPECT_EQ(E_FAIL, Add(1, 1.0, &out));
  profiles.vt = VT_ARRAY | VT_DISPATCH;
  profiles.parray = array.Get();
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, profiles, 1, 1.0, options[0], options[1], options[2], options[3],
                                      options[4], options[5], options[6], options[7], options[8], options[9],
                                      options[10], options[11], options[12], options[13], &out));
  EXPECT_EQ(E_INVALIDARG, Add(1, 1.0, nullptr));
  EXPECT_EQ(nullptr, out);
}

// The definition made in process and made persistent as asked; what the
// document engine deletes (215) is kept in `deleted`.
struct BossDefinitionHooks {
  explicit BossDefinitionHooks(BossDefinition* definition) : definition_(definition) {}
  BossDefinition* definition_;
  std::vector<IUnknown*> deleted;
  host::ScopedOrdinal<Module::GeneralUtility, host::kJCoCreateInstance> create{
      [this](REFCLSID, IUnknown*, DWORD, REFIID riid, void** out, LONG) {
        return definition_->AsUnknown()->QueryInterface(riid, out);
      }};
  host::ScopedOrdinal<Module::GeneralUtility, host::kHMakePersistent> persist{
      [](IUnknown*, IUnknown*, void*, void*, REFGUID) { return S_OK; }};
  host::ScopedOrdinal<Module::DocumentEngine, 215> remove{[this](IUnknown* object) {
    deleted.push_back(object);
    return S_OK;
  }};
};

// Failures are returned and nothing is half-made: a failed default unit or
// conversion stops before the definition; a failed setter or host call after
// the definition was made persistent removes it (215); no model or owner is
// E_FAIL.
TEST_F(BossesAdd, FailuresLeaveNoDefinition) {
  BossDefinitionHooks hooks(definition);
  std::vector<IUnknown*>& deleted = hooks.deleted;
  IDispatch* out = nullptr;
  {
    host::ScopedOrdinal<Module::GeneralUtility, host::kGetDefaultUnits> units(
        [](LONG, LONG*) { return E_ACCESSDENIED; });
    EXPECT_EQ(E_ACCESSDENIED, Add(1, 1.0, &out));
  }
  {
    BossUnits units;
    host::ScopedOrdinal<Module::GeneralUtility, host::kConvertUnitToDbu> toDbu(
        [](LONG, double, double*) { return E_ACCESSDENIED; });
    EXPECT_EQ(E_ACCESSDENIED, Add(1, 1.0, &out));
  }
  EXPECT_TRUE(definition->journal.empty());
  EXPECT_TRUE(deleted.empty());
  BossUnits units;
  definition->result = E_ABORT;
  EXPECT_EQ(E_ABORT, Add(1, 1.0, &out));
  ASSERT_EQ(1u, deleted.size());
  definition->result = S_OK;
  EXPECT_CALL(*bosses, Add(1, _, 1, _, _)).WillOnce(Return(E_UNEXPECTED)).WillOnce(Return(S_OK));
  EXPECT_EQ(E_UNEXPECTED, Add(1, 1.0, &out));
  EXPECT_EQ(E_FAIL, Add(1, 1.0, &out));
  EXPECT_EQ(3u, deleted.size());
  ON_CALL(*model, GetNamedOwner(_)).WillByDefault(Return(S_OK));
  EXPECT_EQ(E_FAIL, Add(1, 1.0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(Reports().empty());
}

// A boss the host has made keeps its definition: when only the new boss's
// IDispatch query fails, Add answers E_FAIL, deletes nothing and lets the
// boss go.
TEST_F(BossesAdd, AMadeBossKeepsItsDefinition) {
  BossDefinitionHooks hooks(definition);
  std::vector<IUnknown*>& deleted = hooks.deleted;
  BossUnits units;
  auto* faceless = Make<rig::FakeUnknown>("new boss without a face");
  EXPECT_CALL(*bosses, Add(1, _, 1, _, _)).WillOnce(rig::GiveObject(faceless));
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, Add(1, 1.0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(1, faceless->RefCount());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
