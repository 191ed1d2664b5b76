// The mirror copies of a model (CDMirrorCopies): the common collection
// members (application and parent report a failed IDispatch query, Item does
// not) and Add, which hands the host the client's object as it was given,
// the value and the VARIANT unexamined, and the constant 1. Nothing reports.
#include "framework/CollectionMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"

class CDMirrorCopies : public AutomationObject<CDMirrorCopies, IMirrorCopiesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine, .parentLine = kUnstatedLine};

  // The object must answer IUnknown, though the host gets the object itself.
  STDMETHODIMP Add(IDispatch* object, LONG value, VARIANT options, IDispatch** ppMirrorCopy) override {
    if (!object || !ppMirrorCopy) return E_INVALIDARG;
    ComPtr<IMirrorCopiesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, ReportSite{}));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(collection->Add(object, value, options, kMirrorCopiesConstant, created.put()), created));
    return ReturnNewObject(created.Get(), ppMirrorCopy, ReportSite{}, NewObjectFailure::MissingIsFail);
  }

 private:
  static constexpr LONG kMirrorCopiesConstant = 1;
};
ZQ_OBJECT_MAP_ENTRY(CDMirrorCopies)
