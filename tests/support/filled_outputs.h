// The table of a member's VARIANT outputs that a call fills (a host call, or
// the automation utilities' filling of a count or an array): every form a
// client gives its storage in, against what the filling does with what it is
// given, early- and late-bound.
//
// The client's forms: a plain VARIANT holding an array (of the client's
// object), a text, an object or nothing; a VT_BYREF | VT_VARIANT output
// referring to a VARIANT holding each of those; an output referring to the
// client's array variable, text, object or number; a missing argument.
// Late-bound the client passes the same storage: its plain VARIANT by
// reference, the other forms as they are.
//
// What the filling does with the VARIANT it is handed (steered: the site's
// host service calls Filler::operator()):
// - fails touching nothing;
// - fails having written a leftover where it writes (an object no slot of
//   which may be used, or an array holding one);
// - fails having freed what it was given (the array destroyed, the text
//   freed, the object released) and left a leftover of the same shape where
//   it was: an array made just after the freed one is of the same size, so
//   an optimised build's allocator hands it the freed one's address;
// - succeeds, writing the site's value.
// After a failure the client's storage is as it came (or, for a member that
// clears its outputs after a failure, cleared where the member saw it, the
// rest as it came), the leftover unused; after a success the client's old
// value is released once and the site's value is where the client looks.
// The fixture's count checks catch anything left over.
//
//   rig::filled::Filler filler;
//   host::ScopedOrdinal<Module::AutomationUtility, 113> fill(
//       [&](LONG, IDispatch* const*, VARIANT* out) { return filler(out); });
//   rig::filled::ExpectEveryForm(site, filler, own);
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "late_bound.h"
#include "leftover.h"
#include "ole/oleauto.h"
#include "rig.h"
#include "service_cases.h"

namespace rig::filled {

enum class Form {
  kArray,
  kText,
  kObject,
  kEmpty,
  kVariantArray,
  kVariantText,
  kVariantObject,
  kVariantEmpty,
  kRefArray,
  kRefText,
  kRefObject,
  kRefNumber,
  kMissing,
};

inline const char* NameOf(Form form) {
  switch (form) {
    case Form::kArray: return "a VARIANT holding an array";
    case Form::kText: return "a VARIANT holding a text";
    case Form::kObject: return "a VARIANT holding an object";
    case Form::kEmpty: return "an empty VARIANT";
    case Form::kVariantArray: return "a VARIANT referring to one holding an array";
    case Form::kVariantText: return "a VARIANT referring to one holding a text";
    case Form::kVariantObject: return "a VARIANT referring to one holding an object";
    case Form::kVariantEmpty: return "a VARIANT referring to an empty one";
    case Form::kRefArray: return "the array variable by reference";
    case Form::kRefText: return "the text variable by reference";
    case Form::kRefObject: return "the object variable by reference";
    case Form::kRefNumber: return "the number by reference";
    case Form::kMissing: return "a missing argument";
  }
  return "?";
}

inline const std::vector<Form>& AllForms() {
  static const std::vector<Form> forms = {
      Form::kArray,        Form::kText,        Form::kObject,        Form::kEmpty,
      Form::kVariantArray, Form::kVariantText, Form::kVariantObject, Form::kVariantEmpty,
      Form::kRefArray,     Form::kRefText,     Form::kRefObject,     Form::kRefNumber,
      Form::kMissing};
  return forms;
}

enum class Filling { kFailsTouchingNothing, kFailsWritingALeftover, kFailsAfterFreeingWhatItWasGiven, kSucceeds };

inline const char* NameOf(Filling filling) {
  switch (filling) {
    case Filling::kFailsTouchingNothing: return "fails touching nothing";
    case Filling::kFailsWritingALeftover: return "fails writing a leftover";
    case Filling::kFailsAfterFreeingWhatItWasGiven: return "fails after freeing what it was given";
    case Filling::kSucceeds: return "succeeds";
  }
  return "?";
}

// The client's own array of objects: one element, `own`, with the array's
// reference.
inline SAFEARRAY* ClientArray(FakeDispatch* own) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(array, &at, static_cast<IDispatch*>(own));
  return array;
}

