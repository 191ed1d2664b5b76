// A weldment's swept weld beads: the collection members and one adder that
// hands the host the client's sweep arguments in order, its two objects
// (Nothing allowed) as their IUnknown. Only the objects' failed queries and
// the new bead's failed IDispatch query report.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDWeldBeadBySweptProtrusions
    : public AutomationObject<CDWeldBeadBySweptProtrusions, IWeldBeadBySweptProtrusionsAuto,
                              WeldmentCollectionMembers> {
 public:
  // Slot 9; the VARIANTs pass as the client gave them (no defaults).
  STDMETHODIMP Add(LONG_PTR value1, VARIANT value2, VARIANT value3, LONG_PTR value4, VARIANT value5, VARIANT value6,
                   VARIANT value7, VARIANT value8, LONG_PTR value9, LONG_PTR value10, DOUBLE value11,
                   IDispatch* object12, LONG_PTR value13, DOUBLE value14, IDispatch* object15,
                   IDispatch** ppBead) override {
    return AddNew(&IWeldBeadBySweptProtrusionsInternal::Add, ppBead, ZQ_NEW(kUnstatedLine), value1, value2, value3,
                  value4, value5, value6, value7, value8, value9, value10, value11,
                  OptionalIdentity(object12, ZQ_SITE(kUnstatedLine)), value13, value14,
                  OptionalIdentity(object15, ZQ_SITE(kUnstatedLine)));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldBeadBySweptProtrusions)
