// The adders of the revolved collections (the protrusions' and the cutouts'
// are the same member for member): two workers, a finite revolution and one
// placed by a key point, each reached by a single-profile form (the profile
// alone in a new array, the caller's values) and a multi-profile form (the
// caller's count and array, the constant 1 in place of the side value or of
// the second long), and the general Add with the axis, a leading value and
// two groups of five values. The workers report the failed queries of the
// axis, the key point and the new feature under their own names; Add reports
// its host call and the new feature's query.
#pragma once

#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/ExtrudedAdders.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/CollectionMembers.h"

// The host call of a general revolved Add (the revolved collections' Add, the
// models' AddRevolvedProtrusion) once the internal interface is at hand: the
// axis's IUnknown (a null axis passes as null), the profiles unpacked when
// given, each group's object resolved to its internal reference (null passes
// as null), failures returned unreported; then the adder with the profiles,
// the axis, the leading value and the two groups (the values in the shape of
// the extruded Add's, each group's object replaced by its reference), its
// failure reported at the site; the new object in *created.
template <class I, class... P, class Value>
HRESULT CallRevolvedAdd(I* internal, HRESULT (STDMETHODCALLTYPE I::*add)(P...), LONG count, SAFEARRAY** ppProfiles,
                        IDispatch* axis, const ExtrudedPassedValues<Value>& values, IDispatch* firstObject,
                        IDispatch* secondObject, const ReportSite& site, ComPtr<IUnknown>* created) {
  OptionalIdentity axisIdentity(axis);
  RETURN_IF_FAILED(axisIdentity.Resolve());
  ProfileArray profiles;
  RETURN_IF_FAILED(profiles.UnpackIfGiven(count, ppProfiles));
  ComPtr<IUnknown> first, second;
  RETURN_IF_FAILED(ResolveReferenceObject(firstObject, first.put()));
  RETURN_IF_FAILED(ResolveReferenceObject(secondObject, second.put()));
  const ExtrudedPassedValues<Value>& v = values;
  RETURN_IF_FAILED_AT(
      site, DropIfFailed((internal->*add)(profiles.Count(), profiles.Data(), axisIdentity.Pass(), v.leading, v.first1,
                                          v.first2, v.first3, first.Get(), v.first5, v.second1, v.second2, v.second3,
                                          second.Get(), v.second5, created->put()),
                         *created));
  return S_OK;
}

template <class Class, class Base>
class RevolvedAdders : public Base {
 public:
  // ---------------------------------------------------------------- one profile
  STDMETHODIMP AddFinite(IDispatch* profile, IDispatch* axis, LONG side, VARIANT value1, VARIANT value2,
                         IDispatch** ppFeature) {
    return WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** profiles) {
      return AddFiniteMultiWrap(count, profiles, axis, side, value1, value2, ppFeature);
    });
  }
  STDMETHODIMP AddFiniteByKeyPoint(IDispatch* profile, IDispatch* axis, IDispatch* keyPoint, LONG value1, LONG value2,
                                   VARIANT value, IDispatch** ppFeature) {
    return WrapSingleProfile(profile, [&](LONG count, SAFEARRAY** profiles) {
      return AddFiniteByKeyPointMultiWrap(count, profiles, axis, keyPoint, value1, value2, value, ppFeature);
    });
  }

  // ---------------------------------------------------------------- several profiles
  STDMETHODIMP AddFiniteMulti(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, VARIANT value1, VARIANT value2,
                              IDispatch** ppFeature) {
    return AddFiniteMultiWrap(count, ppProfiles, axis, 1, value1, value2, ppFeature);
  }
  STDMETHODIMP AddFiniteByKeyPointMulti(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, IDispatch* keyPoint,
                                        LONG value1, VARIANT value, IDispatch** ppFeature) {
    return AddFiniteByKeyPointMultiWrap(count, ppProfiles, axis, keyPoint, value1, 1, value, ppFeature);
  }

  // ---------------------------------------------------------------- the axis and two groups
  // A null output is refused before any host call; a null axis, null
  // profiles (any count) and null group objects pass to the host as nothing.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, LONG value, LONG first1, LONG first2,
                   DOUBLE first3, IDispatch* firstObject, LONG first5, LONG second1, LONG second2, DOUBLE second3,
                   IDispatch* secondObject, LONG second5, IDispatch** ppFeature) {
    const ReportSite site = this->Site("Add", kUnstatedLine);
    if (!ppFeature) return E_INVALIDARG;
    ComPtr<typename Class::Internal> features;
    RETURN_IF_FAILED(this->QueryInternal(&features));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(CallRevolvedAdd(
        features.Get(), &Class::Internal::Add, count, ppProfiles, axis,
        ExtrudedPassedValues<LONG>{value, first1, first2, first3, first5, second1, second2, second3, second5},
        firstObject, secondObject, site, &created));
    return ReturnNewObject(created.Get(), ppFeature, site);
  }

 private:
  // The workers. A null output, profile array pointer, axis or key point is
  // E_INVALIDARG before any host call, a count the array does not hold too
  // (the checked unpack); the host's failure is returned unreported, the
  // VARIANTs reach it as the caller gave them.
  HRESULT AddFiniteMultiWrap(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, LONG side, VARIANT value1,
                             VARIANT value2, IDispatch** ppFeature) {
    const ReportSite site = this->Site("AddFiniteMultiWrap", kUnstatedLine);
    if (!ppFeature || !ppProfiles || !axis) return E_INVALIDARG;
    ComPtr<typename Class::Internal> features;
    RETURN_IF_FAILED(this->QueryInternal(&features));
    ComPtr<IUnknown> axisIdentity;
    RETURN_IF_FAILED(IdentityOf(axis, &axisIdentity, site));
    ProfileArray profiles;
    RETURN_IF_FAILED(profiles.Unpack(count, ppProfiles));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(
        features->AddFinite(profiles.Count(), profiles.Data(), axisIdentity.Get(), side, value1, value2, created.put()),
        created));
    return ReturnNewObject(created.Get(), ppFeature, site);
  }
  // The profiles are unpacked before the key point and the axis are asked for.
  HRESULT AddFiniteByKeyPointMultiWrap(LONG count, SAFEARRAY** ppProfiles, IDispatch* axis, IDispatch* keyPoint,
                                       LONG value1, LONG value2, VARIANT value, IDispatch** ppFeature) {
    const ReportSite site = this->Site("AddFiniteByKeyPointMultiWrap", kUnstatedLine);
    if (!ppFeature || !ppProfiles || !axis || !keyPoint) return E_INVALIDARG;
    ComPtr<typename Class::Internal> features;
    RETURN_IF_FAILED(this->QueryInternal(&features));
    ProfileArray profiles;
    RETURN_IF_FAILED(profiles.Unpack(count, ppProfiles));
    ComPtr<IUnknown> point, axisIdentity;
    RETURN_IF_FAILED(IdentityOf(keyPoint, &point, site));
    RETURN_IF_FAILED(IdentityOf(axis, &axisIdentity, site));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(features->AddFiniteByKeyPoint(profiles.Count(), profiles.Data(), axisIdentity.Get(),
                                                                point.Get(), value1, value2, value, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppFeature, site);
  }
};
