// The adders of the extruded collections (the protrusions' and the cutouts'
// are the same member for member): five workers, one per kind of extent, each
// reached by a single-profile form (the profile alone in a new array, the
// caller's first value) and a multi-profile form (the caller's count and
// array, first value 1), and the general Add that takes both extents in full.
// A class states in an ExtrudedAddOptions constant `kAdds` whether its
// workers report and whether a planar face that bounds a from-to feature
// becomes a reference plane on it.
#pragma once

#include "framework/blocks/ExtentMembers.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/ProfileMembers.h"

struct ExtrudedAddOptions {
  // The workers report the failed queries of their objects (not the key
  // point's new feature).
  bool reports = true;
  // From-to: a bound that is one planar face passes as a new reference plane
  // on it, each bound as its IUnknown; otherwise the bounds pass as the
  // caller gave them (each checked for its IUnknown first).
  bool planeOnFace = true;
};

// The bounds of a from-to feature as its host receives them: the objects
// (planes, faces) or the reference planes made on planar faces, each with one
// reference.
HRESULT PrepareFromToBounds(IDispatch* from, IDispatch* to, bool planeOnFace, const ReportSite& site,
                            ComPtr<IUnknown>* hostFrom, ComPtr<IUnknown>* hostTo);

// One extent of the general Add as the client gives it: the object resolved
// to an internal reference, the extent-reference record's object, kind and
// value, and the extent. (The values around them pass to the host as they
// are.)
struct ExtrudedExtentArgs {
  IDispatch* object;
  IDispatch* reference;
  LONG referenceKind;
  double referenceValue;
  ExtentValues extent;
};
// What the general Add's host call receives besides the client's values.
struct ExtrudedAddRecords {
  ComPtr<IUnknown> firstObject, secondObject;
  OwnedExtentReference firstReference, secondReference;
  ExtentRecord firstExtent, secondExtent;
};
// Fills the records: the two objects, then the two extent-reference objects
// resolved to their internal references (or their IUnknown; a failure there
// is returned), then the two extent records.
HRESULT FillExtrudedAddRecords(const ExtrudedExtentArgs& first, const ExtrudedExtentArgs& second,
                               ExtrudedAddRecords* records);

// The values of a general Add that its host call receives unchanged, in
// their order: the one before the sides, then each side's two values, double
// and value around its object (the models' extruded adder passes them
// pointer-sized, the extruded collections as 32-bit values).
template <class Value>
struct ExtrudedPassedValues {
  Value leading;
  Value first1, first2;
  double first3;
  Value first5;
  Value second1, second2;
  double second3;
  Value second5;
};

// The host call of a general Add (the extruded collections' Add, the models'
// AddExtrudedProtrusion) once its extent kinds agree and the internal
// interface is at hand: the profiles unpacked when given and the records
// filled (failures returned unreported), then the adder with the profiles,
// the values, the objects and the records, its failure reported at the site;
// the new object in *created.
template <class I, class... P, class Value>
HRESULT CallExtrudedAdd(I* internal, HRESULT (STDMETHODCALLTYPE I::*add)(P...), LONG count, SAFEARRAY** ppProfiles,
                        const ExtrudedPassedValues<Value>& values, const ExtrudedExtentArgs& first,
                        const ExtrudedExtentArgs& second, const ReportSite& site, ComPtr<IUnknown>* created) {
  ProfileArray profiles;
  RETURN_IF_FAILED(profiles.UnpackIfGiven(count, ppProfiles));
  ExtrudedAddRecords records;
  RETURN_IF_FAILED(FillExtrudedAddRecords(first, second, &records));
  const ExtrudedPassedValues<Value>& v = values;
  RETURN_IF_FAILED_AT(
      site, DropIfFailed((internal->*add)(profiles.Count(), profiles.Data(), v.leading, v.first1, v.first2, v.first3,
                                          records.firstObject.Get(), v.first5, v.second1, v.second2, v.second3,
                                          records.secondObject.Get(), v.second5, records.firstReference.get(),
                                          records.secondReference.get(), &records.firstExtent, &records.secondExtent,
                                          created->put()),
                         *created));
  return S_OK;
}

