// The cost of late binding over every served class: each member the harness
// can call with default arguments (zero numbers, null texts, objects and
// arrays, empty VARIANTs, storage for every output) on an automation object
// made by the factory over a fake host object, called early-bound (the
// member's typed call through its automation interface), late-bound by DISPID
// (Invoke with a kept identifier), late-bound by DISPID with the general call
// (DispCallFunc's, what Invoke made before the typed calls) and late-bound by
// name (GetIDsOfNames, then Invoke). Printed after the run: the median and
// the 99th percentile of the per-member ratios and the slowest ten members.
//
// The fake host object answers every query for an interface the automation
// object does not answer itself with itself, and every slot with E_NOTIMPL:
// each member runs its checks, asks for its internal interface, makes its
// host call and reports the failure (the host's journal, cleared between
// batches). A member whose late-bound call the dispatch layer refuses with
// these arguments (a coercion or a count error) is left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Factory.h"
#include "host/ordinals.h"
#include "host/utility.h"
#include "idl/part_objectmap.h"
#include "ole/invokestub.h"
#include "ratio.h"

namespace {

// ---------------------------------------------------------------- the fake host object

using Slot = void*;
constexpr int kSlots = 1100;  // past the highest slot an internal interface may declare

struct FakeHost;
HRESULT STDMETHODCALLTYPE HostQueryInterface(FakeHost* self, REFIID riid, void** ppv);
ULONG STDMETHODCALLTYPE HostAddRef(FakeHost* self);
ULONG STDMETHODCALLTYPE HostRelease(FakeHost* self);
HRESULT STDMETHODCALLTYPE HostNotImplemented() { return E_NOTIMPL; }

const Slot* HostVtable() {
  static const std::vector<Slot> table = [] {
    std::vector<Slot> t(kSlots, reinterpret_cast<Slot>(&HostNotImplemented));
    t[0] = reinterpret_cast<Slot>(&HostQueryInterface);
    t[1] = reinterpret_cast<Slot>(&HostAddRef);
    t[2] = reinterpret_cast<Slot>(&HostRelease);
    return t;
  }();
  return table.data();
}

// Laid out as a COM object: its vtable first. Lives for the whole program.
struct FakeHost {
  const Slot* vtbl = HostVtable();
  IUnknown* inner = nullptr;  // the automation object aggregated in it
  LONG refs = 1;
  IUnknown* Unknown() { return reinterpret_cast<IUnknown*>(this); }
};

HRESULT STDMETHODCALLTYPE HostQueryInterface(FakeHost* self, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && self->inner && SUCCEEDED(self->inner->QueryInterface(riid, ppv)) && *ppv)
    return S_OK;
  ++self->refs;
  *ppv = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE HostAddRef(FakeHost* self) { return static_cast<ULONG>(++self->refs); }
ULONG STDMETHODCALLTYPE HostRelease(FakeHost* self) { return static_cast<ULONG>(--self->refs); }

// ---------------------------------------------------------------- one member's calls

// The storage of one parameter: the value itself, or what a pointer
// parameter points at.
struct Storage {
  VARIANT value;   // a by-value argument's value, or the pointee of a pointer
  void* pointer;   // for a pointer parameter: the pointer passed
};

struct MemberCall {
  std::string name;  // Class.Member
  OLECHAR wideName[128] = {};
  DISPID id = 0;
  WORD flags = DISPATCH_METHOD;
  ZQ_INVOKE_STUB stub = nullptr;
  void* instance = nullptr;  // the vtable interface
  IDispatch* disp = nullptr;
  std::vector<VARTYPE> pointee;  // per parameter: VT_EMPTY for by value, else the pointee's type
  std::vector<VARTYPE> types;    // per parameter: the value's type (VT_VARIANT for a VARIANT)
  std::vector<bool> retval;
  std::unique_ptr<Storage[]> early, late;
  std::vector<void*> values;      // early-bound: &instance, then per parameter
  std::vector<VARIANT> rgvarg;    // late-bound: the visible parameters, reversed
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{};

