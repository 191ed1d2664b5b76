// The key-point curves of the constructions (CDKeyPointCurves): the common
// collection members (the application, the parent and Item report a failed
// IDispatch query) and the two Adds. Both build one key-point reference a
// point, settle the end conditions (a tangent end's magnitude from its edge),
// clean the point list and refuse too few points; Add hands the host the
// cleaned references, AddEx the caller's count and unreduced lists (a point
// without an object given by its coordinates), so the cleaning serves only
// the size tests. The end condition's conversion, a reference without
// IUnknown and the new curve's failed IDispatch query are reported.
#include <limits>
#include <vector>

#include "curves/EndConditions.h"
#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "framework/SectionArrays.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

namespace {

// The points and end conditions of a new key-point curve. Checked before any
// host call: at least two points, each client array holding them, a start
// condition of the table, and an end condition left out only after a start
// of 2. Resolved: the end condition converted (reported at the site) and
// paired with the start (2 only at both ends), the host object behind each
// automation object (AddEx: a null object stays null, Add: refused), one
// key-point reference a point, the tangent magnitudes, the list cleaned (the
// coordinates kept in step) and at least two points left (three with both
// ends 2).
class KeyPointCurveInput : public adapt::Adapter {
 public:
  KeyPointCurveInput(LONG count, SAFEARRAY** objects, SAFEARRAY** kinds, LONG start, const VARIANT& end,
                     const ReportSite& site, bool extended = false, SAFEARRAY** flags = nullptr,
                     SAFEARRAY** coordinates = nullptr)
      : count_(count), objects_(objects), kinds_(kinds), flags_(flags), coordinates_(coordinates), start_(start),
        end_(end), site_(site), extended_(extended) {}

