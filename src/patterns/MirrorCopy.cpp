// The mirror copy of features (CDMirrorCopy): the common feature members
// (only the application and parent lookups, GetStyle and the suppress
// variable report) and its pattern block: the mirror plane, the features it
// holds, the two values and the occurrences, numbered from 1 as the
// patterns number them (the host numbers them from 0).
#include "framework/blocks/FeatureMembers.h"
#include "idl/patterns.h"
#include "idl/patterns_face.h"
#include "internal/patterns.h"
#include "patterns/MirrorShared.h"
#include "patterns/PatternShared.h"

class CDMirrorCopy
    : public AutomationObject<CDMirrorCopy, IMirrorCopyAuto, FeatureMembers, MirrorPatternBlockMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = {.edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0}};
  static constexpr PatternPlaneOptions kPatternPlane{};

  // The host's 0-based occurrence plus 1, written on success only.
  STDMETHODIMP get_OccurrenceIndex(IDispatch* object, LONG* pOccurrence) override {
    if (!object || !pOccurrence) return E_INVALIDARG;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    ComPtr<IUnknown> identity;
    RETURN_IF_FAILED(IdentityOf(object, &identity, ReportSite{}));
    return patterns::HandOutOccurrenceIndex(pattern.Get(), identity.Get(), pOccurrence);
  }
  // Occurrences are numbered from 1: anything below is E_INVALIDARG; the
  // host is asked for the one below.
  STDMETHODIMP GetOccurrenceObjects(LONG occurrence, SAFEARRAY** ppObjects) override {
    return HandTo(patterns::HandOutOccurrenceObjects, AtLeast(occurrence, 1), Output(ppObjects));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMirrorCopy)
