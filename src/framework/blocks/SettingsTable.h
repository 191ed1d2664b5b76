// Settings: single values a host object keeps behind an internal interface,
// each read by one slot and written by another (a vent's lengths, a bend's
// kinds, a flange's parameters). A class states them as a table, one row a
// dispatch id with the internal slots that read and write it and its shape;
// the SettingsMembers block serves every member whose dispatch id the table
// names (the generated face hands it each one), so the class writes none:
//
//   class CDBend : public AutomationObject<CDBend, IBendAuto, FeatureMembers, SettingsMembers> {
//     using B = IBendInternal;
//    public:
//     static constexpr auto kSettings = SettingsTable(
//         setting::Double(23, &B::GetRadius, &B::SetRadius),             // get_X(DOUBLE*) / put_X(DOUBLE)
//         setting::Coded(31, &B::GetKind, nullptr, kBendKinds,            // read only
//                        setting::Refuse(E_FAIL), setting::Refuse(E_FAIL)),
//         setting::Long(46, &B::GetCount, &B::SetCount),
//         setting::Placeholder(50, setting::Fetch::Nothing));
//   };
//
// A member that takes a pointer is the row's getter (its first slot), any
// other its setter (the second); nullptr for a slot leaves that side unserved
// (a read-only row; a getter and setter with ids of their own are two rows).
// The slots belong to the interface that declares them (setting::Long<I>(...)
// names another, e.g. the one derived from it), asked of the outer object on
// every call. The shapes:
// - Double, Long, Pointer (LONG_PTR): the value passes unchanged; the getter
//   hands the host the caller's output (a Long into a local instead when
//   kSettingOptions says so, or when the member's integer is narrower than
//   the host's: written on success only).
// - Object: the getter hands out the internal object as its IDispatch (queried
//   straight into the output); the setter passes the host object behind the
//   client's object (.ByIdentity(): the client's object's own IUnknown).
// - Coded: a value the host keeps as codes of its own, translated both ways by
//   a table (setting::Codes({{client, host}, ...}), which an Add can share).
//   The getter reads into a local; a host code outside the table is
//   unknownHost, a client value outside it unknownClient: Refuse(hr) answers
//   hr (the output untouched, no host call), Default(v) stands for v (the
//   client value read, the host code written). Truth(...) is a coded row over
//   a VARIANT_BOOL and the host's pair of numbers (HostTruth).
//   .At(n): the slots take several values by address, this one the n-th
//   (from 0), null the others. A setter slot that takes a pointer gets the
//   value by address.
// - Placeholder: a member that only takes its arguments and answers S_OK
//   (Fetch::Nothing), the fetch of the outer object (Fetch::OuterObject) or
//   of the class's internal interface (Fetch::Interface), writing nothing;
//   .ZeroingOutput(): its one output, checked first, receives 0 on success.
// A null output or object is E_INVALIDARG (a null output
// kSettingOptions.nullOutput) before anything else; nothing is reported unless
// the row says .Reporting(lookups, reads, writes): a null output and a failure
// to get the interface at line `lookups`, the getter's failed host read at
// line `reads`, the setter's failed host write at line `writes`, each under the
// member's name (0: not reported). A failure to get the interface is returned as it is, or
// kSettingOptions.interfaceRefused. A member of another signature than its
// row's shape stops the build here (a static_assert naming the shape).
#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/Adapters.h"
#include "framework/Aggregate.h"
#include "framework/ObjectConversion.h"

namespace setting {

enum class Shape { Double, Long, Pointer, Object, Coded, Placeholder };
enum class Fetch { Nothing, OuterObject, Interface };

struct CodePair {
  LONG client;
  LONG host;
};

template <std::size_t N>
struct CodeTable {
  std::array<CodePair, N> pairs{};

