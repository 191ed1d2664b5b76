// A model's jogs (CDJogs): the common collection members and two adders, each
// a long call that translates the client's kinds into the host's codes and
// hands the host a row of VARIANTs ending in the constant 44. Add takes an
// object and a double and reads five of its nine options as longs; AddWithObject
// takes a second object (its host object) and a long the host receives by
// reference, and hands the nine options on as given. Nothing reports.
#include <array>
#include <tuple>

#include "framework/CollectionMembers.h"
#include "host/fwautomation.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

constexpr LONG kJogConstant = 44;

// The three kinds as the host takes them, VT_I4 VARIANTs of its codes; a kind
// outside its table is E_INVALIDARG before any host call.
class JogKinds : public adapt::Adapter {
 public:
  JogKinds(LONG first, LONG second, LONG third)
      : known_(sheetmetal::kJogKind17.ToHost(first, &host_[0]) && sheetmetal::kJogKind19.ToHost(second, &host_[1]) &&
               sheetmetal::kJogKind15.ToHost(third, &host_[2])) {}
  HRESULT Check() const { return known_ ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() const { return S_OK; }
  auto PassAll() const {
    return std::make_tuple(sheetmetal::HostLong(host_[0]), sheetmetal::HostLong(host_[1]),
                           sheetmetal::HostLong(host_[2]));
  }

 private:
  std::array<LONG, 3> host_{};
  bool known_;
};

// Add's options 2-9: the second, fourth, fifth, eighth and ninth read as
// longs in that order (sheetmetal::OptionInHostCodes), the others as given.
class JogOptions : public adapt::Adapter {
 public:
  explicit JogOptions(const std::array<VARIANT, 8>& options) : given_(options), pass_(options) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() {
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(given_[0], sheetmetal::kJogKind11, &pass_[0]));
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(given_[2], sheetmetal::kJogKind5, &pass_[2]));
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(given_[3], sheetmetal::kJogKind7, &pass_[3]));
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(given_[6], sheetmetal::kJogKind9, &pass_[6]));
    return sheetmetal::OptionInHostCodes(given_[7], sheetmetal::kJogKind13, &pass_[7]);
  }
  auto PassAll() const { return std::tuple_cat(pass_); }

 private:
  std::array<VARIANT, 8> given_;
  std::array<VARIANT, 8> pass_;
};

// AddWithObject's second object: the host object behind it (the
// framework-automation module; its failure returned), a null one passed on,
// in a VT_UNKNOWN VARIANT.
class JogSecondObject : public adapt::ObjectAdapter<IDispatch> {
 public:
  using ObjectAdapter::ObjectAdapter;
  HRESULT Resolve() { return DropIfFailed(host::GetInternalObjectFromDispatch(object_, value_.put()), value_); }
  VARIANT Pass() const {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    v.punkVal = value_.Get();
    return v;
  }
};

// AddWithObject's long, which the host receives by reference (VT_BYREF |
// VT_I4 over the client's long); a null one is E_INVALIDARG.
class JogLongByReference : public adapt::CheckedPointer<LONG> {
 public:
  using CheckedPointer::CheckedPointer;
  HRESULT Check() const { return pointer_ ? S_OK : E_INVALIDARG; }
  VARIANT Pass() const {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_I4;
    v.plVal = pointer_;
    return v;
  }
};

}  // namespace

class CDJogs : public AutomationObject<CDJogs, IJogsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{};

  STDMETHODIMP Add(IDispatch* object, DOUBLE value, LONG kind1, LONG kind2, LONG kind3, VARIANT option1,
                   VARIANT option2, VARIANT option3, VARIANT option4, VARIANT option5, VARIANT option6,
                   VARIANT option7, VARIANT option8, VARIANT option9, IDispatch** ppJog) override {
    VARIANT hostValue;
    VariantInit(&hostValue);
    hostValue.vt = VT_R8;
    hostValue.dblVal = value;
    return AddNew(&IJogsInternal::Add, ppJog, ZQ_NEW(0), Identity(object), JogKinds(kind1, kind2, kind3), option1,
                  hostValue, JogOptions({option2, option3, option4, option5, option6, option7, option8, option9}),
                  kJogConstant);
  }
  STDMETHODIMP AddWithObject(IDispatch* object1, IDispatch* object2, LONG* value, LONG kind1, LONG kind2,
                             LONG kind3, VARIANT option1, VARIANT option2, VARIANT option3, VARIANT option4,
                             VARIANT option5, VARIANT option6, VARIANT option7, VARIANT option8, VARIANT option9,
                             IDispatch** ppJog) override {
    return AddNew(&IJogsInternal::AddWithObject, ppJog, ZQ_NEW(0), Identity(object1), JogKinds(kind1, kind2, kind3),
                  option1, JogSecondObject(object2), JogLongByReference(value), option2, option3, option4, option5,
                  option6, option7, option8, option9, kJogConstant);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDJogs)
