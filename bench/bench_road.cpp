// The road of one request: the models collection's AddExtrudedProtrusion with
// two profiles and both sides' extents, late-bound by name (GetIDsOfNames,
// then Invoke with 35 arguments) against the same call early-bound through
// the vtable interface. Both run the whole member: the profile array
// unpacked, the extent records filled, the host's add, the context of the new
// feature (part-modelling services 12077) and the model found for it. Every
// run checks that each call did that host work once and gave back every
// reference. The ratio comes from the two calls alternating within one run
// (BM_RoadAddExtrudedProtrusionAlternating); the lone runs give each call's
// time.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <vector>

#include "alternate.h"
#include "framework/Factory.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/utility.h"
#include "idl/models.h"
#include "idl/sketches.h"
#include "internal/documents.h"
#include "internal/models.h"
#include "internal/proxies.h"
#include "ratio.h"

namespace {

// A light host object, laid out as a host written in C lays out its objects:
// one vtable of IUnknown's three slots and the slots the call reaches, every
// other slot answering E_NOTIMPL. It answers IUnknown and the interfaces it is
// given with itself (the slots they use must not collide), and IDispatch
// through its automation face when it has one. Its references are counted but
// it lives as long as the benchmark session.
using Slot = void*;
constexpr int kSlots = 96;

// What the host heard during a run: one add, one owner, one model lookup and
// one context per call.
struct HostCalls {
  long adds = 0, owners = 0, lookups = 0, contexts = 0;
};
HostCalls g_calls;

struct LightObject {
  const Slot* vtbl;
  std::vector<IID> answers;
  ComPtr<IUnknown> face;  // the inner IUnknown of its automation object
  LightObject* model = nullptr;  // what the slots hand out
  LONG refs = 1;

  IUnknown* Unknown() { return reinterpret_cast<IUnknown*>(this); }
};

HRESULT STDMETHODCALLTYPE NotModelled() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE LightQueryInterface(LightObject* self, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  bool mine = IsEqualIID(riid, IID_IUnknown);
  for (const IID& iid : self->answers) mine = mine || IsEqualIID(riid, iid);
  if (mine) {
    ++self->refs;
    *ppv = self;
    return S_OK;
  }
  if (self->face && IsEqualIID(riid, IID_IDispatch)) return self->face->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE LightAddRef(LightObject* self) { return static_cast<ULONG>(++self->refs); }
ULONG STDMETHODCALLTYPE LightRelease(LightObject* self) { return static_cast<ULONG>(--self->refs); }

// The models collection's slot 32: the new feature (the session's one).
HRESULT STDMETHODCALLTYPE AddExtrudedProtrusion(LightObject* self, LONG count, IUnknown** profiles, LONG_PTR, LONG_PTR,
                                                LONG_PTR, DOUBLE, IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR, DOUBLE,
                                                IUnknown*, LONG_PTR,
                                                const ExtentReferenceRecord*, const ExtentReferenceRecord*,
                                                const ExtentRecord* extent1, const ExtentRecord* extent2,
                                                IUnknown** ppFeature) {
  if (count != 2 || !profiles || !profiles[1] || !extent1 || !extent2 || !ppFeature) return E_INVALIDARG;
  ++g_calls.adds;
  *ppFeature = self->model->Unknown();  // the feature stands in for itself: the model
  ++self->model->refs;
  return S_OK;
}
// The model's reference binding (slot 5) and model lookup (slot 81): the model
// is its own reference and its own model.
HRESULT STDMETHODCALLTYPE GetOwner(LightObject* self, IUnknown** owner) {
  ++g_calls.owners;
  ++self->refs;
  *owner = self->Unknown();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetModelOfReference(LightObject* self, IUnknown*, LONG, IUnknown** model) {
  ++g_calls.lookups;
  ++self->refs;
  *model = self->Unknown();
  return S_OK;
}

std::array<Slot, kSlots> Vtable(std::initializer_list<std::pair<int, Slot>> reached) {
  std::array<Slot, kSlots> slots;
  slots.fill(reinterpret_cast<Slot>(&NotModelled));
  slots[0] = reinterpret_cast<Slot>(&LightQueryInterface);
  slots[1] = reinterpret_cast<Slot>(&LightAddRef);
  slots[2] = reinterpret_cast<Slot>(&LightRelease);
  for (const auto& [slot, function] : reached) slots[static_cast<std::size_t>(slot)] = function;
  return slots;
}

struct Road {
  Road() {
    host::SetOrdinalJournalEnabled(false);
    factory = new CPartDispatchObjectFactory();
    factory->AddRef();
    model.answers = {IID_IModelInternal, IID_IReferenceBinding};
    model.vtbl = modelSlots.data();
    models.answers = {IID_IModelsInternal};
    models.vtbl = modelsSlots.data();
    models.model = &model;
    for (LightObject& profile : profiles) {
      profile.vtbl = profileSlots.data();
      factory->CreateAggregatedObject(profile.Unknown(), &DIID_Profile, profile.face.put());
    }
    factory->CreateAggregatedObject(model.Unknown(), &DIID_Model, model.face.put());
    factory->CreateAggregatedObject(models.Unknown(), &DIID_Models, models.face.put());
    if (models.face) {
      models.face->QueryInterface(IID_IModelsAuto, early.put_void());
      models.face->QueryInterface(IID_IDispatch, late.put_void());
    }
    // The profiles as a client holds them: the IDispatch of each.
    array.Attach(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
    for (LONG i = 0; i < 2; ++i) {
      ComPtr<IDispatch> profile;
      if (profiles[static_cast<std::size_t>(i)].face)
        profiles[static_cast<std::size_t>(i)].face->QueryInterface(IID_IDispatch, profile.put_void());
      SafeArrayPutElement(array.Get(), &i, profile.Get());
    }
  }
  ~Road() {
    array.Reset();
    early = nullptr;
    late = nullptr;
    models.face = nullptr;
    model.face = nullptr;
    for (LightObject& profile : profiles) profile.face = nullptr;
    factory->Release();
  }
  bool Ready() const { return early && late && model.face && profiles[0].face && profiles[1].face; }
  // The references the host objects hold: back where they were after every
  // call when the layer and the caller release what they were given.
  LONG Refs() const { return model.refs + models.refs + profiles[0].refs + profiles[1].refs; }

  std::array<Slot, kSlots> modelSlots = Vtable({{5, reinterpret_cast<Slot>(&GetOwner)},
                                                {81, reinterpret_cast<Slot>(&GetModelOfReference)}});
  std::array<Slot, kSlots> modelsSlots = Vtable({{32, reinterpret_cast<Slot>(&AddExtrudedProtrusion)}});
  std::array<Slot, kSlots> profileSlots = Vtable({});
  LightObject model, models;
  std::array<LightObject, 2> profiles;
  // The context of the new feature: its model.
  host::ScopedOrdinal<host::Module::PartModelling, 12077> context{[this](IUnknown*, IUnknown** out, LONG) {
    ++g_calls.contexts;
    ++model.refs;
    *out = model.Unknown();
    return S_OK;
  }};
  CPartDispatchObjectFactory* factory = nullptr;
  ComPtr<IModelsAuto> early;
  ComPtr<IDispatch> late;
  SafeArrayPtr array;
};

Road& TheRoad() {
  static Road road;
  return road;
}

// Both calls must do the same host work: per call one add, one owner, one
// model lookup and one context, no error report, and every reference given
// back. Check reports the adds and lookups per call as counters and fails the
// run otherwise.
class SameWork {
 public:
  explicit SameWork(const Road& road)
      : road_(road), calls_(g_calls), refs_(road.Refs()), reports_(host::ErrorJournal().size()) {}
  void Check(benchmark::State& state, int callsPerIteration) const {
    const double n = static_cast<double>(state.iterations()) * callsPerIteration;
    if (n == 0) return;
    const double adds = static_cast<double>(g_calls.adds - calls_.adds) / n;
    const double owners = static_cast<double>(g_calls.owners - calls_.owners) / n;
    const double lookups = static_cast<double>(g_calls.lookups - calls_.lookups) / n;
    const double contexts = static_cast<double>(g_calls.contexts - calls_.contexts) / n;
    const double reports = static_cast<double>(host::ErrorJournal().size() - reports_) / n;
    const double refs = static_cast<double>(road_.Refs() - refs_) / n;
    state.counters["adds"] = adds;
    state.counters["lookups"] = lookups;
    if (adds != 1 || owners != 1 || lookups != 1 || contexts != 1 || reports != 0 || refs != 0) {
      std::fprintf(stderr, "per call: %g adds, %g owners, %g lookups, %g contexts, %g reports, %g references kept\n",
                   adds, owners, lookups, contexts, reports, refs);
      state.SkipWithError("the call did not do the road's host work once");
    }
  }

 private:
  const Road& road_;
  HostCalls calls_;
  LONG refs_;
  std::size_t reports_;
};

// Side 1 by offset (173) 25 mm, side 2 without an extent (44).
struct Side {
  LONG kind;
  double offset;
};
constexpr Side kSides[2] = {{173, 0.025}, {44, 0.0}};

// The early-bound call: the member through the vtable interface.
class EarlyCall {
 public:
  explicit EarlyCall(Road& road) : road_(road), profiles_(road.array.Get()) {}
  bool operator()() {
    IDispatch* model = nullptr;
    const HRESULT hr = road_.early->AddExtrudedProtrusion(
        2, &profiles_, 0, 0, 0, 0.0, nullptr, 0, nullptr, 0, 0.0, kSides[0].kind, 1, kSides[0].offset, 0, 0, 0, 0.0,
        0.0, 0, 0, 0.0, nullptr, 0, nullptr, 0, 0.0, kSides[1].kind, 1, kSides[1].offset, 0, 0, 0, 0.0, 0.0, &model);
    if (FAILED(hr) || !model) return false;
    model->Release();
    return true;
  }

 private:
  Road& road_;
  SAFEARRAY* profiles_;
};

// As a macro calls it: the member's name looked up on every call, then
// Invoke with the same arguments as VARIANTs (last first).
class LateCall {
 public:
  explicit LateCall(Road& road) : road_(road), profiles_(road.array.Get()) {
    std::vector<VARIANT> args;  // in the member's order
    auto add = [&](VARTYPE vt, LONG l, double d) {
      VARIANT v;
      VariantInit(&v);
      v.vt = vt;
      if (vt == VT_I4) v.lVal = l;
      if (vt == VT_R8) v.dblVal = d;
      if (vt == VT_DISPATCH) v.pdispVal = nullptr;
      args.push_back(v);
    };
    add(VT_I4, 2, 0);
    VARIANT array;
    VariantInit(&array);
    array.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    array.pparray = &profiles_;
    args.push_back(array);
    add(VT_I4, 0, 0);
    for (const Side& side : kSides) {
      add(VT_I4, 0, 0), add(VT_I4, 0, 0), add(VT_R8, 0, 0.0), add(VT_DISPATCH, 0, 0), add(VT_I4, 0, 0);
      add(VT_DISPATCH, 0, 0), add(VT_I4, 0, 0), add(VT_R8, 0, 0.0);
      add(VT_I4, side.kind, 0), add(VT_I4, 1, 0), add(VT_R8, 0, side.offset);
      add(VT_I4, 0, 0), add(VT_I4, 0, 0), add(VT_I4, 0, 0), add(VT_R8, 0, 0.0), add(VT_R8, 0, 0.0);
    }
    reversed_.assign(args.rbegin(), args.rend());
    params_ = DISPPARAMS{reversed_.data(), nullptr, static_cast<UINT>(reversed_.size()), 0};
  }
  LateCall(const LateCall&) = delete;
  LateCall& operator=(const LateCall&) = delete;
  bool operator()() {
    LPOLESTR name = const_cast<LPOLESTR>(u"AddExtrudedProtrusion");
    DISPID id = DISPID_UNKNOWN;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = road_.late->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    if (SUCCEEDED(hr)) hr = road_.late->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params_, &result, nullptr, nullptr);
    const bool made = SUCCEEDED(hr) && result.vt == VT_DISPATCH && result.pdispVal;
    VariantClear(&result);
    return made;
  }

 private:
  Road& road_;
  SAFEARRAY* profiles_;  // the by-reference array argument points here
  std::vector<VARIANT> reversed_;
  DISPPARAMS params_{};
};

Road* ReadyRoad(benchmark::State& state) {
  Road& road = TheRoad();
  if (road.Ready()) return &road;
  state.SkipWithError("no automation objects (is PART.tlb beside the program?)");
  return nullptr;
}

// One of the calls alone, for its time per call.
template <class Call>
void RunAlone(benchmark::State& state) {
  Road* road = ReadyRoad(state);
  if (!road) return;
  Call call(*road);
  const SameWork work(*road);
  for (auto _ : state) {
    if (!call()) {
      state.SkipWithError("the call failed");
      return;
    }
  }
  work.Check(state, 1);
}
void BM_RoadAddExtrudedProtrusionEarlyBound(benchmark::State& state) { RunAlone<EarlyCall>(state); }
BENCHMARK(BM_RoadAddExtrudedProtrusionEarlyBound);
void BM_RoadAddExtrudedProtrusionLateBound(benchmark::State& state) { RunAlone<LateCall>(state); }
BENCHMARK(BM_RoadAddExtrudedProtrusionLateBound);

// The ratio: the two calls alternating in blocks within one run
// (alternate.h), with the early-bound and the late-bound time per call as
// counters beside it. A block of the early-bound call takes a third of a
// millisecond or more.
constexpr int kBlock = 1024;
void BM_RoadAddExtrudedProtrusionAlternating(benchmark::State& state) {
  Road* road = ReadyRoad(state);
  if (!road) return;
  EarlyCall early(*road);
  LateCall late(*road);
  const SameWork work(*road);
  if (!zqbench::Alternate(state, kBlock, late, early, {"late_ns", "early_ns", "late/early"})) return;
  work.Check(state, 2 * kBlock);
}
BENCHMARK(BM_RoadAddExtrudedProtrusionAlternating);

ZQ_BENCH_RATIO_COUNTER("road: AddExtrudedProtrusion late-bound by name / early-bound",
                       "BM_RoadAddExtrudedProtrusionAlternating", "late/early", 3.0);

}  // namespace
