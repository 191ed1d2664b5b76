// A model's contour flanges (CDContourFlanges): the common collection members
// (the application, the parent and Item report) and Add, which reshapes its
// twenty-two arguments into the twenty-eight parameters of the host's
// creating call: two empty options, options 6 and 9 read as longs in the
// host's codes, the constants 175, 0.0 and 44, and the edges (one object, or
// an array of objects chained into one reference over the first kernel
// entity of each).
#include <array>
#include <tuple>

#include "framework/CollectionMembers.h"
#include "framework/ReferenceProxies.h"
#include "host/fwautomation.h"
#include "host/taglist.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/proxies.h"
#include "internal/sheetmetal.h"
#include "ole/propvarutil.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

constexpr SourceFile kContourFlangesFile{".\\src\\Cdcflngs", nullptr};
constexpr Worker kChainedEdgeProxy{&kContourFlangesFile, "JMCreateChainedEdgeProxyFromArray"};

// Options 6 and 9 in the host's codes (numbers not listed pass unchanged).
constexpr auto kContourOptionA = setting::Codes({{7, 51}, {8, 52}, {9, 53}});
constexpr auto kContourOptionB = setting::Codes({{1, 54}, {2, 55}, {3, 142}, {10, 56}});
constexpr LONG kContourConstant24 = 175;
constexpr DOUBLE kContourConstant25 = 0.0;
constexpr LONG kContourConstant27 = 44;
// The source's tag list of its bodies.
constexpr LONG kContourSourceBodies = 4;

// The objects of an array of objects (dimension 1, from its lower to its
// upper bound), each as its IUnknown, skipping those that cannot be fetched
// or are null: into *objects, their number into *collected. A failed bound
// is E_FAIL, and so is an element that does not answer IUnknown. The array
// must hold object pointers (the member has checked its element type).
HRESULT GetUnknownsFromSafeArray(SAFEARRAY* array, LONG* collected, OwnedList* objects) {
  *collected = 0;
  LONG lower = 0;
  LONG upper = 0;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return E_FAIL;
  if (upper < lower) return S_OK;
  OwnedList found(static_cast<std::size_t>(upper) - static_cast<std::size_t>(lower) + 1);
  LONG n = 0;
  for (LONG index = lower; index <= upper; ++index) {
    ComPtr<IUnknown> element;  // VT_DISPATCH and VT_UNKNOWN elements alike: one owned reference
    if (FAILED(DropIfFailed(SafeArrayGetElement(array, &index, element.put_void()), element)) || !element) continue;
    IUnknown*& slot = found[static_cast<std::size_t>(n)];
    if (FAILED(element->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&slot))) || !slot) return E_FAIL;
    ++n;
  }
  objects->Swap(found);
  *collected = n;
  return S_OK;
}

// One reference over the first kernel entity of each object, in order, made
// in the context of the first object that is a multi-proxy: objects that are
// not multi-proxies (as their host object, else their own IUnknown) are
// skipped, and so are those that give no entity. *count becomes the number of
// entities chained. Without a leading multi-proxy's source no reference is made
// (S_OK, the output untouched).
HRESULT JMCreateChainedEdgeProxyFromArray(LONG* count, IUnknown** objects, IUnknown** ppProxy) {
  TAG_LIST chain;
  TAG_LIST scratch;
  ComPtr<IUnknown> source;  // the leading multi-proxy's slot 5: binds the new reference, holds the bodies
  ComPtr<IUnknown> model;   // its slot 22: where the new reference is made
  bool leading = true;
  for (LONG i = 0; i < *count; ++i) {
    ComPtr<IDispatch> object;
    if (FAILED(QueryNonNull(objects[i], &object))) continue;
    ComPtr<IUnknown> host;
    if (FAILED(adapt::HostObjectOrSelfOf(object.Get(), host.put()))) continue;
    ComPtr<IMultiProxy> proxy;
    if (FAILED(QueryNonNull(host.Get(), &proxy))) continue;
    scratch.Clear();
    if (SUCCEEDED(proxy->GetEntities(&scratch, 0, 0)) && scratch.Count() > 0 && scratch.At(0) != 0)
      chain.Append(scratch.At(0));
    if (leading) {
      leading = false;
      RETURN_IF_FAILED_AT(kChainedEdgeProxy.At(kUnstatedLine), DropIfFailed(proxy->GetSource(source.put(), 0), source));
      RETURN_IF_FAILED_AT(kChainedEdgeProxy.At(kUnstatedLine), DropIfFailed(proxy->GetModel(model.put()), model));
    }
  }
  *count = chain.Count();
  if (!source) return S_OK;
  ComPtr<IReferenceBinding> binding;
  RETURN_IF_FAILED_AT(kChainedEdgeProxy.At(kUnstatedLine), QueryNonNull(source.Get(), &binding));
  ComPtr<ITagListHolder> holder;
  RETURN_IF_FAILED(QueryNonNull(source.Get(), &holder));
  scratch.Clear();
  const HRESULT bodies = holder->GetTagList(kContourSourceBodies, &scratch);
  if (FAILED(bodies) || scratch.Count() < 1) return bodies;
  const KernelTag body = scratch.At(0);
  chain.Reset();
  return ReportIfFailed(JMCreateProxyFromEntityList(&chain, &body, binding.Get(), model.Get(), ppProxy),
                        kChainedEdgeProxy.At(kUnstatedLine));
}

