// A client's own values in the storage a failed call must give back as it
// came: a text and an object in a VARIANT, an array of objects (below, the
// array variable of an in-out array argument, with its table of cases). Each is made
// here and checked after the call: the VARIANT is what it was, byte for byte
// (the same text, the same object, the same array), and what it holds is
// alive with the references it had. The test clears them itself.
//
//   rig::ClientValue text = rig::ClientValue::Text(u"mine");
//   VARIANT byReference = rig::VarRef(&text.value);
//   EXPECT_EQ(kRefused, early->Get(&byReference));
//   text.ExpectAsItCame();
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "late_bound.h"
#include "ole/oleauto.h"
#include "rig.h"

namespace rig {

class ClientValue {
 public:
  // A VARIANT holding the client's text.
  static ClientValue Text(const char16_t* text) {
    ClientValue made("the client's text");
    made.value.vt = VT_BSTR;
    made.value.bstrVal = SysAllocString(text);
    made.text_ = text;
    made.Remember();
    return made;
  }
  // A VARIANT holding the client's object, with a reference of its own
  // (one value to an object: its count is checked).
  static ClientValue Object(FakeDispatch* object) {
    ClientValue made("the client's object");
    object->AddRef();
    made.value.vt = VT_DISPATCH;
    made.value.pdispVal = object;
    made.object_ = object;
    made.Remember();
    return made;
  }
  // A VARIANT holding the client's array (of `element`, one of them
  // `held`), which the test destroys itself.
  static ClientValue Array(SAFEARRAY* array, VARTYPE element, FakeDispatch* held) {
    ClientValue made("the client's array");
    made.value.vt = static_cast<VARTYPE>(VT_ARRAY | element);
    made.value.parray = array;
    made.object_ = held;
    made.Remember();
    made.owned_ = false;
    return made;
  }

  ClientValue(ClientValue&& other) noexcept
      : value(other.value), what_(other.what_), entry_(other.entry_), text_(std::move(other.text_)),
        object_(other.object_), refs_(other.refs_), owned_(other.owned_) {
    VariantInit(&other.value);
  }
  ClientValue& operator=(ClientValue&&) = delete;
  ~ClientValue() {
    if (owned_) VariantClear(&value);
  }

  // The VARIANT is as it came, and what it holds too.
  void ExpectAsItCame() const {
    SCOPED_TRACE(what_);
    EXPECT_EQ(0, std::memcmp(&value, &entry_, sizeof value)) << "the VARIANT was changed (vt " << value.vt << ")";
    if (value.vt == VT_BSTR && value.bstrVal == entry_.bstrVal) {
      EXPECT_EQ(text_, std::u16string(value.bstrVal, SysStringLen(value.bstrVal)));
    }
    if (object_) {
      EXPECT_EQ(refs_, object_->RefCount()) << "the references of the object held";
    }
  }
  const char* What() const { return what_; }

  VARIANT value;

 private:
  explicit ClientValue(const char* what) : what_(what) { VariantInit(&value); }
  void Remember() {
    entry_ = value;
    if (object_) refs_ = object_->RefCount();
  }

