/*
 * Stores, hit-tests and draws the two-point line shapes. Points come in through setPt, where the
 * axis lines drop the movement across their axis and the arrow rebuilds its head. Length, label
 * position, regions and painting are all worked out from the stored points, and most of them need
 * exactly two. Painting adds m_offset to the strokes without changing the points.
 */
#include "measure/lines.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kHLineHitHalfHeight = 4;
// Both are measured from the tip; 15.84 / 24 = 0.66 gives the head a half angle of about 33
// degrees.
constexpr double kArrowBack = 24;
constexpr double kArrowSide = 15.84;
}  // namespace

KjLineShape::KjLineShape(eShapeType type) : KjShape(type) {
  m_supportedLabels = LABELBIT_LENGTH;
  m_shownLabels = LABELBIT_LENGTH;
}

bool KjLineShape::isMoved(const QPointF& p) { return complete() && KjShape::isMoved(p); }

// -1 marks an incomplete line, since 0 is a valid length when both ends coincide.
double KjLineShape::getLength() const {
  if (!complete()) return -1;
  return std::hypot(m_pts[0].x() - m_pts[1].x(), m_pts[0].y() - m_pts[1].y());
}

QPointF KjLineShape::getLabelRoot() const { return complete() ? (m_pts[0] + m_pts[1]) / 2 : QPointF(); }

QRectF KjLineShape::getLabelUpdateRect() const {
  if (!complete() || !(m_shownLabels & LABELBIT_LENGTH)) return {};
  return labelUpdateRect({getLabelText(LABEL_LENGTH, 0)});
}

QRegion KjLineShape::getUpdateRegion(int tolerance) const {
  if (m_pts.size() < 2) return {};
  return lineRegion(m_pts[0], m_pts[1], tolerance);
}

void KjLineShape::paintShapePrivate(QPainter& painter) const {
  if (!complete()) return;
  painter.drawLine(m_pts[0] + m_offset, m_pts[1] + m_offset);
  paintLengthLabel(painter);
}

// Antialiasing stays off afterwards, so the strokes must be drawn before this call.
void KjLineShape::paintLengthLabel(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (m_shownLabels & LABELBIT_LENGTH) paintLabel(painter, LABEL_LENGTH, 0, 0);
}

bool KjAxisLine::isMoved(const QPointF& p) {
  if (!complete() || !m_visible || m_lock) return false;
  // Edges included; a box of no length (both ends at one place) holds nothing.
  const double lo = std::min(along(m_pts[0]), along(m_pts[1])), hi = std::max(along(m_pts[0]), along(m_pts[1]));
  // setPt gives both ends the same cross coordinate, so a horizontal line at y = 50 is hit from 46
  // to 54.
  const double top = across(m_pts[0]) - kHLineHitHalfHeight, bottom = across(m_pts[1]) + kHLineHitHalfHeight;
  return hi > lo && along(p) >= lo && along(p) <= hi && across(p) >= std::min(top, bottom) &&
         across(p) <= std::max(top, bottom);
}

// An index equal to the point count appends. With a first point (10, 50) on a horizontal line,
// setPt(1, (80, 63)) stores (80, 50).
void KjAxisLine::setPt(int i, const QPointF& p) {
  if (i < 0 || i > m_pts.size()) return;
  if (i < m_pts.size())
    m_pts[i] = make(along(p), across(m_pts[i]));
  else
    m_pts.append(i == 0 ? p : make(along(p), across(m_pts[0])));
}

void KjArrow::setPt(int i, const QPointF& p) {
  if (i < 0 || i > m_pts.size()) return;
  KjShape::setPt(i, p);
  if (complete()) updateExternShape();
}

void KjArrow::updateExternShape() {
  if (!complete()) return;
  const QPointF tail = m_pts[0], tip = m_pts[1];
  QPointF u;
  // u is the unit vector from tip to tail. Taking equal x apart also covers coinciding ends, where
  // dividing by the length would be 0 / 0.
  if (tail.x() == tip.x()) {
    u = QPointF(0, tail.y() > tip.y() ? 1 : -1);
  } else {
    const QPointF d = tail - tip;
    u = d / std::hypot(d.x(), d.y());
  }
  // For tail (0, 0) and tip (100, 0), u is (-1, 0) and the head points are (76, -15.84) and (76,
  // 15.84).
  const QPointF n(-u.y(), u.x());
  m_externPts.clear();
  m_externPts.append(tip + kArrowBack * u + kArrowSide * n);
  m_externPts.append(tip + kArrowBack * u - kArrowSide * n);
}

QRegion KjArrow::getUpdateRegion(int tolerance) const {
  if (!complete()) return {};
  return lineRegion(m_pts[0], m_pts[1], tolerance) + lineRegion(m_pts[1], getExternPt(0), tolerance) +
         lineRegion(m_pts[1], getExternPt(1), tolerance);
}

void KjArrow::paintShapePrivate(QPainter& painter) const {
  // While only the tail is set there is no direction for a head, so a zero-length line is drawn
  // there.
  if (m_pts.size() == 1) {
    painter.drawLine(m_pts[0] + m_offset, m_pts[0] + m_offset);
    return;
  }
  if (!complete()) return;
  const QLineF strokes[] = {{m_pts[0] + m_offset, m_pts[1] + m_offset},
                            {m_pts[1] + m_offset, getExternPt(0) + m_offset},
                            {m_pts[1] + m_offset, getExternPt(1) + m_offset}};
  painter.drawLines(strokes, 3);
  paintLengthLabel(painter);
}
