// Reference axes and their collection end to end, early- and late-bound:
// the collection members, every axis member reaching its own slot, the name
// less its last character, and the three vectors as new arrays.
#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/refgeometry.h"
#include "fakes/refgeometry_rec.h"
#include "idl/refgeometry.h"

namespace {

using rig::ClientArg;
using rig::kClientArgs;
using rig::Mock;
using rig::Slot;
using testing::_;
using testing::Return;

ZQ_SUITE_ROW(RefAxesRow, rig::CollectionRow, RefAxes, ".\\src\\Cdrefaxe",
             {.application = 88, .itemClearsOutput = true});

}  // namespace

namespace rig {
ZQ_COLLECTION_SUITE(RefAxes, RefAxesRow);
}  // namespace rig

namespace {

class RefAxisTables : public rig::ServerTest {};

TEST_F(RefAxisTables, RefAxes) {
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IRefAxesInternal>>>("host axes", DIID_RefAxes, factory_.Get());
  rig::ExpectSlotTable(list, {DIID_RefAxes, IID_IRefAxesAuto, rig::CommonCollectionRows<IRefAxesInternal>()});
}

// Each member reaches exactly its own slot: the vectors 9, 10, 11, the name
// 12, the texts through the named owner.
TEST_F(RefAxisTables, RefAxis) {
  using A = IRefAxisInternal;
  auto* axis = Make<rig::FakeHostObject<rig::Recorder<A>, rig::Recorder<IModelInternal>>>("host axis", DIID_RefAxis,
                                                                                           factory_.Get());
  rig::ExpectSlotTable(axis, {DIID_RefAxis,
                              IID_IRefAxisAuto,
                              {{"get_Application", {Slot<A>(3, {"out"})}},
                               {"get_Parent", {Slot<A>(4, {"out"})}},
                               {"get_Name", {Slot<A>(12, {"out"})}},
                               {"get_FirstVector", {Slot<A>(9, {"out"})}},
                               {"get_SecondVector", {Slot<A>(10, {"out"})}},
                               {"get_ThirdVector", {Slot<A>(11, {"out"})}},
                               {"get_NameText", {Slot<IModelInternal>(80, {"out"})}},
                               {"get_LabelText", {Slot<IModelInternal>(80, {"out"})}},
                               {"get_AttributeSets", {}},
                               {"IsAttributeSetPresent", {}}}});
}

class RefAxis : public rig::FaceTest<rig::FakeHostObject<Mock<IRefAxisInternal>>, IRefAxisAuto> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    axis = Open("axis", DIID_RefAxis, IID_IRefAxisAuto);
  }
  rig::FakeHostObject<Mock<IRefAxisInternal>>* axis = nullptr;
};

// The host's text ends in a character that is not part of the name: n
// characters give n - 1; no text gives no name.
TEST_F(RefAxis, NameDropsTheLastCharacter) {
  EXPECT_CALL(*axis, GetName(_))
      .WillOnce([](BSTR* name) {
        *name = SysAllocString(u"Axis 1|");
        return S_OK;
      })
      .WillOnce([](BSTR* name) {
        *name = SysAllocString(u"Z");
        return S_OK;
      })
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT));
  BSTR name = nullptr;
  EXPECT_EQ(S_OK, early_->get_Name(&name));
  EXPECT_EQ(std::u16string(u"Axis 1"), std::u16string(name, SysStringLen(name)));
  SysFreeString(name);
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"Name", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(VT_BSTR, late.result.vt);
  EXPECT_EQ(0u, SysStringLen(late.result.bstrVal));
  late.result.Clear();
  name = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(S_OK, early_->get_Name(&name));
  EXPECT_EQ(nullptr, name);
  EXPECT_EQ(E_ABORT, early_->get_Name(&name));
  EXPECT_EQ(E_INVALIDARG, early_->get_Name(nullptr));
  EXPECT_TRUE(Reports().empty());
}

// Each vector comes from its own slot as a new array of three doubles; a
// failing slot gives no array.
TEST_F(RefAxis, VectorsAreNewArraysOfTheirOwnSlots) {
  auto fill = [](double a, double b, double c) {
    return [=](DOUBLE* v) {
      v[0] = a;
      v[1] = b;
      v[2] = c;
      return S_OK;
    };
  };
  EXPECT_CALL(*axis, GetFirstVector(_)).WillOnce(fill(1, 0, 0));
  EXPECT_CALL(*axis, GetSecondVector(_)).WillOnce(fill(0, 1, 0)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*axis, GetThirdVector(_)).WillOnce(fill(0, 0, 1));
  auto read = [](SAFEARRAY* array) {
    std::vector<double> values(3, -1.0);
    for (LONG i = 0; i < 3; ++i) SafeArrayGetElement(array, &i, &values[static_cast<std::size_t>(i)]);
    EXPECT_EQ(1u, SafeArrayGetDim(array));
    SafeArrayDestroy(array);
    return values;
  };
  SAFEARRAY* array = nullptr;
  ASSERT_EQ(S_OK, early_->get_FirstVector(&array));
  EXPECT_EQ((std::vector<double>{1, 0, 0}), read(array));
  rig::LateCall late = rig::Invoke(dispatch_.Get(), u"SecondVector", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_ARRAY | VT_R8, late.result.vt);
  EXPECT_EQ((std::vector<double>{0, 1, 0}), read(late.result.parray));
  late.result.vt = VT_EMPTY;
  ASSERT_EQ(S_OK, early_->get_ThirdVector(&array));
  EXPECT_EQ((std::vector<double>{0, 0, 1}), read(array));
  array = nullptr;
  EXPECT_EQ(E_ABORT, early_->get_SecondVector(&array));
  EXPECT_EQ(nullptr, array);
  EXPECT_EQ(E_INVALIDARG, early_->get_FirstVector(nullptr));
}

}  // namespace