  // The host code of a client value and the client value of a host code: the
  // first pair that has it; false when none has.
  constexpr bool ToHost(LONG client, LONG* host) const {
    for (const CodePair& pair : pairs)
      if (pair.client == client) return *host = pair.host, true;
    return false;
  }
  constexpr bool ToClient(LONG host, LONG* client) const {
    for (const CodePair& pair : pairs)
      if (pair.host == host) return *client = pair.client, true;
    return false;
  }
};

template <std::size_t N>
constexpr CodeTable<N> Codes(const CodePair (&pairs)[N]) {
  CodeTable<N> table;
  for (std::size_t i = 0; i < N; ++i) table.pairs[i] = pairs[i];
  return table;
}

// An Add's argument that the host takes as a code of the table (an adapter of
// the one-line forms): the client's value as the host's code; a value outside
// the table is E_INVALIDARG before any host call.
template <std::size_t N>
class HostCode : public adapt::Adapter {
 public:
  HostCode(const CodeTable<N>& codes, LONG client) : known_(codes.ToHost(client, &host_)) {}
  HRESULT Check() const { return known_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const { return S_OK; }
  LONG Pass() const { return host_; }

 private:
  LONG host_ = 0;
  bool known_;
};

// What a code outside the table answers.
struct Unknown {
  HRESULT refusal = S_OK;  // a failure: refused with it
  LONG value = 0;          // else: the value it stands for
};
constexpr Unknown Refuse(HRESULT hr) { return {hr, 0}; }
constexpr Unknown Default(LONG value) { return {S_OK, value}; }

// A host's pair of numbers for a truth value: VARIANT_TRUE is written as
// onTrue, any other value as onFalse; any host value but onFalse reads as
// VARIANT_TRUE (trueUnlessFalse), or only onTrue.
struct HostTruth {
  LONG onTrue;
  LONG onFalse;
  bool trueUnlessFalse;
};

template <class I, class Get, class Put, std::size_t N = 0>
struct Row {
  using Interface = I;
  long id;
  Shape shape;
  Get get{};
  Put put{};
  CodeTable<N> codes{};
  Unknown unknownHost{}, unknownClient{};
  Fetch fetch = Fetch::Nothing;
  bool zeroesOutput = false;
  bool byIdentity = false;
  int at = 0;
  int lookupLine = 0, readLine = 0, writeLine = 0;

  constexpr Row At(int position) const { return WithField(*this, &Row::at, position); }
  constexpr Row ZeroingOutput() const { return WithField(*this, &Row::zeroesOutput, true); }
  constexpr Row ByIdentity() const { return WithField(*this, &Row::byIdentity, true); }
  constexpr Row Reporting(int lookups, int reads = 0, int writes = 0) const {
    return WithField(WithField(WithField(*this, &Row::lookupLine, lookups), &Row::readLine, reads), &Row::writeLine,
                     writes);
  }
};

namespace detail {
template <class M>
struct Slot {
  using Interface = void;
};
template <class C, class... P>
struct Slot<HRESULT (STDMETHODCALLTYPE C::*)(P...)> {
  using Interface = C;
  static constexpr std::size_t kArity = sizeof...(P);
  static constexpr bool kByAddress = (std::is_pointer_v<P> || ...);
};
// I when given, else the interface that declares the slots.
template <class I, class G, class P>
using InterfaceOf = std::conditional_t<
    !std::is_void_v<I>, I,
    std::conditional_t<!std::is_void_v<typename Slot<G>::Interface>, typename Slot<G>::Interface,
                       typename Slot<P>::Interface>>;
template <class I, class G, class P>
constexpr auto Plain(long id, Shape shape, G get, P put) {
  return Row<InterfaceOf<I, G, P>, G, P>{id, shape, get, put};
}
}  // namespace detail

template <class I = void, class G, class P>
constexpr auto Double(long id, G get, P put) { return detail::Plain<I>(id, Shape::Double, get, put); }
template <class I = void, class G, class P>
constexpr auto Long(long id, G get, P put) { return detail::Plain<I>(id, Shape::Long, get, put); }
template <class I = void, class G, class P>
constexpr auto Pointer(long id, G get, P put) { return detail::Plain<I>(id, Shape::Pointer, get, put); }
template <class I = void, class G, class P>
constexpr auto Object(long id, G get, P put) { return detail::Plain<I>(id, Shape::Object, get, put); }

template <class I = void, class G, class P, std::size_t N>
constexpr auto Coded(long id, G get, P put, const CodeTable<N>& codes, Unknown unknownHost, Unknown unknownClient) {
  return Row<detail::InterfaceOf<I, G, P>, G, P, N>{id, Shape::Coded, get, put, codes, unknownHost, unknownClient};
}
template <class I = void, class G, class P>
constexpr auto Truth(long id, G get, P put, const HostTruth& truth) {
  return Coded<I>(id, get, put, Codes({{VARIANT_TRUE, truth.onTrue}, {VARIANT_FALSE, truth.onFalse}}),
                  Default(truth.trueUnlessFalse ? VARIANT_TRUE : VARIANT_FALSE), Default(truth.onFalse));
}

constexpr auto Placeholder(long id, Fetch fetch) {
  return Row<void, std::nullptr_t, std::nullptr_t>{.id = id, .shape = Shape::Placeholder, .fetch = fetch};
}

}  // namespace setting

template <class... Rows>
constexpr std::tuple<Rows...> SettingsTable(const Rows&... rows) {
  return {rows...};
}

// A class's choices for all its rows (Class::kSettingOptions, optional).
struct SettingOptions {
  HRESULT interfaceRefused = S_OK;    // a failure: what any failure to get the interface answers
  bool longsInLocal = false;          // a Long getter reads into a local, written on success only
  LONG preset = 0;                    // what a local holds before the host writes it
  HRESULT nullOutput = E_INVALIDARG;  // what a getter's null output answers
};

template <class Class, class Base>
class SettingsMembers : public Base {
 public:
  // Whether the class's table has a row of that dispatch id (asked by the
  // generated face).
  static constexpr bool ServesMember(long dispid) { return RowsOf(dispid) > 0; }

