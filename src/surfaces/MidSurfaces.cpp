// The mid surfaces of the constructions (CDMidSurfaces): the common
// collection members over the host's collection (asked under its own
// identifier, not the class's vtable identifier) and Add, which hands the
// host a double and a long unchecked.
#include "framework/CollectionMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"

class CDMidSurfaces : public AutomationObject<CDMidSurfaces, IMidSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // The new surface's failed IDispatch query is reported; the host's failure
  // is returned unreported and leaves the output untouched.
  STDMETHODIMP Add(DOUBLE value1, LONG value2, IDispatch** ppSurface) override {
    return GetDispatch(&IMidSurfacesInternal::Add, ppSurface, ZQ_ON_SUCCESS(kUnstatedLine), value1, value2);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMidSurfaces)
