// Recording fakes of the host's internal interfaces: the build generates one
// explicit specialization rig::Recorder<I> per internal interface with a uuid
// (fakes/<file>_rec.h, beside the mocks' fakes/<file>.h). Every method of a recorder, inherited
// and reserved slots included, appends one entry to the journal of the fake
// object it belongs to and answers what the test configured for its slot
// (S_OK unless told otherwise), leaving outputs alone unless the test gave one.
//
//   auto* list = Make<FakeHostObject<Recorder<IFeaturesInternal>>>("list", DIID_Features, factory);
//   list->Answer(IID_IFeaturesInternal, 5).GiveLong(3);       // slot 5 writes 3 to its LONG* output
//   ... call a member ...
//   list->Calls()   // {interface, IID, slot, method, argument descriptions}, in order
//
// Recorders of several interfaces in one fake object share one journal: each
// derives virtually from CallJournal. Arguments are described by the
// overloads of rig::Describe below; a test adds its own for a record type by
// declaring `std::string rig::Describe(const MyRecord*)` (or by value / by
// reference) before it includes the recorder header. Records it does not
// describe read "ptr".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ole/comptr.h"

namespace rig {

template <class I>
struct RecorderOf;  // generated per interface; a member class template Type, compiled when used
template <class I>
using Recorder = typename RecorderOf<I>::template Type<>;

// The interface a recorder implements (one per generated recorder class).
struct RecorderSite {
  const char* interfaceName;
  const IID* iid;
};

// What an output parameter can be given by the test.
enum class OutputKind : unsigned char { kNone, kObject, kLong, kShort, kDouble, kText };

// The text of a pointer-sized integer (LONG_PTR, ULONG_PTR): a text like any
// other, which the journal notes as the value of a pointer-sized parameter.
struct PointerSizedText : std::string {
  explicit PointerSizedText(std::string t) : std::string(std::move(t)) {}
};

// One argument as the journal sees it: its text and, for an output the test
// may fill, where it points and what it holds.
struct Described {
  Described(std::string t) : text(std::move(t)) {}  // NOLINT: a description is any text
  Described(const char* t) : text(t) {}             // NOLINT
  Described(PointerSizedText t) : text(std::move(t)), pointerSized(true) {}  // NOLINT
  Described(std::string t, OutputKind k, void* at, const IID* object = nullptr)
      : text(std::move(t)), kind(k), address(at), iid(object) {}
  std::string text;
  OutputKind kind = OutputKind::kNone;
  void* address = nullptr;
  const IID* iid = nullptr;  // an object output: the interface handed out (null: the object's IUnknown)
  bool pointerSized = false;  // a pointer-sized integer parameter
};

// ---------------------------------------------------------------- descriptions
// Integers in decimal (CURRENCY as its scaled integer; a pointer-sized one
// noted as such), bool as true/false,
// reals with %.17g, text as UTF-8 in quotes ("null" for a null pointer), a
// VARIANT as "<vt>:<value>" ("VT_I4:301", "VT_BSTR:\"x\"", "VT_EMPTY"), a
// SAFEARRAY* as "safearray", an identifier as {GUID}; outputs (non-const
// pointers to numbers, text, VARIANTs, arrays and interface pointers) as
// "out", other pointers and records as "ptr"; a null pointer as "null".
template <class T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
auto Describe(T value) {
  if constexpr (std::is_same_v<T, bool>) {
    return std::string(value ? "true" : "false");
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (sizeof(T) == sizeof(void*)) {
    return PointerSizedText(std::to_string(value));
  } else {
    return std::to_string(value);
  }
}
std::string Describe(double value);
std::string Describe(const OLECHAR* text);  // BSTR, LPCOLESTR
std::string Describe(OLECHAR* text);
std::string Describe(const char* text);
std::string Describe(const VARIANT& value);
std::string Describe(const GUID& guid);
std::string Describe(SAFEARRAY* array);
std::string Describe(const CY& money);  // the scaled integer

Described Describe(IUnknown** out);
Described Describe(IDispatch** out);
Described Describe(void** out);
Described Describe(LONG* out);
Described Describe(SHORT* out);  // VARIANT_BOOL* too
Described Describe(double* out);
Described Describe(BSTR* out);
Described Describe(VARIANT* out);
Described Describe(SAFEARRAY** out);
Described Describe(CY* out);

// The fallbacks take their argument through a conversion, so that any
// overload a test declares for its own type (`Describe(const MyRecord*)`) wins.
// Any other pointer: an output of a number or of an interface pointer ("out",
// which the test can fill where it is an interface with an identifier), or "ptr".
Described DescribePointer(const void* p, bool output, OutputKind kind, const IID* object);
struct AnyPointer {
  template <class T>
  AnyPointer(T* p)  // NOLINT: converts any pointer
      : described(Describing(p)) {}
  template <class T>
  static Described Describing(T* p) {
    if constexpr (std::is_pointer_v<T> && !std::is_const_v<T>) {
      using Pointee = std::remove_pointer_t<T>;
      // A handle to an incomplete type (an opaque host handle) is no interface.
      if constexpr (!requires { sizeof(Pointee); }) {
        return DescribePointer(p, true, OutputKind::kNone, nullptr);
      } else if constexpr (!std::is_base_of_v<IUnknown, Pointee>) {
        return DescribePointer(p, true, OutputKind::kNone, nullptr);
      } else if constexpr (requires { InterfaceIdOf<Pointee>::value; }) {
        return DescribePointer(p, true, OutputKind::kObject, &InterfaceIdOf<Pointee>::value);
      } else {
        return DescribePointer(p, true, OutputKind::kNone, nullptr);  // an interface without an identifier
      }
    } else {
      return DescribePointer(p, std::is_arithmetic_v<T> && !std::is_const_v<T>, OutputKind::kNone, nullptr);
    }
  }
  Described described;
};
inline Described Describe(AnyPointer p) { return p.described; }
// A record by value or by reference.
struct AnyRecord {
  template <class T>
    requires std::is_class_v<T> || std::is_union_v<T>
  AnyRecord(const T&) {}  // NOLINT: converts any record
};
inline std::string Describe(AnyRecord) { return "ptr"; }

// ---------------------------------------------------------------- answers
// What a slot answers: its result and the outputs it writes, each given to
// the next output parameter of its kind in order (an object to IUnknown**,
// IDispatch**, void** or a pointer to an interface with an identifier; a
// LONG to LONG*, a SHORT or bool to SHORT* / VARIANT_BOOL*, a double to
// double* / DATE*, a text to BSTR*). An output is overwritten without
// releasing what it held.
class SlotAnswer {
 public:
  SlotAnswer& Returns(HRESULT hr) {
    hr_ = hr;
    return *this;
  }
  // The value of a slot that returns something other than an HRESULT.
  SlotAnswer& ReturnsNumber(double value) {
    number_ = value;
    return *this;
  }
  // Hands the object out AddRef'ed (queried for the output's interface where
  // it is not IUnknown); the test keeps the object alive.
  SlotAnswer& GiveObject(IUnknown* object) { return Give({OutputKind::kObject, object, 0, {}}); }
  SlotAnswer& GiveLong(LONG value) { return Give({OutputKind::kLong, nullptr, static_cast<double>(value), {}}); }
  SlotAnswer& GiveShort(SHORT value) { return Give({OutputKind::kShort, nullptr, static_cast<double>(value), {}}); }
  SlotAnswer& GiveBool(bool value) { return GiveShort(value ? VARIANT_TRUE : VARIANT_FALSE); }
  SlotAnswer& GiveDouble(double value) { return Give({OutputKind::kDouble, nullptr, value, {}}); }
  // A new BSTR per call; the caller frees it.
  SlotAnswer& GiveText(std::u16string text) { return Give({OutputKind::kText, nullptr, 0, std::move(text)}); }

  HRESULT hr() const { return hr_; }
  double number() const { return number_; }

 private:
  friend class CallJournal;
  struct Output {
    OutputKind kind;
    IUnknown* object;
    double number;
    std::u16string text;
  };
  SlotAnswer& Give(Output output) {
    outputs_.push_back(std::move(output));
    return *this;
  }
  HRESULT hr_ = S_OK;
  double number_ = 0;
  std::vector<Output> outputs_;
};

// One call a recorder saw.
struct RecordedCall {
  std::string interfaceName;
  IID iid;
  int slot;
  std::string method;
  std::vector<std::string> args;
  // What the call saw of the method frame around it: the module state in
  // effect (AfxGetModuleState) and how often the floating-point precision had
  // been set so far (host::PrecisionCallCount).
  const void* moduleState = nullptr;
  long precisionCalls = 0;
  // Which arguments are pointer-sized integers (LONG_PTR), by position.
  std::vector<bool> pointerSized;
  // "IFeaturesInternal slot 10 GetItem(VT_I4:301, out)"
  std::string Text() const;
};

// What the next recorded call throws after it is recorded (once; the calls
// after it answer as usual): the exceptions a host call can raise.
enum class Throwing : unsigned char { kNothing, kBadAlloc, kOther };

// The journal of one fake object, shared by all its recorders.
class CallJournal {
 public:
  CallJournal() = default;
  CallJournal(const CallJournal&) = delete;
  CallJournal& operator=(const CallJournal&) = delete;

  CallJournal& Journal() { return *this; }
  const std::vector<RecordedCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Every call, one per line.
  std::string CallsText() const;
  // The answer of a slot, for every later call (created as S_OK with no outputs).
  SlotAnswer& Answer(const IID& iid, int slot);
  // Makes the next call of any recorder of this journal throw (std::bad_alloc,
  // or an int) after it is recorded; kNothing disarms. Armed() says whether
  // no call has thrown yet.
  void ThrowFromNextCall(Throwing what) { throwing_ = what; }
  bool Armed() const { return throwing_ != Throwing::kNothing; }

  // What every recorder method does: appends the call, writes the configured
  // outputs and returns the slot's answer.
  const SlotAnswer& Record(const RecorderSite& site, int slot, const char* method,
                           std::initializer_list<Described> args);

 private:
  struct Keyed {
    IID iid;
    int slot;
    SlotAnswer answer;
  };
  std::vector<RecordedCall> calls_;
  std::vector<Keyed> answers_;
  SlotAnswer default_;
  Throwing throwing_ = Throwing::kNothing;
};

// The generated recorder methods: one call each.
inline const SlotAnswer& RecordCall(CallJournal& journal, const RecorderSite& site, int slot, const char* method,
                                    std::initializer_list<Described> args) {
  return journal.Record(site, slot, method, args);
}

// The result of a recorded slot that does not return an HRESULT.
template <class T>
T AnswerAs(const SlotAnswer& answer) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    return static_cast<T>(answer.number());
  } else {
    return T{};
  }
}

}  // namespace rig
