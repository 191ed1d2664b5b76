// The patterns of a model (CDPatterns): the common collection members
// (application, parent and Item report a failed IDispatch query), Add from a
// profile's pattern and AddByCurve from curves and a transform (through a new
// pattern definition). Both take the pattern type 0 or 1 (the host's 1 and 2)
// and null their output first.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/PatternShared.h"

class CDPatterns : public AutomationObject<CDPatterns, IPatternsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  STDMETHODIMP Add(LONG featureCount, SAFEARRAY** ppFeatures, IDispatch* profile, LONG patternType,
                   IDispatch** ppPattern) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppPattern) return E_INVALIDARG;
    *ppPattern = nullptr;
    if (!ppFeatures || !profile) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(featureCount, *ppFeatures, ClientElements::Objects));
    LONG internalType = 0;
    RETURN_IF_FAILED(patterns::InternalPatternType(patternType, &internalType));
    ComPtr<IPatternsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> profileIdentity;
    RETURN_IF_FAILED(IdentityOf(profile, &profileIdentity, site));
    // The client's array itself, under its own element type (not copied).
    VARTYPE elementType = VT_EMPTY;
    RETURN_IF_FAILED(SafeArrayGetVartype(*ppFeatures, &elementType));
    VARIANT features;
    VariantInit(&features);
    features.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    features.parray = *ppFeatures;
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        collection->Add(featureCount, features, profileIdentity.Get(), internalType, created.put()));
    return ReturnNewObject(created.Get(), ppPattern, site);
  }

  STDMETHODIMP AddByCurve(LONG featureCount, SAFEARRAY** ppFeatures, LONG patternType, LONG curve1Count,
                          SAFEARRAY** ppCurve1Curves, IDispatch* curve1Reference, LONG c1v1, DOUBLE c1v2, LONG c1v3,
                          LONG c1v4, DOUBLE c1v5, LONG curve2Count, SAFEARRAY** ppCurve2Curves,
                          IDispatch* curve2Reference, LONG c2v1, DOUBLE c2v2, LONG c2v3, LONG c2v4, DOUBLE c2v5,
                          LONG transform1, LONG transform2, IDispatch* transformObject, DOUBLE, DOUBLE, DOUBLE,
                          DOUBLE, DOUBLE, DOUBLE, IDispatch** ppPattern) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppPattern) return E_INVALIDARG;
    *ppPattern = nullptr;
    LONG internalType = 0;
    RETURN_IF_FAILED(patterns::InternalPatternType(patternType, &internalType));
    patterns::CurveAdd add(featureCount, ppFeatures,
                           {curve1Count, ppCurve1Curves, curve1Reference, c1v1, c1v2, c1v3, c1v4, c1v5},
                           {curve2Count, ppCurve2Curves, curve2Reference, c2v1, c2v2, c2v3, c2v4, c2v5},
                           {transform1, transform2, transformObject});
    RETURN_IF_FAILED(add.Check());
    ComPtr<IPatternsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    RETURN_IF_FAILED(add.Read(site));
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(add.Make(collection.Get(), &made));
    ComPtr<IUnknown> created;
    OwnedList& list = add.Features();
    RETURN_IF_FAILED(collection->AddFromDefinition(static_cast<LONG>(list.size()), list.data(), made.Get(),
                                                   internalType, 0, 0, created.put()));
    return ReturnNewObject(created.Get(), ppPattern, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPatterns)
