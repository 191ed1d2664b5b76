// The curves by table of the constructions (CDCurvesByTables): the common
// collection members (the application, the parent and Item report a failed
// IDispatch query) and Add, which checks that the file is a spreadsheet
// workbook, finds the coordinate system by name in the part document, checks
// and defaults its optional values and asks the host for the curve. Add
// reports every failure; the coordinate-system search reports its own under
// its own name too.
#include <cmath>
#include <cwctype>

#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/utility.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"
#include "internal/documents.h"
#include "internal/refgeometry.h"

namespace {

constexpr CLSID kWorkbookClass = {0x00020820, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr LONG kDefaultTableOption = 2;
constexpr double kLargestTableTolerance = 0.001;
constexpr double kSmallestTableTolerance = 1e-8;
constexpr LONG kDefaultFirstCode = 20;
constexpr LONG kDefaultSecondCode = 114;
constexpr OLECHAR kDistanceUnitPreference[] = u"DefaultDistancePrimary";

constexpr SourceFile kCurveTablesFile{".\\src\\CdCrvTbs", nullptr};
constexpr Worker kCoordinateSystemSearch{&kCurveTablesFile, "l_GetCoordinateSystem"};

// Texts equal ignoring case (character by character, as the C run-time's
// wide comparison).
bool SameIgnoringCase(const OLECHAR* a, const OLECHAR* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}

// The first coordinate system of the document whose name is `name` ignoring
// case, into *ppFound when its state flag is 0 (else none); the search ends
// at that first match. None found: S_OK and null. Failures reported under the
// search's own name.
HRESULT FindCoordinateSystem(IUnknown* document, const OLECHAR* name, IUnknown** ppFound) {
  const ReportSite site = kCoordinateSystemSearch.At(kUnstatedLine);
  *ppFound = nullptr;
  ComPtr<IPartDocumentInternal> part;
  RETURN_IF_FAILED_AT(site, QueryNonNull(document, &part));
  ComPtr<IUnknown> collection;
  RETURN_IF_FAILED_AT(site, DropIfFailed(part->GetCoordinateSystems(collection.put()), collection));
  ComPtr<ICoordinateSystemsInternal> systems;
  RETURN_IF_FAILED_AT(site, QueryNonNull(collection.Get(), &systems));
  LONG count = 0;
  RETURN_IF_FAILED_AT(site, systems->GetCount(&count));
  for (LONG index = 1; index <= count; ++index) {
    ComPtr<IUnknown> item;
    RETURN_IF_FAILED_AT(site, DropIfFailed(systems->GetItem(HostLong(index), item.put()), item));
    if (!item) continue;
    ComPtr<ICoordinateSystemInternal> system;
    RETURN_IF_FAILED_AT(site, QueryNonNull(item.Get(), &system));
    BSTR found = nullptr;
    RETURN_IF_FAILED_AT(site, system->GetName(&found));
    const bool match = found && *found && SameIgnoringCase(found, name);
    SysFreeString(found);
    if (!match) continue;
    ComPtr<IRefPlaneInternal> state;
    RETURN_IF_FAILED_AT(site, QueryNonNull(item.Get(), &state));
    LONG flag = 0;
    RETURN_IF_FAILED_AT(site, state->GetStateFlag(&flag));
    if (flag == 0) *ppFound = item.Detach();
    return S_OK;
  }
  return S_OK;
}

// A text argument left out (null), or its text: VT_BSTR, or VT_BSTR by
// reference (a reference without its text is E_INVALIDARG); any other type is
// E_INVALIDARG.
HRESULT OptionalText(const VARIANT& value, const OLECHAR** text) {
  *text = nullptr;
  if (IsVariantMissing(value)) return S_OK;
  if (value.vt == VT_BSTR) return *text = value.bstrVal, S_OK;
  if (value.vt == (VT_BSTR | VT_BYREF) && value.pbstrVal) return *text = *value.pbstrVal, S_OK;
  return E_INVALIDARG;
}

bool Empty(const OLECHAR* text) { return !text || !*text; }

// Add's arguments as the host takes them: the path (a workbook), the null
// class identifier, the coordinate system found by name (or none), the option,
// the tolerance held within its bounds, the two codes and the unit. Checked
// before any host call: a path, and text arguments that are texts. Resolved
// in the collection's order: the owning document, the file's class, the
// coordinate system, the option, tolerance and codes (each converted when
// given), the unit by name or the document's preference.
class CurveTableInput : public adapt::Adapter {
 public:
  CurveTableInput(BSTR path, const VARIANT& system, const VARIANT& option, const VARIANT& tolerance,
                  const VARIANT& firstCode, const VARIANT& secondCode, const VARIANT& units)
      : path_(path), system_(system), option_(option), tolerance_(tolerance), first_(firstCode),
        second_(secondCode), units_(units) {}

  HRESULT Check() const {
    const OLECHAR* text = nullptr;
    if (Empty(path_)) return E_INVALIDARG;
    RETURN_IF_FAILED(OptionalText(system_, &text));
    return OptionalText(units_, &text);
  }

  HRESULT ResolveWith(ICurvesByTablesInternal* curves) {
    ComPtr<IUnknown> parent, persistManager, identity;
    RETURN_IF_FAILED(DropIfFailed(curves->GetParent(parent.put()), parent));
    RETURN_IF_FAILED(DropIfFailed(host::GetPersistManagerOfObject(parent.Get(), persistManager.put()), persistManager));
    ComPtr<IDocumentInternal> document;
    RETURN_IF_FAILED(QueryNonNull(persistManager.Get(), &document));
    RETURN_IF_FAILED(QueryNonNull(document.Get(), &identity));

    CLSID fileClass = GUID_NULL;
    GetClassFile(path_, &fileClass);
    if (!IsEqualCLSID(fileClass, kWorkbookClass)) return E_INVALIDARG;

    const OLECHAR* systemName = nullptr;
    RETURN_IF_FAILED(OptionalText(system_, &systemName));
    if (!Empty(systemName)) {
      RETURN_IF_FAILED(FindCoordinateSystem(identity.Get(), systemName, system_found_.put()));
      if (!system_found_) return E_INVALIDARG;
    }
    RETURN_IF_FAILED(Code(option_, kDefaultTableOption, {0, 1, 2}, &option_read_));
    if (!IsVariantMissing(tolerance_)) {
      RETURN_IF_FAILED(host::GetDoubleFromVariant(tolerance_, &tolerance_read_));
      if (std::isnan(tolerance_read_)) return E_INVALIDARG;
      if (tolerance_read_ > kLargestTableTolerance)
        tolerance_read_ = kLargestTableTolerance;
      else if (tolerance_read_ < kSmallestTableTolerance)
        tolerance_read_ = kSmallestTableTolerance;
    }
    RETURN_IF_FAILED(Code(first_, kDefaultFirstCode, {20, 47}, &first_read_));
    RETURN_IF_FAILED(Code(second_, kDefaultSecondCode, {114, 113}, &second_read_));

    const OLECHAR* unitName = nullptr;
    RETURN_IF_FAILED(OptionalText(units_, &unitName));
    if (!Empty(unitName)) {
      const GUserText name(unitName);
      unit_ = GetUnitId(0, 1, &name);
      return unit_ == 0 ? E_INVALIDARG : S_OK;
    }
    return PreferredUnit(document.Get());
  }

  auto PassAll() {
    return std::tuple(path_, &GUID_NULL, system_found_.Get(), option_read_, tolerance_read_, first_read_,
                      second_read_, unit_);
  }

 private:
  // An optional code converted to a long, one of the accepted values.
  static HRESULT Code(const VARIANT& value, LONG fallback, std::initializer_list<LONG> accepted, LONG* code) {
    *code = fallback;
    if (IsVariantMissing(value)) return S_OK;
    RETURN_IF_FAILED(host::GetLongFromVariant(value, code));
    for (LONG one : accepted)
      if (one == *code) return S_OK;
    return E_INVALIDARG;
  }

  // The document's preferred distance unit, its value converted to a long.
  HRESULT PreferredUnit(IDocumentInternal* document) {
    ComPtr<IUnknown> preferences;
    RETURN_IF_FAILED(DropIfFailed(document->GetPreferenceSet(preferences.put()), preferences));
    ComPtr<IPreferenceSetInternal> set;
    RETURN_IF_FAILED(QueryNonNull(preferences.Get(), &set));
    Variant value;
    RETURN_IF_FAILED(DropIfFailed(set->GetPreference(kDistanceUnitPreference, &value), value));
    RETURN_IF_FAILED(VariantChangeType(&value, &value, 0, VT_I4));
    unit_ = static_cast<ULONG>(value.lVal);
    return S_OK;
  }

  BSTR path_;
  VARIANT system_, option_, tolerance_, first_, second_, units_;
  ComPtr<IUnknown> system_found_;
  LONG option_read_ = kDefaultTableOption;
  double tolerance_read_ = kLargestTableTolerance;
  LONG first_read_ = kDefaultFirstCode, second_read_ = kDefaultSecondCode;
  ULONG unit_ = 0;
};

}  // namespace

class CDCurvesByTables : public AutomationObject<CDCurvesByTables, ICurvesByTablesAuto, CollectionMembers> {
 public:
  static constexpr SourceFile kSource = SourceOf<ICurvesByTablesAuto>(kCurveTablesFile.path);
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP Add(BSTR path, VARIANT coordinateSystem, VARIANT option, VARIANT tolerance, VARIANT firstCode,
                   VARIANT secondCode, VARIANT units, IDispatch** ppCurve) override {
    return AddNew(&ICurvesByTablesInternal::Add, ppCurve,
                  ZQ_NEW(kUnstatedLine).Cleared().MissingIsUnexpected().Reporting(AddReports::Every),
                  CurveTableInput(path, coordinateSystem, option, tolerance, firstCode, secondCode, units));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCurvesByTables)
