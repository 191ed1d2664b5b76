/*
 * Runs each member of a COM interface as a table row describes and compares the host calls that
 * result with the row. Members reads names, slots and parameter types from the type library,
 * Arguments makes up values from those types, and RunRow calls the member through its vtable and
 * then through Invoke. The CallJournal shared by both calls holds what the host saw, so it is
 * cleared before each call and read straight after. The check functions return problem text
 * instead of failing, so that ExpectSlotTable can report one member's problems in a single
 * failure.
 */
#include "slot_table.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "host/utility.h"
#include "ole/afx.h"
#include "ole/oleauto.h"

namespace rig {

// Gives the placeholder for the client's nth argument, which Expand later replaces with the
// described value: ClientArg(3) is "$3". ExpectedCall keeps bare pointers to its argument texts,
// so the strings come from a static table and stay valid for as long as a row does.
const char* ClientArg(int n) {
  static const char* const kArgs[] = {"$1",  "$2",  "$3",  "$4",  "$5",  "$6",  "$7",  "$8",  "$9",  "$10", "$11",
                                      "$12", "$13", "$14", "$15", "$16", "$17", "$18", "$19", "$20", "$21", "$22",
                                      "$23", "$24", "$25", "$26", "$27", "$28", "$29", "$30", "$31", "$32"};
  if (n < 1 || n > static_cast<int>(std::size(kArgs))) {
    ADD_FAILURE() << "ClientArg(" << n << "): the client's arguments are numbered 1 to " << std::size(kArgs);
    // "$0" still parses as a position in ClientPosition, but Expand accepts positions from 1 up,
    // so a row built with it is also reported when it runs.
    return "$0";
  }
  return kArgs[n - 1];
}

// A call built from an IID is matched by that IID, and one built from a name is matched by the
// name. Without an argument list checkArgs is not set here, and Text then shows the call as taking
// any arguments.
ExpectedCall Slot(const IID& iid, int slot) {
  ExpectedCall call;
  call.byIid = true;
  call.iid = iid;
  call.slot = slot;
  return call;
}
ExpectedCall Slot(const char* interfaceName, int slot) {
  ExpectedCall call;
  call.interfaceName = interfaceName;
  call.slot = slot;
  return call;
}
ExpectedCall Slot(const RecorderSite& site, int slot) {
  ExpectedCall call = Slot(*site.iid, slot);
  // The name is only for the failure text here: byIid is already set, so Matches goes on comparing
  // the IID.
  call.interfaceName = site.interfaceName;
  return call;
}

namespace {
ExpectedCall WithArgs(ExpectedCall call, std::initializer_list<const char*> args) {
  // Set even for an empty list, so an empty list demands a call without arguments, while leaving
  // the list out accepts whatever arguments the host saw.
  call.checkArgs = true;
  call.args.assign(args.begin(), args.end());
  return call;
}
}  // namespace

ExpectedCall Slot(const IID& iid, int slot, std::initializer_list<const char*> args) {
  return WithArgs(Slot(iid, slot), args);
}
ExpectedCall Slot(const char* interfaceName, int slot, std::initializer_list<const char*> args) {
  return WithArgs(Slot(interfaceName, slot), args);
}
ExpectedCall Slot(const RecorderSite& site, int slot, std::initializer_list<const char*> args) {
  return WithArgs(Slot(site, slot), args);
}

std::string ExpectedCall::Text() const {
  std::string text = (interfaceName ? std::string(interfaceName) : Describe(iid)) + " slot " + std::to_string(slot);
  // Told apart from an empty list, which prints as "()" and is a real expectation.
  if (!checkArgs) return text + " (any arguments)";
  text += " (";
  for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + std::string(args[i]);
  return text + ")";
}

namespace {

std::string Hex(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
  return buffer;
}

// A name from the type library, as UTF-8.
std::string Plain(BSTR name) {
  // Drops the first and last character of what Describe gives, its quotes: a 7-character result
  // keeps the 5 from index 1. A null name gives "" and never reaches substr.
  const std::string quoted = Describe(name);
  return name ? quoted.substr(1, quoted.size() - 2) : "";
}

// ---------------------------------------------------------------- the members
struct Member {
  std::string name;  // the C++ name
  FUNCDESC* desc = nullptr;
  // oVft is a byte offset into the vtable, while the rows count slots. With 8-byte pointers an
  // offset of 56 is slot 7, the first one after the seven of IDispatch.
  int Slot() const { return desc->oVft / static_cast<int>(sizeof(void*)); }
};

// The members of one interface of the type library, in vtable order.
class Members {
 public:
  // A failure leaves its text in error_ and no members, so callers must look at Error() before
  // they trust List() or Find(). The descriptors taken here belong to info_ and are held until the
  // destructor gives them back, which means a Member must not be used after its Members is gone.
  Members(const std::string& file, const IID& iid) {
    ComPtr<ITypeLib> library;
    const std::string path = ProgramDirectory() + "/" + file;
    if (FAILED(LoadTypeLibFromPath(path.c_str(), library.put()))) {
      error_ = "cannot load " + path;
      return;
    }
    if (FAILED(library->GetTypeInfoOfGuid(iid, info_.put()))) {
      error_ = file + " has no interface " + Describe(iid);
      return;
    }
    BSTR name = nullptr;
    if (SUCCEEDED(info_->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr)))
      interfaceName_ = Plain(name);
    SysFreeString(name);
    TYPEATTR* attr = nullptr;
    if (FAILED(info_->GetTypeAttr(&attr))) {
      error_ = "no type attributes for " + Describe(iid);
      return;
    }
    // Copied out first, because attr must not be read once it has been released.
    const WORD count = attr->cFuncs;
    info_->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < count; ++i) {
      Member m;
      if (FAILED(info_->GetFuncDesc(i, &m.desc))) continue;
      BSTR names[1] = {nullptr};
      UINT n = 0;
      info_->GetNames(m.desc->memid, names, 1, &n);
      const std::string plain = Plain(names[0]);
      SysFreeString(names[0]);
      // The accessors of one property share a name and a memid in the type library, so the prefix
      // is what keeps them apart: a property Width that can be read and written becomes get_Width
      // and put_Width, the names the rows use.
      switch (m.desc->invkind) {
        case INVOKE_PROPERTYGET: m.name = "get_" + plain; break;
        case INVOKE_PROPERTYPUT: m.name = "put_" + plain; break;
        case INVOKE_PROPERTYPUTREF: m.name = "putref_" + plain; break;
        default: m.name = plain; break;
      }
      members_.push_back(std::move(m));
    }
    std::sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) { return a.Slot() < b.Slot(); });
  }
  ~Members() {
    // If the constructor stopped early the list is empty, so a null info_ is not touched here.
    for (Member& m : members_) info_->ReleaseFuncDesc(m.desc);
  }
  // A copy would hold the same FUNCDESC pointers and release them a second time.
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;

  const std::string& Error() const { return error_; }
  const std::string& InterfaceName() const { return interfaceName_; }
  const std::vector<Member>& List() const { return members_; }
  const Member* Find(const std::string& name) const {
    for (const Member& m : members_)
      if (m.name == name) return &m;
    return nullptr;
  }
  std::string Names() const {
    std::string text;
    for (const Member& m : members_) text += (text.empty() ? "" : ", ") + m.name;
    return text;
  }

 private:
  ComPtr<ITypeInfo> info_;
  std::vector<Member> members_;
  std::string interfaceName_;
  std::string error_;
};

