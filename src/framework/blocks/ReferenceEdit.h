// A reference edit: the whole reference-setting sequence of a member that
// replaces lists of references a feature holds (a derived curve's input
// curves, a split feature's curves and elements, a parting split's faces),
// written once:
//
//   1. the references reset (TXResetOrTransmigrateProxy with the reset flag):
//      the checked list first, whose failure (reported by that function) ends
//      the member before anything opens, or for a member whose reset is
//      FailedReset::Ignored is not looked at; then each flagged entry of the
//      optional one-by-one list on its own, results not looked at;
//   2. the reference-replacement bracket opened (persist bracket, edit state:
//      blocks/ReferenceBracket.h);
//   3. the change;
//   4. the references transmigrated in the same order: a failure of the
//      checked list takes the place of the change's success; the one-by-one
//      entries' results are not looked at;
//   5. the bracket closed on every path (edit state set back, persist bracket
//      closed);
//   6. a failure of the change or of the transmigration reported at the site
//      (a site of line 0 reports nothing).
//
//   adapt::ClientHostObjectList curves(...);  // checked and resolved first
//   return EditReferences(outer, {count, curves.Pass()}, [&] { return item->SetCurves(count, curves.Pass()); },
//                         ZQ_SITE(kUnstatedLine));
//
// Entries that are null are skipped by the migration (and so are those that
// do not answer IProxyMigration).
#pragma once

#include "framework/Adapters.h"
#include "framework/blocks/ReferenceBracket.h"

// What a failed reset of the checked list does.
enum class FailedReset {
  Ends,     // the member returns it; nothing else is reset, nothing opens
  Ignored,  // not looked at: the edit goes on
};

struct EditedReferences {
  LONG count = 0;
  IUnknown** references = nullptr;  // the checked list (null: none)
  // The list whose host objects (IsHostObject) migrate one at a time,
  // unchecked (null: none); its other entries never migrate.
  adapt::HostObjectList* oneByOne = nullptr;
  FailedReset failedReset = FailedReset::Ends;
};

namespace reference_edit {
// Step 1 (reset) or step 4 (transmigrate) over both lists: the checked list's
// result (a failed reset that ends the edit: before the other list's).
HRESULT Migrate(const EditedReferences& references, BYTE reset);
}  // namespace reference_edit

template <class Change>
HRESULT EditReferences(IUnknown* feature, const EditedReferences& references, Change&& change,
                       const ReportSite& site) {
  const HRESULT reset = reference_edit::Migrate(references, 1);
  if (FAILED(reset) && references.failedReset == FailedReset::Ends) return reset;
  HRESULT hr = S_OK;
  {
    ReferenceReplacementBracket bracket(feature);
    hr = change();
    const HRESULT migrated = reference_edit::Migrate(references, 0);
    if (SUCCEEDED(hr) && FAILED(migrated)) hr = migrated;
  }
  return ReportIfFailed(hr, site);
}
