/*
 * Measures and paints an angle given by two legs meeting in the middle point, or by two separate
 * arrows from point 0 to 1 and from 2 to 3. Painting starts with the first line once two points
 * exist and adds the second line, the dashed arc and the labels when the shape is complete. The
 * measured value comes from getAngle, while the arcs are placed from leg directions in degrees;
 * the four-point kind first needs the meeting point from intersection.
 */
#include "measure/shapes/angles.h"

#include <algorithm>
#include <cmath>

#include "measure/shapes/geometry.h"

namespace {

constexpr double kAngleArcRadius = 20;
constexpr double kAngleRayLength = 80;
constexpr double kAngleBarbBack = 8;
constexpr double kAngleBarbSide = 5.28;
constexpr double kAngleFarthestMeeting = 1e6;

// The direction of a leg point `p` seen from the vertex `v`, counter-
// clockwise with screen-up positive, in degrees.
double LegDirection(const QPointF& p, const QPointF& v) {
  // The arctangent covers just the right half, so the other quadrants are shifted: from (0,0), the
  // point (-10,10) at the lower left gives 45 + 180 = 225. An upright leg is answered first, to
  // avoid dividing by zero.
  if (p.x() == v.x()) return p.y() < v.y() ? 90 : 270;
  const double theta = std::atan(-(p.y() - v.y()) / (p.x() - v.x())) * 180 / kShapePi;
  if (p.x() < v.x()) return theta + 180;
  if (p.y() > v.y()) return theta + 360;
  return theta;
}

// The direction of `a` seen from `x` for the four-point angle's arc.
double RayDirection(const QPointF& x, const QPointF& a) {
  // Same sense of rotation as LegDirection, but a point straight to the right gives 360 and not 0;
  // the folding of the span in drawAuxLine absorbs that.
  if (a.x() == x.x()) return a.y() > x.y() ? 270 : 90;
  const double phi = std::atan((x.y() - a.y()) / (x.x() - a.x()));
  double k = 0;
  if (a.x() < x.x())
    k = kShapePi;
  else if (phi < 0)
    k = kShapeTwoPi;
  return (k + phi) / kShapePi * -180 + 360;
}

QRectF ArcBox(const QPointF& centre) {
  return QRectF(centre.x() - kAngleArcRadius, centre.y() - kAngleArcRadius, 2 * kAngleArcRadius, 2 * kAngleArcRadius);
}

// Takes the bounds in either order and includes both.
bool Within(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

QRegion KjAngle::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  QRegion r = lineRegion(m_pts[0], m_pts[1], tolerance);
  if (m_pts.size() == 3) r += lineRegion(m_pts[2], m_pts[1], tolerance);
  return r;
}

double KjAngle::getAngle() const {
  if (m_pts.size() < 3) return -1;
  const double a = Distance(m_pts[0], m_pts[1]), b = Distance(m_pts[2], m_pts[1]), c = Distance(m_pts[0], m_pts[2]);
  // Law of cosines, with c opposite the vertex: legs of 3 and 4 with c = 5 give (16 + 9 - 25) / 24
  // = 0, a right angle.
  return AngleFromCosine((b * b + a * a - c * c) / (2 * a * b));
}

QList<LabelLine> KjAngle::labelLines() const { return shownLines({{LABELBIT_ANGLE, LABEL_ANGLE, 0}}); }

void KjAngle::drawAuxLine(QPainter& painter) const {
  const double angle = getAngle();
  if (angle < 0) return;  // a leg of no length has no direction
  painter.save();
  QPen pen = painter.pen();
  pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  const double u = LegDirection(m_pts[0], m_pts[1]), t = LegDirection(m_pts[2], m_pts[1]);
  // The arc starts at the smaller direction and must take the short way. For 30 and 330 the angle
  // is 60 and the difference 300, so the span is -60 and the arc runs back through 0. drawArc
  // counts in sixteenths of a degree.
  const double span = std::abs(t - u) <= 180 ? angle : -angle;
  painter.drawArc(ArcBox(m_pts[1]).translated(m_offset), int(std::min(u, t) * 16), int(span * 16));
  painter.restore();
}

void KjAngle::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) line(painter, m_pts[0], m_pts[1]);
  if (!complete()) return;
  line(painter, m_pts[2], m_pts[1]);
  drawAuxLine(painter);
  paintLabels(painter);
}

// Works on the endless lines through the point pairs, so the result may lie off both segments. *x
// is written only when true is returned.
bool Kj4PtAngle::intersection(QPointF* x) const {
  if (m_pts.size() < 4) return false;
  const QPointF p0 = m_pts[0], p1 = m_pts[1], p2 = m_pts[2], p3 = m_pts[3];
  const double d = (p1.y() - p0.y()) * (p2.x() - p3.x()) - (p3.y() - p2.y()) * (p0.x() - p1.x());
  // The determinant is near zero for parallel lines and for a line without length. The negated
  // comparison rejects NaN as well.
  if (!(std::abs(d) >= kShapeEpsilon)) return false;
  // For (0,0)-(10,10) and (0,10)-(10,0), d is -200, c1 is 0 and c2 is -100, which gives (5,5).
  const double c1 = p0.x() * p1.y() - p0.y() * p1.x(), c2 = p2.x() * p3.y() - p2.y() * p3.x();
  const QPointF r(((c1) * (p2.x() - p3.x()) - (p0.x() - p1.x()) * c2) / d,
                  ((c1) * (p2.y() - p3.y()) - (p0.y() - p1.y()) * c2) / d);
  // Lines meeting farther away than this are as good as parallel.
  if (r.isNull() || !(std::abs(r.x()) <= kAngleFarthestMeeting) || !(std::abs(r.y()) <= kAngleFarthestMeeting))
    return false;
  *x = r;
  return true;
}

