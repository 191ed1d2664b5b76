// Weldment, weld-part and weld-bead models and assembly weldments with their
// collections, end to end: the rows of the weldment feature run and of the
// collection members, the slot tables against PART.tlb, the weldment model's
// code and physical properties, the adders from objects and from reference
// keys, the keys of occurrences and back, the assembly weldment's type and
// occurrence members, the weld-part model's visibility, text and body.
#include <cstring>

#include "collection_suite.h"
#include "fakes/documents.h"
#include "fakes/weldment.h"
#include "fakes/weldment_rec.h"
#include "host/aututil.h"
#include "host/filemanagement.h"
#include "idl/weldment.h"
#include "weldment_suite.h"

namespace {

struct WeldmentModelRow {
  using Internal = IWeldmentModelInternal;
  using Automation = IWeldmentModelAuto;
  static constexpr rig::WeldmentRow kRow{DIID_WeldmentModel, IID_IWeldmentModelAuto, ".\\src\\weldmodel",
                                         "CDWeldmentModel::IWeldmentModelAutoImp"};
};
struct AssemblyWeldmentRow {
  using Internal = IAssemblyWeldmentInternal;
  using Automation = IAssemblyWeldmentAuto;
  static constexpr rig::WeldmentRow kRow{DIID_AssemblyWeldment, IID_IAssemblyWeldmentAuto, ".\\src\\AsmWeldment",
                                         "CDAssemblyWeldment::IAssemblyWeldmentAutoImp"};
};
struct WeldPartModelRow {
  using Internal = IWeldPartModelInternal;
  using Automation = IWeldPartModelAuto;
  static constexpr rig::WeldmentRow kRow{DIID_WeldPartModel, IID_IWeldPartModelAuto, ".\\src\\weldpartmodel",
                                         "CDWeldPartModel::IWeldPartModelAutoImp"};
};
struct WeldBeadModelRow {
  using Internal = IWeldBeadModelInternal;
  using Automation = IWeldBeadModelAuto;
  static constexpr rig::WeldmentRow kRow{DIID_WeldBeadModel, IID_IWeldBeadModelAuto, ".\\src\\weldbeadmodel",
                                         "CDWeldBeadModel::IWeldBeadModelAutoImp"};
};
constexpr rig::CollectionLines kLines{.application = rig::kReportsWithoutLine, .item = rig::kReportsWithoutLine};
#define ZQ_COLLECTION_ROW(Row, Name, path)                                                                   \
  struct Row {                                                                                               \
    using Internal = I##Name##Internal;                                                                      \
    using Automation = I##Name##Auto;                                                                        \
    static constexpr rig::CollectionRow kRow{DIID_##Name, IID_I##Name##Auto, path, "CD" #Name "::I" #Name "AutoImp", \
                                             kLines};                                                        \
  };
ZQ_COLLECTION_ROW(WeldmentModelsRow, WeldmentModels, ".\\src\\weldmodels")
ZQ_COLLECTION_ROW(AssemblyWeldmentsRow, AssemblyWeldments, ".\\src\\AsmWeldments")
ZQ_COLLECTION_ROW(WeldPartModelsRow, WeldPartModels, ".\\src\\weldpartmodels")
ZQ_COLLECTION_ROW(WeldBeadModelsRow, WeldBeadModels, ".\\src\\weldbeadmodels")
#undef ZQ_COLLECTION_ROW

}  // namespace

