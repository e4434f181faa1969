/*
 * Supplies the 2D maths under the display tree: points, axis-aligned rectangles, affine matrices
 * and angle folding. Matrices composed from position, scale and rotation are multiplied parent by
 * child to reach stage space, and inverted to bring a stage point back. A rectangle goes through a
 * matrix corner by corner and comes out as the box around the result.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned rectangle. An empty rectangle has no area and joins nothing.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool empty = true;

  static Rect of(double x, double y, double w, double h) { return Rect{x, y, w, h, false}; }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  Point centre() const { return {x + w / 2, y + h / 2}; }
  bool contains(Point p) const { return !empty && p.x >= x && p.x <= right() && p.y >= y && p.y <= bottom(); }
  // Shared edges count: of(0, 0, 10, 10) and of(10, 0, 5, 5) intersect, since 10 <= 10.
  bool intersects(const Rect& o) const {
    return !empty && !o.empty && x <= o.right() && o.x <= right() && y <= o.bottom() && o.y <= bottom();
  }
  void include(Point p) {
    if (empty) { *this = Rect{p.x, p.y, 0, 0, false}; return; }
    // Taken before x and y change, because right() and bottom() are computed from them.
    double r = std::max(right(), p.x), b = std::max(bottom(), p.y);
    x = std::min(x, p.x); y = std::min(y, p.y); w = r - x; h = b - y;
  }
  void include(const Rect& o) {
    if (o.empty) return;
    include(Point{o.x, o.y});
    include(Point{o.right(), o.bottom()});
  }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix compose(double x, double y, double sx, double sy, double rotationDeg) {
    double r = rotationDeg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    return Matrix{cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after other: first other, then this.
  Matrix operator*(const Matrix& o) const {
    return Matrix{a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                  a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Matrix inverse() const {
    double det = a * d - b * c;
    // A scale of 0 leaves nothing to divide by, so the result is a matrix that sends every point
    // to (0, 0).
    if (std::abs(det) < 1e-12) return Matrix{0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Matrix{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  Rect apply(const Rect& r) const {
    Rect out;
    if (r.empty) return out;
    out.include(apply(Point{r.x, r.y}));
    out.include(apply(Point{r.right(), r.y}));
    out.include(apply(Point{r.x, r.bottom()}));
    out.include(apply(Point{r.right(), r.bottom()}));
    return out;
  }
};

// Degrees folded into (-180, 180].
inline double normaliseDegrees(double deg) {
  // fmod keeps the sign, so one turn either way is enough afterwards: 270 becomes -90, and -540
  // becomes -180, then 180.
  double r = std::fmod(deg, 360.0);
  if (r <= -180.0) r += 360.0;
  if (r > 180.0) r -= 360.0;
  return r == 0.0 ? 0.0 : r;  // no negative zero
}

}  // namespace rt
