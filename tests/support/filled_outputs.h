// The table of a member's VARIANT outputs that a call fills (a host call, or
// the automation utilities' filling of a count or an array): every form a
// client gives its storage in, against what the filling does with what it is
// given, early- and late-bound.
//
// The client's forms (kForms): a plain VARIANT holding an array (of the
// client's object), a text, an object or nothing; a VT_BYREF | VT_VARIANT
// output referring to a VARIANT holding each of those; an output referring to
// the client's array variable, text, object or number; a VARIANT referring to
// itself; one referring to a VARIANT that refers on to one holding an object;
// a missing argument. Late-bound the client passes the same storage
// (kBindings): its plain VARIANT, or one that refers on to itself or through
// a chain, by reference, the other forms as they are; and a by-reference
// form also as a client whose variable holds that reference passes it, the
// variable by reference.
//
// What the filling does with the VARIANT it is handed (kFillings; steered:
// the site's host service calls Filler::operator()):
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
// rest as it came), the leftover unused; after a success the site's value is
// where the output referred (in the plain VARIANT, or in one that referred
// to itself), which no longer refers on, everything else is as it came (a
// by-reference output still refers where it did), and the client's old value
// there is released once. Every way of calling leaves what early-bound does.
// Throughout, the client's object has exactly the references its storage
// holds.
//
// A member that fills several outputs is also called with one client storage
// for its first two (ExpectAliasedForms: early-bound the same VARIANT*,
// late-bound the same argument twice), the filling writing each of the two
// through the reference it is given or over the VARIANT, with an array of a
// counted object or with a number of another type (kWays, every pair): no
// write lands outside the client's storage, the client ends holding one
// value, and every other value is released once. And with its first two
// given VARIANTs that refer to one another (kLinks: a chain, each to itself,
// each to the other): each value goes where its VARIANT referred on entry,
// and every value written over is released once.
//
//   rig::filled::Filler filler;
//   host::ScopedOrdinal<Module::AutomationUtility, 113> fill(
//       [&](LONG, IDispatch* const*, VARIANT* out) { return filler(out); });
//   rig::filled::ExpectEveryForm(site, filler, own);
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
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

// What the client's storage holds, and how the client hands it to the member.
enum class Holds { kArray, kText, kObject, kNothing, kNumber };
enum class Passes { kPlain, kVariantReference, kReference, kSelf, kChain, kMissing };

struct Form {
  Passes passes;
  Holds holds;
  const char* name;
};

inline constexpr Form kForms[] = {
    {Passes::kPlain, Holds::kArray, "a VARIANT holding an array"},
    {Passes::kPlain, Holds::kText, "a VARIANT holding a text"},
    {Passes::kPlain, Holds::kObject, "a VARIANT holding an object"},
    {Passes::kPlain, Holds::kNothing, "an empty VARIANT"},
    {Passes::kVariantReference, Holds::kArray, "a VARIANT referring to one holding an array"},
    {Passes::kVariantReference, Holds::kText, "a VARIANT referring to one holding a text"},
    {Passes::kVariantReference, Holds::kObject, "a VARIANT referring to one holding an object"},
    {Passes::kVariantReference, Holds::kNothing, "a VARIANT referring to an empty one"},
    {Passes::kReference, Holds::kArray, "the array variable by reference"},
    {Passes::kReference, Holds::kText, "the text variable by reference"},
    {Passes::kReference, Holds::kObject, "the object variable by reference"},
    {Passes::kReference, Holds::kNumber, "the number by reference"},
    {Passes::kSelf, Holds::kNothing, "a VARIANT referring to itself"},
    {Passes::kChain, Holds::kObject, "a VARIANT referring to one that refers to one holding an object"},
    {Passes::kMissing, Holds::kNothing, "a missing argument"},
};

// How the client calls the member: early-bound with its VARIANT*; late-bound
// passing its storage as a script passes a variable (a plain VARIANT, or one
// referring to itself or through a chain, by reference; a VARIANT or a
// variable by reference as it is); late-bound from a variable that holds the
// by-reference VARIANT, passing that variable by reference.
enum class Binding { kEarly, kLate, kLateVariable };

struct BindingRow {
  Binding binding;
  const char* name;
};

inline constexpr BindingRow kBindings[] = {
    {Binding::kEarly, "early-bound"},
    {Binding::kLate, "late-bound"},
    {Binding::kLateVariable, "late-bound from a variable holding the reference"},
};