namespace rig {
INSTANTIATE_TYPED_TEST_SUITE_P(WeldmentModel, WeldmentFeatureRun, WeldmentModelRow);
INSTANTIATE_TYPED_TEST_SUITE_P(AssemblyWeldment, WeldmentFeatureRun, AssemblyWeldmentRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldPartModel, WeldmentFeatureRun, WeldPartModelRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldBeadModel, WeldmentFeatureRun, WeldBeadModelRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldmentModels, CommonCollectionMembers, WeldmentModelsRow);
INSTANTIATE_TYPED_TEST_SUITE_P(AssemblyWeldments, CommonCollectionMembers, AssemblyWeldmentsRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldPartModels, CommonCollectionMembers, WeldPartModelsRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldBeadModels, CommonCollectionMembers, WeldBeadModelsRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::DoAll;
using testing::Return;
using testing::SetArgPointee;

// The rows of the run's members a class has; the others go.
template <class Own>
std::vector<rig::SlotRow> RunRows(std::initializer_list<const char*> names) {
  std::vector<rig::SlotRow> rows;
  for (const rig::SlotRow& row : rig::WeldmentFeatureRows<Own>())
    for (const char* name : names)
      if (std::string(row.member) == name) rows.push_back(row);
  return rows;
}
const std::initializer_list<const char*> kModelRun = {"get_Application", "get_Parent",        "get_Name",
                                                      "put_Name",        "get_NameText",      "get_LabelText",
                                                      "get_AttributeSets", "IsAttributeSetPresent"};
std::vector<rig::Elsewhere> Elsewhere(std::vector<rig::Elsewhere> rows) { return rows; }

class WeldModelSlotTables : public rig::ServerTest {};

// The eighteen object getters (7, 8, 10-22, 26, 27, 30 each into its own
// output), the code (23), the pass-throughs (29; 31 with the object's
// identity) and the stitch welds (32).
TEST_F(WeldModelSlotTables, WeldmentModel) {
  using M = IWeldmentModelInternal;
  auto* model = Make<rig::FeatureRecorder<M>>("host model", DIID_WeldmentModel, factory_.Get());
  std::vector<rig::SlotRow> rows = RunRows<M>(kModelRun);
  const std::pair<const char*, int> getters[] = {
      {"get_ModelObject7", 7},   {"get_ModelObject8", 8},   {"get_ModelObject10", 10}, {"get_ModelObject14", 14},
      {"get_ModelObject15", 15}, {"get_ModelObject16", 16}, {"get_ModelObject18", 18}, {"get_ModelObject19", 19},
      {"get_ModelObject11", 11}, {"get_ModelObject20", 20}, {"get_ModelObject17", 17}, {"get_ModelObject12", 12},
      {"get_ModelObject13", 13}, {"get_ModelObject21", 21}, {"get_ModelObject22", 22}, {"get_ModelObject26", 26},
      {"get_ModelObject27", 27}, {"get_ModelObject30", 30}};
  for (const auto& [member, slot] : getters) rows.push_back({member, {Slot<M>(slot, {"out"})}});
  rows.push_back({"ModelEntryTwentyNine", {Slot<M>(29, {rig::kClientArgs})}});
  rows.push_back({"get_StitchWelds", {Slot<M>(32, {"out"})}});
  rig::ExpectSlotTable(model, {DIID_WeldmentModel, IID_IWeldmentModelAuto, rows,
                               Elsewhere({{"ModelEntryThirtyOne", "WeldmentModelMembers.ObjectAndValue"},
                                          {"SetModelCode", "WeldmentModelMembers.CodeFromZeroToThree"},
                                          {"ComputePhysicalProperties", "WeldmentModelProperties.PreparedRecord"},
                                          {"GetPhysicalProperties", "WeldmentModelProperties.FilledRecord"},
                                          {"ComputePhysicalPropertiesRelativeToCoordinateSystem",
                                           "WeldmentModelProperties.CoordinateSystem"},
                                          {"GetPhysicalPropertiesRelativeToCoordinateSystem",
                                           "WeldmentModelProperties.CoordinateSystem"}})});
}

// Slot 7 of the assembly weldment, the run's opening and its one value.
TEST_F(WeldModelSlotTables, AssemblyWeldment) {
  using W = IAssemblyWeldmentInternal;
  auto* weldment = Make<rig::FeatureRecorder<W>>("host weldment", DIID_AssemblyWeldment, factory_.Get());
  std::vector<rig::SlotRow> rows = RunRows<W>({"get_Application", "get_Parent", "get_FeatureEntryTwenty"});
  rows.push_back({"AssemblyEntrySix", {Slot<W>(6, {})}});
  const std::string keys = "AssemblyWeldmentKeys.";
  const std::string adds = "AssemblyWeldmentAdds.";
  rig::ExpectSlotTable(weldment, {DIID_AssemblyWeldment, IID_IAssemblyWeldmentAuto, rows,
                                  {{"get_WeldmentType", "AssemblyWeldmentType.HostCodePlusOne"},
                                   {"OccurrenceToReferenceKey", "AssemblyWeldmentKeys.RoundTrip"},
                                   {"ReferenceKeyToOccurrence", "AssemblyWeldmentKeys.RoundTrip"},
                                   {"AddOccurrencesByObject", "AssemblyWeldmentAdds.ByObjects"},
                                   {"AddOccurrencesByFileAndKeys", "AssemblyWeldmentAdds.ByFileAndKeys"},
                                   {"get_OccurrenceEdges", "AssemblyWeldmentOccurrence.MembersOnTheMatchedItem"},
                                   {"get_OccurrenceFaces", "AssemblyWeldmentOccurrence.MembersOnTheMatchedItem"},
                                   {"get_OccurrenceFacesByRay", "AssemblyWeldmentOccurrence.MembersOnTheMatchedItem"},
                                   {"OccurrenceEntryEleven", "AssemblyWeldmentOccurrence.MembersOnTheMatchedItem"},
                                   {"ProcessOccurrenceWithTarget", "AssemblyWeldmentOccurrence.MembersOnTheMatchedItem"},
                                   {"GetOccurrenceStyle", "AssemblyWeldmentOccurrence.MembersOnTheMatchedItem"}}});
}

// The weld-part and weld-bead models: the model's object (IModelInternal 50).
TEST_F(WeldModelSlotTables, WeldPartAndBeadModels) {
  {
    using P = IWeldPartModelInternal;
    auto* model = Make<rig::FeatureRecorder<P>>("host model", DIID_WeldPartModel, factory_.Get());
    std::vector<rig::SlotRow> rows = RunRows<P>(kModelRun);
    rows.push_back({"get_ModelObject50", {Slot<IModelInternal>(50, {"out"})}});
    rig::ExpectSlotTable(model, {DIID_WeldPartModel, IID_IWeldPartModelAuto, rows,
                                 {{"get_Visible", "WeldPartModelMembers.Visibility"},
                                  {"put_Visible", "WeldPartModelMembers.Visibility"},
                                  {"SaveBody", "WeldPartModelMembers.BodyExport"},
                                  {"ProcessModelWithTarget", "WeldPartModelMembers.Association"},
                                  {"get_ModelText", "WeldPartModelMembers.Text"}}});
  }
  {
    using B = IWeldBeadModelInternal;
    auto* model = Make<rig::FeatureRecorder<B>>("host model", DIID_WeldBeadModel, factory_.Get());
    std::vector<rig::SlotRow> rows = RunRows<B>(kModelRun);
    rows.push_back({"get_ModelObject50", {Slot<IModelInternal>(50, {"out"})}});
    rig::ExpectSlotTable(model, {DIID_WeldBeadModel, IID_IWeldBeadModelAuto, rows,
                                 {{"SaveBody", "WeldBeadModelMembers.BodyExportAndAssociation"},
                                  {"ProcessModelWithTarget", "WeldBeadModelMembers.BodyExportAndAssociation"}}});
  }
}

// The collections: the common rows; the adders are the tests below.
TEST_F(WeldModelSlotTables, Collections) {
  {
    using C = IWeldmentModelsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<C>>>("models", DIID_WeldmentModels, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_WeldmentModels, IID_IWeldmentModelsAuto, rig::CommonCollectionRows<C>(),
                                {{"AddModelByObjects", "WeldmentModelsAdd.ByObjects"},
                                 {"AddModelByFileAndKeys", "WeldmentModelsAdd.ByFileAndKeys"}}});
  }
  {
    using C = IAssemblyWeldmentsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<C>>>("weldments", DIID_AssemblyWeldments, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_AssemblyWeldments, IID_IAssemblyWeldmentsAuto, rig::CommonCollectionRows<C>(), {}});
  }
  {
    using C = IWeldPartModelsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<C>>>("models", DIID_WeldPartModels, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_WeldPartModels, IID_IWeldPartModelsAuto, rig::CommonCollectionRows<C>(), {}});
  }
  {
    using C = IWeldBeadModelsInternal;
    auto* list = Make<rig::FakeHostObject<rig::Recorder<C>>>("models", DIID_WeldBeadModels, factory_.Get());
    rig::ExpectSlotTable(list, {DIID_WeldBeadModels, IID_IWeldBeadModelsAuto, rig::CommonCollectionRows<C>(), {}});
  }
}

