// The swept surfaces of the constructions (CDSweptSurfaces): the common
// collection members (the application, the parent and Item report a failed
// IDispatch query) and Add.
#include "framework/CollectionMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/SurfaceBlock.h"

namespace {

// The host's last two arguments of every swept surface it adds.
constexpr LONG kSweptSurfacesValue5 = 200;
constexpr LONG kSweptSurfacesValue6 = 197;

}  // namespace

class CDSweptSurfaces : public AutomationObject<CDSweptSurfaces, ISweptSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // The paths and sections, each count checked against its array, unpacked
  // into host pointers; the two companion values by address; the flag 1 only
  // for VARIANT_TRUE. Only the new surface's failed IDispatch query reports.
  STDMETHODIMP Add(LONG pathCount, SAFEARRAY** ppPaths, LONG_PTR pathValue, LONG sectionCount, SAFEARRAY** ppSections,
                   LONG_PTR sectionValue, LONG value1, LONG value2, LONG value3, LONG value4, VARIANT_BOOL flag,
                   IDispatch** ppSurface) override {
    return AddNew(&ISweptSurfacesInternal::Add, ppSurface, ZQ_NEW(kUnstatedLine), pathCount,
                  ClientObjectList(pathCount, ppPaths), &pathValue, sectionCount, ClientObjectList(sectionCount, ppSections),
                  &sectionValue, value1, value2, value3, value4, kNewObject, SurfaceFlagOf(flag), kSweptSurfacesValue5,
                  kSweptSurfacesValue6);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSweptSurfaces)
