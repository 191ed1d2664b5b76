// The sample host session: a small stand-in for the CAD host. It loads
// libZiqlon.so as the host does, keeps an in-memory model of one part
// document (the document, its application, its feature list, the docked
// pane's feature lists, a model's helix protrusions, the profile sets and
// models collection that the road below fills, and a weldment model), asks
// the library's factory for the automation faces of its objects, and drives
// them late-bound by member name, as a macro would, printing each call and
// its result (and every error report the library makes): it opens with the
// part document and reaches its feature lists through it, adds a helix and
// reads and changes the new feature's name and edges. Then it walks the road
// of one request:
// the document's profile sets, a new profile set and four profiles drawn
// with 2-D lines and finished (each inside its own "Transparent" operation),
// the document's models collection extruding two of the profiles into a new
// model, the new feature reached through that model's extruded protrusions
// (its name, edges and first extent), and a cutout added through the model's
// extruded cutouts; a pattern of the feature and a sheet-metal model's
// flange follow. Last, the host hands out a weldment model, whose extruded
// weld beads add a bead from two of the profiles and reach its side faces
// through its one occurrence item. Lines marked [host] are the host's own
// side of a call.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/text.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/utility.h"
#include "internal/collections.h"
#include "internal/documents.h"
#include "internal/features.h"
#include "internal/protrusions.h"
#include "internal/models.h"
#include "internal/patterns.h"
#include "internal/proxies.h"
#include "internal/sheetmetal.h"
#include "internal/sketches.h"
#include "internal/weldment.h"
#include "ole/comptr.h"
#include "ole/propvarutil.h"
#include "ziqlon/server.h"

namespace {

std::string Narrow(std::u16string_view text) {
  std::string out;
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// ------------------------------------------------------------------ the model
// A reference-counted host object.
template <class... Interfaces>
class HostObject : public Interfaces... {
 public:
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG n = --refs_;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  virtual ~HostObject() = default;

 private:
  LONG refs_ = 1;
};

// A host object that answers late-bound clients itself (the application,
// the document, the features and the lines, whose own automation classes
// this session does not exercise): one member, of dispatch identifier 1,
// under a name compared without case.
class LateBoundObject : public HostObject<IDispatch> {
 public:
  explicit LateBoundObject(std::u16string_view member) : member_(member) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (!count) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    const std::u16string_view asked(names[0]);
    bool same = asked.size() == member_.size();
    for (std::size_t i = 0; same && i < asked.size(); ++i) same = (asked[i] | 0x20) == (member_[i] | 0x20);
    ids[0] = same ? 1 : DISPID_UNKNOWN;
    return same ? S_OK : DISP_E_UNKNOWNNAME;
  }

 private:
  std::u16string_view member_;
};

// A host object handed to a caller, with a reference of the caller's.
HRESULT HandOut(IUnknown* object, IUnknown** out) {
  (*out = object)->AddRef();
  return S_OK;
}

// An object of the model with one property, Name.
class NamedObject final : public LateBoundObject {
 public:
  explicit NamedObject(std::u16string name) : LateBoundObject(u"Name"), name_(std::move(name)) {}
  const std::u16string& Name() const { return name_; }

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != 1 || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (result) {
      VariantInit(result);
      result->vt = VT_BSTR;
      result->bstrVal = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
    }
    return S_OK;
  }

 private:
  std::u16string name_;
};

// A host object without any automation face (a sketch, say).
class PlainObject final : public HostObject<IUnknown> {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
};

// One entry of a host list: the object, and its name when it has one (the
// host knows its own objects; it never guesses a type from an interface).
struct ListEntry {
  IUnknown* object;
  std::u16string name;
};

// An item of a host list: a position from 1 or a name.
HRESULT FindItem(const std::vector<ListEntry>& items, const VARIANT& index, IUnknown** out) {
  if (!out) return E_INVALIDARG;
  Variant position;
  if (index.vt == VT_BSTR) {
    const std::u16string_view wanted(index.bstrVal, SysStringLen(index.bstrVal));
    for (const ListEntry& item : items) {
      if (!item.name.empty() && item.name == wanted) {
        return HandOut(item.object, out);
      }
    }
    return DISP_E_BADINDEX;
  }
  if (FAILED(VariantChangeType(&position, &index, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
  if (position.lVal < 1 || static_cast<std::size_t>(position.lVal) > items.size()) return DISP_E_BADINDEX;
  return HandOut(items[static_cast<std::size_t>(position.lVal) - 1].object, out);
}

// The part's feature list and the docked pane's list over the same features.
// Like every host object, each asks the library's factory for its automation
// face the first time a client wants its IDispatch, with itself as the outer
// object, and answers its internal interfaces itself.
template <class Internal>
class FeatureList : public HostObject<Internal> {
 public:
  FeatureList(IDispatchObjectFactory* factory, const IID& dispatchIID, IDispatch* application, IDispatch* parent,
              std::vector<ListEntry> items)
      : factory_(factory), dispatchIID_(dispatchIID), application_(application), parent_(parent), items_(items) {
    for (ListEntry& item : items_) item.object->AddRef();
  }
  ~FeatureList() override {
    for (ListEntry& item : items_) item.object->Release();
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceIdOf<Internal>::value)) {
      *ppv = static_cast<Internal*>(this);
      this->AddRef();
      return S_OK;
    }
    if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, dispatchIID_)) {
      if (!face_) {
        const HRESULT hr = factory_->CreateAggregatedObject(static_cast<Internal*>(this), &dispatchIID_, face_.put());
        if (FAILED(hr)) return hr;
        if (!face_) return E_NOINTERFACE;
      }
      return face_->QueryInterface(riid, ppv);
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetParent(IUnknown** out) override { return parent_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetCount(LONG* out) override {
    if (!out) return E_INVALIDARG;
    *out = static_cast<LONG>(items_.size());
    return S_OK;
  }
  STDMETHODIMP GetEnumerator(IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetItem(VARIANT index, IUnknown** out) override { return FindItem(items_, index, out); }

  // The host drops the face before the object goes (breaking the cycle the
  // outer object's counted references would otherwise keep).
  void Close() { face_ = nullptr; }

 protected:
  IDispatchObjectFactory* factory_;
  IID dispatchIID_;
  ComPtr<IDispatch> application_, parent_;
  std::vector<ListEntry> items_;
  ComPtr<IUnknown> face_;
};

class PartFeatureList final : public FeatureList<IFeaturesInternal> {
 public:
  using FeatureList::FeatureList;
  STDMETHODIMP GetPreliminaryCount(LONG* out) override { return GetCount(out); }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
};

using PaneFeatureList = FeatureList<IVorbarFeaturesInternal>;

// A host list of the features it makes (Made, listed as its Own interface):
// it keeps one reference of each and has them drop their faces before it
// drops its own.
template <class Internal, class Made, class Own>
class MadeList : public FeatureList<Internal> {
 public:
  using FeatureList<Internal>::FeatureList;
  ~MadeList() override {
    for (Made* made : made_) made->Release();
  }
  // A new feature listed (under its name, or none), with a reference for the
  // caller.
  Own* List(Made* made, std::u16string name = {}) {
    made_.push_back(made);
    this->items_.push_back({static_cast<Own*>(made), std::move(name)});
    made->AddRef();  // the list's entry
    made->AddRef();  // the caller's
    return static_cast<Own*>(made);
  }
  void CloseAll() {
    for (Made* made : made_) made->Close();
    this->Close();
  }

 protected:
  std::vector<Made*> made_;  // one reference each
};

// What a host object does not model answers E_NOTIMPL: a member, a reserved
// slot, an object getter, a value passed through.
#define ZQ_SAMPLE_NOT_MODELLED(name, params) \
  STDMETHODIMP name params override { return E_NOTIMPL; }
#define ZQ_SAMPLE_RESERVED(n) ZQ_SAMPLE_NOT_MODELLED(Reserved##n, ())
#define ZQ_SAMPLE_NO_OBJECT(n) ZQ_SAMPLE_NOT_MODELLED(GetObject##n, (IUnknown**))
#define ZQ_SAMPLE_NO_VALUE(n) ZQ_SAMPLE_NOT_MODELLED(PassValue##n, (LONG_PTR))

// The automation face of a host object: asked of the library's factory the
// first time a client wants the object's IDispatch, with the host object as
// the outer object; the host drops it before the object goes.
class AutomationFace {
 public:
  AutomationFace(IDispatchObjectFactory* factory, const IID& dispatchIID) : factory_(factory), iid_(dispatchIID) {}
  bool Answers(REFIID riid) const { return IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, iid_); }
  HRESULT Query(IUnknown* outer, REFIID riid, void** ppv) {
    if (!face_) {
      const HRESULT hr = factory_->CreateAggregatedObject(outer, &iid_, face_.put());
      if (FAILED(hr)) return hr;
      if (!face_) return E_NOINTERFACE;
    }
    return face_->QueryInterface(riid, ppv);
  }
  void Close() { face_ = nullptr; }

 private:
  IDispatchObjectFactory* factory_;
  IID iid_;
  ComPtr<IUnknown> face_;
};

// QueryInterface of a host object: IUnknown and its own interfaces (the first
// stands for IUnknown), else its automation face.
template <class First, class... Rest, class Self>
HRESULT QueryHostObject(Self* self, AutomationFace& face, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, InterfaceIdOf<First>::value)) {
    *ppv = static_cast<First*>(self);
  } else {
    (void)((IsEqualIID(riid, InterfaceIdOf<Rest>::value) && (*ppv = static_cast<Rest*>(self)) != nullptr) || ...);
  }
  if (*ppv) {
    static_cast<First*>(self)->AddRef();
    return S_OK;
  }
  return face.Answers(riid) ? face.Query(static_cast<First*>(self), riid, ppv) : E_NOINTERFACE;
}

// The part document: the host's part-document object, whose automation face
// (CDPartDocument) the macro opens with; the sheet-metal document is the same
// object under the sheet-metal document's face (CDSheetMetalDocument). It hands out its docked-pane
// feature lists (design and simplify); the rest of a part document is not
// modelled in this session and answers E_NOTIMPL.
constexpr IID kPartDocumentIID = MakeGuid("{23C52E80-4698-11CE-B307-0800363A1E02}");
constexpr IID kSheetMetalDocumentIID = MakeGuid("{DD8522E0-2375-11D0-AC05-080036FD1802}");

