// What the profile, profile-set and sketch classes share: the opening members
// of their collections (the item first, then a value, the application and
// the parent), and the members of sketches and component sketches and of
// their collections.
#pragma once

#include "framework/blocks/ObjectMembers.h"
#include "framework/blocks/Style.h"
#include "internal/sketches.h"

// The opening members of the profiles, profile-sets and sketches collections
// (internal interfaces derived from ISketchCollectionInternal): slot 4 hands
// a value on, slot 5 the application and slot 6 the parent, both directly
// (the application's failed IDispatch query reported at Class::kApplicationLine).
template <class Class, class Base>
class SketchCollectionMembers : public Base {
 public:
  STDMETHODIMP PassValue4(LONG_PTR value) {
    return this->template Forward<typename Class::Internal>(&ISketchCollectionInternal::PassValue4, value);
  }
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return GetObjectOf<typename Class::Internal>(
        this->Self(), &ISketchCollectionInternal::GetApplication, ppApplication,
        ObjectConversion{true, this->Site("get_Application", Class::kApplicationLine)});
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return GetObjectOf<typename Class::Internal>(this->Self(), &ISketchCollectionInternal::GetParent, ppParent,
                                                 ObjectConversion{true, this->Site("get_Parent", 0)});
  }
};

// ------------------------------------------------------------ sketches
// What a sketch (CDSketch) and a component sketch (CDComponentSketch) share:
// the host's sketch is a profile set with a flag word (ISketchFlags) and a
// style (IStyledElement). Run in the frame; defined in sketchmembers.cpp.

// The sketch's profiles collection, directly; every sketch has one, so none
// is E_FAIL (the output nulled first).
HRESULT ProfilesOfSketch(const AggregatableBase& self, IDispatch** ppProfiles, const ReportSite& site) noexcept;
// The document engine's attribute sets of the outer object, filling the
// output itself (not cleared first).
HRESULT SketchAttributeSets(const AggregatableBase& self, IDispatch** ppSets) noexcept;
// The style object, directly; none is success with the output null.
HRESULT StyleOfSketch(const AggregatableBase& self, IDispatch** ppStyle, const ReportSite& site) noexcept;
// Whether the sketch shows its colours (bit 0x40); a null output is
// E_INVALIDARG reported at the site.
HRESULT ReadSketchColours(const AggregatableBase& self, VARIANT_BOOL* pShow, const ReportSite& site) noexcept;
// Switches the colours on for VARIANT_TRUE and off for 0, inside the
// part-modelling bracket; any other value changes nothing.
HRESULT SwitchSketchColours(const AggregatableBase& self, VARIANT_BOOL show) noexcept;

// The members of a sketch on IProfileSetInternal, its style and its colours.
// The class states kApplicationLine and kColoursLine (the report lines of
// get_Application and get_ShowSketchColors) and kTypeCode (the first 32 bits
// of its dispatch identifier).
template <class Class, class Base>
class SketchMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return GetObjectOf<IProfileSetInternal>(
        this->Self(), &IProfileSetInternal::GetApplication, ppApplication,
        ObjectConversion{true, this->Site("get_Application", Class::kApplicationLine)});
  }
  STDMETHODIMP get_Profiles(IDispatch** ppProfiles) {
    return ProfilesOfSketch(this->Self(), ppProfiles, this->Site("get_Profiles", 0));
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return GetObjectOf<IProfileSetInternal>(this->Self(), &IProfileSetInternal::GetParent, ppParent,
                                            ObjectConversion{false, this->Site("get_Parent", 0)});
  }
  STDMETHODIMP get_AttributeSets(IDispatch** ppSets) { return SketchAttributeSets(this->Self(), ppSets); }
  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* pPresent) {
    return IsAttributeSetPresentOn(this->Self(), name, pPresent);
  }
  // Renames the sketch; the docked pane is not told.
  STDMETHODIMP put_Name(BSTR name) { return this->Forward(&IProfileSetInternal::SetName, name); }
  STDMETHODIMP Call8() { return this->Forward(&IProfileSetInternal::Call8); }
  // The object type code, asking nothing.
  STDMETHODIMP get_Type(LONG* pType) {
    if (!pType) return E_INVALIDARG;
    *pType = Class::kTypeCode;
    return S_OK;
  }
  STDMETHODIMP get_Style(IDispatch** ppStyle) {
    return StyleOfSketch(this->Self(), ppStyle, this->Site("get_Style", 0));
  }
  STDMETHODIMP put_Style(IDispatch* style) { return SetElementStyle(this->Self(), style); }
  STDMETHODIMP get_ShowSketchColors(VARIANT_BOOL* pShow) {
    return ReadSketchColours(this->Self(), pShow, this->Site("get_ShowSketchColors", Class::kColoursLine));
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
// sketch marked with Class::kNewSketchBits. Class::Internal has PassValue7
// and AddSketch.
template <class Class, class Base>
class SketchListMembers : public Base {
 public:
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) {
    return GetObjectOf<typename Class::Internal>(this->Self(), &ISketchCollectionInternal::GetItem, ppItem,
                                                 ObjectConversion{false, this->Site("Item", 0)}, index);
  }
  STDMETHODIMP PassValue7(LONG_PTR value) { return this->Forward(&Class::Internal::PassValue7, value); }
  STDMETHODIMP Add(IDispatch** ppSketch) {
    return RunInFrame([&]() -> HRESULT {
      if (!ppSketch) return E_INVALIDARG;
      ComPtr<typename Class::Internal> sketches;
      RETURN_IF_FAILED(this->QueryInternal(&sketches));
      ComPtr<IUnknown> sketch;
      RETURN_IF_FAILED(sketches->AddSketch(sketch.put()));
      MarkNewSketch(sketch.Get(), Class::kNewSketchBits);
      return HandOutObject(sketch.Get(), ppSketch, ObjectConversion{false, this->Site("Add", 0)});
    });
  }
};
