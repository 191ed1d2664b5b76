// Stitched surfaces (CDStitchSurface, CDStitchSurfaces): construction
// features that join several surfaces into one. The item carries the newer
// construction-feature layout, its input surfaces (read as the automation
// objects of the surfaces they stand for; replaced inside the
// reference-setting sequence) and its two stitch parameters; the collection
// adds one stitched feature of all the surfaces given, or (AddByMultiple) one
// per group of surfaces that stitch together, splitting a feature whose
// surfaces fall apart (CreateMultipleStitchFeatures, which splits again what
// falls apart again).
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/Persist.h"
#include "framework/blocks/ReferenceBracket.h"
#include "host/aututil.h"
#include "host/partbrep.h"
#include "host/partmodelling.h"
#include "host/partutility.h"
#include "host/taglist.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/proxies.h"
#include "internal/sectionrecords.h"
#include "internal/surfaces.h"
#include "surfaces/CalvaneLayout.h"
#include "surfaces/SurfaceEdits.h"

namespace {

constexpr SourceFile kStitchSurfacesFile{".\\src\\StitchSurfaces", nullptr};
constexpr Worker kCreateMultipleStitchFeatures{&kStitchSurfacesFile, "CreateMultipleStitchFeatures"};

// The adders' defaults for what the client leaves out.
constexpr LONG kStitchDefaultOption = 0;
constexpr DOUBLE kStitchDefaultTolerance = 1e-6;
// The feature status that says a stitched feature's surfaces fell apart.
constexpr LONG kStitchFellApart = 2752;
// The relation kind of a feature's inputs.
constexpr LONG kStitchInputs = 1;

// The option flag an adder passes: left out, 0; given, the automation
// utilities' integer conversion (103), its failure returned.
auto StitchOptionFlag(const VARIANT& option) {
  return Computed<LONG>([option](LONG* flag) {
    *flag = kStitchDefaultOption;
    return IsVariantMissing(option) ? S_OK : host::GetIntegerFromVariant(option, flag);
  });
}

// The groups of surfaces the host lists for a feature that fell apart (each a
// tag list of its own), deleted with the list.
class StitchGroups {
 public:
  StitchGroups() = default;
  StitchGroups(const StitchGroups&) = delete;
  StitchGroups& operator=(const StitchGroups&) = delete;
  ~StitchGroups() {
    for (LONG i = 0; i < groups_.GetSize(); ++i) delete groups_[i];
  }
  JArray<TAG_LIST*>* get() { return &groups_; }
  // Forgets the groups without deleting them (what a failed listing left is
  // not the list's).
  void Forget() { groups_.RemoveAll(); }
  LONG Count() const { return groups_.GetSize(); }
  // A copy of a group (none: empty).
  TAG_LIST Group(LONG index) const { return groups_[index] ? *groups_[index] : TAG_LIST(); }
  // Whether there is anything to split: two groups or more, one of them of
  // two surfaces or more.
  bool Splits() const {
    if (Count() < 2) return false;
    for (LONG i = 0; i < Count(); ++i)
      if (groups_[i] && groups_[i]->Count() >= 2) return true;
    return false;
  }

