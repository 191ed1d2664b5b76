// A part's inter-part constructions (CDInterpartConstructions): the common
// collection members, Add from one source object as it is and Add2 from a
// pair of objects whose documents must agree, each through a source
// reference the collection's parent owns.
#include "curves/InterpartSource.h"
#include "framework/CollectionMembers.h"
#include "idl/curves.h"
#include "idl/curves_face.h"
#include "internal/curves.h"

class CDInterpartConstructions
    : public AutomationObject<CDInterpartConstructions, IInterpartConstructionsAuto, CollectionMembers> {
  using I = IInterpartConstructionsInternal;

 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A null object is E_INVALIDARG before any host call.
  STDMETHODIMP Add(IDispatch* source, IDispatch** ppConstruction) override {
    return AddNew(&I::Add, ppConstruction, ZQ_NEW(kUnstatedLine), curves::ParentSourceReference(source), LONG{0});
  }
  // The pair is checked first; its failure is reported here.
  STDMETHODIMP Add2(IDispatch* first, IDispatch* second, IDispatch** ppConstruction) override {
    if (!ppConstruction) return E_INVALIDARG;
    RETURN_IF_FAILED(ReportIfFailed(curves::ReverseMembassyVerification(first, second), ZQ_SITE(kUnstatedLine)));
    return AddNew(&I::Add, ppConstruction, ZQ_NEW(kUnstatedLine), curves::ParentSourceReference(first, second),
                  LONG{0});
  }
};
ZQ_OBJECT_MAP_ENTRY(CDInterpartConstructions)
