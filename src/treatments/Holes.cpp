// A model's holes: the common collection members (the application, the
// parent and the item report a failed IDispatch query) and four adders, one
// per extent. Each adder hands the host the identities of its objects and
// its values unchanged, inside the document engine's bracket of a change of
// the model, and the new hole back as every Add does.
#include <utility>

#include "framework/CollectionMembers.h"
#include "host/docengine.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"

namespace {

// The document engine's bracket around the one call that changes the model:
// opened when made, closed when it goes, whatever the call answered (the
// results of both are not examined).
class ModelChangeBracket {
 public:
  ModelChangeBracket() { host::OpenModelChange(); }
  ModelChangeBracket(const ModelChangeBracket&) = delete;
  ModelChangeBracket& operator=(const ModelChangeBracket&) = delete;
  ~ModelChangeBracket() { host::CloseModelChange(); }
};

}  // namespace

class CDHoles : public AutomationObject<CDHoles, IHolesAuto, CollectionMembers> {
  using I = IHoleFeaturesInternal;

 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  STDMETHODIMP AddFinite(IDispatch* object1, LONG_PTR value, DOUBLE depth, IDispatch* object2,
                         IDispatch** ppHole) override {
    return AddHole(&I::AddFinite, ppHole, ZQ_SITE(kUnstatedLine), Identity(object1), value, depth, Identity(object2));
  }
  STDMETHODIMP AddFromTo(IDispatch* object1, IDispatch* object2, IDispatch* object3, IDispatch* object4,
                         IDispatch** ppHole) override {
    return AddHole(&I::AddFromTo, ppHole, ZQ_SITE(kUnstatedLine), Identity(object1), Identity(object2),
                   Identity(object3), Identity(object4));
  }
  STDMETHODIMP AddThroughNext(IDispatch* object1, LONG_PTR value, IDispatch* object2, IDispatch** ppHole) override {
    return AddHole(&I::AddThroughNext, ppHole, ZQ_SITE(kUnstatedLine), Identity(object1), value, Identity(object2));
  }
  STDMETHODIMP AddThroughAll(IDispatch* object1, LONG_PTR value, IDispatch* object2, IDispatch** ppHole) override {
    return AddHole(&I::AddThroughAll, ppHole, ZQ_SITE(kUnstatedLine), Identity(object1), value, Identity(object2));
  }

 private:
  // Every adder: a null output or object is E_INVALIDARG before the host is
  // asked; the outer object, the objects' identities in argument order and
  // the holes interface, each failure returned unreported; the host's add
  // inside the bracket; after its success (only) the document engine's
  // completion, and the new hole (a failed IDispatch query reported at the
  // site).
  template <class... P, class... A>
  HRESULT AddHole(HRESULT (STDMETHODCALLTYPE I::*add)(P...), IDispatch** ppHole, const ReportSite& site,
                  A&&... args) {
    if (!ppHole) return E_INVALIDARG;
    RETURN_IF_FAILED(adapt::CheckAll(args...));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    RETURN_IF_FAILED(adapt::ResolveAll(args...));
    ComPtr<I> holes;
    RETURN_IF_FAILED(QueryInternal(&holes));
    ComPtr<IUnknown> created;
    HRESULT hr = S_OK;
    {
      ModelChangeBracket bracket;
      hr = DropIfFailed((holes.Get()->*add)(adapt::Pass(std::forward<A>(args))..., created.put()), created);
    }
    RETURN_IF_FAILED(hr);
    host::CompleteModelChange();
    return ReturnNewObject(created.Get(), ppHole, site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDHoles)