// Whether a way of calling gives the form's storage a way of its own (from a
// variable, only a VARIANT or a variable by reference does: every other form
// is passed by reference already).
inline bool Applies(Binding binding, const Form& form) {
  return binding != Binding::kLateVariable || form.passes == Passes::kVariantReference ||
         form.passes == Passes::kReference;
}

// What the filling does with what it is given: succeeds, or fails having
// written a leftover (having freed what it was given first) or nothing.
struct Filling {
  bool succeeds;
  bool writesLeftover;
  bool freesFirst;
  const char* name;
};

inline constexpr Filling kFillings[] = {
    {false, false, false, "fails touching nothing"},
    {false, true, false, "fails writing a leftover"},
    {false, true, true, "fails after freeing what it was given"},
    {true, false, false, "succeeds"},
};

// How a succeeding filling writes one output: the site's value through the
// reference it is given (where the value fits it), or a value over the
// VARIANT it is given (an array of a counted object, or a number of a type
// other than the client's number).
struct Way {
  bool over;
  bool array;
  const char* name;
};

inline constexpr Way kWays[] = {
    {false, false, "the site's value through the reference"},
    {true, true, "an array of a counted object over the VARIANT"},
    {true, false, "a number of another type over the VARIANT"},
};

// The client's own array of objects: one element, `own`, with the array's
// reference.
inline SAFEARRAY* ClientArray(IDispatch* own) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG at = 0;
  SafeArrayPutElement(array, &at, own);
  return array;
}

// Whether an array holds `object` as its first element.
inline bool ArrayHolds(SAFEARRAY* array, IDispatch* object) {
  return array && SafeArrayGetDim(array) == 1 && array->rgsabound[0].cElements >= 1 && array->pvData &&
         static_cast<IDispatch**>(array->pvData)[0] == object;
}

inline constexpr char16_t kClientText[] = u"the client's text";

// The references to `object` a VARIANT holds: as its object, or as elements
// of its array (a by-reference VARIANT holds none).
inline LONG ReferencesIn(const VARIANT& v, IDispatch* object) {
  LONG n = 0;
  if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
    if (v.pdispVal == object) ++n;
  } else if ((v.vt == (VT_ARRAY | VT_DISPATCH) || v.vt == (VT_ARRAY | VT_UNKNOWN)) && v.parray && v.parray->pvData) {
    const auto* elements = static_cast<IDispatch* const*>(v.parray->pvData);
    for (ULONG i = 0; i < v.parray->rgsabound[0].cElements; ++i)
      if (elements[i] == object) ++n;
  }
  return n;
}

// The client's own value of a kind, in a VARIANT that owns it (rig::ClientValue
// is the checked value a whole test keeps; this one goes into a storage).
inline VARIANT OwnValue(Holds holds, IDispatch* own, VARTYPE numberType) {
  VARIANT v;
  VariantInit(&v);
  switch (holds) {
    case Holds::kArray:
      v.vt = VT_ARRAY | VT_DISPATCH;
      v.parray = ClientArray(own);
      break;
    case Holds::kText:
      v.vt = VT_BSTR;
      v.bstrVal = SysAllocString(kClientText);
      break;
    case Holds::kObject:
      own->AddRef();
      v.vt = VT_DISPATCH;
      v.pdispVal = own;
      break;
    case Holds::kNumber:
      v.vt = numberType;
      if (numberType == VT_R8)
        v.dblVal = 7.5;
      else
        v.lVal = 7;
      break;
    case Holds::kNothing:
      break;
  }
  return v;
}

// The client's storage in one form: the VARIANT the member is handed and
// whatever it refers to (a VARIANT, or a variable of the type the reference
// names, kept in `variable`). What it holds at the end is the client's to
// release, and it releases it.
class ClientStorage {
 public:
  // outOnly: the member's output is [out]-only (Site::outOnly).
  ClientStorage(const Form& form, FakeDispatch* own, VARTYPE numberType, bool outOnly = false)
      : form_(form), own_(own), outOnly_(outOnly) {
    VariantInit(&output);
    VariantInit(&inner);
    VariantInit(&variable);
    const VARIANT value = OwnValue(form.holds, own, numberType);
    switch (form.passes) {
      case Passes::kPlain:
        output = value;
        break;
      case Passes::kVariantReference:
        inner = value;
        output = VarRef(&inner);
        break;
      case Passes::kReference:
        variable = value;
        output = late_bound::Made(static_cast<VARTYPE>(VT_BYREF | variable.vt),
                                  [this](VARIANT& v) { v.byref = &variable.llVal; });
        break;
      case Passes::kSelf:
        output = VarRef(&output);
        break;
      case Passes::kChain:
        variable = value;
        inner = VarRef(&variable);
        output = VarRef(&inner);
        break;
      case Passes::kMissing:
        output = VarMissing();
        break;
    }
    entryOutput_ = output;
    entryInner_ = inner;
    entryVariable_ = variable;
    unheld_ = own->RefCount() - ReferencesTo(own);
  }
  ClientStorage(const ClientStorage&) = delete;
  ClientStorage& operator=(const ClientStorage&) = delete;
  ~ClientStorage() {
    for (VARIANT* v : {&output, &inner, &variable}) VariantClear(v);  // a by-reference one holds nothing
  }

