// The generated face (idl/facetest_face.h) over a class of the library's
// kind: every member of the interface, whether the class or a block writes it,
// runs in the method frame, reaches the class's member (a call that went back
// through the vtable would reach the face again, without end) and answers the
// exception boundary's codes; the caller's module state is back on every path.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <utility>

#include "host/utility.h"
#include "idl/facetest_face.h"
#include "ole/afx.h"

namespace {

// What a member saw of the frame around it.
struct Seen {
  const void* state = nullptr;
  long precisionCalls = 0;
  int calls = 0;
};

// A member block, as the library stacks them: its member has no `override`.
template <class Base>
class LevelBlock : public Base {
 public:
  HRESULT STDMETHODCALLTYPE get_Level(LONG* level) {
    Note();
    *level = level_;
    return S_OK;
  }

 protected:
  void Note() {
    seen.state = AfxGetModuleState();
    seen.precisionCalls = host::PrecisionCallCount();
    ++seen.calls;
  }
  LONG level_ = 7;

 public:
  Seen seen;
};

class Gauge : public LevelBlock<IGaugeAuto> {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP put_Level(LONG level) override {
    Note();
    level_ = level;
    return S_OK;
  }
  // how: 1 throws std::bad_alloc, 2 an int, 3 a std::runtime_error; else the
  // text's presence.
  STDMETHODIMP Apply(LONG how, BSTR text) override {
    Note();
    if (how == 1) throw std::bad_alloc();
    if (how == 2) throw 42;
    if (how == 3) throw std::runtime_error("host failure");
    return text ? S_OK : E_INVALIDARG;
  }
};

using Face = AutomationFaceOf<IGaugeAuto>::type<Gauge>;
static_assert(std::is_same_v<Face, IGaugeAutoFace<Gauge>>);
static_assert(std::is_base_of_v<Gauge, Face> && std::is_final_v<Face>);
static_assert(noexcept(std::declval<Face&>().get_Level(nullptr)) && noexcept(std::declval<Face&>().put_Level(0)) &&
              noexcept(std::declval<Face&>().Apply(0, nullptr)));

class GeneratedFace : public ::testing::Test {
 protected:
  void SetUp() override { before_ = AfxSetModuleState(&caller_); }
  void TearDown() override { AfxSetModuleState(before_); }
  // The member's result; checks the frame it saw and the caller's state after.
  template <class Call>
  HRESULT Run(Call&& call) {
    const long precision = host::PrecisionCallCount();
    const int calls = face_.seen.calls;
    const HRESULT hr = std::forward<Call>(call)(static_cast<IGaugeAuto*>(&face_));
    EXPECT_EQ(calls + 1, face_.seen.calls);
    EXPECT_EQ(static_cast<const void*>(AfxGetAppModuleState()), face_.seen.state);
    EXPECT_GT(face_.seen.precisionCalls, precision);
    EXPECT_EQ(&caller_, AfxGetModuleState());
    return hr;
  }
  AFX_MODULE_STATE caller_ = {"caller", FALSE};
  AFX_MODULE_STATE* before_ = nullptr;
  Face face_;
};

TEST_F(GeneratedFace, EveryMemberRunsInTheFrameAndReachesTheClass) {
  LONG level = 0;
  EXPECT_EQ(S_OK, Run([&](IGaugeAuto* g) { return g->get_Level(&level); }));  // the block's member
  EXPECT_EQ(7, level);
  EXPECT_EQ(S_OK, Run([](IGaugeAuto* g) { return g->put_Level(9); }));  // the class's own
  EXPECT_EQ(S_OK, Run([&](IGaugeAuto* g) { return g->get_Level(&level); }));
  EXPECT_EQ(9, level);
  BSTR text = SysAllocString(u"text");
  EXPECT_EQ(S_OK, Run([&](IGaugeAuto* g) { return g->Apply(0, text); }));
  SysFreeString(text);
  EXPECT_EQ(E_INVALIDARG, Run([](IGaugeAuto* g) { return g->Apply(0, nullptr); }));
}

TEST_F(GeneratedFace, AnExceptionBecomesTheBoundarysCode) {
  const std::pair<LONG, HRESULT> cases[] = {{1, E_OUTOFMEMORY}, {2, E_UNEXPECTED}, {3, E_UNEXPECTED}};
  for (const auto& [how, expected] : cases) {
    SCOPED_TRACE(how);
    EXPECT_EQ(expected, Run([how = how](IGaugeAuto* g) { return g->Apply(how, nullptr); }));
  }
}

}  // namespace
