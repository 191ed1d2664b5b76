// A jog made by its creator without an outer object (no host object behind
// it): the slots that fetch the outer object answer E_FAIL, those that do
// nothing S_OK, and none writes an output.
#include <gtest/gtest.h>

#include "framework/Aggregate.h"
#include "idl/sheetmetal.h"
#include "rig.h"

HRESULT ObjectMapCreator_CDJog(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);

namespace {

TEST(UnaggregatedJog, SlotsWithoutWork) {
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDJog(nullptr, nullptr, &object));
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  ComPtr<IJogAuto> jog;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IJogAuto, jog.put_void()));
  LONG value = 77;
  EXPECT_EQ(E_FAIL, jog->JogEntry42(&value));
  EXPECT_EQ(77, value);
  EXPECT_EQ(E_FAIL, jog->JogEntry43(0.5));
  EXPECT_EQ(E_FAIL, jog->JogEntry46(1));
  EXPECT_EQ(E_FAIL, jog->JogEntry47(1));
  HRESULT (STDMETHODCALLTYPE IJogAuto::*const nothing[])(LONG_PTR) = {
      &IJogAuto::JogEntry50, &IJogAuto::JogEntry51, &IJogAuto::JogEntry52, &IJogAuto::JogEntry53,
      &IJogAuto::JogEntry54, &IJogAuto::JogEntry55, &IJogAuto::JogEntry56, &IJogAuto::JogEntry57};
  for (auto entry : nothing) EXPECT_EQ(S_OK, (jog.Get()->*entry)(1));
  // A setting needs the outer object too.
  EXPECT_EQ(E_FAIL, jog->get_JogKind7(&value));
  EXPECT_EQ(77, value);
}

}  // namespace
