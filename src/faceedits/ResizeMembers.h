// What the resizes of holes, rounds and bends share: the members of their own
// values (a double read and written through one slot each of the item's own
// interface), the gathering of face references that their collections' Add
// makes from the client's selected objects, and, for the resizes of rounds
// and bends (one design, the class data apart), the item members
// (get_Radius, put_Radius, GetFaces, SetFaces) and the collection's Add.
//
//   class CDResizeRound : public AutomationObject<CDResizeRound, IResizeRoundAuto, FeatureMembers,
//                                                 ConstructionMembers, ResizeFaceMembers> {
//    public:
//     using Internal = IResizeRoundInternal;  // : IResizeFacesInternal
//     ...
//   };
//
// Every failure these members report goes to the member's own site (the
// class's source and the member's name, no line stated).
#pragma once

#include "framework/Aggregate.h"
#include "framework/CollectionMembers.h"
#include "framework/ObjectConversion.h"
#include "internal/faceedits.h"

namespace resize_members {

// The face references the selected objects stand for, in order: each object
// must be a reference proxy; a first pass counts the references, one list of
// that many is filled in a second pass, each object's references behind those
// of the objects before it. The client's count and array are checked first
// (E_INVALIDARG, reported); an unpacking that fails is returned unreported,
// as is a list that cannot be had (E_OUTOFMEMORY); every other failure is
// reported, among them a reference count that changed between the passes
// (E_FAIL). The host is called with nothing when this fails.
HRESULT GatherFaceReferences(LONG count, SAFEARRAY** ppFaces, OwnedList* references, const ReportSite& site);

// The references each selected object stands for, appended to the list one
// object after the other (SetFaces): the same checks, every failure of a
// reference proxy reported, a temporary list that cannot be had E_OUTOFMEMORY
// (reported).
HRESULT CollectFaceReferences(LONG count, SAFEARRAY** ppFaces, OwnedList* references, const ReportSite& site);

// The automation objects of a feature's face references into the caller's
// array (the one it held destroyed when replaced) and their number. Every
// failure is returned unreported, the caller's count and array untouched.
HRESULT HandOutFaceReferences(OwnedList* references, LONG* pCount, SAFEARRAY** ppFaces);

}  // namespace resize_members

// The value members of a resize item: the outer object's own interface
// (Class::Internal; a failure, or an answer without it, is reported), then
// one slot; the getter clears the caller's double only then, right before
// the slot fills it. A null output is E_INVALIDARG, reported, before any host
// call. The slot's answer is returned unreported.
template <class Class, class Base>
class ResizeValueMembers : public Base {
 protected:
  template <class I>
  HRESULT ReadValue(HRESULT (STDMETHODCALLTYPE I::*get)(DOUBLE*), DOUBLE* pValue, const ReportSite& site) const {
    if (!pValue) return ReportFailure(E_INVALIDARG, site);
    ComPtr<typename Class::Internal> resize;
    RETURN_IF_FAILED_AT(site, this->QueryInternal(&resize));
    *pValue = 0.0;
    return (resize.Get()->*get)(pValue);
  }
  template <class I>
  HRESULT WriteValue(HRESULT (STDMETHODCALLTYPE I::*put)(DOUBLE), DOUBLE value, const ReportSite& site) const {
    ComPtr<typename Class::Internal> resize;
    RETURN_IF_FAILED_AT(site, this->QueryInternal(&resize));
    return (resize.Get()->*put)(value);
  }
};

// The members of a resize of rounds or of bends (Class::Internal derives from
// IResizeFacesInternal): the radius, and the feature's faces as the client's
// automation objects.
template <class Class, class Base>
class ResizeFaceMembers : public ResizeValueMembers<Class, Base> {
  using R = IResizeFacesInternal;

 public:
  STDMETHODIMP get_Radius(DOUBLE* pRadius) { return this->ReadValue(&R::GetRadius, pRadius, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP put_Radius(DOUBLE radius) { return this->WriteValue(&R::SetRadius, radius, ZQ_SITE(kUnstatedLine)); }

  // The count is 0 from the start and on every failure; the outer object's
  // failure is reported, an own interface it does not give is E_POINTER
  // (reported); the host's list and the conversions answer unreported.
  STDMETHODIMP GetFaces(LONG* pCount, SAFEARRAY** ppFaces) {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!pCount || !ppFaces) return ReportFailure(E_INVALIDARG, site);
    *pCount = 0;
    ComPtr<typename Class::Internal> resize;
    RETURN_IF_FAILED(OwnInterface(&resize, site));
    OwnedList references;
    RETURN_IF_FAILED(DropIfFailed(resize->GetFaces(references.get()), references));
    return resize_members::HandOutFaceReferences(&references, pCount, ppFaces);
  }

  // The references every selected object stands for become the feature's
  // faces, in order; nothing reaches the host unless every object gave its
  // references. Each reference is released once when the member ends.
  STDMETHODIMP SetFaces(LONG count, SAFEARRAY** ppFaces) {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    ComPtr<typename Class::Internal> resize;
    RETURN_IF_FAILED(OwnInterface(&resize, site));
    OwnedList references;
    RETURN_IF_FAILED(resize_members::CollectFaceReferences(count, ppFaces, &references, site));
    return resize->SetFaces(references.get());
  }

 private:
  // The failure of the outer object reported as it came; the own interface's
  // answer is not looked at: without the interface, E_POINTER (reported).
  template <class I>
  HRESULT OwnInterface(ComPtr<I>* resize, const ReportSite& site) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(site, this->Self().GetControllingUnknown(&outer));
    if (FAILED(this->QueryInternal(resize))) return ReportFailure(E_POINTER, site);
    return S_OK;
  }
};

// The Add of the resizes of rounds or of bends (Class::Internal derives from
// IResizeFacesCollectionInternal): the face references the selected objects
// stand for, with the radius, to the host's add; the new feature handed back.
// Every failure but the gathering's unreported ones is reported.
template <class Class, class Base>
class ResizeFaceCollectionMembers : public Base {
 public:
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppFaces, DOUBLE radius, IDispatch** ppFeature) {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppFeature) return ReportFailure(E_INVALIDARG, site);
    ComPtr<typename Class::Internal> resizes;
    RETURN_IF_FAILED_AT(site, this->QueryInternal(&resizes));
    OwnedList references;
    RETURN_IF_FAILED(resize_members::GatherFaceReferences(count, ppFaces, &references, site));
    ComPtr<IUnknown> created;
    const HRESULT added = DropIfFailed(
        resizes->Add(static_cast<LONG>(references.size()), references.data(), radius, created.put()), created);
    RETURN_IF_FAILED_AT(site, Delivered(added, created.Get()));
    return ReturnNewObject(created.Get(), ppFeature, site);
  }
};
