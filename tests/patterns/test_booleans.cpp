// Boolean and body features end to end: the slot tables and suite rows (the
// body feature's entry reaching its own interface's slot 5); the Boolean
// collection's Add over operations, options and counts, with its objects
// checked against the count before the host and the unpacked array handed
// back to the services that made it; GetParameters filling the requested
// outputs and clearing all of them after a failure; SetParameters changing
// only what is given.
#include <string>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "feature_suite.h"
#include "fakes/patterns.h"
#include "fakes/patterns_rec.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "idl/patterns.h"

namespace {

using rig::Slot;
using testing::_;
using testing::Return;

ZQ_SUITE_ROW(BooleanFeatureRow, rig::FeatureRow, BooleanFeature, ".\\src\\CDBool", {}, rig::kQuietParentLines);
ZQ_SUITE_ROW(BodyFeatureRow, rig::FeatureRow, BodyFeature, ".\\src\\Cdbodyfr", {},
             {.application = rig::kReportsWithoutLine,
              .parent = rig::kReportsWithoutLine,
              .edges = rig::kReportsWithoutLine,
              .faces = rig::kReportsWithoutLine,
              .facesByRay = rig::kReportsWithoutLine,
              .style = rig::kReportsWithoutLine});
ZQ_SUITE_ROW(BooleanFeaturesRow, rig::CollectionRow, BooleanFeatures, ".\\src\\CDBool", {});

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(BooleanFeature, BooleanFeatureRow);
ZQ_FEATURE_SUITE(BodyFeature, BodyFeatureRow);
ZQ_COLLECTION_SUITE(BooleanFeatures, BooleanFeaturesRow);
}  // namespace rig

namespace {

class BooleanTables : public rig::ServerTest {};

TEST_F(BooleanTables, BooleanFeature) {
  auto* feature = Make<rig::FeatureRecorder<IBooleanFeatureInternal>>("host Boolean feature", DIID_BooleanFeature,
                                                                      factory_.Get());
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("BooleanFeature");
  elsewhere.push_back({"GetParameters", "BooleanParameters.GetParametersFillsTheRequestedOutputs"});
  elsewhere.push_back({"SetParameters", "BooleanParameters.SetParametersChangesWhatIsGiven"});
  rig::ExpectSlotTable(feature, {DIID_BooleanFeature, IID_IBooleanFeatureAuto,
                                 rig::CommonFeatureRows<IBooleanFeatureInternal>(), elsewhere});
}

// The body feature's common members less those it lacks, and its entry: the
// interface's slot 18 reaches slot 5 of its own internal interface.
TEST_F(BooleanTables, BodyFeature) {
  auto* feature =
      Make<rig::FeatureRecorder<IBodyFeatureInternal>>("host body feature", DIID_BodyFeature, factory_.Get());
  const std::vector<std::string> lacking = {"FeatureEntryThree", "FeatureEntryFour", "Reorder",
                                            "FeatureEntryTwentyFour"};
  std::vector<rig::SlotRow> rows;
  for (rig::SlotRow& row : rig::CommonFeatureRows<IBodyFeatureInternal>()) {
    bool lacks = false;
    for (const std::string& name : lacking) lacks = lacks || name == row.member;
    if (!lacks) rows.push_back(row);
  }
  rows.push_back({"BodyFeatureEntryFive", {Slot<IBodyFeatureInternal>(5, {})}});
  rig::ExpectSlotTable(feature, {DIID_BodyFeature, IID_IBodyFeatureAuto, rows,
                                 {{"ProcessWithTarget", "BodyFeature/CommonFeatureMembers.Association"}}});
}

TEST_F(BooleanTables, BooleanFeatures) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IBooleanFeaturesInternal>>>(
      "host Boolean features", DIID_BooleanFeatures, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_BooleanFeatures, IID_IBooleanFeaturesAuto,
                              rig::CommonCollectionRows<IBooleanFeaturesInternal>(),
                              {{"Add", "BooleanFeaturesAdd.OperationOptionAndCountTable"}}});
}

