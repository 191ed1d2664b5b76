// The wrap sketches of a part (CDWrapSketchs): the common collection members
// (parent with fallback) and Add, which collects the references the target
// objects hold and the host objects behind the tools.
#include <limits>

#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/proxies.h"
#include "internal/wrapsketches.h"

class CDWrapSketchs : public AutomationObject<CDWrapSketchs, IWrapSketchsAuto, CollectionMembers> {
 public:
  using Internal = IWrapSketchsInternal;
  static constexpr const IID& kDispIID = DIID_WrapSketchs;
  static constexpr const IID& kVtblIID = IID_IWrapSketchsAuto;
  static constexpr SourceFile kSource{".\\src\\WrapSketchsAPI", "CDWrapSketchs::IWrapSketchsAutoImp"};
  static constexpr CollectionOptions kCollection{
      .applicationLine = 26, .itemLine = 28, .parent = ParentLookup::WithFallback};

  // No item for the index is success with a null output.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override try {
    ZQ_METHOD_FRAME();
    if (!ppItem) return E_INVALIDARG;
    ComPtr<IWrapSketchsInternal> sketches;
    RETURN_IF_FAILED(QueryInternal(&sketches));
    ComPtr<IUnknown> item;
    RETURN_IF_FAILED(sketches->GetItem(index, item.put()));
    if (!item) {
      *ppItem = nullptr;
      return S_OK;
    }
    return DispatchOnSuccess(item.Get(), ppItem, ZQ_SITE(kCollection.itemLine));
  } ZQ_MEMBER_CATCH

  // The references every target object holds, in order, and the host object
  // behind each tool (the tool itself where it has none).
  STDMETHODIMP Add(LONG targetCount, SAFEARRAY** ppTargets, LONG toolCount, SAFEARRAY** ppTools,
                   IDispatch** ppWrapSketch) override try {
    ZQ_METHOD_FRAME();
    if (!ppWrapSketch) return E_INVALIDARG;
    if (targetCount != 0) {
      if (!ppTargets) return E_INVALIDARG;
      RETURN_IF_FAILED(CheckClientArray(targetCount, *ppTargets, ClientElements::Objects));
    }
    const bool withTools = toolCount != 0 && ppTools;
    if (withTools) RETURN_IF_FAILED(CheckClientArray(toolCount, *ppTools, ClientElements::Objects));

    IUnknown* outer = nullptr;
    HRESULT hr = GetControllingUnknown(&outer);
    if (FAILED(hr)) return ReportFailure(hr, ZQ_SITE(57));
    ComPtr<IWrapSketchsInternal> sketches;
    hr = QueryInternal(&sketches);
    if (FAILED(hr)) return ReportFailure(hr, ZQ_SITE(60));

    UnpackedArray targets(VT_UNKNOWN, targetCount);
    RETURN_IF_FAILED(targets.Unpack(targetCount != 0 ? *ppTargets : nullptr));
    // Target i as a reference proxy and the number of references it holds,
    // failures reported at the pass's lines.
    const auto heldBy = [&](LONG i, int queryLine, int countLine, ComPtr<IReferenceProxy>* proxy, LONG* held) {
      HRESULT step = QueryNonNull(targets.Object(i), proxy);
      if (FAILED(step)) return ReportFailure(step, Site("Add", queryLine));
      step = (*proxy)->GetReferencedCount(held);
      if (FAILED(step)) return ReportFailure(step, Site("Add", countLine));
      return *held < 0 ? E_FAIL : S_OK;
    };
    // First pass: how many references the targets hold together.
    LONG total = 0;
    for (LONG i = 0; i < targetCount; ++i) {
      ComPtr<IReferenceProxy> proxy;
      LONG held = 0;
      RETURN_IF_FAILED(heldBy(i, 74, 77, &proxy, &held));
      if (held > std::numeric_limits<LONG>::max() - total) return E_FAIL;
      total += held;
    }
    // Second pass: the references themselves. A target that now holds more
    // than the room left would write past the array: E_FAIL.
    OwnedInterfaces<IUnknown> references(static_cast<std::size_t>(total));
    LONG filled = 0;
    for (LONG i = 0; i < targetCount; ++i) {
      ComPtr<IReferenceProxy> proxy;
      LONG held = 0;
      RETURN_IF_FAILED(heldBy(i, 101, 104, &proxy, &held));
      if (held > total - filled) return E_FAIL;
      if (held == 0) continue;
      LONG given = held;
      hr = proxy->GetReferencedObjects(&given, references.data() + filled);
      if (FAILED(hr)) return ReportFailure(hr, ZQ_SITE(107));
      filled += held;
    }

    // The tools: the host object behind each, or the tool itself.
    const LONG tools = withTools ? toolCount : 0;
    OwnedInterfaces<IDispatch> toolObjects(static_cast<std::size_t>(tools));
    OwnedInterfaces<IUnknown> toolInternals(static_cast<std::size_t>(tools));
    if (tools > 0) {
      RETURN_IF_FAILED(GetValuesFromSafeArray(*ppTools, tools, toolObjects.data()));
      for (LONG i = 0; i < tools; ++i) {
        IDispatch* tool = toolObjects[static_cast<std::size_t>(i)];
        IUnknown*& internal = toolInternals[static_cast<std::size_t>(i)];
        if (!tool) return E_INVALIDARG;
        if (SUCCEEDED(host::GetInternalObjectFromDispatch(tool, &internal)) && internal) continue;
        if (internal) {
          internal->Release();
          internal = nullptr;
        }
        hr = tool->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&internal));
        if (SUCCEEDED(hr) && !internal) hr = E_POINTER;
        if (FAILED(hr)) return ReportFailure(hr, ZQ_SITE(134));
      }
    }

    ComPtr<IUnknown> created;
    hr = sketches->Add(filled, filled > 0 ? references.data() : nullptr, tools,
                       tools > 0 ? toolInternals.data() : nullptr, created.put());
    if (FAILED(hr)) return ReportFailure(hr, ZQ_SITE(141));
    return ReturnNewObject(created.Get(), ppWrapSketch, ZQ_SITE(144));
  } ZQ_MEMBER_CATCH
};
ZQ_OBJECT_MAP_ENTRY(CDWrapSketchs)
