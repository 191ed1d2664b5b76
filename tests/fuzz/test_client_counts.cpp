// Every client count of every served class is checked against its array
// before anything else happens: a count argument of 2,147,483,647 with
// one-element arrays answers E_INVALIDARG, with no call of the host (no slot
// of any host object, no host service but the automation utility's
// conversions of a client's VARIANT, the count's own among them) and no
// large allocation. The classes and their members come from the object map
// and PART.tlb through the member fuzzer's harness, the host objects are its
// universal fake host, so a new class joins by itself.
//
// A count argument is a long or VARIANT parameter named as the count of the
// array after it: ...Count (Count, ProfileCount, SecondCount), Count<n> with
// a parameter ending in <n> after it, or ...Poles (the B-spline surface's
// pole counts). Each is tried alone (the other counts 1) with the arrays in
// three forms (objects, VARIANTs holding objects, IUnknowns): a member may
// refuse a form before it counts (E_FAIL for an array of the wrong type), but
// one form must reach the count's check.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/alloc_counter.h"
#include "anyhost.h"
#include "host/ordinals.h"
#include "members_harness.h"

namespace {

using zqfuzz::MembersHarness;

// The largest allocation a refusal may make.
constexpr std::size_t kSmallAllocation = 64 * 1024;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsCount(const MembersHarness::Member& m, std::size_t at) {
  const MembersHarness::Param& p = m.params[at];
  if ((p.vt != VT_I4 && p.vt != VT_VARIANT) || (p.flags & PARAMFLAG_FOUT)) return false;
  const std::string& n = p.name;
  if (EndsWith(n, "Count") || EndsWith(n, "Poles")) return true;
  const std::size_t digits = n.find_first_of("0123456789");
  if (digits == std::string::npos || n.compare(0, digits, "Count") != 0) return false;
  return at + 1 < m.params.size() && EndsWith(m.params[at + 1].name, n.substr(digits));
}

// Arguments a member reads its count under, other than 1: the property table
// arrays' count counts in mode 3 only, the weldment occurrence adders' in
// type codes 2 and 3 (type code 1 takes no count).
struct Setting {
  const char* member;
  const char* param;
  LONG value;
};
constexpr Setting kSettings[] = {{"ApplyPropertyTableArrays", "Mode", 3},
                                 {"AddModelByObjects", "Type", 2},
                                 {"AddModelByFileAndKeys", "Type", 2},
                                 {"AddOccurrencesByObject", "Type", 2},
                                 {"AddOccurrencesByFileAndKeys", "Type", 2}};

LONG ValueOf(const MembersHarness::Member& m, const MembersHarness::Param& p) {
  for (const Setting& s : kSettings)
    if (m.name == s.member && p.name == s.param) return s.value;
  return 1;
}

// The host services a refusal may call: the automation utility's conversions
// of a client's VARIANT to an integer, a Boolean or a double.
bool IsConversion(const host::OrdinalCall& call) {
  return call.module == host::Module::AutomationUtility &&
         (call.ordinal == 103 || call.ordinal == 104 || call.ordinal == 105 || call.ordinal == 107);
}

// The three forms of a client's one-element array of objects.
enum class Form { Dispatch, Variant, Unknown };

// The arguments of one call, owning what they hold.
class Arguments {
 public:
  Arguments(const MembersHarness::Member& m, std::size_t countAt, Form form, IDispatch* object)
      : n_(m.params.size()), args_(n_), storage_(n_) {
    for (std::size_t natural = 0; natural < n_; ++natural) {
      const MembersHarness::Param& p = m.params[natural];
      VARIANT& arg = args_[n_ - 1 - natural];  // reversed, as Invoke takes them
      VARIANT& store = storage_[natural];
      VariantInit(&arg);
      VariantInit(&store);
      const bool count = IsCount(m, natural);
      const LONG value = natural == countAt ? INT_MAX : 1;
      const bool previousIsCount = natural > 0 && IsCount(m, natural - 1);
      const VARTYPE base = static_cast<VARTYPE>(p.vt & ~VT_BYREF);
      if (p.vt & VT_BYREF) {
        // A reference: the caller's array or an output's storage.
        if (base & VT_ARRAY) {
          store.vt = base;
          if (p.flags & PARAMFLAG_FIN) store.parray = OneElement(static_cast<VARTYPE>(base & VT_TYPEMASK), form, object);
          arg.vt = p.vt;
          arg.pparray = &store.parray;
        } else if (base == VT_VARIANT) {
          arg.vt = VT_BYREF | VT_VARIANT;
          arg.pvarVal = &store;
        } else {
          store.vt = base;
          arg.vt = p.vt;
          arg.byref = &store.llVal;
        }
      } else if (count) {
        arg.vt = VT_I4;
        arg.lVal = value;
      } else if (p.vt & VT_ARRAY) {
        arg.vt = p.vt;
        arg.parray = OneElement(static_cast<VARTYPE>(p.vt & VT_TYPEMASK), form, object);
      } else if (p.vt == VT_VARIANT) {
        if ((p.flags & PARAMFLAG_FOPT) && !previousIsCount) {
          arg.vt = VT_ERROR;
          arg.scode = DISP_E_PARAMNOTFOUND;
        } else {  // the array a count goes with, or a VARIANT the member needs
          const VARTYPE element = form == Form::Dispatch  ? VT_DISPATCH
                                  : form == Form::Variant ? VT_VARIANT
                                                          : VT_UNKNOWN;
          arg.vt = VT_ARRAY | element;
          arg.parray = OneElement(element, form, object);
        }
      } else if (p.vt == VT_DISPATCH || p.vt == VT_UNKNOWN) {
        arg.vt = p.vt;
        arg.pdispVal = object;
        object->AddRef();
      } else if (p.vt == VT_R8 || p.vt == VT_R4) {
        arg.vt = VT_R8;
        arg.dblVal = 1.0;
      } else if (p.vt == VT_BSTR) {
        arg.vt = VT_BSTR;
        arg.bstrVal = SysAllocString(u"a");
      } else if (p.vt == VT_BOOL) {
        arg.vt = VT_BOOL;
        arg.boolVal = VARIANT_FALSE;
      } else {
        arg.vt = VT_I4;
        arg.lVal = ValueOf(m, p);
      }
    }
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (std::size_t natural = 0; natural < n_; ++natural) {
      VARIANT& arg = args_[n_ - 1 - natural];
      if (arg.vt & VT_BYREF) {
        VariantClear(&storage_[natural]);
      } else {
        VariantClear(&arg);
      }
    }
  }
  DISPPARAMS* Params() {
    params_ = DISPPARAMS{n_ ? args_.data() : nullptr, nullptr, static_cast<UINT>(n_), 0};
    return &params_;
  }