// ---------------------------------------------------------------- Add

using BooleansHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<IBooleanFeaturesInternal>>>;

// A VARIANT holding a SAFEARRAY of the objects (VT_ARRAY | VT_DISPATCH); the
// caller destroys the array.
VARIANT BooleanObjectArray(const std::vector<rig::FakeDispatch*>& objects) {
  VARIANT value{};
  value.vt = VT_ARRAY | VT_DISPATCH;
  value.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
    SafeArrayPutElement(value.parray, &i, static_cast<IDispatch*>(objects[static_cast<std::size_t>(i)]));
  return value;
}
VARIANT BooleanOneObject(IDispatch* object) {
  VARIANT value{};
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  return value;
}

class BooleanFeaturesAdd : public rig::FaceTest<BooleansHost, IBooleanFeaturesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    booleans = Open("host Boolean features", DIID_BooleanFeatures, IID_IBooleanFeaturesAuto);
    ASSERT_TRUE(early_);
    first = Make<rig::FakeDispatch>("first body");
    second = Make<rig::FakeDispatch>("second body");
    created = Make<rig::FakeDispatch>("new Boolean feature");
    arrays = host::LiveObjectArrayCount();
  }
  void TearDown() override {
    EXPECT_EQ(arrays, host::LiveObjectArrayCount());  // every unpacked array handed back
    FaceTest::TearDown();
  }

  BooleansHost* booleans = nullptr;
  rig::FakeDispatch *first = nullptr, *second = nullptr, *created = nullptr;
  long arrays = 0;
};

// Operations 1-3 map to 132, 130, 131; an option (4, 5 -> 1, 2) only with a
// count of 1; none is 44. Everything else is refused before the host.
TEST_F(BooleanFeaturesAdd, OperationOptionAndCountTable) {
  VARIANT objects = BooleanObjectArray({first, second});
  const LONG hostOperations[] = {0, 132, 130, 131, 0};
  for (LONG operation = 0; operation <= 4; ++operation) {
    for (LONG option : {-1, 0, 4, 5, 6}) {  // -1: left out; 0: the host's "none", never a client's option
      for (LONG count : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "operation " << operation << " option " << option << " count " << count);
        const bool operationKnown = operation >= 1 && operation <= 3;
        const bool optionFits = option == -1 || ((option == 4 || option == 5) && count == 1);
        const bool added = operationKnown && optionFits;
        const LONG hostOption = option == -1 ? 44 : option - 3;
        if (added) {
          EXPECT_CALL(*booleans, Add(_, count, hostOperations[operation], hostOption, _))
              .Times(2)
              .WillRepeatedly([&](IUnknown** given, LONG n, LONG, LONG, IUnknown** out) {
                EXPECT_EQ(first->AsUnknown(), given[0]);
                if (n == 2) {
                  EXPECT_EQ(second->AsUnknown(), given[1]);
                }
                (*out = created->AsUnknown())->AddRef();
                return S_OK;
              });
        } else {
          EXPECT_CALL(*booleans, Add(_, _, _, _, _)).Times(0);
        }
        const VARIANT optionValue = option == -1 ? rig::VarMissing() : rig::VarI4(option);
        ComPtr<IDispatch> feature;
        EXPECT_EQ(added ? S_OK : E_INVALIDARG, early_->Add(count, objects, operation, optionValue, feature.put()));
        EXPECT_EQ(added ? static_cast<IDispatch*>(created) : nullptr, feature.Get());
        rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Add", DISPATCH_METHOD,
                                         {rig::VarI4(count), objects, rig::VarI4(operation), optionValue});
        if (added) {
          EXPECT_EQ(S_OK, late.hr);
          late.result.Clear();
        } else {
          EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
          EXPECT_EQ(E_INVALIDARG, late.scode);
        }
        testing::Mock::VerifyAndClearExpectations(booleans);
      }
    }
  }
  EXPECT_TRUE(Reports().empty());
  SafeArrayDestroy(objects.parray);
}