// Whether an array holds `object` as its first element.
inline bool ArrayHolds(SAFEARRAY* array, IDispatch* object) {
  return array && SafeArrayGetDim(array) == 1 && array->rgsabound[0].cElements >= 1 && array->pvData &&
         static_cast<IDispatch**>(array->pvData)[0] == object;
}

// The client's storage in one form: the VARIANT the member is handed and
// whatever it refers to. Made with the client's object, text and number;
// what it holds at the end is the client's to release, and it releases it.
class ClientStorage {
 public:
  ClientStorage(Form form, FakeDispatch* own, VARTYPE numberType) : form_(form), own_(own) {
    VariantInit(&output);
    VariantInit(&inner);
    switch (form) {
      case Form::kArray: case Form::kText: case Form::kObject: case Form::kEmpty:
        Hold(form, &output);
        break;
      case Form::kVariantArray: case Form::kVariantText: case Form::kVariantObject: case Form::kVariantEmpty:
        Hold(static_cast<Form>(static_cast<int>(form) - static_cast<int>(Form::kVariantArray)), &inner);
        output = VarRef(&inner);
        break;
      case Form::kRefArray:
        array = ClientArray(own);
        output = VarArrayRef(&array, VT_DISPATCH);
        break;
      case Form::kRefText:
        text = SysAllocString(u"the client's text");
        output.vt = VT_BYREF | VT_BSTR;
        output.pbstrVal = &text;
        break;
      case Form::kRefObject:
        own->AddRef();
        object = own;
        output = VarRef(&object);
        break;
      case Form::kRefNumber:
        number.vt = numberType;
        number.llVal = 0;
        if (numberType == VT_R8)
          number.dblVal = 7.5;
        else
          number.lVal = 7;
        output.vt = static_cast<VARTYPE>(VT_BYREF | numberType);
        output.byref = &number.llVal;
        break;
      case Form::kMissing:
        output = VarMissing();
        break;
    }
    entryOutput_ = output;
    entryInner_ = inner;
    outputHeldOwn_ = HoldsOwn(output);
    innerHeldOwn_ = HoldsOwn(inner);
    entryArray_ = ArrayHeld();
    entryText_ = TextHeld();
    entryObject_ = object;
    entryNumber_ = number;
    refs_ = own->RefCount();
  }
  ClientStorage(const ClientStorage&) = delete;
  ClientStorage& operator=(const ClientStorage&) = delete;
  ~ClientStorage() {
    if (!(output.vt & VT_BYREF)) VariantClear(&output);
    VariantClear(&inner);
    SafeArrayDestroy(array);
    SysFreeString(text);
    if (object) object->Release();
  }

  Form form() const { return form_; }

  // What a late-bound client passes for the same storage.
  VARIANT Late() {
    if (IsPlain()) return VarRef(&output);
    return output;
  }

  // The VARIANT the member sees: early-bound the output itself; late-bound
  // the client's plain VARIANT, the one a by-reference VARIANT refers to, or
  // null for the dispatcher's copy of a referred array, text, object or
  // number (written back on success only) and for a missing argument.
  VARIANT* Seen(bool late) {
    if (!late) return &output;
    if (IsPlain()) return &output;
    if (output.vt == (VT_BYREF | VT_VARIANT)) return &inner;
    return nullptr;
  }
  // The type of what the member sees.
  VARTYPE SeenType(bool late) {
    if (VARIANT* seen = Seen(late)) return seen->vt;
    return form_ == Form::kMissing ? VARTYPE{VT_ERROR} : static_cast<VARTYPE>(output.vt & ~VT_BYREF);
  }

  // The storage as it came: the VARIANT, what it refers to, the client's
  // array with its object, text and number; the object's count as it was.
  void ExpectAsItCame() { ExpectAsItCameBut(nullptr); }

