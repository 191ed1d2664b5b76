// A shadow of a client's VARIANT output (framework/blocks/VariantShadow.h)
// when the filling writes its value over the VARIANT it was given rather than
// through the reference the shadow holds (the members' tables,
// tests/support/filled_outputs.h, write through it): a value of the referred
// type goes where the client's reference refers, the old one released; one of
// another type, or one for a reference that is null, takes the client's
// VARIANT's place and leaves what it refers to the client's; a failure leaves
// the client's storage as it came. The fixture's count checks and the leak
// checker find a value released twice or never.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/blocks/VariantShadow.h"
#include "ole/comptr.h"
#include "rig.h"

namespace {

class VariantShadowTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    own = Make<rig::FakeDispatch>("the client's object");
    made = Make<rig::FakeDispatch>("the filled object");
  }
  // An array of one object, with the array's reference.
  static SAFEARRAY* ArrayOf(rig::FakeDispatch* object) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG at = 0;
    SafeArrayPutElement(array, &at, static_cast<IDispatch*>(object));
    return array;
  }
  static bool Holds(SAFEARRAY* array, rig::FakeDispatch* object) {
    return array && static_cast<IDispatch**>(array->pvData)[0] == static_cast<IDispatch*>(object);
  }
  // A filling that writes `value` over the VARIANT it is given (what was in
  // it cleared first) and answers hr.
  static HRESULT WriteOver(VARIANT* given, VARIANT value, HRESULT hr) {
    VariantClear(given);
    *given = value;
    return hr;
  }
  VARIANT NewArray() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = ArrayOf(made);
    return v;
  }

  rig::FakeDispatch* own = nullptr;
  rig::FakeDispatch* made = nullptr;
};

TEST_F(VariantShadowTest, AValueWrittenOverTheVariantGoesWhereTheClientLooks) {
  // The client's array variable by reference: the new array replaces the
  // client's, which is destroyed with its object's reference.
  {
    SAFEARRAY* variable = ArrayOf(own);
    VARIANT output;
    output.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    output.pparray = &variable;
    VariantShadow shadow(&output);
    EXPECT_EQ(S_OK, shadow.Commit(WriteOver(shadow.get(), NewArray(), S_OK)));
    EXPECT_EQ(VT_BYREF | VT_ARRAY | VT_DISPATCH, output.vt);
    EXPECT_EQ(&variable, output.pparray) << "the client's reference was lost";
    EXPECT_TRUE(Holds(variable, made));
    EXPECT_EQ(1, own->RefCount()) << "the client's old array was not released";
    SafeArrayDestroy(variable);
  }
  // A VARIANT referring to the client's, which holds a text: the new value
  // goes into the client's VARIANT, the text freed.
  {
    VARIANT inner;
    inner.vt = VT_BSTR;
    inner.bstrVal = SysAllocString(u"the client's text");
    VARIANT output;
    output.vt = VT_BYREF | VT_VARIANT;
    output.pvarVal = &inner;
    VariantShadow shadow(&output);
    EXPECT_EQ(S_OK, shadow.Commit(WriteOver(shadow.get(), NewArray(), S_OK)));
    EXPECT_EQ(&inner, output.pvarVal);
    EXPECT_EQ(VT_ARRAY | VT_DISPATCH, inner.vt);
    EXPECT_TRUE(Holds(inner.parray, made));
    VariantClear(&inner);
  }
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
    EXPECT_TRUE(Holds(output.parray, made));
    VariantClear(&output);
  }
  EXPECT_EQ(std::u16string(u"the client's text"), std::u16string(text, SysStringLen(text)));
  EXPECT_EQ(7, number);
  SysFreeString(text);
}

// A failed filling that wrote over the VARIANT, or through the reference,
// leaves the client's storage byte for byte, its object's count too.
TEST_F(VariantShadowTest, AFailedFillingLeavesTheClientsStorageAsItCame) {
  SAFEARRAY* variable = ArrayOf(own);
  VARIANT byReference;
  byReference.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  byReference.pparray = &variable;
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
  EXPECT_TRUE(Holds(variable, own));
  EXPECT_EQ(refs, own->RefCount());
  SafeArrayDestroy(variable);
  VariantClear(&plain);
}

}  // namespace
