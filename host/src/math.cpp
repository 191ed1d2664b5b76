// The math stand-in: tolerance, distance and coincidence of points, length of
// vectors, the matrix of a placement, and transforms.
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
HRESULT Triple(double x, double y, double z, double* out) {
  if (!out) return E_INVALIDARG;
  out[0] = x;
  out[1] = y;
  out[2] = z;
  return S_OK;
}
HRESULT Transform(const double* xAxis, const double* yAxis, const double* zAxis, const double* origin,
                  double* transform) {
  if (!xAxis || !yAxis || !zAxis || !origin || !transform) return E_INVALIDARG;
  const double* rows[4] = {xAxis, yAxis, zAxis, origin};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) transform[row * 4 + column] = rows[row][column];
    transform[row * 4 + 3] = row == 3 ? 1.0 : 0.0;
  }
  return S_OK;
}
HRESULT Copy(const double* from, double* to) {
  if (!from || !to) return E_INVALIDARG;
  for (int i = 0; i < 16; ++i) to[i] = from[i];
  return S_OK;
}
// The direction rows are the images of the axes under R = Rz(r3) Ry(r2) Rx(r1).
HRESULT Decompose(const double* t, double* r1, double* r2, double* r3, double* origin) {
  if (!t || !r1 || !r2 || !r3 || !origin) return E_INVALIDARG;
  // R's element (i, j) is component i of direction row j.
  auto r = [t](int i, int j) { return t[j * 4 + i]; };
  *r2 = std::asin(std::fmax(-1.0, std::fmin(1.0, -r(2, 0))));
  *r1 = std::atan2(r(2, 1), r(2, 2));
  *r3 = std::atan2(r(1, 0), r(0, 0));
  for (int i = 0; i < 3; ++i) origin[i] = t[12 + i];
  return S_OK;
}
}  // namespace

ZQ_STANDIN(Math, 389, Tolerance);
ZQ_STANDIN(Math, 87, Distance);
ZQ_STANDIN(Math, 65, Coincide);
ZQ_STANDIN(Math, 122, PlacementMatrix);
ZQ_STANDIN(Math, 154, Length);
ZQ_STANDIN(Math, 166, Triple);
ZQ_STANDIN(Math, 139, Triple);
ZQ_STANDIN(Math, 29, Transform);
ZQ_STANDIN(Math, 334, Copy);
ZQ_STANDIN(Math, 441, Decompose);

}  // namespace host