// ---------------------------------------------------------------- arguments
// The made-up value of a parameter of type vt at position n (from 1).
bool Fill(Variant& v, VARTYPE vt, int n, IDispatch* object) {
  v.Clear();
  const LONGLONG number = 100 + n;
  switch (vt) {
    case VT_I1: v.cVal = static_cast<char>(number); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(number); break;
    case VT_I2: v.iVal = static_cast<SHORT>(number); break;
    case VT_UI2: v.uiVal = static_cast<USHORT>(number); break;
    case VT_I4: v.lVal = static_cast<LONG>(number); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(number); break;
    case VT_INT: v.intVal = static_cast<INT>(number); break;
    case VT_UINT: v.uintVal = static_cast<UINT>(number); break;
    case VT_ERROR: v.scode = static_cast<SCODE>(number); break;
    // Pointer-sized: the upper half set, so a slot narrowed on the way fails its row.
    case VT_I8: v.llVal = kWideValue + number; break;
    case VT_UI8: v.ullVal = static_cast<ULONGLONG>(kWideValue + number); break;
    case VT_CY: v.cyVal.int64 = number * 10000; break;
    case VT_R4: v.fltVal = static_cast<float>(n) + 0.5f; break;
    case VT_R8:
    case VT_DATE: v.dblVal = n + 0.5; break;
    case VT_BOOL: v.boolVal = n % 2 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: {
      const std::string text = "arg" + std::to_string(n);
      v.bstrVal = SysAllocStringLen(std::u16string(text.begin(), text.end()).c_str(), static_cast<UINT>(text.size()));
      break;
    }
    case VT_DISPATCH:
      // The Variant owns a reference of its own and releases it when it is cleared. Without this
      // AddRef the clearing would take a reference that belongs to the caller.
      object->AddRef();
      v.pdispVal = object;
      break;
    case VT_UNKNOWN:
      object->AddRef();
      v.punkVal = object;
      break;
    case VT_VARIANT:
      // A VARIANT parameter needs a real type inside it, here a long such as 302 at position 2.
      // The early return keeps the common assignment below from overwriting that tag with
      // VT_VARIANT.
      v.vt = VT_I4;
      v.lVal = 300 + n;
      return true;
    default:
      if (!(vt & VT_ARRAY)) return false;
      // Masking off VT_ARRAY leaves the element type. The array has one element with lower bound
      // 0, as created.
      v.parray = SafeArrayCreateVector(vt & VT_TYPEMASK, 0, 1);
      if (!v.parray) return false;
      break;
  }
  v.vt = vt;
  return true;
}

