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
#include "host/taglist.h"
#include "host_journal.h"
#include "idl/weldment.h"
#include "weldment_suite.h"

namespace {

// Each row type ties a suite to a class and to the source path its error reports carry. For the
// weldment model the same path is spelled out again in the report checks further down, so a
// changed path has to be changed in both places.
ZQ_SUITE_ROW(WeldmentModelRow, rig::WeldmentRow, WeldmentModel, ".\\src\\weldmodel");
ZQ_SUITE_ROW(AssemblyWeldmentRow, rig::WeldmentRow, AssemblyWeldment, ".\\src\\AsmWeldment");
ZQ_SUITE_ROW(WeldPartModelRow, rig::WeldmentRow, WeldPartModel, ".\\src\\weldpartmodel");
ZQ_SUITE_ROW(WeldBeadModelRow, rig::WeldmentRow, WeldBeadModel, ".\\src\\weldbeadmodel");
// Collection rows take one argument more than the feature rows above, the item lines, and all four
// collections pass the same constant for it.
ZQ_SUITE_ROW(WeldmentModelsRow, rig::CollectionRow, WeldmentModels, ".\\src\\weldmodels", rig::kApplicationItemLines);
ZQ_SUITE_ROW(AssemblyWeldmentsRow, rig::CollectionRow, AssemblyWeldments, ".\\src\\AsmWeldments",
             rig::kApplicationItemLines);
ZQ_SUITE_ROW(WeldPartModelsRow, rig::CollectionRow, WeldPartModels, ".\\src\\weldpartmodels",
             rig::kApplicationItemLines);
ZQ_SUITE_ROW(WeldBeadModelsRow, rig::CollectionRow, WeldBeadModels, ".\\src\\weldbeadmodels",
             rig::kApplicationItemLines);

}  // namespace

namespace rig {
// The instantiations stand in namespace rig because they name the typed suites without
// qualification. The row types come from the unnamed namespace above, which an unqualified name
// still reaches from here. The first argument is the prefix that keeps the four instances of
// WeldmentFeatureRun apart in the test names.
INSTANTIATE_TYPED_TEST_SUITE_P(WeldmentModel, WeldmentFeatureRun, WeldmentModelRow);
INSTANTIATE_TYPED_TEST_SUITE_P(AssemblyWeldment, WeldmentFeatureRun, AssemblyWeldmentRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldPartModel, WeldmentFeatureRun, WeldPartModelRow);
INSTANTIATE_TYPED_TEST_SUITE_P(WeldBeadModel, WeldmentFeatureRun, WeldBeadModelRow);
ZQ_COLLECTION_SUITE(WeldmentModels, WeldmentModelsRow);
ZQ_COLLECTION_SUITE(AssemblyWeldments, AssemblyWeldmentsRow);
ZQ_COLLECTION_SUITE(WeldPartModels, WeldPartModelsRow);
ZQ_COLLECTION_SUITE(WeldBeadModels, WeldBeadModelsRow);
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
  // The result follows the order of WeldmentFeatureRows, not the order of the names. A name that
  // matches no row adds nothing and raises no error, so a misspelt member simply drops out of the
  // table. The std::string conversion makes the comparison one of characters instead of pointers.
  std::vector<rig::SlotRow> rows;
  for (const rig::SlotRow& row : rig::WeldmentFeatureRows<Own>())
    for (const char* name : names)
      if (std::string(row.member) == name) rows.push_back(row);
  return rows;
}
// Shared by the weldment, weld-part and weld-bead models; the assembly weldment passes a shorter
// list of its own. The array behind a namespace-scope initializer_list lives as long as the list
// itself, so iterating it inside a test is valid.
const std::initializer_list<const char*> kModelRun = {"get_Application", "get_Parent",        "get_Name",
                                                      "put_Name",        "get_NameText",      "get_LabelText",
                                                      "get_AttributeSets", "IsAttributeSetPresent"};
// Returns its argument unchanged. What it adds is a type: a braced list passed through it becomes
// a std::vector<rig::Elsewhere>. The function has the same name as that type, which is why the
// type is written with rig:: here.
std::vector<rig::Elsewhere> Elsewhere(std::vector<rig::Elsewhere> rows) { return rows; }

// Adds nothing to its base; it exists to give the slot-table tests a suite name of their own.
class WeldModelSlotTables : public rig::WeldmentTables {};

// The eighteen object getters (7, 8, 10-22, 26, 27, 30 each into its own
// output), the code (23), the pass-throughs (29; 31 with the object's
// identity) and the stitch welds (32).
TEST_F(WeldModelSlotTables, WeldmentModel) {
  using M = IWeldmentModelInternal;
  auto* model = Make<rig::FeatureRecorder<M>>("host model", DIID_WeldmentModel, factory_.Get());
  std::vector<rig::SlotRow> rows = RunRows<M>(kModelRun);
  // In each pair the number at the end of the member's name equals the slot. The entries are not
  // in slot order, and the gaps (9, 23 to 25, 28) are slots that are not plain object getters.
  const std::pair<const char*, int> getters[] = {
      {"get_ModelObject7", 7},   {"get_ModelObject8", 8},   {"get_ModelObject10", 10}, {"get_ModelObject14", 14},
      {"get_ModelObject15", 15}, {"get_ModelObject16", 16}, {"get_ModelObject18", 18}, {"get_ModelObject19", 19},
      {"get_ModelObject11", 11}, {"get_ModelObject20", 20}, {"get_ModelObject17", 17}, {"get_ModelObject12", 12},
      {"get_ModelObject13", 13}, {"get_ModelObject21", 21}, {"get_ModelObject22", 22}, {"get_ModelObject26", 26},
      {"get_ModelObject27", 27}, {"get_ModelObject30", 30}};
  // All these getters have the same shape, one output pointer, so two of them wired to each
  // other's slots would still compile. The slot number in the row is what tells them apart.
  for (const auto& [member, slot] : getters) rows.push_back({member, {Slot<M>(slot, {"out"})}});
  rows.push_back({"ModelEntryTwentyNine", {Slot<M>(29, {rig::kClientArgs})}});
  rows.push_back({"get_StitchWelds", {Slot<M>(32, {"out"})}});
  // The table takes the class id, the interface id, the rows to run, and the members that need a
  // test of their own. Each of the latter is paired with the "Suite.Test" name that exercises it,
  // so renaming one of those tests means changing the string here too.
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
  // The eleven members listed here do more than forward their arguments: they convert codes, load
  // and destroy roadmaps, or first look for an occurrence item. Several may name the same test, as
  // the six occurrence members do with MembersOnTheMatchedItem.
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
    // The slot is stated against IModelInternal and not against the alias P, because 50 counts in
    // the general model interface. The weld-bead block below uses the same row.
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
    // The weld-bead model has a shorter list than the weld-part model: it names no visibility and
    // no text member, and one test covers both of its entries.
    rig::ExpectSlotTable(model, {DIID_WeldBeadModel, IID_IWeldBeadModelAuto, rows,
                                 {{"SaveBody", "WeldBeadModelMembers.BodyExportAndAssociation"},
                                  {"ProcessModelWithTarget", "WeldBeadModelMembers.BodyExportAndAssociation"}}});
  }
}

// The collections: the common rows; the adders are the tests below.
TEST_F(WeldModelSlotTables, Collections) {
  {
    using C = IWeldmentModelsInternal;
    // Of the four collections this is the one with adders, so it alone names tests elsewhere; the
    // other three pass an empty list and stand on the common rows.
    ExpectCollectionTable<C>(DIID_WeldmentModels, IID_IWeldmentModelsAuto,
                             {{"AddModelByObjects", "WeldmentModelsAdd.ByObjects"},
                              {"AddModelByFileAndKeys", "WeldmentModelsAdd.ByFileAndKeys"}});
  }
  {
    using C = IAssemblyWeldmentsInternal;
    ExpectCollectionTable<C>(DIID_AssemblyWeldments, IID_IAssemblyWeldmentsAuto, {});
  }
  {
    using C = IWeldPartModelsInternal;
    ExpectCollectionTable<C>(DIID_WeldPartModels, IID_IWeldPartModelsAuto, {});
  }
  {
    using C = IWeldBeadModelsInternal;
    ExpectCollectionTable<C>(DIID_WeldBeadModels, IID_IWeldBeadModelsAuto, {});
  }
}

// ---------------------------------------------------------------- the weldment model

using ModelHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldmentModelInternal>>>;
// The StrictMock host turns any call without an expectation into a failure. That is how the tests
// below prove that a refused argument did not reach the host, although they state no explicit
// Times(0).
class WeldmentModelMembers : public rig::FaceTest<ModelHost, IWeldmentModelAuto> {
 protected:
  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the base version has to be called by hand,
    // and before Open, which works with what it prepares. After Open the tests reach the object
    // early-bound through early_ and late-bound through dispatch_, while model is the host fake
    // behind it.
    ServerTest::SetUp();
    model = Open("host model", DIID_WeldmentModel, IID_IWeldmentModelAuto);
  }
  ModelHost* model = nullptr;
};

// 0-3 reach slot 23 unchanged; 4 and -1 are refused without a host call.
TEST_F(WeldmentModelMembers, CodeFromZeroToThree) {
  for (LONG code = 0; code <= 3; ++code) {
    // Two calls are expected for each code, one from the early-bound and one from the late-bound
    // path. Expectations of earlier passes stay in place but match their own code only, so code 1
    // cannot be counted against the expectation for 0.
    EXPECT_CALL(*model, SetCode(code)).Times(2).WillRepeatedly(Return(S_OK));
    EXPECT_EQ(S_OK, early_->SetModelCode(code));
    EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SetModelCode", DISPATCH_METHOD, {rig::VarI4(code)}).hr);
  }
  // These are the nearest values on either side of the range 0 to 3. No expectation matches them,
  // so a host call would fail the test.
  EXPECT_EQ(E_INVALIDARG, early_->SetModelCode(4));
  EXPECT_EQ(E_INVALIDARG, early_->SetModelCode(-1));
  // A refused code is returned to the client but leaves no entry in the error journal, unlike the
  // null coordinate system tested further down.
  EXPECT_TRUE(Reports().empty());
}

// Slot 31 takes the object's identity and the pointer-sized value; a null
// object is refused before the host.
TEST_F(WeldmentModelMembers, ObjectAndValue) {
  auto* object = Make<rig::FakeDispatch>("object");
  // The value has bits set above the low 32. If it went through a LONG on its way, the host would
  // receive 9 instead of 0x1234567800000009 and the expectation would not match.
  const LONG_PTR wide = static_cast<LONG_PTR>(0x1234567800000009LL);
  EXPECT_CALL(*model, PassObjectAndValue31(object->AsUnknown(), wide)).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early_->ModelEntryThirtyOne(object->AsUnknown(), wide));
  EXPECT_EQ(E_INVALIDARG, early_->ModelEntryThirtyOne(nullptr, wide));
}

// get_StitchWelds: the collection of slot 32; a host without one is
// E_POINTER, reported; a failure reported.
TEST_F(WeldmentModelMembers, StitchWelds) {
  auto* welds = Make<rig::FakeDispatch>("stitch welds");
  // The three answers are used up in this order: an object, success without an object, and a
  // failure. The calls below depend on that order.
  EXPECT_CALL(*model, GetStitchWelds(_)).WillOnce(rig::GiveObject(welds)).WillOnce(Return(S_OK)).WillOnce(
      Return(E_ABORT));
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_StitchWelds(&out));
  EXPECT_EQ(static_cast<IDispatch*>(welds), out);
  // The getter hands out a counted reference, which the test gives back. Clearing the pointer
  // afterwards lets the last check of the test show that the call without a collection left the
  // output null.
  out->Release();
  out = nullptr;
  EXPECT_EQ(E_POINTER, early_->get_StitchWelds(&out));
  rig::ExpectMemberReport(E_POINTER, rig::kReportsWithoutLine, ".\\src\\weldmodel",
                          "CDWeldmentModel::IWeldmentModelAutoImp", "get_StitchWelds");
  // The journal still holds the E_POINTER report. Clearing it makes the next check speak about the
  // E_ABORT report alone, as both name the same member.
  host::ClearErrorJournal();
  // On the late-bound path the member's own failure code is read from scode and not from hr, since
  // Automation passes a member's error along in the exception information.
  EXPECT_EQ(E_ABORT, rig::Invoke(dispatch_.Get(), u"StitchWelds", DISPATCH_PROPERTYGET).scode);
  rig::ExpectMemberReport(E_ABORT, rig::kReportsWithoutLine, ".\\src\\weldmodel",
                          "CDWeldmentModel::IWeldmentModelAutoImp", "get_StitchWelds");
  EXPECT_EQ(nullptr, out);
}

// Copies a one-dimensional array of doubles, starting from whatever lower bound it has. A null
// array gives an empty vector, so a size or content check on a missing output fails cleanly
// instead of crashing.
std::vector<double> Values(SAFEARRAY* array) {
  std::vector<double> values;
  if (!array) return values;
  // The upper bound starts below the lower one, so the loop makes no pass if the bounds cannot be
  // read.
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
// Writes by byte offset and not by field name, so the tests pin the record's layout itself. The
// range is not checked: offset plus eight bytes for each value must stay inside the record. Nine
// values at 72, for example, fill the bytes 72 to 143, and the next block starts at 144.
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
  // One set of output variables for a call. The scalars and the count start at -1, which no check
  // expects as a result, so a written zero can be told from an output that was left alone. Six
  // values go to t, nine to m and three to each of the four vectors.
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
  // The null first argument stands for a call without a coordinate system; the CoordinateSystem
  // test expects the object's identity in the same place.
  EXPECT_CALL(*model, ComputePhysicalProperties(nullptr, _, _, _, _, 0, _))
      .WillOnce([&](IUnknown*, DOUBLE* a, DOUBLE* b, DOUBLE* c, PhysicalPropertiesRecord* record, LONG,
                    IUnknown** out) {
        EXPECT_EQ(1.5, *a);
        EXPECT_EQ(2.5, *b);
        EXPECT_EQ(3.5, *c);
        LONG second = 0;
        // The four bytes at offset 4 must already hold -1 when the host receives the record: the
        // preparation sets them, not the host. They are copied out with memcpy so the check
        // depends on the offset alone.
        std::memcpy(&second, reinterpret_cast<unsigned char*>(record) + 4, 4);
        EXPECT_EQ(-1, second);
        // A COM output hands over a reference, so the fake is counted up before it is stored. The
        // check for a count of 1 near the end of the test then proves that this reference was
        // released.
        unused->AddRef();
        *out = unused;
        return S_OK;
      });
  Outputs o;
  ASSERT_EQ(S_OK, early_->ComputePhysicalProperties(1.5, 2.5, 3.5, &o.s1, &o.s2, &o.s3, o.v1.put(), o.v2.put(),
                                                    o.t.put(), o.v3.put(), o.m.put(), o.v4.put(), &o.s4, &o.n));
  // The host left the record alone, so these are the prepared values. Outputs that were not
  // written would still hold -1 each and add up to -4.
  EXPECT_EQ(0.0, o.s1 + o.s2 + o.s3 + o.s4);
  EXPECT_EQ(0, o.n);
  EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}), Values(o.m.Get()));
  EXPECT_EQ(3u, Values(o.v1.Get()).size());
  EXPECT_EQ(3u, Values(o.v2.Get()).size());
  EXPECT_EQ(6u, Values(o.t.Get()).size());
  EXPECT_EQ(3u, Values(o.v3.Get()).size());
  EXPECT_EQ((std::vector<double>{0, 0, 0}), Values(o.v4.Get()));
  EXPECT_EQ(1, unused->RefCount());
  // The second vector's output is null here. One missing output is enough to refuse the whole
  // call, and the host expectation, already used up, would report a second computation.
  EXPECT_EQ(E_INVALIDARG, early_->ComputePhysicalProperties(1.5, 2.5, 3.5, &o.s1, &o.s2, &o.s3, o.v1.put(), nullptr,
                                                            o.t.put(), o.v3.put(), o.m.put(), o.v4.put(), &o.s4, &o.n));
}

