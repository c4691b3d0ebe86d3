/*
 * Computes the feet, centres, angles and hit regions from which the shapes derive their points and
 * outlines. Bad input is answered by a fallback point, false, -1 or an empty region, so callers
 * must look at the result. RingBand hands large circles to HugeRingBand, which, like ClipToFrame,
 * reads the frame size from KjShape; their results therefore change with the frame.
 */
#include "measure/shapes/geometry.h"

#include <QRect>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "measure/core/shape.h"

namespace {

// The side of the square a huge circle's band is built in when no frame
// is known.
constexpr double kGeometryDefaultWindow = 4096;
constexpr double kGeometryClipMargin = 64;

// Unites by halves, so that regions of similar size meet instead of one growing region taking
// every square in turn. Needs hi > lo: an empty range would never reach the one-element case,
// hence the caller's test for no squares.
QRegion UniteAll(const QVector<QRect>& rects, int lo, int hi) {
  if (hi - lo == 1) return QRegion(rects[lo]);
  const int mid = (lo + hi) / 2;
  return UniteAll(rects, lo, mid) + UniteAll(rects, mid, hi);
}

// The band of a huge circle: a square of the tolerance around each place
// where the circle crosses a pixel row or column of the window.
QRegion HugeRingBand(const QPointF& c, double r, int t) {
  const double w = KjShape::m_fW > 0 ? KjShape::m_fW : kGeometryDefaultWindow;
  const double h = KjShape::m_fH > 0 ? KjShape::m_fH : kGeometryDefaultWindow;
  QVector<QRect> squares;
  const auto add = [&](double x, double y) {
    // Places off the window are dropped before rounding, which keeps very large coordinates away
    // from the conversion to int.
    if (x < -t || y < -t || x > w + t || y > h + t) return;
    squares.append(QRect(int(std::lround(x)) - t, int(std::lround(y)) - t, 2 * t + 1, 2 * t + 1));
  };
  for (int y = -t; y <= int(h) + t; ++y) {
    const double dy = y - c.y();
    // The circle does not reach this row, and the root below would be taken of a negative number.
    if (std::abs(dy) > r) continue;
    const double dx = std::sqrt(r * r - dy * dy);
    add(c.x() - dx, y);
    add(c.x() + dx, y);
  }
  // Rows alone leave gaps where the circle runs flat: at the top of a circle of radius 5000, one
  // row down moves the crossing about 100 pixels sideways. The columns fill these gaps, as the
  // rows do where it runs steep.
  for (int x = -t; x <= int(w) + t; ++x) {
    const double dx = x - c.x();
    if (std::abs(dx) > r) continue;
    const double dy = std::sqrt(r * r - dx * dx);
    add(x, c.y() - dy);
    add(x, c.y() + dy);
  }
  return squares.isEmpty() ? QRegion() : UniteAll(squares, 0, int(squares.size()));
}

}  // namespace

double Distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

QPointF Middle(const QPointF& a, const QPointF& b) { return (a + b) * 0.5; }

QPointF ProjectAlong(const QPointF& q, const QPointF& through, const QPointF& a, const QPointF& b,
                     const QPointF& fallback) {
  if (std::abs(a.x() - b.x()) < kShapeEpsilon) return fallback;
  const double k = (b.y() - a.y()) / (b.x() - a.x());
  // The foot of the perpendicular on a line of slope k. With through (0, 0), k = 1 and q (4, 0), x
  // is 4 / 2 = 2 and the foot is (2, 2).
  const double x = (q.x() + k * (q.y() - through.y()) + k * k * through.x()) / (k * k + 1);
  return QPointF(x, through.y() + k * (x - through.x()));
}

QPointF ProjectAcross(const QPointF& q, const QPointF& through, const QPointF& a, const QPointF& b,
                      const QPointF& fallback) {
  if (std::abs(a.y() - b.y()) < kShapeEpsilon) return fallback;
  // The negative reciprocal of the slope of a-b: for (0, 0) to (2, 1) it is -2 against 1/2. A
  // horizontal a-b would divide by zero here, so it has left above.
  const double k = (a.x() - b.x()) / (b.y() - a.y());
  const double x = (q.x() + k * (q.y() - through.y()) + k * k * through.x()) / (k * k + 1);
  return QPointF(x, through.y() + k * (x - through.x()));
}

bool Collinear(const QPointF& p0, const QPointF& p1, const QPointF& p2) {
  const double t = (p2.x() - p0.x()) * (p1.y() - p0.y()) - (p1.x() - p0.x()) * (p2.y() - p0.y());
  // Written as a negated >= so that a cross product that is not a number counts as collinear too.
  return !(std::abs(t) >= kShapeEpsilon);
}

