// The math stand-in: tolerance, distance and coincidence of points, length of vectors.
#include "host/math.h"

#include <cmath>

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
}  // namespace

ZQ_STANDIN(Math, 389, Tolerance);
ZQ_STANDIN(Math, 87, Distance);
ZQ_STANDIN(Math, 65, Coincide);
ZQ_STANDIN(Math, 154, Length);

}  // namespace host
