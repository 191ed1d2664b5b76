// A thin wall: a double, two values handed through and the face list, each
// unreported, then the common feature members in one run, every lookup
// reporting.
#include "framework/blocks/ProfileMembers.h"  // FeatureMembers, and ClientProfiles for the face list
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

class CDThinwall : public AutomationObject<CDThinwall, IThinwallAuto, FeatureMembers> {
  using T = IThinwallInternal;

 public:

  STDMETHODIMP get_ThinwallValue(DOUBLE* pValue) override { return Forward(&T::GetValue, Output(pValue)); }
  STDMETHODIMP put_ThinwallValue(DOUBLE value) override { return Forward(&T::SetValue, value); }
  STDMETHODIMP ThinwallEntrySeven(LONG_PTR value) override { return Forward(&T::ApplyThinwallValueSeven, value); }
  STDMETHODIMP ThinwallEntryEight(LONG_PTR value) override { return Forward(&T::ApplyThinwallValueEight, value); }
  // The host writes the count and a new array; on success the array the
  // caller held is destroyed and replaced, on failure both stay as they were.
  STDMETHODIMP GetFaceList(LONG* pCount, SAFEARRAY** ppFaces) override {
    if (!pCount || !ppFaces) return E_INVALIDARG;
    ComPtr<T> wall;
    RETURN_IF_FAILED(QueryInternal(&wall));
    LONG count = 0;
    SafeArrayPtr made;
    RETURN_IF_FAILED(DropIfFailed(wall->GetFaceList(&count, made.put()), made));
    if (*ppFaces) SafeArrayDestroy(*ppFaces);
    *ppFaces = made.Detach();
    *pCount = count;
    return S_OK;
  }
  // The array the reference holds reaches the host itself, once the count
  // and the array have passed CheckClientArray.
  STDMETHODIMP SetFaceList(LONG count, SAFEARRAY** ppFaces) override {
    return Forward(&T::SetFaceList, count, ClientProfiles(count, ppFaces));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDThinwall)
