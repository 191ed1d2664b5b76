// A model's drawn cutouts (CDDrawnCutouts): the common collection members
// (the application, the parent and Item report) and Add, which makes a drawn
// cutout on a profile (a null one reaches the host as null) from a double,
// kinds A and B (outside their tables: E_FAIL before any host call), kind C
// and two optional kinds (outside their tables: one host code), and three
// optional doubles, two of which the host supplies when left out. The
// profile's query, the conversions, the host's defaults and the new drawn
// cutout's query report at Add; the host's add does not.
#include <tuple>

#include "framework/CollectionMembers.h"
#include "host/partmodelling.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

// Kind B's table (kind A is the item's kind 14).
constexpr auto kDrawnCutoutKindB = setting::Codes({{1, 1}, {2, 2}});
constexpr setting::Unknown kDrawnCutoutRefused = setting::Refuse(E_FAIL);
constexpr LONG kDrawnCutoutConstant = 98;

// An optional double: given, converted (the failure reported at the site);
// left out, the host's default (12198, its failure reported at the site).
class DrawnCutoutDouble {
 public:
  DrawnCutoutDouble(const VARIANT& given, const ReportSite& site) : given_(given), site_(site) {}
  HRESULT Resolve(double* value) const {
    if (!IsVariantMissing(given_)) {
      adapt::OptionalDouble number(given_, 0.0, site_);
      RETURN_IF_FAILED(number.Resolve());
      return *value = number.Pass(), S_OK;
    }
    return ReportIfFailed(host::GetDefaultDouble(1, value, 0), site_);
  }

 private:
  VARIANT given_;
  ReportSite site_;
};

// Everything of Add after the double, standing for the host's parameters
// from option 1's double to option 5's kind: B checked first; then, in this
// order, option 5 (9: the host's 111, else 112), option 4 (8: 102, else 101),
// C (3: 4, 4: 5, else 4), option 3 and option 1 (host defaults when left
// out) and option 2 (left out: 0.0).
class DrawnCutoutOptions : public adapt::Adapter {
 public:
  DrawnCutoutOptions(LONG kindB, LONG kindC, const VARIANT (&options)[5], const ReportSite& site)
      : kindB_(kDrawnCutoutKindB, kindB, kDrawnCutoutRefused),
        kindC_(sheetmetal::kDrawnCutoutKind10, kindC, setting::Default(4)),
        option5_(options[4], 112, sheetmetal::kDrawnCutoutKind16, setting::Default(112), site),
        option4_(options[3], 101, sheetmetal::kDrawnCutoutKind18, setting::Default(101), site),
        option3_(options[2], site),
        option1_(options[0], site),
        option2_(options[1], 0.0, site) {}
  HRESULT Check() const { return kindB_.Check(); }
  HRESULT Resolve() {
    RETURN_IF_FAILED(option5_.Resolve());
    RETURN_IF_FAILED(option4_.Resolve());
    RETURN_IF_FAILED(option3_.Resolve(&value3_));
    RETURN_IF_FAILED(option1_.Resolve(&value1_));
    return option2_.Resolve();
  }
  auto PassAll() const {
    return std::tuple<DOUBLE, DOUBLE, LONG, LONG, DOUBLE, LONG, LONG, LONG>(
        value1_, option2_.Pass(), kindB_.Pass(), kindC_.Pass(), value3_, kDrawnCutoutConstant, option4_.Pass(),
        option5_.Pass());
  }

 private:
  sheetmetal::Kind<2> kindB_, kindC_;
  sheetmetal::OptionalKind<2> option5_, option4_;
  DrawnCutoutDouble option3_, option1_;
  adapt::OptionalDouble option2_;
  double value3_ = 0.0, value1_ = 0.0;
};

}  // namespace

class CDDrawnCutouts : public AutomationObject<CDDrawnCutouts, IDrawnCutoutsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP Add(IDispatch* profile, DOUBLE value, LONG kindA, LONG kindB, LONG kindC, VARIANT option1,
                   VARIANT option2, VARIANT option3, VARIANT option4, VARIANT option5,
                   IDispatch** ppDrawnCutout) override {
    const VARIANT options[5] = {option1, option2, option3, option4, option5};
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddNew(&IDrawnCutoutsInternal::Add, ppDrawnCutout, ZQ_NEW(kUnstatedLine), OptionalIdentity(profile, site),
                  sheetmetal::Kind(sheetmetal::kDrawnCutoutKind14, kindA, kDrawnCutoutRefused), value, 0.0,
                  DrawnCutoutOptions(kindB, kindC, options, site));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDrawnCutouts)