 private:
  static SAFEARRAY* OneElement(VARTYPE element, Form form, IDispatch* object) {
    SAFEARRAY* array = SafeArrayCreateVector(element, 0, 1);
    void* data = nullptr;
    if (!array || FAILED(SafeArrayAccessData(array, &data))) return array;
    switch (element) {
      case VT_DISPATCH:
      case VT_UNKNOWN:
        object->AddRef();
        *static_cast<IDispatch**>(data) = object;
        break;
      case VT_VARIANT: {
        VARIANT& v = *static_cast<VARIANT*>(data);
        v.vt = form == Form::Unknown ? VT_UNKNOWN : VT_DISPATCH;
        v.pdispVal = object;
        object->AddRef();
        break;
      }
      case VT_R8: *static_cast<double*>(data) = 1.0; break;
      case VT_I4: *static_cast<LONG*>(data) = 1; break;
      case VT_BSTR: *static_cast<BSTR*>(data) = SysAllocString(u"a"); break;
      default: break;
    }
    SafeArrayUnaccessData(array);
    return array;
  }

  std::size_t n_;
  std::vector<VARIANT> args_;
  std::vector<VARIANT> storage_;  // by declaration order
  DISPPARAMS params_{};
};

// A face of a served class over a universal host object that answers nothing.
ComPtr<IDispatch> FaceOf(const IID& dispatchIID) {
  auto* host = new anyhost::Object(anyhost::Session::Get(), &dispatchIID);
  ComPtr<IDispatch> face;
  host->QueryInterface(IID_IDispatch, face.put_void());
  host->Release();
  return face;
}

// The host services called since the journal was cleared, but conversions.
std::string HostServicesCalled() {
  std::string called;
  for (const host::OrdinalCall& call : host::OrdinalJournal())
    if (!IsConversion(call))
      called += std::string(called.empty() ? "" : ", ") + host::ModuleName(call.module) + " " +
                std::to_string(call.ordinal);
  return called;
}

TEST(ClientCounts, EveryCountOfEveryServedClassIsCheckedBeforeTheHostOrAnAllocation) {
  MembersHarness& harness = MembersHarness::Get();
  ASSERT_TRUE(harness.Ready());
  ASSERT_TRUE(zqalloc::Ready());
  anyhost::Session& session = anyhost::Session::Get();
  session.Begin(nullptr, 0);  // every host call fails: none should happen
  const int liveBefore = session.Live();
  host::SetOrdinalJournalEnabled(true);

  std::vector<std::string> failures;
  std::vector<std::string> covered;
  for (const MembersHarness::Class& c : harness.Classes()) {
    for (const MembersHarness::Member& m : c.members) {
      for (std::size_t at = 0; at < m.params.size(); ++at) {
        if (!IsCount(m, at)) continue;
        const std::string what = c.name + "." + m.name + " " + m.params[at].name;
        covered.push_back(what);
        bool refused = false;
        std::string why;
        for (Form form : {Form::Dispatch, Form::Variant, Form::Unknown}) {
          ComPtr<IDispatch> self = FaceOf(c.dispatchIID);
          ComPtr<IDispatch> object = FaceOf(c.dispatchIID);  // any served object will do
          ASSERT_TRUE(self && object) << c.name;
          HRESULT hr = S_OK;
          std::size_t largest = 0;
          std::string services;
          int calls = 0;
          {
            Arguments args(m, at, form, object.Get());
            VARIANT result;
            VariantInit(&result);
            const WORD flags = static_cast<WORD>(m.kind == INVOKE_PROPERTYGET ? DISPATCH_PROPERTYGET : DISPATCH_METHOD);
            session.Begin(nullptr, 0);
            host::ClearOrdinalJournal();
            {
              zqalloc::Counting counting;
              hr = self->Invoke(m.id, IID_NULL, LOCALE_USER_DEFAULT, flags, args.Params(), &result, nullptr, nullptr);
              largest = counting.Largest();
            }
            calls = session.Calls();
            services = HostServicesCalled();
            VariantClear(&result);
          }
          const char* formName = form == Form::Dispatch ? "objects" : form == Form::Variant ? "VARIANTs" : "IUnknowns";
          if (hr == E_INVALIDARG) refused = true;
          if (SUCCEEDED(hr)) why += std::string(" answered success with ") + formName + ";";
          if (calls) why += " called " + std::to_string(calls) + " host slots with " + formName + ";";
          if (!services.empty()) why += " called host services " + services + " with " + formName + ";";
          if (largest > kSmallAllocation) why += " allocated " + std::to_string(largest) + " bytes with " + formName + ";";
        }
        if (!refused) why += " never answered E_INVALIDARG;";
        if (!why.empty()) failures.push_back(what + ":" + why);
      }
    }
  }
  host::SetOrdinalJournalEnabled(false);
  EXPECT_EQ(session.Live(), liveBefore) << "every host object of the calls is released";
  std::string table;
  for (const std::string& f : failures) table += "  " + f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " counts not checked first:\n" << table;
  // The table found the counts where they are (a rename would lose them).
  EXPECT_NE(std::find(covered.begin(), covered.end(), "CDRounds.AddBlend Count"), covered.end());
  EXPECT_NE(std::find(covered.begin(), covered.end(), "CDBSplineSurfaces.Add UPoles"), covered.end());
}

}  // namespace
