// A model's normal cutouts: the common collection members and five adders
// from several profiles, each the shape of its extruded counterpart with one
// value more at the end. Every adder hands the host the constant 1 after the
// profiles; only the application reports.
#include "framework/blocks/ProfileMembers.h"
#include "idl/protrusions.h"
#include "idl/protrusions_face.h"
#include "internal/protrusions.h"

namespace {

// A bound of the from-to adder: the host receives it as the caller gave it,
// once its IUnknown is known (a null bound is E_INVALIDARG before any host
// call; a failed query is returned unreported).
class BoundAsGiven : public adapt::Adapter {
 public:
  explicit BoundAsGiven(IDispatch* object) : object_(object) {}
  HRESULT Check() const { return object_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const {
    ComPtr<IUnknown> identity;
    return IdentityOf(object_, &identity, ReportSite{});
  }
  IUnknown* Pass() const { return object_; }

 private:
  IDispatch* object_;
};

}  // namespace

class CDNormalCutouts : public AutomationObject<CDNormalCutouts, INormalCutoutsAuto, CollectionMembers> {
  using I = INormalCutoutsInternal;

 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // The host's profile array, the constant 1, the caller's values in order;
  // the new feature back on success, nothing reported.
  STDMETHODIMP AddFiniteMulti(LONG count, SAFEARRAY** ppProfiles, LONG value1, DOUBLE distance, LONG_PTR value2,
                              IDispatch** ppFeature) override {
    return GetDispatch(&I::AddFinite, ppFeature, ZQ_ON_SUCCESS(0), count, UnpackedProfiles(count, ppProfiles), 1,
                       value1, distance, value2);
  }
  // The bounds are asked for their IUnknown only to check them.
  STDMETHODIMP AddFromToMulti(LONG count, SAFEARRAY** ppProfiles, IDispatch* from, IDispatch* to, LONG_PTR value,
                              IDispatch** ppFeature) override {
    return GetDispatch(&I::AddFromTo, ppFeature, ZQ_ON_SUCCESS(0), count, UnpackedProfiles(count, ppProfiles), 1,
                       BoundAsGiven(from), BoundAsGiven(to), value);
  }
  STDMETHODIMP AddThroughNextMulti(LONG count, SAFEARRAY** ppProfiles, LONG value1, LONG_PTR value2,
                                   IDispatch** ppFeature) override {
    return GetDispatch(&I::AddThroughNext, ppFeature, ZQ_ON_SUCCESS(0), count, UnpackedProfiles(count, ppProfiles), 1,
                       value1, value2);
  }
  STDMETHODIMP AddThroughAllMulti(LONG count, SAFEARRAY** ppProfiles, LONG value1, LONG_PTR value2,
                                  IDispatch** ppFeature) override {
    return GetDispatch(&I::AddThroughAll, ppFeature, ZQ_ON_SUCCESS(0), count, UnpackedProfiles(count, ppProfiles), 1,
                       value1, value2);
  }
  // The key point reaches the host as its IUnknown.
  STDMETHODIMP AddFiniteByKeyPointMulti(LONG count, SAFEARRAY** ppProfiles, LONG value1, IDispatch* keyPoint,
                                        LONG value2, LONG_PTR value3, IDispatch** ppFeature) override {
    return GetDispatch(&I::AddFiniteByKeyPoint, ppFeature, ZQ_ON_SUCCESS(0), count, UnpackedProfiles(count, ppProfiles),
                       1, value1, Identity(keyPoint), value2, value3);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDNormalCutouts)