// ---------------------------------------------------------------- the weldment model

using ModelHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldmentModelInternal>>>;
class WeldmentModelMembers : public rig::FaceTest<ModelHost, IWeldmentModelAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    model = Open("host model", DIID_WeldmentModel, IID_IWeldmentModelAuto);
  }
  ModelHost* model = nullptr;
};

// 0-3 reach slot 23 unchanged; 4 and -1 are refused without a host call.
TEST_F(WeldmentModelMembers, CodeFromZeroToThree) {
  for (LONG code = 0; code <= 3; ++code) {
    EXPECT_CALL(*model, SetCode(code)).Times(2).WillRepeatedly(Return(S_OK));
    EXPECT_EQ(S_OK, early_->SetModelCode(code));
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetModelCode", DISPATCH_METHOD, {rig::VarI4(code)}).hr);
  }
  EXPECT_EQ(E_INVALIDARG, early_->SetModelCode(4));
  EXPECT_EQ(E_INVALIDARG, early_->SetModelCode(-1));
  EXPECT_TRUE(Reports().empty());
}

// Slot 31 takes the object's identity and the pointer-sized value; a null
// object is refused before the host.
TEST_F(WeldmentModelMembers, ObjectAndValue) {
  auto* object = Make<rig::FakeDispatch>("object");
  const LONG_PTR wide = static_cast<LONG_PTR>(0x1234567800000009LL);
  EXPECT_CALL(*model, PassObjectAndValue31(object->AsUnknown(), wide)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->ModelEntryThirtyOne(object->AsUnknown(), wide));
  EXPECT_EQ(E_INVALIDARG, early_->ModelEntryThirtyOne(nullptr, wide));
}

