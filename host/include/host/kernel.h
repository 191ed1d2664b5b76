// The geometric modelling kernel, as far as the library asks it: the class of
// an entity, and edges and curves for tangents. Imported by name; its entries
// in the ordinal table let tests steer it (unsteered it knows no entity).
#pragma once

#include "base/hostapi.h"
#include "host/service.h"

// A kernel entity (the kernel's `tag`).
typedef int KernelTag;

// Kernel entity classes the library tests for.
constexpr int VX_CLASS_EDGE = 5002;
constexpr int VX_CLASS_FACE = 5004;

// The class of an entity into *entityClass; 0 on success, the kernel's
// failure code otherwise.
HOST_API int VX_ENTITY_ask_class(KernelTag entity, int* entityClass);

namespace host {
// The kernel's answer for an entity it does not know.
constexpr int VX_ERROR_NOT_AN_ENTITY = 1;

enum KernelExport : int { kVX_ENTITY_ask_class = NamedExport(1) };
ZQ_HOST_ORDINAL(Kernel, kVX_ENTITY_ask_class, int, (KernelTag entity, int* entityClass), VX_ERROR_NOT_AN_ENTITY);
}  // namespace host

// The kernel's edges and curves, as far as the library evaluates tangents:
// imported by name like the class query, each with its entry in the ordinal
// table (unsteered they know no entity). Each answers 0 on success.

// A position or a direction: three doubles (x, y, z).
struct KernelVector {
  double coord[3];
};

// The precision (tolerance) of an edge.
HOST_API int VX_EDGE_ask_precision(KernelTag edge, double* precision);
// The positions and tangents of an edge's two ends.
HOST_API int VX_EDGE_find_end_tangents(KernelTag edge, KernelVector* startPosition, KernelVector* startTangent,
                                       KernelVector* endPosition, KernelVector* endTangent);
// The curve of an edge; 0 when the edge has none.
HOST_API int VX_EDGE_ask_curve(KernelTag edge, KernelTag* curve);
// The first fin of an edge, and the curve of a fin.
HOST_API int VX_EDGE_ask_first_fin(KernelTag edge, KernelTag* fin);
HOST_API int VX_FIN_ask_curve(KernelTag fin, KernelTag* curve);
// The parameter of a curve at a position.
HOST_API int VX_CURVE_parameterise_vector(KernelTag curve, const KernelVector* position, double* parameter);
// A curve at a parameter: the position, then the first `derivatives`
// derivatives (results holds derivatives + 1 vectors).
HOST_API int VX_CURVE_eval(KernelTag curve, double parameter, int derivatives, KernelVector* results);

namespace host {
enum KernelCurveExport : int {
  kVX_EDGE_ask_precision = NamedExport(2),
  kVX_EDGE_find_end_tangents,
  kVX_EDGE_ask_curve,
  kVX_EDGE_ask_first_fin,
  kVX_FIN_ask_curve,
  kVX_CURVE_parameterise_vector,
  kVX_CURVE_eval,
};
ZQ_HOST_ORDINAL(Kernel, kVX_EDGE_ask_precision, int, (KernelTag edge, double* precision), VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_EDGE_find_end_tangents, int,
                (KernelTag edge, KernelVector* startPosition, KernelVector* startTangent, KernelVector* endPosition,
                 KernelVector* endTangent),
                VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_EDGE_ask_curve, int, (KernelTag edge, KernelTag* curve), VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_EDGE_ask_first_fin, int, (KernelTag edge, KernelTag* fin), VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_FIN_ask_curve, int, (KernelTag fin, KernelTag* curve), VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_CURVE_parameterise_vector, int,
                (KernelTag curve, const KernelVector* position, double* parameter), VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_CURVE_eval, int,
                (KernelTag curve, double parameter, int derivatives, KernelVector* results), VX_ERROR_NOT_AN_ENTITY);
}  // namespace host

// The kernel's faces, as far as the extruded adders ask: the surface of a
// face (0 on success), imported by name with its entry in the ordinal table
// (unsteered it knows no face). A plane surface is of class VX_CLASS_PLANE.
constexpr int VX_CLASS_PLANE = 4001;
HOST_API int VX_FACE_ask_surf(KernelTag face, KernelTag* surface);

namespace host {
enum KernelFaceExport : int { kVX_FACE_ask_surf = NamedExport(9) };
ZQ_HOST_ORDINAL(Kernel, kVX_FACE_ask_surf, int, (KernelTag face, KernelTag* surface), VX_ERROR_NOT_AN_ENTITY);
}  // namespace host

// The kernel's bodies, as far as the copy surfaces ask: the number of faces of
// a body into *count and, when faces is not null, their tags (0 on success),
// imported by name with its entry in the ordinal table (unsteered it knows no
// body). A body is of class VX_CLASS_BODY.
constexpr int VX_CLASS_BODY = 5006;
HOST_API int VX_BODY_ask_faces(KernelTag body, int* count, KernelTag* faces);

namespace host {
enum KernelBodyExport : int { kVX_BODY_ask_faces = NamedExport(10) };
ZQ_HOST_ORDINAL(Kernel, kVX_BODY_ask_faces, int, (KernelTag body, int* count, KernelTag* faces),
                VX_ERROR_NOT_AN_ENTITY);
}  // namespace host

// The kernel's geometry, as far as the contour points ask: ranging a point
// onto a surface, an edge's curve with its interval and sense, and the length
// of a curve over an interval. Imported by name with their entries in the
// ordinal table (unsteered they know no entity). Each answers 0 on success.

// How VX_GEOM_range_vector ranges: a version (1), three flags, two values and
// the token of the kind of bound (the contour points: 18260).
struct KernelRangeOptions {
  int version;
  unsigned char haveTolerance;
  unsigned char haveDistanceBound;
  unsigned char opposite;
  double tolerance;
  double distanceBound;
  int boundToken;
};
// The nearest point of a range: its distance, position and the parameters
// there (a surface: u and v).
struct KernelRangeResult {
  double distance;
  KernelVector position;
  double parameters[2];
};
// An interval of a curve's parameter.
struct KernelInterval {
  double low;
  double high;
};

// The nearest point of a geometry (a surface) to a position.
HOST_API int VX_GEOM_range_vector(KernelTag geometry, const KernelVector* position, const KernelRangeOptions* options,
                                  KernelRangeResult* result);
// The curve of an edge, its interval on the curve (when wantInterval is not 0)
// and whether the edge runs with the curve (1) or against it (0).
HOST_API int VX_EDGE_ask_geometry(KernelTag edge, int wantInterval, KernelTag* curve, KernelInterval* interval,
                                  int* sense);
// The length of a curve over an interval.
HOST_API int VX_CURVE_find_length(KernelTag curve, KernelInterval interval, double* length);

namespace host {
enum KernelGeometryExport : int {
  kVX_GEOM_range_vector = NamedExport(11),
  kVX_EDGE_ask_geometry,
  kVX_CURVE_find_length,
};
ZQ_HOST_ORDINAL(Kernel, kVX_GEOM_range_vector, int,
                (KernelTag geometry, const KernelVector* position, const KernelRangeOptions* options,
                 KernelRangeResult* result),
                VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_EDGE_ask_geometry, int,
                (KernelTag edge, int wantInterval, KernelTag* curve, KernelInterval* interval, int* sense),
                VX_ERROR_NOT_AN_ENTITY);
ZQ_HOST_ORDINAL(Kernel, kVX_CURVE_find_length, int, (KernelTag curve, KernelInterval interval, double* length),
                VX_ERROR_NOT_AN_ENTITY);
}  // namespace host
