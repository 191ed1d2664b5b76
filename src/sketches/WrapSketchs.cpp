// The wrap sketches of a part (CDWrapSketchs): the common collection members
// (parent with fallback) and Add, which collects the references the target
// objects hold and the host objects behind the tools.
#include <limits>

#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/proxies.h"
#include "internal/sketches.h"

class CDWrapSketchs : public AutomationObject<CDWrapSketchs, IWrapSketchsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = 26, .itemLine = 28, .parent = ParentLookup::WithFallback};

  // No item for the index is success with a null output.
  STDMETHODIMP Item(VARIANT index, IDispatch** ppItem) override {
    return GetDispatch<Internal>(&Internal::GetItem, ppItem, ZQ_ON_SUCCESS(kCollection.itemLine).OrNothing(), index);
  }

  // The references every target object holds, in order, and the host object
  // behind each tool (the tool itself where it has none).
  STDMETHODIMP Add(LONG targetCount, SAFEARRAY** ppTargets, LONG toolCount, SAFEARRAY** ppTools,
                   IDispatch** ppWrapSketch) override {
    if (!ppWrapSketch) return E_INVALIDARG;
    if (targetCount != 0) {
      if (!ppTargets) return E_INVALIDARG;
      RETURN_IF_FAILED(CheckClientArray(targetCount, *ppTargets, ClientElements::Objects));
    }
    const bool withTools = toolCount != 0 && ppTools;
    if (withTools) RETURN_IF_FAILED(CheckClientArray(toolCount, *ppTools, ClientElements::Objects));

    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(ZQ_SITE(57), GetControllingUnknown(&outer));
    ComPtr<IWrapSketchsInternal> sketches;
    RETURN_IF_FAILED_AT(ZQ_SITE(60), QueryInternal(&sketches));

    UnpackedArray targets(VT_UNKNOWN, targetCount);
    RETURN_IF_FAILED(targets.Unpack(targetCount != 0 ? *ppTargets : nullptr));
    // Target i as a reference proxy and the number of references it holds,
    // failures reported at the pass's lines.
    const auto heldBy = [&](LONG i, int queryLine, int countLine, ComPtr<IReferenceProxy>* proxy, LONG* held) {
      RETURN_IF_FAILED_AT(Site("Add", queryLine), QueryNonNull(targets.Object(i), proxy));
      RETURN_IF_FAILED_AT(Site("Add", countLine), (*proxy)->GetReferencedCount(held));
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
      IUnknown** room = references.data() + filled;
      std::span<IUnknown*> filledRoom(room, static_cast<std::size_t>(held));
      RETURN_IF_FAILED_AT(ZQ_SITE(107), DropIfFailed(proxy->GetReferencedObjects(&given, room), filledRoom));
      filled += held;
    }

    // The tools: the host object behind each, or the tool itself.
    const LONG tools = withTools ? toolCount : 0;
    OwnedInterfaces<IDispatch> toolObjects(static_cast<std::size_t>(tools));
    OwnedInterfaces<IUnknown> toolInternals(static_cast<std::size_t>(tools));
    if (tools > 0)
      RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(*ppTools, tools, toolObjects.data()), toolObjects));
    for (std::size_t i = 0; i < toolObjects.size(); ++i) {
      if (!toolObjects[i]) return E_INVALIDARG;
      RETURN_IF_FAILED_AT(ZQ_SITE(134), HostObjectOrSelfOf(toolObjects[i], &toolInternals[i]));
    }

    ComPtr<IUnknown> created;
    RETURN_IF_FAILED_AT(ZQ_SITE(141),
                        DropIfFailed(sketches->Add(filled, filled > 0 ? references.data() : nullptr, tools,
                                                   tools > 0 ? toolInternals.data() : nullptr, created.put()),
                                     created));
    return ReturnNewObject(created.Get(), ppWrapSketch, ZQ_SITE(144));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWrapSketchs)