// One object stands for a count of 1 (the host reads the address of its
// IUnknown); one object with a higher count, a null object, an array shorter
// than the count, a missing or non-object VARIANT and a null result are
// refused before the host.
TEST_F(BooleanFeaturesAdd, ObjectsAgreeWithTheCount) {
  EXPECT_CALL(*booleans, Add(_, 1, 132, 44, _)).WillOnce([&](IUnknown** given, LONG, LONG, LONG, IUnknown** out) {
    EXPECT_EQ(first->AsUnknown(), given[0]);
    (*out = created->AsUnknown())->AddRef();
    return S_OK;
  });
  ComPtr<IDispatch> feature;
  EXPECT_EQ(S_OK, early_->Add(1, BooleanOneObject(first), 1, rig::VarMissing(), feature.put()));
  testing::Mock::VerifyAndClearExpectations(booleans);

  EXPECT_CALL(*booleans, Add(_, _, _, _, _)).Times(0);
  VARIANT two = BooleanObjectArray({first, second});
  VARIANT byReference{};
  byReference.vt = VT_BYREF | VT_DISPATCH;
  IDispatch* none = nullptr;
  byReference.ppdispVal = &none;
  const VARIANT refused[] = {BooleanOneObject(first), BooleanOneObject(nullptr), byReference, rig::VarMissing(),
                             rig::VarI4(3), two};
  const LONG counts[] = {2, 1, 1, 1, 1, 3};
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(E_INVALIDARG, early_->Add(counts[i], refused[i], 1, rig::VarMissing(), feature.put()));
  }
  EXPECT_EQ(E_INVALIDARG, early_->Add(2, two, 1, rig::VarMissing(), nullptr));
  SafeArrayDestroy(two.parray);
}

// ---------------------------------------------------------------- parameters

using BooleanHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<IBooleanFeatureInternal>>,
                                        testing::NiceMock<rig::Mock<IFeatureInternal>>>;

class BooleanParameters : public rig::FaceTest<BooleanHost, IBooleanFeatureAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = Open("host Boolean feature", DIID_BooleanFeature, IID_IBooleanFeatureAuto);
    ASSERT_TRUE(early_);
    first = Make<rig::FakeDispatch>("first body");
    second = Make<rig::FakeDispatch>("second body");
    ON_CALL(*feature, GetParameters(_, _, _, _))
        .WillByDefault([this](LONG* count, IUnknown** objects, LONG* operation, LONG* option) {
          if (count) *count = 2;
          if (objects) {
            (objects[0] = first->AsUnknown())->AddRef();
            (objects[1] = second->AsUnknown())->AddRef();
          }
          if (operation) *operation = hostOperation;
          if (option) *option = hostOption;
          return S_OK;
        });
  }

  BooleanHost* feature = nullptr;
  rig::FakeDispatch *first = nullptr, *second = nullptr;
  LONG hostOperation = 130;
  LONG hostOption = 44;
  int failingPut = 0;  // the long put into a VARIANT that fails (from 1), 0: none
  int puts = 0;

  host::ScopedOrdinal<host::Module::AutomationUtility, 190> putLong_{[this](LONG value, VARIANT* out) {
    if (++puts == failingPut) return E_ACCESSDENIED;
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
  }};
};