  const char* what_;
  VARIANT entry_;
  std::u16string text_;
  FakeObject* object_ = nullptr;
  LONG refs_ = 0;
  bool owned_ = true;
};

// ---------------------------------------------------------------------------
// The client's own array of an [in, out] SAFEARRAY(IDispatch*) argument when
// the member fails: the client's variable still holds the array it held, the
// array is not destroyed, its element is neither released nor replaced, and
// the count output beside it (if any) is not written (or is what a member
// that clears it on purpose leaves). A table of cases, each a
// member steered to fail, called early-bound and late-bound (the client's
// array by reference: the dispatcher hands the member the client's variable
// itself); each call gets an array of its own, one element, the case's object.
//
//   rig::ExpectOwnArrayKept(
//       {{"GetProfiles", [&](LONG* count, SAFEARRAY** held) { return early_->GetProfiles(count, held); },
//         [&](LONG* count, SAFEARRAY** held) {
//           return rig::Invoke(dispatch_.Get(), u"GetProfiles", DISPATCH_METHOD,
//                              {rig::VarRef(count), rig::VarArrayRef(held, VT_DISPATCH)});
//         }}},
//       element, rig::kRefused);
//
// The element is a FakeDispatch the test made (its fixture checks its count
// at the end as well). A member without a count output ignores the count.

// What the client's count holds before the call: a value no member writes.
inline constexpr LONG kClientsCount = -7;

// A case: the member called with the client's count and array variable,
// early-bound (the member's HRESULT) and late-bound.
struct OwnArrayCase {
  std::string name;
  std::function<HRESULT(LONG* count, SAFEARRAY** held)> early;
  std::function<LateCall(LONG* count, SAFEARRAY** held)> late;
};

// The client's array: one element, `element`, with the array's reference.
class OwnArray {
 public:
  explicit OwnArray(FakeDispatch* element) : element_(element), array_(SafeArrayCreateVector(VT_DISPATCH, 0, 1)) {
    LONG at = 0;
    SafeArrayPutElement(array_, &at, static_cast<IDispatch*>(element));
    held = array_;
    refs_ = element->RefCount();
  }
  OwnArray(const OwnArray&) = delete;
  OwnArray& operator=(const OwnArray&) = delete;
  // The array is the client's to destroy only while its variable still holds
  // it (one the member replaced or destroyed is not touched again).
  ~OwnArray() {
    if (held == array_) SafeArrayDestroy(array_);
  }

  // Whether the client's variable still holds its own array.
  bool Holds() const { return held == array_; }

  // The client's variable and count.
  SAFEARRAY* held = nullptr;
  LONG count = kClientsCount;

  // The variable holds the array as it came, its one element the client's
  // object with its reference count as it came; the count is unwritten.
  // (A member that clears its count on purpose: the count it leaves.)
  void ExpectKept(LONG expectedCount = kClientsCount) const {
    EXPECT_EQ(expectedCount, count) << "the count";
    ASSERT_EQ(array_, held) << "the client's variable no longer holds its own array";
    ASSERT_EQ(1u, SafeArrayGetDim(array_));
    EXPECT_EQ(1u, array_->rgsabound[0].cElements) << "the client's array was resized";
    EXPECT_EQ(static_cast<IDispatch*>(element_), static_cast<IDispatch**>(array_->pvData)[0])
        << "the client's element was replaced";
    EXPECT_EQ(refs_, element_->RefCount()) << "the client's element was released or taken";
  }

 private:
  FakeDispatch* element_;
  SAFEARRAY* array_;
  LONG refs_ = 0;
};

// Each case, early- then late-bound, answers `expected` (late-bound: the
// member's own answer) and keeps the client's array.
inline void ExpectOwnArrayKept(const std::vector<OwnArrayCase>& cases, FakeDispatch* element, HRESULT expected) {
  for (const OwnArrayCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("early-bound");
      OwnArray own(element);
      EXPECT_EQ(expected, c.early(&own.count, &own.held));
      own.ExpectKept();
    }
    {
      SCOPED_TRACE("late-bound");
      OwnArray own(element);
      EXPECT_EQ(expected, MemberAnswer(c.late(&own.count, &own.held)));
      own.ExpectKept();
    }
  }
}

// The late-bound call of a member over (count, array) or (array), the
// arguments before them given.
inline LateCall InvokeWithOwnArray(IDispatch* dispatch, const char16_t* name, LONG* count, SAFEARRAY** held,
                                   std::vector<VARIANT> before = {}) {
  if (count) before.push_back(VarRef(count));
  before.push_back(VarArrayRef(held, VT_DISPATCH));
  return Invoke(dispatch, name, DISPATCH_METHOD, before);
}

}  // namespace rig
