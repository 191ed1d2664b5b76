#include "SectionArrays.h"

#include <cmath>
#include <new>
#include <vector>

#include "ObjectConversion.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/math.h"
#include "host/partbrep.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "internal/proxies.h"
#include "internal/sketches.h"
#include "AutomationUtilities.h"
#include "InterfaceChange.h"

namespace {

// The flags of every section record the library makes.
constexpr ULONG kLibrarySectionFlags = 0x80000000u;
// The options bit under which a list of one section takes that record itself.
constexpr LONG kSingleSectionOption = 0x10;

// A feature's section list of a kind as the part-modelling services give it
// (12096), given back to them (12097) when it goes.
class HostSectionList {
 public:
  // The records and their count only; E_FAIL for a failure, S_FALSE (no list
  // of that kind) or no records. The records of a failed listing are not
  // given back: they are not the library's.
  HRESULT Read(IUnknown* feature, LONG kind) {
    GivenSections* list = sections_.put();
    return Succeeded(DropIfFailed(
        host::GetFeatureSections(feature, kind, &list->records, nullptr, &list->count, nullptr, nullptr), sections_));
  }
  // Everything the services give, the setter included (none is E_FAIL).
  HRESULT ReadForReplacing(IUnknown* feature, LONG kind) {
    GivenSections* list = sections_.put();
    RETURN_IF_FAILED(Succeeded(DropIfFailed(
        host::GetFeatureSections(feature, kind, &list->records, &context, &list->count, setter.put(), &options),
        setter, sections_)));
    return setter ? S_OK : E_FAIL;
  }
  const SectionRecord* Records() const { return sections_.Get().records; }
  LONG Count() const { return sections_.Get().count; }

  LONG_PTR context = 0;
  ComPtr<ISectionListSetter> setter;
  LONG options = 0;

 private:
  // The services' S_FALSE (no list of that kind) counts as a failure.
  HRESULT Succeeded(HRESULT hr) const {
    return FAILED(hr) || hr == S_FALSE || !Records() || Count() < 0 ? E_FAIL : S_OK;
  }

  // Given back before the setter is released.
  HeldSections sections_;
};

// The records the library makes, each holding one reference to its object.
class OwnedSectionRecords {
 public:
  explicit OwnedSectionRecords(LONG count) : records_(static_cast<std::size_t>(count), SectionRecord{}) {}
  OwnedSectionRecords(const OwnedSectionRecords&) = delete;
  OwnedSectionRecords& operator=(const OwnedSectionRecords&) = delete;
  ~OwnedSectionRecords() {
    for (SectionRecord& record : records_)
      if (record.object) record.object->Release();
  }
  SectionRecord& operator[](LONG index) { return records_[static_cast<std::size_t>(index)]; }
  SectionRecord* data() { return records_.data(); }
  LONG size() const { return static_cast<LONG>(records_.size()); }

 private:
  std::vector<SectionRecord> records_;
};

// A section of the new list: the object as the section it must be, under
// that identifier. An object that is no section would be called on for
// methods it does not have: E_INVALIDARG.
HRESULT MakeSectionRecord(IUnknown* object, SectionRecord* record) {
  if (!object) return E_INVALIDARG;
  ComPtr<IProfileElement> section;
  if (FAILED(object->QueryInterface(IID_IProfileElement, section.put_void())) || !section) return E_INVALIDARG;
  record->object = section.Detach();
  record->iid = IID_IProfileElement;
  record->flags = kLibrarySectionFlags;
  return S_OK;
}

// The descriptor of the new list, by the options word of the current one.
SectionListDescriptor DescribeSections(LONG options, OwnedSectionRecords& records) {
  SectionListDescriptor descriptor{};
  descriptor.options = options;
  if (options < 0) {
    descriptor.sections.list.count = records.size();
    descriptor.sections.list.records = records.data();
    descriptor.sections.list.flags = kLibrarySectionFlags;
  } else if ((options & kSingleSectionOption) != 0 && records.size() == 1) {
    descriptor.sections.record = records[0];
  }
  return descriptor;
}

double LengthOf(const KernelVector& v) {
  return std::sqrt(v.coord[0] * v.coord[0] + v.coord[1] * v.coord[1] + v.coord[2] * v.coord[2]);
}

// The distance of two positions, as the math module measures it.
double DistanceOf(const KernelVector& a, const KernelVector& b) {
  const double difference[3] = {a.coord[0] - b.coord[0], a.coord[1] - b.coord[1], a.coord[2] - b.coord[2]};
  return std::fabs(host::VectorLength(difference));
}

// The position of a point of a curve's list; a null point is E_FAIL.
HRESULT PositionOfPoint(IUnknown* point, KernelVector* position) {
  if (!point) return E_FAIL;
  ComPtr<IMatrixSource> source;
  RETURN_IF_FAILED(QueryNonNull(point, &source));
  return source->GetPosition(position->coord);
}

// Where a point is when it gives no position.
constexpr double kUnset = 1.0e30;

}  // namespace

