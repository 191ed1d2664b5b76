// A hole-data set: the named bundle of hole parameters that holes and
// threads refer to. Its values live in the host set: each value member hands
// its one argument to the host set's slot of its own number (the table
// below), unchanged and unreported. Of its own: the parent after the set's
// parent test, the name (the host's name text less its last character; set
// with the docked pane's page), the code (164, 165, 166 to the host's 1, 2,
// 4), and Transfer, which adds the set under its name to the host's list of
// named hole-data sets.
#include <utility>

#include "framework/blocks/CommonMembers.h"
#include "framework/CollectionMembers.h"
#include "host/partmodelling.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

// The members that hand their one value to the host set's slot of the same
// number, with the value's type: 32-bit values the host may read as numbers
// or addresses (LONG_PTR) and doubles.
#define ZQ_HOLE_DATA_VALUES(X) \
  X(5, LONG_PTR) X(6, LONG_PTR) X(7, DOUBLE) X(8, LONG_PTR) X(9, DOUBLE) X(10, LONG_PTR) X(11, DOUBLE) \
  X(12, LONG_PTR) X(13, DOUBLE) X(14, LONG_PTR) X(15, DOUBLE) X(16, LONG_PTR) X(17, LONG_PTR) X(18, LONG_PTR) \
  X(19, LONG_PTR) X(20, LONG_PTR) X(21, DOUBLE) X(22, LONG_PTR) X(23, LONG_PTR) X(24, LONG_PTR) X(25, DOUBLE) \
  X(26, LONG_PTR) X(29, DOUBLE) X(30, LONG_PTR) X(31, DOUBLE) X(32, LONG_PTR) X(33, LONG_PTR) X(34, LONG_PTR) \
  X(35, LONG_PTR) X(36, LONG_PTR) X(37, LONG_PTR) X(38, LONG_PTR) X(39, LONG_PTR) X(40, DOUBLE) X(41, LONG_PTR) \
  X(42, DOUBLE) X(43, LONG_PTR) X(44, LONG_PTR) X(45, LONG_PTR) X(46, LONG_PTR) X(49, DOUBLE) X(50, LONG_PTR) \
  X(51, DOUBLE) X(52, LONG_PTR) X(53, DOUBLE) X(54, LONG_PTR) X(55, DOUBLE) X(56, LONG_PTR) X(57, DOUBLE) \
  X(58, LONG_PTR) X(59, DOUBLE) X(60, LONG_PTR) X(61, LONG_PTR) X(62, LONG_PTR) X(63, LONG_PTR)

namespace {

// The host set's codes of the client's 164, 165 and 166.
struct HoleDataCode {
  LONG client;
  LONG host;
};
constexpr HoleDataCode kHoleDataCodes[] = {{164, 1}, {165, 2}, {166, 4}};

// Transfer's answer for a name the host's list already has.
constexpr HRESULT kHoleDataNameTaken = HRESULT_of(0x807B003Fu);

// The host's list of named sets as Transfer holds it: one reference on each
// value, released when the list goes. What a failed listing left in the map
// is not the library's: Detach forgets it unreleased.
struct OwnedHoleDataSets {
  OwnedHoleDataSets() = default;
  OwnedHoleDataSets(const OwnedHoleDataSets&) = delete;
  OwnedHoleDataSets& operator=(const OwnedHoleDataSets&) = delete;
  ~OwnedHoleDataSets() {
    for (auto& entry : sets)
      if (entry.second) entry.second->Release();
  }
  HoleDataSetMap Detach() noexcept { return std::exchange(sets, HoleDataSetMap{}); }
  HoleDataSetMap sets;
};

}  // namespace

class CDHoleData : public AutomationObject<CDHoleData, IHoleDataAuto, OwnerMembers, AttributeSetMembers,
                                           DisplayTextMembers> {
 public:
  static constexpr OwnerOptions kOwner{.applicationLine = kUnstatedLine};

#define ZQ_HOLE_DATA_FORWARD(slot, Type) \
  STDMETHODIMP Value##slot(Type value) override { return Forward(&IHoleDataInternal::PassValue##slot, value); }
  ZQ_HOLE_DATA_VALUES(ZQ_HOLE_DATA_FORWARD)
#undef ZQ_HOLE_DATA_FORWARD
  STDMETHODIMP Call64() override { return Forward(&IHoleDataInternal::Call64); }

  // The set's parent test comes first (its failures and a set flag reported),
  // then the parent of slot 4 straight into the output.
  STDMETHODIMP get_Parent(IDispatch** ppParent) override {
    if (!ppParent) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    RETURN_IF_FAILED_AT(ZQ_SITE(kUnstatedLine), TestParentLookup(outer));
    return GetDispatch<IHoleDataInternal>(&IHoleDataInternal::GetParent, ppParent, ZQ_DIRECT(kUnstatedLine));
  }

  // The name text of slot 65 less its last character; a text without
  // characters is the empty name.
  STDMETHODIMP get_Name(BSTR* pName) override {
    return Forward(&IHoleDataInternal::GetNameText, TextLessLast(pName));
  }
  // The set carries the new name once slot 27 succeeds; the pane's failure
  // is still the member's.
  STDMETHODIMP put_Name(BSTR name) override {
    RETURN_IF_FAILED(Forward(&IHoleDataInternal::SetName, name));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    return UpdateVorbarFeatureName(outer, name);
  }

  // A code outside 164-166 is refused before anything is asked.
  STDMETHODIMP put_Code(LONG code) override {
    for (const HoleDataCode& c : kHoleDataCodes)
      if (c.client == code) return Forward(&IHoleDataInternal::SetCode, c.host);
    return E_INVALIDARG;
  }
  // A host code without a client code reads as 0.
  STDMETHODIMP get_Code(LONG* pCode) override {
    if (!pCode) return E_INVALIDARG;
    LONG stored = 0;
    const HRESULT hr = Forward(&IHoleDataInternal::GetCode, &stored);
    if (FAILED(hr)) return hr;
    *pCode = 0;
    for (const HoleDataCode& c : kHoleDataCodes)
      if (c.host == stored) *pCode = c.client;
    return hr;
  }

  // The set under its stored name (up to its first null character) into the
  // host's list: a set without a name is E_UNEXPECTED, a name the list has
  // already 0x807B003F (both reported, the list left as it was); otherwise
  // the host receives its list with the set added.
  STDMETHODIMP Transfer() override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    BStr stored;
    RETURN_IF_FAILED(DropIfFailed(Forward(&IHoleDataInternal::GetStoredName, stored.put()), stored));
    if (!stored.Get()) return ReportFailure(E_UNEXPECTED, site);
    const GUserText name(stored.Get());
    stored.Reset();
    OwnedHoleDataSets list;
    RETURN_IF_FAILED_AT(site, DropIfFailed(host::GetNamedHoleDataSets(nullptr, &list.sets), list));
    if (list.sets.count(name) != 0) return ReportFailure(kHoleDataNameTaken, site);
    ComPtr<IHoleDataSource> source;
    RETURN_IF_FAILED(QueryInternal(&source));
    list.sets.emplace(name, nullptr).first->second = source.Detach();
    return host::SetNamedHoleDataSets(nullptr, list.sets);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDHoleData)
