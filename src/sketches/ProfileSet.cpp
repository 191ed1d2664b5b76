// A profile set (CDProfileSet), which holds profiles.
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/sketches.h"
#include "sketches/SketchMembers.h"

class CDProfileSet : public AutomationObject<CDProfileSet, IProfileSetAuto> {
 public:
  using Internal = IProfileSetInternal;
  static constexpr const IID& kDispIID = DIID_ProfileSet;
  static constexpr const IID& kVtblIID = IID_IProfileSetAuto;
  static constexpr SourceFile kSource{".\\src\\Cdproset", "CDProfileSet::IProfileSetAutoImp"};

  STDMETHODIMP get_Application(IDispatch** out) override {
    return GetObjectOf<Internal>(*this, &Internal::GetApplication, out, ZQ_DIRECT(97));
  }
  STDMETHODIMP get_Profiles(IDispatch** out) override {
    return GetObjectOf<Internal>(*this, &Internal::GetProfiles, out, ZQ_DIRECT(0));
  }
  STDMETHODIMP get_Parent(IDispatch** out) override {
    return GetObjectOf<Internal>(*this, &Internal::GetParent, out, ZQ_ON_SUCCESS(0));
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