  // The same, but for `cleared` (what the member saw), which is empty: when
  // it held a value of its own that value is released, what a by-reference
  // VARIANT referred to stays.
  void ExpectAsItCameBut(VARIANT* cleared) {
    LONG released = 0;
    if (cleared) {
      EXPECT_EQ(VT_EMPTY, cleared->vt) << "the output the member saw was not cleared";
      if (cleared == &output ? outputHeldOwn_ : innerHeldOwn_) released = 1;
    }
    if (cleared != &output) {
      EXPECT_EQ(0, std::memcmp(&output, &entryOutput_, sizeof output)) << "the client's VARIANT was changed";
    }
    if (cleared != &inner) {
      EXPECT_EQ(0, std::memcmp(&inner, &entryInner_, sizeof inner))
          << "the VARIANT the client's refers to was changed";
    }
    const bool arrayGone = cleared && entryArray_ && ArrayHeldBy(cleared == &output ? entryOutput_ : entryInner_);
    if (entryArray_ && !arrayGone) {
      EXPECT_EQ(entryArray_, ArrayHeld()) << "the client's array variable";
      EXPECT_TRUE(ArrayHolds(entryArray_, own_)) << "the client's array lost its object";
    }
    if (entryText_ && !(cleared && (cleared == &output ? entryOutput_ : entryInner_).vt == VT_BSTR)) {
      EXPECT_EQ(entryText_, TextHeld()) << "the client's text";
      EXPECT_EQ(std::u16string(u"the client's text"), std::u16string(entryText_, SysStringLen(entryText_)));
    }
    EXPECT_EQ(entryObject_, object) << "the client's object variable";
    EXPECT_EQ(0, std::memcmp(&number, &entryNumber_, sizeof number)) << "the client's number";
    EXPECT_EQ(refs_ - released, own_->RefCount()) << "the references of the client's object";
  }

  // After a success: the client's old value released once, the value the
  // client now reads.
  VARIANT Result() {
    EXPECT_EQ(refs_ - (HeldOwnOnEntry() ? 1 : 0), own_->RefCount())
        << "the client's old value was not released once";
    if (output.vt != entryOutput_.vt) return output;  // written over
    switch (form_) {
      case Form::kVariantArray: case Form::kVariantText: case Form::kVariantObject: case Form::kVariantEmpty:
        EXPECT_EQ(&inner, output.pvarVal) << "the client's reference was lost";
        return inner;
      case Form::kRefArray: {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_DISPATCH;
        v.parray = array;
        return v;
      }
      case Form::kRefNumber:
        return number;
      default:
        return output;
    }
  }

  VARIANT output;
  VARIANT inner;
  SAFEARRAY* array = nullptr;
  BSTR text = nullptr;
  IDispatch* object = nullptr;
  VARIANT number{};

 private:
  bool IsPlain() const { return form_ <= Form::kEmpty; }
  void Hold(Form what, VARIANT* v) {
    switch (what) {
      case Form::kArray:
        v->vt = VT_ARRAY | VT_DISPATCH;
        v->parray = ClientArray(own_);
        break;
      case Form::kText:
        v->vt = VT_BSTR;
        v->bstrVal = SysAllocString(u"the client's text");
        break;
      case Form::kObject:
        own_->AddRef();
        v->vt = VT_DISPATCH;
        v->pdispVal = own_;
        break;
      default:
        break;
    }
  }
  static SAFEARRAY* ArrayHeldBy(const VARIANT& v) { return v.vt == (VT_ARRAY | VT_DISPATCH) ? v.parray : nullptr; }
  SAFEARRAY* ArrayHeld() const {
    if (array) return array;
    if (SAFEARRAY* held = ArrayHeldBy(output)) return held;
    return ArrayHeldBy(inner);
  }
  BSTR TextHeld() const {
    if (text) return text;
    if (output.vt == VT_BSTR) return output.bstrVal;
    return inner.vt == VT_BSTR ? inner.bstrVal : nullptr;
  }
  bool HoldsOwn(const VARIANT& v) const {
    return (v.vt == VT_DISPATCH && v.pdispVal == own_) || ArrayHolds(ArrayHeldBy(v), own_);
  }
  bool HeldOwnOnEntry() const {
    return form_ == Form::kArray || form_ == Form::kObject || form_ == Form::kVariantArray ||
           form_ == Form::kVariantObject || form_ == Form::kRefArray || form_ == Form::kRefObject;
  }

  Form form_;
  FakeDispatch* own_;
  VARIANT entryOutput_;
  VARIANT entryInner_;
  SAFEARRAY* entryArray_ = nullptr;
  BSTR entryText_ = nullptr;
  IDispatch* entryObject_ = nullptr;
  VARIANT entryNumber_{};
  bool outputHeldOwn_ = false;  // whether the VARIANT, or the one it refers to, held the client's object
  bool innerHeldOwn_ = false;
  LONG refs_ = 0;
};