 private:
  JArray<TAG_LIST*> groups_;
};

// The grouping mode switched off when the scope ends.
class GroupingModeOff {
 public:
  GroupingModeOff() = default;
  GroupingModeOff(const GroupingModeOff&) = delete;
  GroupingModeOff& operator=(const GroupingModeOff&) = delete;
  ~GroupingModeOff() { host::SetSurfaceGroupingMode(0); }
};

// The groups of a feature that fell apart, when there is anything to split.
// A status that cannot be had is a feature that held together, and a listing
// of the groups that fails lists none (what it left is neither split nor
// deleted); neither failure is the adder's.
bool FellApart(IUnknown* feature, StitchGroups* groups) {
  LONG status = 0;
  if (FAILED(host::GetFeatureStatus(feature, &status)) || status != kStitchFellApart) return false;
  if (FAILED(host::GetSurfaceGroups(groups->get(), 1))) {
    groups->Forget();
    return false;
  }
  return groups->Splits();
}

// The binding object of the first group: the feature's first input (12096 /
// 12097), refreshed whether or not there is one.
ComPtr<IUnknown> StitchFirstInput(IUnknown* feature) {
  ComPtr<IUnknown> input;
  SectionRecord* inputs = nullptr;
  if (SUCCEEDED(host::GetFeatureSections(feature, kStitchInputs, &inputs, nullptr, nullptr, nullptr, nullptr)) &&
      inputs) {
    input = inputs[0].object;
    host::FreeFeatureSections(&inputs, nullptr);
  }
  host::RefreshRedefinedObject(input.Get());
  return input;
}

// One reference proxy over a group's surfaces: a moniker for each tag in the
// context (tags without one left out), listed, resolved and bound.
HRESULT StitchGroupProxy(const TAG_LIST& group, IUnknown* context, IUnknown* binding, ComPtr<IUnknown>* proxy) {
  const ReportSite site = kCreateMultipleStitchFeatures.At(kUnstatedLine);
  OwnedMoniker list;
  for (int t = 0; t < group.Count(); ++t) {
    const KernelTag tag = group.At(t);
    OwnedMoniker moniker;
    if (FAILED(DropIfFailed(host::CreateEntityMoniker(tag, tag, context, moniker.put(), 0, 1), moniker)) ||
        !moniker.Get())
      continue;
    PartMoniker handle = moniker.Get();
    if (!list.Get()) {
      RETURN_IF_FAILED_AT(site, DropIfFailed(host::CreateListMoniker(1, &handle, 0, 0, list.put()), list));
    } else {
      RETURN_IF_FAILED_AT(site, host::AppendListMoniker(1, &handle, list.Get()));
    }
  }
  ResolvedMonikerValues block;
  RETURN_IF_FAILED_AT(site,
                      DropIfFailed(host::ResolveMoniker(list.Get(), &block.first, block.second.put()), block.second));
  if (!binding) return ReportFailure(E_FAIL, site);
  ComPtr<IReferenceBinding> binder;
  RETURN_IF_FAILED_AT(site, QueryNonNull(binding, &binder));
  RETURN_IF_FAILED_AT(site, DropIfFailed(binder->MakeProxy(block.first, block.second.Get(), proxy->put(), 0, 0, nullptr,
                                                           nullptr, 0, 0, 0, 0),
                                         *proxy));
  if (!*proxy) return ReportFailure(E_POINTER, site);
  return S_OK;
}

// Splits a stitched feature whose surfaces fell apart into groups: the
// feature is redefined to the first group, and every further group of two
// surfaces or more gets a new stitched feature, appended to the output list
// (as its IDispatch, one reference). A feature that falls apart again is
// split the same way, its features appended to the same list; the grouping
// mode is switched on again after it. Runs inside the part-modelling bracket
// with the grouping mode on. A failure of a nested split is returned once the
// remaining groups are made.
HRESULT CreateMultipleStitchFeatures(IStitchSurfacesInternal* collection, IUnknown* feature,
                                     const StitchGroups& groups, OwnedInterfaces<IDispatch>* features, LONG optionFlag,
                                     DOUBLE tolerance) {
  const ReportSite site = kCreateMultipleStitchFeatures.At(kUnstatedLine);
  PartModellingBracket bracket(feature);
  host::SetSurfaceGroupingMode(1);
  GroupingModeOff modeOff;
  ComPtr<IUnknown> current(feature);
  ComPtr<IUnknown> context;
  RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetObjectContext(current.Get(), context.put(), 1), context));
  if (!context) return ReportFailure(E_POINTER, site);
  HRESULT nested = S_OK;
  for (LONG i = 0; i < groups.Count(); ++i) {
    const TAG_LIST group = groups.Group(i);
    if (group.Count() < 2) continue;
    const ComPtr<IUnknown> binding = i == 0 ? StitchFirstInput(current.Get()) : current;
    ComPtr<IUnknown> proxy;
    RETURN_IF_FAILED(StitchGroupProxy(group, context.Get(), binding.Get(), &proxy));
    IUnknown* references[] = {proxy.Get()};
    if (i == 0) {
      ComPtr<IStitchSurfaceInternal> stitched;
      RETURN_IF_FAILED_AT(site, QueryNonNull(current.Get(), &stitched));
      RETURN_IF_FAILED_AT(site, stitched->Redefine(binding.Get(), 1, references, optionFlag, tolerance));
      host::RefreshRedefinedObject(current.Get());
    } else {
      current = nullptr;
      RETURN_IF_FAILED_AT(site,
                          DropIfFailed(collection->Add(1, references, optionFlag, tolerance, current.put()), current));
      if (!current) return ReportFailure(E_POINTER, site);
      ComPtr<IDispatch> made;
      RETURN_IF_FAILED_AT(site, QueryNonNull(current.Get(), &made));
      RETURN_IF_FAILED(features->get()->Add(made.Get()));
      made.Detach();
    }
    StitchGroups subgroups;
    if (FellApart(current.Get(), &subgroups)) {
      const HRESULT hr =
          CreateMultipleStitchFeatures(collection, current.Get(), subgroups, features, optionFlag, tolerance);
      if (FAILED(hr) && SUCCEEDED(nested)) nested = hr;
      host::SetSurfaceGroupingMode(1);
    }
  }
  return nested;
}

