/*
 * Measures, hit-tests and draws an arc given by three points. The circle is not stored: the
 * methods find its centre anew, and getAng turns the points into polar angles and picks the sweep
 * that contains the middle point. The sweep angle, bounding box, hit region and drawing rest on
 * that start and end pair. Without a circle the measures return -1.
 */
#include "measure/shapes/arc.h"

#include <algorithm>
#include <cmath>

#include "measure/shapes/geometry.h"

namespace {

// The polar angle of `p` around `c`, counterclockwise with screen-up
// positive, in [0, 360).
double PolarAngle(const QPointF& p, const QPointF& c) {
  // The arctangent gives only the acute angle to the horizontal, which the quadrant tests below
  // unfold. A point straight above or below the centre divides by zero, giving infinity and so 90.
  // Around (0, 0), the point (-1, 1) is down and left on screen: 45 becomes 225.
  const double alpha = std::atan(std::abs((p.y() - c.y()) / (p.x() - c.x()))) / kShapeTwoPi * 360;
  if (p.x() < c.x() && p.y() <= c.y()) return 180 - alpha;
  if (p.x() <= c.x() && p.y() > c.y()) return alpha + 180;
  if (c.x() < p.x() && c.y() < p.y()) return 360 - alpha;
  return alpha;
}

bool Crosses(double start, double end, double a) { return start < a && a < end; }

}  // namespace

bool KjArc::centre(QPointF* c) const { return m_pts.size() >= 3 && Circumcentre(m_pts[0], m_pts[1], m_pts[2], c); }

bool KjArc::getAng(const QPointF& p0, const QPointF& p1, const QPointF& p2, double& start, double& end) const {
  QPointF c;
  if (!Circumcentre(p0, p1, p2, &c)) return false;
  const double a = PolarAngle(p0, c), b = PolarAngle(p1, c);
  double cc = PolarAngle(p2, c);
  // With a, b, cc of 100, 50, 200 the arc passes 0, so the sweep is 200 to 460 and holds 50 as
  // 410. With 200, 50, 100 it is cc that rises to 460. With 100, 150, 200 nothing wraps.
  double d = a + 360;
  if (!(b <= a && a <= cc)) {
    if ((a >= cc && b <= cc) || (a <= b && a >= cc)) {
      cc += 360;
      d = a;
    } else {
      d = a <= cc && b >= cc ? a + 360 : a;
    }
  }
  start = std::min(d, cc);
  end = std::max(d, cc);
  return true;
}

bool KjArc::getAng(double& start, double& end) const {
  return m_pts.size() >= 3 && getAng(m_pts[0], m_pts[1], m_pts[2], start, end);
}

double KjArc::getRadius() const {
  QPointF c;
  return centre(&c) ? Distance(c, m_pts[0]) : -1;
}

double KjArc::getAngle() const {
  double start = 0, end = 0;
  return getAng(start, end) ? std::abs(end - start) : -1;
}

double KjArc::getDiameter() const {
  const double r = getRadius();
  return r < 0 ? -1 : 2 * r;
}

double KjArc::getLength() const {
  const double d = getDiameter(), a = getAngle();
  return d < 0 || a < 0 ? -1 : d * kShapePi * a / 360;
}

QRectF KjArc::getBorderRect(const QPointF& p0, const QPointF& p1, const QPointF& p2) const {
  double start = 0, end = 0;
  QPointF c;
  if (!getAng(p0, p1, p2, start, end) || !Circumcentre(p0, p1, p2, &c)) return {};
  const double r = Distance(p0, c);
  double left = std::min(p0.x(), p2.x()), top = std::min(p0.y(), p2.y());
  double right = std::max(p0.x(), p2.x()), bottom = std::max(p0.y(), p2.y());
  // Between its ends the arc reaches an extreme only where it crosses an axis direction; 90 is the
  // top of the screen. A wrapped sweep meets the same directions 360 higher, hence 450, 540 and
  // 630.
  if (Crosses(start, end, 90) || Crosses(start, end, 450)) top = std::min(top, c.y() - r);
  if (Crosses(start, end, 180) || Crosses(start, end, 540)) left = std::min(left, c.x() - r);
  if (Crosses(start, end, 270) || Crosses(start, end, 630)) bottom = std::max(bottom, c.y() + r);
  if (Crosses(start, end, 360)) right = std::max(right, c.x() + r);
  return QRectF(left, top, right - left, bottom - top);
}

QRectF KjArc::getDrawRect() const {
  if (m_pts.size() < 2) return {};
  if (m_pts.size() == 2 || !drawable()) return KjShape::getDrawRect();
  return getBorderRect(m_pts[0], m_pts[1], m_pts[2]);
}

QRectF KjArc::getPaintRect() const {
  if (m_pts.size() == 2) return KjShape::getDrawRect();
  QPointF c;
  if (m_pts.size() < 3 || !centre(&c)) return {};
  const double r = Distance(c, m_pts[1]);
  return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

bool KjArc::drawable() const {
  QPointF c;
  return centre(&c) && Distance(c, m_pts[0]) <= kShapeHugeRadius;
}

QRegion KjArc::getUpdateRegion(int tolerance) const {
  if (m_pts.size() == 2 || (m_pts.size() == 3 && m_pts[1] == m_pts[2]))
    return lineRegion(m_pts[0], m_pts[1], tolerance);
  if (m_pts.size() != 3) return {};
  if (!drawable()) return lineRegion(m_pts[0], m_pts[1], tolerance) + lineRegion(m_pts[1], m_pts[2], tolerance);
  double start = 0, end = 0;
  getAng(start, end);
  QPointF c;
  centre(&c);
  const double r = getRadius();
  // Half the arc length of one degree, so that neighbouring squares meet: at radius 180 it adds
  // about 1.57 to the tolerance.
  const double e = r / 180 * kShapePi * 0.5 + tolerance;
  QRegion region;
  // Running to end + 1 puts a sample at or past the end: 10 to 12.5 is sampled at 10, 11, 12 and
  // 13.
  for (double u = start; u < end + 1; u += 1) {
    const double rad = u * kShapePi / 180;
    const QPointF at(c.x() + r * std::cos(rad), c.y() - r * std::sin(rad));
    region += QRectF(at.x() - e, at.y() - e, 2 * e, 2 * e).toAlignedRect();
  }
  return region;
}

QList<LabelLine> KjArc::labelLines() const {
  return shownLines(
      {{LABELBIT_LENGTH, LABEL_LENGTH, 0}, {LABELBIT_ANGLE, LABEL_ANGLE, 0}, {LABELBIT_DIAMETER, LABEL_DIAMETER, 0}});
}

void KjArc::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() == 2) {
    line(painter, m_pts[0], m_pts[1]);
    return;
  }
  if (!complete()) return;
  double start = 0, end = 0;
  QPointF c;
  if (drawable() && getAng(start, end)) {
    // QPainter takes the whole circle's rectangle and sixteenths of a degree, counterclockwise
    // from three o'clock as in getAng.
    painter.drawArc(getPaintRect().translated(m_offset), int(start * 16), int((end - start) * 16));
  } else if (centre(&c)) {
    // A huge circle: its arc near the points is their chords.
    line(painter, m_pts[0], m_pts[1]);
    line(painter, m_pts[1], m_pts[2]);
  }
  paintLabels(painter);
}
