/*
 * Resets or transmigrates an edit's two reference lists, the checked one in a single call, the
 * other entry by entry.
 */
#include "framework/blocks/ReferenceEdit.h"

#include "framework/ReferenceProxies.h"

namespace reference_edit {

HRESULT Migrate(const EditedReferences& references, BYTE reset) {
  const HRESULT checked = TXResetOrTransmigrateProxy(references.count, references.references, reset);
  // A failed reset that ends the edit resets nothing else.
  if (reset && FAILED(checked) && references.failedReset == FailedReset::Ends) return checked;
  if (adapt::HostObjectList* list = references.oneByOne) {
    for (LONG i = 0; i < list->Count(); ++i) {
      if (!list->IsHostObject(i)) continue;
      IUnknown* one = (*list)[i];
      TXResetOrTransmigrateProxy(1, &one, reset);
    }
  }
  // An ignored reset failure or a failed transmigration is still returned, but only after the
  // one-by-one entries have run.
  return checked;
}

}  // namespace reference_edit
