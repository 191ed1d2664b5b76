// The copied constructions of the constructions (CDCopyConstructions): the
// common collection members (the application, the parent and Item report a
// failed IDispatch query), Add, which copies the bodies of a part file as the
// include switches, the body list and the copy-colours switch select, and
// AddBSplineCurveByPoles.
#include <cstdint>
#include <vector>

#include "curves/BodySelection.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "host/partfile.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

namespace {

// A count the host reads as a 32-bit size.
bool FitsSize(std::int64_t size) { return size >= 1 && size <= INT32_MAX; }

// The client's doubles: the array (VT_R8) must hold count of them.
HRESULT ReadDoubles(SAFEARRAY* array, LONG count, std::vector<double>* values) {
  RETURN_IF_FAILED(CheckClientArray(count, array, ClientElements::Doubles));
  values->assign(static_cast<std::size_t>(count), 0.0);
  return GetValuesFromSafeArray(array, count, values->data());
}

}  // namespace

class CDCopyConstructions
    : public AutomationObject<CDCopyConstructions, ICopyConstructionsAuto, CollectionMembers> {
  using I = ICopyConstructionsInternal;

 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A null or empty source file, a null output or a selection that cannot be
  // gathered ends it before the host copies anything.
  STDMETHODIMP Add(BSTR sourceFile, VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6,
                   VARIANT designBody, VARIANT solids, VARIANT surfaces, VARIANT curves, VARIANT bodyCount,
                   VARIANT bodies, VARIANT copyColours, IDispatch** ppConstruction) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppConstruction || !sourceFile || !*sourceFile) return E_INVALIDARG;
    ComPtr<I> constructions;
    RETURN_IF_FAILED(QueryInternal(&constructions));
    curves::BodySelection selection;
    RETURN_IF_FAILED(
        curves::GetBodySelectionFromVariants(designBody, solids, surfaces, curves, bodyCount, bodies, &selection));
    LONG* bits = selection.set ? &selection.set : nullptr;
    LONG value = 0, flag1 = 0, flag2 = 0, colourFlag = 0;
    // Its result ends nothing; a failed inspection's flag is not read.
    if (FAILED(host::InspectPartFile(sourceFile, &value, &flag1, &flag2, &colourFlag))) colourFlag = 0;
    if (colourFlag) {
      bool copy = true;
      if (!IsVariantMissing(copyColours)) RETURN_IF_FAILED_AT(site, curves::ToBool(copyColours, &copy));
      if (copy) selection.set |= curves::kCopyColours;
      bits = &selection.set;
    }
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(constructions->Add(sourceFile, 0, v1, v2, v3, v4, v5, v6, 0, 0,
                                        selection.ids.Count() ? &selection.ids : nullptr, bits, created.put()),
                     created));
    if (!created) return E_POINTER;
    return ReturnNewObject(created.Get(), ppConstruction, site);
  }

  // Counts and order of 1 or more whose sizes fit 32 bits, and arrays that
  // hold them, are checked before any host call. No curve is E_POINTER,
  // reported, whatever the host answered.
  STDMETHODIMP AddBSplineCurveByPoles(LONG poleCount, LONG order, SAFEARRAY** ppPoles, SAFEARRAY** ppKnots,
                                      VARIANT weights, IDispatch** ppCurve) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppCurve || !ppPoles || !ppKnots) return E_INVALIDARG;
    const std::int64_t poleValues = std::int64_t{3} * poleCount;
    const std::int64_t knotValues = std::int64_t{poleCount} + order;
    if (poleCount < 1 || order < 1 || !FitsSize(poleValues) || !FitsSize(knotValues)) return E_INVALIDARG;
    SAFEARRAY* weightArray = nullptr;
    if (!IsVariantMissing(weights)) {
      if ((weights.vt & VT_TYPEMASK) != VT_R8 || !(weights.vt & VT_ARRAY)) return E_INVALIDARG;
      weightArray = (weights.vt & VT_BYREF) ? (weights.pparray ? *weights.pparray : nullptr) : weights.parray;
      RETURN_IF_FAILED(CheckClientArray(poleCount, weightArray, ClientElements::Doubles));
    }
    RETURN_IF_FAILED(CheckClientArray(static_cast<LONG>(poleValues), *ppPoles, ClientElements::Doubles));
    RETURN_IF_FAILED(CheckClientArray(static_cast<LONG>(knotValues), *ppKnots, ClientElements::Doubles));
    ComPtr<I> constructions;
    RETURN_IF_FAILED(QueryInternal(&constructions));
    std::vector<double> poles, knots, weightValues;
    RETURN_IF_FAILED(ReadDoubles(*ppPoles, static_cast<LONG>(poleValues), &poles));
    RETURN_IF_FAILED(ReadDoubles(*ppKnots, static_cast<LONG>(knotValues), &knots));
    if (weightArray) RETURN_IF_FAILED_AT(site, ReadDoubles(weightArray, poleCount, &weightValues));
    ComPtr<IUnknown> created;
    (void)DropIfFailed(
        constructions->AddBSplineCurveByPoles(poleCount, order, poles.data(),
                                              weightArray ? weightValues.data() : nullptr, knots.data(), created.put()),
        created);
    if (!created) return ReportFailure(E_POINTER, site);
    return ReturnNewObject(created.Get(), ppCurve, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCopyConstructions)
