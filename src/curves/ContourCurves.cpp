// The contour curves of the constructions (CDContourCurves): the common
// collection members (the application, the parent and Item report a failed
// IDispatch query) and Add, which runs a curve over the faces through points
// on faces or edges. Each point becomes a point reference (its parameters on
// its entity), the list is cleaned, too few points are refused, and one
// reference over the faces goes last. The list holds one reference an entry
// until the host's add returns.
#include <limits>
#include <tuple>
#include <vector>

#include "curves/ContourPoints.h"
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "host/taglist.h"
#include "host/aututil.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

namespace {

// The host's curve kinds: of two points or more (the client's flag set), and
// of three distinct points or more.
constexpr LONG kTwoPointContour = 113;
constexpr LONG kThreePointContour = 114;

// The faces and points of a new contour curve. Checked before any host call:
// at least one face and two points, each client array holding them (three
// coordinates a point). Resolved: the host object behind every point entity
// and face (a null one refused), one point reference a point in point order,
// the list cleaned and sized for the kind, then the faces' reference. A point
// entity or face that is not a proxy, the faces' binding and its failure are
// reported at the site.
class ContourCurveInput : public adapt::Adapter {
 public:
  ContourCurveInput(LONG faceCount, SAFEARRAY** faces, LONG pointCount, SAFEARRAY** points, SAFEARRAY** entities,
                    VARIANT_BOOL flag, const ReportSite& site)
      : faces_(faceCount, faces, {.least = 1}),
        entities_(pointCount, entities, {.least = 2}),
        faceCount_(faceCount),
        pointCount_(pointCount),
        points_(points),
        kind_(flag ? kTwoPointContour : kThreePointContour),
        site_(site) {}

  HRESULT Check() const {
    RETURN_IF_FAILED(entities_.Check());
    RETURN_IF_FAILED(faces_.Check());
    if (!points_ || pointCount_ > std::numeric_limits<LONG>::max() / 3) return E_INVALIDARG;
    return CheckClientArray(pointCount_ * 3, *points_, ClientElements::Doubles);
  }

  HRESULT Resolve() {
    RETURN_IF_FAILED(entities_.Resolve());
    RETURN_IF_FAILED(faces_.Resolve());
    std::vector<double> xyz(static_cast<std::size_t>(pointCount_) * 3, 0.0);
    RETURN_IF_FAILED(GetValuesFromSafeArray(*points_, pointCount_ * 3, xyz.data()));
    for (LONG i = 0; i < pointCount_; ++i) {
      IUnknown* reference = nullptr;
      RETURN_IF_FAILED(curves::MakeContourPointReference(entities_.Pass()[i], &xyz[static_cast<std::size_t>(i) * 3],
                                                         site_, &reference));
      RETURN_IF_FAILED(Append(reference));
    }
    RETURN_IF_FAILED(RemoveCoincidentPoints(references_.get(), nullptr, 0));
    RETURN_IF_FAILED(RemoveRedundantContourPoints(references_.get(), nullptr, 0));
    const LONG left = references_.get()->GetSize();
    if (left < 2 || (left == 2 && kind_ == kThreePointContour)) return E_INVALIDARG;
    return AppendFaceReference();
  }

  // The references, the kind twice and the host's four zeros.
  auto PassAll() { return std::tuple(references_.get(), kind_, kind_, LONG{0}, LONG{0}, 0.0, 0.0); }

 private:
  // The list takes the reference over.
  HRESULT Append(IUnknown* reference) {
    const HRESULT hr = references_.get()->Add(reference);
    if (FAILED(hr)) reference->Release();
    return hr;
  }

  // One reference over the first entity of each face, made by the binding of
  // the first face's source object with the owner of kind 2 it holds.
  HRESULT AppendFaceReference() {
    TAG_LIST faceTags;
    for (LONG i = 0; i < faceCount_; ++i) {
      ComPtr<IMultiProxy> proxy;
      RETURN_IF_FAILED_AT(site_, QueryNonNull(faces_.Pass()[i], &proxy));
      TAG_LIST tags;
      RETURN_IF_FAILED(proxy->GetEntities(&tags, 0, 0));
      if (tags.Count() < 1) return E_INVALIDARG;
      faceTags.Append(tags.At(0));
    }
    ComPtr<IMultiProxy> first;
    RETURN_IF_FAILED_AT(site_, QueryNonNull(faces_.Pass()[0], &first));
    ComPtr<IUnknown> source;
    RETURN_IF_FAILED(DropIfFailed(first->GetContext(source.put(), 0), source));
    if (!source) return E_FAIL;
    ComPtr<ITagListHolder> holder;
    RETURN_IF_FAILED(QueryNonNull(source.Get(), &holder));
    TAG_LIST owners;
    RETURN_IF_FAILED(holder->GetTagList(2, &owners));
    ComPtr<IReferenceBinding> binding;
    RETURN_IF_FAILED_AT(site_, QueryNonNull(source.Get(), &binding));
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED_AT(
        site_,
        DropIfFailed(binding->MakeProxyFromEntities(&faceTags, owners.At(0), reference.put(), 0, 0, 0), reference));
    RETURN_IF_FAILED(Delivered(S_OK, reference.Get()));
    return Append(reference.Detach());
  }

  adapt::ClientHostObjectList faces_, entities_;
  LONG faceCount_, pointCount_;
  SAFEARRAY** points_;
  LONG kind_;
  ReportSite site_;
  OwnedList references_;
};

}  // namespace

class CDContourCurves : public AutomationObject<CDContourCurves, IContourCurvesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP Add(LONG faceCount, SAFEARRAY** ppFaces, LONG pointCount, SAFEARRAY** ppPoints,
                   SAFEARRAY** ppPointEntities, VARIANT_BOOL flag, IDispatch** ppCurve) override {
    return AddNew(&IContourCurvesInternal::Add, ppCurve, ZQ_NEW(kUnstatedLine),
                  ContourCurveInput(faceCount, ppFaces, pointCount, ppPoints, ppPointEntities, flag,
                                    ZQ_SITE(kUnstatedLine)));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDContourCurves)