bool Circumcentre(const QPointF& p0, const QPointF& p1, const QPointF& p2, QPointF* centre) {
  if (Collinear(p0, p1, p2)) return false;
  const double x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
  const double a = (x0 * x0 + y0 * y0 - x2 * x2 - y2 * y2) * 0.5;
  const double b = (x0 * x0 + y0 * y0 - x1 * x1 - y1 * y1) * 0.5;
  // The same cross product as in Collinear, so it is at least kShapeEpsilon in size here. For (0,
  // 0), (2, 0), (0, 2), a and b are -2, d is -4 and the centre is (1, 1).
  const double d = (y0 - y1) * (x0 - x2) - (y0 - y2) * (x0 - x1);
  const QPointF c(-((y0 - y2) * b - (y0 - y1) * a) / d, -((x0 - x1) * a - (x0 - x2) * b) / d);
  if (!std::isfinite(c.x()) || !std::isfinite(c.y())) return false;
  *centre = c;
  return true;
}

double AngleFromCosine(double cosine) {
  if (std::isnan(cosine)) return -1;
  // Rounding can push a cosine just past 1, where acos gives no number; the clamp prevents that.
  return std::acos(std::clamp(cosine, -1.0, 1.0)) / kShapePi * 180;
}

QRegion RingBand(const QPointF& centre, double radius, int tolerance) {
  if (!std::isfinite(radius) || !std::isfinite(centre.x()) || !std::isfinite(centre.y())) return {};
  if (radius > kShapeBandScanRadius) return HugeRingBand(centre, radius, tolerance);
  const double t = tolerance;
  // With centre (100, 100), radius 50 and tolerance 5 the outer box runs from 45 to 155 and the
  // inner from 55 to 145. With radius 3 the inner box would have a negative width, and the whole
  // disc is the band.
  const QRect outer =
      QRectF(centre.x() - radius - t, centre.y() - radius - t, 2 * radius + 2 * t, 2 * radius + 2 * t).toAlignedRect();
  const QRect inner = outer.adjusted(2 * tolerance, 2 * tolerance, -2 * tolerance, -2 * tolerance);
  QRegion band(outer, QRegion::Ellipse);
  if (inner.width() > 0 && inner.height() > 0) band -= QRegion(inner, QRegion::Ellipse);
  return band;
}

QRegion BoxBand(const QRectF& box, int tolerance, bool elliptic) {
  const double t = tolerance;
  // Normalized first, since a box drawn up or to the left has a negative size and would shrink
  // when adjusted.
  const QRect outer = box.normalized().adjusted(-t, -t, t, t).toAlignedRect();
  const QRect inner = outer.adjusted(2 * tolerance, 2 * tolerance, -2 * tolerance, -2 * tolerance);
  const QRegion::RegionType kind = elliptic ? QRegion::Ellipse : QRegion::Rectangle;
  QRegion band(outer, kind);
  if (inner.width() > 0 && inner.height() > 0) band -= QRegion(inner, kind);
  return band;
}

bool ClipToFrame(QPointF* a, QPointF* b) {
  const double w = KjShape::m_fW > 0 ? KjShape::m_fW : kGeometryDefaultWindow;
  const double h = KjShape::m_fH > 0 ? KjShape::m_fH : kGeometryDefaultWindow;
  const double lo[2] = {-kGeometryClipMargin, -kGeometryClipMargin};
  const double hi[2] = {w + kGeometryClipMargin, h + kGeometryClipMargin};
  const double p0[2] = {a->x(), a->y()}, d[2] = {b->x() - a->x(), b->y() - a->y()};
  // t0 to t1 is the part of the segment still inside, as fractions of its length; each axis can
  // only narrow it. With limits -64 to 1064, a level segment from x 500 to 10500 keeps 0 to 0.0564
  // and ends at 1064.
  double t0 = 0, t1 = 1;
  for (int k = 0; k < 2; ++k) {
    if (!std::isfinite(p0[k]) || !std::isfinite(d[k])) return false;
    // Parallel to this pair of edges: there is nothing to divide by, and the segment is wholly
    // between them or wholly outside.
    if (d[k] == 0) {
      if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  // Both new ends are measured from the old start, which the next line overwrites.
  const QPointF start = *a;
  *a = start + t0 * (*b - start);
  *b = start + t1 * (*b - start);
  return true;
}

// The order is a contract for code that picks handles by index: handles i and 7 - i lie opposite
// each other.
QList<QPointF> BoxHandlePoints(const QPointF& p0, const QPointF& p1) {
  const double xm = (p0.x() + p1.x()) * 0.5, ym = (p0.y() + p1.y()) * 0.5;
  return {p0,
          QPointF(p0.x(), ym),
          QPointF(p0.x(), p1.y()),
          QPointF(xm, p0.y()),
          QPointF(xm, p1.y()),
          QPointF(p1.x(), p0.y()),
          QPointF(p1.x(), ym),
          p1};
}
