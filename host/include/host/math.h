// The host's math module: points and vectors given as three doubles,
// placements. The stand-in computes for real: a tolerance of 1e-8, the
// Euclidean distance and length, coincidence as a distance below the
// tolerance, and a placement's matrix.
#pragma once

#include "host/service.h"

struct ContainerPlacement;  // internal/document_records.h

namespace host {

// 389: the system's length tolerance (argument null).
ZQ_HOST_SERVICE(GetSystemTolerance, Math, 389, double, (const void* reserved), (reserved), 0.0)
// 87: the distance of two points.
ZQ_HOST_SERVICE(PointDistance, Math, 87, double, (const double* a, const double* b), (a, b), 0.0)
// 65: non-zero when two points coincide.
ZQ_HOST_SERVICE(PointsCoincide, Math, 65, int, (const double* a, const double* b), (a, b), 0)

// 122: the 4-by-4 matrix (sixteen doubles, row by row) of a placement: the
// rotation rows scaled, the translation in the last column, 0 0 0 1 below.
ZQ_HOST_SERVICE(PlacementToMatrix, Math, 122, HRESULT, (const ContainerPlacement* placement, double* matrix),
                (placement, matrix), E_NOTIMPL)

// 154: the length of a vector.
ZQ_HOST_SERVICE(VectorLength, Math, 154, double, (const double* vector), (vector), 0.0)

// Transforms (sixteen doubles, row by row: three direction rows, then the
// origin row; the last column 0, 0, 0, 1), built from vectors and points of
// three doubles each.
// 166: a vector of three values; 139: a point of three values.
ZQ_HOST_SERVICE(MakeVector, Math, 166, HRESULT, (double x, double y, double z, double* vector), (x, y, z, vector),
                E_NOTIMPL)
ZQ_HOST_SERVICE(MakePoint, Math, 139, HRESULT, (double x, double y, double z, double* point), (x, y, z, point),
                E_NOTIMPL)
// 29: the transform of three direction vectors and an origin.
ZQ_HOST_SERVICE(BuildTransform, Math, 29, HRESULT,
                (const double* xAxis, const double* yAxis, const double* zAxis, const double* origin,
                 double* transform),
                (xAxis, yAxis, zAxis, origin, transform), E_NOTIMPL)
// 334: copies a transform.
ZQ_HOST_SERVICE(CopyTransform, Math, 334, HRESULT, (const double* from, double* to), (from, to), E_NOTIMPL)
// 441: a transform's three orientation values (the angles about x, y and z
// of its direction rows, applied in that order) and its origin.
ZQ_HOST_SERVICE(DecomposeTransform, Math, 441, HRESULT,
                (const double* transform, double* r1, double* r2, double* r3, double* origin),
                (transform, r1, r2, r3, origin), E_NOTIMPL)

// The stand-in's tolerance.
constexpr double kStandInTolerance = 1e-8;

}  // namespace host
