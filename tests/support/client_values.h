// A client's own values in the storage a failed call must give back as it
// came: a text and an object in a VARIANT, an array of objects. Each is made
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
#include <string>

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

}  // namespace rig