// What the recorders would say of a value of type vt (the same Describe
// overloads the generated recorders call).
std::string DescribeValue(const Variant& v, VARTYPE vt) {
  switch (vt) {
    case VT_I1: return Describe(v.cVal);
    case VT_UI1: return Describe(v.bVal);
    case VT_I2: return Describe(v.iVal);
    case VT_UI2: return Describe(v.uiVal);
    case VT_I4: return Describe(v.lVal);
    case VT_UI4: return Describe(v.ulVal);
    case VT_INT: return Describe(v.intVal);
    case VT_UINT: return Describe(v.uintVal);
    case VT_ERROR: return Describe(v.scode);
    case VT_I8: return Describe(v.llVal);
    case VT_UI8: return Describe(v.ullVal);
    case VT_CY: return Describe(v.cyVal);
    case VT_R4: return Describe(v.fltVal);
    case VT_R8:
    case VT_DATE: return Describe(v.dblVal);
    case VT_BOOL: return Describe(v.boolVal);
    case VT_BSTR: return Describe(v.bstrVal);
    case VT_DISPATCH: return Describe(v.pdispVal).text;
    case VT_UNKNOWN: return Describe(v.punkVal).text;
    case VT_VARIANT: return Describe(static_cast<const VARIANT&>(v));
    // Taken to be an array, since Fill has already refused the other types that have no case of
    // their own.
    default: return Describe(v.parray);
  }
}

// The arguments of one call: the values (and the scratch storage outputs
// point at), the early-bound argument list and the late-bound one.
class Arguments {
 public:
  // Fills the parallel lists in one pass over the parameters. The vectors whose elements are
  // pointed at get their full size before the loop, because pointers_ refers into early_ and
  // values_ and a later reallocation would leave it dangling. On a type that cannot be made it
  // stops with error_ set and the lists incomplete, so Error() must be checked before a call.
  Arguments(const FUNCDESC& desc, IDispatch* object) : values_(static_cast<std::size_t>(desc.cParams)) {
    const std::size_t count = values_.size();
    early_.resize(count);
    types_.resize(count);
    pointers_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const ELEMDESC& param = desc.lprgelemdescParam[i];
      const int n = static_cast<int>(i) + 1;
      const bool byRef = param.tdesc.vt == VT_PTR;
      const TYPEDESC& type = byRef ? *param.tdesc.lptdesc : param.tdesc;
      // The type library describes an array as VT_SAFEARRAY with the element type behind a
      // pointer, while a VARIANT wants both in one tag. An array of VT_I4 becomes VT_ARRAY |
      // VT_I4, that is 0x2003.
      const VARTYPE vt = type.vt == VT_SAFEARRAY ? static_cast<VARTYPE>(VT_ARRAY | type.lptdesc->vt) : type.vt;
      const USHORT flags = param.paramdesc.wParamFlags;
      Variant& v = values_[i];
      // By-value parameters and by-reference ones marked as input get a made-up value; a pure
      // output gets empty storage.
      if (!byRef || (flags & PARAMFLAG_FIN)) {
        if (!Fill(v, vt, n, object)) {
          error_ = "parameter " + std::to_string(n) + " has a type the harness cannot make (" + Describe(vt) + ")";
          return;
        }
      } else if (vt != VT_VARIANT) {
        v.llVal = 0;  // empty scratch
        // Tagged although still empty, so that whatever the member writes there, such as a string
        // or an object reference, is freed with the other values. An output VARIANT is left as it
        // is, because the member sets the tag itself.
        v.vt = vt;
      }
      if (byRef) {
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = static_cast<VARTYPE>(VT_BYREF | vt);
        // The members of the union share one address, so &v.llVal serves for each plain type. An
        // output VARIANT needs the address of the whole structure, tag included.
        ref.byref = vt == VT_VARIANT ? static_cast<void*>(&v) : static_cast<void*>(&v.llVal);
        early_[i] = ref;
        types_[i] = ref.vt;
        pointers_[i] = &early_[i];
        client_.push_back("out");  // as the recorders describe an output
        // The return value is no argument of Invoke, which hands it back as its result. The
        // early-bound call does pass it, as an ordinary pointer parameter, so there the list can
        // be longer by one.
        if (!(flags & PARAMFLAG_FRETVAL)) late_.push_back(ref);
      } else {
        types_[i] = vt;
        pointers_[i] = &v;  // a VARIANT parameter travels as the whole VARIANT
        client_.push_back(DescribeValue(v, vt));
        late_.push_back(v);  // shallow: the values stay owned here
      }
    }
  }

  const std::string& Error() const { return error_; }
  UINT Count() const { return static_cast<UINT>(values_.size()); }
  VARTYPE* Types() { return types_.data(); }
  VARIANTARG** Pointers() { return pointers_.data(); }
  const std::vector<VARIANT>& Late() const { return late_; }
  const std::vector<std::string>& Client() const { return client_; }

 private:
  std::vector<Variant> values_;  // cleared at the end: releases, frees, destroys
  std::vector<VARIANT> early_;
  std::vector<VARTYPE> types_;
  std::vector<VARIANTARG*> pointers_;
  std::vector<VARIANT> late_;
  std::vector<std::string> client_;
  std::string error_;
};

