// A weldment's weld mirrors (CDWeldMirrors): the collection members and Add,
// the features mirrored about a plane (weldment::AddRepeated). The output is
// nulled first; a null plane or features pointer, or a bad count or array, is
// E_INVALIDARG before any host call.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldPostShared.h"
#include "weldment/WeldmentShared.h"

class CDWeldMirrors : public AutomationObject<CDWeldMirrors, IWeldMirrorsAuto, WeldmentCollectionMembers> {
 public:
  STDMETHODIMP Add(IDispatch* plane, LONG count, SAFEARRAY** ppFeatures, LONG kind, IDispatch** ppMirror) override {
    if (!ppMirror) return E_INVALIDARG;
    *ppMirror = nullptr;
    if (!plane || !ppFeatures) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppFeatures, ClientElements::Objects));
    return HandTo(weldment::AddRepeated<IWeldMirrorsInternal>, count, *ppFeatures, plane, kind, ppMirror,
                  ZQ_SITE(kUnstatedLine));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldMirrors)
