// A hole: the common feature members and the profile members, its hole data,
// the caps and side faces of its own extent (their failed IDispatch queries
// reported), two values and two objects of that extent (unreported), and the
// two doubles of its extent side. Every common member reports as the
// canonical block does.
#include "framework/blocks/ExtentMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "treatments/HoleDataMembers.h"

// The extent members give the extent side's second double (ExtentSideValue);
// the hole's caps and side faces are its own extent's, not theirs.
class CDHole
    : public AutomationObject<CDHole, IHoleAuto, FeatureMembers, ProfileMembers, ExtentMembers, HoleDataMembers> {
  using E = IHoleExtentInternal;
  using S = IExtentSideInternal;

 public:

  STDMETHODIMP get_TopCap(IDispatch** ppFace) override {
    return GetDispatch(&E::GetTopCap, ppFace, ZQ_DIRECT(kUnstatedLine));
  }
  STDMETHODIMP get_BottomCap(IDispatch** ppFace) override {
    return GetDispatch(&E::GetBottomCap, ppFace, ZQ_DIRECT(kUnstatedLine));
  }
  STDMETHODIMP get_SideFaces(IDispatch** ppFaces) override {
    return GetDispatch(&E::GetSideFaces, ppFaces, ZQ_DIRECT(kUnstatedLine));
  }
  STDMETHODIMP HoleExtentEntrySix(LONG_PTR value) override { return Forward(&E::ApplyValueSix, value); }
  STDMETHODIMP HoleExtentEntrySeven(LONG_PTR value) override { return Forward(&E::ApplyValueSeven, value); }
  STDMETHODIMP get_FirstExtentObject(IDispatch** ppObject) override {
    return GetDispatch(&E::GetFirstObject, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP put_FirstExtentObject(IDispatch* object) override {
    return Forward(&E::SetFirstObject, Identity(object));
  }
  STDMETHODIMP get_SecondExtentObject(IDispatch** ppObject) override {
    return GetDispatch(&E::GetSecondObject, ppObject, ZQ_DIRECT(0));
  }
  STDMETHODIMP put_SecondExtentObject(IDispatch* object) override {
    return Forward(&E::SetSecondObject, Identity(object));
  }
  STDMETHODIMP get_FirstExtentSideValue(double* pValue) override {
    return Forward(&S::GetFirstSideValue, Output(pValue));
  }
  STDMETHODIMP put_FirstExtentSideValue(double value) override { return Forward(&S::SetFirstSideValue, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDHole)
