// Fake host objects for the shared utilities' tests: host objects that answer
// internal interfaces (generated mocks) and have no automation face of their
// own, or have a class of the library's as their face, and actions for the
// host calls that hand out several objects.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "fakes.h"
#include "mock.h"
#include "rig.h"

namespace rig {

// A host object that implements the internal interfaces Parts... (generated
// Mock<I> classes, each a NiceMock: calls a test does not expect answer the
// ON_CALL default, or S_OK) and nothing else: asked for IDispatch it answers
// E_NOINTERFACE.
template <class... Parts>
class HostFake : public FakeHostObject<testing::NiceMock<Parts>...> {
 public:
  explicit HostFake(const char* name) : FakeHostObject<testing::NiceMock<Parts>...>(name, IID_NULL, nullptr) {}
};

// A host object with the automation face of a class of the library (made by
// the factory on the first request for IDispatch) over the mocks of its
// internal interfaces (nice mocks: a call no test expects answers S_OK).
template <class... Internal>
using FacedHost = FakeHostObject<testing::NiceMock<Mock<Internal>>...>;

// An object that answers no interface at all, IUnknown included.
class RefusingObject final : public FakeObject, public IUnknown {
 public:
  explicit RefusingObject(const char* name = "refusing", HRESULT answer = E_NOINTERFACE)
      : FakeObject(name), answer_(answer) {}
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return answer_;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }

 private:
  HRESULT answer_;
};

// An automation object that refuses every interface, IUnknown included (or,
// with an answer of success, answers every query without an interface).
class RefusingDispatch final : public FakeObject, public DispatchWithoutMembers {
 public:
  explicit RefusingDispatch(const char* name = "refusing dispatch", HRESULT answer = E_NOINTERFACE)
      : FakeObject(name), answer_(answer) {}
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return answer_;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }

 private:
  HRESULT answer_;
};

// Hands out `object`, AddRef'ed, through the interface output that is
// argument k (GiveObject of fakes.h takes the last argument).
ACTION_TEMPLATE(GiveObjectAt, HAS_1_TEMPLATE_PARAMS(int, k), AND_1_VALUE_PARAMS(object)) {
  IUnknown* unknown = object ? object->AsUnknown() : nullptr;
  if (unknown) unknown->AddRef();
  *std::get<k>(args) = unknown;
  return S_OK;
}

// For a (count in/out, array) output pair: writes the objects, AddRef'ed, into
// the array (at most *count of them) and sets the count.
ACTION_P(GiveObjects, objects) {
  LONG* count = std::get<0>(args);
  IUnknown** out = std::get<1>(args);
  const LONG n = std::min<LONG>(*count, static_cast<LONG>(objects.size()));
  for (LONG i = 0; i < n; ++i) {
    IUnknown* unknown = objects[static_cast<std::size_t>(i)] ? objects[static_cast<std::size_t>(i)]->AsUnknown()
                                                             : nullptr;
    if (unknown) unknown->AddRef();
    out[i] = unknown;
  }
  *count = n;
  return S_OK;
}

// A fixture over the class of a row (ZQ_SUITE_ROW, suite_row.h): `host_` is
// the host object opened as that class, early- and late-bound; the host is a
// strict mock of the class's own interface unless Host says otherwise.
template <class Row, class Host = FakeHostObject<testing::StrictMock<Mock<typename Row::Internal>>>>
class RowTest : public FaceTest<Host, typename Row::Automation> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host_ = this->Open("host object", Row::kRow.dispatchIID, Row::kRow.vtableIID);
    ASSERT_TRUE(this->early_);
  }
  Host* host_ = nullptr;
};

}  // namespace rig