// get_StitchWelds: the collection of slot 32; a host without one is
// E_POINTER, reported; a failure reported.
TEST_F(WeldmentModelMembers, StitchWelds) {
  auto* welds = Make<rig::FakeDispatch>("stitch welds");
  EXPECT_CALL(*model, GetStitchWelds(_)).WillOnce(rig::GiveObject(welds)).WillOnce(Return(S_OK)).WillOnce(
      Return(E_ABORT));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_StitchWelds(&out));
  EXPECT_EQ(static_cast<IDispatch*>(welds), out);
  out->Release();
  out = nullptr;
  EXPECT_EQ(E_POINTER, early_->get_StitchWelds(&out));
  rig::ExpectMemberReport(E_POINTER, rig::kReportsWithoutLine, ".\\src\\weldmodel",
                          "CDWeldmentModel::IWeldmentModelAutoImp", "get_StitchWelds");
  host::ClearErrorJournal();
  EXPECT_EQ(E_ABORT, rig::Invoke(dispatch_.Get(), u"StitchWelds", DISPATCH_PROPERTYGET).scode);
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, ".\\src\\weldmodel",
                          "CDWeldmentModel::IWeldmentModelAutoImp", "get_StitchWelds");
  EXPECT_EQ(nullptr, out);
}

std::vector<double> Values(SAFEARRAY* array) {
  std::vector<double> values;
  if (!array) return values;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    double v = 0;
    SafeArrayGetElement(array, &i, &v);
    values.push_back(v);
  }
  return values;
}
void Put(PhysicalPropertiesRecord* record, std::size_t offset, std::initializer_list<double> values) {
  std::memcpy(reinterpret_cast<unsigned char*>(record) + offset, values.begin(), values.size() * sizeof(double));
}

using PropertiesHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldmentModelInternal>>>;
class WeldmentModelProperties : public rig::FaceTest<PropertiesHost, IWeldmentModelAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    model = Open("host model", DIID_WeldmentModel, IID_IWeldmentModelAuto);
  }
  struct Outputs {
    double s1 = -1, s2 = -1, s3 = -1, s4 = -1;
    LONG n = -1;
    SafeArrayPtr v1, v2, t, v3, m, v4;
  };
  PropertiesHost* model = nullptr;
};

