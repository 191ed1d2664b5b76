// A model's bends (CDBends): the common collection members (the application,
// the parent and Item report) and Add, which makes a bend from an object, a
// double, three kinds and nine options: the double and the kinds become
// VARIANTs (the kinds in the host's codes, by the bend's own tables), five
// options are read as longs and four of those translated, and the constant
// 44 is added.
#include <array>
#include <tuple>

#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "ole/propvarutil.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

constexpr LONG kBendConstant15 = 44;

constexpr setting::CodeTable<0> kBendNoCodes{};

// Everything of the host's creating call but the new bend. Checked: the
// object (null: E_FAIL) and the three kinds (outside their tables:
// E_INVALIDARG). Resolved: the options 14, 13, 12, 9 and 8 in that order,
// then the object's identity (a failed query reported at the site).
class BendParameters : public adapt::Adapter {
 public:
  BendParameters(IDispatch* object, DOUBLE value, LONG kind3, LONG kind4, LONG kind5,
                 const std::array<VARIANT, 9>& options, const ReportSite& site)
      : object_(object, site), value_(value), kinds_{kind3, kind4, kind5}, o_(options) {}
  HRESULT Check() const {
    RETURN_IF_FAILED(object_.Check());
    std::array<LONG, 3> host{};
    return ToHost(&host) ? S_OK : E_INVALIDARG;
  }
  HRESULT Resolve() {
    std::array<LONG, 3> host{};
    ToHost(&host);
    for (std::size_t i = 0; i < host.size(); ++i) hostKinds_[i] = sheetmetal::HostLong(host[i]);
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(o_[8], sheetmetal::kBendKind18, &r14_));
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(o_[7], sheetmetal::kBendKind20, &r13_));
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(o_[6], sheetmetal::kBendAddOption12, &r12_));
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(o_[3], sheetmetal::kBendKind16, &r9_));
    RETURN_IF_FAILED(sheetmetal::OptionInHostCodes(o_[2], kBendNoCodes, &r8_));
    return object_.Resolve();
  }
  auto PassAll() const {
    VARIANT value;
    InitVariantFromDouble(value_, &value);
    return std::make_tuple(object_.Pass(), hostKinds_[0], hostKinds_[1], hostKinds_[2], o_[0], value, o_[1], r8_, r9_,
                           o_[4], o_[5], r12_, r13_, r14_, kBendConstant15);
  }

 private:
  // The kinds in the host's codes: the bend's settings 32/33, 42/43, 29/30.
  bool ToHost(std::array<LONG, 3>* host) const {
    return sheetmetal::kBendKind12.ToHost(kinds_[0], &(*host)[0]) &&
           sheetmetal::kBendKind22.ToHost(kinds_[1], &(*host)[1]) &&
           sheetmetal::kBendKind8.ToHost(kinds_[2], &(*host)[2]);
  }

  sheetmetal::BaseObject object_;
  DOUBLE value_;
  std::array<LONG, 3> kinds_;
  std::array<VARIANT, 9> o_;
  std::array<VARIANT, 3> hostKinds_{};
  VARIANT r8_{}, r9_{}, r12_{}, r13_{}, r14_{};
};

}  // namespace

class CDBends : public AutomationObject<CDBends, IBendsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A null result is E_INVALIDARG, a null object E_FAIL and a kind outside its
  // table E_INVALIDARG, before any host call. The object's failed query and
  // the new bend's failed IDispatch query are reported.
  STDMETHODIMP Add(IDispatch* object, DOUBLE value, LONG kind3, LONG kind4, LONG kind5, VARIANT option6,
                   VARIANT option7, VARIANT option8, VARIANT option9, VARIANT option10, VARIANT option11,
                   VARIANT option12, VARIANT option13, VARIANT option14, IDispatch** ppBend) override {
    return AddNew(&IBendsInternal::Add, ppBend, ZQ_NEW(kUnstatedLine),
                  BendParameters(object, value, kind3, kind4, kind5,
                                 {option6, option7, option8, option9, option10, option11, option12, option13, option14},
                                 ZQ_SITE(kUnstatedLine)));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDBends)