class SampleDocument final : public HostObject<IPartDocumentInternal> {
 public:
  SampleDocument(IDispatchObjectFactory* factory, IUnknown* designList, IUnknown* simplifyList, IUnknown* profileSets,
                 IUnknown* models, const IID& dispatchIID = kPartDocumentIID)
      : dispatchIID_(dispatchIID),
        factory_(factory),
        designList_(designList),
        simplifyList_(simplifyList),
        profileSets_(profileSets),
        models_(models) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPartDocumentInternal)) {
      *ppv = static_cast<IPartDocumentInternal*>(this);
      AddRef();
      return S_OK;
    }
    if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, dispatchIID_)) {
      if (!face_) {
        const HRESULT hr = factory_->CreateAggregatedObject(this, &dispatchIID_, face_.put());
        if (FAILED(hr)) return hr;
        if (!face_) return E_NOINTERFACE;
      }
      return face_->QueryInterface(riid, ppv);
    }
    return E_NOINTERFACE;
  }
  // Kind 1: the design list of the docked pane; 4: the simplify list.
  STDMETHODIMP GetVorbarFeatures(LONG kind, IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    if (kind == 1) return designList_.CopyTo(out);
    if (kind == 4) return simplifyList_.CopyTo(out);
    return E_INVALIDARG;
  }
  STDMETHODIMP GetProfileSets(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    return profileSets_.CopyTo(out);
  }
  // Slot 10: the models collection.
  STDMETHODIMP GetObject10(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    return models_.CopyTo(out);
  }
  void Close() { face_ = nullptr; }

  ZQ_SAMPLE_NOT_MODELLED(GetCoordinateSystems, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetHoleDataCollection, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetRefPlanes, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetRefAxes, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Operation9, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetSketches, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObject12, (LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObject13, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObject14, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObject15, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObject16, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetTerminalTables, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Operation18, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(Operation20, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(Operation21, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetTwoPoints, (IUnknown*, IUnknown*, LONG_PTR, DOUBLE*))
  ZQ_SAMPLE_NOT_MODELLED(MeasureAngle, (IUnknown*, IUnknown*, DOUBLE*, DOUBLE*, IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(NormalDistance, (IUnknown*, IUnknown*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetObject25, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Operation26, (LONG))
  ZQ_SAMPLE_NOT_MODELLED(Operation27, (LONG))
  ZQ_SAMPLE_NOT_MODELLED(GetGlobalValue1, (DOUBLE*))
  ZQ_SAMPLE_NOT_MODELLED(SetGlobalValue1, (DOUBLE))
  ZQ_SAMPLE_NOT_MODELLED(GetGlobalValue2, (DOUBLE*))
  ZQ_SAMPLE_NOT_MODELLED(SetGlobalValue2, (DOUBLE))
  ZQ_SAMPLE_NOT_MODELLED(Operation34, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(Operation35, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetObject36, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObject37, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetUserPhysicalProperties, (LONG_PTR, LONG_PTR, LONG, LONG, LONG, const DOUBLE*,
                                                     const DOUBLE*, const DOUBLE*, const DOUBLE*, const DOUBLE*,
                                                     const DOUBLE*, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetUserPhysicalProperties, (void*, PhysicalPropertiesRecord*))
  ZQ_SAMPLE_NOT_MODELLED(GetObject40, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObjectOfKind, (IUnknown**, IUnknown**, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetObjectOfKind, (IUnknown*, IUnknown*, IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(Recompute, ())
  ZQ_SAMPLE_NOT_MODELLED(GetPhysicalPropertiesStatus, (LONG*))
  ZQ_SAMPLE_NOT_MODELLED(GetObjectsAtPoint, (IUnknown*, IUnknown*, const DOUBLE*, IObjectsAtPoint**))
  ZQ_SAMPLE_NOT_MODELLED(CreateFeatureLibrary, (LONG_PTR, IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetComponentSketches, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetComponentName, (GUserText*))
  ZQ_SAMPLE_NOT_MODELLED(SetComponentName, (GUserText, LONG))
  ZQ_SAMPLE_NOT_MODELLED(Operation70, (LONG_PTR))
  ZQ_SAMPLE_RESERVED(8) ZQ_SAMPLE_RESERVED(19) ZQ_SAMPLE_RESERVED(32) ZQ_SAMPLE_RESERVED(33)
  ZQ_SAMPLE_RESERVED(43) ZQ_SAMPLE_RESERVED(44)
  ZQ_SAMPLE_RESERVED(46) ZQ_SAMPLE_RESERVED(47) ZQ_SAMPLE_RESERVED(48) ZQ_SAMPLE_RESERVED(49)
  ZQ_SAMPLE_RESERVED(50) ZQ_SAMPLE_RESERVED(51) ZQ_SAMPLE_RESERVED(54) ZQ_SAMPLE_RESERVED(55)
  ZQ_SAMPLE_RESERVED(56) ZQ_SAMPLE_RESERVED(57) ZQ_SAMPLE_RESERVED(58) ZQ_SAMPLE_RESERVED(64)
  ZQ_SAMPLE_RESERVED(65) ZQ_SAMPLE_RESERVED(66) ZQ_SAMPLE_RESERVED(67) ZQ_SAMPLE_RESERVED(68)
  ZQ_SAMPLE_RESERVED(69)

 private:
  IID dispatchIID_;
  IDispatchObjectFactory* factory_;
  ComPtr<IUnknown> designList_, simplifyList_, profileSets_, models_;
  ComPtr<IUnknown> face_;
};

// A feature of the model: its own interface (application, parent) and the
// common feature interface, of which it keeps the name and hands out its
// edges; More are further interfaces a kind of feature answers. Its name
// text, as the host keeps it, ends in a character that is not part of the
// name.
template <class Own, class... More>
class SampleFeature : public HostObject<Own, IFeatureInternal, More...> {
 public:
  SampleFeature(IDispatchObjectFactory* factory, const IID& dispatchIID, IDispatch* application, IDispatch* parent,
                std::u16string name)
      : face_(factory, dispatchIID), application_(application), parent_(parent), name_(std::move(name)) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<Own, IFeatureInternal, More...>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetParent(IUnknown** out) override { return parent_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetName(BSTR* out) override {
    const std::u16string text = name_ + u"\t";
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP SetName(BSTR name) override {
    name_.assign(name, SysStringLen(name));
    return S_OK;
  }
  STDMETHODIMP GetEdges(LONG edgeType, IUnknown** out) override {
    std::string kind = std::to_string(edgeType);
    *out = static_cast<IDispatch*>(new NamedObject(u"edges of " + name_ + u" (type " + std::u16string(kind.begin(), kind.end()) + u")"));
    return S_OK;
  }
  // What the session does not use.
  ZQ_SAMPLE_NOT_MODELLED(ApplyFirstValue, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(ApplySecondValue, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetAlternateName, (BSTR*))
  ZQ_SAMPLE_NOT_MODELLED(GetFaces, (LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetFacesByRay, (DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(ApplySixValues, (LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetFlag, (SHORT*))
  ZQ_SAMPLE_NOT_MODELLED(ApplyOneValue, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(RunFirstAction, ())
  ZQ_SAMPLE_NOT_MODELLED(Reorder, (IUnknown*, LONG))
  ZQ_SAMPLE_NOT_MODELLED(GetOneValue, (LONG_PTR*))
  ZQ_SAMPLE_NOT_MODELLED(ApplyTwoValues, (LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(RunSecondAction, ())
  ZQ_SAMPLE_NOT_MODELLED(GetRelatedObjects, (LONG*, SAFEARRAY**))
  ZQ_SAMPLE_NOT_MODELLED(GetFeatureObject, (LONG, IUnknown**))
  ZQ_SAMPLE_RESERVED(5) ZQ_SAMPLE_RESERVED(15) ZQ_SAMPLE_RESERVED(17)
  ZQ_SAMPLE_RESERVED(19) ZQ_SAMPLE_RESERVED(22) ZQ_SAMPLE_RESERVED(23)

  void Close() { face_.Close(); }

 protected:
  AutomationFace face_;
  ComPtr<IDispatch> application_, parent_;
  std::u16string name_;
};

// A helix protrusion of the model.
class HelixFeature final : public SampleFeature<IHelixProtrusionInternal> {
 public:
  HelixFeature(IDispatchObjectFactory* factory, IDispatch* application, IDispatch* parent, std::u16string name)
      : SampleFeature(factory, MakeGuid("{B82ED1A5-E8A9-11D0-A2D4-080036CAAC02}"), application, parent,
                      std::move(name)) {}
};

// The model's helix protrusions: Add makes a new helix from the first profile
// it is given and lists it.
class HelixList final : public MadeList<IHelixProtrusionsInternal, HelixFeature, IHelixProtrusionInternal> {
 public:
  using MadeList::MadeList;
  STDMETHODIMP Add(IUnknown*, LONG, LONG count, SAFEARRAY* profiles, LONG, DOUBLE, DOUBLE, DOUBLE, LONG, VARIANT,
                   VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, IUnknown** ppFeature) override {
    if (count < 1 || !profiles || !ppFeature) return E_INVALIDARG;
    const std::string number = std::to_string(made_.size() + 1);
    *ppFeature = List(new HelixFeature(factory_, application_.Get(), parent_.Get(),
                                       u"Helix " + std::u16string(number.begin(), number.end())));
    return S_OK;
  }
  STDMETHODIMP AddWithTwoObjects(IUnknown*, LONG, LONG, SAFEARRAY*, LONG, DOUBLE, DOUBLE, DOUBLE, LONG, IUnknown*,
                                 IUnknown*, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, IUnknown**) override {
    return E_NOTIMPL;
  }
};

// ------------------------------------------------------------------ the road
// What a macro meets on the road from the part document to a new feature:
// profile sets and their profiles, the 2-D lines a profile is drawn with,
// the models collection, a model and its extruded protrusions and cutouts.

// A profile's 2-D lines: the host's own late-bound object (its automation
// class is not part of this library). AddBy2Points(x1, y1, x2, y2) draws a
// line into the profile.
class LineList final : public LateBoundObject {
 public:
  explicit LineList(std::vector<ComPtr<NamedObject>>* elements) : LateBoundObject(u"AddBy2Points"), elements_(elements) {}

  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id != 1 || !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (!params || params->cArgs != 4) return DISP_E_BADPARAMCOUNT;
    std::string text;
    for (UINT i = 0; i < 4; ++i) {  // the arguments come last first
      Variant value;
      if (FAILED(VariantChangeType(&value, &params->rgvarg[3 - i], 0, VT_R8))) return DISP_E_TYPEMISMATCH;
      char number[32];
      std::snprintf(number, sizeof number, "%g", value.dblVal);
      text += std::string(i == 0 ? "(" : i == 2 ? ")-(" : ", ") + number;
    }
    const std::string label = "Line " + std::to_string(elements_->size() + 1) + " " + text + ")";
    elements_->emplace_back();
    elements_->back().Attach(new NamedObject(std::u16string(label.begin(), label.end())));
    if (result) {
      VariantInit(result);
      result->vt = VT_DISPATCH;
      result->pdispVal = elements_->back().Get();
      result->pdispVal->AddRef();
    }
    return S_OK;
  }

 private:
  std::vector<ComPtr<NamedObject>>* elements_;  // the profile's
};

// A profile drawn on a placement object: its lines (object slot 11), its
// elements, and the finishing of the drawing.
class SampleProfile final : public HostObject<IProfileInternal> {
 public:
  SampleProfile(IDispatchObjectFactory* factory, IDispatch* application, IUnknown* profileSet, IUnknown* placement,
                std::u16string name)
      : face_(factory, MakeGuid("{5E772660-389B-11CE-BA48-080036250302}")),
        application_(application),
        profileSet_(profileSet),
        placement_(placement),
        name_(std::move(name)) {
    lines_.Attach(new LineList(&elements_));
  }
  const std::u16string& Name() const { return name_; }
  // The rectangular pattern the profile lays out (rows of occurrences), if any.
  void SetRectangularPattern(LONG rows, LONG perRow) {
    rows_ = rows;
    perRow_ = perRow;
  }
  LONG Rows() const { return rows_; }
  LONG PerRow() const { return perRow_; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<IProfileInternal>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetParent(IUnknown** out) override {
    return HandOut(profileSet_, out);
  }
  STDMETHODIMP GetPlacement(IUnknown** out) override { return placement_.CopyTo(out); }
  STDMETHODIMP GetObject11(IUnknown** out) override {
    return HandOut(static_cast<IDispatch*>(lines_.Get()), out);
  }
  STDMETHODIMP GetElementCount(LONG* out) override {
    *out = static_cast<LONG>(elements_.size());
    return S_OK;
  }
  STDMETHODIMP GetElements(LONG* count, IUnknown** elements) override {
    const LONG n = std::min(*count, static_cast<LONG>(elements_.size()));
    for (LONG i = 0; i < n; ++i) (elements[i] = elements_[static_cast<std::size_t>(i)].Get())->AddRef();
    *count = n;
    return S_OK;
  }
  // A closed outline ends the drawing.
  STDMETHODIMP Finish(LONG_PTR, LONG_PTR) override { return elements_.size() < 3 ? E_FAIL : S_OK; }
  ZQ_SAMPLE_NOT_MODELLED(PassObject6, (IUnknown*))
  ZQ_SAMPLE_NO_VALUE(8) ZQ_SAMPLE_NO_VALUE(9) ZQ_SAMPLE_NO_VALUE(10) ZQ_SAMPLE_NO_VALUE(21)
  ZQ_SAMPLE_NO_VALUE(22) ZQ_SAMPLE_NO_VALUE(46)
  ZQ_SAMPLE_NO_OBJECT(12) ZQ_SAMPLE_NO_OBJECT(13) ZQ_SAMPLE_NO_OBJECT(14) ZQ_SAMPLE_NO_OBJECT(15)
  ZQ_SAMPLE_NO_OBJECT(16) ZQ_SAMPLE_NO_OBJECT(17) ZQ_SAMPLE_NO_OBJECT(18) ZQ_SAMPLE_NO_OBJECT(19)
  ZQ_SAMPLE_NO_OBJECT(20) ZQ_SAMPLE_NO_OBJECT(27) ZQ_SAMPLE_NO_OBJECT(28) ZQ_SAMPLE_NO_OBJECT(36)
  ZQ_SAMPLE_NO_OBJECT(40) ZQ_SAMPLE_NO_OBJECT(43) ZQ_SAMPLE_NO_OBJECT(44) ZQ_SAMPLE_NO_OBJECT(45)
  ZQ_SAMPLE_NO_OBJECT(48) ZQ_SAMPLE_NO_OBJECT(51)
  ZQ_SAMPLE_NOT_MODELLED(PassValues24, (DOUBLE, DOUBLE, DOUBLE, LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(PassValues25, (DOUBLE, DOUBLE, LONG_PTR, LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetObjectFor26, (IUnknown*, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObjectFor34, (IUnknown*, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetObjectFor35, (IUnknown*, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(RunRelationships, ())
  ZQ_SAMPLE_NOT_MODELLED(GetRelatedElements, (IUnknown*, LONG*, SAFEARRAY**))
  ZQ_SAMPLE_NOT_MODELLED(SetName, (BSTR))
  ZQ_SAMPLE_NOT_MODELLED(Call39, ())
  ZQ_SAMPLE_NOT_MODELLED(ProjectRefPlane, (IUnknown*, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(ConvertToCurves, (LONG, LONG, JUnknownList*, LONG_PTR, LONG_PTR, DOUBLE, JUnknownList*, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(MapGeometryToCurves, (IUnknown*, LONG*, IUnknown***))
  ZQ_SAMPLE_RESERVED(29) ZQ_SAMPLE_RESERVED(30) ZQ_SAMPLE_RESERVED(37) ZQ_SAMPLE_RESERVED(47) ZQ_SAMPLE_RESERVED(50)

  void Close() { face_.Close(); }

 private:
  AutomationFace face_;
  ComPtr<IDispatch> application_;
  IUnknown* profileSet_;  // the set owns its profiles
  ComPtr<IUnknown> placement_;
  std::u16string name_;
  ComPtr<LineList> lines_;
  std::vector<ComPtr<NamedObject>> elements_;
  LONG rows_ = 0, perRow_ = 0;
};

// The profiles of a profile set: Add draws a new one on a placement object.
class ProfileList final : public HostObject<IProfilesInternal> {
 public:
  ProfileList(IDispatchObjectFactory* factory, IDispatch* application, IUnknown* profileSet)
      : factory_(factory), face_(factory, MakeGuid("{85D1C190-389B-11CE-BA48-080036250302}")),
        application_(application), profileSet_(profileSet) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<IProfilesInternal>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetParent(IUnknown** out) override { return HandOut(profileSet_, out); }
  STDMETHODIMP GetCount(LONG* out) override {
    *out = static_cast<LONG>(profiles_.size());
    return S_OK;
  }
  STDMETHODIMP GetItem(VARIANT index, IUnknown** out) override {
    std::vector<ListEntry> items;
    for (auto& p : profiles_) items.push_back({static_cast<IProfileInternal*>(p.Get()), p->Name()});
    return FindItem(items, index, out);
  }
  STDMETHODIMP AddProfile(IUnknown* placement, IUnknown** out) override {
    if (!placement || !out) return E_INVALIDARG;
    const std::string number = std::to_string(profiles_.size() + 1);
    profiles_.emplace_back();
    profiles_.back().Attach(new SampleProfile(factory_, application_.Get(), profileSet_, placement,
                                              u"Profile " + std::u16string(number.begin(), number.end())));
    return HandOut(static_cast<IProfileInternal*>(profiles_.back().Get()), out);
  }
  ZQ_SAMPLE_NO_VALUE(4) ZQ_SAMPLE_NO_VALUE(8) ZQ_SAMPLE_NO_VALUE(9) ZQ_SAMPLE_NO_VALUE(10)
  ZQ_SAMPLE_NO_VALUE(11) ZQ_SAMPLE_NO_VALUE(12) ZQ_SAMPLE_NO_VALUE(13)
  ZQ_SAMPLE_RESERVED(14) ZQ_SAMPLE_RESERVED(15) ZQ_SAMPLE_RESERVED(16) ZQ_SAMPLE_RESERVED(17)
  ZQ_SAMPLE_RESERVED(18) ZQ_SAMPLE_RESERVED(19)

  void CloseAll() {
    for (auto& p : profiles_) p->Close();
    face_.Close();
  }

 private:
  IDispatchObjectFactory* factory_;
  AutomationFace face_;
  ComPtr<IDispatch> application_;
  IUnknown* profileSet_;  // the set owns this list
  std::vector<ComPtr<SampleProfile>> profiles_;
};

// A profile set (a sketch): its profiles, and its flag word (none set: an
// ordinary profile set, not a mirror sketch).
class SampleProfileSet final : public HostObject<IProfileSetInternal, ISketchFlags> {
 public:
  SampleProfileSet(IDispatchObjectFactory* factory, IDispatch* application, IUnknown* document)
      : face_(factory, MakeGuid("{A54FFB93-F42E-11CE-8BB6-080036ACF801}")),
        application_(application),
        document_(document) {
    profiles_.Attach(new ProfileList(factory, application, static_cast<IProfileSetInternal*>(this)));
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<IProfileSetInternal, ISketchFlags>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetFlags(LONG* out) override {
    *out = 0;
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(SetFlags, (LONG, LONG))
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetParent(IUnknown** out) override {
    return HandOut(document_, out);
  }
  STDMETHODIMP GetProfiles(IUnknown** out) override {
    return HandOut(static_cast<IProfilesInternal*>(profiles_.Get()), out);
  }
  ZQ_SAMPLE_NOT_MODELLED(SetName, (BSTR))
  ZQ_SAMPLE_NOT_MODELLED(Call8, ())
  ZQ_SAMPLE_NOT_MODELLED(PassObjectAndValue10, (IUnknown*, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(Call11, ())
  ZQ_SAMPLE_NOT_MODELLED(GetMirror, (IUnknown**, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetMirror, (IUnknown*, IUnknown*))
  ZQ_SAMPLE_NO_VALUE(14) ZQ_SAMPLE_NO_VALUE(15)
  ZQ_SAMPLE_RESERVED(4) ZQ_SAMPLE_RESERVED(6)

  void CloseAll() {
    profiles_->CloseAll();
    face_.Close();
  }

 private:
  AutomationFace face_;
  ComPtr<IDispatch> application_;
  IUnknown* document_;  // the document owns its sets
  ComPtr<ProfileList> profiles_;
};

// The document's profile sets.
class ProfileSetList final : public HostObject<IProfileSetsInternal> {
 public:
  ProfileSetList(IDispatchObjectFactory* factory, IDispatch* application)
      : factory_(factory), face_(factory, MakeGuid("{FB6BF141-F4F4-11CE-8BB6-080036ACF801}")),
        application_(application) {}
  void SetDocument(IUnknown* document) { document_ = document; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<IProfileSetsInternal>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetParent(IUnknown** out) override {
    return HandOut(document_, out);
  }
  STDMETHODIMP AddProfileSet(IUnknown** out) override {
    sets_.emplace_back();
    sets_.back().Attach(new SampleProfileSet(factory_, application_.Get(), document_));
    return HandOut(static_cast<IProfileSetInternal*>(sets_.back().Get()), out);
  }
  ZQ_SAMPLE_NOT_MODELLED(GetItem, (VARIANT, IUnknown**))
  ZQ_SAMPLE_NO_VALUE(4) ZQ_SAMPLE_NO_VALUE(7)

  void CloseAll() {
    for (auto& set : sets_) set->CloseAll();
    face_.Close();
  }

 private:
  IDispatchObjectFactory* factory_;
  AutomationFace face_;
  ComPtr<IDispatch> application_;
  IUnknown* document_ = nullptr;  // the document owns this list
  std::vector<ComPtr<SampleProfileSet>> sets_;
};

// One of the host's profiles that a feature was given (null: not one).
SampleProfile* ProfileOf(IUnknown* given) {
  ComPtr<IProfileInternal> profile;
  if (!given || FAILED(given->QueryInterface(IID_IProfileInternal, profile.put_void()))) return nullptr;
  return static_cast<SampleProfile*>(profile.Get());  // the caller holds it
}

// The host's name of one of its profiles that a feature was given.
std::string ProfileName(IUnknown* given) {
  const SampleProfile* profile = ProfileOf(given);
  return profile ? Narrow(profile->Name()) : "?";
}

std::string ExtentText(const ExtentRecord& extent) {
  char text[96];
  if (extent.kind == 173)
    std::snprintf(text, sizeof text, "by offset %g on side %d", extent.offsetPart.offset,
                  static_cast<int>(extent.offsetPart.side));
  else
    std::snprintf(text, sizeof text, "of kind %d", static_cast<int>(extent.kind));
  return text;
}

// An extruded protrusion or cutout: a feature with its two extents.
template <class Own>
class ExtrudedFeature final : public SampleFeature<Own, IExtentSideInternal> {
 public:
  ExtrudedFeature(IDispatchObjectFactory* factory, const IID& dispatchIID, IDispatch* application, IDispatch* parent,
                  std::u16string name, const ExtentRecord& first, const ExtentRecord& second)
      : SampleFeature<Own, IExtentSideInternal>(factory, dispatchIID, application, parent, std::move(name)),
        first_(first),
        second_(second) {}

  STDMETHODIMP GetFirstExtent(ExtentRecord* out) override {
    *out = first_;
    return S_OK;
  }
  STDMETHODIMP GetSecondExtent(ExtentRecord* out) override {
    *out = second_;
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(SetFirstExtent, (ExtentRecord*))
  ZQ_SAMPLE_NOT_MODELLED(SetSecondExtent, (ExtentRecord*))
  ZQ_SAMPLE_NOT_MODELLED(GetSideValue, (DOUBLE*))
  ZQ_SAMPLE_NOT_MODELLED(SetSideValue, (DOUBLE))
  ZQ_SAMPLE_NOT_MODELLED(GetFirstSideValue, (DOUBLE*))
  ZQ_SAMPLE_NOT_MODELLED(SetFirstSideValue, (DOUBLE))
  ZQ_SAMPLE_RESERVED(7) ZQ_SAMPLE_RESERVED(8)

 private:
  ExtentRecord first_, second_;
};

// A model's extruded protrusions or cutouts. The models collection adds the
// model's first protrusion; AddFinite (profiles, profile side, extent side,
// distance) adds one here.
template <class Internal, class Own>
class ExtrudedList final : public MadeList<Internal, ExtrudedFeature<Own>, Own> {
 public:
  ExtrudedList(IDispatchObjectFactory* factory, const IID& dispatchIID, const IID& featureIID, IDispatch* application,
               IDispatch* parent, std::u16string kind)
      : MadeList<Internal, ExtrudedFeature<Own>, Own>(factory, dispatchIID, application, parent, {}),
        featureIID_(featureIID), kind_(std::move(kind)) {}

  // A new feature of the list, with a reference for the caller.
  IUnknown* Make(const ExtentRecord& first, const ExtentRecord& second) {
    const std::string number = std::to_string(this->made_.size() + 1);
    const std::u16string name = kind_ + u" " + std::u16string(number.begin(), number.end());
    return this->List(new ExtrudedFeature<Own>(this->factory_, featureIID_, this->application_.Get(),
                                               this->parent_.Get(), name, first, second),
                      name);
  }

  STDMETHODIMP AddFinite(LONG count, IUnknown** profiles, LONG, LONG extentSide, DOUBLE distance,
                         IUnknown** ppFeature) override {
    if (count < 1 || !profiles || !ppFeature) return E_INVALIDARG;
    ExtentRecord extent;
    extent.kind = 173;
    extent.offsetPart.side = extentSide;
    extent.offsetPart.offset = distance;
    std::printf("  [host] %s from %s, %s\n", Narrow(kind_).c_str(), ProfileName(profiles[0]).c_str(),
                ExtentText(extent).c_str());
    *ppFeature = Make(extent, ExtentRecord{});
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(AddFromTo, (LONG, IUnknown**, LONG, IUnknown*, IUnknown*, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(AddThroughNext, (LONG, IUnknown**, LONG, LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(AddThroughAll, (LONG, IUnknown**, LONG, LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(AddFiniteByKeyPoint, (LONG, IUnknown**, LONG, LONG, IUnknown*, LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add, (LONG, IUnknown**, LONG, LONG, LONG, DOUBLE, IUnknown*, LONG, LONG, LONG, DOUBLE,
                               IUnknown*, LONG, ExtentReferenceRecord*, ExtentReferenceRecord*, ExtentRecord*,
                               ExtentRecord*, IUnknown**))

 private:
  IID featureIID_;
  std::u16string kind_;
};

using ProtrusionList = ExtrudedList<IExtrudedProtrusionsInternal, IExtrudedProtrusionInternal>;
using CutoutList = ExtrudedList<IExtrudedCutoutsInternal, IExtrudedCutoutInternal>;

// ------------------------------------------------------------------ patterns
// A pattern's definition: which of its occurrences are suppressed. It
// answers the occurrence suppression only (the library asks for that first).
class SampleDefinition final : public HostObject<IOccurrenceSuppression> {
 public:
  SampleDefinition(std::u16string pattern, LONG occurrences)
      : pattern_(std::move(pattern)), suppressed_(static_cast<std::size_t>(occurrences), false) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IOccurrenceSuppression)) return E_NOINTERFACE;
    *ppv = static_cast<IOccurrenceSuppression*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetEntries(JOccurrenceSuppressionList* entries, LONG) override {
    if (!entries) return E_INVALIDARG;
    for (std::size_t i = 0; i < suppressed_.size(); ++i) {
      OccurrenceSuppressionEntry entry{};
      entry.suppressed = suppressed_[i] ? 1 : 0;
      entry.occurrence = static_cast<LONG>(i + 1);
      if (FAILED(entries->Add(entry))) return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  STDMETHODIMP SetSuppressed(LONG occurrence, LONG suppressed) override {
    if (occurrence < 1 || static_cast<std::size_t>(occurrence) > suppressed_.size()) return E_INVALIDARG;
    suppressed_[static_cast<std::size_t>(occurrence) - 1] = suppressed != 0;
    std::printf("  [host] occurrence %d of %s %s\n", static_cast<int>(occurrence), Narrow(pattern_).c_str(),
                suppressed ? "suppressed" : "restored");
    return S_OK;
  }

 private:
  std::u16string pattern_;
  std::vector<bool> suppressed_;
};

// A pattern of features laid out by a profile's rectangular pattern: its
// profile, its kind (1: occurrences numbered by rows) and, as the first of
// its two pattern values in this host, its number of occurrences.
class SamplePattern final : public SampleFeature<IPatternInternal, IPatternFeatureInternal> {
 public:
  SamplePattern(IDispatchObjectFactory* factory, IDispatch* application, IDispatch* parent, std::u16string name,
                IUnknown* profile, LONG inputs, LONG occurrences)
      : SampleFeature(factory, MakeGuid("{7F943B18-4EB5-11D2-A479-080036ECF202}"), application, parent, name),
        profile_(profile), inputs_(inputs), occurrences_(occurrences) {
    definition_.Attach(new SampleDefinition(std::move(name), occurrences));
  }
  IUnknown* Definition() const { return static_cast<IOccurrenceSuppression*>(definition_.Get()); }

  STDMETHODIMP GetProfile(IUnknown** out) override { return profile_.CopyTo(out); }
  STDMETHODIMP GetInputFeatureCount(LONG* out) override {
    *out = inputs_;
    return S_OK;
  }
  STDMETHODIMP GetPatternValues(LONG_PTR* first, LONG_PTR* second) override {
    *first = occurrences_;
    *second = 0;
    return S_OK;
  }
  STDMETHODIMP GetPatternKind(LONG* out) override {
    *out = 1;
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(GetPatternPlane, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetInputFeatures, (SAFEARRAY**))
  ZQ_SAMPLE_NOT_MODELLED(SetPatternPlane, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetOccurrenceIndex, (IUnknown*, LONG*))
  ZQ_SAMPLE_NOT_MODELLED(GetOccurrenceObjects, (LONG, SAFEARRAY**))
  ZQ_SAMPLE_NOT_MODELLED(GetOccurrenceFacesOrEdges,
                         (LONG, LONG, LONG, LONG, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IUnknown**))
  ZQ_SAMPLE_RESERVED(3)

 private:
  ComPtr<IUnknown> profile_;
  LONG inputs_, occurrences_;
  ComPtr<SampleDefinition> definition_;
};

// A model's patterns: Add repeats features by the rectangular pattern of a
// profile.
class PatternList final : public MadeList<IPatternsInternal, SamplePattern, IPatternInternal> {
 public:
  PatternList(IDispatchObjectFactory* factory, IDispatch* application)
      : MadeList(factory, MakeGuid("{7F943B19-4EB5-11D2-A479-080036ECF202}"), application, nullptr, {}) {}

  // What part-modelling services give as the definition of a pattern.
  HRESULT DefinitionOf(IUnknown* feature, IUnknown** definition) {
    if (!feature || !definition) return E_INVALIDARG;
    *definition = nullptr;
    ComPtr<IUnknown> identity;
    if (FAILED(feature->QueryInterface(IID_IUnknown, identity.put_void()))) return E_NOINTERFACE;
    for (SamplePattern* pattern : made_) {
      if (static_cast<IPatternInternal*>(pattern) == identity.Get()) return HandOut(pattern->Definition(), definition);
    }
    return E_FAIL;
  }

  STDMETHODIMP Add(LONG featureCount, VARIANT features, IUnknown* profile, LONG patternType,
                   IUnknown** ppPattern) override {
    if (!ppPattern) return E_INVALIDARG;
    *ppPattern = nullptr;
    if (featureCount < 1 || !profile || features.vt != (VT_ARRAY | VT_DISPATCH) || !features.parray) return E_INVALIDARG;
    SampleProfile* layout = ProfileOf(profile);
    if (!layout || layout->Rows() < 1) return E_FAIL;  // the profile lays out no pattern
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(features.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(features.parray, 1, &upper)) ||
        upper - lower + 1 < featureCount)
      return E_INVALIDARG;
    std::string names;
    for (LONG i = 0; i < featureCount; ++i) {
      LONG index = lower + i;
      ComPtr<IDispatch> element;
      ComPtr<IFeatureInternal> feature;
      if (FAILED(SafeArrayGetElement(features.parray, &index, element.put())) || !element ||
          FAILED(element->QueryInterface(IID_IFeatureInternal, feature.put_void())))
        return E_INVALIDARG;
      BSTR name = nullptr;
      if (FAILED(feature->GetName(&name))) return E_FAIL;
      const std::u16string text(name, SysStringLen(name) > 0 ? SysStringLen(name) - 1 : 0);  // less its end mark
      SysFreeString(name);
      names += (i ? ", " : "") + Narrow(text);
    }
    const LONG occurrences = layout->Rows() * layout->PerRow();
    const std::string number = std::to_string(made_.size() + 1);
    std::printf("  [host] patterning %s by %s: %d rows of %d, type %d\n", names.c_str(), Narrow(layout->Name()).c_str(),
                static_cast<int>(layout->Rows()), static_cast<int>(layout->PerRow()), static_cast<int>(patternType));
    *ppPattern = List(new SamplePattern(factory_, application_.Get(), parent_.Get(),
                                        u"Pattern " + std::u16string(number.begin(), number.end()), profile,
                                        featureCount, occurrences));
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(AddFromDefinition, (LONG, IUnknown**, IUnknown*, LONG, LONG, LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(CreateDefinition,
                         (IUnknown**, JUnknownList*, JUnknownList*, IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE,
                          JUnknownList*, IUnknown*, LONG, DOUBLE, LONG, LONG, DOUBLE, LONG, JLongList*,
                          JInsertedOccurrenceList*, LONG, LONG, IUnknown*))
};

// ------------------------------------------------------------------ flanges
// A flange of a sheet-metal model: it keeps the parameter the session sets
// (read at its slot 10, written at 11); the others are not modelled here.
class SampleFlange final : public SampleFeature<IFlangeInternal> {
 public:
  SampleFlange(IDispatchObjectFactory* factory, IDispatch* application, IDispatch* parent, std::u16string name)
      : SampleFeature(factory, MakeGuid("{97927070-6E48-11D0-B8C7-0800366A5402}"), application, parent,
                      std::move(name)) {}
  STDMETHODIMP GetFlangeValue10(DOUBLE* out) override {
    *out = value10_;
    return S_OK;
  }
  STDMETHODIMP SetFlangeValue10(DOUBLE value) override {
    std::printf("  [host] %s: parameter 10 is now %g\n", Narrow(name_).c_str(), value);
    value10_ = value;
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(GetFlangeObject6, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetFlangeObject7, (IUnknown**))
#define ZQ_SAMPLE_FLANGE_VALUE(n, T) \
  ZQ_SAMPLE_NOT_MODELLED(GetFlangeValue##n, (T*)) ZQ_SAMPLE_NOT_MODELLED(SetFlangeValue##n, (T))
  ZQ_SAMPLE_FLANGE_VALUE(8, LONG) ZQ_SAMPLE_FLANGE_VALUE(12, LONG) ZQ_SAMPLE_FLANGE_VALUE(14, LONG)
  ZQ_SAMPLE_FLANGE_VALUE(16, DOUBLE) ZQ_SAMPLE_FLANGE_VALUE(18, LONG) ZQ_SAMPLE_FLANGE_VALUE(20, DOUBLE)
  ZQ_SAMPLE_FLANGE_VALUE(22, LONG) ZQ_SAMPLE_FLANGE_VALUE(24, DOUBLE) ZQ_SAMPLE_FLANGE_VALUE(26, LONG)
  ZQ_SAMPLE_FLANGE_VALUE(28, LONG) ZQ_SAMPLE_FLANGE_VALUE(30, LONG) ZQ_SAMPLE_FLANGE_VALUE(32, DOUBLE)
#undef ZQ_SAMPLE_FLANGE_VALUE

 private:
  double value10_ = 0.0;
};

// A VARIANT the host received, in its own words.
std::string HostView(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_ERROR: return "left out";
    case VT_I2: return "VT_I2 " + std::to_string(v.iVal);
    case VT_I4: return "VT_I4 " + std::to_string(v.lVal);
    default: return "type " + std::to_string(v.vt);
  }
}

// A sheet-metal model's flanges: Add builds a flange on an edge the host
// knows and lists it.
class FlangeList final : public MadeList<IFlangesInternal, SampleFlange, IFlangeInternal> {
 public:
  FlangeList(IDispatchObjectFactory* factory, IDispatch* application)
      : MadeList(factory, MakeGuid("{13A68F01-6E49-11D0-B8C7-0800366A5402}"), application, nullptr, {}) {}
  STDMETHODIMP Add(IUnknown* object, LONG, DOUBLE value3, VARIANT option4, VARIANT empty5, VARIANT empty6, VARIANT,
                   VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, LONG option16, VARIANT,
                   VARIANT, LONG constant19, IUnknown** ppFlange) override {
    if (!object || !ppFlange) return E_INVALIDARG;
    std::printf("  [host] flange of %g on %s: option 4 %s, options 5 and 6 %s and %s, option 16 %d, 19 is %d\n",
                value3, object == edge_ ? "Edge 1" : "an object", HostView(option4).c_str(),
                HostView(empty5).c_str(), HostView(empty6).c_str(), static_cast<int>(option16),
                static_cast<int>(constant19));
    const std::string number = std::to_string(made_.size() + 1);
    const std::u16string name = u"Flange " + std::u16string(number.begin(), number.end());
    *ppFlange = List(new SampleFlange(factory_, application_.Get(), nullptr, name), name);
    return S_OK;
  }
  // The edge the host knows by name (uncounted: the session keeps it).
  void KnowEdge(IUnknown* edge) { edge_ = edge; }

 private:
  IUnknown* edge_ = nullptr;
};

// A model of the part: its extruded protrusions (object slot 5 in this host),
// cutouts (slot 6), flanges (slot 7) and patterns (slot 14). It stands for its own reference object, so the
// library finds it for a feature the host resolves to it.
class SampleModel final : public HostObject<IModelInternal, IReferenceBinding> {
 public:
  SampleModel(IDispatchObjectFactory* factory, IDispatch* application, IDispatch* document)
      : face_(factory, MakeGuid("{49852F7F-A403-11CE-818E-0800363A1E02}")), application_(application),
        document_(document) {
    IDispatch* self = nullptr;  // the lists' parent, uncounted (the model owns them)
    protrusions_.Attach(new ProtrusionList(factory, MakeGuid("{D972B904-A413-11CE-818E-0800363A1E02}"),
                                           MakeGuid("{224FD153-A413-11CE-818E-0800363A1E02}"), application, self,
                                           u"Extrude"));
    cutouts_.Attach(new CutoutList(factory, MakeGuid("{D972B909-A413-11CE-818E-0800363A1E02}"),
                                   MakeGuid("{224FD159-A413-11CE-818E-0800363A1E02}"), application, self, u"Cutout"));
    patterns_.Attach(new PatternList(factory, application));
    flanges_.Attach(new FlangeList(factory, application));
  }
  ProtrusionList* Protrusions() { return protrusions_.Get(); }
  FlangeList* Flanges() { return flanges_.Get(); }
  PatternList* Patterns() { return patterns_.Get(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<IModelInternal, IReferenceBinding>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetPartDocument(IUnknown** out) override { return document_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetObject5(IUnknown** out) override {
    return HandOut(static_cast<IExtrudedProtrusionsInternal*>(protrusions_.Get()), out);
  }
  STDMETHODIMP GetObject6(IUnknown** out) override {
    return HandOut(static_cast<IExtrudedCutoutsInternal*>(cutouts_.Get()), out);
  }
  STDMETHODIMP GetObject7(IUnknown** out) override {
    return HandOut(static_cast<IFlangesInternal*>(flanges_.Get()), out);
  }
  STDMETHODIMP GetObject14(IUnknown** out) override {
    return HandOut(static_cast<IPatternsInternal*>(patterns_.Get()), out);
  }
  STDMETHODIMP GetName(BSTR* out) override {
    *out = SysAllocString(u"Model 1\t");
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // The reference binding: the model is its own reference object, and the
  // model of that reference is itself.
  STDMETHODIMP GetOwner(IUnknown** out) override {
    *out = static_cast<IModelInternal*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetModelOfReference(IUnknown* reference, LONG, IUnknown** out) override {
    *out = nullptr;
    if (reference != static_cast<IModelInternal*>(this)) return S_OK;
    *out = static_cast<IModelInternal*>(this);
    AddRef();
    return S_OK;
  }
  ZQ_SAMPLE_NO_OBJECT(8) ZQ_SAMPLE_NO_OBJECT(9) ZQ_SAMPLE_NO_OBJECT(10)
  ZQ_SAMPLE_NO_OBJECT(11) ZQ_SAMPLE_NO_OBJECT(12) ZQ_SAMPLE_NO_OBJECT(13)
  ZQ_SAMPLE_NO_OBJECT(15) ZQ_SAMPLE_NO_OBJECT(16) ZQ_SAMPLE_NO_OBJECT(17) ZQ_SAMPLE_NO_OBJECT(18)
  ZQ_SAMPLE_NO_OBJECT(19) ZQ_SAMPLE_NO_OBJECT(20) ZQ_SAMPLE_NO_OBJECT(21) ZQ_SAMPLE_NO_OBJECT(22)
  ZQ_SAMPLE_NO_OBJECT(23) ZQ_SAMPLE_NO_OBJECT(24) ZQ_SAMPLE_NO_OBJECT(25) ZQ_SAMPLE_NO_OBJECT(26)
  ZQ_SAMPLE_NO_OBJECT(27) ZQ_SAMPLE_NO_OBJECT(28) ZQ_SAMPLE_NO_OBJECT(29) ZQ_SAMPLE_NO_OBJECT(30)
  ZQ_SAMPLE_NO_OBJECT(31) ZQ_SAMPLE_NO_OBJECT(32) ZQ_SAMPLE_NO_OBJECT(33) ZQ_SAMPLE_NO_OBJECT(34)
  ZQ_SAMPLE_NO_OBJECT(42) ZQ_SAMPLE_NO_OBJECT(50) ZQ_SAMPLE_NO_OBJECT(52) ZQ_SAMPLE_NO_OBJECT(53)
  ZQ_SAMPLE_NO_OBJECT(54) ZQ_SAMPLE_NO_OBJECT(55) ZQ_SAMPLE_NO_OBJECT(56) ZQ_SAMPLE_NO_OBJECT(57)
  ZQ_SAMPLE_NO_OBJECT(58) ZQ_SAMPLE_NO_OBJECT(59) ZQ_SAMPLE_NO_OBJECT(60) ZQ_SAMPLE_NO_OBJECT(61)
  ZQ_SAMPLE_NO_OBJECT(62) ZQ_SAMPLE_NO_OBJECT(63) ZQ_SAMPLE_NO_OBJECT(64) ZQ_SAMPLE_NO_OBJECT(65)
  ZQ_SAMPLE_NO_OBJECT(66) ZQ_SAMPLE_NO_OBJECT(77) ZQ_SAMPLE_NO_OBJECT(78) ZQ_SAMPLE_NO_OBJECT(83)
  ZQ_SAMPLE_NO_OBJECT(84) ZQ_SAMPLE_NO_OBJECT(85) ZQ_SAMPLE_NO_OBJECT(86) ZQ_SAMPLE_NO_OBJECT(87)
  ZQ_SAMPLE_NO_OBJECT(88) ZQ_SAMPLE_NO_OBJECT(89) ZQ_SAMPLE_NO_OBJECT(90) ZQ_SAMPLE_NO_OBJECT(92)
  ZQ_SAMPLE_NO_OBJECT(93) ZQ_SAMPLE_NO_OBJECT(94) ZQ_SAMPLE_NO_OBJECT(95) ZQ_SAMPLE_NO_OBJECT(96)
  ZQ_SAMPLE_NO_OBJECT(97) ZQ_SAMPLE_NO_OBJECT(98) ZQ_SAMPLE_NO_OBJECT(99) ZQ_SAMPLE_NO_OBJECT(100)
  ZQ_SAMPLE_NO_OBJECT(101) ZQ_SAMPLE_NO_OBJECT(102)
  ZQ_SAMPLE_NOT_MODELLED(ComputePhysicalProperties, (IUnknown*, DOUBLE, DOUBLE, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*,
                                                     DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*))
  ZQ_SAMPLE_NOT_MODELLED(GetPhysicalProperties, (IUnknown*, LONG*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*,
                                                 DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*, DOUBLE*))
  ZQ_SAMPLE_NOT_MODELLED(SetName, (BSTR))
  ZQ_SAMPLE_NOT_MODELLED(Operation47, (IUnknown*, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(Operation48, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(Operation51, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetBody, (LONG*, LONG_PTR*, LONG, LONG))
  ZQ_SAMPLE_NOT_MODELLED(GetNamedOwner, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(MakeProxy, (LONG_PTR, ResolvedMoniker, IUnknown**, LONG_PTR, LONG_PTR, TransformRecord*,
                                     ITransformSource*, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(MakeProxyFromEntities, (TAG_LIST*, LONG, IUnknown**, LONG_PTR, LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_RESERVED(8)
  ZQ_SAMPLE_NOT_MODELLED(GetParent, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Operation75, ())
  ZQ_SAMPLE_NOT_MODELLED(Operation76, ())
  ZQ_SAMPLE_RESERVED(3) ZQ_SAMPLE_RESERVED(4) ZQ_SAMPLE_RESERVED(6) ZQ_SAMPLE_RESERVED(35)
  ZQ_SAMPLE_RESERVED(37) ZQ_SAMPLE_RESERVED(39) ZQ_SAMPLE_RESERVED(41) ZQ_SAMPLE_RESERVED(43)
  ZQ_SAMPLE_NOT_MODELLED(GetBodyFacesReference, (LONG, IUnknown**))
  ZQ_SAMPLE_RESERVED(45) ZQ_SAMPLE_RESERVED(46) ZQ_SAMPLE_RESERVED(67)
  ZQ_SAMPLE_NOT_MODELLED(CombineReferences, (LONG, IUnknown**, IUnknown**)) ZQ_SAMPLE_RESERVED(69) ZQ_SAMPLE_RESERVED(70) ZQ_SAMPLE_RESERVED(71)
  ZQ_SAMPLE_RESERVED(72) ZQ_SAMPLE_RESERVED(73) ZQ_SAMPLE_RESERVED(74)
  ZQ_SAMPLE_NOT_MODELLED(GetPatternPartSource, (IUnknown**))

  void CloseAll() {
    protrusions_->CloseAll();
    cutouts_->CloseAll();
    patterns_->CloseAll();
    flanges_->CloseAll();
    face_.Close();
  }

 private:
  AutomationFace face_;
  ComPtr<IDispatch> application_, document_;
  ComPtr<ProtrusionList> protrusions_;
  ComPtr<CutoutList> cutouts_;
  ComPtr<PatternList> patterns_;
  ComPtr<FlangeList> flanges_;
};

// The part's models: its first extruded protrusion makes the model.
class ModelList final : public FeatureList<IModelsInternal> {
 public:
  ModelList(IDispatchObjectFactory* factory, IDispatch* application, IDispatch* document)
      : FeatureList(factory, MakeGuid("{49852F8C-A403-11CE-818E-0800363A1E02}"), application, document, {}) {}

  // The document's model, made the first time.
  SampleModel* MakeModel() {
    if (!model_) {
      model_.Attach(new SampleModel(factory_, application_.Get(), parent_.Get()));
      items_.push_back({static_cast<IModelInternal*>(model_.Get()), u"Model 1"});
      model_->AddRef();  // the list's entry
    }
    return model_.Get();
  }

  // What part-modelling services give as the context of an object: the
  // model, for a feature of it.
  HRESULT ContextOf(IUnknown* object, IUnknown** context) {
    if (!object || !context) return E_INVALIDARG;
    *context = nullptr;
    if (!model_) return E_FAIL;
    *context = static_cast<IModelInternal*>(model_.Get());
    (*context)->AddRef();
    return S_OK;
  }

  // What part-modelling services give as the definition of a pattern.
  HRESULT DefinitionOf(IUnknown* feature, IUnknown** definition) {
    if (!definition) return E_INVALIDARG;
    *definition = nullptr;
    return model_ ? model_->Patterns()->DefinitionOf(feature, definition) : E_FAIL;
  }

  STDMETHODIMP AddExtrudedProtrusion(LONG count, IUnknown** profiles, LONG_PTR, LONG_PTR, LONG_PTR, DOUBLE, IUnknown*,
                                     LONG_PTR, LONG_PTR, LONG_PTR, DOUBLE, IUnknown*, LONG_PTR,
                                     const ExtentReferenceRecord*, const ExtentReferenceRecord*,
                                     const ExtentRecord* side1Extent,
                                     const ExtentRecord* side2Extent, IUnknown** ppFeature) override {
    if (count < 1 || !profiles || !side1Extent || !side2Extent || !ppFeature) return E_INVALIDARG;
    std::string names;
    for (LONG i = 0; i < count; ++i) names += (i ? " and " : "") + ProfileName(profiles[i]);
    std::printf("  [host] extruding %s, side 1 %s\n", names.c_str(), ExtentText(*side1Extent).c_str());
    *ppFeature = MakeModel()->Protrusions()->Make(*side1Extent, *side2Extent);
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(Add8, (LONG_PTR, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add9, (LONG_PTR, SAFEARRAY*, LONG_PTR, DOUBLE, VARIANT, VARIANT, VARIANT, VARIANT, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add10, (LONG_PTR, SAFEARRAY*, IUnknown*, LONG_PTR, DOUBLE, VARIANT, VARIANT, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add13, (IUnknown*, LONG_PTR, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add16, (IUnknown*, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                                 VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                                 VARIANT, VARIANT, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add17, (IUnknown*, LONG_PTR, LONG_PTR, SAFEARRAY*, LONG_PTR, DOUBLE, DOUBLE, DOUBLE,
                                 LONG_PTR, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
                                 IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(AddFromFile, (BSTR, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(AddThickenFeature, (LONG, DOUBLE, IUnknown*, LONG, LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SaveAsFlatDXF, (BSTR, IUnknown*, LONG, IUnknown*, IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(AddLoftedProtrusion, (LONG_PTR, VARIANT, VARIANT, VARIANT, VARIANT, LONG_PTR, LONG_PTR,
                                               DOUBLE, IUnknown*, LONG_PTR, DOUBLE, IUnknown*, LONG_PTR, DOUBLE,
                                               LONG_PTR, DOUBLE, LONG, VARIANT, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add26, (LONG_PTR, VARIANT, VARIANT, LONG_PTR, VARIANT, VARIANT, VARIANT, VARIANT, LONG_PTR,
                                 LONG_PTR, DOUBLE, IUnknown*, LONG_PTR, DOUBLE, IUnknown*, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add27, (LONG_PTR, VARIANT, VARIANT, VARIANT, VARIANT, LONG_PTR, VARIANT, VARIANT, VARIANT,
                                 IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(Add28, (IUnknown*, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(AddRevolvedProtrusion, (LONG, IUnknown**, IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR, DOUBLE,
                                                 IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR, DOUBLE, IUnknown*, LONG_PTR,
                                                 IUnknown**))
  ZQ_SAMPLE_RESERVED(11) ZQ_SAMPLE_RESERVED(12) ZQ_SAMPLE_RESERVED(14) ZQ_SAMPLE_RESERVED(15)
  ZQ_SAMPLE_RESERVED(19) ZQ_SAMPLE_RESERVED(20) ZQ_SAMPLE_RESERVED(21) ZQ_SAMPLE_RESERVED(24)
  ZQ_SAMPLE_RESERVED(29) ZQ_SAMPLE_RESERVED(30) ZQ_SAMPLE_RESERVED(31)

  void CloseAll() {
    if (model_) model_->CloseAll();
    Close();
  }

 private:
  ComPtr<SampleModel> model_;
};

// ------------------------------------------------------------------ weld beads
// The one occurrence item of an extruded weld bead: its extent faces.
class BeadOccurrenceItem final : public HostObject<IExtentFeatureInternal> {
 public:
  explicit BeadOccurrenceItem(std::u16string bead) : bead_(std::move(bead)) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IExtentFeatureInternal)) return E_NOINTERFACE;
    *ppv = static_cast<IExtentFeatureInternal*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP GetSideFaces(IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = static_cast<IDispatch*>(new NamedObject(u"side faces of " + bead_));
    return S_OK;
  }
  ZQ_SAMPLE_NOT_MODELLED(GetTopCap, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetBottomCap, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(ApplyExtentValueSix, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(ApplyExtentValueSeven, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(ApplyExtentValueEight, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(ApplyExtentValueNine, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetFromPlane, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetFromPlane, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetToPlane, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetToPlane, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetTopCaps, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetBottomCaps, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetFromFace, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetFromFace, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetToFace, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetToFace, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetFirstExtentReference, (ExtentReferenceRecord*))
  ZQ_SAMPLE_NOT_MODELLED(SetFirstExtentReference, (ExtentReferenceRecord*))
  ZQ_SAMPLE_NOT_MODELLED(GetSecondExtentReference, (ExtentReferenceRecord*))
  ZQ_SAMPLE_NOT_MODELLED(SetSecondExtentReference, (ExtentReferenceRecord*))
  ZQ_SAMPLE_NOT_MODELLED(ApplyFirstExtentValues, (LONG_PTR, LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(ApplySecondExtentValues, (LONG_PTR, LONG_PTR, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(SetFirstExtentValues, (LONG, LONG, DOUBLE, IUnknown*, LONG))
  ZQ_SAMPLE_NOT_MODELLED(SetSecondExtentValues, (LONG, LONG, DOUBLE, IUnknown*, LONG))
  ZQ_SAMPLE_RESERVED(14) ZQ_SAMPLE_RESERVED(15) ZQ_SAMPLE_RESERVED(16) ZQ_SAMPLE_RESERVED(23)
  ZQ_SAMPLE_RESERVED(24)

 private:
  std::u16string bead_;
};

// A weld bead by extruded protrusion: a feature of the weldment that stands
// for one occurrence item; its name is the part-modelling services' to give.
class SampleWeldBead final : public HostObject<IWeldBeadByExtrudedProtrusionInternal> {
 public:
  SampleWeldBead(IDispatchObjectFactory* factory, IDispatch* application, std::u16string name)
      : face_(factory, MakeGuid("{3DCE5681-5F42-11D4-BB36-00C04F79BEA5}")), application_(application),
        name_(std::move(name)) {
    item_.Attach(new BeadOccurrenceItem(name_));
  }
  const std::u16string& Name() const { return name_; }
  IUnknown* Item() const { return static_cast<IExtentFeatureInternal*>(item_.Get()); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<IWeldBeadByExtrudedProtrusionInternal>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  ZQ_SAMPLE_NOT_MODELLED(GetParent, (IUnknown**))
  ZQ_SAMPLE_RESERVED(5)
  ZQ_SAMPLE_NO_VALUE(6) ZQ_SAMPLE_NO_VALUE(8) ZQ_SAMPLE_NO_VALUE(9) ZQ_SAMPLE_NO_VALUE(10) ZQ_SAMPLE_NO_VALUE(11)
  ZQ_SAMPLE_NOT_MODELLED(PassValue7, (DOUBLE))
  ZQ_SAMPLE_NOT_MODELLED(GetProfiles, (LONG*, SAFEARRAY**))
  ZQ_SAMPLE_NOT_MODELLED(SetProfiles, (LONG, SAFEARRAY*))
  ZQ_SAMPLE_NOT_MODELLED(GetFromHostPlane, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetFromHostPlane, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetToHostPlane, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetToHostPlane, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetFromOtherPlane, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetFromOtherPlane, (IUnknown*))
  ZQ_SAMPLE_NOT_MODELLED(GetToOtherPlane, (IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(SetToOtherPlane, (IUnknown*))

  void Close() { face_.Close(); }

 private:
  AutomationFace face_;
  ComPtr<IDispatch> application_;
  std::u16string name_;
  ComPtr<BeadOccurrenceItem> item_;
};

// A weldment's extruded weld beads: Add builds a finite bead (extent kind 13)
// from the profiles it is given and lists it.
class WeldBeadList final
    : public MadeList<IWeldBeadByExtrudedProtrusionsInternal, SampleWeldBead, IWeldBeadByExtrudedProtrusionInternal> {
 public:
  WeldBeadList(IDispatchObjectFactory* factory, IDispatch* application)
      : MadeList(factory, MakeGuid("{0D29CEC4-835F-11D4-BB50-00C04F79BEA5}"), application, nullptr, {}) {}

  STDMETHODIMP Add(LONG first, IUnknown** profiles, LONG kind, LONG value, DOUBLE extent, IUnknown*, LONG, IUnknown*,
                   IUnknown*, IUnknown** ppBead) override {
    if (first < 1 || !profiles || !ppBead) return E_INVALIDARG;
    if (kind != 13) return E_NOTIMPL;  // this host builds finite beads only
    const std::string number = std::to_string(made_.size() + 1);
    const std::u16string name = u"Weld Bead " + std::u16string(number.begin(), number.end());
    std::printf("  [host] %s: first value %d, first profile %s, extent kind %d (finite), value %d, extent %g\n",
                Narrow(name).c_str(), static_cast<int>(first), ProfileName(profiles[0]).c_str(), static_cast<int>(kind),
                static_cast<int>(value), extent);
    *ppBead = List(new SampleWeldBead(factory_, application_.Get(), name), name);
    return S_OK;
  }

  // What the part-modelling services give as the occurrence items of a
  // feature: a bead's one item, in a task-memory array.
  HRESULT OccurrenceItemsOf(IUnknown* feature, LONG* count, IUnknown*** items) {
    if (!count || !items) return E_INVALIDARG;
    *count = 0;
    *items = nullptr;
    const SampleWeldBead* bead = Find(feature);
    if (!bead) return E_FAIL;
    auto** list = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*)));
    if (!list) return E_OUTOFMEMORY;
    (list[0] = bead->Item())->AddRef();
    *count = 1;
    *items = list;
    return S_OK;
  }
  // What they give as the name text (form 0) of a bead.
  HRESULT NameOf(IUnknown* object, GUserText* text, LONG form) {
    const SampleWeldBead* bead = Find(object);
    if (!bead || !text || form != 0) return E_NOTIMPL;
    *text = bead->Name().c_str();
    return S_OK;
  }


 private:
  SampleWeldBead* Find(IUnknown* object) const {
    ComPtr<IUnknown> identity;
    if (!object || FAILED(object->QueryInterface(IID_IUnknown, identity.put_void()))) return nullptr;
    for (SampleWeldBead* bead : made_)
      if (static_cast<IWeldBeadByExtrudedProtrusionInternal*>(bead) == identity.Get()) return bead;
    return nullptr;
  }
};

// A weldment model: its object getter 7 hands out the weldment's extruded weld
// beads in this host.
class SampleWeldmentModel final : public HostObject<IWeldmentModelInternal> {
 public:
  SampleWeldmentModel(IDispatchObjectFactory* factory, IDispatch* application, IDispatch* document)
      : face_(factory, MakeGuid("{40AA08B7-1A34-11D4-A41E-0004AC96A939}")), application_(application),
        document_(document) {
    beads_.Attach(new WeldBeadList(factory, application));
  }
  WeldBeadList* Beads() { return beads_.Get(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    return QueryHostObject<IWeldmentModelInternal>(this, face_, riid, ppv);
  }
  STDMETHODIMP GetApplication(IUnknown** out) override { return application_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetParent(IUnknown** out) override { return document_.CopyTo(reinterpret_cast<IDispatch**>(out)); }
  STDMETHODIMP GetObject7(IUnknown** out) override {
    return HandOut(static_cast<IWeldBeadByExtrudedProtrusionsInternal*>(beads_.Get()), out);
  }
  ZQ_SAMPLE_NO_OBJECT(8) ZQ_SAMPLE_NO_OBJECT(10) ZQ_SAMPLE_NO_OBJECT(11) ZQ_SAMPLE_NO_OBJECT(12)
  ZQ_SAMPLE_NO_OBJECT(13) ZQ_SAMPLE_NO_OBJECT(14) ZQ_SAMPLE_NO_OBJECT(15) ZQ_SAMPLE_NO_OBJECT(16)
  ZQ_SAMPLE_NO_OBJECT(17) ZQ_SAMPLE_NO_OBJECT(18) ZQ_SAMPLE_NO_OBJECT(19) ZQ_SAMPLE_NO_OBJECT(20)
  ZQ_SAMPLE_NO_OBJECT(21) ZQ_SAMPLE_NO_OBJECT(22) ZQ_SAMPLE_NO_OBJECT(26) ZQ_SAMPLE_NO_OBJECT(27)
  ZQ_SAMPLE_NO_OBJECT(30)
  ZQ_SAMPLE_NOT_MODELLED(SetCode, (LONG))
  ZQ_SAMPLE_NOT_MODELLED(ComputePhysicalProperties,
                         (IUnknown*, DOUBLE*, DOUBLE*, DOUBLE*, PhysicalPropertiesRecord*, LONG, IUnknown**))
  ZQ_SAMPLE_NOT_MODELLED(GetPhysicalProperties, (IUnknown*, BYTE*, PhysicalPropertiesRecord*, LONG))
  ZQ_SAMPLE_NOT_MODELLED(PassValue29, (LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(PassObjectAndValue31, (IUnknown*, LONG_PTR))
  ZQ_SAMPLE_NOT_MODELLED(GetStitchWelds, (IUnknown**))
  ZQ_SAMPLE_RESERVED(5) ZQ_SAMPLE_RESERVED(6) ZQ_SAMPLE_RESERVED(9) ZQ_SAMPLE_RESERVED(28)

  void CloseAll() {
    beads_->CloseAll();
    face_.Close();
  }

 private:
  AutomationFace face_;
  ComPtr<IDispatch> application_, document_;
  ComPtr<WeldBeadList> beads_;
};

// ------------------------------------------------------------------ the macro
// The name of an HRESULT a macro meets, with what it means here.
std::string Explain(HRESULT hr) {
  struct Known {
    HRESULT hr;
    const char* name;
    const char* reason;
  };
  static const Known known[] = {
      {S_OK, "S_OK", "success"},
      {S_FALSE, "S_FALSE", "success with nothing to return"},
      {E_INVALIDARG, "E_INVALIDARG", "a bad argument or a missing output"},
      {E_FAIL, "E_FAIL", "the operation was refused"},
      {E_NOINTERFACE, "E_NOINTERFACE", "the object has no automation face"},
      {E_POINTER, "E_POINTER", "the host answered without an object"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY", "out of memory"},
      {E_NOTIMPL, "E_NOTIMPL", "the host does not implement it"},
      {E_UNEXPECTED, "E_UNEXPECTED", "an unexpected failure below the member"},
      {DISP_E_BADINDEX, "DISP_E_BADINDEX", "no item at that index"},
      {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME", "the object has no member of that name"},
      {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND", "the member cannot be called that way"},
      {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "an argument of the wrong type"},
      {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT", "the wrong number of arguments"},
      {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND", "a required argument is missing"},
      {DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "an argument does not fit its type"},
  };
  for (const Known& k : known)
    if (k.hr == hr) return std::string(k.name) + " (" + k.reason + ")";
  char text[32];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

std::string Describe(const VARIANT& value) {
  if (value.vt & VT_ARRAY) {
    const SAFEARRAY* array = (value.vt & VT_BYREF) ? *value.pparray : value.parray;
    if (!array) return "an empty array";
    const ULONG n = array->rgsabound[0].cElements;
    return "an array of " + std::to_string(n) + (n == 1 ? " element" : " elements");
  }
  if (value.vt == VT_DISPATCH) {
    if (!value.pdispVal) return "Nothing";
    // An automation object names its interface; the host's own objects have a name.
    std::string kind = "object";
    ComPtr<ITypeInfo> type;
    BSTR typeName = nullptr;
    if (SUCCEEDED(value.pdispVal->GetTypeInfo(0, 0, type.put())) && type &&
        SUCCEEDED(type->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr)) && typeName)
    {
      const std::string type = Narrow(std::u16string_view(typeName, SysStringLen(typeName)));
      kind = (std::string("AEIOU").find(type[0]) == std::string::npos ? "a " : "an ") + type;
    }
    SysFreeString(typeName);
    LPOLESTR name = const_cast<LPOLESTR>(u"Name");
    DISPID id = 0;
    if (SUCCEEDED(value.pdispVal->GetIDsOfNames(IID_NULL, &name, 1, 0, &id))) {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      Variant text;
      if (SUCCEEDED(value.pdispVal->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &text, nullptr, nullptr)) &&
          text.vt == VT_BSTR)
        return kind + " \"" + Narrow(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal))) + "\"";
    }
    return kind;
  }
  Variant text;
  if (FAILED(VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR))) return "(value of type " + std::to_string(value.vt) + ")";
  std::string s = Narrow(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)));
  return value.vt == VT_BSTR ? "\"" + s + "\"" : s;
}

// Calls a member by name, as a macro's "object.Member(arguments)" does, prints
// the call and its outcome, and returns the result.
// A long argument list may be shown as a summary instead.
Variant Call(IDispatch* object, const char* objectName, const char16_t* member, WORD flags,
             std::vector<VARIANT> args = {}, const char* shown = nullptr) {
  std::string call = std::string(objectName) + "." + Narrow(member);
  if (shown) {
    call += std::string("(") + shown + ")";
  } else if ((flags & DISPATCH_PROPERTYPUT) && args.size() == 1) {
    call += " = " + Describe(args[0]);
  } else if (!args.empty()) {
    call += "(";
    for (std::size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + Describe(args[i]);
    call += ")";
  }
  std::printf("> %s\n", call.c_str());
  Variant result;
  LPOLESTR name = const_cast<LPOLESTR>(member);
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
  if (SUCCEEDED(hr)) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put passes its value as the named argument DISPID_PROPERTYPUT.
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    EXCEPINFO info{};
    UINT argErr = 0;
    hr = object->Invoke(id, IID_NULL, 0, flags, &params, &result, &info, &argErr);
    if (hr == DISP_E_EXCEPTION) std::printf("  ! the member failed: %s\n", Explain(info.scode).c_str());
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  if (hr == DISP_E_EXCEPTION) {
  } else if (FAILED(hr)) {
    std::printf("  ! the call failed: %s\n", Explain(hr).c_str());
  } else if (result.vt != VT_EMPTY) {
    std::printf("  = %s\n", Describe(result).c_str());
  } else {
    std::printf("  ok\n");
  }
  for (VARIANT& a : args) VariantClear(&a);
  return result;
}

// A VARIANT of the type, its value still to be set.
VARIANT Typed(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
VARIANT Arg(LONG value) {
  VARIANT v;
  InitVariantFromInt32(value, &v);
  return v;
}
VARIANT Arg(double value) {
  VARIANT v;
  InitVariantFromDouble(value, &v);
  return v;
}
VARIANT Truth(bool value) {
  VARIANT v = Typed(VT_BOOL);
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
// The object with a reference of the argument's own.
VARIANT Arg(IDispatch* object) {
  VARIANT v = Typed(VT_DISPATCH);
  v.pdispVal = object;
  object->AddRef();
  return v;
}
// An object argument left empty.
VARIANT Nothing() {
  VARIANT v = Typed(VT_DISPATCH);
  v.pdispVal = nullptr;
  return v;
}
// An output argument: the member writes through it.
VARIANT Out(LONG* value) {
  VARIANT v = Typed(VT_BYREF | VT_I4);
  v.plVal = value;
  return v;
}
VARIANT Out(double* value) {
  VARIANT v = Typed(VT_BYREF | VT_R8);
  v.pdblVal = value;
  return v;
}
// An array of objects, by reference as an automation array argument is passed.
VARIANT ArrayArg(SAFEARRAY** array) {
  VARIANT v = Typed(VT_BYREF | VT_ARRAY | VT_DISPATCH);
  v.pparray = array;
  return v;
}
// A new array of the objects.
SafeArrayPtr ObjectArray(std::initializer_list<IDispatch*> objects) {
  SafeArrayPtr array(SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size())));
  LONG i = 0;
  for (IDispatch* object : objects) {
    SafeArrayPutElement(array.Get(), &i, object);
    ++i;
  }
  return array;
}

void PrintOpenOperations() {
  const std::vector<host::NamedOperationRecord> open = host::OpenNamedOperations();
  if (open.empty()) std::printf("  [host] no named operation open\n");
  for (const host::NamedOperationRecord& operation : open)
    std::printf("  [host] named operation \"%s\" open (cookie %d)\n", Narrow(operation.label).c_str(),
                static_cast<int>(operation.cookie));
}

VARIANT Arg(const char16_t* text) {
  VARIANT v;
  InitVariantFromString(text, &v);
  return v;
}

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

void PrintReport(const host::ErrorReport& r) {
  std::fprintf(stderr, "  [HRerrEx] %s at %s line %d in %s\n", Explain(r.hr).c_str(), r.sourcePath.c_str(), r.line,
               r.memberName.c_str());
  std::fflush(stderr);
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  host::SetErrorSink(&PrintReport);

  // Load the automation server as the host does and ask it for its factory.
  const std::string path = ProgramDirectory() + "/libZiqlon.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return 1;
  }
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(library, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(library, "DllCanUnloadNow"));
  if (!getClassObject || !canUnloadNow) {
    std::fprintf(stderr, "%s does not export DllGetClassObject and DllCanUnloadNow\n", path.c_str());
    return 1;
  }
  host::RegisterAutomationServer(CLSID_AutomationServer, getClassObject);
  std::printf("loaded %s (DllCanUnloadNow: %s)\n", path.c_str(), canUnloadNow() == S_OK ? "S_OK" : "S_FALSE");

  ComPtr<IDispatchObjectFactory> factory;
  {
    ComPtr<IClassFactory> classObject;
    HRESULT hr = getClassObject(CLSID_AutomationServer, IID_IClassFactory, classObject.put_void());
    if (SUCCEEDED(hr)) hr = classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, factory.put_void());
    if (FAILED(hr)) {
      std::fprintf(stderr, "no dispatch-object factory: %s\n", Explain(hr).c_str());
      return 1;
    }
  }
  std::printf("got the dispatch-object factory\n\n");

  {
    // The in-memory model: one part document with three features.
    ComPtr<NamedObject> application, document;
    application.Attach(new NamedObject(u"Sample CAD host"));
    document.Attach(new NamedObject(u"Bracket.par"));
    std::vector<ComPtr<NamedObject>> features;
    for (const char16_t* name : {u"Extrude 1", u"Cutout 1", u"Round 1"}) {
      features.emplace_back();
      features.back().Attach(new NamedObject(name));
    }
    std::vector<ListEntry> items;
    for (auto& f : features) items.push_back({f.Get(), f->Name()});
    auto* partList = new PartFeatureList(factory.Get(), MakeGuid("{777E2640-3331-11CF-81E1-080036C20002}"),
                                         application.Get(), document.Get(), items);
    // The docked pane also lists the part's sketch, which has no automation face.
    ComPtr<PlainObject> sketch;
    sketch.Attach(new PlainObject);
    std::vector<ListEntry> paneItems = items;
    paneItems.push_back({sketch.Get(), u""});
    auto* paneList = new PaneFeatureList(factory.Get(), MakeGuid("{2F1D1DB0-FE35-4B99-91AB-86A7BCF3F685}"),
                                         application.Get(), document.Get(), paneItems);

    // The simplified body's list of the pane is empty.
    auto* simplifyList = new PaneFeatureList(factory.Get(), MakeGuid("{2F1D1DB0-FE35-4B99-91AB-86A7BCF3F685}"),
                                             application.Get(), document.Get(), {});
    // The document's profile sets and models (empty: the road below adds to them).
    auto* profileSets = new ProfileSetList(factory.Get(), application.Get());
    auto* models = new ModelList(factory.Get(), application.Get(), document.Get());
    auto* part = new SampleDocument(factory.Get(), paneList, simplifyList, static_cast<IProfileSetsInternal*>(profileSets),
                                    static_cast<IModelsInternal*>(models));
    profileSets->SetDocument(static_cast<IPartDocumentInternal*>(part));
    // The host's services the road reaches: the document's persist manager
    // (every object here belongs to the one document) and the context of a
    // new feature (its model).
    ComPtr<PlainObject> persistManager;
    persistManager.Attach(new PlainObject);
    host::ScopedOrdinal<host::Module::DocumentEngine, 1004> persistManagerOf([&](IUnknown*, IUnknown** out) {
      return HandOut(persistManager.Get(), out);
    });
    host::ScopedOrdinal<host::Module::PartModelling, 12077> contextOf(
        [&](IUnknown* object, IUnknown** context, LONG) { return models->ContextOf(object, context); });
    // A pattern's definition, and the document engine's announcement of a
    // change to an object's data under one of its interfaces.
    host::ScopedOrdinal<host::Module::PartModelling, 37205> definitionOf(
        [&](IUnknown* feature, LONG, IUnknown** definition, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {
          return models->DefinitionOf(feature, definition);
        });
    host::ScopedOrdinal<host::Module::DocumentEngine, 216> announce([&](IUnknown* object, const IID* riid) {
      const bool suppression = riid && IsEqualIID(*riid, IID_IOccurrenceSuppression);
      std::printf("  [host] change announced: %s under %s\n", object ? "an object" : "no object",
                  suppression ? "its occurrence suppression" : "another interface");
      return S_OK;
    });
    host::ScopedOrdinal<host::Module::DocumentEngine, 217> complete([&]() {
      std::printf("  [host] change completed\n");
      return S_OK;
    });

    // A macro's view: it opens with the part document and reaches its
    // feature collections through it, late-bound.
    ComPtr<IDispatch> partFace;
    part->QueryInterface(IID_IDispatch, partFace.put_void());
    Variant design = Call(partFace.Get(), "PartDocument", u"DesignVorbarFeatures", DISPATCH_PROPERTYGET);
    Variant simplify = Call(partFace.Get(), "PartDocument", u"SimplifyVorbarFeatures", DISPATCH_PROPERTYGET);
    Call(partFace.Get(), "PartDocument", u"RefPlanes", DISPATCH_PROPERTYGET);
    std::printf("\n");
    if (design.vt == VT_DISPATCH && design.pdispVal) {
      IDispatch* p = design.pdispVal;
      Call(p, "DesignVorbarFeatures", u"Count", DISPATCH_PROPERTYGET);
      Call(p, "DesignVorbarFeatures", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(2)});
      Call(p, "DesignVorbarFeatures", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(u"Sketch 9")});
      Call(p, "DesignVorbarFeatures", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(4)});
    }
    if (simplify.vt == VT_DISPATCH && simplify.pdispVal)
      Call(simplify.pdispVal, "SimplifyVorbarFeatures", u"Count", DISPATCH_PROPERTYGET);
    std::printf("\n");

    // The part's own feature list (reached through a model, which this
    // session does not model).
    ComPtr<IDispatch> featuresFace;
    partList->QueryInterface(IID_IDispatch, featuresFace.put_void());
    IDispatch* f = featuresFace.Get();
    Call(f, "Features", u"Count", DISPATCH_PROPERTYGET);
    Call(f, "Features", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(1)});
    Call(f, "Features", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(u"Round 1")});
    Call(f, "Features", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(7)});
    Call(f, "Features", u"Parent", DISPATCH_PROPERTYGET);
    Call(f, "Features", u"Application", DISPATCH_PROPERTYGET);
    // A feature list is read-only: a macro that tries to add to it is told
    // that the object has no such member.
    Call(f, "Features", u"Add", DISPATCH_METHOD);

    // A macro adds a helix protrusion around an axis from a profile, then
    // reads the new feature's name and edges and renames it, by member name.
    std::printf("\n");
    auto* helixList = new HelixList(factory.Get(), MakeGuid("{B82ED1A4-E8A9-11D0-A2D4-080036CAAC02}"),
                                    application.Get(), document.Get(), {});
    ComPtr<IDispatch> helixesFace;
    helixList->QueryInterface(IID_IDispatch, helixesFace.put_void());
    ComPtr<NamedObject> axis, profile;
    axis.Attach(new NamedObject(u"Axis 1"));
    profile.Attach(new NamedObject(u"Profile 1"));
    SafeArrayPtr profiles(SafeArrayCreateVector(VT_DISPATCH, 0, 1));
    LONG first = 0;
    SafeArrayPutElement(profiles.Get(), &first, static_cast<IDispatch*>(profile.Get()));
    SAFEARRAY* profileArray = profiles.Get();
    VARIANT profilesArg;
    VariantInit(&profilesArg);
    profilesArg.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    profilesArg.pparray = &profileArray;
    IDispatch* h = helixesFace.Get();
    Variant helix = Call(h, "HelixProtrusions", u"Add", DISPATCH_METHOD,
                         {Arg(axis.Get()), Arg(1), Arg(1), profilesArg, Arg(0), Arg(0.01), Arg(0.05), Arg(0.002),
                          Arg(2)});
    if (helix.vt == VT_DISPATCH && helix.pdispVal) {
      IDispatch* x = helix.pdispVal;
      Call(x, "helix", u"Name", DISPATCH_PROPERTYGET);
      Call(x, "helix", u"Edges", DISPATCH_PROPERTYGET, {Arg(1)});
      Call(x, "helix", u"Name", DISPATCH_PROPERTYPUT, {Arg(u"Coil")});
      Call(x, "helix", u"Name", DISPATCH_PROPERTYGET);
      // Edge type 2 is the host's to judge for a helix.
      Call(x, "helix", u"Edges", DISPATCH_PROPERTYGET, {Arg(2)});
    }
    Call(h, "HelixProtrusions", u"Count", DISPATCH_PROPERTYGET);
    // An Add without profiles never reaches the host.
    Call(h, "HelixProtrusions", u"Add", DISPATCH_METHOD,
         {Arg(axis.Get()), Arg(1), Arg(3), profilesArg, Arg(0), Arg(0.01), Arg(0.05), Arg(0.002), Arg(2)});
    helix.Clear();

    // The road of one request. The macro adds a profile set to the document
    // and draws three closed profiles on the top plane, each in its own
    // "Transparent" operation that finishing the profile closes.
    std::printf("\n");
    const WORD get = DISPATCH_PROPERTYGET;
    const WORD method = DISPATCH_METHOD;
    Variant sets = Call(partFace.Get(), "PartDocument", u"ProfileSets", get);
    Variant set;
    if (sets.vt == VT_DISPATCH && sets.pdispVal) set = Call(sets.pdispVal, "ProfileSets", u"Add", method);
    Variant profilesFace;
    if (set.vt == VT_DISPATCH && set.pdispVal) profilesFace = Call(set.pdispVal, "profileSet", u"Profiles", get);
    ComPtr<NamedObject> topPlane;
    topPlane.Attach(new NamedObject(u"Top plane"));
    struct Outline {
      const char* name;
      double left, bottom, right, top;
    };
    const Outline outlines[] = {{"profile1", 0, 0, 0.1, 0.05}, {"profile2", 0.1, 0, 0.15, 0.05},
                                {"profile3", 0.02, 0.02, 0.04, 0.03}, {"profile4", 0.0, 0.0, 0.01, 0.01}};
    std::vector<Variant> drawn;
    for (const Outline& o : outlines) {
      if (profilesFace.vt != VT_DISPATCH || !profilesFace.pdispVal) break;
      std::printf("\n");
      Variant profile = Call(profilesFace.pdispVal, "Profiles", u"Add", method, {Arg(topPlane.Get())});
      PrintOpenOperations();
      if (profile.vt != VT_DISPATCH || !profile.pdispVal) break;
      // The profile's 2-D lines (its object getter 11 in this host).
      Variant lines = Call(profile.pdispVal, o.name, u"Object11", get);
      if (lines.vt == VT_DISPATCH && lines.pdispVal) {
        const double corners[5][2] = {
            {o.left, o.bottom}, {o.right, o.bottom}, {o.right, o.top}, {o.left, o.top}, {o.left, o.bottom}};
        for (int i = 0; i < 4; ++i)
          Call(lines.pdispVal, "lines", u"AddBy2Points", method,
               {Arg(corners[i][0]), Arg(corners[i][1]), Arg(corners[i + 1][0]), Arg(corners[i + 1][1])});
      }
      Call(profile.pdispVal, o.name, u"ElementCount", get);
      Call(profile.pdispVal, o.name, u"Finish", method, {Arg(0), Arg(0)});
      PrintOpenOperations();
      drawn.push_back(std::move(profile));
    }

    // The document's models collection extrudes the first two profiles
    // together: side 1 by offset (173) 25 mm, side 2 without an extent (44).
    // It hands back the model of the new feature.
    std::printf("\n");
    Variant modelsFace = Call(partFace.Get(), "PartDocument", u"Models", get);
    Variant model;
    if (modelsFace.vt == VT_DISPATCH && modelsFace.pdispVal && drawn.size() == 4) {
      SafeArrayPtr pair = ObjectArray({drawn[0].pdispVal, drawn[1].pdispVal});
      SAFEARRAY* pairArray = pair.Get();
      std::vector<VARIANT> args = {Arg(2), ArrayArg(&pairArray), Arg(0)};
      // Per side: three values, an object and a value; the bounding face
      // (none) with its kind and value; the extent type, side, offset, and
      // the key-point type with its two values and two doubles.
      for (const auto& extent : {std::pair<LONG, double>{173, 0.025}, std::pair<LONG, double>{44, 0.0}}) {
        for (VARIANT v : {Arg(0), Arg(0), Arg(0.0), Nothing(), Arg(0), Nothing(), Arg(0), Arg(0.0), Arg(extent.first),
                          Arg(1), Arg(extent.second), Arg(0), Arg(0), Arg(0), Arg(0.0), Arg(0.0)})
          args.push_back(v);
      }
      model = Call(modelsFace.pdispVal, "Models", u"AddExtrudedProtrusion", method, std::move(args),
                   "2, {profile1, profile2}, 0, side 1: ..., 173, 1, 0.025, ..., side 2: ..., 44, ...");
      // A side 2 by key point (174) against side 1 by offset is refused
      // before the host hears of it.
      args = {Arg(2), ArrayArg(&pairArray), Arg(0)};
      for (LONG kind : {173, 174}) {
        for (VARIANT v : {Arg(0), Arg(0), Arg(0.0), Nothing(), Arg(0), Nothing(), Arg(0), Arg(0.0), Arg(kind), Arg(1),
                          Arg(0.025), Arg(1), Arg(0), Arg(0), Arg(0.0), Arg(0.0)})
          args.push_back(v);
      }
      Call(modelsFace.pdispVal, "Models", u"AddExtrudedProtrusion", method, std::move(args),
           "2, {profile1, profile2}, 0, side 1: ..., 173, ..., side 2: ..., 174, ...");
    }

    // The new feature through the model's extruded protrusions (the model's
    // object getter 5 in this host): its name, edges and first extent.
    Variant protrusions, extrusion, cutouts, cutout, patterns, pattern;
    if (model.vt == VT_DISPATCH && model.pdispVal) {
      std::printf("\n");
      protrusions = Call(model.pdispVal, "model", u"ModelObject5", get);
      if (protrusions.vt == VT_DISPATCH && protrusions.pdispVal) {
        Call(protrusions.pdispVal, "ExtrudedProtrusions", u"Count", get);
        extrusion = Call(protrusions.pdispVal, "ExtrudedProtrusions", u"Item", method | get, {Arg(1)});
      }
      if (extrusion.vt == VT_DISPATCH && extrusion.pdispVal) {
        IDispatch* x = extrusion.pdispVal;
        Call(x, "extrusion", u"Name", get);
        Call(x, "extrusion", u"Edges", get, {Arg(1)});
        LONG kind = 0, side = 0, keyPointType = 0, long1 = 0, long2 = 0;
        double offset = 0, double1 = 0, double2 = 0;
        Call(x, "extrusion", u"GetSide1ExtentRecord", method,
             {Out(&kind), Out(&side), Out(&offset), Out(&keyPointType), Out(&long1), Out(&long2), Out(&double1),
              Out(&double2)},
             "Kind, Side, Offset, KeyPointType, ...");
        std::printf("  Kind = %d, Side = %d, Offset = %g\n", static_cast<int>(kind), static_cast<int>(side), offset);
      }
      // Then a cutout through the model's extruded cutouts (object getter
      // 6): the third profile, through 10 mm on side 2.
      std::printf("\n");
      cutouts = Call(model.pdispVal, "model", u"ModelObject6", get);
      if (cutouts.vt == VT_DISPATCH && cutouts.pdispVal) {
        SafeArrayPtr hole = ObjectArray({drawn[2].pdispVal});
        SAFEARRAY* holeArray = hole.Get();
        cutout = Call(cutouts.pdispVal, "ExtrudedCutouts", u"AddFiniteMulti", method,
                      {Arg(1), ArrayArg(&holeArray), Arg(2), Arg(0.01)});
        if (cutout.vt == VT_DISPATCH && cutout.pdispVal) Call(cutout.pdispVal, "cutout", u"Name", get);
        Call(cutouts.pdispVal, "ExtrudedCutouts", u"Count", get);
      }

      // A pattern of the extrusion by the fourth profile, which lays out a
      // rectangular pattern (the model's object getter 14 in this host): the
      // pattern's kind and its number of occurrences (its first pattern
      // value in this host), then the fourth occurrence suppressed.
      std::printf("\n");
      if (SampleProfile* layout = ProfileOf(drawn[3].pdispVal)) {
        layout->SetRectangularPattern(2, 3);
        std::printf("  [host] %s lays out a rectangular pattern: 2 rows of 3\n", Narrow(layout->Name()).c_str());
      }
      patterns = Call(model.pdispVal, "model", u"ModelObject14", get);
      if (patterns.vt == VT_DISPATCH && patterns.pdispVal && extrusion.vt == VT_DISPATCH && extrusion.pdispVal) {
        SafeArrayPtr repeated = ObjectArray({extrusion.pdispVal});
        SAFEARRAY* repeatedArray = repeated.Get();
        pattern = Call(patterns.pdispVal, "Patterns", u"Add", method,
                       {Arg(1), ArrayArg(&repeatedArray), Arg(drawn[3].pdispVal), Arg(0)});
        Call(patterns.pdispVal, "Patterns", u"Count", get);
      }
      if (pattern.vt == VT_DISPATCH && pattern.pdispVal) {
        IDispatch* x = pattern.pdispVal;
        Call(x, "pattern", u"Name", get);
        Call(x, "pattern", u"PatternKind", get);
        Call(x, "pattern", u"PatternFeatureValue", get);
        Call(x, "pattern", u"Suppressed", DISPATCH_PROPERTYPUT, {Arg(4), Truth(true)}, "4) = (True");
        Call(x, "pattern", u"Suppressed", get, {Arg(4)});
        Call(x, "pattern", u"Suppressed", get, {Arg(5)});
      }
    }

    // A sheet-metal document (the same host document object under the
    // sheet-metal document's face, with a model of its own): its Models, the
    // model's flanges (the model's object getter 7 in this host), a flange on
    // an edge with option 4 as a VT_I2 5 (the host's 2) and options 14-16
    // left out (the host gets 134), then the flange's parameter at 28 set to
    // 12.5 mm and read back at 27.
    std::printf("\n");
    auto* sheetModels = new ModelList(factory.Get(), application.Get(), document.Get());
    ComPtr<NamedObject> edge;
    edge.Attach(new NamedObject(u"Edge 1"));
    sheetModels->MakeModel()->Flanges()->KnowEdge(static_cast<IDispatch*>(edge.Get()));
    auto* sheet = new SampleDocument(factory.Get(), paneList, simplifyList,
                                     static_cast<IProfileSetsInternal*>(profileSets),
                                     static_cast<IModelsInternal*>(sheetModels), kSheetMetalDocumentIID);
    ComPtr<IDispatch> sheetFace;
    sheet->QueryInterface(IID_IDispatch, sheetFace.put_void());
    Variant sheetModelsFace = Call(sheetFace.Get(), "SheetMetalDocument", u"Models", get);
    Variant sheetModel, flangesFace, flange;
    if (sheetModelsFace.vt == VT_DISPATCH && sheetModelsFace.pdispVal)
      sheetModel = Call(sheetModelsFace.pdispVal, "Models", u"Item", method | get, {Arg(1)});
    if (sheetModel.vt == VT_DISPATCH && sheetModel.pdispVal)
      flangesFace = Call(sheetModel.pdispVal, "model", u"ModelObject7", get);
    if (flangesFace.vt == VT_DISPATCH && flangesFace.pdispVal) {
      VARIANT five = Typed(VT_I2);
      five.iVal = 5;
      std::vector<VARIANT> args = {Arg(edge.Get()), Arg(1), Arg(0.002), five};
      for (int i = 5; i <= 13; ++i) args.push_back(Arg(0));
      flange = Call(flangesFace.pdispVal, "Flanges", u"Add", method, std::move(args),
                    "edge, 1, 0.002, VT_I2 5, 0, 0, 0, 0, 0, 0, 0, 0, 0");
      Call(flangesFace.pdispVal, "Flanges", u"Count", get);
    }
    if (flange.vt == VT_DISPATCH && flange.pdispVal) {
      IDispatch* x = flange.pdispVal;
      Call(x, "flange", u"Name", get);
      Call(x, "flange", u"FlangeValue10", DISPATCH_PROPERTYPUT, {Arg(0.0125)});
      Call(x, "flange", u"FlangeValue10", get);
    }
    for (Variant* v : {&sheetModelsFace, &sheetModel, &flangesFace, &flange}) v->Clear();
    sheetModels->CloseAll();
    sheetFace = nullptr;
    sheet->Close();
    sheet->Release();
    sheetModels->Release();

    // A weldment model, which the host hands out as it does the helix list:
    // its object getter 7 (slot 9 of its face) hands out the weldment's
    // extruded weld beads in this host. A finite bead from the first two
    // profiles; its side faces are those of its one occurrence item, which
    // the part-modelling services list for it (they also give its name).
    std::printf("\n");
    {
      auto* weldmentModel = new SampleWeldmentModel(factory.Get(), application.Get(), document.Get());
      WeldBeadList* beadList = weldmentModel->Beads();
      host::ScopedOrdinal<host::Module::PartModelling, 37028> occurrenceItems(
          [beadList](IUnknown* feature, LONG* count, IUnknown*** items) {
            return beadList->OccurrenceItemsOf(feature, count, items);
          });
      host::ScopedOrdinal<host::Module::PartModelling, 13014> nameText(
          [beadList](IUnknown* object, GUserText* text, LONG form) { return beadList->NameOf(object, text, form); });
      ComPtr<IDispatch> weldmentFace;
      weldmentModel->QueryInterface(IID_IDispatch, weldmentFace.put_void());
      Variant beads = Call(weldmentFace.Get(), "weldmentModel", u"ModelObject7", get);
      Variant bead;
      if (beads.vt == VT_DISPATCH && beads.pdispVal && drawn.size() >= 2) {
        SafeArrayPtr pair = ObjectArray({drawn[0].pdispVal, drawn[1].pdispVal});
        SAFEARRAY* pairArray = pair.Get();
        bead = Call(beads.pdispVal, "WeldBeadByExtrudedProtrusions", u"AddFinite", method,
                    {Arg(2), ArrayArg(&pairArray), Arg(0), Arg(0.005)});
        Call(beads.pdispVal, "WeldBeadByExtrudedProtrusions", u"Count", get);
      }
      if (bead.vt == VT_DISPATCH && bead.pdispVal) Call(bead.pdispVal, "bead", u"SideFaces", get);
      bead.Clear();
      beads.Clear();
      weldmentFace = nullptr;
      weldmentModel->CloseAll();
      weldmentModel->Release();
    }

    // The host closes the document: its objects drop their faces.
    for (Variant* v : {&sets, &set, &profilesFace, &modelsFace, &model, &protrusions, &extrusion, &cutouts, &cutout, &patterns, &pattern})
      v->Clear();
    drawn.clear();
    profileSets->CloseAll();
    models->CloseAll();
    featuresFace = nullptr;
    helixesFace = nullptr;
    design.Clear();
    simplify.Clear();
    partFace = nullptr;
    part->Close();
    part->Release();
    partList->Close();
    paneList->Close();
    simplifyList->Close();
    helixList->CloseAll();
    partList->Release();
    paneList->Release();
    simplifyList->Release();
    helixList->Release();
    profileSets->Release();
    models->Release();
  }
  factory = nullptr;
  // Every DllGetClassObject raises the library's object count by two and the
  // class object's release lowers it by one, so once a class object has been
  // handed out the library never agrees to be unloaded: S_FALSE here is the
  // library's documented behaviour, not a leak.
  host::RegisterAutomationServer(CLSID_AutomationServer, nullptr);
  std::printf("\nsession over (DllCanUnloadNow: %s)\n", canUnloadNow() == S_OK ? "S_OK" : "S_FALSE");
  return 0;
}