// A record left as the library prepared it: the matrix is the identity, every
// other double 0.0, the count 0; the arrays hold 3, 3, 6, 3, 9 and 3 values.
// The three values reach slot 24 by address, in order; its object is released
// unused.
TEST_F(WeldmentModelProperties, PreparedRecord) {
  auto* unused = Make<rig::FakeUnknown>("object of the computation");
  EXPECT_CALL(*model, ComputePhysicalProperties(nullptr, _, _, _, _, 0, _))
      .WillOnce([&](IUnknown*, DOUBLE* a, DOUBLE* b, DOUBLE* c, PhysicalPropertiesRecord* record, LONG,
                    IUnknown** out) {
        EXPECT_EQ(1.5, *a);
        EXPECT_EQ(2.5, *b);
        EXPECT_EQ(3.5, *c);
        LONG second = 0;
        std::memcpy(&second, reinterpret_cast<unsigned char*>(record) + 4, 4);
        EXPECT_EQ(-1, second);
        unused->AddRef();
        *out = unused;
        return S_OK;
      });
  Outputs o;
  ASSERT_EQ(S_OK, early_->ComputePhysicalProperties(1.5, 2.5, 3.5, &o.s1, &o.s2, &o.s3, o.v1.put(), o.v2.put(),
                                                    o.t.put(), o.v3.put(), o.m.put(), o.v4.put(), &o.s4, &o.n));
  EXPECT_EQ(0.0, o.s1 + o.s2 + o.s3 + o.s4);
  EXPECT_EQ(0, o.n);
  EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}), Values(o.m.Get()));
  EXPECT_EQ(3u, Values(o.v1.Get()).size());
  EXPECT_EQ(3u, Values(o.v2.Get()).size());
  EXPECT_EQ(6u, Values(o.t.Get()).size());
  EXPECT_EQ(3u, Values(o.v3.Get()).size());
  EXPECT_EQ((std::vector<double>{0, 0, 0}), Values(o.v4.Get()));
  EXPECT_EQ(1, unused->RefCount());
  EXPECT_EQ(E_INVALIDARG, early_->ComputePhysicalProperties(1.5, 2.5, 3.5, &o.s1, &o.s2, &o.s3, o.v1.put(), nullptr,
                                                            o.t.put(), o.v3.put(), o.m.put(), o.v4.put(), &o.s4, &o.n));
}