// Slot 25 read: every value from its offset (the six of the symmetric block,
// the fourth scalar at 240, the count at 312), early- and late-bound. A
// failing third vector leaves the first two and the six values null and the
// fourth scalar and the count unwritten.
TEST_F(WeldmentModelProperties, FilledRecord) {
  // Stands in for the host in all three calls of this test: early-bound, late-bound, and the one
  // whose array creation fails. The flag must arrive as 0 each time.
  const auto fill = [](IUnknown*, BYTE* flag, PhysicalPropertiesRecord* r, LONG) {
    EXPECT_EQ(0, *flag);
    Put(r, 32, {1.5});
    Put(r, 40, {1, 2, 3});
    Put(r, 64, {2.5});
    // Each number spells its row and column, so 12 is row 1, column 2. The block is deliberately
    // not symmetric: 12 differs from 21, and the result shows which half was read.
    Put(r, 72, {11, 12, 13, 21, 22, 23, 31, 32, 33});
    Put(r, 144, {4, 5, 6});
    Put(r, 168, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Put(r, 240, {9.5});
    // The record's order differs from the order of the outputs. This vector at 248 comes back as
    // the last one, v4, while the one at 280 comes back as v2; distinct values in each block make
    // a swapped offset visible.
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
  // The diagonal comes first and then the part above it: 11, 22, 33 from offsets 72, 104 and 136,
  // then 12, 13, 23 from 80, 88 and 112. The values 21, 31 and 32 below the diagonal do not
  // appear.
  EXPECT_EQ((std::vector<double>{11, 22, 33, 12, 13, 23}), Values(o.t.Get()));
  EXPECT_EQ((std::vector<double>{4, 5, 6}), Values(o.v3.Get()));
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}), Values(o.m.Get()));
  EXPECT_EQ((std::vector<double>{7, 8, 9}), Values(o.v4.Get()));

  // Late-bound: the count comes back through its reference.
  {
    LONG n = 0;
    double s[4] = {};
    SAFEARRAY* arrays[6] = {};
    // The eleven arguments are the count at 0, three scalars at 1 to 3, six arrays at 4 to 9 and
    // the fourth scalar at 10, the same order as in the early-bound call.
    std::vector<VARIANT> args(11);
    const auto ref = [](VARTYPE vt, void* p) {
      VARIANT v;
      VariantInit(&v);
      // VT_BYREF makes the VARIANT carry the address of the client's variable. For the arrays that
      // is the address of a SAFEARRAY pointer, which the server fills with a new array.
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
    // Index 2 is the third array output, the six values of the symmetric block. It must agree with
    // the early-bound result above.
    EXPECT_EQ((std::vector<double>{11, 22, 33, 12, 13, 23}), Values(arrays[2]));
    // These are plain pointers without an owner, so the test has to destroy the arrays it
    // received.
    for (SAFEARRAY* a : arrays) SafeArrayDestroy(a);
  }

  // For the rest of the test this replaces the library routine that builds arrays of doubles. It
  // has to be installed after the two successful reads above, which use the real one.
  int arraysMade = 0;
  host::ScopedOrdinal<Module::AutomationUtility, host::kPutDoublesInSafeArray> put(
      [&](LONG count, const double* values, SAFEARRAY** holder) -> HRESULT {
        // Arrays are asked for in output order: v1, v2, t, then v3. The fourth request is
        // therefore the third vector, and it fails after three arrays already exist.
        if (++arraysMade == 4) return E_OUTOFMEMORY;
        *holder = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
        // SafeArrayPutElement takes a non-const pointer although it copies the value it is given,
        // hence the const_cast.
        for (LONG i = 0; i < count; ++i) SafeArrayPutElement(*holder, &i, const_cast<double*>(&values[i]));
        return S_OK;
      });
  Outputs f;
  EXPECT_EQ(E_OUTOFMEMORY, early_->GetPhysicalProperties(&f.n, &f.s1, &f.s2, &f.s3, f.v1.put(), f.v2.put(),
                                                         f.t.put(), f.v3.put(), f.m.put(), f.v4.put(), &f.s4));
  // The three arrays that had been made must not reach the client after the failure. The scalar
  // and the count keep their -1, which shows they are written after the arrays and not before.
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
  // The host answers S_OK without filling anything, which is enough here: the test is about which
  // object reaches the host, not about the values.
  EXPECT_CALL(*model, GetPhysicalProperties(system->AsUnknown(), _, _, 0)).WillOnce(Return(S_OK));
  Outputs o;
  EXPECT_EQ(E_ABORT, early_->ComputePhysicalPropertiesRelativeToCoordinateSystem(
                         1, 2, 3, system, &o.s1, &o.s2, &o.s3, o.v1.put(), o.v2.put(), o.t.put(), o.v3.put(),
                         o.m.put(), o.v4.put(), &o.s4, &o.n));
  EXPECT_EQ(S_OK, early_->GetPhysicalPropertiesRelativeToCoordinateSystem(system, &o.n, &o.s1, &o.s2, &o.s3, o.v1.put(),
                                                                         o.v2.put(), o.t.put(), o.v3.put(), o.m.put(),
                                                                         o.v4.put(), &o.s4));
  // A host failure such as E_ABORT is passed on without a report. The journal has to be checked at
  // this point, because the next call, with a null system, does write one.
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->GetPhysicalPropertiesRelativeToCoordinateSystem(
                              nullptr, &o.n, &o.s1, &o.s2, &o.s3, o.v1.put(), o.v2.put(), o.t.put(), o.v3.put(),
                              o.m.put(), o.v4.put(), &o.s4));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\weldmodel",
                          "CDWeldmentModel::IWeldmentModelAutoImp", "GetPhysicalPropertiesRelativeToCoordinateSystem");
}

// ---------------------------------------------------------------- keys and adders

std::vector<BYTE> BytesOf(SAFEARRAY* array) {
  // The byte counterpart of Values. With the bounds preset to 0 and -1 an array whose bounds
  // cannot be read yields no bytes.
  std::vector<BYTE> bytes;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BYTE b = 0;
    SafeArrayGetElement(array, &i, &b);
    bytes.push_back(b);
  }
  return bytes;
}
// Returns a new zero-based array that belongs to the caller: ClientKeys hands it to a Variant,
// while the round-trip test destroys it itself.
SAFEARRAY* ByteArray(const std::vector<BYTE>& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i)
    SafeArrayPutElement(array, &i, const_cast<BYTE*>(&bytes[static_cast<std::size_t>(i)]));
  return array;
}
// The key of the roadmap with these two words, as the host's utilities make it.
std::vector<BYTE> KeyOf(LONG first, LONG second) {
  const LONG words[2] = {first, second};
  LONG length = 0;
  SAFEARRAY* key = nullptr;
  // The 8 is the size in bytes of the two LONG words. The checks in this helper are EXPECT and not
  // ASSERT because a fatal GoogleTest assertion needs a function that returns void.
  EXPECT_EQ(S_OK, AutUtlCreateAsmOccurrenceReferenceKeyFromRoadmapData(8, reinterpret_cast<const BYTE*>(words),
                                                                       &length, &key));
  std::vector<BYTE> bytes = BytesOf(key);
  SafeArrayDestroy(key);
  // The reported length has to cover the whole array. The tests rely on this when they declare
  // first.size() as the length of a key.
  EXPECT_EQ(static_cast<std::size_t>(length), bytes.size());
  return bytes;
}
// The keys as a client hands them in: a VARIANT array of byte arrays, and
// their lengths.
struct ClientKeys {
  // The declared lengths are given separately from the keys, so a test can declare a length that
  // differs from the real one, either way. Both arrays are zero-based and copy what they are
  // given, so the arguments need not outlive the constructor.
  ClientKeys(const std::vector<std::vector<BYTE>>& keys, const std::vector<LONG>& declared) {
    keyArray.Attach(SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(keys.size())));
    for (LONG i = 0; i < static_cast<LONG>(keys.size()); ++i) {
      Variant key;
      key.vt = VT_ARRAY | VT_UI1;
      key.parray = ByteArray(keys[static_cast<std::size_t>(i)]);
      // Storing a VARIANT in a safe array makes a deep copy, byte array included. The local key
      // keeps its own array, and the two are freed independently.
      SafeArrayPutElement(keyArray.Get(), &i, &key);
    }
    lengthArray.Attach(SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(declared.size())));
    for (LONG i = 0; i < static_cast<LONG>(declared.size()); ++i)
      SafeArrayPutElement(lengthArray.Get(), &i, const_cast<LONG*>(&declared[static_cast<std::size_t>(i)]));
  }
  // The returned VARIANT borrows the array without owning it. It is valid as long as this
  // ClientKeys lives and must not be cleared by whoever receives it; Lengths works the same way.
  VARIANT Keys() const {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = keyArray.Get();
    return v;
  }
  VARIANT Lengths() const {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I4;
    v.parray = lengthArray.Get();
    return v;
  }
  SafeArrayPtr keyArray, lengthArray;
};

