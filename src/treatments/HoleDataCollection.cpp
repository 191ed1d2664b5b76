// A document's hole-data sets: the common collection members (the parent
// after its parent test; the application, the parent and the item report),
// Add, which makes a set from two values and eighteen optional VARIANTs
// converted to the types the host takes, and Copy.
#include <array>

#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

namespace {

// The type each of the VARIANTs at positions 3-19 reaches the host as.
constexpr std::array<VARTYPE, 17> kHoleDataValueTypes = {
    VT_R8, VT_R8, VT_R8, VT_R8, VT_R8,  // 3-7
    VT_I4, VT_I4,                       // 8, 9
    VT_R8, VT_R8,                       // 10, 11
    VT_I4,                              // 12
    VT_R8,                              // 13
    VT_I4, VT_I4, VT_I4,                // 14-16
    VT_R8, VT_R8, VT_R8};               // 17-19

// The VARIANTs of positions 3-20 as the client gave them.
using HoleDataValues = std::array<VARIANT, 18>;

}  // namespace

class CDHoleDataCollection : public AutomationObject<CDHoleDataCollection, IHoleDataCollectionAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine,
                                                 .parentLine = kUnstatedLine,
                                                 .itemLine = kUnstatedLine,
                                                 .parent = ParentLookup::ParentTest};

  STDMETHODIMP Add(LONG_PTR value1, DOUBLE value2, VARIANT value3, VARIANT value4, VARIANT value5, VARIANT value6,
                   VARIANT value7, VARIANT value8, VARIANT value9, VARIANT value10, VARIANT value11,
                   VARIANT value12, VARIANT value13, VARIANT value14, VARIANT value15, VARIANT value16,
                   VARIANT value17, VARIANT value18, VARIANT value19, VARIANT value20,
                   IDispatch** ppHoleData) override {
    const HoleDataValues given = {value3,  value4,  value5,  value6,  value7,  value8,  value9,  value10, value11,
                                  value12, value13, value14, value15, value16, value17, value18, value19, value20};
    return AddSet(value1, value2, given, ppHoleData, ZQ_SITE(kUnstatedLine));
  }

  // A null set or output is reported; the output is nulled before the host
  // is asked and receives the copy on success only.
  STDMETHODIMP Copy(IDispatch* holeData, IDispatch** ppCopy) override {
    if (!holeData || !ppCopy) return ReportFailure(E_INVALIDARG, ZQ_SITE(kUnstatedLine));
    return GetDispatch(&IHoleDataCollectionInternal::Copy, ppCopy, ZQ_ON_SUCCESS(0).Cleared(), Identity(holeData));
  }

 private:
  // Each VARIANT given at positions 3-19 is converted into a copy of the
  // type the host takes, the one of position 20 into a text (missing: an
  // empty VARIANT); the client's VARIANTs are left as they are. The first
  // conversion that fails ends the call, unreported, before the host's Add.
  // A VARIANT left out (VT_EMPTY, VT_ERROR) reaches the host as it came.
  HRESULT AddSet(LONG_PTR value1, DOUBLE value2, const HoleDataValues& given, IDispatch** ppHoleData,
                 const ReportSite& site) {
    if (!ppHoleData) return E_INVALIDARG;
    ComPtr<IHoleDataCollectionInternal> sets;
    RETURN_IF_FAILED(QueryInternal(&sets));
    std::array<Variant, 18> passed;
    for (std::size_t i = 0; i < kHoleDataValueTypes.size(); ++i) {
      if (IsVariantMissing(given[i])) {
        static_cast<VARIANT&>(passed[i]) = given[i];  // VT_EMPTY or VT_ERROR: nothing held
        continue;
      }
      RETURN_IF_FAILED(VariantChangeType(&passed[i], &given[i], 0, kHoleDataValueTypes[i]));
    }
    if (!IsVariantMissing(given[17])) RETURN_IF_FAILED(VariantChangeType(&passed[17], &given[17], 0, VT_BSTR));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(
        DropIfFailed(sets->Add(value1, value2, passed[0], passed[1], passed[2], passed[3], passed[4], passed[5],
                               passed[6], passed[7], passed[8], passed[9], passed[10], passed[11], passed[12],
                               passed[13], passed[14], passed[15], passed[16], passed[17], created.put()),
                     created));
    return ReturnNewObject(created.Get(), ppHoleData, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDHoleDataCollection)
