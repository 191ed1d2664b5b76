// A weldment's fillet welds: the collection members and one adder from two
// sets of objects, one further object (handed over alone in an object
// vector), the setting and two doubles. The adder reports every failure.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDFilletWelds : public AutomationObject<CDFilletWelds, IFilletWeldsAuto, WeldmentCollectionMembers> {
 public:
  // Each set at least one object; the setting one of the table's.
  STDMETHODIMP Add(LONG firstCount, SAFEARRAY** ppFirstSet, LONG secondCount, SAFEARRAY** ppSecondSet,
                   IDispatch* object, LONG setting, DOUBLE first, DOUBLE second, IDispatch** ppWeld) override {
    return AddNew(&IFilletWeldsInternal::Add, ppWeld, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every), firstCount,
                  ClientObjectList(firstCount, ppFirstSet, {.least = 1}), secondCount,
                  ClientObjectList(secondCount, ppSecondSet, {.least = 1}), setting::HostCode(kFilletSettings, setting),
                  first, second, ObjectInVector(object));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFilletWelds)
