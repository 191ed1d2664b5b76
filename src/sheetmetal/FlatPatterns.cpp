// A sheet-metal part's flat patterns (CDFlatPatterns) and one flat pattern
// (CDFlatPattern), reporting under one source path. The collection: the
// common collection members (parent with fallback; the application and Item
// report) and Add, which makes a flat pattern from the first object alone or
// from all three. The item: the newer sheet-metal item's common members, its
// related object, two values handed on, the association and GetStyle.
#include "framework/CollectionMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/proxies.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

constexpr const char* kFlatPatternPath = ".\\src\\FlatPattern";

// The objects a flat pattern is made from: the first always, the second and
// third together or not at all (one without the other, or no first object, is
// E_INVALIDARG before any host call). Each, first to third, becomes the host
// object behind it or, where the host has none, its own identity. With three
// the host's primary object is the second and the first moves behind the new
// flat pattern's output with the third; with one, two nulls follow there.
class FlatPatternObjects : public adapt::Adapter {
 public:
  FlatPatternObjects(IDispatch* first, IDispatch* second, IDispatch* third) : given_{first, second, third} {}
  HRESULT Check() const { return given_[0] && !given_[1] == !given_[2] ? S_OK : E_INVALIDARG; }
  HRESULT Resolve() {
    for (std::size_t i = 0; i < given_.size(); ++i)
      if (given_[i]) RETURN_IF_FAILED(adapt::HostObjectOrSelfOf(given_[i], resolved_[i].put()));
    return S_OK;
  }
  // The primary object.
  IUnknown* Pass() const { return Three() ? resolved_[1].Get() : resolved_[0].Get(); }
  // The two objects behind the output.
  auto Others() const {
    struct Others : adapt::Adapter {
      const FlatPatternObjects* objects;
      HRESULT Check() const { return S_OK; }
      HRESULT Resolve() const { return S_OK; }
      auto PassAll() const {
        return objects->Three() ? std::make_tuple(objects->resolved_[0].Get(), objects->resolved_[2].Get())
                                : std::make_tuple<IUnknown*, IUnknown*>(nullptr, nullptr);
      }
    };
    return Others{{}, this};
  }

 private:
  bool Three() const { return given_[1] != nullptr; }

  std::array<IDispatch*, 3> given_;
  std::array<ComPtr<IUnknown>, 3> resolved_;
};

}  // namespace

class CDFlatPatterns : public AutomationObject<CDFlatPatterns, IFlatPatternsAuto, CollectionMembers> {
 public:
  static constexpr SourceFile kSource = SourceOf<IFlatPatternsAuto>(kFlatPatternPath);
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  // The output is null from the start; nothing reports.
  STDMETHODIMP Add(IDispatch* first, IDispatch* second, IDispatch* third, VARIANT value,
                   IDispatch** ppFlatPattern) override {
    FlatPatternObjects objects(first, second, third);
    return AddNew(&IFlatPatternsInternal::Create, ppFlatPattern, ZQ_NEW(0).Cleared(), objects, value, kNewObject,
                  objects.Others());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDFlatPatterns)

class CDFlatPattern : public AutomationObject<CDFlatPattern, IFlatPatternAuto, FeatureMembers> {
  using P = IFlatPatternInternal;

 public:
  static constexpr SourceFile kSource = SourceOf<IFlatPatternAuto>(kFlatPatternPath);
  static constexpr FeatureOptions kFeature = sheetmetal::kNewerSheetMetalFeature;

  // The output is null from the start.
  STDMETHODIMP get_RelatedObject(IDispatch** ppObject) override {
    return HandTo(&sheetmetal::HeldObjectOf<P, &P::GetRelatedObject, 0>, Cleared(ppObject));
  }
  STDMETHODIMP put_RelatedObject(IDispatch* object) override {
    return Forward(&P::SetRelatedObject, HostObjectOrSelf(object));
  }
  STDMETHODIMP FlatPatternValue8(LONG_PTR value) override { return Forward(&P::ApplyValue8, value); }
  STDMETHODIMP FlatPatternValue9(LONG_PTR value) override { return Forward(&P::ApplyValue9, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDFlatPattern)