// AddByMultiple's work: one stitched feature of all the surfaces, split when
// they fall apart; every feature made handed out (the count written with the
// array; none when the host's add made no feature). A split that failed is
// the result, and then nothing is handed out: the caller's count and array
// stay as they came (the features made stay in the document). The grouping
// mode is on throughout.
HRESULT AddStitchedByMultiple(IStitchSurfacesInternal* collection, LONG count, IUnknown** surfaces, LONG optionFlag,
                              DOUBLE tolerance, LONG* pFeatureCount, SAFEARRAY** ppFeatures, ReportSite site) {
  host::SetSurfaceGroupingMode(1);
  GroupingModeOff modeOff;
  ComPtr<IUnknown> feature;
  const HRESULT added = DropIfFailed(collection->Add(count, surfaces, optionFlag, tolerance, feature.put()), feature);
  if (FAILED(added)) return added;
  // No feature made: none handed out (count 0), with the add's own success code.
  if (!feature) {
    RETURN_IF_FAILED(HandOutDispatches(0, nullptr, pFeatureCount, ppFeatures));
    return added;
  }
  OwnedInterfaces<IDispatch> features;
  ComPtr<IDispatch> first;
  RETURN_IF_FAILED_AT(site, QueryNonNull(feature.Get(), &first));
  RETURN_IF_FAILED(features.get()->Add(first.Get()));
  first.Detach();
  HRESULT split = S_OK;
  StitchGroups groups;
  if (FellApart(feature.Get(), &groups))
    split = CreateMultipleStitchFeatures(collection, feature.Get(), groups, &features, optionFlag, tolerance);
  RETURN_IF_FAILED(split);
  RETURN_IF_FAILED(HandOutDispatches(static_cast<LONG>(features.size()), features.data(), pFeatureCount, ppFeatures));
  return split;
}

}  // namespace

