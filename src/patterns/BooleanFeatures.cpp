// The Boolean features of a model (CDBooleanFeatures): the collection
// members, and Add, which combines the part with objects by an operation and
// an optional option. Nothing is reported.
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/BooleanShared.h"

class CDBooleanFeatures : public AutomationObject<CDBooleanFeatures, IBooleanFeaturesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{};

  // The objects: an array of count objects, or one object with a count of 1.
  // An option (4, 5) is given only with one object; none is the host's 44.
  STDMETHODIMP Add(LONG count, VARIANT objects, LONG operation, VARIANT option, IDispatch** ppFeature) override {
    if (!ppFeature) return E_INVALIDARG;
    booleans::ClientObjects hostObjects;
    RETURN_IF_FAILED(hostObjects.Check(objects, count));
    LONG internalOperation = 0;
    RETURN_IF_FAILED(booleans::InternalOperation(operation, &internalOperation));
    ComPtr<IBooleanFeaturesInternal> features;
    RETURN_IF_FAILED(QueryInternal(&features));
    LONG internalOption = booleans::kNoOption;
    if (!IsVariantMissing(option)) {
      LONG value = 0;
      RETURN_IF_FAILED(host::GetLongFromVariant(option, &value));
      RETURN_IF_FAILED(booleans::InternalOption(value, &internalOption));
      if (count != 1) return E_INVALIDARG;
    }
    RETURN_IF_FAILED(hostObjects.Resolve());
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(
        features->Add(hostObjects.data(), count, internalOperation, internalOption, created.put()), created));
    return ReturnNewObject(created.Get(), ppFeature, ZQ_SITE(0), NewObjectFailure::MissingIsFail);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDBooleanFeatures)
