/*
 * Measures and draws pairs of circles, showing parts of a shape as soon as enough points exist.
 * Two of the shapes work straight from their points. The three-point one reads its centres from
 * m_distPts, which updateDistPts has to refresh after a change to the points, before radii,
 * distance, hit region or drawing are asked for. Circles beyond kShapeHugeRadius are not drawn,
 * though their measures are still reported.
 */
#include "measure/shapes/circle_pairs.h"

#include <algorithm>
#include <cmath>

#include "measure/shapes/geometry.h"

namespace {

QRectF CircleBox(const QPointF& c, double r) { return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r); }

// The circle drawn unless it is huge.
void DrawCircle(QPainter& painter, const QPointF& c, double r) {
  // The offset is added here, so callers pass the centre unshifted.
  if (r <= kShapeHugeRadius) painter.drawEllipse(CircleBox(c + KjShape::m_offset, r));
}

// The displacement along one axis that keeps [lo, hi] + d inside [0, extent].
double KeepInside(double lo, double hi, double d, double extent) {
  // For a span of 20 to 80 in an extent of 100, a move of 50 is cut to 20 and a move of -30 to
  // -20.
  if (hi + d > extent) return extent - hi;
  if (lo + d < 0) return -lo;
  return d;
}

}  // namespace

double KjTwoCircles::getDiameter() const { return complete() ? 2 * Distance(m_pts[0], m_pts[1]) : -1; }

double KjTwoCircles::getDiameter2() const { return complete() ? 2 * Distance(m_pts[2], m_pts[3]) : -1; }

double KjTwoCircles::getDistance() const { return complete() ? Distance(m_pts[0], m_pts[2]) : -1; }

QRectF KjTwoCircles::getDrawRect() const {
  if (!complete()) return {};
  const double r1 = Distance(m_pts[0], m_pts[1]), r2 = Distance(m_pts[2], m_pts[3]);
  return CircleBox(m_pts[0], r1).united(CircleBox(m_pts[2], r2));
}

QPointF KjTwoCircles::getLabelRoot() const { return complete() ? Middle(m_pts[0], m_pts[2]) : QPointF(); }

QRegion KjTwoCircles::getUpdateRegion(int tolerance) const {
  QRegion r;
  // The region grows with the points: the first ring, then the line between the centres, then the
  // second ring.
  if (m_pts.size() >= 2) r += RingBand(m_pts[0], Distance(m_pts[0], m_pts[1]), tolerance);
  if (m_pts.size() >= 3) r += lineRegion(m_pts[0], m_pts[2], tolerance);
  if (complete()) r += RingBand(m_pts[2], Distance(m_pts[2], m_pts[3]), tolerance);
  return r;
}

QList<LabelLine> KjTwoCircles::labelLines() const {
  // Both diameters depend on the same bit, so they are shown together, number 2 before number 1.
  return shownLines({{LABELBIT_DISTANCE, LABEL_DISTANCE, 0},
                     {LABELBIT_DIAMETER, LABEL_DIAMETER, 2},
                     {LABELBIT_DIAMETER, LABEL_DIAMETER, 1}});
}

void KjTwoCircles::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) DrawCircle(painter, m_pts[0], Distance(m_pts[0], m_pts[1]));
  if (m_pts.size() >= 3) dashedLine(painter, m_pts[0], m_pts[2]);
  if (!complete()) return;
  DrawCircle(painter, m_pts[2], Distance(m_pts[2], m_pts[3]));
  paintLabels(painter);
}

QPointF Kj3PtTwoCircles::getCenter1() const {
  if (m_pts.size() < 3) return {};
  // The result of Circumcentre is ignored: for collinear points the preset first point has to
  // survive the call as the centre.
  QPointF c = m_pts[0];
  Circumcentre(m_pts[0], m_pts[1], m_pts[2], &c);
  return c;
}

QPointF Kj3PtTwoCircles::getCenter2() const {
  if (m_pts.size() < 6) return {};
  QPointF c = m_pts[3];
  Circumcentre(m_pts[3], m_pts[4], m_pts[5], &c);
  return c;
}

void Kj3PtTwoCircles::updateDistPts() {
  if (m_pts.size() < 3) return;
  // The list is rebuilt from scratch and holds one centre until the second circle has its points
  // too.
  m_distPts = {getCenter1()};
  if (complete()) m_distPts.append(getCenter2());
}

void Kj3PtTwoCircles::setPt(int i, const QPointF& p) {
  // Dragging a centre shifts the three points of its circle by the same amount, which keeps the
  // radius.
  if ((i == 6 || i == 7) && complete() && m_distPts.size() == 2) {
    const int first = i == 6 ? 0 : 3;
    QPointF d = p - m_distPts[i - 6];
    double minX = m_pts[first].x(), maxX = minX, minY = m_pts[first].y(), maxY = minY;
    for (int k = first; k < first + 3; ++k) {
      minX = std::min(minX, m_pts[k].x());
      maxX = std::max(maxX, m_pts[k].x());
      minY = std::min(minY, m_pts[k].y());
      maxY = std::max(maxY, m_pts[k].y());
    }
    // The move is limited so that the three points, not the whole circle, stay within m_fW by
    // m_fH. If they reach x = 190 in a width of 200, a move of 30 becomes 10.
    d = QPointF(KeepInside(minX, maxX, d.x(), m_fW), KeepInside(minY, maxY, d.y(), m_fH));
    for (int k = first; k < first + 3; ++k) m_pts[k] += d;
    updateDistPts();
    return;
  }
  if (i < 0 || i > m_pts.size()) return;
  // These indexes are the third point of each circle, so its centre can be computed as soon as the
  // point is placed.
  if (i == 2 || i == 5) {
    KjShape::setPt(i, p);
    updateDistPts();
  } else if (complete() && i < 6) {
    m_pts[i] = p;
    updateDistPts();
  } else {
    KjShape::setPt(i, p);
  }
}

