/*
 * Turns the arguments of a recorded host call into text, logs the call in a journal, and plays
 * back the answer a test configured for that slot. The Describe overloads build either plain text
 * or, for an output pointer, a description that also keeps its address and kind. Record stores
 * only the texts in the journal, then uses the addresses to write the configured outputs before it
 * returns the answer. Answers are keyed by interface identifier and slot, so they must be
 * configured before the call they are meant for.
 */
#include "recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <new>

#include "host/utility.h"
#include "ole/afx.h"
#include "ole/oleauto.h"

namespace rig {
namespace {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const OLECHAR* text, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    char32_t c = text[i];
    // A high surrogate is joined only with a low one right after it, and both units are then
    // consumed. For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The bound on
    // i + 1 keeps a trailing high surrogate from reading past the length.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // One to four bytes by size of the code point: U+20AC takes the three-byte branch and becomes
    // E2 82 AC.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Quoted(const OLECHAR* text, std::size_t length) {
  std::string out(1, '"');
  out += Utf8(text, length);
  out += '"';
  return out;
}

// The flags come first and the base type last, so 0x4003 reads "VT_BYREF|VT_I4". The table is
// indexed by the base type; its null entry at 15 and types beyond its end, other than VT_RECORD,
// fall through to the number, as in "VT_15".
std::string VarTypeName(VARTYPE vt) {
  static const char* const kNames[] = {
      "VT_EMPTY", "VT_NULL",    "VT_I2",   "VT_I4",      "VT_R4",      "VT_R8",  "VT_CY",   "VT_DATE",
      "VT_BSTR",  "VT_DISPATCH", "VT_ERROR", "VT_BOOL",   "VT_VARIANT", "VT_UNKNOWN", "VT_DECIMAL", nullptr,
      "VT_I1",    "VT_UI1",     "VT_UI2",  "VT_UI4",     "VT_I8",      "VT_UI8", "VT_INT",  "VT_UINT"};
  std::string prefix;
  if (vt & VT_BYREF) prefix += "VT_BYREF|";
  if (vt & VT_ARRAY) prefix += "VT_ARRAY|";
  const VARTYPE base = vt & VT_TYPEMASK;
  if (base < std::size(kNames) && kNames[base]) return prefix + kNames[base];
  if (base == VT_RECORD) return prefix + "VT_RECORD";
  return prefix + "VT_" + std::to_string(base);
}

// An empty result means the type has no value to show, and the caller then drops the colon. An
// empty BSTR still yields a pair of quotes, so it stays distinct from VT_EMPTY.
std::string VariantValue(const VARIANT& v) {
  // Flagged types are handled before the switch, whose cases match bare types only. Only a
  // by-reference VARIANT is followed, giving text such as "VT_BYREF|VT_VARIANT:VT_I4:301"; other
  // references are not read.
  if (v.vt & (VT_BYREF | VT_ARRAY)) {
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) return Describe(*v.pvarVal);
    return v.byref ? ((v.vt & VT_ARRAY) && !(v.vt & VT_BYREF) ? "safearray" : "ptr") : "null";
  }
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return "";
    case VT_I2: return Describe(v.iVal);
    case VT_I4: return Describe(v.lVal);
    case VT_R4: return Describe(static_cast<double>(v.fltVal));
    case VT_R8:
    case VT_DATE: return Describe(v.dblVal);
    case VT_CY: return Describe(v.cyVal);
    // The length comes from the BSTR itself, so embedded nulls are kept, unlike in the plain
    // OLECHAR overload, which stops at the first null.
    case VT_BSTR: return v.bstrVal ? Quoted(v.bstrVal, SysStringLen(v.bstrVal)) : "null";
    case VT_DISPATCH:
    case VT_UNKNOWN: return v.punkVal ? "ptr" : "null";
    case VT_ERROR: return Describe(v.scode);
    // boolVal is a SHORT, so VARIANT_TRUE reads "VT_BOOL:-1", not "true".
    case VT_BOOL: return Describe(v.boolVal);
    case VT_I1: return Describe(v.cVal);
    case VT_UI1: return Describe(v.bVal);
    case VT_UI2: return Describe(v.uiVal);
    case VT_UI4: return Describe(v.ulVal);
    case VT_I8: return Describe(v.llVal);
    case VT_UI8: return Describe(v.ullVal);
    case VT_INT: return Describe(v.intVal);
    case VT_UINT: return Describe(v.uintVal);
    default: return "?";
  }
}

Described Output(void* p, OutputKind kind, const IID* iid = nullptr) {
  return Described(p ? "out" : "null", kind, p, iid);
}

// A null output pointer never fits, so a configured output skips it and looks for a later
// parameter of its kind.
bool Fits(OutputKind given, const Described& arg) { return arg.address && arg.kind == given; }

}  // namespace

std::string Describe(double value) {
  char buffer[40];
  // 17 significant digits tell any two different doubles apart, at the price of texts such as
  // 0.10000000000000001 for 0.1.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string Describe(const OLECHAR* text) {
  if (!text) return "null";
  std::size_t n = 0;
  while (text[n]) ++n;
  return Quoted(text, n);
}
std::string Describe(OLECHAR* text) { return Describe(static_cast<const OLECHAR*>(text)); }
std::string Describe(const char* text) {
  if (!text) return "null";
  std::string out(1, '"');
  out += text;
  out += '"';
  return out;
}

std::string Describe(const VARIANT& value) {
  const std::string text = VariantValue(value);
  return text.empty() ? VarTypeName(value.vt) : VarTypeName(value.vt) + ":" + text;
}