  void Prepare() {
    const std::size_t n = types.size();
    early.reset(new Storage[n]);
    late.reset(new Storage[n]);
    std::memset(early.get(), 0, sizeof(Storage) * n);
    std::memset(late.get(), 0, sizeof(Storage) * n);
    values.assign(n + 1, nullptr);
    values[0] = &instance;
    rgvarg.clear();
    for (std::size_t k = 0; k < n; ++k) {
      Storage& e = early[k];
      if (pointee[k] == VT_EMPTY) {
        e.value.vt = types[k] == VT_VARIANT ? static_cast<VARTYPE>(VT_EMPTY) : types[k];
        values[k + 1] = types[k] == VT_VARIANT ? static_cast<void*>(&e.value) : static_cast<void*>(&e.value.llVal);
      } else {
        e.pointer = pointee[k] == VT_VARIANT ? static_cast<void*>(&e.value) : static_cast<void*>(&e.value.llVal);
        values[k + 1] = &e.pointer;
      }
    }
    // Late-bound: every parameter but the result, in reverse order.
    for (std::size_t k = n; k-- > 0;) {
      if (retval[k]) continue;
      Storage& l = late[k];
      VARIANT v;
      std::memset(&v, 0, sizeof v);
      if (pointee[k] == VT_EMPTY) {
        v.vt = types[k] == VT_VARIANT ? static_cast<VARTYPE>(VT_EMPTY) : types[k];
      } else {
        v.vt = static_cast<VARTYPE>(VT_BYREF | pointee[k]);
        v.byref = pointee[k] == VT_VARIANT ? static_cast<void*>(&l.value) : static_cast<void*>(&l.value.llVal);
      }
      rgvarg.push_back(v);
    }
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    params = DISPPARAMS{rgvarg.empty() ? nullptr : rgvarg.data(), put ? &putId : nullptr,
                        static_cast<UINT>(rgvarg.size()), put ? 1u : 0u};
  }

  // Releases what a call left in the outputs.
  static void Clear(Storage* storage, const std::vector<VARTYPE>& pointee) {
    for (std::size_t k = 0; k < pointee.size(); ++k) {
      if (pointee[k] == VT_EMPTY) continue;
      VARIANT& v = storage[k].value;
      if (pointee[k] != VT_VARIANT) v.vt = pointee[k];
      if (v.vt != VT_EMPTY || v.llVal) VariantClear(&v);
      std::memset(&v, 0, sizeof v);
    }
  }

  HRESULT Early() {
    const HRESULT hr = stub(values.data());
    Clear(early.get(), pointee);
    return hr;
  }
  HRESULT Late(VARIANT* result, EXCEPINFO* excep) {
    const HRESULT hr = disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excep, nullptr);
    VariantClear(result);
    if (hr == DISP_E_EXCEPTION) {
      SysFreeString(excep->bstrSource);
      SysFreeString(excep->bstrDescription);
      SysFreeString(excep->bstrHelpFile);
    }
    Clear(late.get(), pointee);
    return hr;
  }
  HRESULT ByName(VARIANT* result, EXCEPINFO* excep) {
    LPOLESTR names[] = {wideName};
    DISPID found = DISPID_UNKNOWN;
    disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &found);
    const DISPID kept = id;
    id = found;
    const HRESULT hr = Late(result, excep);
    id = kept;
    return hr;
  }
};

// Whether Invoke refused the call itself (not the member's own failure).
bool RefusedByDispatch(HRESULT hr) {
  return hr == DISP_E_TYPEMISMATCH || hr == DISP_E_BADVARTYPE || hr == DISP_E_PARAMNOTOPTIONAL ||
         hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_NONAMEDARGS ||
         hr == DISP_E_OVERFLOW || hr == E_INVALIDARG || hr == E_UNEXPECTED;
}

// The VARIANT type of a parameter's type description (the pointee's, for a
// pointer); VT_EMPTY when the harness does not pass it.
VARTYPE TypeOf(ITypeInfo* ti, const TYPEDESC& td) {
  switch (td.vt) {
    case VT_SAFEARRAY:
      return td.lptdesc ? static_cast<VARTYPE>(VT_ARRAY | TypeOf(ti, *td.lptdesc)) : static_cast<VARTYPE>(VT_EMPTY);
    case VT_USERDEFINED: {
      ComPtr<ITypeInfo> ref;
      if (FAILED(ti->GetRefTypeInfo(td.hreftype, ref.put()))) return VT_EMPTY;
      TYPEATTR* attr = nullptr;
      if (FAILED(ref->GetTypeAttr(&attr))) return VT_EMPTY;
      VARTYPE vt = VT_EMPTY;
      if (attr->typekind == TKIND_ENUM) vt = VT_I4;
      if (attr->typekind == TKIND_ALIAS) vt = TypeOf(ref.Get(), attr->tdescAlias);
      if (attr->typekind == TKIND_INTERFACE || attr->typekind == TKIND_DISPATCH) vt = VT_UNKNOWN;
      ref->ReleaseTypeAttr(attr);
      return vt;
    }
    case VT_PTR:
      // IFoo*: an interface pointer travels by value; any other pointer is storage.
      if (td.lptdesc && td.lptdesc->vt == VT_USERDEFINED && TypeOf(ti, *td.lptdesc) == VT_UNKNOWN) return VT_UNKNOWN;
      return VT_EMPTY;
    case VT_DECIMAL:
    case VT_HRESULT:
      return VT_EMPTY;  // not passed by the harness
    case VT_INT_PTR:
      return VT_I8;
    case VT_UINT_PTR:
      return VT_UI8;
    default:
      return td.vt;
  }
}

