// The user-defined patterns of a model (CDUserDefinedPatterns): the common
// collection members (application, parent and Item report a failed IDispatch
// query) and AddByProfiles, which hands the host the value and the VARIANT
// unexamined and the object's identity.
#include "framework/CollectionMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDUserDefinedPatterns
    : public AutomationObject<CDUserDefinedPatterns, IUserDefinedPatternsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  // The object's failed IUnknown query and the new feature's failed IDispatch
  // query report; a null object or output is refused, reported, first.
  STDMETHODIMP AddByProfiles(LONG value, VARIANT profiles, IDispatch* object, IDispatch** ppPattern) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!object || !ppPattern) return ReportFailure(E_INVALIDARG, site);
    ComPtr<IUserDefinedPatternsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, site));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(collection->AddByProfiles(value, profiles, identity.Get(), created.put()), created));
    return ReturnNewObject(created.Get(), ppPattern, site, NewObjectFailure::MissingIsFail);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDUserDefinedPatterns)