std::string Describe(const GUID& guid) {
  OLECHAR buffer[40];
  const int n = StringFromGUID2(guid, buffer, 40);
  // The returned count includes the terminating null, which is left out of the text.
  return n > 0 ? Utf8(buffer, static_cast<std::size_t>(n - 1)) : "{?}";
}

std::string Describe(SAFEARRAY* array) { return array ? "safearray" : "null"; }
// CURRENCY is scaled by 10000, so 1.5 reads "15000".
std::string Describe(const CY& money) { return Describe(money.int64); }

Described Describe(IUnknown** out) { return Output(out, OutputKind::kObject); }
Described Describe(IDispatch** out) { return Output(out, OutputKind::kObject, &IID_IDispatch); }
Described Describe(void** out) { return Output(out, OutputKind::kObject); }
Described Describe(LONG* out) { return Output(out, OutputKind::kLong); }
Described Describe(SHORT* out) { return Output(out, OutputKind::kShort); }
Described Describe(double* out) { return Output(out, OutputKind::kDouble); }
Described Describe(BSTR* out) { return Output(out, OutputKind::kText); }
// kNone marks an output that is shown as "out" but that no configured answer can fill; the same
// goes for the two below.
Described Describe(VARIANT* out) { return Output(out, OutputKind::kNone); }
Described Describe(SAFEARRAY** out) { return Output(out, OutputKind::kNone); }
Described Describe(CY* out) { return Output(out, OutputKind::kNone); }

Described DescribePointer(const void* p, bool output, OutputKind kind, const IID* object) {
  if (!output) return Described(p ? "ptr" : "null");
  return Output(const_cast<void*>(p), kind, object);
}

std::string RecordedCall::Text() const {
  std::string text = interfaceName + " slot " + std::to_string(slot) + " " + method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
  return text + ")";
}

std::string CallJournal::CallsText() const {
  std::string text;
  for (const RecordedCall& call : calls_) text += call.Text() + "\n";
  return text;
}

// Asking again for the same slot returns the same answer, so further outputs add to the earlier
// ones. The reference points into a vector: finish with it before asking for a slot not yet
// configured, as adding one may move the entries.
SlotAnswer& CallJournal::Answer(const IID& iid, int slot) {
  for (Keyed& k : answers_)
    if (k.slot == slot && IsEqualIID(k.iid, iid)) return k.answer;
  answers_.push_back({iid, slot, SlotAnswer()});
  return answers_.back().answer;
}

const SlotAnswer& CallJournal::Record(const RecorderSite& site, int slot, const char* method,
                                      std::initializer_list<Described> args) {
  // The module state and precision count are captured here, while the caller's method frame is
  // still in effect.
  RecordedCall call{site.interfaceName, *site.iid, slot, method, {}, AfxGetModuleState(), host::PrecisionCallCount(), {}};
  for (const Described& a : args) {
    call.args.push_back(a.text);
    call.pointerSized.push_back(a.pointerSized);
  }
  // The call is stored before anything can be thrown or answered, so a throwing call still appears
  // in the journal and the failure messages below can quote it through calls_.back().
  calls_.push_back(std::move(call));
  if (throwing_ != Throwing::kNothing) {
    const Throwing what = throwing_;
    // Disarmed before throwing, so that only this one call fails.
    throwing_ = Throwing::kNothing;
    if (what == Throwing::kBadAlloc) throw std::bad_alloc();
    throw 42;
  }

  const SlotAnswer* answer = &default_;
  for (const Keyed& k : answers_)
    if (k.slot == slot && IsEqualIID(k.iid, *site.iid)) answer = &k.answer;

  // Each configured output goes to the next output parameter of its kind.
  std::vector<bool> used(args.size(), false);
  // With parameters LONG*, BSTR*, LONG* and two configured longs 3 and 7, the first parameter gets
  // 3 and the third gets 7; the BSTR* stays untouched.
  for (const SlotAnswer::Output& given : answer->outputs_) {
    std::size_t i = 0;
    const Described* target = nullptr;
    for (const Described& a : args) {
      if (!used[i] && Fits(given.kind, a)) {
        used[i] = true;
        target = &a;
        break;
      }
      ++i;
    }
    // A surplus output fails the test but does not stop the call: the remaining outputs are still
    // written and the answer is returned.
    if (!target) {
      ADD_FAILURE() << "the answer of " << calls_.back().Text() << " gives an output the call does not have";
      continue;
    }
    switch (given.kind) {
      case OutputKind::kObject: {
        void** out = static_cast<void**>(target->address);
        *out = nullptr;
        if (!given.object) break;
        // Without an identifier the pointer is handed out as it is and needs its own AddRef;
        // otherwise QueryInterface supplies the reference.
        if (!target->iid) {
          given.object->AddRef();
          *out = given.object;
        } else if (FAILED(given.object->QueryInterface(*target->iid, out))) {
          ADD_FAILURE() << "the object given to " << calls_.back().Text() << " does not answer "
                        << Describe(*target->iid);
        }
        break;
      }
      // Numbers are kept as double, which holds every LONG and SHORT exactly, so the casts back
      // lose nothing.
      case OutputKind::kLong: *static_cast<LONG*>(target->address) = static_cast<LONG>(given.number); break;
      case OutputKind::kShort: *static_cast<SHORT*>(target->address) = static_cast<SHORT>(given.number); break;
      case OutputKind::kDouble: *static_cast<double*>(target->address) = given.number; break;
      case OutputKind::kText:
        *static_cast<BSTR*>(target->address) =
            SysAllocStringLen(given.text.data(), static_cast<UINT>(given.text.size()));
        break;
      case OutputKind::kNone: break;
    }
  }
  return *answer;
}

}  // namespace rig