  HRESULT Check() const {
    if (count_ < 2) return E_INVALIDARG;
    LONG code = 0;
    if (!kEndConditions.ToHost(start_, &code)) return E_INVALIDARG;
    if (IsVariantMissing(end_) && start_ != kBothEndsCode) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckHeld(count_, objects_, ClientElements::Objects));
    RETURN_IF_FAILED(CheckHeld(count_, kinds_, ClientElements::Longs));
    if (!extended_) return S_OK;
    if (count_ > std::numeric_limits<LONG>::max() / 3) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckHeld(count_, flags_, ClientElements::Longs));
    return CheckHeld(count_ * 3, coordinates_, ClientElements::Doubles);
  }

  HRESULT Resolve() {
    RETURN_IF_FAILED(SettleConditions());
    const auto n = static_cast<std::size_t>(count_);
    kinds_read_.assign(n, 0);
    RETURN_IF_FAILED(GetValuesFromSafeArray(*kinds_, count_, kinds_read_.data()));
    if (extended_) {
      flags_read_.assign(n, 0);
      coordinates_read_.assign(n * 3, 0.0);
      RETURN_IF_FAILED(GetValuesFromSafeArray(*flags_, count_, flags_read_.data()));
      RETURN_IF_FAILED(GetValuesFromSafeArray(*coordinates_, count_ * 3, coordinates_read_.data()));
    }
    RETURN_IF_FAILED(ReadHostObjects());
    RETURN_IF_FAILED(BuildKeyPointReferences(count_, hosts_.data(), kinds_read_.data(), references_.get()));
    if (extended_) {
      // The host's own list: each reference as its IUnknown (a null one stays null).
      OwnedList identities(n);
      for (LONG i = 0; i < count_; ++i) {
        IUnknown* reference = (*references_.get())[i];
        if (reference)
          RETURN_IF_FAILED_AT(site_, reference->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identities[i])));
      }
      identities_.Swap(identities);
    }
    if (startCode_ == kTangentEnd)
      RETURN_IF_FAILED(TangentAt(hosts_[0], 0, &startMagnitude_));
    if (endCode_ == kTangentEnd)
      RETURN_IF_FAILED(TangentAt(hosts_[n - 1], references_.get()->GetSize() - 1, &endMagnitude_));
    RETURN_IF_FAILED(CleanPoints());
    // The host receives an end object only for a tangent end.
    startObject_ = startCode_ == kTangentEnd ? hosts_[0] : nullptr;
    endObject_ = endCode_ == kTangentEnd ? hosts_[n - 1] : nullptr;
    return S_OK;
  }

  // Add's parameters: the cleaned references, the codes, the end objects and
  // the magnitudes.
  auto PassAll() {
    return std::tuple(references_.get(), startCode_, endCode_, startObject_, endObject_, startMagnitude_,
                      endMagnitude_);
  }
  // AddEx's: the caller's count, flags, references and coordinates, then as Add.
  auto PassAllExtended() {
    return std::tuple(count_, flags_read_.data(), identities_.data(), coordinates_read_.data(), startCode_, endCode_,
                      startObject_, endObject_, startMagnitude_, endMagnitude_);
  }

 private:
  static HRESULT CheckHeld(LONG count, SAFEARRAY** holder, ClientElements elements) {
    if (!holder) return E_INVALIDARG;
    return CheckClientArray(count, *holder, elements);
  }

  // The end condition converted; 2 at one end only, or an unknown code, refused.
  HRESULT SettleConditions() {
    LONG end = kBothEndsCode;
    if (!IsVariantMissing(end_)) RETURN_IF_FAILED_AT(site_, host::GetLongFromVariant(end_, &end));
    if (!kEndConditions.ToHost(end, &endCode_) || (start_ == kBothEndsCode) != (end == kBothEndsCode))
      return E_INVALIDARG;
    kEndConditions.ToHost(start_, &startCode_);
    return S_OK;
  }

  HRESULT ReadHostObjects() {
    const auto n = static_cast<std::size_t>(count_);
    OwnedInterfaces<IDispatch> objects(n);
    RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*objects_, count_, objects.data()), objects));
    OwnedList hosts(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (!objects[i]) {
        if (extended_) continue;
        return E_INVALIDARG;
      }
      RETURN_IF_FAILED(DropIfFailed(host::GetInternalObjectFromDispatch(objects[i], &hosts[i]), hosts[i]));
      if (!hosts[i]) return E_POINTER;
    }
    hosts_.Swap(hosts);
    return S_OK;
  }

  HRESULT TangentAt(IUnknown* edge, LONG place, double* magnitude) {
    if (place < 0) return E_INVALIDARG;
    return GetEndTangentFromEdge(edge, (*references_.get())[place], references_.get(), magnitude);
  }

  // Both clean-ups on the references (with the coordinates of the points
  // without an object, kept in step), then the size tests.
  HRESULT CleanPoints() {
    const double* coordinates = extended_ ? coordinates_read_.data() : nullptr;
    const LONG coordinateCount = extended_ ? count_ * 3 : 0;
    std::vector<double> kept;
    RETURN_IF_FAILED(RemoveCoincidentPoints(references_.get(), coordinates, coordinateCount, &kept));
    RETURN_IF_FAILED(RemoveRedundantContourPoints(references_.get(), kept.empty() ? nullptr : kept.data(),
                                                  static_cast<LONG>(kept.size())));
    const LONG left = references_.get()->GetSize();
    if (left < 2 || (left == 2 && start_ == kBothEndsCode)) return E_INVALIDARG;
    return S_OK;
  }

  LONG count_;
  SAFEARRAY** objects_;
  SAFEARRAY** kinds_;
  SAFEARRAY** flags_;
  SAFEARRAY** coordinates_;
  LONG start_;
  VARIANT end_;
  ReportSite site_;
  bool extended_;

  std::vector<LONG> kinds_read_, flags_read_;
  std::vector<double> coordinates_read_;
  OwnedList hosts_, references_, identities_;
  LONG startCode_ = 0, endCode_ = 0;
  IUnknown* startObject_ = nullptr;
  IUnknown* endObject_ = nullptr;
  double startMagnitude_ = 0.0, endMagnitude_ = 0.0;
};

// AddEx's view of the same input.
class ExtendedKeyPointCurveInput : public KeyPointCurveInput {
 public:
  using KeyPointCurveInput::KeyPointCurveInput;
  auto PassAll() { return PassAllExtended(); }
};

}  // namespace

class CDKeyPointCurves : public AutomationObject<CDKeyPointCurves, IKeyPointCurvesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects, SAFEARRAY** ppKinds, LONG startCondition, VARIANT endCondition,
                   IDispatch** ppCurve) override {
    return AddNew(&IKeyPointCurvesInternal::Add, ppCurve, ZQ_NEW(kUnstatedLine),
                  KeyPointCurveInput(count, ppObjects, ppKinds, startCondition, endCondition, ZQ_SITE(kUnstatedLine)));
  }

  STDMETHODIMP AddEx(LONG count, SAFEARRAY** ppFlags, SAFEARRAY** ppObjects, SAFEARRAY** ppKinds,
                     SAFEARRAY** ppCoordinates, LONG startCondition, VARIANT endCondition,
                     IDispatch** ppCurve) override {
    return AddNew(&IKeyPointCurvesInternal::AddEx, ppCurve, ZQ_NEW(kUnstatedLine),
                  ExtendedKeyPointCurveInput(count, ppObjects, ppKinds, startCondition, endCondition,
                                             ZQ_SITE(kUnstatedLine), true, ppFlags, ppCoordinates));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDKeyPointCurves)