// The file-management services hand the name back with a prefix.
class ProcessedFile {
 public:
  // Replaces the file-management routine for the lifetime of this object. The prefix lets a host
  // fake tell the processed name from the client's: "part.asm" has to arrive as "opened:part.asm".
  // A test must keep the object alive across the calls that open a file.
  ProcessedFile()
      : open_([](const GUserText& name, LONG v1, GUserText* out, LONG, LONG, LONG v4, LONG, LONG v6, LONG) {
          EXPECT_EQ(1, v1);
          EXPECT_EQ(1, v4);
          EXPECT_EQ(1, v6);
          *out = (std::u16string(u"opened:") + name.GetText()).c_str();
          return S_OK;
        }) {}

 private:
  host::ScopedOrdinal<Module::FileManagement, host::kJFile_ProcessFileForOpen> open_;
};

using DocumentHost = rig::HostFake<Mock<IDocumentInternal>>;
// The part-modelling services' resolver hands back `model` for any new object.
class Resolver {
 public:
  // The callback stores this to count its calls, so a Resolver has to stay where it was built. It
  // ignores the object it is asked about and gives back a counted reference to the one model.
  explicit Resolver(rig::FakeDispatch* model)
      : resolve_([model, this](IUnknown*, IUnknown** out) {
          ++calls;
          model->AddRef();
          *out = model->AsUnknown();
          return S_OK;
        }) {}
  // Shows how many adds got as far as asking for the client's object. Refused or failed adds must
  // leave it unchanged.
  int calls = 0;

 private:
  host::ScopedOrdinal<Module::PartModelling, 37231> resolve_;
};

using ModelsHost = rig::FakeHostObject<testing::StrictMock<Mock<IWeldmentModelsInternal>>>;
class WeldmentModelsAdd : public rig::FaceTest<ModelsHost, IWeldmentModelsAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    models = Open("host models", DIID_WeldmentModels, IID_IWeldmentModelsAuto);
    document = Make<DocumentHost>("document");
    // Two different objects are used on purpose: created is what the host returns from an add,
    // resolved is what the client must get. Handing out the host's object directly would fail the
    // comparison.
    created = Make<rig::FakeUnknown>("new host model");
    resolved = Make<rig::FakeDispatch>("weldment model");
  }
  IDispatch* Document() { return reinterpret_cast<IDispatch*>(document->AsUnknown()); }
  ModelsHost* models = nullptr;
  DocumentHost* document = nullptr;
  rig::FakeUnknown* created = nullptr;
  rig::FakeDispatch* resolved = nullptr;
};

// Wraps an array as a VARIANT without taking it over. The SafeArrayPtr in the test remains the
// owner, so the result must not be cleared.
VARIANT ObjectsVariant(SAFEARRAY* array) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_DISPATCH;
  v.parray = array;
  return v;
}