// Slot 25 read: every value from its offset (the six of the symmetric block,
// the fourth scalar at 240, the count at 312), early- and late-bound. A
// failing third vector leaves the first two and the six values null and the
// fourth scalar and the count unwritten.
TEST_F(WeldmentModelProperties, FilledRecord) {
  const auto fill = [](IUnknown*, BYTE* flag, PhysicalPropertiesRecord* r, LONG) {
    EXPECT_EQ(0, *flag);
    Put(r, 32, {1.5});
    Put(r, 40, {1, 2, 3});
    Put(r, 64, {2.5});
    Put(r, 72, {11, 12, 13, 21, 22, 23, 31, 32, 33});
    Put(r, 144, {4, 5, 6});
    Put(r, 168, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Put(r, 240, {9.5});
    Put(r, 248, {7, 8, 9});
    Put(r, 272, {3.5});
    Put(r, 280, {10, 11, 12});
    const LONG count = 42;
    std::memcpy(reinterpret_cast<unsigned char*>(r) + 312, &count, 4);
    return S_OK;
  };
  EXPECT_CALL(*model, GetPhysicalProperties(nullptr, _, _, 0)).Times(3).WillRepeatedly(fill);
  Outputs o;
  ASSERT_EQ(S_OK, early_->GetPhysicalProperties(&o.n, &o.s1, &o.s2, &o.s3, o.v1.put(), o.v2.put(), o.t.put(),
                                                o.v3.put(), o.m.put(), o.v4.put(), &o.s4));
  EXPECT_EQ(42, o.n);
  EXPECT_EQ(1.5, o.s1);
  EXPECT_EQ(2.5, o.s2);
  EXPECT_EQ(3.5, o.s3);
  EXPECT_EQ(9.5, o.s4);
  EXPECT_EQ((std::vector<double>{1, 2, 3}), Values(o.v1.Get()));
  EXPECT_EQ((std::vector<double>{10, 11, 12}), Values(o.v2.Get()));
  EXPECT_EQ((std::vector<double>{11, 22, 33, 12, 13, 23}), Values(o.t.Get()));
  EXPECT_EQ((std::vector<double>{4, 5, 6}), Values(o.v3.Get()));
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}), Values(o.m.Get()));
  EXPECT_EQ((std::vector<double>{7, 8, 9}), Values(o.v4.Get()));

  // Late-bound: the count comes back through its reference.
  {
    LONG n = 0;
    double s[4] = {};
    SAFEARRAY* arrays[6] = {};
    std::vector<VARIANT> args(11);
    const auto ref = [](VARTYPE vt, void* p) {
      VARIANT v;
      VariantInit(&v);
      v.vt = static_cast<VARTYPE>(vt | VT_BYREF);
      v.byref = p;
      return v;
    };
    // InvokeId takes the arguments in their natural order.
    args[0] = ref(VT_I4, &n);
    for (int i = 0; i < 3; ++i) args[static_cast<std::size_t>(1 + i)] = ref(VT_R8, &s[i]);
    for (int i = 0; i < 6; ++i) args[static_cast<std::size_t>(4 + i)] = ref(VT_ARRAY | VT_R8, &arrays[i]);
    args[10] = ref(VT_R8, &s[3]);
    EXPECT_EQ(S_OK, rig::InvokeId(dispatch_.Get(), 27, DISPATCH_METHOD, args).hr);
    EXPECT_EQ(42, n);
    EXPECT_EQ(9.5, s[3]);
    EXPECT_EQ((std::vector<double>{11, 22, 33, 12, 13, 23}), Values(arrays[2]));
    for (SAFEARRAY* a : arrays) SafeArrayDestroy(a);
  }

  int arraysMade = 0;
  host::ScopedOrdinal<Module::AutomationUtility, host::kPutDoublesInSafeArray> put(
      [&](LONG count, const double* values, SAFEARRAY** holder) -> HRESULT {
        if (++arraysMade == 4) return E_OUTOFMEMORY;
        *holder = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
        for (LONG i = 0; i < count; ++i) SafeArrayPutElement(*holder, &i, const_cast<double*>(&values[i]));
        return S_OK;
      });
  Outputs f;
  EXPECT_EQ(E_OUTOFMEMORY, early_->GetPhysicalProperties(&f.n, &f.s1, &f.s2, &f.s3, f.v1.put(), f.v2.put(),
                                                         f.t.put(), f.v3.put(), f.m.put(), f.v4.put(), &f.s4));
  EXPECT_EQ(nullptr, f.v1.Get());
  EXPECT_EQ(nullptr, f.v2.Get());
  EXPECT_EQ(nullptr, f.t.Get());
  EXPECT_EQ(-1.0, f.s4);
  EXPECT_EQ(-1, f.n);
  EXPECT_TRUE(Reports().empty());
}

// With a coordinate system: its identity goes to the host; a null one is
// refused and reported without a host call.
TEST_F(WeldmentModelProperties, CoordinateSystem) {
  auto* system = Make<rig::FakeDispatch>("coordinate system");
  EXPECT_CALL(*model, ComputePhysicalProperties(system->AsUnknown(), _, _, _, _, 0, _)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*model, GetPhysicalProperties(system->AsUnknown(), _, _, 0)).WillOnce(Return(S_OK));
  Outputs o;
  EXPECT_EQ(E_ABORT, early_->ComputePhysicalPropertiesRelativeToCoordinateSystem(
                         1, 2, 3, system, &o.s1, &o.s2, &o.s3, o.v1.put(), o.v2.put(), o.t.put(), o.v3.put(),
                         o.m.put(), o.v4.put(), &o.s4, &o.n));
  EXPECT_EQ(S_OK, early_->GetPhysicalPropertiesRelativeToCoordinateSystem(system, &o.n, &o.s1, &o.s2, &o.s3, o.v1.put(),
                                                                         o.v2.put(), o.t.put(), o.v3.put(), o.m.put(),
                                                                         o.v4.put(), &o.s4));
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->GetPhysicalPropertiesRelativeToCoordinateSystem(
                              nullptr, &o.n, &o.s1, &o.s2, &o.s3, o.v1.put(), o.v2.put(), o.t.put(), o.v3.put(),
                              o.m.put(), o.v4.put(), &o.s4));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\weldmodel",
                          "CDWeldmentModel::IWeldmentModelAutoImp", "GetPhysicalPropertiesRelativeToCoordinateSystem");
}

}  // namespace