// ---------------------------------------------------------------- the session

struct Result {
  std::string name;
  double early = 0, late = 0, general = 0, byName = 0;  // ns per call, median over repetitions
};

class AllClasses {
 public:
  static AllClasses& Get() {
    static AllClasses session;
    return session;
  }
  std::size_t Classes() const { return classes_; }
  std::vector<MemberCall>& Members() { return members_; }
  std::map<std::string, std::vector<Result>>& Runs() { return runs_; }

 private:
  AllClasses() {
    host::SetOrdinalJournalEnabled(false);
    factory_ = new CPartDispatchObjectFactory();
    factory_->AddRef();
    struct Row {
      const char* name;
      IID dispatchIID;
      IID vtableIID;
    };
#define ZQ_BENCH_ROW(position, Class, Dispinterface, dispatchIID, vtableIID) \
  {#Dispinterface, MakeGuid(dispatchIID), MakeGuid(vtableIID)},
    static const Row kRows[] = {ZQ_OBJECT_MAP_ROWS(ZQ_BENCH_ROW)};
#undef ZQ_BENCH_ROW
    for (const Row& row : kRows) Add(row.name, row.dispatchIID, row.vtableIID);
    for (MemberCall& m : members_) m.Prepare();  // its pointers into itself, now that it stays put
  }

  void Add(const char* className, const IID& dispatchIID, const IID& vtableIID) {
    auto* host = new FakeHost;  // kept for the program's life, as the objects over it
    IUnknown* inner = nullptr;
    if (FAILED(factory_->CreateAggregatedObject(host->Unknown(), &dispatchIID, &inner)) || !inner) return;
    host->inner = inner;
    IDispatch* disp = nullptr;
    void* instance = nullptr;
    if (FAILED(inner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))) ||
        FAILED(inner->QueryInterface(vtableIID, &instance)))
      return;
    ComPtr<ITypeInfo> dispatchInfo, info;
    HREFTYPE href = 0;
    if (FAILED(disp->GetTypeInfo(0, LOCALE_USER_DEFAULT, dispatchInfo.put())) ||
        FAILED(dispatchInfo->GetRefTypeOfImplType(0, &href)) || FAILED(dispatchInfo->GetRefTypeInfo(href, info.put())))
      return;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) return;
    const UINT functions = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    ++classes_;
    for (UINT f = 0; f < functions; ++f) {
      FUNCDESC* fd = nullptr;
      if (FAILED(info->GetFuncDesc(f, &fd))) continue;
      MemberCall m;
      BSTR name = nullptr;
      UINT count = 0;
      info->GetNames(fd->memid, &name, 1, &count);
      m.name = className;
      m.name += '.';
      for (UINT i = 0; name && name[i] && i + 1 < std::size(m.wideName); ++i) {
        m.wideName[i] = name[i];
        m.name += static_cast<char>(name[i]);
      }
      SysFreeString(name);
      m.id = fd->memid;
      m.flags = static_cast<WORD>(fd->invkind);
      m.instance = instance;
      m.disp = disp;
      m.stub = ZqInvokeStubOf(vtableIID, static_cast<ULONG_PTR>(fd->oVft), static_cast<UINT>(fd->cParams));
      bool passable = m.stub != nullptr;
      for (SHORT k = 0; k < fd->cParams && passable; ++k) {
        const ELEMDESC& e = fd->lprgelemdescParam[k];
        const bool pointer = e.tdesc.vt == VT_PTR && e.tdesc.lptdesc && TypeOf(info.Get(), e.tdesc) == VT_EMPTY;
        const VARTYPE vt = pointer ? TypeOf(info.Get(), *e.tdesc.lptdesc) : TypeOf(info.Get(), e.tdesc);
        if (vt == VT_EMPTY) passable = false;
        m.types.push_back(vt);
        m.pointee.push_back(pointer ? vt : static_cast<VARTYPE>(VT_EMPTY));
        m.retval.push_back((e.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) != 0);
      }
      info->ReleaseFuncDesc(fd);
      if (!passable) continue;
      m.Prepare();
      VARIANT result;
      VariantInit(&result);
      EXCEPINFO excep{};
      if (RefusedByDispatch(m.Late(&result, &excep))) continue;
      host::ClearErrorJournal();
      members_.push_back(std::move(m));
    }
  }

  CPartDispatchObjectFactory* factory_ = nullptr;
  std::size_t classes_ = 0;
  std::vector<MemberCall> members_;
  std::map<std::string, std::vector<Result>> runs_;
};

