// Fake host objects of the sketch classes' tests (profiles, profile sets,
// sketches and their collections), argument builders, the journal of host
// ordinals, and the typed suite of the application getter every one of those
// classes has.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "fakes/documents.h"
#include "fakes/features.h"
#include "fakes/persist.h"
#include "fakes/sketches.h"
#include "host_journal.h"
#include "hostfake.h"
#include "host/ordinals.h"
#include "idl/sketches.h"
#include "rig.h"

namespace rig {

// A host object that answers IDispatch itself and the internal interfaces
// of its mocks.
template <class... Internal>
class DispatchHost : public FakeHostObject<DispatchPart, testing::NiceMock<Mock<Internal>>...> {
 public:
  explicit DispatchHost(const char* name)
      : FakeHostObject<DispatchPart, testing::NiceMock<Mock<Internal>>...>(name, IID_NULL, nullptr) {}
  IDispatch* AsDispatch() { return this; }
};

// The application getter of a sketch class: the host's application object
// handed out directly (a failed IDispatch query leaves the output null and
// is reported at the class's line), a call without an object is success with
// the output null, and the host's failure is returned unreported.
struct ApplicationRow {
  const IID& dispatchIID;
  const IID& vtableIID;
  const char* path;
  const char* implementation;
  int line;
};

template <class Row>
class SketchApplication : public ServerTest {};
TYPED_TEST_SUITE_P(SketchApplication);

TYPED_TEST_P(SketchApplication, HandedOutDirectly) {
  using ::testing::_;
  using ::testing::Return;
  const ApplicationRow& row = TypeParam::kRow;
  auto* object = this->template Make<FacedHost<typename TypeParam::Internal>>("host object", row.dispatchIID,
                                                                              this->factory_.Get());
  auto* application = this->template Make<FakeDispatch>("application");
  auto* plain = this->template Make<FakeUnknown>("object without a face");
  EXPECT_CALL(*object, GetApplication(_))
      .WillOnce(GiveObject(application))
      .WillOnce(GiveObject(application))
      .WillOnce(GiveObject(plain))
      .WillOnce(Return(S_OK))
      .WillOnce(Return(E_ABORT));
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IDispatch, dispatch.put_void()));
  auto early = EarlyBound<typename TypeParam::Automation>(object->Face(), row.vtableIID);
  ASSERT_TRUE(early);

  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, early->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(application), out);
  out->Release();
  LateCall late = Invoke(dispatch.Get(), u"Application", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(static_cast<IDispatch*>(application), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(this->Reports().empty());

  FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_NOINTERFACE, early->get_Application(&out));
  EXPECT_EQ(nullptr, out);
  ASSERT_EQ(1u, this->Reports().size());
  EXPECT_EQ(row.path, this->Reports()[0].sourcePath);
  EXPECT_EQ(row.line, this->Reports()[0].line);
  EXPECT_EQ(std::string(row.implementation) + "::get_Application", this->Reports()[0].memberName);
  host::ClearErrorJournal();
  out = &sentinel;
  EXPECT_EQ(S_OK, early->get_Application(&out));  // no application: Nothing
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_ABORT, early->get_Application(&out));
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early->get_Application(nullptr));
}

REGISTER_TYPED_TEST_SUITE_P(SketchApplication, HandedOutDirectly);

}  // namespace rig
