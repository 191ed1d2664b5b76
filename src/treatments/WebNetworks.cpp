// A model's web networks: the common collection members (the application,
// the parent and Item report) and two adders that report nothing: Add is
// AddWithOffset without a side.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "host/aututil.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "treatments/WebNetworkChoices.h"

class CDWebNetworks : public AutomationObject<CDWebNetworks, IWebNetworksAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP Add(LONG count, SAFEARRAY** ppProfiles, DOUBLE value, LONG mode, VARIANT extentType,
                   VARIANT secondKind, VARIANT extentValue, IDispatch** ppWebNetwork) override {
    return CDWebNetworks::AddWithOffset(count, ppProfiles, value, mode, kExtentUnset, 0.0, extentType, secondKind,
                                        extentValue, ppWebNetwork);
  }

  // The checks run in this order: the profiles (at least one) are unpacked,
  // then the mode (1 or 2), the extent type and the second kind are
  // refused (E_INVALIDARG) outside their values; an extent value that does
  // not convert to a number is that conversion's failure, and extent type 4
  // without one is E_FAIL. A side other than 44 makes the extent an offset
  // on that side.
  STDMETHODIMP AddWithOffset(LONG count, SAFEARRAY** ppProfiles, DOUBLE value, LONG mode, LONG side, DOUBLE offset,
                             VARIANT extentType, VARIANT secondKind, VARIANT extentValue,
                             IDispatch** ppWebNetwork) override {
    if (count < 1 || !ppProfiles || !ppWebNetwork) return E_INVALIDARG;
    ComPtr<IWebNetworksInternal> networks;
    RETURN_IF_FAILED(QueryInternal(&networks));
    ProfileArray profiles;
    RETURN_IF_FAILED(profiles.Unpack(count, ppProfiles));
    if (mode != 1 && mode != 2) return E_INVALIDARG;
    LONG hostExtentType = 0;
    RETURN_IF_FAILED(kWebExtentType.FromOptional(extentType, &hostExtentType));
    LONG hostSecondKind = 0;
    RETURN_IF_FAILED(kWebSecondKind.FromOptional(secondKind, &hostSecondKind));
    double extentNumber = 0.0;
    double* pExtentNumber = nullptr;
    if (!IsVariantMissing(extentValue)) {
      RETURN_IF_FAILED(host::GetDoubleFromVariant(extentValue, &extentNumber));
      pExtentNumber = &extentNumber;
    } else if (hostExtentType == kWebExtentType.secondHost) {
      return E_FAIL;
    }
    ExtentRecord extent;
    if (side != kExtentUnset) {
      extent.kind = kExtentOffsetKind;
      extent.offsetPart.offset = offset;
      extent.offsetPart.side = side;
    }
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(networks->Add(profiles.Count(), profiles.Data(), hostSecondKind, value, mode,
                                                hostExtentType, pExtentNumber, &extent, 0, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppWebNetwork, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWebNetworks)