  const Form& form() const { return form_; }

  // What a late-bound client passes for the same storage.
  VARIANT Late(Binding binding) {
    switch (form_.passes) {
      case Passes::kPlain:
      case Passes::kSelf:
      case Passes::kChain:
        return VarRef(&output);
      default:
        return binding == Binding::kLateVariable ? VarRef(&output) : output;
    }
  }

  // The VARIANT the member sees: early-bound the output itself; late-bound
  // the client's VARIANT passed by reference, or null for the dispatcher's
  // copy of a referred array, text, object or number (written back on
  // success only), for the dispatcher's own storage of an [out]-only output
  // (the client's VARIANT by reference is its variable, written on success
  // only) and for a missing argument.
  VARIANT* Seen(Binding binding) {
    if (binding == Binding::kEarly) return &output;
    const VARIANT argument = Late(binding);
    if (argument.vt != (VT_BYREF | VT_VARIANT) || outOnly_) return nullptr;
    return argument.pvarVal;
  }
  // The type of what the member sees: the dispatcher's own storage of an
  // [out]-only output is empty, or refers as the client's variable does
  // when that refers on.
  VARTYPE SeenType(Binding binding) {
    if (VARIANT* seen = Seen(binding)) return seen->vt;
    if (form_.passes == Passes::kMissing) return VT_ERROR;
    const VARIANT argument = Late(binding);
    if (argument.vt == (VT_BYREF | VT_VARIANT))
      return (argument.pvarVal->vt & VT_BYREF) ? argument.pvarVal->vt : VARTYPE{VT_EMPTY};
    return outOnly_ ? VARTYPE{VT_EMPTY} : static_cast<VARTYPE>(argument.vt & ~VT_BYREF);
  }

  // The storage as it came: the VARIANT, what it refers to, the client's
  // array with its object and the client's text.
  void ExpectAsItCame() { ExpectAsItCameBut(nullptr); }

  // The same, but for `cleared` (what the member saw), which is empty: a
  // value of its own that it held is released, what a by-reference VARIANT
  // referred to stays.
  void ExpectAsItCameBut(VARIANT* cleared) {
    ExpectPartsAsTheyCameBut(cleared);
    if (cleared) {
      EXPECT_EQ(VT_EMPTY, cleared->vt) << "the output the member saw was not cleared";
    }
    for (const Part& part : Parts()) {
      if (part.now->vt == (VT_ARRAY | VT_DISPATCH)) {
        EXPECT_TRUE(ArrayHolds(part.now->parray, own_)) << part.name << ": the client's array lost its object";
      }
      if (part.now->vt == VT_BSTR) {
        EXPECT_EQ(std::u16string(kClientText),
                  std::u16string(part.now->bstrVal, SysStringLen(part.now->bstrVal)))
            << part.name << ": the client's text";
      }
    }
    ExpectReferencesHeld();
  }

  // After a success: the value is where the output referred (its landing),
  // which no longer refers on, and every other part is as it came (a
  // by-reference output still refers where it did, the end of a chain keeps
  // its value); the client's old value there was released once (its object
  // has the references the storage holds, nor more nor fewer). The value
  // the client now reads.
  VARIANT Result() {
    VARIANT* const landing = Landing();
    ExpectPartsAsTheyCameBut(landing);
    EXPECT_EQ(0, ReferencesIn(*landing, own_)) << "the client's old value is still in its storage";
    ExpectReferencesHeld();
    return Read();
  }

