// What the pattern classes share (the pattern type of the Adds and the new
// definition of an AddByCurve are framework/blocks/PatternDefinition.h): the encoding of
// an occurrence by the rows of a profile's pattern, the pattern block's
// members (pattern plane and value), and the entity members of the pattern
// and mirror copies of geometry with their design-body check.
#pragma once

#include "framework/Aggregate.h"
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/ObjectConversion.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/PatternDefinition.h"
#include "framework/blocks/ReferenceBracket.h"
#include "internal/patterns.h"

namespace patterns {

// The common members of the pattern parts and the pattern and mirror copies
// of geometry: the newer features' form, their parent, edges and faces
// lookups returning their failures unreported.
inline constexpr FeatureOptions kPatternItemFeature =
    WithField(kNewerFeature, &FeatureOptions::reports,
              FeatureReports{.parent = 0, .edges = 0, .faces = 0, .facesByRay = 0});

// The position of an occurrence (numbered from 1) by the rows of a pattern
// element holding perRow occurrences: the column in the high 16 bits, the row
// in the low 16 bits. A row length of 0 or less is E_FAIL.
HRESULT EncodeOccurrence(LONG occurrence, LONG perRow, LONG* position);

// The position the host's occurrence query takes for an occurrence, from the
// profile's first pattern element (none: occurrence - 1). A failed row length
// is reported at the site.
HRESULT OccurrencePositionFromProfile(IUnknown* profile, LONG occurrence, LONG* position, const ReportSite& site);

// The position of an occurrence by the profile the item's own get_Profile
// hands out, as above: a profile without IDispatch is get_Profile's failure,
// reported under its name, and ends the member.
template <class Class>
HRESULT OccurrencePositionOfProfile(Class& item, LONG occurrence, LONG* position, const ReportSite& site) {
  ComPtr<IDispatch> profile;
  RETURN_IF_FAILED(item.get_Profile(profile.put()));
  return OccurrencePositionFromProfile(profile.Get(), occurrence, position, site);
}

// The host's faces or edges of one occurrence at a position, handed out as
// IDispatch straight into the output (a failed query reported).
HRESULT OccurrenceFacesOrEdgesAt(IUnknown* outer, LONG queryKind, LONG position, LONG type, IDispatch** ppResult,
                                 const ReportSite& site);

// The query kinds of the two faces-or-edges members (A and B).
inline constexpr LONG kOccurrenceQueryA = 0x09FCA063;
inline constexpr LONG kOccurrenceQueryB = 0x09FCA075;

// The check that a copied entity is no design body: the entity's internal
// object must be a multi-proxy whose kernel bodies all have their flags read
// without the design-body flag. Every failure reported under its own name.
HRESULT ProxyIsNotDesignBody(IUnknown* entity);

// The host objects behind a client's count entities (checked by the caller),
// each passing ProxyIsNotDesignBody, appended to the list with one reference.
HRESULT CollectEntities(LONG count, SAFEARRAY* entities, OwnedList* list);

// The entities a copy's Add copies (an adapter of the Add form): the
// client's count (not 0) and array, checked; their host objects, past the
// design-body check, in a list the host reads.
class CopiedEntities : public ClientArray {
 public:
  CopiedEntities(LONG count, SAFEARRAY** holder)
      : ClientArray(count, holder, ClientElements::Objects, {.least = 1}) {}
  HRESULT Resolve() { return CollectEntities(count_, *holder_, &list_); }
  JUnknownList* Pass() { return list_.get(); }

 private:
  OwnedList list_;
};

// GetEntities and SetEntities of the copies of geometry over the item's own
// interface (slot 6 fills a list of referenced proxies, slot 7 replaces the
// entities by the list's host objects inside the reference-setting sequence).
HRESULT HandOutEntityReferences(OwnedList& references, LONG* pCount, SAFEARRAY** ppEntities);
// The host objects each of the client's count references stands for, in
// order. A reference that fills another number of objects than it announced
// is E_FAIL, and nothing of it is kept.
HRESULT ReferencedObjectsOf(LONG count, SAFEARRAY* entities, OwnedList* objects);

template <class I>
HRESULT GetEntitiesOf(I* item, LONG* pCount, SAFEARRAY** ppEntities) {
  OwnedList references;
  RETURN_IF_FAILED(DropIfFailed(item->GetEntities(references.get()), references));
  return HandOutEntityReferences(references, pCount, ppEntities);
}

template <class I>
HRESULT SetEntitiesOf(I* item, IUnknown* outer, LONG count, SAFEARRAY* entities) {
  OwnedList objects;
  RETURN_IF_FAILED(ReferencedObjectsOf(count, entities, &objects));
  const LONG size = static_cast<LONG>(objects.size());
  RETURN_IF_FAILED(TXResetOrTransmigrateProxy(size, objects.data(), 1));
  ReferenceReplacementBracket bracket(outer);
  const HRESULT changed = item->SetEntities(objects.get());
  const HRESULT migrated = TXResetOrTransmigrateProxy(size, objects.data(), 0);
  return SUCCEEDED(changed) && FAILED(migrated) ? migrated : changed;
}

// The pattern block's input features (slot 7's array of slot 6's count) and
// the objects of one occurrence (numbered from 1, the host's from 0: below 1
// is E_INVALIDARG), each handed to the client as a new array of IDispatch
// that replaces the one the caller's argument held; the host's array is
// destroyed on every path, and a host success without its array is
// E_POINTER. An occurrence's array whose bounds give no element count from
// 0 to LONG max (an upper bound that wrapped) is E_UNEXPECTED.
HRESULT HandOutInputFeatures(IPatternFeatureInternal* pattern, SAFEARRAY** ppFeatures);
HRESULT HandOutOccurrenceObjects(IPatternFeatureInternal* pattern, LONG occurrence, SAFEARRAY** ppObjects);
// The occurrence that holds an object (its identity), numbered from 1 as
// above: the host's number plus 1, written on success only; the host's
// largest number, which has no successor, is E_UNEXPECTED.
HRESULT HandOutOccurrenceIndex(IPatternFeatureInternal* pattern, IUnknown* object, LONG* pOccurrence);

}  // namespace patterns

