// The client's own array of an [in, out] SAFEARRAY(IDispatch*) argument when
// the member fails: the client's variable still holds the array it held, the
// array is not destroyed, its element is neither released nor replaced, and
// the count output beside it (if any) is not written. A table of cases, each a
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
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "late_bound.h"
#include "ole/oleauto.h"
#include "rig.h"

namespace rig {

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

  // The client's variable and count.
  SAFEARRAY* held = nullptr;
  LONG count = kClientsCount;

  // The variable holds the array as it came, its one element the client's
  // object with its reference count as it came; the count is unwritten.
  void ExpectKept() const {
    EXPECT_EQ(kClientsCount, count) << "the count was written";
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
