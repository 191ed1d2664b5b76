// The lofted surfaces of the constructions (CDLoftedSurfaces): the common
// collection members (none reports) and Add.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/LoftedObjects.h"
#include "host/aututil.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/SurfaceBlock.h"

namespace {

// The array of further objects a VARIANT holds (through the reference when by
// reference); null when it holds no array.
SAFEARRAY* LoftedSurfacesArrayOf(const VARIANT& given) {
  if (!(given.vt & VT_ARRAY)) return nullptr;
  if (given.vt & VT_BYREF) return given.pparray ? *given.pparray : nullptr;
  return given.parray;
}

}  // namespace

class CDLoftedSurfaces : public AutomationObject<CDLoftedSurfaces, ILoftedSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{};

  // The sections as the host takes them (an array's objects in a new
  // VT_UNKNOWN array, one object as VT_UNKNOWN, anything else copied); the
  // further objects only when both their number and their array are given:
  // the number converted (its failure reported) and held by the array, the
  // objects unpacked; otherwise 0 and none. The flag is 1 only for
  // VARIANT_TRUE. A host success without a surface is E_FAIL.
  STDMETHODIMP Add(LONG count, VARIANT sections, VARIANT valueA, VARIANT valueB, LONG value1, LONG value2,
                   LONG value3, DOUBLE value4, LONG value5, DOUBLE value6, VARIANT furtherCount,
                   VARIANT furtherObjects, VARIANT_BOOL flag, IDispatch** ppSurface) override {
    if (!ppSurface) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckLoftedObjects(count, sections));
    // Both counts are checked before anything reaches the host.
    LONG further = 0;
    const bool given = !IsVariantMissing(furtherCount) && !IsVariantMissing(furtherObjects);
    if (given) {
      RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), host::GetLongFromVariant(furtherCount, &further));
      RETURN_IF_FAILED(CheckClientArray(further, LoftedSurfacesArrayOf(furtherObjects), ClientElements::Objects));
    }
    const LONG hostFlag = SurfaceFlagOf(flag);
    ComPtr<ILoftedSurfacesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    Variant hostSections;
    RETURN_IF_FAILED(ConvertLoftedObjects(count, sections, &hostSections));
    UnpackedArray objects(VT_UNKNOWN, further);
    if (given) RETURN_IF_FAILED(objects.Unpack(LoftedSurfacesArrayOf(furtherObjects)));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(
        collection->Add(count, hostSections, valueA, valueB, value1, value2, value3, value4, value5, value6, further,
                        reinterpret_cast<IUnknown**>(objects.data()), created.put(), hostFlag),
        created));
    return ReturnNewObject(created.Get(), ppSurface, ZQ_SITE(0), NewObjectFailure::MissingIsFail);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedSurfaces)
