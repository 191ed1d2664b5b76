// The resizes of holes of a model (CDResizeHoles): the common collection
// members (parent with fallback; the application and Item report a failed
// IDispatch query) and Add, which hands the host the face references the
// selected objects stand for, the diameter, the extend type, the thread flag
// and the hole data as the client gave it. Add reports every failure but an
// unpacking that fails and a list that cannot be had.
#include "faceedits/FaceEditOptions.h"
#include "faceedits/ResizeMembers.h"
#include "framework/CollectionMembers.h"
#include "idl/faceedits.h"
#include "idl/faceedits_face.h"
#include "internal/faceedits.h"
#include "internal/treatments.h"

namespace {

// The thread flag: 1 exactly when the hole data answers IHoleDataSource and
// its thread value is 1; 0 in every other case, which is no failure.
LONG ResizeHolesThreadFlag(IDispatch* holeData) {
  ComPtr<IHoleDataSource> source;
  if (FAILED(QueryNonNull(holeData, &source))) return 0;
  LONG value = 0;
  return SUCCEEDED(source->GetThreadValue(&value)) && value == 1 ? 1 : 0;
}

}  // namespace

class CDResizeHoles : public AutomationObject<CDResizeHoles, IResizeHolesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFaceEditCollection;

  STDMETHODIMP Add(LONG count, SAFEARRAY** ppFaces, DOUBLE diameter, LONG extendType, IDispatch* threadHoleData,
                   IDispatch** ppResizeHole) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppResizeHole || !threadHoleData) return ReportFailure(E_INVALIDARG, site);
    ComPtr<IResizeHolesInternal> resizes;
    RETURN_IF_FAILED_AT(site, QueryInternal(&resizes));
    OwnedList references;
    RETURN_IF_FAILED(resize_members::GatherFaceReferences(count, ppFaces, &references, site));
    const LONG threadFlag = ResizeHolesThreadFlag(threadHoleData);
    ComPtr<IUnknown> created;
    const HRESULT added = DropIfFailed(resizes->Add(static_cast<LONG>(references.size()), references.data(), diameter,
                                                    extendType, threadFlag, threadHoleData, created.put()),
                                       created);
    RETURN_IF_FAILED_AT(site, Delivered(added, created.Get()));
    return ReturnNewObject(created.Get(), ppResizeHole, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDResizeHoles)
