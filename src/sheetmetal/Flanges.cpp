// A model's flanges (CDFlanges): the common collection members (only the
// application reports) and Add, which reshapes its seventeen arguments into
// the twenty parameters of the host's flange-creating call: the fourth
// translated into the host's codes, two empty options, the fourteenth read as
// a long and the constant 44 added. Add reports nothing.
#include <limits>

#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "ole/propvarutil.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

// The fourth argument's codes: the client's 5 and 6 are the host's 2 and 9,
// any other number the host's 1.
constexpr auto kFlangeOption4 = setting::Codes({{5, 2}, {6, 9}});
constexpr LONG kFlangeOtherOption4 = 1;
// The fourteenth argument left out (or VT_INT 0), and the host's constant.
constexpr LONG kFlangeDefault16 = 134;
constexpr LONG kFlangeConstant19 = 44;

// The value of an integer VARIANT of any width, by value or by reference;
// false for a VARIANT that holds no integer. *noValue: a reference without
// its value.
bool FlangeIntegerOf(const VARIANT& option, LONGLONG* value, bool* noValue) {
  const bool byRef = (option.vt & VT_BYREF) != 0;
  *noValue = false;
  const auto read = [&](auto direct, auto* pointer) {
    if (!byRef) return *value = static_cast<LONGLONG>(direct), true;
    if (!pointer) return *noValue = true;
    return *value = static_cast<LONGLONG>(*pointer), true;
  };
  switch (option.vt & ~VT_BYREF) {
    case VT_I1: return read(option.cVal, option.pcVal);
    case VT_UI1: return read(option.bVal, option.pbVal);
    case VT_I2: return read(option.iVal, option.piVal);
    case VT_UI2: return read(option.uiVal, option.puiVal);
    case VT_I4: return read(option.lVal, option.plVal);
    case VT_UI4: return read(option.ulVal, option.pulVal);
    case VT_INT: return read(option.intVal, option.pintVal);
    case VT_UINT: return read(option.uintVal, option.puintVal);
    case VT_I8: return read(option.llVal, option.pllVal);
    case VT_UI8: return read(option.ullVal, option.pullVal);  // above the signed range: negative
    default: return false;
  }
}

// The fourth argument: an integer is sent as the host's code in a VT_I4;
// anything else (a text, VT_EMPTY) as the client gave it. An integer
// reference without its value is E_INVALIDARG.
class FlangeOption4 : public adapt::Adapter {
 public:
  explicit FlangeOption4(const VARIANT& option) : option_(option), pass_(option) {}
  HRESULT Check() const {
    LONGLONG value = 0;
    bool noValue = false;
    FlangeIntegerOf(option_, &value, &noValue);
    return noValue ? E_INVALIDARG : S_OK;
  }
  HRESULT Resolve() {
    LONGLONG value = 0;
    bool noValue = false;
    if (FlangeIntegerOf(option_, &value, &noValue)) {
      LONG host = kFlangeOtherOption4;
      if (value >= std::numeric_limits<LONG>::min() && value <= std::numeric_limits<LONG>::max())
        kFlangeOption4.ToHost(static_cast<LONG>(value), &host);
      InitVariantFromInt32(host, &pass_);
    }
    return S_OK;
  }
  VARIANT Pass() const { return pass_; }

 private:
  VARIANT option_;
  VARIANT pass_;
};

// The fourteenth argument as the optional long: VT_INT 0 counts as left out.
VARIANT FlangeOption14(const VARIANT& option) {
  VARIANT leftOut;
  VariantInit(&leftOut);
  return option.vt == VT_INT && option.intVal == 0 ? leftOut : option;
}

}  // namespace

class CDFlanges : public AutomationObject<CDFlanges, IFlangesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // A null result is E_INVALIDARG and a null object E_FAIL, before any host
  // call; a fourteenth argument that cannot be read as a long ends the Add
  // with the conversion's failure.
  STDMETHODIMP Add(IDispatch* object, LONG value2, DOUBLE value3, VARIANT option4, VARIANT option5, VARIANT option6,
                   VARIANT option7, VARIANT option8, VARIANT option9, VARIANT option10, VARIANT option11,
                   VARIANT option12, VARIANT option13, VARIANT option14, VARIANT option15, VARIANT option16,
                   IDispatch** ppFlange) override {
    VARIANT empty;
    VariantInit(&empty);
    return AddNew(&IFlangesInternal::Add, ppFlange, ZQ_NEW(0), sheetmetal::BaseObject(object), value2, value3,
                  FlangeOption4(option4), empty, empty, option5, option6, option7, option8, option9, option10,
                  option11, option12, option13, OptionalLong(FlangeOption14(option14), kFlangeDefault16), option15,
                  option16, kFlangeConstant19);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFlanges)
