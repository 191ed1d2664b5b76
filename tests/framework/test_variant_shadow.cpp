// A shadow of a client's VARIANT output (framework/blocks/VariantShadow.h)
// when the filling writes its value over the VARIANT it was given rather than
// through the reference the shadow holds (the members' tables,
// tests/support/filled_outputs.h, take the rest): a value of the referred
// type goes where the client's reference refers, the old one released; one of
// another type, or one for a reference that is null, takes the client's
// VARIANT's place and leaves what it refers to the client's; what the filling
// put in the shadow's own storage before is released; a failure leaves the
// client's storage as it came. The client's object's count, and the fixture's
// count checks, find a value released twice or never.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filled_outputs.h"
#include "framework/blocks/VariantShadow.h"
#include "rig.h"

namespace {

using rig::filled::ArrayHolds;
using rig::filled::ClientArray;

class VariantShadowTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    own = Make<rig::FakeDispatch>("the client's object");
    made = Make<rig::FakeDispatch>("the filled object");
  }
  // A filling that writes `value` over the VARIANT it is given (what was in
  // it cleared first) and answers hr.
  static HRESULT WriteOver(VARIANT* given, VARIANT value, HRESULT hr) {
    VariantClear(given);
    *given = value;
    return hr;
  }
  VARIANT NewArray() { return rig::filled::ArrayOf(made)(0); }

  rig::FakeDispatch* own = nullptr;
  rig::FakeDispatch* made = nullptr;
};

TEST_F(VariantShadowTest, AValueWrittenOverTheVariantGoesWhereTheClientLooks) {
  // The client's array variable by reference: the new array replaces the
  // client's, which is destroyed with its object's reference.
  {
    SAFEARRAY* variable = ClientArray(own);
    VARIANT output = rig::VarArrayRef(&variable, VT_DISPATCH);
    VariantShadow shadow(&output);
    EXPECT_EQ(S_OK, shadow.Commit(WriteOver(shadow.get(), NewArray(), S_OK)));
    EXPECT_EQ(VT_BYREF | VT_ARRAY | VT_DISPATCH, output.vt);
    EXPECT_EQ(&variable, output.pparray) << "the client's reference was lost";
    EXPECT_TRUE(ArrayHolds(variable, made));
    EXPECT_EQ(1, own->RefCount()) << "the client's old array was not released";
    SafeArrayDestroy(variable);
  }
  // A VARIANT referring to the client's, which holds the client's object:
  // the new value goes into the client's VARIANT, the object released.
  {
    VARIANT inner;
    inner.vt = VT_DISPATCH;
    inner.pdispVal = own;
    own->AddRef();
    VARIANT output = rig::VarRef(&inner);
    VariantShadow shadow(&output);
    EXPECT_EQ(S_OK, shadow.Commit(WriteOver(shadow.get(), NewArray(), S_OK)));
    EXPECT_EQ(&inner, output.pvarVal);
    EXPECT_EQ(VT_ARRAY | VT_DISPATCH, inner.vt);
    EXPECT_TRUE(ArrayHolds(inner.parray, made));
    EXPECT_EQ(1, own->RefCount()) << "the client's old value was kept";
    VariantClear(&inner);
  }
}

// A filling that puts an object through the reference it is given (into the
// shadow's own storage) and then writes an array over the VARIANT: the array
// reaches the client and the object is released, for a reference to the
// client's object variable and to the client's VARIANT.
TEST_F(VariantShadowTest, WhatAFillingPutThroughTheReferenceBeforeWritingOverIsReleased) {
  IDispatch* variable = nullptr;
  VARIANT inner;
  VariantInit(&inner);
  for (VARIANT output : {rig::VarRef(&variable), rig::VarRef(&inner)}) {
    SCOPED_TRACE(output.vt == (VT_BYREF | VT_VARIANT) ? "the client's VARIANT" : "the client's object variable");
    VariantShadow shadow(&output);
    VARIANT* given = shadow.get();
    own->AddRef();
    if (given->vt == (VT_BYREF | VT_VARIANT)) {
      given->pvarVal->vt = VT_DISPATCH;
      given->pvarVal->pdispVal = own;
    } else {
      *given->ppdispVal = own;
    }
    EXPECT_EQ(S_OK, shadow.Commit(WriteOver(given, NewArray(), S_OK)));
    EXPECT_EQ(1, own->RefCount()) << "what the filling put in the shadow's own storage was kept";
    const VARIANT& read = output.vt == (VT_BYREF | VT_VARIANT) ? inner : output;
    EXPECT_EQ(VT_ARRAY | VT_DISPATCH, read.vt);
    EXPECT_TRUE(ArrayHolds(read.parray, made));
    if (!(output.vt & VT_BYREF)) VariantClear(&output);
  }
  EXPECT_EQ(nullptr, variable);
  VariantClear(&inner);
}

TEST_F(VariantShadowTest, AValueWithNowhereToGoTakesTheVariantsPlace) {
  BSTR text = SysAllocString(u"the client's text");
  LONG number = 7;
  struct Case {
    const char* name;
    VARTYPE vt;
    void* reference;
  };
  const Case cases[] = {{"a null array reference", VT_BYREF | VT_ARRAY | VT_DISPATCH, nullptr},
                        {"a text variable by reference", VT_BYREF | VT_BSTR, &text},
                        {"a number by reference", VT_BYREF | VT_I4, &number}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT output;
    output.vt = c.vt;
    output.byref = c.reference;
    VariantShadow shadow(&output);
    EXPECT_EQ(S_OK, shadow.Commit(WriteOver(shadow.get(), NewArray(), S_OK)));
    EXPECT_EQ(VT_ARRAY | VT_DISPATCH, output.vt);
    EXPECT_TRUE(ArrayHolds(output.parray, made));
    VariantClear(&output);
  }
  EXPECT_EQ(std::u16string(u"the client's text"), std::u16string(text, SysStringLen(text)));
  EXPECT_EQ(7, number);
  SysFreeString(text);
}

// A failed filling that wrote over the VARIANT, or through the reference,
// leaves the client's storage byte for byte, its object's count too.
TEST_F(VariantShadowTest, AFailedFillingLeavesTheClientsStorageAsItCame) {
  SAFEARRAY* variable = ClientArray(own);
  VARIANT byReference = rig::VarArrayRef(&variable, VT_DISPATCH);
  VARIANT plain;
  plain.vt = VT_DISPATCH;
  plain.pdispVal = own;
  own->AddRef();
  const LONG refs = own->RefCount();
  for (VARIANT* output : {&byReference, &plain}) {
    const VARIANT entry = *output;
    VARIANT leftover = NewArray();
    {
      VariantShadow shadow(output);
      EXPECT_EQ(E_FAIL, shadow.Commit(WriteOver(shadow.get(), leftover, E_FAIL)));
    }
    {
      VariantShadow shadow(output);
      VARIANT* given = shadow.get();
      if (given->vt & VT_BYREF) *given->pparray = leftover.parray;
      EXPECT_EQ(E_FAIL, shadow.Commit(E_FAIL));
    }
    EXPECT_EQ(0, std::memcmp(&entry, output, sizeof entry));
    VariantClear(&leftover);
  }
  EXPECT_TRUE(ArrayHolds(variable, own));
  EXPECT_EQ(refs, own->RefCount());
  SafeArrayDestroy(variable);
  VariantClear(&plain);
}

}  // namespace
