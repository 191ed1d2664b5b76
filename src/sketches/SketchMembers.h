// What the profile, profile-set and sketch classes share: the opening members
// of their collections (the item first, then a value, the application and
// the parent), and the members of sketches and component sketches and of
// their collections.
#pragma once

#include "framework/CollectionMembers.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/ObjectMembers.h"
#include "framework/blocks/Style.h"
#include "internal/features.h"
#include "internal/sketches.h"

// The opening members of the profiles, profile-sets and sketches collections
// (internal interfaces derived from ISketchCollectionInternal): slot 4 hands
// a value on, slot 5 the application and slot 6 the parent, both directly
// (the application's failed IDispatch query reported at Class::kApplicationLine);
// no object is success with the output null.
template <class Class, class Base>
class SketchCollectionMembers : public Base {
 public:
  STDMETHODIMP PassValue4(LONG_PTR value) {
    return this->template Forward<typename Class::Internal>(&ISketchCollectionInternal::PassValue4, value);
  }
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->template GetDispatch<typename Class::Internal>(&ISketchCollectionInternal::GetApplication,
                                                                ppApplication,
                                                                ZQ_DIRECT(Class::kApplicationLine).OrNothing());
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->template GetDispatch<typename Class::Internal>(&ISketchCollectionInternal::GetParent, ppParent,
                                                                ZQ_DIRECT(0).OrNothing());
  }
};

// ------------------------------------------------------------ sketches
// What a sketch (CDSketch) and a component sketch (CDComponentSketch) share:
// the host's sketch is a profile set with a flag word (ISketchFlags) and a
// style (IStyledElement). Workers of the members below, defined in
// SketchMembers.cpp.

// The sketch's profiles collection, directly; every sketch has one, so none
// is E_FAIL (the output nulled first).
HRESULT ProfilesOfSketch(const AggregatableBase& self, IDispatch** ppProfiles, const ReportSite& site);
// The document engine's attribute sets of the outer object, filling the
// output itself (not cleared first).
HRESULT SketchAttributeSets(const AggregatableBase& self, IDispatch** ppSets);
// Whether the sketch shows its colours (bit 0x40); a null output is
// E_INVALIDARG reported at the site.
HRESULT ReadSketchColours(const AggregatableBase& self, VARIANT_BOOL* pShow, const ReportSite& site);
// Switches the colours on for VARIANT_TRUE and off for 0, inside the
// part-modelling bracket; any other value changes nothing.
HRESULT SwitchSketchColours(const AggregatableBase& self, VARIANT_BOOL show);

// The members of a sketch on IProfileSetInternal (Class::Internal), its
// style and its colours. The class states kApplicationLine and kColoursLine
// (the report lines of get_Application and get_ShowSketchColors); its object
// type code is the TypeCodeMember block's.
template <class Class, class Base>
class SketchMembers : public Base {
  using I = IProfileSetInternal;

 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->template GetDispatch<I>(&I::GetApplication, ppApplication,
                                         ZQ_DIRECT(Class::kApplicationLine).OrNothing());
  }
  STDMETHODIMP get_Profiles(IDispatch** ppProfiles) {
    return ProfilesOfSketch(this->Self(), ppProfiles, ZQ_SITE(0));
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->template GetDispatch<I>(&I::GetParent, ppParent, ZQ_ON_SUCCESS(0).OrNothing());
  }
  STDMETHODIMP get_AttributeSets(IDispatch** ppSets) { return SketchAttributeSets(this->Self(), ppSets); }
  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* pPresent) {
    return IsAttributeSetPresentOn(this->Self(), name, pPresent);
  }
  // Renames the sketch; the docked pane is not told.
  STDMETHODIMP put_Name(BSTR name) { return this->template Forward<I>(&I::SetName, name); }
  STDMETHODIMP Call8() { return this->template Forward<I>(&I::Call8); }
  // The style object, directly; none is success with the output null.
  STDMETHODIMP get_Style(IDispatch** ppStyle) {
    return this->template GetDispatch<IStyledElement>(&IStyledElement::GetStyle, ppStyle, ZQ_DIRECT(0).OrNothing());
  }
  STDMETHODIMP put_Style(IDispatch* style) { return SetElementStyle(this->Self(), style); }
  STDMETHODIMP get_ShowSketchColors(VARIANT_BOOL* pShow) {
    return ReadSketchColours(this->Self(), pShow, ZQ_SITE(Class::kColoursLine));
  }
  STDMETHODIMP put_ShowSketchColors(VARIANT_BOOL show) { return SwitchSketchColours(this->Self(), show); }
};

// Marks a sketch a collection has just made with the bits of its flag word;
// neither the query nor the call is examined.
inline void MarkNewSketch(IUnknown* sketch, LONG bits) {
  ComPtr<ISketchFlags> flags;
  if (sketch && SUCCEEDED(sketch->QueryInterface(IID_ISketchFlags, flags.put_void())) && flags)
    flags->SetFlags(bits, 1);
}

// The members of the sketches and component-sketches collections beyond the
// opening ones (SketchCollectionMembers): the item, a value, and a new
// sketch marked with Class::kNewSketchBits, handed back as every Add does
// (ReturnNewObject). Class::Internal has PassValue7 and AddSketch.
template <class Class, class Base>
class SketchListMembers : public Base {
 public:
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) {
    return this->template GetDispatch<typename Class::Internal>(&ISketchCollectionInternal::GetItem, ppItem,
                                                                ZQ_ON_SUCCESS(0).OrNothing(), index);
  }
  STDMETHODIMP PassValue7(LONG_PTR value) { return this->Forward(&Class::Internal::PassValue7, value); }
  STDMETHODIMP Add(IDispatch** ppSketch) {
    if (!ppSketch) return E_INVALIDARG;
    ComPtr<typename Class::Internal> sketches;
    RETURN_IF_FAILED(this->QueryInternal(&sketches));
    ComPtr<IUnknown> sketch;
    RETURN_IF_FAILED(DropIfFailed(sketches->AddSketch(sketch.put()), sketch));
    MarkNewSketch(sketch.Get(), Class::kNewSketchBits);
    return ReturnNewObject(sketch.Get(), ppSketch, ZQ_SITE(0));
  }
};