QList<QRectF> Kj3PtTwoCircles::getResizeRects() {
  KjShape::getResizeRects();
  // The centres follow the handles of the points, which gives them the indexes 6 and 7 that setPt
  // expects once all six points exist.
  for (const QPointF& c : m_distPts) m_resizeRects.append(handleRect(c));
  return m_resizeRects;
}

// Measured from the stored centre. Collinear points have their first point as the centre, so the
// radius is 0, and the hit region and the painting leave that circle out.
double Kj3PtTwoCircles::radius1() const { return m_distPts.size() >= 1 ? Distance(m_distPts[0], m_pts[0]) : 0; }

double Kj3PtTwoCircles::radius2() const { return m_distPts.size() >= 2 ? Distance(m_distPts[1], m_pts[3]) : 0; }

double Kj3PtTwoCircles::getDiameter() const { return complete() ? 2 * radius1() : -1; }

double Kj3PtTwoCircles::getDiameter2() const { return complete() ? 2 * radius2() : -1; }

double Kj3PtTwoCircles::getDistance() const { return complete() ? Distance(getDistPt(0), getDistPt(1)) : -1; }

QRectF Kj3PtTwoCircles::getDrawRect() const {
  if (!complete()) return {};
  const QPointF c1 = getDistPt(0), c2 = getDistPt(1);
  return QRectF(c1.x(), c1.y(), c2.x() - c1.x(), c2.y() - c1.y());
}

QPointF Kj3PtTwoCircles::getLabelRoot() const { return Middle(getCenter1(), getCenter2()); }

QRegion Kj3PtTwoCircles::getUpdateRegion(int tolerance) const {
  QRegion r;
  if (m_pts.size() >= 3 && radius1() > 0) r += RingBand(getDistPt(0), radius1(), tolerance);
  if (complete() && radius2() > 0) r += RingBand(getDistPt(1), radius2(), tolerance);
  QPointF c1 = getDistPt(0), c2 = getDistPt(1);
  // Nearly collinear points put a centre very far away, so the line is clipped first. The clipping
  // works on copies; the rings above use the real centres.
  if (complete() && ClipToFrame(&c1, &c2)) r += lineRegion(c1, c2, tolerance);
  return r;
}

QList<LabelLine> Kj3PtTwoCircles::labelLines() const {
  return shownLines({{LABELBIT_DISTANCE, LABEL_DISTANCE, 0},
                     {LABELBIT_DIAMETER, LABEL_DIAMETER, 2},
                     {LABELBIT_DIAMETER, LABEL_DIAMETER, 1}});
}

void Kj3PtTwoCircles::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 3 && radius1() > 0) DrawCircle(painter, getDistPt(0), radius1());
  if (!complete()) return;
  QPointF c1 = getDistPt(0), c2 = getDistPt(1);
  if (m_distPts.size() == 2 && ClipToFrame(&c1, &c2)) dashedLine(painter, c1, c2);
  // The centre is read again because ClipToFrame may have changed c2.
  if (radius2() > 0) DrawCircle(painter, getDistPt(1), radius2());
  paintLabels(painter);
}

QRectF KjAnnulus::getDrawRect() const {
  if (m_pts.size() < 2) return {};
  double r = Distance(m_pts[0], m_pts[1]);
  // The third point may lie inside or outside the first circle, so the larger radius decides the
  // box.
  if (m_pts.size() >= 3) r = std::max(r, Distance(m_pts[0], m_pts[2]));
  return CircleBox(m_pts[0], r);
}

double KjAnnulus::getDiameter() const { return m_pts.size() >= 2 ? 2 * Distance(m_pts[0], m_pts[1]) : -1; }

double KjAnnulus::getDiameter2() const { return m_pts.size() >= 3 ? 2 * Distance(m_pts[0], m_pts[2]) : -1; }

double KjAnnulus::getDistance() const {
  // Either circle may be the outer one, hence the absolute value: diameters of 100 and 60 give a
  // ring width of 20 and, in getArea, an area of 1600 * pi.
  return m_pts.size() >= 3 ? std::abs(getDiameter() * 0.5 - getDiameter2() * 0.5) : -1;
}

double KjAnnulus::getArea() const {
  if (m_pts.size() < 3) return -1;
  const double r1 = getDiameter() / 2, r2 = getDiameter2() / 2;
  return std::abs(kShapePi * r1 * r1 - kShapePi * r2 * r2);
}

QRegion KjAnnulus::getUpdateRegion(int tolerance) const {
  QRegion r;
  if (m_pts.size() >= 2) r += RingBand(m_pts[0], Distance(m_pts[0], m_pts[1]), tolerance);
  if (m_pts.size() >= 3) r += RingBand(m_pts[0], Distance(m_pts[0], m_pts[2]), tolerance);
  return r;
}

QList<LabelLine> KjAnnulus::labelLines() const {
  return shownLines({{LABELBIT_DIAMETER, LABEL_DIAMETER, 2}, {LABELBIT_DIAMETER, LABEL_DIAMETER, 1}});
}

void KjAnnulus::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) DrawCircle(painter, m_pts[0], Distance(m_pts[0], m_pts[1]));
  if (!complete()) return;
  DrawCircle(painter, m_pts[0], Distance(m_pts[0], m_pts[2]));
  paintLabels(painter);
}
