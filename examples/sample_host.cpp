// The sample host session: a small stand-in for the CAD host. It loads
// libZiqlon.so as the host does, keeps an in-memory model of one part
// document (its application, its feature list, the docked pane's feature
// list and its helix protrusions), asks the library's factory for the
// automation faces of its objects, and drives them late-bound by member name,
// as a macro would, printing each call and its result (and every error report
// the library makes): it reads the feature lists, adds a helix and reads and
// changes the new feature's name and edges.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "host/utility.h"
#include "internal/collections.h"
#include "internal/features.h"
#include "internal/helixes.h"
#include "internal/protrusions.h"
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

// An object of the model that answers late-bound clients itself with one
// property, Name (the application, the document and the features, whose own
// automation classes this session does not exercise).
class NamedObject final : public HostObject<IDispatch> {
 public:
  explicit NamedObject(std::u16string name) : name_(std::move(name)) {}
  const std::u16string& Name() const { return name_; }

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
    const bool isName = asked.size() == 4 && (asked[0] | 0x20) == u'n' && (asked[1] | 0x20) == u'a' &&
                        (asked[2] | 0x20) == u'm' && (asked[3] | 0x20) == u'e';
    ids[0] = isName ? 1 : DISPID_UNKNOWN;
    return isName ? S_OK : DISP_E_UNKNOWNNAME;
  }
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
        (*out = item.object)->AddRef();
        return S_OK;
      }
    }
    return DISP_E_BADINDEX;
  }
  if (FAILED(VariantChangeType(&position, &index, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
  if (position.lVal < 1 || static_cast<std::size_t>(position.lVal) > items.size()) return DISP_E_BADINDEX;
  (*out = items[static_cast<std::size_t>(position.lVal) - 1].object)->AddRef();
  return S_OK;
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

// A helix protrusion of the model: its own interface (application, parent)
// and the common feature interface, of which it keeps the name and hands out
// its edges. Its name text, as the host keeps it, ends in a character that is
// not part of the name.
class HelixFeature final : public HostObject<IHelixProtrusionInternal, IFeatureInternal> {
 public:
  HelixFeature(IDispatchObjectFactory* factory, IDispatch* application, IDispatch* parent, std::u16string name)
      : factory_(factory), application_(application), parent_(parent), name_(std::move(name)) {}

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IHelixProtrusionInternal)) {
      *ppv = static_cast<IHelixProtrusionInternal*>(this);
    } else if (IsEqualIID(riid, IID_IFeatureInternal)) {
      *ppv = static_cast<IFeatureInternal*>(this);
    } else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kDispatchIID)) {
      if (!face_) {
        const HRESULT hr = factory_->CreateAggregatedObject(static_cast<IHelixProtrusionInternal*>(this),
                                                            &kDispatchIID, face_.put());
        if (FAILED(hr)) return hr;
        if (!face_) return E_NOINTERFACE;
      }
      return face_->QueryInterface(riid, ppv);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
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
  STDMETHODIMP ApplyFirstValue(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP ApplySecondValue(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP GetAlternateName(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP GetFaces(LONG, IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetFacesByRay(DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, DOUBLE, IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP ApplySixValues(LONG, LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP GetFlag(SHORT*) override { return E_NOTIMPL; }
  STDMETHODIMP ApplyOneValue(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP RunFirstAction() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved15() override { return E_NOTIMPL; }
  STDMETHODIMP Reorder(IUnknown*, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP Reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved18() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved19() override { return E_NOTIMPL; }
  STDMETHODIMP GetOneValue(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP ApplyTwoValues(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP Reserved22() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved23() override { return E_NOTIMPL; }
  STDMETHODIMP RunSecondAction() override { return E_NOTIMPL; }
  STDMETHODIMP GetRelatedObjects(LONG*, SAFEARRAY**) override { return E_NOTIMPL; }

  void Close() { face_ = nullptr; }

 private:
  static constexpr IID kDispatchIID = MakeGuid("{B82ED1A5-E8A9-11D0-A2D4-080036CAAC02}");
  IDispatchObjectFactory* factory_;
  ComPtr<IDispatch> application_, parent_;
  std::u16string name_;
  ComPtr<IUnknown> face_;
};

// The model's helix protrusions: Add makes a new helix from the first profile
// it is given and lists it.
class HelixList final : public FeatureList<IHelixProtrusionsInternal> {
 public:
  using FeatureList::FeatureList;
  ~HelixList() override {
    for (HelixFeature* helix : helixes_) helix->Release();
  }
  STDMETHODIMP Add(IUnknown*, LONG, LONG count, SAFEARRAY* profiles, LONG, DOUBLE, DOUBLE, DOUBLE, LONG, VARIANT,
                   VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, IUnknown** ppFeature) override {
    if (count < 1 || !profiles || !ppFeature) return E_INVALIDARG;
    const std::string number = std::to_string(helixes_.size() + 1);
    auto* helix = new HelixFeature(factory_, application_.Get(), parent_.Get(),
                                   u"Helix " + std::u16string(number.begin(), number.end()));
    helixes_.push_back(helix);
    items_.push_back({static_cast<IHelixProtrusionInternal*>(helix), u""});
    helix->AddRef();  // the list's entry
    helix->AddRef();  // the caller's
    *ppFeature = static_cast<IHelixProtrusionInternal*>(helix);
    return S_OK;
  }
  STDMETHODIMP AddWithTwoObjects(IUnknown*, LONG, LONG, SAFEARRAY*, LONG, DOUBLE, DOUBLE, DOUBLE, LONG, IUnknown*,
                                 IUnknown*, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, IUnknown**) override {
    return E_NOTIMPL;
  }
  // The host drops every face it made before its objects go.
  void CloseAll() {
    for (HelixFeature* helix : helixes_) helix->Close();
    Close();
  }

 private:
  std::vector<HelixFeature*> helixes_;  // one reference each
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
    LPOLESTR name = const_cast<LPOLESTR>(u"Name");
    DISPID id = 0;
    if (SUCCEEDED(value.pdispVal->GetIDsOfNames(IID_NULL, &name, 1, 0, &id))) {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      Variant text;
      if (SUCCEEDED(value.pdispVal->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &text, nullptr, nullptr)) &&
          text.vt == VT_BSTR)
        return "object \"" + Narrow(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal))) + "\"";
    }
    return "object";
  }
  Variant text;
  if (FAILED(VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR))) return "(value of type " + std::to_string(value.vt) + ")";
  std::string s = Narrow(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)));
  return value.vt == VT_BSTR ? "\"" + s + "\"" : s;
}

// Calls a member by name, as a macro's "object.Member(arguments)" does, prints
// the call and its outcome, and returns the result.
Variant Call(IDispatch* object, const char* objectName, const char16_t* member, WORD flags,
             std::vector<VARIANT> args = {}) {
  std::string call = std::string(objectName) + "." + Narrow(member);
  if ((flags & DISPATCH_PROPERTYPUT) && args.size() == 1) {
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
// The object with a reference of the argument's own.
VARIANT Arg(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  object->AddRef();
  return v;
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

    // A macro's view: the document's feature collections, late-bound.
    ComPtr<IDispatch> featuresFace, paneFace;
    partList->QueryInterface(IID_IDispatch, featuresFace.put_void());
    paneList->QueryInterface(IID_IDispatch, paneFace.put_void());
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
    std::printf("\n");
    IDispatch* p = paneFace.Get();
    Call(p, "DesignVorbarFeatures", u"Count", DISPATCH_PROPERTYGET);
    Call(p, "DesignVorbarFeatures", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(2)});
    Call(p, "DesignVorbarFeatures", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(u"Sketch 9")});
    Call(p, "DesignVorbarFeatures", u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Arg(4)});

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

    // The host closes the document: its objects drop their faces.
    featuresFace = nullptr;
    paneFace = nullptr;
    helixesFace = nullptr;
    partList->Close();
    paneList->Close();
    helixList->CloseAll();
    partList->Release();
    paneList->Release();
    helixList->Release();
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