template <class Class, class Base>
class ExtrudedAdders : public Base {
 public:
  // ---------------------------------------------------------------- one profile
  STDMETHODIMP AddFinite(IDispatch* profile, LONG a, LONG b, DOUBLE distance, IDispatch** ppFeature) {
    return WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** profiles) {
      return AddFiniteMultiWrap(count, profiles, a, b, distance, ppFeature);
    });
  }
  STDMETHODIMP AddFromTo(IDispatch* profile, LONG a, IDispatch* from, IDispatch* to, IDispatch** ppFeature) {
    return WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** profiles) {
      return AddFromToMultiWrap(count, profiles, a, from, to, ppFeature);
    });
  }
  STDMETHODIMP AddThroughNext(IDispatch* profile, LONG a, LONG b, IDispatch** ppFeature) {
    return WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** profiles) {
      return AddThroughNextMultiWrap(count, profiles, a, b, ppFeature);
    });
  }
  STDMETHODIMP AddThroughAll(IDispatch* profile, LONG a, LONG b, IDispatch** ppFeature) {
    return WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** profiles) {
      return AddThroughAllMultiWrap(count, profiles, a, b, ppFeature);
    });
  }
  STDMETHODIMP AddFiniteByKeyPoint(IDispatch* profile, LONG a, LONG b, IDispatch* keyPoint, LONG c,
                                   IDispatch** ppFeature) {
    return WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** profiles) {
      return AddFiniteByKeyPointMultiWrap(count, profiles, a, b, keyPoint, c, ppFeature);
    });
  }

  // ---------------------------------------------------------------- several profiles
  STDMETHODIMP AddFiniteMulti(LONG count, SAFEARRAY** ppProfiles, LONG b, DOUBLE distance, IDispatch** ppFeature) {
    return AddFiniteMultiWrap(count, ppProfiles, 1, b, distance, ppFeature);
  }
  STDMETHODIMP AddFromToMulti(LONG count, SAFEARRAY** ppProfiles, IDispatch* from, IDispatch* to,
                              IDispatch** ppFeature) {
    return AddFromToMultiWrap(count, ppProfiles, 1, from, to, ppFeature);
  }
  STDMETHODIMP AddThroughNextMulti(LONG count, SAFEARRAY** ppProfiles, LONG b, IDispatch** ppFeature) {
    return AddThroughNextMultiWrap(count, ppProfiles, 1, b, ppFeature);
  }
  STDMETHODIMP AddThroughAllMulti(LONG count, SAFEARRAY** ppProfiles, LONG b, IDispatch** ppFeature) {
    return AddThroughAllMultiWrap(count, ppProfiles, 1, b, ppFeature);
  }
  STDMETHODIMP AddFiniteByKeyPointMulti(LONG count, SAFEARRAY** ppProfiles, LONG b, IDispatch* keyPoint, LONG c,
                                        IDispatch** ppFeature) {
    return AddFiniteByKeyPointMultiWrap(count, ppProfiles, 1, b, keyPoint, c, ppFeature);
  }

  // ---------------------------------------------------------------- both extents in full
  // Refused before any host call: a null output, an extent pair whose kinds
  // do not go together (reported), a count the array does not hold.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppProfiles, LONG value3, LONG value4, LONG value5, DOUBLE value6,
                   IDispatch* firstObject, LONG value8, IDispatch* firstReference, LONG firstReferenceKind,
                   DOUBLE firstReferenceValue, LONG firstKind, LONG firstSide, DOUBLE firstOffset, LONG firstType,
                   LONG firstLong1, LONG firstLong2, DOUBLE firstDouble1, DOUBLE firstDouble2, LONG value20,
                   LONG value21, DOUBLE value22, IDispatch* secondObject, LONG value24, IDispatch* secondReference,
                   LONG secondReferenceKind, DOUBLE secondReferenceValue, LONG secondKind, LONG secondSide,
                   DOUBLE secondOffset, LONG secondType, LONG secondLong1, LONG secondLong2, DOUBLE secondDouble1,
                   DOUBLE secondDouble2, IDispatch** ppFeature) {
    const ReportSite site = this->Site("Add", kUnstatedLine);
    if (!ppFeature) return E_INVALIDARG;
    RETURN_IF_FAILED_AT(site, CheckExtentPair(firstKind, secondKind));
    ComPtr<typename Class::Internal> features;
    RETURN_IF_FAILED(this->QueryInternal(&features));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(CallExtrudedAdd(
        features.Get(), &Class::Internal::Add, count, ppProfiles,
        ExtrudedPassedValues<LONG>{value3, value4, value5, value6, value8, value20, value21, value22, value24},
        {firstObject, firstReference, firstReferenceKind, firstReferenceValue,
         {firstKind, firstSide, firstOffset, firstType, firstLong1, firstLong2, firstDouble1, firstDouble2}},
        {secondObject, secondReference, secondReferenceKind, secondReferenceValue,
         {secondKind, secondSide, secondOffset, secondType, secondLong1, secondLong2, secondDouble1, secondDouble2}},
        site, &created));
    return ReturnNewObject(created.Get(), ppFeature, site);
  }

 private:
  // The workers. A null output or a null object is E_INVALIDARG before any
  // host call; the host's failure is returned unreported.
  HRESULT AddFiniteMultiWrap(LONG count, SAFEARRAY** ppProfiles, LONG a, LONG b, double distance,
                             IDispatch** ppFeature) {
    return Work(count, ppProfiles, ppFeature, "AddFiniteMultiWrap", [&](auto* features, ProfileArray& profiles,
                                                                        IUnknown** created) {
      return features->AddFinite(profiles.Count(), profiles.Data(), a, b, distance, created);
    });
  }
  HRESULT AddThroughNextMultiWrap(LONG count, SAFEARRAY** ppProfiles, LONG a, LONG b, IDispatch** ppFeature) {
    return Work(count, ppProfiles, ppFeature, "AddThroughNextMultiWrap",
                [&](auto* features, ProfileArray& profiles, IUnknown** created) {
                  return features->AddThroughNext(profiles.Count(), profiles.Data(), a, b, created);
                });
  }
  HRESULT AddThroughAllMultiWrap(LONG count, SAFEARRAY** ppProfiles, LONG a, LONG b, IDispatch** ppFeature) {
    return Work(count, ppProfiles, ppFeature, "AddThroughAllMultiWrap",
                [&](auto* features, ProfileArray& profiles, IUnknown** created) {
                  return features->AddThroughAll(profiles.Count(), profiles.Data(), a, b, created);
                });
  }
  HRESULT AddFromToMultiWrap(LONG count, SAFEARRAY** ppProfiles, LONG a, IDispatch* from, IDispatch* to,
                             IDispatch** ppFeature) {
    if (!from || !to) return E_INVALIDARG;
    return Work(count, ppProfiles, ppFeature, "AddFromToMultiWrap",
                [&](auto* features, ProfileArray& profiles, IUnknown** created) {
                  ComPtr<IUnknown> hostFrom, hostTo;
                  RETURN_IF_FAILED(PrepareFromToBounds(from, to, Class::kAdds.planeOnFace,
                                                       WorkerSite("AddFromToMultiWrap"), &hostFrom, &hostTo));
                  return features->AddFromTo(profiles.Count(), profiles.Data(), a, hostFrom.Get(), hostTo.Get(),
                                             created);
                });
  }
  // The new feature's failed IDispatch query is not reported here.
  HRESULT AddFiniteByKeyPointMultiWrap(LONG count, SAFEARRAY** ppProfiles, LONG a, LONG b, IDispatch* keyPoint,
                                       LONG c, IDispatch** ppFeature) {
    if (!keyPoint) return E_INVALIDARG;
    return Work(count, ppProfiles, ppFeature, nullptr,
                [&](auto* features, ProfileArray& profiles, IUnknown** created) {
                  ComPtr<IUnknown> point;
                  RETURN_IF_FAILED(IdentityOf(keyPoint, &point, WorkerSite("AddFiniteByKeyPointMultiWrap")));
                  return features->AddFiniteByKeyPoint(profiles.Count(), profiles.Data(), a, b, point.Get(), c,
                                                       created);
                });
  }

  // The common part: the collection's interface, the profiles unpacked, the
  // worker's own step and its host call, the new feature handed back
  // (reported under `reporting` when named).
  template <class Step>
  HRESULT Work(LONG count, SAFEARRAY** ppProfiles, IDispatch** ppFeature, const char* reporting, Step&& step) {
    if (!ppFeature || !ppProfiles) return E_INVALIDARG;
    ComPtr<typename Class::Internal> features;
    RETURN_IF_FAILED(this->QueryInternal(&features));
    ProfileArray profiles;
    RETURN_IF_FAILED(profiles.Unpack(count, ppProfiles));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(step(features.Get(), profiles, created.put()), created));
    return ReturnNewObject(created.Get(), ppFeature, reporting ? WorkerSite(reporting) : this->Site("", 0));
  }
  static ReportSite WorkerSite(const char* worker) {
    return Base::Site(worker, Class::kAdds.reports ? kUnstatedLine : 0);
  }
};