// Option 6 or 9 as the host takes it: a fresh VT_I4 of the client's value
// (an array or a value that does not convert is the conversion's failure, a
// reference without its value E_INVALIDARG, both reported at the Add), in the
// host's code where the table lists it.
template <std::size_t N>
HRESULT ContourOption(const VARIANT& option, const setting::CodeTable<N>& codes, const ReportSite& site,
                      VARIANT* host) {
  if ((option.vt & VT_BYREF) && !option.byref) return ReportFailure(E_INVALIDARG, site);
  Variant value;
  RETURN_IF_FAILED_AT(site, VariantChangeType(&value, &option, 0, VT_I4));
  LONG code = value.lVal;
  codes.ToHost(code, &code);
  return InitVariantFromInt32(code, host);
}

// Parameters 2-27 of the host's creating call. Checked: options 6 and 9
// (converted, failures reported at the Add) and an array of edges, which
// must be one-dimensional and hold objects (VT_DISPATCH or VT_UNKNOWN), else
// E_INVALIDARG. Resolved: the edges: a VT_DISPATCH its object's IUnknown (a
// null one: none), a by-value array the chained reference over its objects
// (a failure to make it is E_FAIL; an array that cannot be read or holds no
// object: none); anything else none.
class ContourFlangeParameters : public adapt::Adapter {
 public:
  ContourFlangeParameters(const std::array<VARIANT, 20>& options, const VARIANT& edges, const ReportSite& site)
      : o_(options), edges_(edges), site_(site) {}
  HRESULT Check() const {
    if (IsEdgeArray()) {
      const VARTYPE declared = edges_.vt & VT_TYPEMASK;
      VARTYPE held = VT_EMPTY;
      if (declared != VT_DISPATCH && declared != VT_UNKNOWN) return E_INVALIDARG;
      if (edges_.parray && (SafeArrayGetDim(edges_.parray) != 1 ||
                            FAILED(SafeArrayGetVartype(edges_.parray, &held)) ||
                            (held != VT_DISPATCH && held != VT_UNKNOWN)))
        return E_INVALIDARG;
    }
    RETURN_IF_FAILED(ContourOption(o_[4], kContourOptionA, site_, &a_));
    return ContourOption(o_[7], kContourOptionB, site_, &b_);
  }
  HRESULT Resolve() {
    if (edges_.vt == VT_DISPATCH) return edges_.pdispVal ? QueryNonNull(edges_.pdispVal, &edgeObject_) : S_OK;
    if (!IsEdgeArray()) return S_OK;
    OwnedList objects;
    LONG count = 0;
    if (FAILED(GetUnknownsFromSafeArray(edges_.parray, &count, &objects)) || count == 0) return S_OK;
    return FAILED(JMCreateChainedEdgeProxyFromArray(&count, objects.data(), edgeObject_.put())) ? E_FAIL : S_OK;
  }
  auto PassAll() const {
    VARIANT empty;
    VariantInit(&empty);
    VARIANT constant24;
    InitVariantFromInt32(kContourConstant24, &constant24);
    VARIANT constant25;
    InitVariantFromDouble(kContourConstant25, &constant25);
    return std::make_tuple(o_[0], o_[1], o_[2], empty, empty, o_[3], a_, o_[5], o_[6], b_, o_[8], o_[9], o_[10],
                           o_[11], o_[12], o_[13], o_[14], o_[15], o_[16], o_[17], o_[18], o_[19], constant24,
                           constant25, edgeObject_.Get(), kContourConstant27);
  }

 private:
  bool IsEdgeArray() const { return (edges_.vt & VT_ARRAY) && !(edges_.vt & VT_BYREF); }

  std::array<VARIANT, 20> o_;  // arguments 2-21
  VARIANT edges_;
  ReportSite site_;
  mutable VARIANT a_{}, b_{};  // options 6 and 9 in the host's codes
  ComPtr<IUnknown> edgeObject_;
};

}  // namespace

class CDContourFlanges : public AutomationObject<CDContourFlanges, IContourFlangesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kUnstatedCollection;

  // A null result is E_INVALIDARG and a null object E_FAIL before any host
  // call. Reported: the options' conversions, the object's failed IUnknown
  // query and the new contour flange's failed IDispatch query.
  STDMETHODIMP Add(IDispatch* object, VARIANT option2, VARIANT option3, VARIANT option4, VARIANT option5,
                   VARIANT option6, VARIANT option7, VARIANT option8, VARIANT option9, VARIANT option10,
                   VARIANT option11, VARIANT option12, VARIANT option13, VARIANT option14, VARIANT option15,
                   VARIANT option16, VARIANT option17, VARIANT option18, VARIANT option19, VARIANT option20,
                   VARIANT option21, VARIANT edges, IDispatch** ppContourFlange) override {
    return AddNew(&IContourFlangesInternal::Add, ppContourFlange, ZQ_NEW(kUnstatedLine),
                  sheetmetal::BaseObject(object, ZQ_SITE(kUnstatedLine)),
                  ContourFlangeParameters({option2, option3, option4, option5, option6, option7, option8, option9,
                                           option10, option11, option12, option13, option14, option15, option16,
                                           option17, option18, option19, option20, option21},
                                          edges, ZQ_SITE(kUnstatedLine)));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDContourFlanges)