  // The member of dispatch id Id with the client's arguments.
  template <long Id, class... A>
  HRESULT ServeMember(const char* member, A... args) {
    static_assert(RowsOf(Id) == 1, "the settings table names a dispatch id once");
    constexpr std::size_t k = IndexOf(Id);
    if constexpr (std::get<k>(Class::kSettings).shape == setting::Shape::Placeholder) {
      return Placeholder<k>(args...);
    } else {
      static_assert(sizeof...(A) == 1, "a setting's members take one argument");
      return Access<k>(member, args...);
    }
  }

 protected:
  // The internal interface I, a failure answered as the options say (for a
  // class's own members over the same interface).
  template <class I>
  HRESULT SettingsInterface(ComPtr<I>* internal) const {
    const HRESULT hr = this->QueryInternal(internal);
    return FAILED(hr) && FAILED(Options().interfaceRefused) ? Options().interfaceRefused : hr;
  }

 private:
  static constexpr SettingOptions Options() {
    if constexpr (requires { Class::kSettingOptions; }) return Class::kSettingOptions;
    else return SettingOptions{};
  }
  // A report site of the member (a class without a source file reports nothing).
  static ReportSite SiteOf(const char* member, int line) {
    if constexpr (requires { Class::kSource; }) return ReportSite{&Class::kSource, member, line};
    else return ReportSite{nullptr, member, 0};
  }
  static constexpr std::size_t RowsOf(long dispid) {
    return std::apply([dispid](const auto&... row) { return (std::size_t{0} + ... + (row.id == dispid ? 1u : 0u)); },
                      Class::kSettings);
  }
  static constexpr std::size_t IndexOf(long dispid) {
    return std::apply(
        [dispid](const auto&... row) {
          std::size_t i = 0, found = 0;
          ((found = row.id == dispid ? i : found, ++i), ...);
          return found;
        },
        Class::kSettings);
  }

  // The slot with value as its argument at, a null pointer as every other.
  template <int at, class Own, class C, class... P, class T>
  static HRESULT Call(Own* internal, HRESULT (STDMETHODCALLTYPE C::*slot)(P...), T value) {
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
      return (internal->*slot)(static_cast<P>(K == at ? value : T{})...);
    }(std::index_sequence_for<P...>{});
  }

