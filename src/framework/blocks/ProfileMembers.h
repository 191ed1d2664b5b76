// Features built from profiles, both halves: the item members over the host's
// IProfileFeatureInternal (a block, like the common feature members), and the
// two ways an Add turns a client's profiles into the host's profile array.
//
// Item members (C++ names): get_Profile, put_Profile, ProfileEntryFive,
// ProfileEntrySix (the first and second profile value), GetProfiles and
// SetProfiles. A class stacks ProfileMembers beside FeatureMembers and
// declares the ones it has; get_Profile and put_Profile report as its
// kFeature.reports says (profile, profileArgument).
#pragma once

#include "framework/blocks/FeatureMembers.h"
#include "framework/AutomationUtilities.h"
#include "base/jarray.h"

namespace profile_members {
// put_Profile's work: the profile's IUnknown (a failed query reported at the
// site) to IProfileFeatureInternal slot 4.
HRESULT PutProfile(IUnknown* outer, IDispatch* profile, const ReportSite& site);
// The profiles (slot 7) as the client's count and array of IDispatch; a
// feature without profiles goes through the unpack and the repack with none.
HRESULT GetProfiles(IUnknown* outer, LONG* pCount, SAFEARRAY** ppProfiles);
// The client's profiles as a new VT_UNKNOWN array with lower bound 1 to
// slot 8 (the member has refused a count of 0 and a null array).
HRESULT SetProfiles(IUnknown* outer, LONG count, SAFEARRAY* profiles);
}  // namespace profile_members

template <class Class, class Base>
class ProfileMembers : public Base {
 public:
  STDMETHODIMP get_Profile(IDispatch** ppProfile) {
    return this->template GetDispatch<IProfileFeatureInternal>(
        &IProfileFeatureInternal::GetProfile, ppProfile,
        ObjectConversion{true, this->Site("get_Profile", FeatureOptionsOf<Class>().reports.profile)});
  }
  STDMETHODIMP put_Profile(IDispatch* profile) {
    return RunOnOuter(this->Self(), profile != nullptr, [&](IUnknown* outer) {
      return profile_members::PutProfile(outer, profile,
                                         this->Site("put_Profile", FeatureOptionsOf<Class>().reports.profileArgument));
    });
  }
  STDMETHODIMP ProfileEntryFive(LONG value) {
    return this->template Forward<IProfileFeatureInternal>(&IProfileFeatureInternal::ApplyFirstProfileValue, value);
  }
  STDMETHODIMP ProfileEntrySix(LONG value) {
    return this->template Forward<IProfileFeatureInternal>(&IProfileFeatureInternal::ApplySecondProfileValue, value);
  }
  STDMETHODIMP GetProfiles(LONG* pCount, SAFEARRAY** ppProfiles) {
    return RunOnOuter(this->Self(), pCount && ppProfiles,
                      [&](IUnknown* outer) { return profile_members::GetProfiles(outer, pCount, ppProfiles); });
  }
  // A count of 0 or a null array pointer is E_INVALIDARG before anything else.
  STDMETHODIMP SetProfiles(LONG count, SAFEARRAY** ppProfiles) {
    return RunOnOuter(this->Self(), count != 0 && ppProfiles,
                      [&](IUnknown* outer) { return profile_members::SetProfiles(outer, count, *ppProfiles); });
  }
};

// The profile array an Add hands the host: as many IUnknown pointers as the
// count, each with one reference, released when the array goes. The client's
// count and array pass CheckClientArray before they are read.
class ProfileArray {
 public:
  ProfileArray() = default;
  ProfileArray(const ProfileArray&) = delete;
  ProfileArray& operator=(const ProfileArray&) = delete;
  ~ProfileArray();

  // The multi-profile Adds: the first count profiles of the client's array.
  HRESULT Unpack(LONG count, SAFEARRAY** ppProfiles);
  // The general Add of the extruded collections: the same, but a count of 0
  // or a null array pointer is no error: the host then receives a count of 0
  // and no array.
  HRESULT UnpackIfGiven(LONG count, SAFEARRAY** ppProfiles);

  LONG Count() const { return items_.GetSize(); }
  // Null when there are none.
  IUnknown** Data() const { return items_.GetData(); }

 private:
  JArray<IUnknown*> items_;  // the growable pointer array
};

// The single-profile form of an Add: the profile alone in a new zero-based
// array (its IUnknown in a VT_UNKNOWN array), handed to the multi-profile
// form as add(1, &array) and destroyed afterwards; that form's result is the
// result. A null profile is E_INVALIDARG at once.
template <class MultiProfileAdd>
HRESULT WrapSingleProfile(IDispatch* profile, MultiProfileAdd&& add) {
  if (!profile) return E_INVALIDARG;
  SafeArrayPtr array;
  RETURN_IF_FAILED(CreateSafeArrayFromValues(1, &profile, VT_DISPATCH, array.put()));
  SAFEARRAY* single = array.Get();
  return add(LONG{1}, &single);
}