  // What the client reads: its VARIANT, or what it refers to now.
  VARIANT Read() const {
    if (output.vt == (VT_BYREF | VT_VARIANT)) return *output.pvarVal;
    if (output.vt & VT_BYREF) return variable;  // of the type the reference names
    return output;
  }

  // The client's object has the references the storage holds and no more.
  void ExpectReferencesHeld() const {
    EXPECT_EQ(unheld_ + ReferencesTo(own_), own_->RefCount())
        << "the client's object has references its storage does not hold (or holds references it lacks)";
  }

  // The references to `object` the storage holds.
  LONG ReferencesTo(IDispatch* object) const {
    return ReferencesIn(output, object) + ReferencesIn(inner, object) + ReferencesIn(variable, object);
  }

  VARIANT output;
  VARIANT inner;     // what a VT_BYREF | VT_VARIANT output refers to
  VARIANT variable;  // what another by-reference output refers to (its value), or the end of a chain

 private:
  // Where a value written through the output lands: the plain VARIANT (or
  // one referring to itself), the VARIANT it refers to (the first of a
  // chain), or the variable a typed reference refers to (the VARIANT holding
  // its value, which then takes the reference's type).
  // The storage's parts: each VARIANT now, as it came, and its name.
  struct Part {
    VARIANT* now;
    const VARIANT* entry;
    const char* name;
  };
  std::array<Part, 3> Parts() {
    return {{{&output, &entryOutput_, "the client's VARIANT"},
             {&inner, &entryInner_, "the VARIANT the client's refers to"},
             {&variable, &entryVariable_, "the client's variable"}}};
  }
  // Every part but `except` exactly as it came (a by-reference VARIANT still
  // refers where it did).
  void ExpectPartsAsTheyCameBut(const VARIANT* except) {
    for (const Part& part : Parts()) {
      if (part.now != except) {
        EXPECT_EQ(0, std::memcmp(part.now, part.entry, sizeof(VARIANT))) << part.name << " was changed";
      }
    }
  }

  VARIANT* Landing() {
    switch (form_.passes) {
      case Passes::kVariantReference:
      case Passes::kChain:
        return &inner;
      case Passes::kReference:
        return &variable;
      default:
        return &output;
    }
  }

  const Form& form_;
  FakeDispatch* own_;
  bool outOnly_;
  VARIANT entryOutput_;
  VARIANT entryInner_;
  VARIANT entryVariable_;
  LONG unheld_ = 0;  // the client object's references the storage does not hold
};

// The steered filling. A site's host service hands it the VARIANT it was
// given (and, for a call that fills several, which output it is); the
// filling does as it is set to, writing each output's value on success.
class Filler {
 public:
  Filler() = default;
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;
  ~Filler() { Clean(); }

  // Before each call: what the filling does, each output's value on success
  // and whether it goes over the VARIANT (else through the reference).
  void Set(const Filling& filling, std::function<VARIANT(int output)> value,
           std::function<bool(int output)> over = {}) {
    Clean();
    filling_ = &filling;
    value_ = std::move(value);
    over_ = std::move(over);
    calls_ = 0;
  }

  HRESULT operator()(VARIANT* given, int output = 0) {
    ++calls_;
    if (!given) return E_INVALIDARG;
    if (!filling_->succeeds) {
      if (filling_->writesLeftover) WriteLeftover(given, filling_->freesFirst);
      return kRefused;
    }
    if (over_ && over_(output))
      WriteOver(given, value_(output));
    else
      Write(given, value_(output));
    return S_OK;
  }

  int Calls() const { return calls_; }
  int LeftoverUses() const { return leftover_ ? leftover_->Uses() : 0; }