// The copied entities of a copy of geometry (pattern or mirror), over the
// class's own interface: read as the client's count and array of references;
// replaced, after the count and array are checked, inside the
// reference-setting sequence. The argument checks report.
template <class Class, class Base>
class CopiedEntityMembers : public Base {
 public:
  STDMETHODIMP GetEntities(LONG* pCount, SAFEARRAY** ppEntities) {
    return this->HandTo(patterns::GetEntitiesOf<typename Class::Internal>, Output(pCount, ZQ_SITE(kUnstatedLine)),
                        Output(ppEntities, ZQ_SITE(kUnstatedLine)));
  }
  STDMETHODIMP SetEntities(LONG count, SAFEARRAY** ppEntities) {
    return this->HandTo(
        patterns::SetEntitiesOf<typename Class::Internal>, OuterObject(), count,
        ClientArray(count, ppEntities, ClientElements::Objects, {.least = 1, .site = ZQ_SITE(kUnstatedLine)}));
  }
};

// The Add of a collection of copies of geometry (pattern or mirror): the
// copied entities and one object (the profile, the mirror plane) as its
// identity to the host's Add (Class::Internal). The output is nulled at
// entry; only the argument checks and the new copy's failed IDispatch query
// report.
template <class Class, class Base>
class CopyGeometriesAdd : public Base {
 public:
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppEntities, IDispatch* object, IDispatch** ppFeature) {
    return this->AddNew(&Class::Internal::Add, ppFeature,
                        ZQ_NEW(kUnstatedLine).Cleared().Reporting(AddReports::ChecksAndNewObject),
                        patterns::CopiedEntities(count, ppEntities), Identity(object));
  }
};

// The faces or edges of one occurrence (A and B, two query kinds) of a
// pattern-like item: occurrence 1 is the item's own, so the query starts at 2
// (below: E_INVALIDARG, looked at once the outer object is at hand); the
// class gives the position the host's query takes for an occurrence:
//   HRESULT OccurrencePosition(LONG occurrence, LONG* position, const ReportSite& site) const;
// The result is handed out straight; every report names
// get_OccurrenceFacesOrEdges.
template <class Class, class Base>
class OccurrenceFacesOrEdgesMembers : public Base {
 public:
  STDMETHODIMP get_OccurrenceFacesOrEdgesA(LONG occurrence, LONG type, VARIANT, VARIANT, IDispatch** ppResult) {
    return FacesOrEdges(patterns::kOccurrenceQueryA, occurrence, type, ppResult);
  }
  STDMETHODIMP get_OccurrenceFacesOrEdgesB(LONG occurrence, LONG type, VARIANT, VARIANT, IDispatch** ppResult) {
    return FacesOrEdges(patterns::kOccurrenceQueryB, occurrence, type, ppResult);
  }

 private:
  HRESULT FacesOrEdges(LONG queryKind, LONG occurrence, LONG type, IDispatch** ppResult) {
    const ReportSite site = this->Site("get_OccurrenceFacesOrEdges", kUnstatedLine);
    if (!ppResult) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(this->Self().GetControllingUnknown(&outer));
    if (occurrence < 2) return E_INVALIDARG;
    LONG position = 0;
    RETURN_IF_FAILED(this->Self().OccurrencePosition(occurrence, &position, site));
    return patterns::OccurrenceFacesOrEdgesAt(outer, queryKind, position, type, ppResult, site);
  }
};

// The pattern block's members of a pattern-like item: the pattern plane
// (slots 4 and 9 of IPatternFeatureInternal; the plane handed out straight
// and nothing reported) and the first of slot 8's two values. A class that
// asks for the first value alone states kFirstPatternValueOnly.
template <class Class, class Base>
class PatternBlockMembers : public Base {
  using P = IPatternFeatureInternal;

 public:
  STDMETHODIMP get_PatternPlane(IDispatch** ppPlane) {
    return this->GetDispatch(&P::GetPatternPlane, ppPlane, ZQ_DIRECT(0));
  }
  STDMETHODIMP put_PatternPlane(IDispatch* plane) {
    if (!plane) return E_INVALIDARG;
    return this->Forward(&P::SetPatternPlane, plane);
  }
  STDMETHODIMP get_PatternFeatureValue(LONG_PTR* pValue) {
    if (!pValue) return E_INVALIDARG;
    if constexpr (requires { Class::kFirstPatternValueOnly; }) {
      return this->Forward(&P::GetPatternValues, pValue, static_cast<LONG_PTR*>(nullptr));
    } else {
      LONG_PTR second = 0;
      return this->Forward(&P::GetPatternValues, pValue, &second);
    }
  }
};
