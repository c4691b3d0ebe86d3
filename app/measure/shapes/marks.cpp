/*
 * Places, hit tests and paints the cross of a point and the text in a box. Both kinds work from
 * getDrawRect: the point builds its square around its only position, and hit test, repaint region
 * and cross all follow from it. Painting adds m_offset only when drawing, so the rectangles stay
 * in the coordinates of the points.
 */
#include "measure/shapes/marks.h"

#include <QFontMetricsF>

#include "measure/shapes/geometry.h"

namespace {
// The point's cross is this much wider than its line.
constexpr double kPointCrossExtra = 12;
}  // namespace

// Without a point the rectangle is empty and contains nothing, so no separate test for
// completeness is needed.
bool KjPoint::isMoved(const QPointF& p) { return m_visible && !m_lock && getDrawRect().contains(p); }

QRectF KjPoint::getDrawRect() const {
  if (m_pts.isEmpty()) return {};
  // A pen width of 2 gives a square of 14 pixels, 7 to each side of the point.
  const double s = double(m_penWidth) + kPointCrossExtra;
  return QRectF(m_pts[0].x() - s / 2, m_pts[0].y() - s / 2, s, s);
}

QRegion KjPoint::getUpdateRegion(int tolerance) const {
  if (m_pts.isEmpty()) return {};
  const double t = tolerance;
  return QRegion(getDrawRect().adjusted(-t, -t, t, t).toRect());
}

QList<LabelLine> KjPoint::labelLines() const { return shownLines({{LABELBIT_POSITION, LABEL_POSITION, 0}}); }

void KjPoint::paintShapePrivate(QPainter& painter) const {
  if (!complete()) return;
  const QRectF r = getDrawRect();
  const QPointF mid = r.center();
  line(painter, QPointF(r.left(), mid.y()), QPointF(r.right(), mid.y()));
  line(painter, QPointF(mid.x(), r.top()), QPointF(mid.x(), r.bottom()));
  paintLabels(painter);
}

QList<QRectF> KjText::getResizeRects() {
  m_resizeRects.clear();
  if (complete())
    for (const QPointF& p : BoxHandlePoints(m_pts[0], m_pts[1])) m_resizeRects.append(handleRect(p));
  return m_resizeRects;
}

QRegion KjText::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  const double t = tolerance;
  return QRegion(getDrawRect().adjusted(-t, -t, t, t).toAlignedRect());
}

void KjText::paintShapePrivate(QPainter& painter) const {
  if (!complete()) return;
  const QRectF r = getDrawRect();
  // Measured with the painter's current font, so the font must be set before this is called;
  // otherwise the text is cut for another width than it is drawn with.
  const QFontMetricsF metrics(painter.font());
  const QString shown = metrics.elidedText(text_, Qt::ElideRight, double(int(r.width())), Qt::TextShowMnemonic);
  // Only horizontal centring is asked for, so the text starts at the top of the box.
  painter.drawText(r.translated(m_offset), Qt::AlignHCenter, shown);
}
