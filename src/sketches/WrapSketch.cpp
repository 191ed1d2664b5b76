// A wrap sketch (CDWrapSketch): a construction feature made from target
// faces and tools. The common feature members (parent with fallback, the
// name through the part-modelling services, no style), the construction
// members, and the target faces and tools read and replaced whole.
#include <memory>
#include <new>

#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/proxies.h"
#include "internal/sketches.h"
#include "framework/blocks/ConstructionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "sketches/SketchMembers.h"

namespace {

// The report lines of one list's getter or setter.
struct ListLines {
  int outer;     // the outer object failed
  int internal;  // no IWrapSketchInternal (E_POINTER)
};

}  // namespace

class CDWrapSketch : public AutomationObject<CDWrapSketch, IWrapSketchAuto, FeatureMembers, ConstructionMembers> {
 public:
  static constexpr FeatureOptions kFeature{
      .parent = ParentLookup::WithFallback,
      .name = NameSource::PartServices,
      .rename = Renaming::PartServices,
      .reports = {.application = 33, .parent = 0, .edges = 0, .faces = 0, .facesByRay = 0, .reorder = 51,
                  .suppressVariable = 51}};

  STDMETHODIMP GetTargetFaces(LONG* pCount, SAFEARRAY** ppFaces) override { return ReadList(false, pCount, ppFaces); }
  STDMETHODIMP SetTargetFaces(LONG count, SAFEARRAY** ppFaces) override { return WriteList(false, count, ppFaces); }
  STDMETHODIMP GetTools(LONG* pCount, SAFEARRAY** ppTools) override { return ReadList(true, pCount, ppTools); }
  STDMETHODIMP SetTools(LONG count, SAFEARRAY** ppTools) override { return WriteList(true, count, ppTools); }

 private:
  // The wrap sketch's own interface, the failures reported at the member's lines.
  HRESULT OwnInterface(const ListLines& lines, const char* member, ComPtr<IWrapSketchInternal>* out) const {
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(Site(member, lines.outer), GetControllingUnknown(&outer));
    if (FAILED(QueryInternal(out))) return ReportFailure(E_POINTER, Site(member, lines.internal));
    return S_OK;
  }

  // The target faces or the tools as the automation objects of what their
  // references stand for; a tool that is no reference is handed out as its
  // own IDispatch. The count and the array are written on success only (the
  // array the caller's argument held is destroyed then).
  HRESULT ReadList(bool tools, LONG* pCount, SAFEARRAY** ppArray) const {
    const char* member = tools ? "GetTools" : "GetTargetFaces";
    if (!pCount || !ppArray) return E_INVALIDARG;
    *pCount = 0;
    ComPtr<IWrapSketchInternal> sketch;
    RETURN_IF_FAILED(OwnInterface(tools ? ListLines{234, 237} : ListLines{72, 75}, member, &sketch));
    OwnedList list;
    RETURN_IF_FAILED(DropIfFailed(tools ? sketch->GetTools(list.get()) : sketch->GetTargetFaces(list.get()), list));
    const LONG count = (*list).GetSize();
    OwnedInterfaces<IDispatch> dispatches(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < dispatches.size(); ++i) {
      IUnknown* element = list[i];
      if (!element) return E_POINTER;
      const HRESULT hr = GetDispatchFromProxy(element, &dispatches[i]);
      if (FAILED(hr)) {
        if (!tools) return hr;
        RETURN_IF_FAILED(element->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatches[i])));
      }
    }
    SafeArrayPtr made;
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, dispatches.data(), made.put()), made));
    if (!made.Get()) return E_POINTER;
    if (*ppArray) SafeArrayDestroy(*ppArray);
    *ppArray = made.Detach();
    *pCount = count;
    return S_OK;
  }

  // Replaces the target faces or the tools with the references the client's
  // objects hold (a tool that is no reference goes as its own IUnknown).
  HRESULT WriteList(bool tools, LONG count, SAFEARRAY** ppArray) const {
    const char* member = tools ? "SetTools" : "SetTargetFaces";
    const auto site = [&](int line) { return Site(member, line); };
    if (count != 0) {
      if (!ppArray) return E_INVALIDARG;
      RETURN_IF_FAILED(CheckClientArray(count, *ppArray, ClientElements::Objects));
    }
    ComPtr<IWrapSketchInternal> sketch;
    RETURN_IF_FAILED(OwnInterface(tools ? ListLines{312, 315} : ListLines{146, 149}, member, &sketch));
    UnpackedArray objects(VT_UNKNOWN, count);
    RETURN_IF_FAILED(objects.Unpack(count != 0 ? *ppArray : nullptr));
    OwnedList list;
    for (LONG i = 0; i < count; ++i) {
      IUnknown* object = objects.Object(i);
      if (!object) return E_INVALIDARG;
      ComPtr<IReferenceProxy> proxy;
      HRESULT hr = QueryNonNull(object, &proxy);
      if (SUCCEEDED(hr)) {
        LONG held = 0;
        RETURN_IF_FAILED_AT(site(tools ? 338 : 165), proxy->GetReferencedCount(&held));
        if (held < 0) return E_UNEXPECTED;
        std::unique_ptr<IUnknown*[]> references(new (std::nothrow) IUnknown*[static_cast<std::size_t>(held) + 1]());
        if (!references) return ReportFailure(E_POINTER, site(tools ? 341 : 168));
        LONG filled = held;
        std::span<IUnknown*> room(references.get(), static_cast<std::size_t>(held));
        hr = DropIfFailed(proxy->GetReferencedObjects(&filled, references.get()), room);
        // The list takes over each reference as it is appended; what it could
        // not take is released here.
        HRESULT appended = S_OK;
        for (LONG k = 0; k < held; ++k) {
          if (SUCCEEDED(hr) && SUCCEEDED(appended)) appended = (*list).Add(references[k]);
          if (FAILED(hr) || FAILED(appended)) {
            if (references[k]) references[k]->Release();
          }
        }
        RETURN_IF_FAILED_AT(site(tools ? 344 : 171), hr);
        RETURN_IF_FAILED(appended);
      } else if (!tools) {
        return ReportFailure(hr, site(162));
      } else {
        ComPtr<IUnknown> identity;
        const HRESULT asked = object->QueryInterface(IID_IUnknown, identity.put_void());
        RETURN_IF_FAILED_AT(site(332), Delivered(asked, identity.Get()));
        RETURN_IF_FAILED((*list).Add(identity.Get()));
        identity.Detach();
      }
    }
    return tools ? sketch->SetTools(list.get()) : sketch->SetTargetFaces(list.get());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWrapSketch)
