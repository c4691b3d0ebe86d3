/*
 * Implements the measures, handles, hit regions and drawing of the box-based shapes and the
 * polygon. Results are derived from the points on each call, so moving a point needs no further
 * update. Measures return -1 until two points exist, and shapes are shifted by m_offset only when
 * painted.
 */
#include "measure/shapes/areas.h"

#include <QPolygonF>
#include <cmath>

#include "measure/shapes/geometry.h"

QList<QRectF> KjBoxShape::getResizeRects() {
  m_resizeRects.clear();
  if (m_pts.size() == 2)
    for (const QPointF& p : BoxHandlePoints(m_pts[0], m_pts[1])) m_resizeRects.append(handleRect(p));
  return m_resizeRects;
}

QPointF KjBoxShape::getLabelRoot() const {
  if (!complete()) return {};
  // Screen y grows downwards, so the smaller y is the top edge whichever corner came first: (10,
  // 40) and (30, 20) give (20, 20).
  return QPointF((m_pts[0].x() + m_pts[1].x()) / 2, std::min(m_pts[0].y(), m_pts[1].y()));
}

QRegion KjBoxShape::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  return BoxBand(getDrawRect(), tolerance, type() == SHAPE_ELLIPSE);
}

QList<LabelLine> KjRect::labelLines() const {
  QList<LabelLine> lines = shownLines({{LABELBIT_AREA, LABEL_AREA, 0}, {LABELBIT_PERIMETER, LABEL_PERIMETER, 0}});
  // Either bit brings both side lines, after the area and the perimeter.
  if (m_shownLabels & (LABELBIT_LENGTHWIDTH | LABELBIT_LENGTH))
    lines << LabelLine{LABEL_WIDTH, 0} << LabelLine{LABEL_LENGTH, 0};
  return lines;
}

void KjRect::paintShapePrivate(QPainter& painter) const {
  if (!complete()) return;
  const QRectF r = getDrawRect().translated(m_offset);
  painter.drawRects(&r, 1);
  paintLabels(painter);
}

double KjEllipse::getPerimeter() const {
  if (m_pts.size() < 2) return -1;
  const double a = getLongAxis() / 2, b = getShortAxis() / 2;
  // Two zero axes would make h 0/0. For a circle h is 0 and the result is exactly 2 * pi * a; for
  // a flat ellipse h is 1 and it is about 3.998 * a, close to the true 4 * a.
  if (a + b == 0) return 0;
  const double h = ((a - b) / (a + b)) * ((a - b) / (a + b));
  return kShapePi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
}

double KjEllipse::getArea() const {
  if (m_pts.size() < 2) return -1;
  return kShapePi * (getLongAxis() / 2) * (getShortAxis() / 2);
}

QList<LabelLine> KjEllipse::labelLines() const {
  return shownLines({{LABELBIT_AXES, LABEL_SHORTAXIS, 0}, {LABELBIT_AXES, LABEL_LONGAXIS, 0}});
}

void KjEllipse::drawAxis(QPainter& painter) const {
  if (m_pts.size() < 2) return;
  const QPointF p0 = m_pts[0], p1 = m_pts[1];
  const double xm = (p0.x() + p1.x()) * 0.5, ym = (p0.y() + p1.y()) * 0.5;
  dashedLine(painter, QPointF(xm, p0.y()), QPointF(xm, p1.y()));
  dashedLine(painter, QPointF(p0.x(), ym), QPointF(p1.x(), ym));
}

void KjEllipse::paintShapePrivate(QPainter& painter) const {
  if (!complete()) return;
  painter.drawEllipse(getDrawRect().translated(m_offset));
  if (m_shownLabels & LABELBIT_AXES) drawAxis(painter);
  paintLabels(painter);
}

QRegion KjPolygon::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  QRegion r;
  for (int i = 0; i + 1 < m_pts.size(); ++i) r += lineRegion(m_pts[i], m_pts[i + 1], tolerance);
  return r + lineRegion(m_pts.last(), m_pts.first(), tolerance);
}

double KjPolygon::getPerimeter() const {
  if (m_pts.size() < 2) return -1;
  double sum = 0;
  // The modulo adds the closing edge. Two vertices 5 apart therefore give 10, there and back.
  for (int i = 0; i < m_pts.size(); ++i) sum += Distance(m_pts[i], m_pts[(i + 1) % m_pts.size()]);
  return sum;
}

double KjPolygon::getArea() const {
  if (m_pts.size() < 2) return -1;
  // The shoelace sum: (0, 0), (4, 0), (4, 3) add up to 12, so the area is 6. Its sign depends on
  // the direction of the vertices, which std::abs removes. Two vertices give 0.
  double sum = 0;
  for (int i = 0; i < m_pts.size(); ++i) {
    const QPointF a = m_pts[i], b = m_pts[(i + 1) % m_pts.size()];
    sum += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(sum) / 2;
}

QList<LabelLine> KjPolygon::labelLines() const {
  return shownLines({{LABELBIT_AREA, LABEL_AREA, 0}, {LABELBIT_PERIMETER, LABEL_PERIMETER, 0}});
}

void KjPolygon::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() < 2) return;
  QPolygonF polygon;
  for (const QPointF& p : m_pts) polygon << p + m_offset;
  painter.drawPolygon(polygon, Qt::OddEvenFill);
  paintLabels(painter);
}
