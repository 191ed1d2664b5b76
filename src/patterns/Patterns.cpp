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

class CDPatterns : public AutomationObject<CDPatterns, IPatternsAuto, CollectionMembers, CurvePatternAdd> {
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
    RETURN_IF_FAILED(DropIfFailed(
        collection->Add(featureCount, features, profileIdentity.Get(), internalType, created.put()), created));
    return ReturnNewObject(created.Get(), ppPattern, site);
  }

  // AddByCurve (CurvePatternAdd): the features repeated through a new
  // definition the collection makes.
  HRESULT AddCurvePattern(patterns::CurveAdd& add, LONG patternType, IDispatch** ppPattern,
                          const ReportSite& site) {
    LONG internalType = 0;
    RETURN_IF_FAILED(patterns::InternalPatternType(patternType, &internalType));
    RETURN_IF_FAILED(add.Check());
    ComPtr<IPatternsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    RETURN_IF_FAILED(add.Read(site));
    ComPtr<IUnknown> made;
    RETURN_IF_FAILED(add.Make(collection.Get(), &made));
    ComPtr<IUnknown> created;
    OwnedList& list = add.Features();
    RETURN_IF_FAILED(DropIfFailed(collection->AddFromDefinition(static_cast<LONG>(list.size()), list.data(), made.Get(),
                                                                internalType, 0, 0, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppPattern, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPatterns)