// ---------------------------------------------------------------- checks
// The position a "$n" (ClientArg) stands for; nothing for any other text.
std::optional<unsigned long> ClientPosition(const std::string& a) {
  if (a.size() < 2 || a[0] != '$' || !std::all_of(a.begin() + 1, a.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoul(a.substr(1));
}

// A parameter type as the harness reports it.
std::string TypeName(VARTYPE vt) {
  switch (vt) {
    case VT_I2: return "VT_I2 (short)";
    case VT_I4: return "VT_I4 (long)";
    case VT_UI4: return "VT_UI4";
    case VT_INT: return "VT_INT";
    case VT_I8: return "VT_I8";
    case VT_R8: return "VT_R8";
    case VT_PTR: return "VT_PTR (an output)";
    default: return "VARTYPE " + std::to_string(vt);
  }
}

// The expected arguments with the client's filled in; into *origins (when
// given) the client's position each came from, 0 for a constant.
std::vector<std::string> Expand(const std::vector<const char*>& args, const std::vector<std::string>& client,
                                std::string* error, std::vector<unsigned long>* origins = nullptr) {
  std::vector<std::string> out;
  for (const std::string a : args) {
    const std::optional<unsigned long> n = ClientPosition(a);
    if (a == kClientArgs) {
      out.insert(out.end(), client.begin(), client.end());
      for (unsigned long i = 1; origins && i <= client.size(); ++i) origins->push_back(i);
    } else if (n && *n >= 1 && *n <= client.size()) {
      out.push_back(client[*n - 1]);
      if (origins) origins->push_back(*n);
    } else {
      // A position outside the client's list is reported and the placeholder kept as text.
      // CheckCalls then fails the row because the error is not empty.
      if (n)
        *error += "  the row asks for client argument " + std::to_string(*n) + " of " +
                  std::to_string(client.size()) + "\n";
      out.push_back(a);
      if (origins) origins->push_back(0);
    }
  }
  return out;
}

// Every argument of the client that the row says reaches a pointer-sized
// parameter of the host's slot (LONG_PTR, as the recorder saw it declared)
// must be declared pointer-sized in the type library: a long could never
// carry a value above 32 bits to the host. Read from the calls the host saw
// where they are the row's (same interface and slot, in order).
std::string CheckPointerSized(const Member& member, const std::vector<ExpectedCall>& expected,
                              const std::vector<std::string>& client, const std::vector<RecordedCall>& calls) {
  std::string problems;
  std::vector<unsigned long> checked;
  // Calls are paired by index, and a pair that does not belong together is skipped here because
  // CheckCalls already reports it. For a row argument "$2" in first place, origins[0] is 2; if the
  // host's first parameter is pointer-sized, the client's second parameter must be declared VT_I8.
  for (std::size_t i = 0; i < expected.size() && i < calls.size(); ++i) {
    const ExpectedCall& e = expected[i];
    const RecordedCall& c = calls[i];
    if (!e.checkArgs || e.slot != c.slot || (e.byIid ? !IsEqualIID(e.iid, c.iid) : c.interfaceName != e.interfaceName))
      continue;
    // CheckCalls expands the same arguments and reports these errors, so they are dropped here.
    std::string ignored;
    std::vector<unsigned long> origins;
    Expand(e.args, client, &ignored, &origins);
    for (std::size_t j = 0; j < origins.size() && j < c.pointerSized.size(); ++j) {
      const unsigned long n = origins[j];
      // Skips constants, which have no client parameter behind them, host parameters that are not
      // pointer-sized, and client arguments already looked at, so that one passed to several calls
      // is reported once.
      if (n == 0 || !c.pointerSized[j] || std::find(checked.begin(), checked.end(), n) != checked.end()) continue;
      checked.push_back(n);
      const TYPEDESC& type = member.desc->lprgelemdescParam[n - 1].tdesc;
      if (type.vt != VT_I8)
        problems += "  client argument " + std::to_string(n) + " reaches the pointer-sized argument " +
                    std::to_string(j + 1) + " of " + c.interfaceName + " slot " + std::to_string(c.slot) +
                    ": it must be pointer-sized (VT_I8), the type library declares " + TypeName(type.vt) + "\n";
    }
  }
  return problems;
}

bool Matches(const ExpectedCall& e, const std::vector<std::string>& args, const RecordedCall& c) {
  if (e.byIid ? !IsEqualIID(e.iid, c.iid) : c.interfaceName != e.interfaceName) return false;
  return e.slot == c.slot && (!e.checkArgs || args == c.args);
}

// The problems of one call, or "".
std::string CheckCalls(const char* binding, const std::vector<ExpectedCall>& expected,
                       const std::vector<std::string>& client, const std::vector<RecordedCall>& calls) {
  std::string problems;
  std::vector<std::vector<std::string>> args;
  for (const ExpectedCall& e : expected) args.push_back(Expand(e.args, client, &problems));
  bool same = problems.empty() && expected.size() == calls.size();
  for (std::size_t i = 0; same && i < calls.size(); ++i) same = Matches(expected[i], args[i], calls[i]);
  if (same) return "";
  std::ostringstream text;
  text << "  " << binding << ": expected\n";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ExpectedCall shown = expected[i];
    shown.args.clear();
    // Shows the filled-in values instead of the placeholders. The pointers refer to strings in
    // args, which outlives shown.
    for (const std::string& a : args[i]) shown.args.push_back(a.c_str());
    text << "    " << shown.Text() << "\n";
  }
  if (expected.empty()) text << "    (no call)\n";
  text << "  but the host saw\n";
  for (const RecordedCall& c : calls) text << "    " << c.Text() << "\n";
  if (calls.empty()) text << "    (no call)\n";
  return problems + text.str();
}

// Every live fake with its reference count.
std::vector<std::pair<FakeObject*, LONG>> Counts() {
  std::vector<std::pair<FakeObject*, LONG>> counts;
  for (FakeObject* f : FakeLedger::Get().Live()) counts.emplace_back(f, f->RefCount());
  return counts;
}

// Looks at the fakes that were alive before the call; those created during it are not judged.
std::string CheckCounts(const char* binding, const std::vector<std::pair<FakeObject*, LONG>>& before) {
  std::string problems;
  const std::vector<FakeObject*>& live = FakeLedger::Get().Live();
  for (const auto& [fake, count] : before) {
    // The pointer is looked up among the live fakes before it is used, because a destroyed one
    // must not be asked for its count.
    if (std::find(live.begin(), live.end(), fake) == live.end()) {
      problems += std::string("  ") + binding + ": a fake was destroyed\n";
    } else if (fake->RefCount() != count) {
      problems += std::string("  ") + binding + ": the reference count of fake '" + fake->Name() + "' went from " +
                  std::to_string(count) + " to " + std::to_string(fake->RefCount()) + "\n";
    }
  }
  return problems;
}

WORD InvokeFlags(INVOKEKIND kind) {
  switch (kind) {
    case INVOKE_PROPERTYGET: return DISPATCH_PROPERTYGET;
    case INVOKE_PROPERTYPUT: return DISPATCH_PROPERTYPUT;
    case INVOKE_PROPERTYPUTREF: return DISPATCH_PROPERTYPUTREF;
    default: return DISPATCH_METHOD;
  }
}

// The module state the harness calls members from: a member switches to the
// library's for its work and restores this one on every path.
AFX_MODULE_STATE g_callerState = {"slot-table caller", FALSE};

// The method frame around one call: every host call the recorders saw ran in
// the library's module state after the floating-point precision was set during
// this call, and the caller's module state is back.
std::string CheckFrame(const char* binding, long precisionBefore, const std::vector<RecordedCall>& calls) {
  std::string problems;
  for (const RecordedCall& c : calls) {
    if (c.moduleState != AfxGetAppModuleState()) {
      problems += std::string("  ") + binding + ": " + c.Text() +
                  " ran outside the library's module state (no method frame)\n";
    } else if (c.precisionCalls <= precisionBefore) {
      // The counter only tells whether the precision was set since the call began. With 7 before
      // the call, a host call recorded at 7 came too early and one recorded at 8 is right.
      // CheckNoFrame wants exactly 7.
      problems += std::string("  ") + binding + ": " + c.Text() +
                  " ran before the floating-point precision was set (no method frame)\n";
    }
  }
  if (AfxGetModuleState() != &g_callerState)
    problems += std::string("  ") + binding + ": the caller's module state was not restored\n";
  return problems;
}

// A member declared without the method frame ([noframe]): every host call
// ran in the caller's module state, the precision was not set during the
// call, and the caller's module state is still in effect.
std::string CheckNoFrame(const char* binding, long precisionBefore, const std::vector<RecordedCall>& calls) {
  std::string problems;
  for (const RecordedCall& c : calls) {
    if (c.moduleState != &g_callerState) {
      problems += std::string("  ") + binding + ": " + c.Text() +
                  " ran in another module state than the caller's (a method frame where none belongs)\n";
    } else if (c.precisionCalls != precisionBefore) {
      problems += std::string("  ") + binding + ": " + c.Text() +
                  " ran after the floating-point precision was set (a method frame where none belongs)\n";
    }
  }
  if (AfxGetModuleState() != &g_callerState)
    problems += std::string("  ") + binding + ": the caller's module state was not restored\n";
  return problems;
}

// One early-bound call through the member's vtable slot: the member's HRESULT.
HRESULT CallEarly(const Member& member, IUnknown* early, Arguments& args, std::string* problems) {
  Variant result;
  const HRESULT hr = DispCallFunc(early, static_cast<ULONG_PTR>(member.desc->oVft), CC_STDCALL,
                                  member.desc->elemdescFunc.tdesc.vt, args.Count(), args.Types(), args.Pointers(),
                                  &result);
  if (FAILED(hr)) {
    *problems += "  early-bound: DispCallFunc failed: " + Hex(hr) + "\n";
    return hr;
  }
  // A result that is not a VT_ERROR carries no HRESULT and counts as success.
  return result.vt == VT_ERROR ? result.scode : S_OK;
}

// One late-bound call through IDispatch::Invoke.
LateCall CallLate(const Member& member, IDispatch* dispatch, Arguments& args, std::string* problems) {
  LateCall call = InvokeId(dispatch, member.desc->memid, InvokeFlags(member.desc->invkind), args.Late());
  // With these codes Invoke turns down the member or its arguments, so the row's arguments do not
  // fit. Other failures stay in the returned LateCall for the caller to judge; RunThrowing expects
  // one.
  if (call.hr == DISP_E_MEMBERNOTFOUND || call.hr == DISP_E_BADPARAMCOUNT || call.hr == DISP_E_TYPEMISMATCH ||
      call.hr == DISP_E_PARAMNOTFOUND)
    *problems += "  late-bound: Invoke refused the call: " + Hex(call.hr) + "\n";
  return call;
}

// Calls one member both ways; the problems found, or "".
std::string RunRow(const Member& member, const SlotRow& row, IUnknown* early, IDispatch* dispatch,
                   CallJournal& journal, IDispatch* object, bool checkFrame) {
  std::string problems;
  for (const bool late : {false, true}) {
    const char* binding = late ? "late-bound" : "early-bound";
    // Taken before Arguments exists, because the object arguments add references of their own.
    const auto before = Counts();
    journal.ClearCalls();
    {
      Arguments args(*member.desc, object);
      if (!args.Error().empty()) return "  " + args.Error() + "\n";
      // Declared after args, so it ends before the arguments are released. The frame checks below
      // read the current module state and therefore have to stay inside this block.
      AFX_MAINTAIN_STATE2 caller(&g_callerState);
      const long precision = host::PrecisionCallCount();
      if (late) {
        CallLate(member, dispatch, args, &problems);
      } else {
        CallEarly(member, early, args, &problems);
      }
      problems += CheckCalls(binding, row.calls, args.Client(), journal.Calls());
      // The declared types are the same for both bindings, so a second check would only repeat the
      // report.
      if (!late) problems += CheckPointerSized(member, row.calls, args.Client(), journal.Calls());
      if (checkFrame)
        problems += row.frame == Frame::None ? CheckNoFrame(binding, precision, journal.Calls())
                                             : CheckFrame(binding, precision, journal.Calls());
    }
    // Placed after the block, once the arguments have dropped their references; inside it, a
    // member taking an object would seem to leak one.
    problems += CheckCounts(binding, before);
  }
  journal.ClearCalls();
  return problems;
}

// The exception boundary of a member that calls the host: its first host call
// throws std::bad_alloc (the member answers E_OUTOFMEMORY), then an int
// (E_UNEXPECTED), early-bound and late-bound (Invoke reports the member's
// failure as DISP_E_EXCEPTION with the code in EXCEPINFO.scode); the caller's
// module state and every reference count come back.
std::string RunThrowing(const Member& member, IUnknown* early, IDispatch* dispatch, CallJournal& journal,
                        IDispatch* object) {
  struct Case {
    Throwing what;
    HRESULT expected;
    const char* thrown;
  };
  static const Case kCases[] = {{Throwing::kBadAlloc, E_OUTOFMEMORY, "std::bad_alloc"},
                                {Throwing::kOther, E_UNEXPECTED, "an int"}};
  std::string problems;
  for (const Case& c : kCases) {
    for (const bool late : {false, true}) {
      const char* binding = late ? "late-bound" : "early-bound";
      const auto before = Counts();
      journal.ClearCalls();
      {
        Arguments args(*member.desc, object);
        if (!args.Error().empty()) return "  " + args.Error() + "\n";
        AFX_MAINTAIN_STATE2 caller(&g_callerState);
        // Armed only after the arguments are built and the caller's state is set, right before the
        // call under test.
        journal.ThrowFromNextCall(c.what);
        std::string answered;
        bool ok = false;
        if (late) {
          const LateCall call = CallLate(member, dispatch, args, &problems);
          ok = call.hr == DISP_E_EXCEPTION && call.scode == c.expected;
          answered = call.hr == DISP_E_EXCEPTION ? "DISP_E_EXCEPTION with " + Hex(call.scode) : Hex(call.hr);
        } else {
          const HRESULT hr = CallEarly(member, early, args, &problems);
          ok = hr == c.expected;
          answered = Hex(hr);
        }
        // Still armed means that no host call took the exception. It is disarmed here, as it would
        // otherwise go off in a later call and blame the wrong member.
        if (journal.Armed()) {
          journal.ThrowFromNextCall(Throwing::kNothing);
          problems += std::string("  ") + binding + ", a host call throwing " + c.thrown + ": the member made no host call\n";
        } else if (!ok) {
          problems += std::string("  ") + binding + ": the first host call threw " + c.thrown + ": expected " +
                      (late ? "DISP_E_EXCEPTION with " : "") + Hex(c.expected) + ", the member answered " + answered +
                      "\n";
        }
        if (AfxGetModuleState() != &g_callerState)
          problems += std::string("  ") + binding + ", a host call throwing " + c.thrown +
                      ": the caller's module state was not restored\n";
      }
      problems += CheckCounts(binding, before);
    }
  }
  journal.ClearCalls();
  return problems;
}

}  // namespace

