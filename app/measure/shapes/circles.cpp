/*
 * Handles circles defined in different ways through one base. The derived classes supply centre(),
 * diameter() and diameterLine(), and the base derives the box, ring-shaped hit region, measures,
 * handles and drawing from them. One handle, at index centreHandle_, moves the circle, while the
 * others resize it.
 */
#include "measure/shapes/circles.h"

#include "measure/shapes/geometry.h"

KjCircleShape::KjCircleShape(eShapeType type, int completeCount, int centreHandle)
    : KjMeasuredShape(type, completeCount, LABELBIT_PERIMETER | LABELBIT_AREA | LABELBIT_DIAMETER, LABELBIT_DIAMETER),
      centreHandle_(centreHandle) {}

bool KjCircleShape::isMoved(const QPointF& p) {
  if (!complete()) return false;
  // Grabbing the centre handle counts as a move, not a resize; isResized excludes the same index.
  // The test uses the rectangles left by the last getResizeRects call.
  if (m_visible && !m_lock && centreHandle_ < m_resizeRects.size() && m_resizeRects[centreHandle_].contains(p))
    return true;
  return KjShape::isMoved(p);
}

bool KjCircleShape::isResized(const QPointF& p) const {
  if (!m_visible || m_lock) return false;
  const int handle = getResizeHandleIndex(p);
  return handle >= 0 && handle != centreHandle_;
}

QRectF KjCircleShape::getDrawRect() const {
  if (m_pts.size() < completeCount()) return {};
  const double d = diameter();
  // Three collinear points have their first point as the centre and so a diameter of 0; they get
  // no box.
  if (!(d > 0) && type() == SHAPE_CIRCLE3PT) return {};
  const QPointF c = centre();
  return QRectF(c.x() - d / 2, c.y() - d / 2, d, d);
}

QList<QRectF> KjCircleShape::getResizeRects() {
  KjShape::getResizeRects();
  // An index equal to the number of points means that the centre is not itself a point, so its
  // handle is appended after theirs.
  if (complete() && centreHandle_ == m_pts.size()) m_resizeRects.append(handleRect(centre()));
  return m_resizeRects;
}

QRegion KjCircleShape::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < completeCount()) return {};
  return RingBand(centre(), diameter() / 2, tolerance);
}

double KjCircleShape::getDiameter() const { return m_pts.size() < completeCount() ? -1 : diameter(); }

double KjCircleShape::getPerimeter() const {
  const double d = getDiameter();
  return d < 0 ? -1 : d * kShapePi;
}

double KjCircleShape::getArea() const {
  const double d = getDiameter();
  return d < 0 ? -1 : (d * 0.5) * (kShapePi * (d * 0.5));
}

QList<LabelLine> KjCircleShape::labelLines() const {
  return shownLines({{LABELBIT_AREA, LABEL_AREA, 0},
                     {LABELBIT_PERIMETER, LABEL_PERIMETER, 0},
                     {LABELBIT_DIAMETER, LABEL_DIAMETER, 0}});
}

void KjCircleShape::paintShapePrivate(QPainter& painter) const {
  if (type() == SHAPE_CIRCLE3PT && m_pts.size() == 2) {
    line(painter, m_pts[0], m_pts[1]);
    return;
  }
  if (!complete()) return;
  const QRectF r = getDrawRect();
  // The width is a diameter, so the limit is twice the huge radius.
  if ((r.width() != 0 || r.height() != 0) && r.width() <= 2 * kShapeHugeRadius)
    painter.drawEllipse(r.translated(m_offset));
  if (m_shownLabels & LABELBIT_DIAMETER) {
    const QLineF d = diameterLine();
    dashedLine(painter, d.p1(), d.p2());
  }
  paintLabels(painter);
}

// Like the other overrides of these hooks, this reads m_pts unchecked; the base calls them only
// after checking the number of points.
double KjCircle::diameter() const { return 2 * Distance(m_pts[0], m_pts[1]); }

// The far end is the rim point mirrored in the centre: centre (50, 50) and rim (80, 50) give (20,
// 50).
QLineF KjCircle::diameterLine() const { return QLineF(2 * m_pts[0] - m_pts[1], m_pts[1]); }

QPointF Kj2PtCircle::getLabelRoot() const { return m_pts.size() >= 2 ? centre() : QPointF(); }

QPointF Kj2PtCircle::centre() const { return (m_pts[0] + m_pts[1]) * 0.5; }

double Kj2PtCircle::diameter() const { return Distance(m_pts[0], m_pts[1]); }

QLineF Kj2PtCircle::diameterLine() const { return QLineF(m_pts[0], m_pts[1]); }

QPointF Kj3PtCircle::getCenter() const {
  if (m_pts.size() < 3) return {};
  QPointF c = m_pts[0];
  Circumcentre(m_pts[0], m_pts[1], m_pts[2], &c);
  return c;
}

double Kj3PtCircle::diameter() const { return 2 * Distance(m_pts[0], getCenter()); }

QLineF Kj3PtCircle::diameterLine() const { return QLineF(2 * getCenter() - m_pts[2], m_pts[2]); }
