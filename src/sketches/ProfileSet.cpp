// A profile set (CDProfileSet), which holds profiles. An object getter whose
// internal call gives none succeeds with the output null.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/sketches.h"
#include "sketches/SketchMembers.h"

class CDProfileSet : public AutomationObject<CDProfileSet, IProfileSetAuto> {
 public:

  STDMETHODIMP get_Application(IDispatch** out) override {
    return GetDispatch(&Internal::GetApplication, out, ZQ_DIRECT(97).OrNothing());
  }
  STDMETHODIMP get_Profiles(IDispatch** out) override {
    return GetDispatch(&Internal::GetProfiles, out, ZQ_DIRECT(0).OrNothing());
  }
  STDMETHODIMP get_Parent(IDispatch** out) override {
    return GetDispatch(&Internal::GetParent, out, ZQ_ON_SUCCESS(0).OrNothing());
  }
  STDMETHODIMP PassValue15(LONG_PTR value) override { return Forward(&Internal::PassValue15, value); }
  STDMETHODIMP PassValue14(LONG_PTR value) override { return Forward(&Internal::PassValue14, value); }
  STDMETHODIMP Call8() override { return Forward(&Internal::Call8); }

  STDMETHODIMP get_AttributeSets(IDispatch** out) override { return AttributeSetsOf(*this, out); }
  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* present) override {
    return IsAttributeSetPresentOn(*this, name, present);
  }

  // Renames the set, then its page in the docked pane.
  STDMETHODIMP put_Name(BSTR name) override { return RenameWithPane<IProfileSetInternal>(*this, name); }
};
ZQ_OBJECT_MAP_ENTRY(CDProfileSet)