// Type code 1: slot 9 with (document, 0, 0, null) whatever the VARIANTs; 2 and
// 3 are the host's 1 and 2 with the objects read from the array's lower
// bound; the new model is the resolver's. A null element, an array shorter
// than the count, a type code of 4 are refused without slot 9.
TEST_F(WeldmentModelsAdd, ByObjects) {
  Resolver resolver(resolved);
  auto* a = Make<rig::FakeDispatch>("a");
  auto* b = Make<rig::FakeDispatch>("b");
  // SAFEARRAYBOUND gives the element count first and the lower bound second: two elements at the
  // indices 1 and 2. Code that read from index 0 would miss the first object and fail the checks
  // on list[0] and list[1].
  SAFEARRAYBOUND bound{2, 1};
  SafeArrayPtr objects(SafeArrayCreate(VT_DISPATCH, 1, &bound));
  LONG index = 1;
  SafeArrayPutElement(objects.Get(), &index, static_cast<IDispatch*>(a));
  index = 2;
  SafeArrayPutElement(objects.Get(), &index, static_cast<IDispatch*>(b));
  IUnknown* hostDocument = document->Identity();
  EXPECT_CALL(*models, AddFromObjects(_, 0, 0, nullptr, _)).WillOnce(rig::GiveObject(created));
  EXPECT_CALL(*models, AddFromObjects(_, 1, 2, _, _))
      .WillOnce([&](IUnknown* doc, LONG, LONG, IUnknown** list, IUnknown** out) {
        EXPECT_NE(nullptr, doc);
        EXPECT_EQ(a->AsUnknown(), list[0]);
        EXPECT_EQ(b->AsUnknown(), list[1]);
        created->AddRef();
        *out = created;
        return S_OK;
      });
  // A count of 0 still reaches the host here, with a null list. The file adder differs: it refuses
  // a count of 0.
  EXPECT_CALL(*models, AddFromObjects(_, 2, 0, nullptr, _)).WillOnce(rig::GiveObject(created));
  (void)hostDocument;
  IDispatch* out = nullptr;
  // Type code 1 does not look at the count or the objects, so both may be left out.
  ASSERT_EQ(S_OK, early_->AddModelByObjects(Document(), 1, rig::VarMissing(), rig::VarMissing(), &out));
  EXPECT_EQ(static_cast<IDispatch*>(resolved), out);
  out->Release();
  ASSERT_EQ(S_OK, early_->AddModelByObjects(Document(), 2, rig::VarI4(2), ObjectsVariant(objects.Get()), &out));
  out->Release();
  ASSERT_EQ(S_OK, early_->AddModelByObjects(Document(), 3, rig::VarI4(0), ObjectsVariant(objects.Get()), &out));
  out->Release();
  // One resolution for each of the three successful adds. The refused calls that follow have no
  // host expectation left to use.
  EXPECT_EQ(3, resolver.calls);

  index = 2;
  // Overwrites the second element with null, so a count of 2 now covers an element that holds no
  // object. The array keeps this null for the remaining calls.
  SafeArrayPutElement(objects.Get(), &index, static_cast<IDispatch*>(nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByObjects(Document(), 2, rig::VarI4(2), ObjectsVariant(objects.Get()), &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByObjects(Document(), 2, rig::VarI4(3), ObjectsVariant(objects.Get()), &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByObjects(Document(), 4, rig::VarI4(1), ObjectsVariant(objects.Get()), &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByObjects(nullptr, 1, rig::VarI4(1), ObjectsVariant(objects.Get()), &out));
  EXPECT_TRUE(Reports().empty());
}

// Type code 2 with two keys: the roadmaps loaded from the keys reach slot 8;
// the reported count and the reported key (cut to its declared length) come
// back; keys asked for without the count are refused; type code 3 ignores
// both outputs, of any type. A key cut short is refused without slot 8.
TEST_F(WeldmentModelsAdd, ByFileAndKeys) {
  ProcessedFile file;
  Resolver resolver(resolved);
  std::vector<BYTE> first = KeyOf(5, 6), second = KeyOf(7, 8);
  std::vector<BYTE> longer = second;
  // The array is longer than its declared length, which is allowed. The extra byte must be ignored
  // on the way in and must not appear in the key that is reported back.
  longer.push_back(0xAB);  // one byte beyond the declared length
  ClientKeys keys({first, longer}, {static_cast<LONG>(first.size()), static_cast<LONG>(second.size())});
  EXPECT_CALL(*models, AddFromFile(_, 1, 2, _, _, _, _))
      .WillOnce([&](BSTR name, LONG, LONG, Roadmap* roadmaps, IUnknown** out, LONG* reported, LONG* indices) {
        EXPECT_EQ(std::u16string(u"opened:part.asm"), std::u16string(name));
        EXPECT_EQ(5, roadmaps[0].words[0]);
        EXPECT_EQ(8, roadmaps[1].words[1]);
        // Both roadmaps exist while the host call runs. The same counter is checked for 0 after
        // the call, so they are destroyed before the adder returns.
        EXPECT_EQ(2, host::LoadedRoadmapCount());
        *reported = 1;
        // The reported index is zero-based and refers to the keys handed in. One reported key with
        // index 1 therefore means the second key, which is what the client must find in its first
        // element.
        indices[0] = 1;
        created->AddRef();
        *out = created;
        return S_OK;
      });
  BStr name(u"part.asm");
  Variant count, reportedKeys;
  // The type of the client's VARIANT decides whether an output is wanted. VT_I4 asks for the
  // count; the empty VARIANT further down does not.
  count.vt = VT_I4;
  reportedKeys.vt = VT_ARRAY | VT_VARIANT;
  reportedKeys.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  // What the client's element held before is released when the key replaces it.
  auto* held = Make<rig::FakeDispatch>("held by the client's element");
  // The element is written directly into the array's data, past SafeArrayPutElement and its
  // copying. The AddRef on the next line supplies the reference that the element then owns and
  // that must be gone after the call.
  static_cast<VARIANT*>(reportedKeys.parray->pvData)[0] = rig::VarObject(held);
  held->AddRef();
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->AddModelByFileAndKeys(name.Get(), 2, rig::VarI4(2), keys.Lengths(), keys.Keys(), &count,
                                                &reportedKeys, &out));
  out->Release();
  EXPECT_EQ(held->StartCount(), held->RefCount()) << "the element's old value was not released";
  EXPECT_EQ(0, host::LoadedRoadmapCount());
  EXPECT_EQ(1, count.lVal);
  Variant back;
  LONG zero = 0;
  ASSERT_EQ(S_OK, SafeArrayGetElement(reportedKeys.parray, &zero, &back));
  // Equality with second, and not with longer, shows that the key was cut to its declared length
  // and the added byte dropped.
  EXPECT_EQ(second, BytesOf(back.parray));

  Variant noCount;
  // The array asks for the reported keys while the count is an empty VARIANT. Without the count
  // the client could not tell how many elements were filled, so the call is refused.
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByFileAndKeys(name.Get(), 2, rig::VarI4(2), keys.Lengths(), keys.Keys(),
                                                        &noCount, &reportedKeys, &out));
  Variant odd;
  odd.vt = VT_BSTR;
  odd.bstrVal = SysAllocString(u"not a count");
  // The host receives null for both outputs, which is why a string VARIANT in their place does no
  // harm with type code 3.
  EXPECT_CALL(*models, AddFromFile(_, 2, 2, _, _, nullptr, nullptr))
      .WillOnce([&](BSTR, LONG, LONG, Roadmap*, IUnknown** out, LONG*, LONG*) {
        created->AddRef();
        *out = created;
        return S_OK;
      });
  ASSERT_EQ(S_OK, early_->AddModelByFileAndKeys(name.Get(), 3, rig::VarI4(2), keys.Lengths(), keys.Keys(), &odd, &odd,
                                                &out));
  out->Release();

  // The declared length agrees with the shortened array, so the lengths alone give no reason to
  // refuse. The refusal has to come from the key's content being incomplete.
  std::vector<BYTE> cut(first.begin(), first.end() - 1);
  ClientKeys refused({cut, second}, {static_cast<LONG>(cut.size()), static_cast<LONG>(second.size())});
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByFileAndKeys(name.Get(), 3, rig::VarI4(2), refused.Lengths(),
                                                        refused.Keys(), nullptr, nullptr, &out));
  // The opposite case: the key is whole, but its declared length is one byte more than the array
  // holds, and following it would read past the end.
  ClientKeys beyond({first, second}, {static_cast<LONG>(first.size()) + 1, static_cast<LONG>(second.size())});
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByFileAndKeys(name.Get(), 3, rig::VarI4(2), beyond.Lengths(),
                                                        beyond.Keys(), nullptr, nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByFileAndKeys(name.Get(), 3, rig::VarI4(0), keys.Lengths(), keys.Keys(),
                                                        nullptr, nullptr, &out));
  // The refused calls must also give back whatever roadmaps they had loaded before they stopped.
  EXPECT_EQ(0, host::LoadedRoadmapCount());
  // Only the two successful adds, one with type code 2 and one with type code 3, reached the
  // resolver.
  EXPECT_EQ(2, resolver.calls);
}

// What the host reports back is checked before anything is written: a
// reported count below 0 or beyond the keys handed in, or a reported index
// outside them (also after a good one), is E_FAIL with both outputs as the
// client gave them and no model handed out.
TEST_F(WeldmentModelsAdd, ReportedOutsideTheKeysFails) {
  ProcessedFile file;
  Resolver resolver(resolved);
  std::vector<BYTE> first = KeyOf(1, 2), second = KeyOf(3, 4);
  ClientKeys keys({first, second}, {static_cast<LONG>(first.size()), static_cast<LONG>(second.size())});
  struct Case {
    LONG reported;
    std::vector<LONG> indices;
  };
  // With two keys the valid indices are 0 and 1. The cases are a count of 3, a count of -1, a
  // first index of 2, a first index of -1, and a good index 1 followed by a bad 2. The last one
  // fails if keys are written while the indices are still being checked.
  const Case cases[] = {{3, {0, 1}}, {-1, {0, 0}}, {1, {2, 0}}, {1, {-1, 0}}, {2, {1, 2}}};
  BStr name(u"part.asm");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reported " << c.reported << ", indices " << c.indices[0] << " "
                                    << c.indices[1]);
    // Each pass adds an expectation with the same matchers. gMock tries the newest first, so the
    // current case answers and the used-up ones from earlier passes are not consulted. The action
    // runs within the same pass, so capturing c by reference is valid.
    EXPECT_CALL(*models, AddFromFile(_, 1, 2, _, _, _, _))
        .WillOnce([&](BSTR, LONG, LONG, Roadmap*, IUnknown** out, LONG* reported, LONG* indices) {
          *reported = c.reported;
          indices[0] = c.indices[0];
          indices[1] = c.indices[1];
          created->AddRef();
          *out = created;
          return S_OK;
        });
    Variant count, reportedKeys;
    count.vt = VT_I4;
    // The count starts at 77, a value no case reports, so any write to it would show.
    count.lVal = 77;
    reportedKeys.vt = VT_ARRAY | VT_VARIANT;
    // Three elements are room enough for even the largest reported count. The failure can
    // therefore not come from a lack of space, which has a code of its own in the next test.
    reportedKeys.parray = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    IDispatch* out = nullptr;
    EXPECT_EQ(E_FAIL, early_->AddModelByFileAndKeys(name.Get(), 2, rig::VarI4(2), keys.Lengths(), keys.Keys(),
                                                    &count, &reportedKeys, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(77, count.lVal);
    for (LONG i = 0; i < 3; ++i) {
      Variant written;
      ASSERT_EQ(S_OK, SafeArrayGetElement(reportedKeys.parray, &i, &written));
      EXPECT_EQ(VT_EMPTY, written.vt);
    }
  }
  // No model was resolved in any case, so the check of the reported values comes before the step
  // that makes the client's object.
  EXPECT_EQ(0, resolver.calls);
  EXPECT_EQ(0, host::LoadedRoadmapCount());
}

// Reported keys that do not fit the client's array (two reported, room for
// one) are E_INVALIDARG with both outputs as the client gave them: the count
// is written only once every reported key can be.
TEST_F(WeldmentModelsAdd, ReportedKeysThatDoNotFitLeaveBothOutputs) {
  ProcessedFile file;
  Resolver resolver(resolved);
  std::vector<BYTE> first = KeyOf(1, 2), second = KeyOf(3, 4);
  ClientKeys keys({first, second}, {static_cast<LONG>(first.size()), static_cast<LONG>(second.size())});
  EXPECT_CALL(*models, AddFromFile(_, 1, 2, _, _, _, _))
      .WillOnce([&](BSTR, LONG, LONG, Roadmap*, IUnknown** out, LONG* reported, LONG* indices) {
        *reported = 2;
        indices[0] = 0;
        indices[1] = 1;
        created->AddRef();
        *out = created;
        return S_OK;
      });
  BStr name(u"part.asm");
  Variant count, reportedKeys;
  count.vt = VT_I4;
  count.lVal = 77;
  reportedKeys.vt = VT_ARRAY | VT_VARIANT;
  // Room for one key while the host reports two. The first key alone would fit, so a server that
  // wrote keys one by one would overwrite the client's string before noticing.
  reportedKeys.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  Variant mine;
  mine.vt = VT_BSTR;
  mine.bstrVal = SysAllocString(u"the client's");
  LONG zero = 0;
  ASSERT_EQ(S_OK, SafeArrayPutElement(reportedKeys.parray, &zero, &mine));
  IDispatch* out = nullptr;
  // The code is E_INVALIDARG here and E_FAIL in the test above: in this case the client's array is
  // too small, there the host's answer is out of range.
  EXPECT_EQ(E_INVALIDARG, early_->AddModelByFileAndKeys(name.Get(), 2, rig::VarI4(2), keys.Lengths(), keys.Keys(),
                                                        &count, &reportedKeys, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(77, count.lVal);
  Variant kept;
  ASSERT_EQ(S_OK, SafeArrayGetElement(reportedKeys.parray, &zero, &kept));
  // The type is asserted first because reading bstrVal from a VARIANT of another type would follow
  // a wrong pointer.
  ASSERT_EQ(VT_BSTR, kept.vt);
  EXPECT_EQ(std::u16string(u"the client's"), std::u16string(kept.bstrVal));
  EXPECT_EQ(0, resolver.calls);
}

// ---------------------------------------------------------------- the assembly weldment

using WeldmentHost = rig::FakeHostObject<testing::StrictMock<Mock<IAssemblyWeldmentInternal>>>;
// Also the base of the key and adder fixtures below, which share its opened weldment and its
// strict host.
class AssemblyWeldmentType : public rig::FaceTest<WeldmentHost, IAssemblyWeldmentAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    weldment = Open("host weldment", DIID_AssemblyWeldment, IID_IAssemblyWeldmentAuto);
  }
  WeldmentHost* weldment = nullptr;
};

// The host's 0, 1, 2 are 1, 2, 3; 3 is E_FAIL with the output untouched.
TEST_F(AssemblyWeldmentType, HostCodePlusOne) {
  // The host's answer counts up from 0 by itself, so the order of the calls decides which code
  // each one sees. Five host calls are expected: 0, 1, 2 and 3, then -1 after the counter is
  // reset. The call with a null output is not among them and must not reach the host.
  LONG next = 0;
  EXPECT_CALL(*weldment, GetTypeCode(_)).Times(5).WillRepeatedly([&](LONG* code) {
    *code = next++;
    return S_OK;
  });
  LONG type = 0;
  ASSERT_EQ(S_OK, early_->get_WeldmentType(&type));
  EXPECT_EQ(1, type);
  ASSERT_EQ(S_OK, early_->get_WeldmentType(&type));
  EXPECT_EQ(2, type);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"WeldmentType", DISPATCH_PROPERTYGET);
  EXPECT_EQ(3, late.result.lVal);
  // 9 is not a valid type, so finding it again after the failures shows that the output was not
  // touched.
  type = 9;
  EXPECT_EQ(E_FAIL, early_->get_WeldmentType(&type));
  EXPECT_EQ(9, type);
  EXPECT_EQ(E_INVALIDARG, early_->get_WeldmentType(nullptr));
  next = -1;
  EXPECT_EQ(E_FAIL, early_->get_WeldmentType(&type));
  EXPECT_EQ(9, type);
}