// The steered filling. A site's host service hands it the VARIANT it was
// given (and, for a call that fills several, which output it is); the
// filling does as it is set to, writing the site's value on success.
class Filler {
 public:
  Filler() = default;
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;
  ~Filler() { Clean(); }

  // Before each call.
  void Set(Filling filling, std::function<VARIANT(int output)> value) {
    Clean();
    filling_ = filling;
    value_ = std::move(value);
    calls_ = 0;
  }

  HRESULT operator()(VARIANT* given, int output = 0) {
    ++calls_;
    if (!given) return E_INVALIDARG;
    switch (filling_) {
      case Filling::kFailsTouchingNothing:
        return kRefused;
      case Filling::kFailsWritingALeftover:
        WriteLeftover(given, false);
        return kRefused;
      case Filling::kFailsAfterFreeingWhatItWasGiven:
        WriteLeftover(given, true);
        return kRefused;
      case Filling::kSucceeds:
        Write(given, value_(output));
        return S_OK;
    }
    return E_UNEXPECTED;
  }

  int Calls() const { return calls_; }
  int LeftoverUses() const { return leftover_ ? leftover_->Uses() : 0; }

  // Whether the client's storage holds one of the leftovers; each one it
  // holds is taken out of it (so that the client does not release it).
  bool HeldBy(ClientStorage& storage) {
    bool held = false;
    for (VARIANT* v : {&storage.output, &storage.inner}) {
      if (v->vt & VT_BYREF) continue;
      if (((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && leftover_ && v->punkVal == leftover_->AsUnknown()) ||
          ((v->vt & VT_ARRAY) && Made(v->parray)) || (v->vt == VT_BSTR && Made(v->bstrVal))) {
        VariantInit(v);
        held = true;
      }
    }
    if (Made(storage.array)) {
      storage.array = nullptr;
      held = true;
    }
    if (Made(storage.text)) {
      storage.text = nullptr;
      held = true;
    }
    if (leftover_ && storage.object == leftover_->As<IDispatch>()) {
      storage.object = nullptr;
      held = true;
    }
    return held;
  }

 private:
  // The site's value where a filling writes: into the VARIANT a
  // VT_BYREF | VT_VARIANT refers to; through a reference of the value's
  // type; otherwise over the VARIANT (what it held cleared first).
  static void Write(VARIANT* given, VARIANT value) {
    if (given->vt == (VT_BYREF | VT_VARIANT) && given->pvarVal) {
      VariantClear(given->pvarVal);
      *given->pvarVal = value;
      return;
    }
    if ((given->vt & VT_BYREF) && given->byref && static_cast<VARTYPE>(given->vt & ~VT_BYREF) == value.vt) {
      VARIANT old;
      VariantInit(&old);
      old.vt = value.vt;
      if (value.vt & VT_ARRAY) {
        old.parray = *given->pparray;
        *given->pparray = value.parray;
      } else if (value.vt == VT_R8) {
        *given->pdblVal = value.dblVal;
      } else if (value.vt == VT_I4) {
        *given->plVal = value.lVal;
      } else {
        VariantClear(&value);  // not a kind the sites write
        return;
      }
      VariantClear(&old);
      return;
    }
    VariantClear(given);
    *given = value;
  }

  // A leftover where the filling writes, of the shape of what is there (an
  // array, a text, an object, a number; an array for nothing). With `freeing`
  // what was there is released first, and the leftover made after it.
  void WriteLeftover(VARIANT* given, bool freeing) {
    if (!leftover_) leftover_ = std::make_unique<Leftover>("what a failed filling left");
    VARTYPE shape = VT_EMPTY;
    void* place = nullptr;  // the storage the leftover goes into
    VARIANT* variant = nullptr;  // or the VARIANT it goes into
    if (given->vt == (VT_BYREF | VT_VARIANT)) {
      variant = given->pvarVal;
    } else if (given->vt & VT_BYREF) {
      shape = static_cast<VARTYPE>(given->vt & ~VT_BYREF);
      place = given->byref;
    } else {
      variant = given;
    }
    if (variant) shape = variant->vt;
    if (!variant && !place) return;
    if (freeing) {
      if (variant) {
        VariantClear(variant);
      } else if (shape & VT_ARRAY) {
        SafeArrayDestroy(*static_cast<SAFEARRAY**>(place));
      } else if (shape == VT_BSTR) {
        SysFreeString(*static_cast<BSTR*>(place));
      } else if (shape == VT_DISPATCH || shape == VT_UNKNOWN) {
        if (IUnknown* held = *static_cast<IUnknown**>(place)) held->Release();
      }
    }
    if (shape == VT_BSTR) {
      BSTR made = SysAllocString(u"the client's text");  // the same length as the client's
      texts_.push_back(made);
      if (variant) {
        variant->vt = VT_BSTR;
        variant->bstrVal = made;
      } else {
        *static_cast<BSTR*>(place) = made;
      }
    } else if (shape == VT_DISPATCH || shape == VT_UNKNOWN) {
      if (variant) {
        variant->vt = shape;
        variant->punkVal = leftover_->AsUnknown();
      } else {
        *static_cast<IUnknown**>(place) = leftover_->AsUnknown();
      }
    } else if (!variant && !(shape & VT_ARRAY)) {
      std::memset(place, 0x5A, shape == VT_R8 || shape == VT_I8 ? 8 : 4);
    } else {
      // An array of one object, as the client's is: made just after the
      // freed one, of the same size.
      SAFEARRAY* made = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
      static_cast<IUnknown**>(made->pvData)[0] = leftover_->AsUnknown();
      arrays_.push_back(made);
      if (variant) {
        variant->vt = VT_ARRAY | VT_DISPATCH;
        variant->parray = made;
      } else {
        *static_cast<SAFEARRAY**>(place) = made;
      }
    }
  }

  bool Made(SAFEARRAY* array) const {
    for (SAFEARRAY* made : arrays_)
      if (array && made == array) return true;
    return false;
  }
  bool Made(BSTR text) const {
    for (BSTR made : texts_)
      if (text && made == text) return true;
    return false;
  }
  void Clean() {
    for (SAFEARRAY* made : arrays_) {
      static_cast<IUnknown**>(made->pvData)[0] = nullptr;
      SafeArrayDestroy(made);
    }
    arrays_.clear();
    for (BSTR made : texts_) SysFreeString(made);
    texts_.clear();
  }

  Filling filling_ = Filling::kFailsTouchingNothing;
  std::function<VARIANT(int)> value_;
  int calls_ = 0;
  std::unique_ptr<Leftover> leftover_;
  std::vector<SAFEARRAY*> arrays_;
  std::vector<BSTR> texts_;
};

// A member whose outputs a call fills.
struct Site {
  std::string name;
  int outputs = 1;  // how many outputs the call fills (each given the same form)
  // The value the filling writes into an output on success (a new one each
  // time), and whether a VARIANT the client reads holds it.
  std::function<VARIANT(int output)> value;
  std::function<bool(const VARIANT& read, int output)> isValue;
  VARTYPE numberType = VT_I4;  // the type of the client's number by reference
  // Whether the member fills an output of the type it sees (else the filling
  // is not called, and the storage stays as it came).
  std::function<bool(VARTYPE seen)> fills;
  // A member that clears what it saw of each output after a failure.
  bool clearsOnFailure = false;
  // The member, early-bound with the outputs' VARIANTs; late-bound with
  // the arguments that pass the same storage.
  std::function<HRESULT(const std::vector<VARIANT*>& outputs)> early;
  std::function<LateCall(const std::vector<VARIANT>& outputs)> late;
};

// Site values: a new array of one object, `made` (each output the same);
// a number of type vt, base + the output's position.
inline std::function<VARIANT(int)> ArrayOf(FakeDispatch* made) {
  return [made](int) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = ClientArray(made);
    return v;
  };
}
inline std::function<bool(const VARIANT&, int)> IsArrayOf(FakeDispatch* made) {
  return [made](const VARIANT& read, int) {
    return read.vt == (VT_ARRAY | VT_DISPATCH) && ArrayHolds(read.parray, static_cast<IDispatch*>(made));
  };
}
inline std::function<VARIANT(int)> NumberOf(VARTYPE vt, double base) {
  return [vt, base](int output) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    if (vt == VT_R8)
      v.dblVal = base + output;
    else
      v.lVal = static_cast<LONG>(base) + output;
    return v;
  };
}
inline std::function<bool(const VARIANT&, int)> IsNumberOf(VARTYPE vt, double base) {
  return [vt, base](const VARIANT& read, int output) {
    if (read.vt != vt) return false;
    return vt == VT_R8 ? read.dblVal == base + output : read.lVal == static_cast<LONG>(base) + output;
  };
}

