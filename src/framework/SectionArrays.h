// Shared functions of the feature classes built from sections and curves:
// the section lists of lofted and swept features, read and replaced through
// the part-modelling services, and the end tangent of a curve through key
// points that ends tangent to an edge. They run inside the calling member's
// frame and report nothing.
#pragma once

#include "base/jarray.h"
#include "host/kernel.h"
#include "host/partmodelling.h"
#include "internal/sectionrecords.h"
#include "ole/oleauto.h"

#include "HostHandle.h"

// A feature's section list of a kind as the part-modelling services give it
// (12096): its records and their count. It holds a list while it has records.
struct GivenSections {
  SectionRecord* records = nullptr;
  LONG count = 0;
  explicit operator bool() const { return records != nullptr; }
};
// Gives a list back to the services (12097), with the count it holds then.
inline HRESULT GiveBackSections(GivenSections* list) { return host::FreeFeatureSections(&list->records, &list->count); }
// A section list given back when its holder goes.
using HeldSections = UniqueHostHandle<GivenSections, &GiveBackSections>;

// The objects of the feature's section list of a kind (51: the sections of
// lofted and swept features, 69: the first list of swept features) as a new
// SAFEARRAY of VT_UNKNOWN in *ppObjects, in the host's order, and their
// number in *pCount (written on success only). A null feature or output is
// E_INVALIDARG; a list the services cannot give (a failure, S_FALSE, no
// list, an empty one) is E_FAIL; the SAFEARRAY routine's failure is
// returned.
HRESULT GetFeatureSectionArray(IUnknown* feature, LONG kind, LONG* pCount, SAFEARRAY** ppObjects);

// Replaces the feature's section list of a kind by the first count objects of
// the array (VT_UNKNOWN, as the feature classes make it), each of which must
// be a section (answer IProfileElement), then announces the change of every
// section, asks for a recompute when `recompute` is not 0, and completes the
// change. E_INVALIDARG for a null feature, a bad count or array, or an object
// that is no section (nothing changed); E_FAIL for every host failure, also
// when the feature has no list of that kind yet to replace (a count of 0 then
// is S_OK with nothing to do). A failure after the setter took the list
// leaves the new list in place.
HRESULT SetFeatureSectionArray(IUnknown* feature, LONG kind, LONG count, SAFEARRAY* objects, LONG recompute);

// The magnitude of the tangent at the end of a curve through key points that
// ends tangent to an edge: the length of the edge's tangent at the point, or
// for a tangent of unit length the mean spacing of the curve's points
// (|dx| + |dy| + |dz| over consecutive points). The edge proxy's first
// kernel entity must be an edge (else E_INVALIDARG); a tangent the kernel
// cannot give is E_FAIL; a tangent of length 0 is S_OK with *pMagnitude
// untouched. Null arguments are E_INVALIDARG.
HRESULT GetEndTangentFromEdge(IUnknown* edgeProxy, IUnknown* point, const JArray<IUnknown*>* points,
                              double* pMagnitude);

// The edge's tangent at the position of the point: the part
// boundary-representation module's first, else the kernel's (the end
// tangent within the edge's precision of an end, otherwise the first
// derivative of the edge's curve, or of its first fin's curve). 0 when a
// tangent was written (an edge of 0 writes none), 1 when the kernel failed
// (nothing written).
int EdgeTangentAtPoint(IUnknown* edgeProxy, IUnknown* point, KernelTag edge, KernelVector position,
                       KernelVector* tangent);

// The magnitude of a tangent (see GetEndTangentFromEdge). The points are read
// only for a unit tangent: every one must give its position (a null point is
// E_FAIL), and fewer than two are E_INVALIDARG.
HRESULT TangentMagnitude(KernelVector tangent, const JArray<IUnknown*>* points, double* pMagnitude);
