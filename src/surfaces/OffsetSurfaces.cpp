// The offset surfaces of the constructions (CDOffsetSurfaces): the common
// collection members and Add, which offsets the faces (their host reference
// in a VT_UNKNOWN VARIANT) with the constant 109 in place of the optional
// argument; a supplied optional argument creates nothing.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"

namespace {

// What the host receives in place of the optional argument.
constexpr LONG kOffsetSurfacesOmitted = 109;

}  // namespace

class CDOffsetSurfaces : public AutomationObject<CDOffsetSurfaces, IOffsetSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A null output or faces object is E_INVALIDARG before any host call. A
  // supplied optional argument is E_INVALIDARG (or its conversion's failure)
  // with nothing created and the output untouched. Only the new surface's
  // failed IDispatch query is reported.
  STDMETHODIMP Add(LONG value, DOUBLE distance, IDispatch* faces, VARIANT option, IDispatch** ppSurface) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppSurface) return E_INVALIDARG;
    adapt::HostObject reference(faces);
    RETURN_IF_FAILED(reference.Check());
    ComPtr<IOffsetSurfacesInternal> surfaces;
    RETURN_IF_FAILED(QueryInternal(&surfaces));
    RETURN_IF_FAILED(reference.Resolve());
    if (!IsVariantMissing(option)) {
      LONG converted = 0;
      RETURN_IF_FAILED(host::GetLongFromVariant(option, &converted));
      return E_INVALIDARG;
    }
    // The VARIANT holds the reference without a reference of its own.
    VARIANT facesValue;
    VariantInit(&facesValue);
    facesValue.vt = VT_UNKNOWN;
    facesValue.punkVal = reference.Pass();
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(surfaces->Add(value, distance, facesValue, kOffsetSurfacesOmitted, created.put()), created));
    return ReturnNewObject(created.Get(), ppSurface, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDOffsetSurfaces)
