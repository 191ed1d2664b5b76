// A model's louvers (CDLouvers): the common collection members (the
// application, the parent and Item report) and Add, which makes a louver on
// an object (or Nothing) from two doubles, the kinds A and C, and four
// optional values scaled or defaulted by the part's reference length and the
// louver's kind tables (sheetmetal/LouverKinds.h).
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/partmodelling.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/LouverKinds.h"

namespace {

// The share of the reference length a left-out third double takes.
constexpr double kLouverLengthShare = 0.25;

// An optional kind of Add in the host's code: left out, or a code outside the
// table, the default; given, converted to a long first (its failure returned,
// reported at the site).
template <std::size_t N>
HRESULT LouverAddKind(const VARIANT& given, const setting::CodeTable<N>& codes, LONG fallback,
                      const ReportSite& site, LONG* host) {
  adapt::OptionalLong client(given, 0, site);
  *host = fallback;
  if (IsVariantMissing(given)) return S_OK;
  RETURN_IF_FAILED(client.Resolve());
  codes.ToHost(client.Pass(), host);
  return S_OK;
}

}  // namespace

class CDLouvers : public AutomationObject<CDLouvers, ILouversAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // Kinds A and C outside their tables are E_FAIL before any host call.
  STDMETHODIMP Add(IDispatch* object, DOUBLE value1, LONG kindA, DOUBLE value2, LONG kindC, VARIANT kindE,
                   VARIANT kindD, VARIANT value3, VARIANT kindB, IDispatch** ppLouver) override {
    if (!ppLouver) return E_INVALIDARG;
    LONG hostA = 0, hostC = 0;
    if (!louver::kKindA.ToHost(kindA, &hostA) || !louver::kKindC.ToHost(kindC, &hostC)) return E_FAIL;
    ComPtr<ILouversInternal> louvers;
    RETURN_IF_FAILED(QueryInternal(&louvers));
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    adapt::OptionalIdentity identity(object, site);
    RETURN_IF_FAILED(identity.Resolve());
    double length = 0.0;
    RETURN_IF_FAILED_AT(site, host::GetReferenceLength(nullptr, &length, nullptr));
    LONG hostE = 0, hostD = 0, hostB = 0;
    RETURN_IF_FAILED(LouverAddKind(kindE, louver::kKindE, louver::kDefaultHostE, site, &hostE));
    RETURN_IF_FAILED(LouverAddKind(kindD, louver::kKindD, louver::kDefaultHostD, site, &hostD));
    adapt::OptionalDouble third(value3, length * kLouverLengthShare, site);
    RETURN_IF_FAILED(third.Resolve());
    RETURN_IF_FAILED(LouverAddKind(kindB, louver::kKindB, louver::kDefaultHostB, site, &hostB));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(louvers->Add(identity.Pass(), hostE, value1, hostA, value2, hostC, hostD,
                                               length + third.Pass(), third.Pass(), hostB, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppLouver, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLouvers)
