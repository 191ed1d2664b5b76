// The swept surfaces of the constructions (CDSweptSurfaces): the common
// collection members (the application, the parent and Item report a failed
// IDispatch query) and Add.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/moresurfaces.h"
#include "idl/moresurfaces_face.h"
#include "internal/moresurfaces.h"
#include "surfaces/SurfaceBlock.h"

namespace {

// The host's last two arguments of every swept surface it adds.
constexpr LONG kSweptSurfacesValue5 = 200;
constexpr LONG kSweptSurfacesValue6 = 197;

// The first count objects of a client's array (checked before), each with one
// reference; a null object is E_INVALIDARG.
HRESULT SweptSurfacesUnpack(LONG count, SAFEARRAY* array, OwnedList* objects) {
  RETURN_IF_FAILED(GetValuesFromSafeArray(array, count, objects->data()));
  for (std::size_t i = 0; i < objects->size(); ++i)
    if (!(*objects)[i]) return E_INVALIDARG;
  return S_OK;
}

}  // namespace

class CDSweptSurfaces : public AutomationObject<CDSweptSurfaces, ISweptSurfacesAuto, CollectionMembers> {
 public:
  using Internal = ISweptSurfacesInternal;
  static constexpr SourceFile kSource = SourceOf<ISweptSurfacesAuto>(".\\src\\Cdswsurs");
  static constexpr CollectionOptions kCollection{
      .applicationLine = kUnstatedLine, .parentLine = kUnstatedLine, .itemLine = kUnstatedLine};

  // The paths and sections, each count checked against its array, unpacked
  // into host pointers; the two companion values by address; the flag 1 only
  // for VARIANT_TRUE. Only the new surface's failed IDispatch query reports.
  STDMETHODIMP Add(LONG pathCount, SAFEARRAY** ppPaths, LONG_PTR pathValue, LONG sectionCount,
                   SAFEARRAY** ppSections, LONG_PTR sectionValue, LONG value1, LONG value2, LONG value3, LONG value4,
                   VARIANT_BOOL flag, IDispatch** ppSurface) override {
    if (!ppSurface || !ppPaths || !ppSections) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(pathCount, *ppPaths, ClientElements::Objects));
    RETURN_IF_FAILED(CheckClientArray(sectionCount, *ppSections, ClientElements::Objects));
    const LONG hostFlag = SurfaceFlagOf(flag);
    ComPtr<ISweptSurfacesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    OwnedList paths(static_cast<std::size_t>(pathCount)), sections(static_cast<std::size_t>(sectionCount));
    RETURN_IF_FAILED(SweptSurfacesUnpack(pathCount, *ppPaths, &paths));
    RETURN_IF_FAILED(SweptSurfacesUnpack(sectionCount, *ppSections, &sections));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(collection->Add(pathCount, paths.data(), &pathValue, sectionCount, sections.data(),
                                     &sectionValue, value1, value2, value3, value4, created.put(), hostFlag,
                                     kSweptSurfacesValue5, kSweptSurfacesValue6));
    return ReturnNewObject(created.Get(), ppSurface, ZQ_SITE(kUnstatedLine));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSweptSurfaces)