class AssemblyWeldmentKeys : public AssemblyWeldmentType {};

// A key made for an occurrence, given back with its length, yields that
// occurrence; a key cut by a byte, changed in a byte or declared longer than
// its array is refused without slot 8; every roadmap is destroyed.
TEST_F(AssemblyWeldmentKeys, RoundTrip) {
  auto* occurrence = Make<rig::FakeDispatch>("occurrence");
  EXPECT_CALL(*weldment, GetOccurrenceRoadmap(static_cast<IDispatch*>(occurrence), _))
      .WillOnce([](IDispatch*, Roadmap* roadmap) {
        // The roadmap must reach the host with its first word at zero; the host then fills in the
        // two words that end up in the key.
        EXPECT_EQ(0, roadmap->words[0]);
        roadmap->words[0] = 41;
        roadmap->words[1] = 42;
        return S_OK;
      });
  LONG length = 0;
  SafeArrayPtr key;
  ASSERT_EQ(S_OK, early_->OccurrenceToReferenceKey(occurrence, &length, key.put()));
  // Two calls are expected, the early-bound and the late-bound one. The refused keys below would
  // exceed that number if one of them got through.
  EXPECT_CALL(*weldment, GetRoadmapOccurrence(_, _)).Times(2).WillRepeatedly([&](Roadmap* roadmap, IUnknown** out) {
    EXPECT_EQ(41, roadmap->words[0]);
    EXPECT_EQ(42, roadmap->words[1]);
    occurrence->AddRef();
    *out = occurrence->AsUnknown();
    return S_OK;
  });
  IDispatch* found = nullptr;
  // The member takes the address of an array pointer, so the pointer is copied to a variable. The
  // array itself still belongs to key.
  SAFEARRAY* holder = key.Get();
  ASSERT_EQ(S_OK, early_->ReferenceKeyToOccurrence(length, &holder, &found));
  EXPECT_EQ(static_cast<IDispatch*>(occurrence), found);
  found->Release();
  Variant keyVariant;
  keyVariant.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
  keyVariant.pparray = &holder;
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"ReferenceKeyToOccurrence", DISPATCH_METHOD,
                                   {rig::VarI4(length), keyVariant});
  EXPECT_EQ(static_cast<IDispatch*>(occurrence), late.result.pdispVal);
  late.result.Clear();

  // The same valid key with its length declared one too short, one too long and negative. All
  // three are refused before the host is asked.
  EXPECT_EQ(E_INVALIDARG, early_->ReferenceKeyToOccurrence(length - 1, &holder, &found));
  EXPECT_EQ(E_INVALIDARG, early_->ReferenceKeyToOccurrence(length + 1, &holder, &found));
  EXPECT_EQ(E_INVALIDARG, early_->ReferenceKeyToOccurrence(-1, &holder, &found));
  std::vector<BYTE> changed = BytesOf(holder);
  // One flipped bit in the sixth byte leaves the length correct. The refusal therefore shows that
  // the key's content is checked as well as its size.
  changed[5] ^= 1;
  SAFEARRAY* forged = ByteArray(changed);
  EXPECT_EQ(E_INVALIDARG, early_->ReferenceKeyToOccurrence(length, &forged, &found));
  SafeArrayDestroy(forged);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early_->ReferenceKeyToOccurrence(length, &none, &found));
  EXPECT_EQ(E_INVALIDARG, early_->OccurrenceToReferenceKey(nullptr, &length, key.put()));
  EXPECT_EQ(0, host::LoadedRoadmapCount());
  EXPECT_TRUE(Reports().empty());
}

// The occurrence manager of the weldment's owner.
class OccurrenceManager final : public rig::FakeObject, public IWeldmentOccurrenceManager {
 public:
  explicit OccurrenceManager(const char* name) : FakeObject(name) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // The fake answers for IUnknown alone. For any other interface the comma expression first
    // clears the output, as COM requires, and then returns E_NOINTERFACE.
    if (!IsEqualIID(riid, IID_IUnknown)) return *ppv = nullptr, E_NOINTERFACE;
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }
  // These seven methods take up the slots 3 to 9 behind the three of IUnknown, which puts the two
  // adders at slots 10 and 11. They return an error so that a call one slot off does not pass for
  // a success.
  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  MOCK_METHOD(HRESULT, AddFromFile, (IUnknown*, BSTR, LONG, LONG, Roadmap*, LONG*, LONG*), (override));
  MOCK_METHOD(HRESULT, AddFromObjects, (IUnknown*, IUnknown*, LONG, LONG, IUnknown**), (override));
};

class AssemblyWeldmentAdds : public AssemblyWeldmentType {
 protected:
  void SetUp() override {
    AssemblyWeldmentType::SetUp();
    // Cleared after the weldment has been opened, so the ordinal calls made while opening it are
    // not left in the journal for the test.
    host::ClearOrdinalJournal();
    owner = Make<rig::FakeUnknown>("owner");
    manager = Make<OccurrenceManager>("occurrence manager");
    document = Make<DocumentHost>("document");
  }
  // The parent finder gives the owner, whose manager the lookup gives.
  struct Lookups {
    // Replaces four library routines for as long as the object lives, and checks the chain on the
    // way: the parent of the weldment's own identity is the owner, and the manager is asked for
    // with that owner. The callbacks keep this and the fixture's pointer, so the object must not
    // be moved.
    explicit Lookups(AssemblyWeldmentAdds* test)
        : parent_([test](IUnknown* object, REFIID riid, void** out) {
            EXPECT_EQ(test->weldment->Identity(), object);
            EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
            test->owner->AddRef();
            *out = test->owner->AsUnknown();
            return S_OK;
          }),
          manager_([test](IUnknown* owner, IWeldmentOccurrenceManager** out) {
            EXPECT_EQ(test->owner->AsUnknown(), owner);
            test->manager->AddRef();
            *out = test->manager;
            return S_OK;
          }),
          begin_([this](IUnknown*, const IID* iid) {
            EXPECT_TRUE(IsEqualIID(IID_IUnknown, *iid));
            ++changes;
            return S_OK;
          }),
          end_([this]() {
            ++completions;
            return S_OK;
          }) {}
    // Counts the calls that open a change and those that complete it. The counters are declared
    // before the overrides and so are ready before a callback can run.
    int changes = 0, completions = 0;

