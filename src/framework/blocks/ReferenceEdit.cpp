#include "framework/blocks/ReferenceEdit.h"

#include "framework/ReferenceProxies.h"

namespace reference_edit {

HRESULT Migrate(const EditedReferences& references, BYTE reset) {
  const HRESULT checked = TXResetOrTransmigrateProxy(references.count, references.references, reset);
  if (reset && FAILED(checked)) return checked;  // nothing else is reset
  if (adapt::HostObjectList* list = references.oneByOne) {
    for (LONG i = 0; i < list->Count(); ++i) {
      if (!list->IsHostObject(i)) continue;
      IUnknown* one = (*list)[i];
      TXResetOrTransmigrateProxy(1, &one, reset);
    }
  }
  return checked;
}

}  // namespace reference_edit
