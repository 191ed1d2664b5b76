// A model's close corners (CDCloseCorners) and one close corner
// (CDCloseCorner). A close corner has two codes whose client values differ
// from the host's: Add takes only the listed values (left out: the first),
// the item writes an unknown value, and reads an unknown host code, as the
// first of its codes. Only the application reports in the collection; the
// application, GetStyle and the suppress variable in the item.
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

// Client : host; the host's codes 103 and 105 are the first of each.
constexpr auto kCloseCornerCode10 = setting::Codes({{1, 103}, {2, 104}});
constexpr auto kCloseCornerCode8 = setting::Codes({{3, 105}, {4, 106}, {5, 107}});
constexpr LONG kFirstCloseCornerCode10 = 103;
constexpr LONG kFirstCloseCornerCode8 = 105;

}  // namespace

class CDCloseCorners : public AutomationObject<CDCloseCorners, ICloseCornersAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // A null object, or a code outside its table, is E_INVALIDARG before any
  // host call; each code is converted on its own, its failure returned.
  STDMETHODIMP Add(IDispatch* object, VARIANT code10, VARIANT code8, DOUBLE value1, DOUBLE value2, DOUBLE value3,
                   IDispatch** ppCorner) override {
    return AddNew(
        &ICloseCornersInternal::Add, ppCorner, ZQ_NEW(0), HostObject(object),
        sheetmetal::CodedOption(code10, kCloseCornerCode10, kFirstCloseCornerCode10, setting::Refuse(E_INVALIDARG)),
        sheetmetal::CodedOption(code8, kCloseCornerCode8, kFirstCloseCornerCode8, setting::Refuse(E_INVALIDARG)),
        value1, value2, value3);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCloseCorners)

class CDCloseCorner : public AutomationObject<CDCloseCorner, ICloseCornerAuto, FeatureMembers, SettingsMembers> {
  using C = ICloseCornerInternal;

 public:
  static constexpr FeatureOptions kFeature{.reports = kQuietLookups};
  static constexpr auto kSettings = SettingsTable(
      setting::Double(21, &C::GetCloseCornerValue6, &C::SetCloseCornerValue6),
      setting::Coded(23, &C::GetCloseCornerCode8, &C::SetCloseCornerCode8, kCloseCornerCode8, setting::Default(3),
                     setting::Default(kFirstCloseCornerCode8)),
      setting::Coded(25, &C::GetCloseCornerCode10, &C::SetCloseCornerCode10, kCloseCornerCode10,
                     setting::Default(1), setting::Default(kFirstCloseCornerCode10)),
      setting::Double(27, &C::GetCloseCornerValue12, &C::SetCloseCornerValue12),
      setting::Double(29, &C::GetCloseCornerValue14, &C::SetCloseCornerValue14));
};
ZQ_OBJECT_MAP_ENTRY(CDCloseCorner)