QRegion Kj4PtAngle::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  QRegion r = lineRegion(m_pts[0], m_pts[1], tolerance);
  if (m_pts.size() != 4) return r;
  r += lineRegion(m_pts[2], m_pts[3], tolerance);
  QPointF x;
  // Covers the dashed extensions that painting draws to the meeting point; parallel lines have
  // none.
  if (intersection(&x)) r += lineRegion(x, m_pts[0], tolerance) + lineRegion(x, m_pts[2], tolerance);
  return r;
}

double Kj4PtAngle::getAngle() const {
  if (m_pts.size() < 4) return -1;
  const QPointF d1 = m_pts[1] - m_pts[0], d2 = m_pts[3] - m_pts[2];
  // Uses the arrows' directions and no meeting point, so parallel lines have an angle too, and
  // turning one arrow round gives the supplement: 45 becomes 135.
  return AngleFromCosine(QPointF::dotProduct(d1, d2) / (std::hypot(d2.x(), d2.y()) * std::hypot(d1.x(), d1.y())));
}

QList<LabelLine> Kj4PtAngle::labelLines() const { return shownLines({{LABELBIT_ANGLE, LABEL_ANGLE, 0}}); }

void Kj4PtAngle::calArrowPt(const QPointF& from, const QPointF& to, QPointF& barb1, QPointF& barb2) const {
  QPointF u;
  // Also catches two equal points, whose length of zero could not be divided by; the arrow then
  // points down.
  if (from.x() == to.x()) {
    u = QPointF(0, from.y() > to.y() ? -1 : 1);
  } else {
    const QPointF d = to - from;
    u = d / std::hypot(d.x(), d.y());
  }
  // n is u turned by a right angle. An arrow from (0,0) to (100,0) has its barbs at (92,-5.28) and
  // (92,5.28).
  const QPointF n(-u.y(), u.x());
  barb1 = to - kAngleBarbBack * u - kAngleBarbSide * n;
  barb2 = to - kAngleBarbBack * u + kAngleBarbSide * n;
}

void Kj4PtAngle::arrow(QPainter& painter, const QPointF& from, const QPointF& to) const {
  QPointF b1, b2;
  calArrowPt(from, to, b1, b2);
  line(painter, from, to);
  line(painter, to, b1);
  line(painter, to, b2);
}

void Kj4PtAngle::drawAuxLine(const QPointF& x, const QPointF& a, const QPointF& b, QPainter& painter, bool rayToA,
                             bool rayToB) const {
  painter.save();
  const double c = RayDirection(x, a), t = RayDirection(x, b);
  // Folded into -180 to 180 so the arc takes the short way: from 350 to 20 the difference of -330
  // becomes 30.
  double span = t - c;
  if (span > 180)
    span -= 360;
  else if (span < -180)
    span += 360;
  painter.drawArc(ArcBox(x).translated(m_offset), int(c * 16), int(span * 16));
  if (rayToA || rayToB) {
    const QPointF target = rayToA ? a : b;
    QPointF end;
    if (target.x() != x.x()) {
      // The arctangent yields a direction to the right, so the step is subtracted for a target on
      // the left.
      const double psi = std::atan((target.y() - x.y()) / (target.x() - x.x()));
      const QPointF step = kAngleRayLength * QPointF(std::cos(psi), std::sin(psi));
      end = target.x() > x.x() ? x + step : x - step;
    } else {
      end = QPointF(x.x(), target.y() > x.y() ? x.y() + kAngleRayLength : x.y() - kAngleRayLength);
    }
    line(painter, x, end);
  }
  painter.restore();
}

void Kj4PtAngle::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) arrow(painter, m_pts[0], m_pts[1]);
  if (!complete()) return;
  const QPointF p0 = m_pts[0], p1 = m_pts[1], p2 = m_pts[2], p3 = m_pts[3];
  arrow(painter, p2, p3);
  QPointF x;
  if (intersection(&x)) {
    painter.save();
    QPen pen = painter.pen();
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    // The meeting point lies on the line already, so one coordinate settles whether it is on the
    // segment; an upright line has to use y.
    const bool in1 = p0.x() == p1.x() ? Within(x.y(), p0.y(), p1.y()) : Within(x.x(), p0.x(), p1.x());
    const bool in2 = p2.x() == p3.x() ? Within(x.y(), p2.y(), p3.y()) : Within(x.x(), p2.x(), p3.x());
    // Whether a line's start is its end farther from the intersection (by
    // distance, so that an upright line is judged like any other).
    const bool far1 = !in1 && Distance(p0, x) > Distance(p1, x);
    const bool far2 = !in2 && Distance(p2, x) > Distance(p3, x);
    if (!in1) line(painter, x, far1 ? p1 : p0);
    if (!in2) line(painter, x, far2 ? p3 : p2);
    // The arc must span the arrows' directions, as getAngle does. An arrow pointing at x from
    // outside has its tip on the wrong side, so its direction is carried on beyond x: for (0,0) to
    // (10,0) and x = (20,0) the target is (30,0), with a dashed ray to (100,0). If both point at
    // x, the opposite angle is equal and the tips serve.
    if (far1 && !far2)
      drawAuxLine(x, x + (p1 - p0), p3, painter, true, false);
    else if (far1 == far2)
      drawAuxLine(x, p1, p3, painter, false, false);
    else
      drawAuxLine(x, p1, x + (p3 - p2), painter, false, true);
    // Ends the dashed pen before the labels are painted.
    painter.restore();
  }
  paintLabels(painter);
}
