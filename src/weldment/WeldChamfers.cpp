// A weldment's weld chamfers (CDWeldChamfers): the collection members and
// three adders, one per setback mode, each handing the host's adder its
// mode, two object lists (the first empty for an equal setback) unpacked
// from the VARIANTs that hold the client's arrays, and the addresses of its
// doubles. Every failure of an adder is reported.
#include "host/partmodelling.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldPostShared.h"
#include "weldment/WeldmentShared.h"

namespace {

// The setback modes of the host's adder.
constexpr LONG kEqualSetback = 41;
constexpr LONG kSetbackAngle = 42;
constexpr LONG kUnequalSetback = 43;

// The adder's two object lists. The second must hold objects (a count of 0
// is refused); the first may be empty, and its VARIANT must still hold an
// array, which is unpacked with its count even when that is 0. Both arrays
// are checked before any host call; the second is unpacked first.
class SetbackLists : public adapt::Adapter {
 public:
  SetbackLists(LONG count2, const VARIANT& objects2) : second_(count2, &objects2) {}
  SetbackLists(LONG count1, const VARIANT& objects1, LONG count2, const VARIANT& objects2)
      : first_(count1, &objects1), second_(count2, &objects2) {}
  HRESULT Check() const {
    if (second_.count == 0) return E_INVALIDARG;
    RETURN_IF_FAILED(second_.Check());
    return first_.holder ? first_.Check() : S_OK;
  }
  HRESULT Resolve() {
    RETURN_IF_FAILED(second_.list.UnpackEvenEmpty(second_.array));
    return first_.holder ? first_.list.UnpackEvenEmpty(first_.array) : S_OK;
  }
  std::tuple<LONG, IUnknown**, LONG, IUnknown**> PassAll() const {
    return {first_.count, first_.list.Objects(), second_.count, second_.list.Objects()};
  }

 private:
  struct List {
    List(LONG n, const VARIANT* objects) : count(n), holder(objects), list(VT_UNKNOWN, n) {}
    HRESULT Check() const {
      RETURN_IF_FAILED(weldment::ArrayInVariant(*holder, &array));
      return CheckClientArray(count, array, ClientElements::Objects);
    }
    LONG count;
    const VARIANT* holder;
    mutable SAFEARRAY* array = nullptr;  // found by the check
    UnpackedArray list;
  };
  List first_{0, nullptr};
  List second_;
};

constexpr DOUBLE* kNoSecondValue = nullptr;

}  // namespace

class CDWeldChamfers : public AutomationObject<CDWeldChamfers, IWeldChamfersAuto, WeldmentCollectionMembers> {
  using Chamfers = IWeldChamfersInternal;

 public:
  STDMETHODIMP AddEqualSetback(LONG count, VARIANT objects, DOUBLE setback, IDispatch** ppChamfer) override {
    return AddNew(&Chamfers::Add, ppChamfer, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every), kEqualSetback,
                  SetbackLists(count, objects), &setback, kNoSecondValue);
  }
  STDMETHODIMP AddUnequalSetback(LONG count1, VARIANT objects1, LONG count2, VARIANT objects2, DOUBLE setback1,
                                 DOUBLE setback2, IDispatch** ppChamfer) override {
    return AddNew(&Chamfers::Add, ppChamfer, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every), kUnequalSetback,
                  SetbackLists(count1, objects1, count2, objects2), &setback1, &setback2);
  }
  STDMETHODIMP AddSetbackAngle(LONG count1, VARIANT objects1, LONG count2, VARIANT objects2, DOUBLE setback,
                               DOUBLE angle, IDispatch** ppChamfer) override {
    return AddNew(&Chamfers::Add, ppChamfer, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every), kSetbackAngle,
                  SetbackLists(count1, objects1, count2, objects2), &setback, &angle);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldChamfers)