class CDStitchSurface
    : public AutomationObject<CDStitchSurface, IStitchSurfaceAuto, FeatureMembers, ConstructionMembers> {
 public:
  static constexpr const FeatureOptions& kFeature = kCalvaneLayoutFeature;

  // The automation objects of the surfaces the inputs reference: every
  // input's kernel entities, each asked of the object that owns the bodies
  // (the feature's parent's ISurfaceSetSource); entities without an object
  // are left out. No entities, no parent or surface set, or no object at all
  // is reported. The count is written with the array.
  STDMETHODIMP GetSurfaces(LONG* pCount, SAFEARRAY** ppSurfaces) override {
    if (!pCount || !ppSurfaces) return E_INVALIDARG;
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IStitchSurfaceInternal> stitched;
    RETURN_IF_FAILED(QueryInternal(&stitched));
    OwnedList inputs;
    RETURN_IF_FAILED(ReadCountedReferences(stitched.Get(), &IStitchSurfaceInternal::GetInputs, &inputs));
    TAG_LIST entities;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      ComPtr<IMultiProxy> input;
      if (FAILED(QueryNonNull(inputs[i], &input))) continue;
      TAG_LIST tags;
      RETURN_IF_FAILED(input->GetEntities(&tags, 0, 0));
      for (int t = 0; t < tags.Count(); ++t) entities.Append(tags.At(t));
    }
    if (entities.Count() == 0) return ReportFailure(E_FAIL, site);
    ComPtr<IUnknown> parent;
    RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetParentObject(outer, IID_IUnknown, parent.put_void()), parent));
    if (!parent) return ReportFailure(E_POINTER, site);
    ComPtr<ISurfaceSetSource> surfaceSet;
    RETURN_IF_FAILED_AT(site, QueryNonNull(parent.Get(), &surfaceSet));
    OwnedInterfaces<IDispatch> surfaces;
    for (int t = 0; t < entities.Count(); ++t) {
      ComPtr<IUnknown> object;
      if (FAILED(DropIfFailed(surfaceSet->GetEntityObject(entities.At(t), IID_IDispatch, object.put_void()), object)) ||
          !object)
        continue;
      ComPtr<IDispatch> surface;
      RETURN_IF_FAILED(QueryNonNull(object.Get(), &surface));
      RETURN_IF_FAILED(surfaces.get()->Add(surface.Get()));
      surface.Detach();
    }
    if (surfaces.size() == 0) return ReportFailure(E_FAIL, site);
    return HandOutDispatches(static_cast<LONG>(surfaces.size()), surfaces.data(), pCount, ppSurfaces);
  }

  // Replaces the inputs (the client's objects unpacked as IUnknown) inside
  // the reference-setting sequence. Nothing is reported.
  STDMETHODIMP SetSurfaces(LONG count, SAFEARRAY** ppSurfaces) override {
    if (count != 0 && !ppSurfaces) return E_INVALIDARG;
    if (count != 0) RETURN_IF_FAILED(CheckClientArray(count, *ppSurfaces, ClientElements::Objects));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ReferenceReplacementBracket bracket(outer);
    ComPtr<IStitchSurfaceInternal> stitched;
    RETURN_IF_FAILED(QueryInternal(&stitched));
    UnpackedArray unpacked(VT_UNKNOWN, count);
    if (count != 0) RETURN_IF_FAILED(unpacked.Unpack(*ppSurfaces));
    return stitched->SetInputs(count, reinterpret_cast<IUnknown**>(unpacked.data()));
  }

  // The two stitch parameters, read together (slot 8); a setter writes both
  // (slot 9) only when its own changes. The flag reads VARIANT_TRUE for any
  // value but 0 and is written 1 or 0. Nothing is reported.
  STDMETHODIMP get_StitchOption(VARIANT_BOOL* pOption) override {
    return ReadParameters(pOption, [pOption](LONG flag, DOUBLE) {
      *pOption = flag != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    });
  }
  STDMETHODIMP put_StitchOption(VARIANT_BOOL option) override {
    const LONG wanted = option != 0 ? 1 : 0;
    return WriteParameters([wanted](LONG* flag, DOUBLE*) { return std::exchange(*flag, wanted) != wanted; });
  }
  STDMETHODIMP get_StitchTolerance(DOUBLE* pTolerance) override {
    return ReadParameters(pTolerance, [pTolerance](LONG, DOUBLE tolerance) { *pTolerance = tolerance; });
  }
  STDMETHODIMP put_StitchTolerance(DOUBLE tolerance) override {
    // Not exactly equal (a NaN never is): written.
    return WriteParameters(
        [tolerance](LONG*, DOUBLE* held) { return !(std::exchange(*held, tolerance) == tolerance); });
  }

 private:
  template <class Write>
  HRESULT ReadParameters(const void* output, Write&& write) {
    if (!output) return E_INVALIDARG;
    ComPtr<IStitchSurfaceInternal> stitched;
    RETURN_IF_FAILED(QueryInternal(&stitched));
    LONG flag = 0;
    DOUBLE tolerance = 0;
    RETURN_IF_FAILED(stitched->GetParameters(&flag, &tolerance));
    write(flag, tolerance);
    return S_OK;
  }
  template <class Change>
  HRESULT WriteParameters(Change&& change) {
    ComPtr<IStitchSurfaceInternal> stitched;
    RETURN_IF_FAILED(QueryInternal(&stitched));
    LONG flag = 0;
    DOUBLE tolerance = 0;
    RETURN_IF_FAILED(stitched->GetParameters(&flag, &tolerance));
    return change(&flag, &tolerance) ? stitched->SetParameters(flag, tolerance) : S_OK;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDStitchSurface)

class CDStitchSurfaces : public AutomationObject<CDStitchSurfaces, IStitchSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The surfaces (a count of 0: none, no array needed), the option flag (0
  // when left out) and the tolerance (0.000001 when left out).
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppSurfaces, VARIANT optionFlag, VARIANT tolerance,
                   IDispatch** ppFeature) override {
    return AddNew(&IStitchSurfacesInternal::Add, ppFeature, ZQ_NEW(kUnstatedLine), count,
                  ClientObjectList(count, ppSurfaces, kZeroNeedsNoArray), StitchOptionFlag(optionFlag),
                  OptionalDouble(tolerance, kStitchDefaultTolerance));
  }

  STDMETHODIMP AddByMultiple(LONG count, SAFEARRAY** ppSurfaces, LONG* pFeatureCount, SAFEARRAY** ppFeatures,
                             VARIANT optionFlag, VARIANT tolerance) override {
    return HandTo(AddStitchedByMultiple, count, ClientObjectList(count, ppSurfaces, kZeroNeedsNoArray),
                  StitchOptionFlag(optionFlag), OptionalDouble(tolerance, kStitchDefaultTolerance),
                  Output(pFeatureCount), Output(ppFeatures), ZQ_SITE(kUnstatedLine));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDStitchSurfaces)