HRESULT GetFeatureSectionArray(IUnknown* feature, LONG kind, LONG* pCount, SAFEARRAY** ppObjects) try {
  if (!feature || !pCount || !ppObjects) return E_INVALIDARG;
  HostSectionList list;
  RETURN_IF_FAILED(list.Read(feature, kind));
  if (list.Count() == 0) return E_FAIL;  // an empty list is no list of that kind
  std::vector<IUnknown*> objects(static_cast<std::size_t>(list.Count()), nullptr);
  for (LONG i = 0; i < list.Count(); ++i) objects[static_cast<std::size_t>(i)] = list.Records()[i].object;
  SAFEARRAY* made = nullptr;  // read only once the maker succeeded
  RETURN_IF_FAILED(PutValuesInSafeArray(list.Count(), objects.data(), &made));
  *ppObjects = made;
  *pCount = list.Count();
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT SetFeatureSectionArray(IUnknown* feature, LONG kind, LONG count, SAFEARRAY* objects, LONG recompute) try {
  if (!feature) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckClientArray(count, objects, ClientElements::Objects));
  HostSectionList current;
  RETURN_IF_FAILED(current.ReadForReplacing(feature, kind));
  // A list the feature does not have yet cannot take the new one: saying
  // S_OK would drop the client's sections unseen.
  if (current.Count() == 0) return count == 0 ? S_OK : E_FAIL;

  UnpackedArray unpacked(VT_UNKNOWN, count);
  if (FAILED(unpacked.Unpack(objects))) return E_FAIL;
  OwnedSectionRecords records(count);
  for (LONG i = 0; i < count; ++i) RETURN_IF_FAILED(MakeSectionRecord(unpacked.Object(i), &records[i]));

  SectionListDescriptor descriptor = DescribeSections(current.options, records);
  if (FAILED(current.setter->SetSections(current.context, &descriptor))) return E_FAIL;
  // A failed announcement ends the announcing; what was announced before it
  // is completed all the same.
  InterfaceChange change;
  for (LONG i = 0; i < count; ++i)
    if (FAILED(change.Announce(records[i].object, records[i].iid))) return E_FAIL;
  if (recompute != 0) host::RequestRecompute(feature, 2);
  const HRESULT completed = change.Complete();
  return FAILED(completed) ? E_FAIL : completed;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT GetEndTangentFromEdge(IUnknown* edgeProxy, IUnknown* point, const JArray<IUnknown*>* points,
                              double* pMagnitude) {
  if (!edgeProxy || !point || !points || !pMagnitude) return E_INVALIDARG;
  KernelVector position{{kUnset, kUnset, kUnset}};
  ComPtr<IMultiProxy> proxy;
  RETURN_IF_FAILED(QueryNonNull(edgeProxy, &proxy));
  TAG_LIST entities;
  RETURN_IF_FAILED(proxy->GetEntities(&entities, 0, 0));
  const KernelTag edge = entities.At(0);
  int entityClass = 0;
  if (entities.Count() < 1 || VX_ENTITY_ask_class(edge, &entityClass) != 0 || entityClass != VX_CLASS_EDGE)
    return E_INVALIDARG;
  ComPtr<IMatrixSource> source;
  RETURN_IF_FAILED(point->QueryInterface(IID_IMatrixSource, source.put_void()));
  if (source) RETURN_IF_FAILED(source->GetPosition(position.coord));
  KernelVector tangent{};
  if (EdgeTangentAtPoint(edgeProxy, point, edge, position, &tangent) != 0) return E_FAIL;
  return TangentMagnitude(tangent, points, pMagnitude);
}

int EdgeTangentAtPoint(IUnknown* edgeProxy, IUnknown* point, KernelTag edge, KernelVector position,
                       KernelVector* tangent) {
  constexpr int kProduced = 0;
  constexpr int kKernelFailed = 1;
  if (edge == 0) return kProduced;
  if (!tangent) return kKernelFailed;
  KernelVector found{};
  if (host::GetEdgeTangentAtPoint(edge, edgeProxy, point, position, &found) != 0) {
    *tangent = found;
    return kProduced;
  }
  double precision = 0.0;
  KernelVector start{}, startTangent{}, end{}, endTangent{};
  if (VX_EDGE_ask_precision(edge, &precision) != 0 ||
      VX_EDGE_find_end_tangents(edge, &start, &startTangent, &end, &endTangent) != 0)
    return kKernelFailed;
  if (DistanceOf(start, position) < precision) {
    *tangent = startTangent;
    return kProduced;
  }
  if (DistanceOf(end, position) < precision) {
    *tangent = endTangent;
    return kProduced;
  }
  KernelTag curve = 0;
  if (VX_EDGE_ask_curve(edge, &curve) != 0) return kKernelFailed;
  if (curve == 0) {
    KernelTag fin = 0;
    if (VX_EDGE_ask_first_fin(edge, &fin) != 0 || VX_FIN_ask_curve(fin, &curve) != 0) return kKernelFailed;
  }
  double parameter = 0.0;
  KernelVector evaluated[2] = {};  // the position, then the first derivative
  if (VX_CURVE_parameterise_vector(curve, &position, &parameter) != 0 ||
      VX_CURVE_eval(curve, parameter, 1, evaluated) != 0)
    return kKernelFailed;
  *tangent = evaluated[1];
  return kProduced;
}

HRESULT TangentMagnitude(KernelVector tangent, const JArray<IUnknown*>* points, double* pMagnitude) {
  if (!pMagnitude) return E_INVALIDARG;
  const double length = LengthOf(tangent);
  if (length == 0.0) return S_OK;
  if (std::fabs(length - 1.0) >= host::GetSystemTolerance(nullptr)) {
    *pMagnitude = length;
    return S_OK;
  }
  // A unit tangent says nothing of the curve's size: the mean spacing of its
  // points stands for it.
  if (!points || points->GetSize() < 2) return E_INVALIDARG;
  KernelVector previous{};
  RETURN_IF_FAILED(PositionOfPoint((*points)[0], &previous));
  double sum = 0.0;
  for (LONG i = 1; i < points->GetSize(); ++i) {
    KernelVector here{};
    RETURN_IF_FAILED(PositionOfPoint((*points)[i], &here));
    for (int k = 0; k < 3; ++k) sum += std::fabs(here.coord[k] - previous.coord[k]);
    previous = here;
  }
  *pMagnitude = sum / (points->GetSize() - 1);
  return S_OK;
}
