// The profiles setter of a feature that carries the profile members, end to
// end: the host receives a new array of the client's two profiles (their
// IUnknown, lower bound 1), early- and late-bound; a count of 0 or below, a
// missing array, or a count the array does not hold is refused before the
// host, unreported.
//
//   rig::ExpectProfilesSetter(early_.Get(), dispatch_.Get(), *host, first, second);
//
// or, for a class whose host object needs nothing but the two interfaces,
// through the fixture below (T: Own, Automation, kDispatch, kVtable):
//
//   template <class T> class ProfileFeatures : public rig::ProfilesSetterTest<T> {};
//   TYPED_TEST_SUITE(ProfileFeatures, Classes);
//   TYPED_TEST(ProfileFeatures, ProfilesSetter) { this->ExpectSetter(); }
#pragma once

#include <gmock/gmock.h>

#include "fakes/features.h"
#include "rig.h"

namespace rig {

template <class Automation>
void ExpectProfilesSetter(Automation* early, IDispatch* dispatch, Mock<IProfileFeatureInternal>& profiles,
                          FakeObject* first, FakeObject* second) {
  SAFEARRAY* client = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  LONG at = 0;
  SafeArrayPutElement(client, &at, first->AsUnknown());
  at = 1;
  SafeArrayPutElement(client, &at, second->AsUnknown());
  EXPECT_CALL(profiles, SetProfiles(2, testing::_)).Times(2).WillRepeatedly([&](LONG, SAFEARRAY* array) {
    EXPECT_NE(client, array);
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    EXPECT_EQ(1, lower);
    EXPECT_EQ(2, upper);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(array, &vt);
    EXPECT_EQ(VT_UNKNOWN, vt);
    LONG index = 2;
    IUnknown* element = nullptr;
    SafeArrayGetElement(array, &index, &element);
    EXPECT_EQ(second->AsUnknown(), element);
    if (element) element->Release();
    return S_OK;
  });
  EXPECT_EQ(S_OK, early->SetProfiles(2, &client));
  VARIANT array;
  array.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  array.pparray = &client;
  EXPECT_EQ(S_OK, Invoke(dispatch, u"SetProfiles", DISPATCH_METHOD, {VarI4(2), array}).hr);
  // Refused before any host call: none is left expected.
  EXPECT_EQ(E_INVALIDARG, early->SetProfiles(0, &client));
  EXPECT_EQ(E_INVALIDARG, early->SetProfiles(2, nullptr));
  EXPECT_EQ(E_INVALIDARG, early->SetProfiles(3, &client));
  EXPECT_EQ(E_INVALIDARG, early->SetProfiles(-1, &client));
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(E_INVALIDARG, early->SetProfiles(1, &none));
  SafeArrayDestroy(client);
}

template <class T>
using ProfilesSetterHost = FakeHostObject<testing::StrictMock<Mock<typename T::Own>>,
                                          testing::StrictMock<Mock<IProfileFeatureInternal>>>;

// The feature of class T opened over a host object with its own internal
// interface and the profile members' one; ExpectSetter checks the setter
// with two profiles, and that nothing is reported.
template <class T>
class ProfilesSetterTest : public FaceTest<ProfilesSetterHost<T>, typename T::Automation> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    feature = this->Open("host feature", T::kDispatch, T::kVtable);
  }
  void ExpectSetter() {
    auto* first = this->template Make<FakeDispatch>("first profile");
    auto* second = this->template Make<FakeDispatch>("second profile");
    ExpectProfilesSetter(this->early_.Get(), this->dispatch_.Get(), *feature, first, second);
    EXPECT_TRUE(this->Reports().empty());
  }
  ProfilesSetterHost<T>* feature = nullptr;
};

}  // namespace rig
