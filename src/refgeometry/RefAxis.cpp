// One reference axis (CDRefAxis): its name, its three vectors, its display
// texts and its attribute sets.
#include "framework/FeatureUtilities.h"
#include "idl/refgeometry.h"
#include "idl/refgeometry_face.h"
#include "internal/refgeometry.h"
#include "framework/blocks/FeatureMembers.h"
#include "refgeometry/RefGeometry.h"

class CDRefAxis : public AutomationObject<CDRefAxis, IRefAxisAuto, FeatureMembers> {
 public:
  // Only the application's failed IDispatch query reports.
  static constexpr FeatureOptions kFeature{.reports = ReferenceGeometryReports(94, 0)};

  // The host's name text less its last character; none gives a null name.
  STDMETHODIMP get_Name(BSTR* pName) override {
    if (!pName) return E_INVALIDARG;
    ComPtr<IRefAxisInternal> axis;
    RETURN_IF_FAILED(QueryInternal(&axis));
    BStr text;
    RETURN_IF_FAILED(DropIfFailed(axis->GetName(text.put()), text));
    return HostNameToClient(text.Get(), pName);
  }

  STDMETHODIMP get_FirstVector(SAFEARRAY** ppVector) override {
    return Vector(&IRefAxisInternal::GetFirstVector, ppVector);
  }
  STDMETHODIMP get_SecondVector(SAFEARRAY** ppVector) override {
    return Vector(&IRefAxisInternal::GetSecondVector, ppVector);
  }
  STDMETHODIMP get_ThirdVector(SAFEARRAY** ppVector) override {
    return Vector(&IRefAxisInternal::GetThirdVector, ppVector);
  }

 private:
  // One vector of the host (three doubles, starting at 0.0) as a new array.
  HRESULT Vector(HRESULT (STDMETHODCALLTYPE IRefAxisInternal::*read)(DOUBLE*), SAFEARRAY** ppVector) const {
    if (!ppVector) return E_INVALIDARG;
    double vector[3] = {0.0, 0.0, 0.0};
    RETURN_IF_FAILED(Forward(read, vector));
    return VectorToClient(vector, ppVector);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDRefAxis)
