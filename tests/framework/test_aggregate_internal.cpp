// The aggregation base from inside the library: objects made by a creator
// directly, without type information or without an outer object.
#include <gtest/gtest.h>

#include "framework/aggregate.h"
#include "idl/documents.h"
#include "internal/collections.h"
#include "rig.h"

HRESULT ObjectMapCreator_CDFeatures(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);

namespace {

TEST(AggregateInternal, CreatorRefusesANullOutputAndStartsAtZero) {
  EXPECT_EQ(E_INVALIDARG, ObjectMapCreator_CDFeatures(nullptr, nullptr, nullptr));
  rig::FakeUnknown outer("host list");
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(&outer, nullptr, &object));
  ASSERT_NE(nullptr, object);
  IUnknown* inner = object->InnerIUnknown();
  EXPECT_EQ(1u, inner->AddRef());  // the creator handed it out with a count of 0
  EXPECT_EQ(0u, inner->Release());
  EXPECT_EQ(1, outer.RefCount());
}

TEST(AggregateInternal, WithoutTypeInformationThereIsNoIDispatch) {
  rig::FakeUnknown outer("host list");
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(&outer, nullptr, &object));
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  EXPECT_FALSE(object->HasStandardDispatch());
  ComPtr<IFeaturesAuto> automation;
  EXPECT_EQ(S_OK, inner->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  EXPECT_EQ(2, outer.RefCount());
  automation = nullptr;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, inner->QueryInterface(IID_IDispatch, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_NOINTERFACE, inner->QueryInterface(DIID_Features, &out));
}

TEST(AggregateInternal, WithoutAnOuterObjectMembersFailAtTheControllingUnknown) {
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(nullptr, nullptr, &object));
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  IUnknown* controlling = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(E_FAIL, object->GetControllingUnknown(&controlling));
  EXPECT_EQ(nullptr, controlling);
  EXPECT_EQ(E_INVALIDARG, object->GetControllingUnknown(nullptr));
  ComPtr<IFeaturesAuto> automation;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  LONG count = 0;
  EXPECT_EQ(E_FAIL, automation->get_Count(&count));
  IDispatch* item = nullptr;
  EXPECT_EQ(E_FAIL, automation->Item(rig::VarI4(1), &item));
  // Its own IUnknown is its controlling unknown: the automation interface's
  // counts land on the aggregate itself.
  EXPECT_EQ(3u, automation->AddRef());
  EXPECT_EQ(2u, automation->Release());
}

// An object standing alone (no outer object) with type information: its
// IDispatch delegates to the object's own IUnknown, so a client holding only
// the IDispatch keeps the object alive.
TEST(AggregateInternal, AStandAloneObjectLivesAsLongAsItsIDispatch) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLib(u"PART.tlb", library.put()));
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(DIID_Features, info.put()));
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(nullptr, info.Get(), &object));
  IUnknown* inner = object->InnerIUnknown();
  inner->AddRef();
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, inner->QueryInterface(DIID_Features, dispatch.put_void()));
  EXPECT_EQ(1u, inner->Release());  // the IDispatch's reference
  // Still alive: a late-bound call reaches the member, which has no outer object.
  rig::LateCall count = rig::Invoke(dispatch.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, count.hr);
  EXPECT_EQ(E_FAIL, count.scode);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(S_OK, dispatch->QueryInterface(IID_IUnknown, identity.put_void()));
  EXPECT_EQ(inner, identity.Get());
  identity = nullptr;
  dispatch = nullptr;  // the last reference: the object goes
}

TEST(AggregateInternal, FieldsLieInTheirOrder) {
  rig::FakeUnknown outer("host list");
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(&outer, nullptr, &object));
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  ComPtr<IFeaturesAuto> automation;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  const char* base = reinterpret_cast<const char*>(object);
  const char* innerAt = reinterpret_cast<const char*>(object->InnerIUnknown());
  const char* forwarderAt = reinterpret_cast<const char*>(object->OuterForwardingIUnknown());
  const char* automationAt = reinterpret_cast<const char*>(automation.Get());
  // own table, outer object | inner IUnknown, count | outer-forwarding IUnknown | dispatch | automation interface
  EXPECT_EQ(base + 2 * sizeof(void*), innerAt);
  EXPECT_EQ(innerAt + 2 * sizeof(void*), forwarderAt);
  EXPECT_EQ(forwarderAt + 2 * sizeof(void*), automationAt);
  EXPECT_EQ(&outer, object->OuterUnknown());
  // The forwarder hands everything to the outer object.
  ComPtr<IUnknown> identity;
  EXPECT_EQ(S_OK, object->OuterForwardingIUnknown()->QueryInterface(IID_IUnknown, identity.put_void()));
  EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.Get());
}

}  // namespace
