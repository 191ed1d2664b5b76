// The aggregate's three IUnknown faces, seen from the host and from clients.
#include "fakes.h"

namespace {

// Every test starts with the face already built and one reference on the list. `inner_` is a
// borrowed pointer that no test releases, and it must not be used once the face is dropped.
class AggregateTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    list_ = Make<rig::MockFeatureList>(factory_.Get());
    ASSERT_EQ(S_OK, list_->EnsureFace());
    inner_ = list_->Face();
  }
  rig::MockFeatureList* list_ = nullptr;
  IUnknown* inner_ = nullptr;  // held by the host object
};

TEST_F(AggregateTest, InnerUnknownAnswersItselfAndCountsOnTheAggregate) {
  ComPtr<IUnknown> self;
  ASSERT_EQ(S_OK, inner_->QueryInterface(IID_IUnknown, self.put_void()));
  EXPECT_EQ(inner_, self.Get());
  EXPECT_EQ(3u, inner_->AddRef());  // the host's, ours, this one
  EXPECT_EQ(2u, inner_->Release());
  // The query and AddRef above moved only the aggregate's own count. The list still has the single
  // reference it started with.
  EXPECT_EQ(1, list_->RefCount());
  EXPECT_EQ(E_INVALIDARG, inner_->QueryInterface(IID_IUnknown, nullptr));
}

TEST_F(AggregateTest, VtableAndDispatchIdentifiersCountOnTheOuterObject) {
  ComPtr<IFeaturesAuto> automation;
  ASSERT_EQ(S_OK, inner_->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  // Unlike the inner IUnknown, this interface counts on the list: 1 at the start plus the
  // reference the query handed out.
  EXPECT_EQ(2, list_->RefCount());
  ComPtr<IDispatch> byIDispatch, byDispatchIID;
  ASSERT_EQ(S_OK, inner_->QueryInterface(IID_IDispatch, byIDispatch.put_void()));
  ASSERT_EQ(S_OK, inner_->QueryInterface(DIID_Features, byDispatchIID.put_void()));
  EXPECT_EQ(byIDispatch.Get(), byDispatchIID.Get());
  // Two more queries, two more references, 2 + 2 = 4, although both identifiers gave the same
  // pointer.
  EXPECT_EQ(4, list_->RefCount());
  EXPECT_EQ(5u, byIDispatch->AddRef());  // the standard dispatch object's counts land on the host object
  EXPECT_EQ(4u, byIDispatch->Release());

  // Starting from a non-null value shows that the refused query itself writes null.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, inner_->QueryInterface(IID_IClassFactory, &out));
  EXPECT_EQ(nullptr, out);
}

TEST_F(AggregateTest, AutomationInterfaceDelegatesToTheOuterObject) {
  ComPtr<IFeaturesAuto> automation = rig::EarlyBound<IFeaturesAuto>(inner_, IID_IFeaturesAuto);
  // Its identifier is also the host list's internal interface: the question
  // goes to the host object, which answers with its own implementation.
  ComPtr<IUnknown> internal;
  ASSERT_EQ(S_OK, automation->QueryInterface(IID_IFeaturesInternal, internal.put_void()));
  EXPECT_EQ(static_cast<IUnknown*>(static_cast<IFeaturesInternal*>(list_)), internal.Get());
  ComPtr<IUnknown> identity;
  ASSERT_EQ(S_OK, automation->QueryInterface(IID_IUnknown, identity.put_void()));
  EXPECT_EQ(list_->Identity(), identity.Get());
  EXPECT_EQ(E_INVALIDARG, automation->QueryInterface(IID_IUnknown, nullptr));
  // Three smart pointers already hold references here, so the check compares with a count taken
  // now instead of a fixed number.
  const LONG before = list_->RefCount();
  automation->AddRef();
  EXPECT_EQ(before + 1, list_->RefCount());
  automation->Release();
}

TEST_F(AggregateTest, StandardDispatchDescribesTheDispatchInterface) {
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, list_->QueryInterface(IID_IDispatch, dispatch.put_void()));
  UINT count = 0;
  EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
  EXPECT_EQ(1u, count);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, 0, info.put()));
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
  EXPECT_TRUE(IsEqualGUID(DIID_Features, attr->guid));
  EXPECT_EQ(TKIND_DISPATCH, attr->typekind);
  // The attribute block belongs to the type information and has to be handed back through the same
  // object.
  info->ReleaseTypeAttr(attr);
  DISPID ids[2] = {};
  // The first name is the member and the second a parameter of it, which is answered by its
  // position from 0. The capitals show that the lookup ignores case.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"ITEM"), const_cast<LPOLESTR>(u"index")};
  EXPECT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, names, 2, 0, ids));
  EXPECT_EQ(DISPID_VALUE, ids[0]);
  EXPECT_EQ(0, ids[1]);
  EXPECT_EQ(DISP_E_UNKNOWNNAME, rig::DispIdOf(dispatch.Get(), u"Add", ids));
}

// The list's count is 1 both with the face and after dropping it, so the face holds no counted
// reference on its list. `inner_` is stale after the drop, which is why the new face is read from
// the list.
TEST_F(AggregateTest, TheHostReleasingTheFaceDestroysTheAggregate) {
  list_->DropFace();
  EXPECT_EQ(1, list_->RefCount());
  // The next request builds a new face.
  EXPECT_EQ(S_OK, list_->EnsureFace());
  EXPECT_NE(nullptr, list_->Face());
}

}  // namespace