namespace {

// Whether a registered name is the given one, or the given one with a type
// index ("Suite/3").
bool SameOrIndexed(const std::string& registered, const std::string& given) {
  if (registered == given) return true;
  // Needs at least one character after the slash, and the check below allows only digits there:
  // for "Suite", "Suite/3" passes while "Suite/", "Suite/3a" and "SuiteX/3" do not.
  if (registered.size() <= given.size() + 1 || registered.compare(0, given.size(), given) != 0 ||
      registered[given.size()] != '/')
    return false;
  return registered.find_first_not_of("0123456789", given.size() + 1) == std::string::npos;
}

// What is wrong with the test a member left out of the table names: nothing
// named, no such test in this program, or the table's own test.
std::string CoveringTestProblem(const Elsewhere& covered) {
  const std::string subject = "  '" + covered.member + "' is covered elsewhere by ";
  const std::size_t dot = covered.test.find('.');
  // Both parts around the first dot must be non-empty, so "Suite", ".Test" and "Suite." are turned
  // down.
  if (dot == std::string::npos || dot == 0 || dot + 1 == covered.test.size())
    return subject + "'" + covered.test + "', which names no test (Suite.Test)\n";
  const std::string suite = covered.test.substr(0, dot);
  const std::string name = covered.test.substr(dot + 1);
  const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  // The total counts include tests filtered out of this run, so running the table's test alone
  // does not make a covering test look absent.
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& registered = *unit.GetTestSuite(i);
    if (!SameOrIndexed(registered.name(), suite)) continue;
    for (int j = 0; j < registered.total_test_count(); ++j) {
      const ::testing::TestInfo& test = *registered.GetTestInfo(j);
      if (!SameOrIndexed(test.name(), name)) continue;
      // A table cannot cover its own gap, so naming the running test would leave the member
      // untested.
      if (&test == running) return subject + covered.test + ", the table's own test\n";
      return {};
    }
  }
  return subject + covered.test + ", a test this program does not have\n";
}

}  // namespace