  // Whether the client's storage holds one of the leftovers; each one it
  // holds is taken out of it (so that the client does not release it).
  bool HeldBy(ClientStorage& storage) {
    bool held = false;
    for (VARIANT* v : {&storage.output, &storage.inner, &storage.variable}) held = HeldBy(v) || held;
    return held;
  }
  bool HeldBy(VARIANT* v) {
    const bool object =
        (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && leftover_ && v->punkVal == leftover_->AsUnknown();
    if (!object && !((v->vt & VT_ARRAY) && Made(arrays_, v->parray)) && !(v->vt == VT_BSTR && Made(texts_, v->bstrVal)))
      return false;
    VariantInit(v);
    return true;
  }

  // The value over the VARIANT a filling is given, what it held cleared
  // first (a by-reference VARIANT holds nothing to clear).
  static void WriteOver(VARIANT* given, VARIANT value) {
    VariantClear(given);
    *given = value;
  }

 private:
  // The value where a filling writes: into the VARIANT a VT_BYREF | VT_VARIANT
  // refers to; through a reference of the value's type; otherwise over the
  // VARIANT.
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
    WriteOver(given, value);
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
      BSTR made = SysAllocString(kClientText);  // the same length as the client's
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

  // Whether `p` is one of the leftovers made.
  template <class T>
  static bool Made(const std::vector<T>& made, T p) {
    return p && std::find(made.begin(), made.end(), p) != made.end();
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

  const Filling* filling_ = &kFillings[0];
  std::function<VARIANT(int)> value_;
  std::function<bool(int)> over_;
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
  // Outputs declared [out] only: late-bound, the dispatcher hands the member
  // storage of its own for each, whatever the client passes, and writes it
  // into the client's storage after a success only.
  bool outOnly = false;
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
inline bool ValueFits(const Form& form, const VARIANT& value) {
  if (form.passes == Passes::kMissing) return false;
  if (form.passes != Passes::kReference) return true;
  switch (form.holds) {
    case Holds::kArray: return (value.vt & VT_ARRAY) != 0;
    case Holds::kNumber: return !(value.vt & VT_ARRAY);
    default: return false;
  }
}

// An empty VARIANT of the type of the site's value.
inline VARIANT ValueTypeOf(const Site& site) {
  VARIANT sample = site.value(0);
  const VARIANT type = late_bound::Made(sample.vt, [](VARIANT&) {});
  VariantClear(&sample);
  return type;
}

// One call of a site: a storage of the form for each output (made with the
// output's client object), output i given storage storageOf[i], early- or
// late-bound.
struct SiteCall {
  std::vector<std::unique_ptr<ClientStorage>> storage;
  HRESULT hr = S_OK;
  bool fills = false;  // whether the member fills what it sees of the form

  SiteCall(const Site& site, const std::vector<FakeDispatch*>& owns, const Form& form, Binding binding,
           const std::vector<std::size_t>& storageOf) {
    for (FakeDispatch* own : owns)
      storage.push_back(std::make_unique<ClientStorage>(form, own, site.numberType, site.outOnly));
    fills = site.fills(storage[0]->SeenType(binding));
    if (binding != Binding::kEarly) {
      std::vector<VARIANT> arguments;
      for (std::size_t at : storageOf) arguments.push_back(storage[at]->Late(binding));
      hr = MemberAnswer(site.late(arguments));
    } else {
      std::vector<VARIANT*> outputs;
      for (std::size_t at : storageOf) outputs.push_back(&storage[at]->output);
      hr = site.early(outputs);
    }
  }

  // A failed filling: the member answers it, the client's storage is as it
  // came (cleared where the member saw it, for one that clears), and no
  // leftover reached the client or was used.
  void ExpectFailureLeftNothing(const Site& site, Filler& filler, Binding binding) {
    EXPECT_EQ(kRefused, hr);
    for (std::size_t i = 0; i < storage.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "the storage of output " << i);
      ExpectLeftAsItCame(site, filler, *storage[i], binding);
    }
    EXPECT_EQ(0, filler.LeftoverUses()) << "what the failed filling left was used";
  }

  // One storage after a failed filling: nothing the filling left in it, and
  // as it came (cleared where the member saw it, for one that clears).
  static void ExpectLeftAsItCame(const Site& site, Filler& filler, ClientStorage& s, Binding binding) {
    EXPECT_FALSE(filler.HeldBy(s)) << "the client was handed what the failed filling left";
    if (site.clearsOnFailure)
      s.ExpectAsItCameBut(s.Seen(binding));
    else
      s.ExpectAsItCame();
  }
};

// Every form against every filling, in every way of calling. `owns` are the
// client's objects, one for each output (fakes the fixture checks at the
// end).
inline void ExpectEveryForm(const Site& site, Filler& filler, const std::vector<FakeDispatch*>& owns) {
  ASSERT_EQ(static_cast<std::size_t>(site.outputs), owns.size());
  SCOPED_TRACE(site.name);
  const VARIANT valueType = ValueTypeOf(site);
  std::vector<std::size_t> storageOf;
  for (std::size_t i = 0; i < owns.size(); ++i) storageOf.push_back(i);
  for (const Form& form : kForms) {
    for (const Filling& filling : kFillings) {
      for (const BindingRow& way : kBindings) {
        if (!Applies(way.binding, form)) continue;
        SCOPED_TRACE(testing::Message() << form.name << "; the filling " << filling.name << "; " << way.name);
        if (filling.succeeds && !ValueFits(form, valueType)) continue;
        filler.Set(filling, site.value);
        SiteCall call(site, owns, form, way.binding, storageOf);
        if (!call.fills) {
          EXPECT_EQ(0, filler.Calls()) << "an output of this form was filled";
          for (auto& s : call.storage) s->ExpectAsItCame();
          continue;
        }
        EXPECT_LT(0, filler.Calls()) << "the filling was not called";
        if (!filling.succeeds) {
          call.ExpectFailureLeftNothing(site, filler, way.binding);
          continue;
        }
        EXPECT_EQ(S_OK, call.hr);
        for (int i = 0; i < site.outputs; ++i) {
          SCOPED_TRACE(testing::Message() << "output " << i);
          const VARIANT read = call.storage[static_cast<std::size_t>(i)]->Result();
          EXPECT_TRUE(site.isValue(read, i)) << "the client does not read the value (vt " << read.vt << ")";
        }
      }
    }
  }
}

inline void ExpectEveryForm(const Site& site, Filler& filler, FakeDispatch* own) {
  ExpectEveryForm(site, filler, std::vector<FakeDispatch*>{own});
}

// The value a succeeding filling writes in a way (for the output at its
// argument), and whether a VARIANT the client reads holds it. `made` is the
// object of the arrays written over.
inline std::function<VARIANT(int)> WayValue(const Site& site, const Way& way, FakeDispatch* made) {
  if (!way.over) return site.value;
  return way.array ? ArrayOf(made) : NumberOf(site.numberType == VT_I4 ? VT_R8 : VT_I4, 1);
}
inline std::function<bool(const VARIANT&, int)> IsWayValue(const Site& site, const Way& way, FakeDispatch* made) {
  if (!way.over) return site.isValue;
  return way.array ? IsArrayOf(made) : IsNumberOf(site.numberType == VT_I4 ? VT_R8 : VT_I4, 1);
}

// For one client arrangement (`name`) of a member's first two outputs, in
// each way of calling `applies` lets through: `run(binding, nullptr)` after
// setting each failing filling, and `run(binding, ways)` after setting the
// succeeding one to write the first two outputs in each pair of ways (the
// others with the site's value through the reference).
template <class Applies, class Run>
void ForEveryFillingAndWays(Filler& filler, const Site& site, FakeDispatch* made, const char* name,
                            Applies applies, Run run) {
  for (const BindingRow& row : kBindings) {
    if (!applies(row.binding)) continue;
    const Binding late = row.binding;
    const char* binding = row.name;
    for (const Filling& filling : kFillings) {
      if (!filling.succeeds) {
        SCOPED_TRACE(testing::Message() << name << "; the filling " << filling.name << "; " << binding);
        filler.Set(filling, site.value);
        run(late, static_cast<const Way* const*>(nullptr));
        continue;
      }
      for (const Way& first : kWays) {
        for (const Way& second : kWays) {
          SCOPED_TRACE(testing::Message() << name << "; the filling succeeds, writing the first output with "
                                          << first.name << " and the second with " << second.name << "; " << binding);
          const Way* const ways[2] = {&first, &second};
          filler.Set(
              filling,
              [&site, ways, made](int output) {
                return WayValue(site, output < 2 ? *ways[output] : kWays[0], made)(output);
              },
              [ways](int output) { return output < 2 && ways[output]->over; });
          run(late, static_cast<const Way* const*>(ways));
        }
      }
    }
  }
}

// Client VARIANTs that refer to one another. Each of a member's first two
// outputs is given its own VARIANT (early-bound the VARIANT*, late-bound a
// reference to it), of three the client keeps: each refers to one of the
// three (itself too) or holds the client's object.
inline constexpr int kHoldsOwn = -1;
struct Link {
  int refersTo[3];  // the VARIANT each of the three refers to, or kHoldsOwn
  const char* name;
};

inline constexpr Link kLinks[] = {
    {{1, 2, kHoldsOwn},
     "the first output's VARIANT refers to the second's, which refers to one holding the client's object"},
    {{0, 1, kHoldsOwn}, "each output's VARIANT refers to itself"},
    {{1, 0, kHoldsOwn}, "the two outputs' VARIANTs refer to each other"},
};

// The three VARIANTs of a link, with the client's object in the one that
// holds it.
class LinkedVariants {
 public:
  LinkedVariants(const Link& link, FakeDispatch* own) : own_(own) {
    for (int j = 0; j < 3; ++j)
      v[j] = link.refersTo[j] == kHoldsOwn ? OwnValue(Holds::kObject, own, VT_EMPTY) : VarRef(&v[link.refersTo[j]]);
    std::memcpy(entry_, v, sizeof v);
    unheld_ = own->RefCount() - ReferencesTo(own);
  }
  LinkedVariants(const LinkedVariants&) = delete;
  LinkedVariants& operator=(const LinkedVariants&) = delete;
  ~LinkedVariants() {
    for (VARIANT& each : v) VariantClear(&each);  // a by-reference one holds nothing
  }

  bool AsItCame(int j) const { return std::memcmp(&v[j], &entry_[j], sizeof(VARIANT)) == 0; }
  LONG ReferencesTo(IDispatch* object) const {
    return ReferencesIn(v[0], object) + ReferencesIn(v[1], object) + ReferencesIn(v[2], object);
  }
  // The client's object has the references the VARIANTs hold and no more.
  void ExpectReferencesHeld() const {
    EXPECT_EQ(unheld_ + ReferencesTo(own_), own_->RefCount())
        << "the client's object has references its VARIANTs do not hold (or they hold references it lacks)";
  }

  VARIANT v[3];

 private:
  FakeDispatch* own_;
  VARIANT entry_[3];
  LONG unheld_ = 0;
};

// One call of a site with its first two outputs given a link's VARIANTs and
// each other output an empty VARIANT of its own (owns[1] stays unused).
struct LinkedCall {
  LinkedVariants linked;
  std::vector<std::unique_ptr<ClientStorage>> others;  // of outputs 2, 3, ...
  HRESULT hr = S_OK;

  LinkedCall(const Site& site, const std::vector<FakeDispatch*>& owns, const Link& link, Binding binding)
      : linked(link, owns[0]) {
    for (std::size_t i = 2; i < owns.size(); ++i)
      others.push_back(std::make_unique<ClientStorage>(kForms[3], owns[i], site.numberType, site.outOnly));
    if (binding != Binding::kEarly) {
      std::vector<VARIANT> arguments{VarRef(&linked.v[0]), VarRef(&linked.v[1])};
      for (auto& other : others) arguments.push_back(other->Late(binding));
      hr = MemberAnswer(site.late(arguments));
    } else {
      std::vector<VARIANT*> outputs{&linked.v[0], &linked.v[1]};
      for (auto& other : others) outputs.push_back(&other->output);
      hr = site.early(outputs);
    }
  }
};
static_assert(kForms[3].passes == Passes::kPlain && kForms[3].holds == Holds::kNothing);

// A member that fills several outputs, given one client storage for the
// first two (owns[1] stays unused), in every form but a missing argument,
// against every filling and, for a success, every pair of ways the two are
// written (`made` is the object of the arrays written over): early-bound the
// same VARIANT* twice, late-bound the same argument twice. A failure leaves
// the storage as it came; a success leaves the client reading one value, in
// its own storage, every other value released once (the counts of the
// client's object and of `made` are what the storage holds).
//
// Then its first two outputs given VARIANTs that refer to one another
// (kLinks), against every filling and every pair of ways: each output's
// value goes where its VARIANT referred on entry, whatever an earlier
// output's value put there, so a VARIANT that referred to itself or to the
// other ends holding a value, and a VARIANT no output referred to stays as it
// came; every value written over is released once.
inline void ExpectAliasedForms(const Site& site, Filler& filler, const std::vector<FakeDispatch*>& owns,
                               FakeDispatch* made) {
  ASSERT_EQ(static_cast<std::size_t>(site.outputs), owns.size());
  ASSERT_LE(2, site.outputs);
  {
    SCOPED_TRACE(site.name + ", one storage for its first two outputs");
    std::vector<std::size_t> storageOf{0, 0};
    for (std::size_t i = 2; i < owns.size(); ++i) storageOf.push_back(i);
    const VARIANT valueType = ValueTypeOf(site);
    for (const Form& form : kForms) {
      if (form.passes == Passes::kMissing) continue;
      const auto applies = [&form](Binding binding) { return Applies(binding, form); };
      ForEveryFillingAndWays(filler, site, made, form.name, applies, [&](Binding late, const Way* const* ways) {
        const LONG madeBefore = made->RefCount();
        SiteCall call(site, owns, form, late, storageOf);
        if (!call.fills) return;
        if (!ways) {
          call.ExpectFailureLeftNothing(site, filler, late);
          return;
        }
        ClientStorage& shared = *call.storage[0];
        // Late-bound, the dispatcher writes a copy of a referred variable
        // back on success, converted to the variable's type: a value that
        // does not convert fails there.
        const bool copied = late != Binding::kEarly && !shared.Seen(late);
        if (!copied) {
          EXPECT_EQ(S_OK, call.hr);
        }
        LONG madeHeld = 0;
        for (auto& s : call.storage) {
          s->ExpectReferencesHeld();
          madeHeld += s->ReferencesTo(made);
        }
        EXPECT_EQ(madeBefore + madeHeld, made->RefCount())
            << "a value written over the VARIANT was kept unreleased, or released and still held";
        EXPECT_GE(1, shared.ReferencesTo(made)) << "the client holds more than one of the values";
        if (FAILED(call.hr) || copied) return;
        const VARIANT read = shared.Read();
        EXPECT_TRUE(IsWayValue(site, *ways[0], made)(read, 0) || IsWayValue(site, *ways[1], made)(read, 1))
            << "the client does not read one of the values (vt " << read.vt << ")";
        if (!ValueFits(form, valueType)) return;
        for (std::size_t i = 2; i < call.storage.size(); ++i) {
          SCOPED_TRACE(testing::Message() << "output " << i);
          EXPECT_TRUE(site.isValue(call.storage[i]->Result(), static_cast<int>(i)));
        }
      });
    }
  }

  SCOPED_TRACE(site.name + ", its first two outputs given VARIANTs that refer to one another");
  if (!site.fills(static_cast<VARTYPE>(VT_BYREF | VT_VARIANT))) return;
  for (const Link& link : kLinks) {
    // A linked VARIANT is passed by reference late-bound: from a variable
    // already.
    const auto applies = [](Binding binding) { return binding != Binding::kLateVariable; };
    ForEveryFillingAndWays(filler, site, made, link.name, applies, [&](Binding late, const Way* const* ways) {
      const LONG madeBefore = made->RefCount();
      LinkedCall call(site, owns, link, late);
      if (!ways) {
        EXPECT_EQ(kRefused, call.hr);
        for (int j = 0; j < 3; ++j) {
          EXPECT_FALSE(filler.HeldBy(&call.linked.v[j])) << "VARIANT " << j << " holds what the failed filling left";
          if (site.clearsOnFailure && j < 2 && !(late != Binding::kEarly && site.outOnly))
            EXPECT_EQ(VT_EMPTY, call.linked.v[j].vt) << "the output the member saw was not cleared";
          else
            EXPECT_TRUE(call.linked.AsItCame(j)) << "VARIANT " << j << " was changed";
        }
        call.linked.ExpectReferencesHeld();
        for (auto& other : call.others) SiteCall::ExpectLeftAsItCame(site, filler, *other, late);
        EXPECT_EQ(0, filler.LeftoverUses()) << "what the failed filling left was used";
        return;
      }
      EXPECT_EQ(S_OK, call.hr);
      for (int j = 0; j < 3; ++j) {
        // The last output whose VARIANT referred to this one on entry put
        // its value here.
        int last = -1;
        for (int k = 0; k < 2; ++k)
          if (link.refersTo[k] == j) last = k;
        if (last < 0) {
          EXPECT_TRUE(call.linked.AsItCame(j)) << "VARIANT " << j << " changed, though no output referred to it";
        } else {
          EXPECT_TRUE(IsWayValue(site, *ways[last], made)(call.linked.v[j], last))
              << "VARIANT " << j << " does not hold output " << last << "'s value (vt " << call.linked.v[j].vt << ")";
        }
      }
      call.linked.ExpectReferencesHeld();
      LONG madeHeld = call.linked.ReferencesTo(made);
      for (auto& other : call.others) madeHeld += other->ReferencesTo(made);
      EXPECT_EQ(madeBefore + madeHeld, made->RefCount())
          << "a value written over the VARIANT was kept unreleased, or released and still held";
      for (std::size_t i = 0; i < call.others.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "output " << i + 2);
        EXPECT_TRUE(site.isValue(call.others[i]->Result(), static_cast<int>(i + 2)));
      }
    });
  }
}

}  // namespace rig::filled