// Whether the form refers to storage of a type the site's value cannot go
// into (the referred text, object or number for an array; the referred
// array, text or object for a number): a success is then not the client's
// to read in place, and is left to the site's own tests.
inline bool ValueFits(Form form, const VARIANT& value) {
  switch (form) {
    case Form::kRefArray: return (value.vt & VT_ARRAY) != 0;
    case Form::kRefText: case Form::kRefObject: return false;
    case Form::kRefNumber: return !(value.vt & VT_ARRAY);
    case Form::kMissing: return false;
    default: return true;
  }
}

// Every form against every filling, early- and late-bound. `owns` are the
// client's objects, one for each output (fakes the fixture checks at the
// end).
inline void ExpectEveryForm(const Site& site, Filler& filler, const std::vector<FakeDispatch*>& owns) {
  ASSERT_EQ(static_cast<std::size_t>(site.outputs), owns.size());
  SCOPED_TRACE(site.name);
  VARIANT sample = site.value(0);
  const VARIANT valueType = late_bound::Made(sample.vt, [](VARIANT&) {});
  VariantClear(&sample);
  for (Form form : AllForms()) {
    for (Filling filling : {Filling::kFailsTouchingNothing, Filling::kFailsWritingALeftover,
                            Filling::kFailsAfterFreeingWhatItWasGiven, Filling::kSucceeds}) {
      for (bool late : {false, true}) {
        SCOPED_TRACE(testing::Message() << NameOf(form) << "; the filling " << NameOf(filling) << "; "
                                        << (late ? "late-bound" : "early-bound"));
        if (filling == Filling::kSucceeds && !ValueFits(form, valueType)) continue;
        std::vector<std::unique_ptr<ClientStorage>> storage;
        for (int i = 0; i < site.outputs; ++i)
          storage.push_back(
              std::make_unique<ClientStorage>(form, owns[static_cast<std::size_t>(i)], site.numberType));
        const bool fills = site.fills(storage[0]->SeenType(late));
        filler.Set(filling, site.value);
        HRESULT hr = S_OK;
        if (late) {
          std::vector<VARIANT> arguments;
          for (auto& s : storage) arguments.push_back(s->Late());
          const LateCall call = site.late(arguments);
          hr = MemberAnswer(call);
          if (filling == Filling::kSucceeds && fills) {
            EXPECT_EQ(S_OK, call.hr) << "the late-bound call";
          }
        } else {
          std::vector<VARIANT*> outputs;
          for (auto& s : storage) outputs.push_back(&s->output);
          hr = site.early(outputs);
        }
        if (!fills) {
          EXPECT_EQ(0, filler.Calls()) << "an output of this form was filled";
          for (auto& s : storage) s->ExpectAsItCame();
          continue;
        }
        EXPECT_LT(0, filler.Calls()) << "the filling was not called";
        for (int i = 0; i < site.outputs; ++i) {
          SCOPED_TRACE(testing::Message() << "output " << i);
          ClientStorage& s = *storage[static_cast<std::size_t>(i)];
          if (filling == Filling::kSucceeds) {
            EXPECT_EQ(S_OK, hr);
            const VARIANT read = s.Result();
            EXPECT_TRUE(site.isValue(read, i)) << "the client does not read the value (vt " << read.vt << ")";
            continue;
          }
          EXPECT_EQ(kRefused, hr);
          EXPECT_FALSE(filler.HeldBy(s)) << "the client was handed what the failed filling left";
          if (site.clearsOnFailure)
            s.ExpectAsItCameBut(s.Seen(late));
          else
            s.ExpectAsItCame();
        }
        EXPECT_EQ(0, filler.LeftoverUses()) << "what the failed filling left was used";
      }
    }
  }
}

inline void ExpectEveryForm(const Site& site, Filler& filler, FakeDispatch* own) {
  ExpectEveryForm(site, filler, std::vector<FakeDispatch*>{own});
}

}  // namespace rig::filled