   private:
    host::ScopedOrdinal<Module::PartModelling, 12045> parent_;
    host::ScopedOrdinal<Module::PartModelling, 37232> manager_;
    host::ScopedOrdinal<Module::DocumentEngine, 216> begin_;
    host::ScopedOrdinal<Module::DocumentEngine, 217> end_;
  };
  IDispatch* Document() { return reinterpret_cast<IDispatch*>(document->AsUnknown()); }
  rig::FakeUnknown* owner = nullptr;
  OccurrenceManager* manager = nullptr;
  DocumentHost* document = nullptr;
};

// Type code 1: manager slot 11 with (weldment, document, 0, 0, null), then the
// change and its completion; type code 3 with objects: the host's 2, no
// change calls; a count of 0: S_OK and no call (kept).
TEST_F(AssemblyWeldmentAdds, ByObjects) {
  Lookups lookups(this);
  auto* a = Make<rig::FakeDispatch>("a");
  SafeArrayPtr objects(rig::ObjectArray({a}));
  IUnknown* outer = weldment->Identity();
  // The manager gets the weldment's identity as its first argument, so it is compared with outer,
  // the pointer that Identity returns.
  EXPECT_CALL(*manager, AddFromObjects(outer, _, 0, 0, nullptr)).WillOnce(Return(S_OK));
  EXPECT_CALL(*manager, AddFromObjects(outer, _, 2, 1, _)).WillOnce([&](IUnknown*, IUnknown*, LONG, LONG, IUnknown** l) {
    EXPECT_EQ(a->AsUnknown(), l[0]);
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->AddOccurrencesByObject(Document(), 1, rig::VarMissing(), rig::VarMissing()));
  EXPECT_EQ(1, lookups.changes);
  EXPECT_EQ(1, lookups.completions);
  EXPECT_EQ(S_OK, early_->AddOccurrencesByObject(Document(), 3, rig::VarI4(1), ObjectsVariant(objects.Get())));
  // With a count of 0 the manager is not called although the type code is valid. This differs from
  // the models collection, where a count of 0 goes on to the host.
  EXPECT_EQ(S_OK, early_->AddOccurrencesByObject(Document(), 2, rig::VarI4(0), ObjectsVariant(objects.Get())));
  // Still the single change from the add with type code 1: adds from an object list open none.
  EXPECT_EQ(1, lookups.changes);
  EXPECT_EQ(E_INVALIDARG, early_->AddOccurrencesByObject(nullptr, 1, rig::VarMissing(), rig::VarMissing()));
  EXPECT_TRUE(Reports().empty());
}

// Type code 1: manager slot 10 with (weldment, file, 0, 0, null, null, null)
// and the change calls; type code 2: the roadmaps and the reported count.
TEST_F(AssemblyWeldmentAdds, ByFileAndKeys) {
  Lookups lookups(this);
  ProcessedFile file;
  std::vector<BYTE> key = KeyOf(3, 4);
  ClientKeys keys({key}, {static_cast<LONG>(key.size())});
  IUnknown* outer = weldment->Identity();
  EXPECT_CALL(*manager, AddFromFile(outer, _, 0, 0, nullptr, nullptr, nullptr)).WillOnce(Return(S_OK));
  // Type code 2 becomes the host's 1. The last argument is null because the client passed no array
  // for the reported keys, while the count it did ask for is passed on.
  EXPECT_CALL(*manager, AddFromFile(outer, _, 1, 1, _, _, nullptr))
      .WillOnce([](IUnknown*, BSTR, LONG, LONG, Roadmap* roadmaps, LONG* reported, LONG*) {
        EXPECT_EQ(4, roadmaps[0].words[1]);
        *reported = 1;
        return S_OK;
      });
  BStr name(u"a.asm");
  EXPECT_EQ(S_OK, early_->AddOccurrencesByFileAndKeys(name.Get(), 1, rig::VarMissing(), rig::VarMissing(),
                                                      rig::VarMissing(), nullptr, nullptr));
  EXPECT_EQ(1, lookups.completions);
  Variant count;
  count.vt = VT_I4;
  EXPECT_EQ(S_OK, early_->AddOccurrencesByFileAndKeys(name.Get(), 2, rig::VarI4(1), keys.Lengths(), keys.Keys(),
                                                      &count, nullptr));
  EXPECT_EQ(1, count.lVal);
  EXPECT_EQ(1, lookups.changes);
  // A count of 0 is refused here, while the object adder above accepts it with S_OK.
  EXPECT_EQ(E_INVALIDARG, early_->AddOccurrencesByFileAndKeys(name.Get(), 2, rig::VarI4(0), keys.Lengths(),
                                                              keys.Keys(), nullptr, nullptr));
  EXPECT_EQ(0, host::LoadedRoadmapCount());
}

// The occurrence members work on the occurrence item that stands for the
// given object: its edges, the association of that item alone (12491, the
// map not asked for Nothing) and the style the item itself carries (its style
// source not asked); an object no item stands for is E_FAIL.
using OccurrenceHost = rig::FakeHostObject<testing::NiceMock<Mock<IAssemblyWeldmentInternal>>>;
class AssemblyWeldmentOccurrence : public rig::FaceTest<OccurrenceHost, IAssemblyWeldmentAuto> {};

TEST_F(AssemblyWeldmentOccurrence, MembersOnTheMatchedItem) {
  auto* weldment = Open("host weldment", DIID_AssemblyWeldment, IID_IAssemblyWeldmentAuto);
  auto* first = Make<rig::OccurrenceItem>("first item");
  auto* second = Make<rig::OccurrenceItem>("second item");
  auto* occurrence1 = Make<rig::FakeDispatch>("first occurrence");
  auto* occurrence2 = Make<rig::FakeDispatch>("second occurrence");
  auto* stranger = Make<rig::FakeDispatch>("no occurrence of this weldment");
  auto* edges = Make<rig::FakeDispatch>("edges");
  auto* style = Make<rig::FakeDispatch>("style");
  std::vector<rig::OccurrenceItem*> items = {first, second};
  // Makes the two items the ones listed for this weldment; the members under test have to find
  // theirs by searching that list.
  rig::OccurrenceListing listing(items, weldment->Identity());
  // Leads from an item to the occurrence it stands for. The match is made on that occurrence, so
  // an object that neither item resolves to, such as stranger, finds nothing.
  host::ScopedOrdinal<Module::PartModelling, 12077> resolve([&](IUnknown* item, IUnknown** out, LONG) {
    rig::FakeDispatch* occurrence = item == first->Identity() ? occurrence1 : occurrence2;
    occurrence->AddRef();
    *out = occurrence->AsUnknown();
    return S_OK;
  });
  std::vector<IUnknown*> associated;
  host::ScopedOrdinal<Module::PartModelling, 12491> associate([&](LONG count, IUnknown** features, IUnknown* target) {
    EXPECT_EQ(1, count);
    EXPECT_EQ(nullptr, target);
    associated.push_back(features[0]);
    return S_OK;
  });
  // An occurrence item combines several mocked interfaces, so the cast picks the one whose method
  // is expected. The 7 is the client's own argument and must arrive unchanged.
  EXPECT_CALL(static_cast<Mock<IFeatureInternal>&>(*first), GetEdges(7, _)).WillOnce(rig::GiveObject(edges));
  EXPECT_CALL(static_cast<Mock<IStyledElement>&>(*second), GetStyle(_)).WillOnce(rig::GiveObject(style));
  // The host here is a NiceMock fixture and the items have several ways to a style, so the route
  // that must not be taken is ruled out explicitly.
  EXPECT_CALL(static_cast<Mock<IFeatureStyleSource>&>(*second), GetStyleCarrier(_)).Times(0);

  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, early_->get_OccurrenceEdges(occurrence1, 7, &out));
  EXPECT_EQ(static_cast<IDispatch*>(edges), out);
  out->Release();
  EXPECT_EQ(S_OK, early_->ProcessOccurrenceWithTarget(occurrence2, nullptr));
  // The list holds the second item's identity and not the occurrence the client passed in, so the
  // translation from occurrence to item has taken place.
  EXPECT_EQ((std::vector<IUnknown*>{second->Identity()}), associated);
  ASSERT_EQ(S_OK, early_->GetOccurrenceStyle(occurrence2, &out));
  EXPECT_EQ(static_cast<IDispatch*>(style), out);
  out->Release();
  // An object that no item stands for is a failed search, E_FAIL, while a null one is a bad
  // argument, E_INVALIDARG. Neither is written to the journal.
  EXPECT_EQ(E_FAIL, early_->GetOccurrenceStyle(stranger, &out));
  EXPECT_EQ(E_FAIL, early_->ProcessOccurrenceWithTarget(stranger, nullptr));
  EXPECT_EQ(E_INVALIDARG, early_->GetOccurrenceStyle(nullptr, &out));
  EXPECT_EQ(E_INVALIDARG, early_->ProcessOccurrenceWithTarget(nullptr, nullptr));
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- the weld-part and weld-bead models

using PartModelHost = rig::FakeHostObject<testing::NiceMock<Mock<IModelInternal>>>;
class WeldPartModelMembers : public rig::FaceTest<PartModelHost, IWeldPartModelAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    model = Open("host model", DIID_WeldPartModel, IID_IWeldPartModelAuto);
  }
  PartModelHost* model = nullptr;
};