TEST_F(BooleanParameters, GetParametersFillsTheRequestedOutputs) {
  Variant count, objects, operation, option;
  EXPECT_EQ(S_OK, early_->GetParameters(&count, &objects, &operation, &option));
  EXPECT_EQ(2, count.lVal);
  ASSERT_EQ(VT_ARRAY | VT_DISPATCH, objects.vt);
  IDispatch** items = nullptr;
  ASSERT_EQ(S_OK, SafeArrayAccessData(objects.parray, reinterpret_cast<void**>(&items)));
  EXPECT_EQ(static_cast<IDispatch*>(first), items[0]);
  EXPECT_EQ(static_cast<IDispatch*>(second), items[1]);
  SafeArrayUnaccessData(objects.parray);
  EXPECT_EQ(2, operation.lVal);
  EXPECT_EQ(0, option.lVal);  // the host's 44: no option

  // Only the objects: all the host announced. VT_ERROR and null are not asked for.
  objects.Clear();
  VARIANT notAsked{};
  notAsked.vt = VT_ERROR;
  EXPECT_EQ(S_OK, early_->GetParameters(&notAsked, &objects, nullptr, nullptr));
  ASSERT_EQ(VT_ARRAY | VT_DISPATCH, objects.vt);
  EXPECT_EQ(2u, objects.parray->rgsabound[0].cElements);
  EXPECT_EQ(VT_ERROR, notAsked.vt);

  // Late-bound, every output by reference.
  objects.Clear();
  VARIANT byReference[4];
  Variant targets[4];
  for (int i = 0; i < 4; ++i) {
    byReference[i].vt = VT_BYREF | VT_VARIANT;
    byReference[i].pvarVal = &targets[i];
  }
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"GetParameters", DISPATCH_METHOD,
                                   {byReference[0], byReference[1], byReference[2], byReference[3]});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(2, targets[0].lVal);
  EXPECT_EQ(VT_ARRAY | VT_DISPATCH, targets[1].vt);

  // Late-bound, only the objects: the count left out before them, the
  // operation and the option after them.
  for (Variant& target : targets) target.Clear();
  late = rig::Invoke(dispatch_.Get(), u"GetParameters", DISPATCH_METHOD, {rig::VarMissing(), byReference[1]});
  EXPECT_EQ(S_OK, late.hr);
  ASSERT_EQ(VT_ARRAY | VT_DISPATCH, targets[1].vt);
  EXPECT_EQ(2u, targets[1].parray->rgsabound[0].cElements);
  EXPECT_EQ(VT_EMPTY, targets[0].vt);

  // Nothing asked for: the host is not asked either.
  EXPECT_CALL(*feature, GetParameters(_, _, _, _)).Times(0);
  EXPECT_EQ(S_OK, early_->GetParameters(nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// The host's codes read back as the client's: the operations 132, 130, 131
// as 1, 2, 3; the options 1 and 2 as 4 and 5, 44 (none) as 0.
TEST_F(BooleanParameters, GetParametersReadsTheCodeTables) {
  const struct {
    LONG hostOperation, hostOption, operation, option;
  } cases[] = {{132, 1, 1, 4}, {130, 2, 2, 5}, {131, 44, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hostOperation << "/" << c.hostOption);
    hostOperation = c.hostOperation;
    hostOption = c.hostOption;
    Variant operation, option;
    ASSERT_EQ(S_OK, early_->GetParameters(nullptr, nullptr, &operation, &option));
    EXPECT_EQ(c.operation, operation.lVal);
    EXPECT_EQ(c.option, option.lVal);
  }
  EXPECT_TRUE(Reports().empty());
}

// A failure while filling the third output, or a host code outside the
// tables, leaves every requested output cleared.
TEST_F(BooleanParameters, AFailureClearsEveryRequestedOutput) {
  struct Case {
    const char* name;
    int failingPut;
    LONG operation;
    LONG option;
    HRESULT expected;
    bool reported;
  } const cases[] = {
      {"the third output fails", 2, 130, 1, E_ACCESSDENIED, true},
      {"an unknown operation", 0, 7, 1, E_FAIL, false},
      {"an unknown option", 0, 131, 3, E_FAIL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    failingPut = c.failingPut;
    puts = 0;
    hostOperation = c.operation;
    hostOption = c.option;
    Variant count, objects, operation, option;
    option.vt = VT_I4;
    option.lVal = 99;
    EXPECT_EQ(c.expected, early_->GetParameters(&count, &objects, &operation, &option));
    for (const VARIANT* output : {&count, &objects, &operation, &option}) EXPECT_EQ(VT_EMPTY, output->vt);
    if (c.reported) {
      rig::ExpectMemberReport(c.expected, rig::kReportsWithoutLine, ".\\src\\CDBool",
                              "CDBooleanFeature::IBooleanFeatureAutoImp", "GetParameters");
    } else {
      EXPECT_TRUE(Reports().empty());
    }
    host::ClearErrorJournal();
  }
}

// Only what is given changes; objects come with their count.
TEST_F(BooleanParameters, SetParametersChangesWhatIsGiven) {
  // Nothing, or a count alone: no host call.
  EXPECT_CALL(*feature, SetParameters(_, _, _, _)).Times(0);
  EXPECT_EQ(S_OK, early_->SetParameters(rig::VarMissing(), rig::VarMissing(), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(S_OK, early_->SetParameters(rig::VarI4(2), rig::VarMissing(), rig::VarMissing(), rig::VarMissing()));
  // Refused: objects without a count, a count without objects, one object
  // with a count of 2, an array shorter than the count, codes outside the tables.
  VARIANT two = BooleanObjectArray({first, second});
  EXPECT_EQ(E_INVALIDARG, early_->SetParameters(rig::VarMissing(), two, rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(E_INVALIDARG, early_->SetParameters(rig::VarI4(2), rig::VarMissing(), rig::VarI4(1), rig::VarMissing()));
  EXPECT_EQ(E_INVALIDARG,
            early_->SetParameters(rig::VarI4(2), BooleanOneObject(first), rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(E_INVALIDARG, early_->SetParameters(rig::VarI4(3), two, rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(E_INVALIDARG, early_->SetParameters(rig::VarMissing(), rig::VarMissing(), rig::VarI4(4), rig::VarMissing()));
  EXPECT_EQ(E_INVALIDARG, early_->SetParameters(rig::VarMissing(), rig::VarMissing(), rig::VarMissing(), rig::VarI4(6)));
  testing::Mock::VerifyAndClearExpectations(feature);

  // One object: the address of its IUnknown, a count of 1.
  EXPECT_CALL(*feature, SetParameters(_, _, nullptr, nullptr))
      .WillOnce([&](LONG* count, IUnknown** objects, LONG*, LONG*) {
        EXPECT_EQ(1, *count);
        EXPECT_EQ(first->AsUnknown(), objects[0]);
        return S_OK;
      });
  EXPECT_EQ(S_OK, early_->SetParameters(rig::VarI4(1), BooleanOneObject(first), rig::VarMissing(), rig::VarMissing()));
  // Everything, late-bound: operation 2 and option 5 as the host's 130 and 2.
  EXPECT_CALL(*feature, SetParameters(_, _, _, _))
      .WillOnce([&](LONG* count, IUnknown** objects, LONG* operation, LONG* option) {
        EXPECT_EQ(2, *count);
        EXPECT_EQ(second->AsUnknown(), objects[1]);
        EXPECT_EQ(130, *operation);
        EXPECT_EQ(2, *option);
        return S_OK;
      });
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetParameters", DISPATCH_METHOD,
                              {rig::VarI4(2), two, rig::VarI4(2), rig::VarI4(5)})
                      .hr);
  // Only the operation, late-bound with the others left out.
  EXPECT_CALL(*feature, SetParameters(nullptr, nullptr, _, nullptr)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetParameters", DISPATCH_METHOD,
                              {rig::VarMissing(), rig::VarMissing(), rig::VarI4(3), rig::VarMissing()})
                      .hr);
  SafeArrayDestroy(two.parray);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
