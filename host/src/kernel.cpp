// The kernel stand-in and the tag list.
#include "host/taglist.h"

int VX_ENTITY_ask_class(KernelTag entity, int* entityClass) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_ENTITY_ask_class>(entity, entityClass);
}

int VX_EDGE_ask_precision(KernelTag edge, double* precision) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_EDGE_ask_precision>(edge, precision);
}
int VX_EDGE_find_end_tangents(KernelTag edge, KernelVector* startPosition, KernelVector* startTangent,
                              KernelVector* endPosition, KernelVector* endTangent) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_EDGE_find_end_tangents>(edge, startPosition, startTangent,
                                                                                   endPosition, endTangent);
}
int VX_EDGE_ask_curve(KernelTag edge, KernelTag* curve) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_EDGE_ask_curve>(edge, curve);
}
int VX_EDGE_ask_first_fin(KernelTag edge, KernelTag* fin) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_EDGE_ask_first_fin>(edge, fin);
}
int VX_FIN_ask_curve(KernelTag fin, KernelTag* curve) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_FIN_ask_curve>(fin, curve);
}
int VX_CURVE_parameterise_vector(KernelTag curve, const KernelVector* position, double* parameter) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_CURVE_parameterise_vector>(curve, position, parameter);
}
int VX_CURVE_eval(KernelTag curve, double parameter, int derivatives, KernelVector* results) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_CURVE_eval>(curve, parameter, derivatives, results);
}
int VX_FACE_ask_surf(KernelTag face, KernelTag* surface) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_FACE_ask_surf>(face, surface);
}
int VX_BODY_ask_faces(KernelTag body, int* count, KernelTag* faces) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_BODY_ask_faces>(body, count, faces);
}

int VX_GEOM_range_vector(KernelTag geometry, const KernelVector* position, const KernelRangeOptions* options,
                         KernelRangeResult* result) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_GEOM_range_vector>(geometry, position, options, result);
}
int VX_EDGE_ask_geometry(KernelTag edge, int wantInterval, KernelTag* curve, KernelInterval* interval, int* sense) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_EDGE_ask_geometry>(edge, wantInterval, curve, interval,
                                                                              sense);
}
int VX_CURVE_find_length(KernelTag curve, KernelInterval interval, double* length) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_CURVE_find_length>(curve, interval, length);
}

TAG_LIST::TAG_LIST() = default;
TAG_LIST::TAG_LIST(const TAG_LIST& other) = default;
TAG_LIST& TAG_LIST::operator=(const TAG_LIST& other) = default;
TAG_LIST::~TAG_LIST() = default;

int TAG_LIST::Count() const { return static_cast<int>(m_tags.size()); }
KernelTag TAG_LIST::At(int index) const {
  return index >= 0 && index < Count() ? m_tags[static_cast<std::size_t>(index)] : 0;
}
void TAG_LIST::Append(KernelTag tag) { m_tags.push_back(tag); }
void TAG_LIST::Clear() {
  m_tags.clear();
  m_position = 0;
}
void TAG_LIST::Reset() { m_position = 0; }
KernelTag TAG_LIST::Next() {
  if (m_position >= Count()) return 0;
  return m_tags[static_cast<std::size_t>(m_position++)];
}
