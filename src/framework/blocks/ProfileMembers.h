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
#include "framework/blocks/ObjectArrays.h"
#include "framework/AutomationUtilities.h"

namespace profile_members {
// The profile list a host feature reads at slot Get of its interface I (a
// count and a SAFEARRAY of IUnknown that the reader destroys) as the client's
// count and array of IDispatch; a feature without profiles goes through the
// unpack and the repack with none. A worker of the worker form (HandTo).
template <class I, HRESULT (STDMETHODCALLTYPE I::*Get)(LONG*, SAFEARRAY**)>
HRESULT ReadProfileList(I* feature, LONG* pCount, SAFEARRAY** ppProfiles) {
  LONG count = 0;
  SafeArrayPtr profiles;
  RETURN_IF_FAILED(DropIfFailed((feature->*Get)(&count, profiles.put()), profiles));
  return HandOutHostObjects(count, profiles.Detach(), EmptyHostList::ThroughHelpers, pCount, ppProfiles);
}
// The client's profiles (*ppProfiles) as a new VT_UNKNOWN array with lower
// bound 1 to slot Set of I, with the count (the member has refused a count of
// 0 and a null array pointer); the new array is destroyed afterwards.
template <class I, HRESULT (STDMETHODCALLTYPE I::*Set)(LONG, SAFEARRAY*)>
HRESULT WriteProfileList(I* feature, LONG count, SAFEARRAY** ppProfiles) {
  SafeArrayPtr copy;
  RETURN_IF_FAILED(CopyClientObjects(count, *ppProfiles, copy.put()));
  return (feature->*Set)(count, copy.Get());
}
}  // namespace profile_members

template <class Class, class Base>
class ProfileMembers : public Base {
  using P = IProfileFeatureInternal;

 public:
  STDMETHODIMP get_Profile(IDispatch** ppProfile) {
    return this->GetDispatch(&P::GetProfile, ppProfile, ZQ_DIRECT(Reports().profile));
  }
  STDMETHODIMP put_Profile(IDispatch* profile) {
    return this->Forward(&P::SetProfile, Identity(profile, ZQ_SITE(Reports().profileArgument)));
  }
  STDMETHODIMP ProfileEntryFive(LONG_PTR value) { return this->Forward(&P::ApplyFirstProfileValue, value); }
  STDMETHODIMP ProfileEntrySix(LONG_PTR value) { return this->Forward(&P::ApplySecondProfileValue, value); }
  STDMETHODIMP GetProfiles(LONG* pCount, SAFEARRAY** ppProfiles) {
    return this->HandTo(profile_members::ReadProfileList<P, &P::GetProfiles>, Output(pCount), Output(ppProfiles));
  }
  // A count of 0 or a null array pointer is E_INVALIDARG before anything else.
  STDMETHODIMP SetProfiles(LONG count, SAFEARRAY** ppProfiles) {
    if (count == 0 || !ppProfiles) return E_INVALIDARG;
    return this->HandTo(profile_members::WriteProfileList<P, &P::SetProfiles>, count, ppProfiles);
  }

 private:
  static constexpr const FeatureReports& Reports() { return FeatureOptionsOf<Class>().reports; }
};

// The profile array an Add hands the host: as many IUnknown pointers as the
// count, each with one reference, released when the array goes. The client's
// count and array pass CheckClientArray before they are read; storage that
// cannot be had is std::bad_alloc (E_OUTOFMEMORY at the face, unreported).
class ProfileArray {
 public:
  // The multi-profile Adds: the first count profiles of the client's array.
  HRESULT Unpack(LONG count, SAFEARRAY** ppProfiles);
  // The general Add of the extruded collections: the same, but a count of 0
  // or a null array pointer is no error: the host then receives a count of 0
  // and no array.
  HRESULT UnpackIfGiven(LONG count, SAFEARRAY** ppProfiles);

  LONG Count() const { return static_cast<LONG>(items_.size()); }
  // Null when there are none.
  IUnknown** Data() { return items_.data(); }

 private:
  OwnedList items_;
};

// An Add's profile argument handed to the host as the very array the client
// passed, beside the client's count (an adapter of the one-line forms,
// framework/Adapters.h): a null array pointer, or a count the array does not
// hold (CheckClientArray), is E_INVALIDARG before any host call.
class ClientProfiles : public adapt::Adapter {
 public:
  ClientProfiles(LONG count, SAFEARRAY** ppProfiles) : count_(count), profiles_(ppProfiles) {}
  HRESULT Check() const {
    return profiles_ ? CheckClientArray(count_, *profiles_, ClientElements::Objects) : E_INVALIDARG;
  }
  HRESULT Resolve() const { return S_OK; }
  SAFEARRAY* Pass() const { return *profiles_; }

 protected:
  LONG count_;
  SAFEARRAY** profiles_;
};

// An Add's profile argument as the host's profile array (an adapter of the
// one-line forms, beside the client's count): a null array pointer, or a
// count the array does not hold (CheckClientArray), is E_INVALIDARG before
// any host call; the profiles are unpacked when the forms resolve the
// adapters, and released after the host call.
class UnpackedProfiles : public ClientProfiles {
 public:
  using ClientProfiles::ClientProfiles;
  HRESULT Resolve() { return array_.Unpack(count_, profiles_); }
  IUnknown** Pass() { return array_.Data(); }

 private:
  ProfileArray array_;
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
