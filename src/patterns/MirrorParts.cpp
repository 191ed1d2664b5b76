// The mirror parts of a model (CDMirrorParts): the common collection members
// (application and parent report a failed IDispatch query, Item does not)
// and Add about one object, whose null object or output is refused, reported,
// before anything else; the host's failures return unreported.
#include "framework/CollectionMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDMirrorParts : public AutomationObject<CDMirrorParts, IMirrorPartsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine, .parentLine = kUnstatedLine};

  STDMETHODIMP Add(IDispatch* object, IDispatch** ppMirrorPart) override {
    if (!object || !ppMirrorPart) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    ComPtr<IMirrorPartsInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, ReportSite{}));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(collection->Add(identity.Get(), created.put()), created));
    return ReturnNewObject(created.Get(), ppMirrorPart, ReportSite{}, NewObjectFailure::MissingIsFail);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMirrorParts)
