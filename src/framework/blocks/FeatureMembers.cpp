/*
 * Does the work behind those feature members that need more than a plain forward. The calling
 * member passes in its outer object, and most functions query it for IFeatureInternal first,
 * returning a failed query at once. Names can go through the part-modelling services instead, and
 * the style and association paths start from the outer object itself. No state is kept here
 * between calls.
 */
#include "framework/blocks/FeatureMembers.h"

#include "framework/blocks/SuppressVariable.h"
#include "framework/ObjectConversion.h"
#include "framework/AutomationUtilities.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "host/partutility.h"
#include "base/text.h"
#include "internal/documents.h"
#include "framework/blocks/ObjectArrays.h"

namespace feature_members {

namespace {

HRESULT FeatureOf(IUnknown* outer, ComPtr<IFeatureInternal>* feature) { return QueryNonNull(outer, feature); }

// A new BSTR of every character of the host's text.
HRESULT TextToBstr(const GUserText& text, BSTR* pText) {
  BSTR copy = SysAllocStringLen(text.GetText(), text.GetNumChars());
  // Even zero characters give a non-null, empty BSTR, so null means that memory ran out; the
  // output is then left unwritten.
  if (!copy) return E_OUTOFMEMORY;
  *pText = copy;
  return S_OK;
}

}  // namespace

HRESULT GetName(IUnknown* outer, NameSource source, BSTR* pName) {
  if (source == NameSource::PartServices) {
    GUserText text;
    RETURN_IF_FAILED(host::GetObjectNameText(outer, &text, 0));
    return TextToBstr(text, pName);
  }
  ComPtr<IFeatureInternal> feature;
  RETURN_IF_FAILED(FeatureOf(outer, &feature));
  return GetFeatureName(feature.Get(), pName, 0);
}

HRESULT SetName(IUnknown* outer, Renaming renaming, BSTR name) {
  if (renaming == Renaming::PartServices || renaming == Renaming::PartServicesUpToNul) {
    GUserText text;
    // For the five characters a, b, NUL, c, d the first branch passes on all five, the second only
    // a and b.
    if (renaming == Renaming::PartServices) {
      text.AssignBSTR(name);
    } else {
      text = name;  // up to the terminator
    }
    return host::SetObjectNameText(outer, &text);
  }
  ComPtr<IFeatureInternal> feature;
  RETURN_IF_FAILED(FeatureOf(outer, &feature));
  // A refused name returns here, so the pane is not given a name the feature doesn't carry.
  RETURN_IF_FAILED(feature->SetName(name));
  // The feature carries the new name now; the pane's failure is still the member's.
  return renaming == Renaming::FeatureAndPane ? UpdateVorbarFeatureName(outer, name) : S_OK;
}

HRESULT GetFlag(IUnknown* outer, VARIANT_BOOL* pValue) {
  ComPtr<IFeatureInternal> feature;
  RETURN_IF_FAILED(FeatureOf(outer, &feature));
  RETURN_IF_FAILED(feature->GetFlag(pValue));
  // The host's value already sits in the caller's variable and is converted in place: 1 becomes
  // VARIANT_TRUE, which is -1.
  return ToVariantBool(pValue);
}

HRESULT GetOneValue(IUnknown* outer, bool onSuccess, LONG_PTR* pValue) {
  ComPtr<IFeatureInternal> feature;
  RETURN_IF_FAILED(FeatureOf(outer, &feature));
  if (!onSuccess) return feature->GetOneValue(pValue);
  LONG_PTR value = 0;
  const HRESULT hr = feature->GetOneValue(&value);
  // After a failure the caller's variable keeps what it held before the call.
  if (SUCCEEDED(hr)) *pValue = value;
  return hr;
}

HRESULT ProcessWithTarget(IUnknown* outer, IDispatch* target) {
  IUnknown* features[1] = {outer};
  // The host's own pointer: not counted, not released.
  IUnknown* hostObject = nullptr;
  // MappedHostObject asks the map even about a null object, so a null target has to skip it here;
  // the services then receive a null host object.
  if (target) RETURN_IF_FAILED(MappedHostObject(outer, target, &hostObject));
  return host::ProcessFeaturesWithTarget(1, features, hostObject);
}

HRESULT MappedHostObject(IUnknown* outer, IDispatch* object, IUnknown** ppHostObject) {
  ComPtr<IAutomationObjectMap> map;
  RETURN_IF_FAILED(DropIfFailed(host::GetDocumentService(outer, IID_IAutomationObjectMap, map.put_void()), map));
  // A lookup that succeeds without yielding a map still counts as a failure.
  if (!map) return E_POINTER;
  return DropIfFailed(map->GetHostObject(object, ppHostObject), *ppHostObject);
}

HRESULT GetStyle(IUnknown* outer, IDispatch** ppStyle) {
  if (!outer) return E_FAIL;
  ComPtr<IUnknown> carrier;
  ComPtr<IFeatureStyleSource> source;
  if (SUCCEEDED(outer->QueryInterface(IID_IFeatureStyleSource, source.put_void())) && source) {
    // Once the outer object offers a style source there is no falling back to the object itself: a
    // failed or empty element ends in E_FAIL, whatever the host returned.
    if (FAILED(DropIfFailed(host::GetFeatureStyleElement(source.Get(), carrier.put()), carrier)) || !carrier)
      return E_FAIL;
  } else {
    carrier = outer;
  }
  return GetCarrierStyle(carrier.Get(), ppStyle);
}

HRESULT GetCarrierStyle(IUnknown* carrier, IDispatch** ppStyle) {
  if (!carrier) return E_FAIL;
  ComPtr<IStyledElement> styled;
  if (FAILED(carrier->QueryInterface(IID_IStyledElement, styled.put_void())) || !styled) return E_FAIL;
  ComPtr<IUnknown> style;
  const HRESULT hr = DropIfFailed(styled->GetStyle(style.put()), style);
  // Unlike the failures above, the host's own code is passed on here.
  if (FAILED(hr)) return hr;
  if (!style) {
    // No style: the output says so.
    *ppStyle = nullptr;
    return hr;
  }
  // The query gives the caller a reference of its own, independent of the local one released on
  // return.
  return style->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppStyle));
}

HRESULT GetSuppressVariable(IUnknown* outer, IDispatch** ppVariable, const ReportSite& site) {
  if (!outer) return E_FAIL;
  return ReportIfFailed(GetOrCreateSuppressVariable(outer, ppVariable), site);
}

HRESULT GetRelatedObjects(IUnknown* outer, LONG* pCount, SAFEARRAY** ppObjects) {
  ComPtr<IFeatureInternal> feature;
  RETURN_IF_FAILED(FeatureOf(outer, &feature));
  LONG count = 0;
  SafeArrayPtr objects;
  // Count and array arrive in locals, so a failure here leaves both of the caller's outputs
  // untouched.
  RETURN_IF_FAILED(DropIfFailed(feature->GetRelatedObjects(&count, objects.put()), objects));
  // After Detach the local no longer destroys the array; it passes to HandOutHostObjects.
  return HandOutHostObjects(count, objects.Detach(), EmptyHostList::AnswerAtOnce, pCount, ppObjects);
}

}  // namespace feature_members