// Time per call of f, in ns: the fastest of a few batches.
template <class F>
double TimePerCall(F&& f) {
  constexpr int kBatch = 32, kBatches = 5;
  double best = 1e300;
  for (int b = 0; b < kBatches; ++b) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) f();
    const auto stop = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() / kBatch);
    host::ClearErrorJournal();
  }
  return best;
}

void BM_AllClassesLateBound(benchmark::State& state) {
  AllClasses& all = AllClasses::Get();
  if (all.Members().empty()) {
    state.SkipWithError("no served class could be called (is PART.tlb beside the program?)");
    return;
  }
  for (auto _ : state) {
    std::vector<Result>& run = all.Runs()[std::to_string(all.Runs().size())];
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    for (MemberCall& m : all.Members()) {
      Result r;
      r.name = m.name;
      r.early = TimePerCall([&] { m.Early(); });
      r.late = TimePerCall([&] { m.Late(&result, &excep); });
      ZqUseInvokeStubs(FALSE);
      r.general = TimePerCall([&] { m.Late(&result, &excep); });
      ZqUseInvokeStubs(TRUE);
      r.byName = TimePerCall([&] { m.ByName(&result, &excep); });
      run.push_back(r);
    }
  }
  state.counters["members"] = static_cast<double>(all.Members().size());
  state.counters["classes"] = static_cast<double>(all.Classes());
}
BENCHMARK(BM_AllClassesLateBound)->Iterations(1)->Unit(benchmark::kMillisecond);

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

double Median(std::vector<double> v) { return Quantile(std::move(v), 0.5); }

// Per member, the median of its times over the runs; then the ratios.
void PrintAllClasses() {
  AllClasses& all = AllClasses::Get();
  if (all.Runs().empty()) return;
  std::vector<Result> merged;
  for (std::size_t i = 0; i < all.Members().size(); ++i) {
    Result r;
    r.name = all.Members()[i].name;
    std::vector<double> early, late, general, byName;
    for (auto& [key, run] : all.Runs()) {
      if (i >= run.size()) continue;
      early.push_back(run[i].early);
      late.push_back(run[i].late);
      general.push_back(run[i].general);
      byName.push_back(run[i].byName);
    }
    r.early = Median(early);
    r.late = Median(late);
    r.general = Median(general);
    r.byName = Median(byName);
    merged.push_back(r);
  }
  std::vector<double> late, general, byName, overhead;
  for (const Result& r : merged) {
    late.push_back(r.late / r.early);
    general.push_back(r.general / r.early);
    byName.push_back(r.byName / r.early);
    overhead.push_back(r.late - r.early);
  }
  std::printf("\nall classes: %zu members of %zu classes, over %zu runs (per member the median of the runs)\n",
              merged.size(), all.Classes(), all.Runs().size());
  std::printf("%-60s %10s %10s %10s\n", "ratio to the early-bound call", "median", "p99", "goal");
  std::printf("%-60s %10.2f %10.2f %10s\n", "late-bound by DISPID (typed call)", Median(late), Quantile(late, 0.99),
              "10x / 20x");
  std::printf("%-60s %10.2f %10.2f %10s\n", "late-bound by DISPID (general call, as before)", Median(general),
              Quantile(general, 0.99), "-");
  std::printf("%-60s %10.2f %10.2f %10s\n", "late-bound by name (typed call)", Median(byName), Quantile(byName, 0.99),
              "-");
  std::printf("%-60s %10.1f %10.1f\n", "late-bound by DISPID less early-bound, ns", Median(overhead),
              Quantile(overhead, 0.99));
  std::sort(merged.begin(), merged.end(),
            [](const Result& a, const Result& b) { return a.late / a.early > b.late / b.early; });
  std::printf("slowest ten (late-bound by DISPID / early-bound; early ns, late ns):\n");
  for (std::size_t i = 0; i < merged.size() && i < 10; ++i)
    std::printf("  %-58s %10.2f %8.1f %8.1f\n", merged[i].name.c_str(), merged[i].late / merged[i].early,
                merged[i].early, merged[i].late);
}

const int kPrinted = zqbench::RegisterReport(&PrintAllClasses);

}  // namespace
