// Shared functions around host features: the name getter behind every
// feature's name property, the renaming of a feature's page in the docked
// pane, the construction features' edges, and the way the weldment classes
// reach the features of their assembly occurrences. They run inside the
// calling member's frame and report, where they do, under their own names
// with the source path ".\src\Pautoutl".
#pragma once

#include "framework/NonCopyable.h"
#include "ole/comptr.h"
#include "ole/oleauto.h"

struct IFeatureInternal;

// GetTextSourceObject, the named-owner lookup: the object whose display texts
// (and names) stand for the given one: the model's named object when the
// object answers IModelInternal and its slot 80 gives one, else the object
// itself (null for null). A failed slot 80 counts as none. Held while the
// caller uses it.
ComPtr<IUnknown> TextSourceObject(IUnknown* object);

// The first (name text reader 13014, form 1) and the second (label text
// reader 13041) display text of the object's text source, as a new BSTR of
// all its characters; a failure of the reader leaves the output unwritten.
enum class DisplayText { First, Second };
HRESULT GetDisplayText(IUnknown* object, DisplayText which, BSTR* pText);

// The feature's name text less its last character, as a new BSTR (a text of
// no characters gives a null BSTR): selector 0 reads IFeatureInternal slot
// 26, any other slot 6. A null feature or output is E_FAIL; a failing getter
// leaves the output as it was.
HRESULT GetFeatureName(IFeatureInternal* feature, BSTR* pName, LONG selector);

// A host name text as a client sees it: a new BSTR of the text less its last
// character (a text of no characters, or none, gives a null BSTR) into
// *pName. Also called the host name text.
HRESULT HostNameToClient(BSTR text, BSTR* pName);

// After a rename: every page of the docked pane's sheet for the object's
// document that shows an object (it answers the page query) is sent the new
// name. Finding no persist manager, pane, sheet or page is S_OK.
HRESULT UpdateVorbarFeatureName(IUnknown* object, BSTR name);

// The edges of a construction feature as IDispatch; edge type 2 is
// E_INVALIDARG before the feature is asked.
HRESULT GetEdgesOfConstructionFeature(IUnknown* feature, LONG edgeType, IDispatch** ppEdges);

// A feature's occurrence items, as the part-modelling services list them
// (37028: a count and an array from the COM task allocator): every item left
// in the list is released and the array freed when the list goes. A failed
// listing holds no items (what it left is not the list's).
class OccurrenceItemList : NonCopyable {
 public:
  ~OccurrenceItemList();
  // The host's list of the feature's items: its result (a list without an
  // array holds no items).
  HRESULT Read(IUnknown* feature);
  LONG Count() const { return count_; }
  IUnknown* operator[](LONG index) const { return items_[index]; }
  // The item at index with the list's reference; its place is nulled.
  IUnknown* Take(LONG index);

 private:
  LONG count_ = 0;
  IUnknown** items_ = nullptr;
};

// The automation objects of a feature's occurrences, as a new SAFEARRAY of
// VT_DISPATCH into *ppArray on success only; a feature without occurrences is
// E_FAIL.
HRESULT GetFeatureOccurrences(IUnknown* feature, SAFEARRAY** ppArray);
// The occurrence item of the feature that resolves to the object (compared
// by identity), with one reference; none is E_FAIL with the output untouched.
HRESULT FindFeatureOccurrenceItem(IUnknown* feature, IUnknown* object, IUnknown** ppItem);

// Members of the feature of one occurrence (the item FindFeatureOccurrenceItem
// finds for the object): the IFeatureInternal edges, faces, faces by ray and
// six-value call, and the IExtentFeatureInternal caps and side faces, each
// result handed out as IDispatch.
HRESULT GetOccurrenceFeatureEdges(IUnknown* feature, IUnknown* object, LONG edgeType, IDispatch** ppEdges);
HRESULT GetOccurrenceFeatureFaces(IUnknown* feature, IUnknown* object, LONG faceType, IDispatch** ppFaces);
HRESULT GetOccurrenceFeatureFacesByRay(IUnknown* feature, IUnknown* object, double v1, double v2, double v3,
                                       double v4, double v5, double v6, IDispatch** ppFaces);
HRESULT PassSixArgsToOccurrenceFeature(IUnknown* feature, IUnknown* object, LONG_PTR v1, LONG_PTR v2, LONG_PTR v3,
                                       LONG_PTR v4, LONG_PTR v5, LONG_PTR v6);
HRESULT GetOccurrenceFeatureTopCaps(IUnknown* feature, IUnknown* object, IDispatch** ppFaces);
HRESULT GetOccurrenceFeatureBottomCaps(IUnknown* feature, IUnknown* object, IDispatch** ppFaces);
HRESULT GetOccurrenceFeatureSideFaces(IUnknown* feature, IUnknown* object, IDispatch** ppFaces);
