// The math stand-in: tolerance, distance and coincidence of points, length of
// vectors, and the matrix of a placement.
#include "host/math.h"

#include <cmath>

#include "internal/document_records.h"
#include "standin.h"

namespace host {
namespace {
double Tolerance(const void*) { return kStandInTolerance; }
double Distance(const double* a, const double* b) {
  if (!a || !b) return 0.0;
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
double Length(const double* v) { return v ? std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) : 0.0; }
int Coincide(const double* a, const double* b) { return a && b && Distance(a, b) < kStandInTolerance ? 1 : 0; }
HRESULT PlacementMatrix(const ContainerPlacement* placement, double* matrix) {
  if (!placement || !matrix) return E_INVALIDARG;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column)
      matrix[row * 4 + column] = placement->rotation[row * 3 + column] * placement->scale;
    matrix[row * 4 + 3] = placement->translation[row];
  }
  matrix[12] = matrix[13] = matrix[14] = 0.0;
  matrix[15] = 1.0;
  return S_OK;
}
}  // namespace

ZQ_STANDIN(Math, 389, Tolerance);
ZQ_STANDIN(Math, 87, Distance);
ZQ_STANDIN(Math, 65, Coincide);
ZQ_STANDIN(Math, 122, PlacementMatrix);
ZQ_STANDIN(Math, 154, Length);

}  // namespace host