  template <std::size_t k, class A>
  HRESULT Access(const char* member, A arg) {
    using setting::Shape;
    constexpr const auto& row = std::get<k>(Class::kSettings);
    constexpr Shape shape = row.shape;
    constexpr bool getter = shape == Shape::Object ? std::is_same_v<A, IDispatch**> : std::is_pointer_v<A>;
    using Value = std::conditional_t<getter, std::remove_pointer_t<A>, A>;
    static_assert(shape != Shape::Double || std::is_same_v<Value, DOUBLE>,
                  "the members of a Double setting are get_X(DOUBLE*) and put_X(DOUBLE)");
    static_assert(shape != Shape::Pointer || std::is_same_v<Value, LONG_PTR>,
                  "the members of a Pointer setting are get_X(LONG_PTR*) and put_X(LONG_PTR)");
    static_assert(shape != Shape::Object || std::is_same_v<Value, IDispatch*>,
                  "the members of an Object setting are get_X(IDispatch**) and put_X(IDispatch*)");
    static_assert((shape != Shape::Long && shape != Shape::Coded) || std::is_integral_v<Value>,
                  "the members of a Long or Coded setting are get_X(T*) and put_X(T) of an integer T (LONG, "
                  "VARIANT_BOOL)");
    constexpr auto slot = [] {
      if constexpr (getter) return row.get;
      else return row.put;
    }();
    static_assert(!std::is_null_pointer_v<decltype(slot)>, "the setting has no slot for this member");
    constexpr bool byAddress = setting::detail::Slot<std::remove_cv_t<decltype(slot)>>::kByAddress;
    const ReportSite lookups = SiteOf(member, row.lookupLine), reads = SiteOf(member, row.readLine),
                     writes = SiteOf(member, row.writeLine);
    if constexpr (getter || shape == Shape::Object) {
      if (!arg) return ReportIfFailed(getter ? Options().nullOutput : E_INVALIDARG, lookups);
    }
    ComPtr<typename std::remove_cvref_t<decltype(row)>::Interface> internal;
    RETURN_IF_FAILED_AT(lookups, SettingsInterface(&internal));
    if constexpr (shape == Shape::Object) {
      if constexpr (getter) {
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(DropIfFailed((internal.Get()->*slot)(object.put()), object));
        return DispatchDirect(object.Get(), arg, ReportSite{});
      } else {
        std::conditional_t<row.byIdentity, adapt::Identity, adapt::HostObject> object(arg);
        RETURN_IF_FAILED(object.Resolve());
        return ReportIfFailed((internal.Get()->*slot)(object.Pass()), writes);
      }
    } else if constexpr (getter) {
      using HostValue = std::conditional_t<shape == Shape::Double, DOUBLE,
                                           std::conditional_t<shape == Shape::Pointer, LONG_PTR, LONG>>;
      constexpr bool local = shape == Shape::Coded || (shape == Shape::Long && Options().longsInLocal) ||
                             !std::is_same_v<Value, HostValue>;
      if constexpr (!local) {
        return ReportIfFailed(Call<row.at>(internal.Get(), slot, arg), reads);
      } else {
        HostValue value = Options().preset;
        const HRESULT hr = Call<row.at>(internal.Get(), slot, &value);
        RETURN_IF_FAILED_AT(reads, hr);
        if constexpr (shape == Shape::Coded) {
          if (!row.codes.ToClient(value, &value)) {
            if (FAILED(row.unknownHost.refusal)) return row.unknownHost.refusal;
            value = row.unknownHost.value;
          }
        }
        *arg = static_cast<Value>(value);
        return hr;
      }
    } else {
      auto value = static_cast<std::conditional_t<shape == Shape::Coded || shape == Shape::Long, LONG, A>>(arg);
      if constexpr (shape == Shape::Coded) {
        if (!row.codes.ToHost(value, &value)) {
          if (FAILED(row.unknownClient.refusal)) return row.unknownClient.refusal;
          value = row.unknownClient.value;
        }
      }
      if constexpr (byAddress) {
        return ReportIfFailed(Call<row.at>(internal.Get(), slot, &std::as_const(value)), writes);
      } else {
        return ReportIfFailed(Call<0>(internal.Get(), slot, value), writes);
      }
    }
  }

  template <std::size_t k, class... A>
  HRESULT Placeholder(A... args) {
    constexpr const auto& row = std::get<k>(Class::kSettings);
    if constexpr (row.zeroesOutput) {
      static_assert(sizeof...(A) == 1 && (std::is_pointer_v<A> && ...), "a placeholder that writes 0 takes one output");
      if (!(args && ...)) return E_INVALIDARG;
    }
    HRESULT hr = S_OK;
    if constexpr (row.fetch == setting::Fetch::OuterObject) {
      IUnknown* outer = nullptr;
      hr = this->Self().GetControllingUnknown(&outer);
    } else if constexpr (row.fetch == setting::Fetch::Interface) {
      ComPtr<typename Class::Internal> internal;
      hr = SettingsInterface(&internal);
    }
    if constexpr (row.zeroesOutput) {
      if (SUCCEEDED(hr)) ((*args = 0), ...);
    }
    return hr;
  }
};
