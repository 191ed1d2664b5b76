// A model's conversions to sheet metal (CDConvToSMs) and one conversion
// (CDConvToSM): the newer common members, the object converted (read back
// through the host's automation-object source) and a host call with two
// values of its own. Add converts an object with further objects (each the
// host object behind it, else its own IUnknown), an option in the host's
// codes and two doubles. Only the applications, Item, GetStyle and a failure
// to read Add's objects report.
#include <tuple>

#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

// The option: 16 and 17 are the host's 51 and 52; left out or any other
// number, its default 44.
constexpr auto kConvToSMOption = setting::Codes({{16, 51}, {17, 52}});
constexpr LONG kConvToSMDefaultOption = 44;

// Add's further objects: a count of 0 passes 0 and no list; otherwise the
// client's array must hold count objects (E_INVALIDARG before any host call),
// each becomes the host object behind it (else its own IUnknown); a failure
// to read them is reported at the Add, one to convert an object is not.
// Passed on as the count and the list.
class ConvertedObjectList : public adapt::Adapter {
 public:
  ConvertedObjectList(LONG count, SAFEARRAY** holder, const ReportSite& site)
      : count_(count), holder_(holder), site_(site) {}
  HRESULT Check() const {
    if (count_ == 0) return S_OK;
    return holder_ ? CheckClientArray(count_, *holder_, ClientElements::Objects) : E_INVALIDARG;
  }
  HRESULT Resolve() { return count_ == 0 ? S_OK : list_.Resolve(count_, *holder_, ReportSite{}, site_); }
  auto PassAll() { return std::make_tuple(count_, list_.Objects()); }

 private:
  LONG count_;
  SAFEARRAY** holder_;
  ReportSite site_;
  adapt::HostObjectList list_;
};

}  // namespace

class CDConvToSMs : public AutomationObject<CDConvToSMs, IConvToSMsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The output is nulled, and a null object is E_INVALIDARG, before any host
  // call; an option that does not convert ends the Add with that failure.
  STDMETHODIMP Add(IDispatch* object, LONG count, SAFEARRAY** ppObjects, VARIANT option, DOUBLE value1,
                   DOUBLE value2, IDispatch** ppConversion) override {
    return AddNew(&IConvToSMsInternal::Add, ppConversion, ZQ_NEW(0).Cleared(), HostObjectOrSelf(object),
                  ConvertedObjectList(count, ppObjects, ZQ_SITE(kUnstatedLine)),
                  sheetmetal::CodedOption(option, kConvToSMOption, kConvToSMDefaultOption,
                                          setting::Default(kConvToSMDefaultOption)),
                  value1, value2);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDConvToSMs)

class CDConvToSM : public AutomationObject<CDConvToSM, IConvToSMAuto, FeatureMembers> {
  using C = IConvToSMInternal;

 public:
  static constexpr FeatureOptions kFeature = sheetmetal::kNewerSheetMetalFeature;

  // Nothing held is Nothing; the set form is asked with 0.
  STDMETHODIMP get_ConvertedObject(IDispatch** ppObject) override {
    return HandTo(&sheetmetal::HeldObjectOf<C, &C::GetConvertedObject, 0>, Cleared(ppObject));
  }
  STDMETHODIMP put_ConvertedObject(IDispatch* object) override {
    return Forward(&C::SetConvertedObject, Identity(object));
  }
  // The two values are not read: the host's two values (pointer-sized) go to
  // locals.
  STDMETHODIMP ConvToSMEntryEight(LONG_PTR, LONG_PTR) override {
    LONG_PTR value1 = 0;
    LONG_PTR value2 = 0;
    return Forward(&C::ConvToSMEntryEight, &value1, &value2);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDConvToSM)
