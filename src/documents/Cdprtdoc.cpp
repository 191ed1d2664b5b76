// The part document (CDPartDocument): the members it shares with the
// sheet-metal and weldment documents (docmembers.h), and its own: the five
// numbered global parameters and the curvature combs.
#include "docmembers.h"
#include "docparams.h"
#include "host/preferences.h"
#include "idl/documents.h"

namespace {

// The preferences of the curvature combs (global parameters 4 and 5), in the
// user's storage, section "".
constexpr OLECHAR kCombSection[] = u"";
constexpr OLECHAR kCombMaxDensity[] = u"CurvatureCombMaxDensity";
constexpr OLECHAR kCombMaxMagnitude[] = u"CurvatureCombMaxMagnitude";
constexpr LONG kUserStorage = 2;

// Global parameters 4 and 5: the curvature combs' preferences, with the
// report lines of reading (the preference, the client's VARIANT) and of
// writing (the client's VARIANT, the preference).
struct CombParameter {
  const OLECHAR* key;
  VARTYPE type;  // VT_I4 or VT_R8
  int readLine, storeLine, convertLine, writeLine;
};
constexpr CombParameter kCombParameters[] = {{kCombMaxDensity, VT_I4, 2929, 2934, 3073, 3098},
                                             {kCombMaxMagnitude, VT_R8, 2958, 2963, 3108, 3133}};

HRESULT ReadCombPreference(const CombParameter& comb, VARIANT* value) {
  JPrefHelper preferences;
  RETURN_IF_FAILED(preferences.InitStorageAssociation(kUserStorage, nullptr));
  value->vt = comb.type;
  return comb.type == VT_I4 ? preferences.GetPrefInteger(kCombSection, comb.key, &value->lVal)
                            : preferences.GetPrefDouble(kCombSection, comb.key, &value->dblVal);
}

HRESULT WriteCombPreference(const CombParameter& comb, const VARIANT& value) {
  JPrefHelper preferences;
  RETURN_IF_FAILED(preferences.InitStorageAssociation(kUserStorage, nullptr));
  return comb.type == VT_I4 ? preferences.SetPrefInteger(kCombSection, comb.key, value.lVal)
                            : preferences.SetPrefDouble(kCombSection, comb.key, value.dblVal);
}

}  // namespace

class CDPartDocument final : public AutomationObject<CDPartDocument, IPartDocumentAuto, DocumentMembers> {
 public:
  static constexpr const IID& kDispIID = DIID_PartDocument;
  static constexpr const IID& kVtblIID = IID_IPartDocumentAuto;
  static constexpr SourceFile kSource{".\\src\\Cdprtdoc", "CDPartDocument::IPartDocumentAutoImp"};
  static constexpr DocumentOptions kDocument{};

  // 1 and 2: document values (VT_R8); 3: the material type (VT_BSTR); 4 and
  // 5: the curvature combs' maximum density (VT_I4) and magnitude (VT_R8).
  STDMETHODIMP GetGlobalParameter(LONG number, VARIANT* value) override try {
    ZQ_METHOD_FRAME();
    if (!value) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IPartDocumentInternal> document;
    RETURN_IF_FAILED(QueryInternal(&document));
    Variant read;
    switch (number) {
      case 1:
      case 2: {
        read.vt = VT_R8;
        read.dblVal = 0.0;
        RETURN_IF_FAILED(number == 1 ? document->GetGlobalValue1(&read.dblVal)
                                     : document->GetGlobalValue2(&read.dblVal));
        return StoreGlobalParameter(value, &read, ZQ_SITE(2870));
      }
      case 3: {
        OLECHAR material[256] = {};
        JSecPrefsPartProperties properties(outer);
        const HRESULT hr = properties.GetMaterialType(material, 256, outer);
        if (FAILED(hr)) return ReportFailure(hr, ZQ_SITE(2891));
        material[255] = 0;
        read.bstrVal = SysAllocString(material);
        if (!read.bstrVal) return ReportFailure(E_OUTOFMEMORY, ZQ_SITE(2897));
        read.vt = VT_BSTR;
        return StoreGlobalParameter(value, &read, ZQ_SITE(2903));
      }
      case 4:
      case 5: {
        const CombParameter& comb = kCombParameters[number - 4];
        const HRESULT hr = ReadCombPreference(comb, &read);
        if (FAILED(hr)) return ReportFailure(hr, ZQ_SITE(comb.readLine));
        return StoreGlobalParameter(value, &read, ZQ_SITE(comb.storeLine));
      }
      default: return S_OK;
    }
  } ZQ_MEMBER_CATCH

  STDMETHODIMP SetGlobalParameter(LONG number, VARIANT value) override try {
    ZQ_METHOD_FRAME();
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    ComPtr<IPartDocumentInternal> document;
    RETURN_IF_FAILED(QueryInternal(&document));
    Variant given;
    switch (number) {
      case 1:
      case 2:
        RETURN_IF_FAILED(ReadGlobalParameter(value, VT_R8, &given, ZQ_SITE(3018)));
        return number == 1 ? document->SetGlobalValue1(given.dblVal) : document->SetGlobalValue2(given.dblVal);
      case 3: {
        RETURN_IF_FAILED(ReadGlobalParameter(value, VT_BSTR, &given, ZQ_SITE(3051)));
        JSecPrefsPartProperties properties(outer);
        return properties.SetMaterialType(given.bstrVal ? given.bstrVal : u"", outer);
      }
      case 4:
      case 5: {
        const CombParameter& comb = kCombParameters[number - 4];
        RETURN_IF_FAILED(ReadGlobalParameter(value, comb.type, &given, ZQ_SITE(comb.convertLine)));
        if (comb.type == VT_I4 ? given.lVal < 0 : given.dblVal < 0.0) return E_INVALIDARG;
        const HRESULT hr = WriteCombPreference(comb, given);
        return FAILED(hr) ? ReportFailure(hr, ZQ_SITE(comb.writeLine)) : hr;
      }
      default: return S_OK;
    }
  } ZQ_MEMBER_CATCH

  STDMETHODIMP get_ShowCurvatureCombs(VARIANT_BOOL* out) override {
    return ZQ_DOCUMENT_WORKER(docs::GetShowCurvatureCombs(Doc(), out));
  }
  STDMETHODIMP put_ShowCurvatureCombs(VARIANT_BOOL show) override {
    return ZQ_DOCUMENT_WORKER(docs::PutShowCurvatureCombs(Doc(), show));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDPartDocument)
