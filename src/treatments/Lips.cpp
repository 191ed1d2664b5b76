// A model's lips: the common collection members (only the application
// reports) and Add, which reports nothing.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "host/fwautomation.h"
#include "idl/ribs.h"
#include "idl/ribs_face.h"
#include "internal/ribs.h"
#include "treatments/Choices.h"

namespace {

// The kind: 1 (the default) or 2 for the client, 84 or 85 for the host.
constexpr TwoWayChoice kLipKind{1, 84, 2, 85};

// The host objects behind the first count automation objects of a client's
// array (checked with CheckClientArray), one reference each in `objects`. A
// null object is E_INVALIDARG; the first conversion that fails, or gives no
// object, ends it with its failure (E_POINTER).
HRESULT HostObjectsOf(LONG count, SAFEARRAY* array, OwnedInterfaces<IUnknown>& objects) {
  const auto n = static_cast<std::size_t>(count);
  OwnedInterfaces<IDispatch> dispatches(n);
  RETURN_IF_FAILED(GetValuesFromSafeArray(array, count, dispatches.data()));
  for (std::size_t i = 0; i < n; ++i) {
    if (!dispatches[i]) return E_INVALIDARG;
    const HRESULT converted = host::GetInternalObjectFromDispatch(dispatches[i], &objects[i]);
    RETURN_IF_FAILED(Delivered(converted, objects[i]));
  }
  return S_OK;
}

}  // namespace

class CDLips : public AutomationObject<CDLips, ILipsAuto, CollectionMembers> {
 public:
  using Internal = ILipsInternal;
  static constexpr SourceFile kSource = SourceOf<ILipsAuto>(".\\src\\CDLips");
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // The objects to lip (at least one), the first and the second object as
  // their host objects, the two doubles, the kind and two zeros to the host.
  // Every object's conversion must succeed before the host is asked.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects, IDispatch* first, IDispatch* second, DOUBLE value1,
                   DOUBLE value2, VARIANT kind, IDispatch** ppLip) override {
    if (count < 1 || !ppObjects || !first || !second || !ppLip) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckClientArray(count, *ppObjects, ClientElements::Objects));
    ComPtr<ILipsInternal> lips;
    RETURN_IF_FAILED(QueryInternal(&lips));
    OwnedInterfaces<IUnknown> objects(static_cast<std::size_t>(count));
    RETURN_IF_FAILED(HostObjectsOf(count, *ppObjects, objects));
    LONG hostKind = 0;
    RETURN_IF_FAILED(kLipKind.FromOptional(kind, &hostKind));
    HostObject firstObject(first);
    HostObject secondObject(second);
    RETURN_IF_FAILED(firstObject.Resolve());
    RETURN_IF_FAILED(secondObject.Resolve());
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(lips->Add(count, objects.data(), firstObject.Pass(), secondObject.Pass(), hostKind, value1,
                               value2, 0, 0, created.put()));
    return ReturnNewObject(created.Get(), ppLip, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLips)
