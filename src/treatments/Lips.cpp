// A model's lips: the common collection members (only the application
// reports) and Add, which reports nothing.
#include "framework/CollectionMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "treatments/Choices.h"

namespace {

// The kind: 1 (the default) or 2 for the client, 84 or 85 for the host.
constexpr TwoWayChoice kLipKind{1, 84, 2, 85};

}  // namespace

class CDLips : public AutomationObject<CDLips, ILipsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  // The objects to lip (at least one) and the first and second object as
  // their host objects, the two doubles, the kind and two zeros to the host.
  // Every object's conversion must succeed before the host is asked.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects, IDispatch* first, IDispatch* second, DOUBLE value1,
                   DOUBLE value2, VARIANT kind, IDispatch** ppLip) override {
    return AddNew(&ILipsInternal::Add, ppLip, ZQ_NEW(0), count, ClientHostObjectList(count, ppObjects, {.least = 1}),
                  HostObject(first), HostObject(second),
                  Computed<LONG>([&kind](LONG* hostKind) { return kLipKind.FromOptional(kind, hostKind); }), value1,
                  value2, 0, 0);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLips)
