// A model's dimples (CDDimples): the common collection members (only the
// application reports) and Add, which makes a dimple on a profile from a
// double, two longs folded into the host's two codes and eight options: four
// doubles (left out: 0.0) and four kinds (left out: the host's 4, 97, 101,
// 112). A kind outside its table is E_INVALIDARG and an option that does not
// convert ends the Add with the conversion's failure, in both cases before
// the host's add. Add reports nothing.
#include "framework/CollectionMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

// The two longs: 5 (first) and 1 (second) are the host's 1, any other number
// its 2.
constexpr auto kDimpleFirstLong = setting::Codes({{5, 1}});
constexpr auto kDimpleSecondLong = setting::Codes({{1, 1}});
constexpr setting::Unknown kDimpleOtherLong = setting::Default(2);
// Option 4's kind, and option 8's: the dimple item reads and writes the same
// setting the other way round (kDimpleKind10).
constexpr auto kDimpleOption4 = setting::Codes({{11, 4}, {12, 5}});
constexpr auto kDimpleOption8 = setting::Codes({{7, 111}, {8, 112}});
constexpr setting::Unknown kDimpleRefused = setting::Refuse(E_INVALIDARG);

}  // namespace

class CDDimples : public AutomationObject<CDDimples, IDimplesAuto, CollectionMembers> {
  using Kind = sheetmetal::Kind<1>;

 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  STDMETHODIMP Add(IDispatch* profile, DOUBLE value, LONG kind1, LONG kind2, VARIANT option1, VARIANT option2,
                   VARIANT option3, VARIANT option4, VARIANT option5, VARIANT option6, VARIANT option7,
                   VARIANT option8, IDispatch** ppDimple) override {
    return AddNew(&IDimplesInternal::Add, ppDimple, ZQ_NEW(0), Identity(profile),
                  Kind(kDimpleFirstLong, kind1, kDimpleOtherLong), value, OptionalDouble(option1, 0.0),
                  OptionalDouble(option2, 0.0), OptionalDouble(option3, 0.0),
                  Kind(kDimpleSecondLong, kind2, kDimpleOtherLong),
                  sheetmetal::OptionalKind(option4, 4, kDimpleOption4, kDimpleRefused), OptionalDouble(option5, 0.0),
                  sheetmetal::OptionalKind(option6, 97, sheetmetal::kDimpleKind8, kDimpleRefused),
                  sheetmetal::OptionalKind(option7, 101, sheetmetal::kDimpleKind12, kDimpleRefused),
                  sheetmetal::OptionalKind(option8, 112, kDimpleOption8, kDimpleRefused));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDDimples)