void ExpectSlotTable(FakeObject& host, CallJournal& journal, IUnknown* face, const SlotTable& table) {
  Members members(table.typeLibrary, table.vtableIID);
  if (!members.Error().empty()) {
    ADD_FAILURE() << "slot table: " << members.Error();
    return;
  }
  const std::string& itf = members.InterfaceName();

  // Every row names a member, once; every member has a row or is covered
  // elsewhere, by a test that this program has.
  std::string coverage;
  std::vector<std::string> named;
  for (const SlotRow& row : table.rows) named.push_back(row.member);
  for (const Elsewhere& covered : table.coveredElsewhere) {
    named.push_back(covered.member);
    coverage += CoveringTestProblem(covered);
  }
  // A name counts as repeated when it occurs before index i, so of two equal names the second is
  // reported. Rows and members covered elsewhere share this list, which also catches a member that
  // appears in both.
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (!members.Find(named[i])) coverage += "  '" + named[i] + "' is not a member of " + itf + "\n";
    if (std::find(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(i), named[i]) !=
        named.begin() + static_cast<std::ptrdiff_t>(i))
      coverage += "  '" + named[i] + "' is named more than once\n";
  }
  for (const Member& m : members.List()) {
    if (std::find(named.begin(), named.end(), m.name) == named.end())
      coverage += "  " + m.name + " (slot " + std::to_string(m.Slot()) + ") has no row and is not covered elsewhere\n";
  }
  // Does not return: the rows that do name a member are still run, so one pass shows the gaps in
  // the table together with the wrong calls.
  if (!coverage.empty())
    ADD_FAILURE() << "slot table of " << itf << " (members: " << members.Names() << "):\n" << coverage;

  // Read before the two interfaces are queried, since each may hold a reference to the host while
  // the rows run.
  const LONG hostCount = host.RefCount();
  ComPtr<IUnknown> early;
  ComPtr<IDispatch> dispatch;
  if (!face || FAILED(face->QueryInterface(table.vtableIID, early.put_void()))) {
    ADD_FAILURE() << "slot table of " << itf << ": the automation object does not answer its vtable interface";
    return;
  }
  if (FAILED(host.AsUnknown()->QueryInterface(table.dispatchIID, dispatch.put_void()))) {
    ADD_FAILURE() << "slot table of " << itf << ": the host object does not answer the dispatch interface";
    return;
  }
  // One object serves as the argument of every row. It is created after the early returns above,
  // so none of them has to release it.
  auto* object = new FakeDispatch("slot-table argument");
  for (const SlotRow& row : table.rows) {
    const Member* member = members.Find(row.member);
    // A row with an unknown name has already been reported with the coverage.
    if (!member) continue;
    std::string problems = RunRow(*member, row, early.Get(), dispatch.Get(), journal, object, table.checkBoundary);
    if (table.checkBoundary && !row.calls.empty())
      problems += RunThrowing(*member, early.Get(), dispatch.Get(), journal, object);
    if (!problems.empty())
      ADD_FAILURE() << itf << "::" << row.member << " (slot " << member->Slot() << "):\n" << problems;
  }
  object->Release();
  // Both interfaces are let go before the final comparison, or their references would be counted
  // as a leak of the host object.
  early = nullptr;
  dispatch = nullptr;
  EXPECT_EQ(hostCount, host.RefCount()) << "reference count of the host object after the slot table of " << itf;
}

}  // namespace rig
