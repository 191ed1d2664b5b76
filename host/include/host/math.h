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

// The stand-in's tolerance.
constexpr double kStandInTolerance = 1e-8;

}  // namespace host
