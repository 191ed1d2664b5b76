// The profile sets of a document (CDProfileSets). Adding one runs inside a
// "Transparent" operation on the persist manager that the collection's
// parent is.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/persist.h"
#include "internal/sketches.h"
#include "framework/blocks/Persist.h"
#include "sketches/SketchMembers.h"

class CDProfileSets : public AutomationObject<CDProfileSets, IProfileSetsAuto, SketchCollectionMembers> {
 public:
  static constexpr int kApplicationLine = 87;

  // The host's item; none is E_FAIL, a null output E_POINTER.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override {
    if (!ppItem) return E_POINTER;
    *ppItem = nullptr;
    ComPtr<IProfileSetsInternal> sets;
    RETURN_IF_FAILED(QueryInternal(&sets));
    ComPtr<IUnknown> item;
    RETURN_IF_FAILED(DropIfFailed(sets->GetItem(index, item.put()), item));
    if (!item) return E_FAIL;
    return ReturnNewObject(item.Get(), ppItem, ZQ_SITE(0));
  }

  STDMETHODIMP PassValue7(LONG_PTR value) override { return Forward(&IProfileSetsInternal::PassValue7, value); }

  // A new profile set, handed back as every Add does; the operation closes
  // on every path.
  STDMETHODIMP Add(IDispatch** ppProfileSet) override {
    if (!ppProfileSet) return E_INVALIDARG;
    ComPtr<IProfileSetsInternal> sets;
    RETURN_IF_FAILED(QueryInternal(&sets));
    ComPtr<IUnknown> parent;
    (void)DropIfFailed(sets->GetParent(parent.put()), parent);
    ComPtr<IPersistManager> persistManager;
    if (parent) parent->QueryInterface(IID_IPersistManager, persistManager.put_void());
    NamedOperation transparent = NamedOperation::OpenOn(persistManager.Get(), u"Transparent");
    ComPtr<IUnknown> set;
    RETURN_IF_FAILED(DropIfFailed(sets->AddProfileSet(set.put()), set));
    return ReturnNewObject(set.Get(), ppProfileSet, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDProfileSets)