// Any non-zero host value is visible; only VARIANT_TRUE shows the model (1
// hides it, kept); a null output is reported.
TEST_F(WeldPartModelMembers, Visibility) {
  LONG hostValue = 0;
  std::vector<LONG> set;
  host::ScopedOrdinal<Module::PartModelling, 37233> get([&](IUnknown* object, LONG* visible) {
    EXPECT_EQ(model->Identity(), object);
    // The routine must find 1 in the variable before it writes its own answer, so the caller
    // presets it.
    EXPECT_EQ(1, *visible);
    *visible = hostValue;
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 37234> put([&](IUnknown*, LONG visible, LONG flag) {
    EXPECT_EQ(1, flag);
    set.push_back(visible);
    return S_OK;
  });
  // The host's 2 and 1 must both come back as VARIANT_TRUE, which is -1. Passing the host's number
  // through unchanged would fail the first two rows.
  const std::pair<LONG, VARIANT_BOOL> table[] = {{2, VARIANT_TRUE}, {1, VARIANT_TRUE}, {0, VARIANT_FALSE}};
  for (const auto& [host, client] : table) {
    hostValue = host;
    VARIANT_BOOL visible = 7;
    ASSERT_EQ(S_OK, early_->get_Visible(&visible));
    EXPECT_EQ(client, visible);
    EXPECT_EQ(client, rig::Invoke(dispatch_.Get(), u"Visible", DISPATCH_PROPERTYGET).result.boolVal);
  }
  EXPECT_EQ(S_OK, early_->put_Visible(VARIANT_TRUE));
  // VARIANT_TRUE is -1, so a plain 1 is a different value and the host receives 0. The recorded
  // list is therefore 1, 0, 1 for the three calls.
  EXPECT_EQ(S_OK, early_->put_Visible(1));
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"Visible", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  EXPECT_EQ((std::vector<LONG>{1, 0, 1}), set);
  // Has to come before the null call, which is the one that adds a report.
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early_->get_Visible(nullptr));
  rig::ExpectMemberReport(E_INVALIDARG, rig::kReportsWithoutLine, ".\\src\\weldpartmodel",
                          "CDWeldPartModel::IWeldPartModelAutoImp", "get_Visible");
}

// SaveBody with both VARIANTs left out exports format 2, option 0, without a
// list when the model has no body; an option that does not convert is
// reported.
TEST_F(WeldPartModelMembers, BodyExport) {
  int exports = 0;
  host::ScopedOrdinal<Module::PartModelling, 37099> write(
      [&](IUnknown* object, BSTR name, LONG format, LONG* option, TAG_LIST* list) {
        ++exports;
        EXPECT_EQ(model->Identity(), object);
        EXPECT_EQ(std::u16string(u"body.x_t"), std::u16string(name));
        EXPECT_EQ(2, format);
        EXPECT_EQ(0, *option);
        EXPECT_EQ(nullptr, list);
        return S_OK;
      });
  // Without a body the export still goes ahead, and the writer receives a null list instead of an
  // empty one.
  ON_CALL(*model, GetBody(_, _, 0, 0)).WillByDefault(Return(E_FAIL));
  BStr name(u"body.x_t");
  EXPECT_EQ(S_OK, early_->SaveBody(name.Get(), rig::VarMissing(), rig::VarMissing()));
  // The late-bound call passes the name alone, so the two optional arguments are missing
  // altogether; the result must equal that of the explicit VarMissing call.
  EXPECT_EQ(S_OK, rig::Invoke(dispatch_.Get(), u"SaveBody", DISPATCH_METHOD, {rig::VarBstr(u"body.x_t")}).hr);
  EXPECT_EQ(2, exports);
  EXPECT_TRUE(Reports().empty());
  // The test asks for a failure and exactly one report but does not fix the code, which depends on
  // the conversion of the string.
  EXPECT_NE(S_OK, early_->SaveBody(name.Get(), rig::VarMissing(), rig::VarBstr(u"not a number")));
  EXPECT_EQ(1u, Reports().size());
}

// The association: a null target reaches the model-level routine (12498) as
// null without asking for the map.
TEST_F(WeldPartModelMembers, Association) {
  // Counts how often the map is asked for: not at all for a null target, once for a real one.
  int maps = 0;
  host::ScopedOrdinal<Module::DocumentEngine, 1518> service([&](IUnknown*, REFIID, void** out) {
    ++maps;
    *out = nullptr;
    return E_NOINTERFACE;
  });
  host::ScopedOrdinal<Module::PartModelling, 12498> style([&](IUnknown* object, IUnknown* hostObject) {
    EXPECT_EQ(model->Identity(), object);
    EXPECT_EQ(nullptr, hostObject);
    // S_FALSE is a success code other than S_OK, so getting it back shows that the routine's
    // result is passed on unchanged.
    return S_FALSE;
  });
  EXPECT_EQ(S_FALSE, early_->ProcessModelWithTarget(nullptr));
  EXPECT_EQ(0, maps);
  auto* target = Make<rig::FakeDispatch>("target");
  // The lookup's own error code comes back, and the association is not made with a target that
  // could not be mapped.
  EXPECT_EQ(E_NOINTERFACE, early_->ProcessModelWithTarget(target));
  EXPECT_EQ(1, maps);
}

// The model's further text: the routine's text up to its terminator; a null
// output is refused before the routine.
TEST_F(WeldPartModelMembers, Text) {
  int calls = 0;
  host::ScopedOrdinal<Module::PartModelling, 37235> text([&](IUnknown*, GUserText* out) {
    ++calls;
    *out = u"Weld part 1";
    return S_OK;
  });
  BSTR got = nullptr;
  ASSERT_EQ(S_OK, early_->get_ModelText(&got));
  EXPECT_EQ(std::u16string(u"Weld part 1"), std::u16string(got));
  // The returned BSTR belongs to the caller, which has to free it.
  SysFreeString(got);
  EXPECT_EQ(E_INVALIDARG, early_->get_ModelText(nullptr));
  EXPECT_EQ(1, calls);
}

using BeadModelHost = rig::FakeHostObject<testing::NiceMock<Mock<IModelInternal>>>;
class WeldBeadModelMembers : public rig::FaceTest<BeadModelHost, IWeldBeadModelAuto> {};

// The weld-bead model's SaveBody exports the body the model gives in a list
// (the model's second value, pointer-sized, written whole and not used); its
// association reaches the model-level routine.
TEST_F(WeldBeadModelMembers, BodyExportAndAssociation) {
  auto* model = Open("host model", DIID_WeldBeadModel, IID_IWeldBeadModelAuto);
  host::ScopedOrdinal<Module::PartModelling, 37099> write(
      [&](IUnknown*, BSTR, LONG format, LONG* option, TAG_LIST* list) {
        EXPECT_EQ(5, format);
        EXPECT_EQ(3, *option);
        EXPECT_NE(nullptr, list);
        // EXPECT_NE does not stop the callback, so the null test here keeps a missing list from
        // being dereferenced. The 77 is the body value the model gives in GetBody below.
        EXPECT_EQ(77, list ? list->At(0) : 0);
        return S_OK;
      });
  EXPECT_CALL(*model, GetBody(_, _, 0, 0))
      .WillOnce(DoAll(SetArgPointee<0>(LONG{77}), SetArgPointee<1>(rig::kWideValue + 1), Return(S_OK)));
  BStr name(u"bead.x_t");
  EXPECT_EQ(S_OK, early_->SaveBody(name.Get(), rig::VarI4(5), rig::VarI4(3)));
  // Installed after SaveBody has run, so the override serves the association alone. As with the
  // weld-part model, a null target arrives as null.
  host::ScopedOrdinal<Module::PartModelling, 12498> style([&](IUnknown* object, IUnknown* hostObject) {
    EXPECT_EQ(model->Identity(), object);
    EXPECT_EQ(nullptr, hostObject);
    return S_OK;
  });
  EXPECT_EQ(S_OK, early_->ProcessModelWithTarget(nullptr));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace

