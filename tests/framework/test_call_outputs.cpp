// The outputs of a call that failed (framework/CallOutputs.h): whatever the
// call left in them is dropped, never released, freed or cleared; a call
// that succeeds keeps its outputs; and the outputs a member passes on to the
// host (Output, Cleared) get null from a failed call.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "framework/Adapters.h"
#include "framework/CallOutputs.h"
#include "framework/ObjectConversion.h"
#include "rig.h"

namespace {

// What a call answers, and whether its outputs are the caller's afterwards.
struct Answer {
  const char* name;
  HRESULT hr;
  bool kept;
};
constexpr Answer kAnswers[] = {
    {"S_OK", S_OK, true},
    {"S_FALSE", S_FALSE, true},
    {"E_FAIL", E_FAIL, false},
    {"DISP_E_BADINDEX", DISP_E_BADINDEX, false},
};

// A call that writes an object into every output it is given, taking a
// reference for the caller only when it succeeds (what a host may do: a
// failure may leave an object it never handed out).
class Writer {
 public:
  explicit Writer(HRESULT hr) : hr_(hr) {}
  template <class T>
  HRESULT Object(T** out, rig::FakeObject* object) const {
    if (SUCCEEDED(hr_)) object->AsUnknown()->AddRef();
    *out = static_cast<T*>(static_cast<void*>(object->AsUnknown()));
    return hr_;
  }

 private:
  HRESULT hr_;
};

// Only the caller's own variables are outputs: a temporary made in the call
// (an owner's put(), a pointer's address, a span over the room filled) would be
// dropped in place of what the call filled, and does not compile.
template <class... Outputs>
concept Droppable = requires(Outputs&&... outputs) { DropIfFailed(E_FAIL, std::forward<Outputs>(outputs)...); };
static_assert(Droppable<ComPtr<IUnknown>&, IUnknown*&, VARIANT&, std::span<IUnknown*>&>);
static_assert(!Droppable<ComPtr<IUnknown>>);
static_assert(!Droppable<IUnknown**>);
static_assert(!Droppable<std::span<IUnknown*>>);
static_assert(!Droppable<ComPtr<IUnknown>&, std::span<IUnknown*>>);

class CallOutputs : public ::testing::Test {
 protected:
  rig::FakeUnknown object_{"written object"};
  rig::FakeUnknown second_{"second written object"};
};

// One owner of each kind and a raw pointer: a failure leaves each empty and
// the object's count where it was; a success leaves the object in it with the
// call's reference, released by the owner as usual.
TEST_F(CallOutputs, AnObjectWrittenByAFailedCallIsDroppedNotReleased) {
  for (const Answer& a : kAnswers) {
    SCOPED_TRACE(a.name);
    const Writer call(a.hr);
    {
      ComPtr<IUnknown> owner;
      EXPECT_EQ(a.hr, DropIfFailed(call.Object(owner.put(), &object_), owner));
      EXPECT_EQ(a.kept ? object_.AsUnknown() : nullptr, owner.Get());
      EXPECT_EQ(a.kept ? 2 : 1, object_.RefCount());
    }
    EXPECT_EQ(1, object_.RefCount());
    IUnknown* raw = nullptr;
    EXPECT_EQ(a.hr, DropIfFailed(call.Object(&raw, &object_), raw));
    EXPECT_EQ(a.kept ? object_.AsUnknown() : nullptr, raw);
    if (raw) raw->Release();
    EXPECT_EQ(1, object_.RefCount());
  }
}

// Several outputs of one call, and the room of an array a call fills (an
// OwnedInterfaces array, a span over part of one): all dropped together.
TEST_F(CallOutputs, EveryOutputAndEveryElementOfAFailedCallIsDropped) {
  for (const Answer& a : kAnswers) {
    SCOPED_TRACE(a.name);
    const Writer call(a.hr);
    {
      ComPtr<IUnknown> first, second;
      call.Object(first.put(), &object_);
      call.Object(second.put(), &second_);
      EXPECT_EQ(a.hr, DropIfFailed(a.hr, first, second));
      EXPECT_EQ(a.kept ? object_.AsUnknown() : nullptr, first.Get());
      EXPECT_EQ(a.kept ? second_.AsUnknown() : nullptr, second.Get());
    }
    {
      OwnedInterfaces<IUnknown> array(2);
      call.Object(&array[0], &object_);
      call.Object(&array[1], &second_);
      EXPECT_EQ(a.hr, DropIfFailed(a.hr, array));
      EXPECT_EQ(a.kept ? object_.AsUnknown() : nullptr, array[0]);
      EXPECT_EQ(a.kept ? second_.AsUnknown() : nullptr, array[1]);
    }
    {
      OwnedInterfaces<IUnknown> array(3);
      call.Object(&array[1], &object_);
      call.Object(&array[2], &second_);
      std::span<IUnknown*> filled(array.data() + 1, 2);
      EXPECT_EQ(a.hr, DropIfFailed(a.hr, filled));
      EXPECT_EQ(a.kept ? object_.AsUnknown() : nullptr, array[1]);
    }
    EXPECT_EQ(1, object_.RefCount());
    EXPECT_EQ(1, second_.RefCount());
  }
}

// A text, an array and a VARIANT a failed call left: the owner forgets them
// (what stays the writer's is freed by the writer, once: a second free is the
// sanitizer's finding); a VARIANT is left empty without being cleared.
TEST_F(CallOutputs, TextsArraysAndVariantsOfAFailedCallAreNotFreed) {
  for (const Answer& a : kAnswers) {
    SCOPED_TRACE(a.name);
    BSTR text = SysAllocString(u"left");
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
    {
      BStr ownedText;
      *ownedText.put() = text;
      SafeArrayPtr ownedArray;
      *ownedArray.put() = array;
      Variant variant;
      variant.vt = VT_UNKNOWN;
      variant.punkVal = object_.AsUnknown();
      if (a.kept) object_.AsUnknown()->AddRef();
      EXPECT_EQ(a.hr, DropIfFailed(a.hr, ownedText, ownedArray, variant));
      EXPECT_EQ(a.kept ? text : nullptr, ownedText.Get());
      EXPECT_EQ(a.kept ? array : nullptr, ownedArray.Get());
      EXPECT_EQ(a.kept ? VT_UNKNOWN : VT_EMPTY, variant.vt);
    }
    if (!a.kept) {  // still the writer's
      SysFreeString(text);
      SafeArrayDestroy(array);
    }
    EXPECT_EQ(1, object_.RefCount());
  }
}

// The outputs a member passes to the host as the client gave them: when the
// call fails the client's pointer, text or VARIANT is null or empty (nothing
// released), a number stays as the call left it; when it succeeds all stay.
TEST_F(CallOutputs, AClientsOutputPassedOnIsNullAfterAFailedCall) {
  for (const Answer& a : kAnswers) {
    SCOPED_TRACE(a.name);
    const Writer call(a.hr);
    IDispatch* dispatch = nullptr;
    adapt::Output<IDispatch*> output(&dispatch);
    EXPECT_EQ(a.hr, output.Finish(call.Object(output.Pass(), &object_)));
    EXPECT_EQ(a.kept ? object_.AsUnknown() : nullptr, static_cast<IUnknown*>(dispatch));
    if (dispatch) dispatch->Release();
    IUnknown* unknown = reinterpret_cast<IUnknown*>(0x10);
    adapt::Cleared<IUnknown*> cleared(&unknown);
    ASSERT_EQ(S_OK, cleared.Check());
    EXPECT_EQ(a.hr, cleared.Finish(call.Object(cleared.Pass(), &object_)));
    EXPECT_EQ(a.kept ? object_.AsUnknown() : nullptr, unknown);
    if (unknown) unknown->Release();
    VARIANT value;
    value.vt = VT_UNKNOWN;
    value.punkVal = object_.AsUnknown();
    if (a.kept) object_.AsUnknown()->AddRef();
    EXPECT_EQ(a.hr, adapt::Output<VARIANT>(&value).Finish(a.hr));
    EXPECT_EQ(a.kept ? VT_UNKNOWN : VT_EMPTY, value.vt);
    if (a.kept) VariantClear(&value);
    LONG number = 42;
    EXPECT_EQ(a.hr, adapt::Output<LONG>(&number).Finish(a.hr));
    EXPECT_EQ(42, number);
    EXPECT_EQ(1, object_.RefCount());
  }
}

}  // namespace
