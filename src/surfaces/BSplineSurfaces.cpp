// The B-spline surfaces of the constructions (CDBSplineSurfaces): the common
// collection members (the application, the parent and Item report a failed
// IDispatch query) and Add, which hands the host the poles, weights and both
// knot vectors as four arrays of doubles sized from the pole counts and
// orders. The library has no item class for these surfaces.
#include <cstdint>
#include <memory>
#include <new>

#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"

namespace {

// The number of doubles each of the four arrays holds.
struct BSplineSurfacesSizes {
  LONG poles = 0;    // 3 x uPoles x vPoles
  LONG weights = 0;  // uPoles x vPoles
  LONG uKnots = 0;   // uPoles + uOrder
  LONG vKnots = 0;   // vPoles + vOrder
};

// The sizes of a surface of uPoles x vPoles poles of order uOrder x vOrder:
// at least one pole each way, an order from 1 to the poles, and every size
// (three doubles a pole at most) within a LONG. Anything else is refused.
HRESULT BSplineSurfacesSizesOf(LONG uPoles, LONG vPoles, LONG uOrder, LONG vOrder, BSplineSurfacesSizes* sizes) {
  if (uPoles < 1 || vPoles < 1 || uOrder < 1 || vOrder < 1 || uOrder > uPoles || vOrder > vPoles)
    return E_INVALIDARG;
  const std::int64_t poles = std::int64_t{uPoles} * std::int64_t{vPoles};
  if (poles > INT32_MAX / 3) return E_INVALIDARG;
  sizes->weights = static_cast<LONG>(poles);
  sizes->poles = static_cast<LONG>(3 * poles);
  // An order is at most its poles, and the poles at most a third of the range.
  sizes->uKnots = uPoles + uOrder;
  sizes->vKnots = vPoles + vOrder;
  return S_OK;
}

// An array of count doubles, or null when it cannot be had.
std::unique_ptr<double[]> BSplineSurfacesBuffer(LONG count) {
  return std::unique_ptr<double[]>(new (std::nothrow) double[static_cast<std::size_t>(count)]);
}

}  // namespace

class CDBSplineSurfaces : public AutomationObject<CDBSplineSurfaces, IBSplineSurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // The dimensions and every array are checked before any host call: the
  // arrays must hold the doubles the dimensions ask for. Only the new
  // surface's failed IDispatch query is reported; storage that cannot be had
  // is E_FAIL.
  STDMETHODIMP Add(SAFEARRAY** ppPoles, SAFEARRAY** ppWeights, SAFEARRAY** ppUKnots, SAFEARRAY** ppVKnots,
                   LONG uPoles, LONG vPoles, LONG uOrder, LONG vOrder, LONG value1, LONG value2, LONG value3,
                   IDispatch** ppSurface) override {
    if (!ppSurface || !ppPoles || !ppWeights || !ppUKnots || !ppVKnots) return E_INVALIDARG;
    BSplineSurfacesSizes sizes;
    RETURN_IF_FAILED(BSplineSurfacesSizesOf(uPoles, vPoles, uOrder, vOrder, &sizes));
    RETURN_IF_FAILED(CheckClientArray(sizes.poles, *ppPoles, ClientElements::Doubles));
    RETURN_IF_FAILED(CheckClientArray(sizes.weights, *ppWeights, ClientElements::Doubles));
    RETURN_IF_FAILED(CheckClientArray(sizes.uKnots, *ppUKnots, ClientElements::Doubles));
    RETURN_IF_FAILED(CheckClientArray(sizes.vKnots, *ppVKnots, ClientElements::Doubles));

    ComPtr<IBSplineSurfacesInternal> collection;
    RETURN_IF_FAILED(QueryInternal(&collection));
    std::unique_ptr<double[]> poles = BSplineSurfacesBuffer(sizes.poles);
    std::unique_ptr<double[]> weights = BSplineSurfacesBuffer(sizes.weights);
    std::unique_ptr<double[]> uKnots = BSplineSurfacesBuffer(sizes.uKnots);
    std::unique_ptr<double[]> vKnots = BSplineSurfacesBuffer(sizes.vKnots);
    if (!poles || !weights || !uKnots || !vKnots) return E_FAIL;
    RETURN_IF_FAILED(GetValuesFromSafeArray(*ppPoles, sizes.poles, poles.get()));
    RETURN_IF_FAILED(GetValuesFromSafeArray(*ppWeights, sizes.weights, weights.get()));
    RETURN_IF_FAILED(GetValuesFromSafeArray(*ppUKnots, sizes.uKnots, uKnots.get()));
    RETURN_IF_FAILED(GetValuesFromSafeArray(*ppVKnots, sizes.vKnots, vKnots.get()));

    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(collection->Add(poles.get(), weights.get(), uKnots.get(), vKnots.get(), uPoles,
                                                  vPoles, uOrder, vOrder, value1, value2, value3, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppSurface, ZQ_SITE(kUnstatedLine));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDBSplineSurfaces)
