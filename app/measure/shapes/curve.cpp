/*
 * Measures, hit tests and paints an open polyline by walking its points in order and treating each
 * neighbouring pair as one segment. No loop joins the last point to the first, so the gap between
 * them adds no length, hit or repaint area. NearSegment does the distance test for isMoved and
 * depends on its arguments alone.
 */
#include "measure/shapes/curve.h"

#include <QVector>
#include <algorithm>
#include <cmath>

#include "measure/shapes/geometry.h"

namespace {
constexpr double kCurveHitTolerance = 5;
}  // namespace

// Squared distances are compared, which needs no root. With a (0, 0), b (10, 0), tolerance 5 and p
// (13, 4), t is clamped from 1.3 to 1, e is (3, 4) and 25 <= 25 is a hit.
bool NearSegment(const QPointF& p, const QPointF& a, const QPointF& b, double tolerance) {
  const double minX = std::min(a.x(), b.x()) - tolerance, maxX = std::max(a.x(), b.x()) + tolerance;
  const double minY = std::min(a.y(), b.y()) - tolerance, maxY = std::max(a.y(), b.y()) + tolerance;
  if (p.x() < minX || p.x() > maxX || p.y() < minY || p.y() > maxY) return false;
  const QPointF d = b - a, q = p - a;
  const double len2 = QPointF::dotProduct(d, d);
  // Two equal points give no direction: t stays 0 and the distance to a counts, without a division
  // by zero.
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(q, d) / len2, 0.0, 1.0) : 0.0;
  const QPointF e = q - t * d;
  return QPointF::dotProduct(e, e) <= tolerance * tolerance;
}

bool KjCurve::isMoved(const QPointF& p) {
  if (!ready() || !m_visible || m_lock) return false;
  const QPointF at(qRound(p.x()), qRound(p.y()));
  for (int i = 0; i + 1 < m_pts.size(); ++i)
    if (NearSegment(at, m_pts[i], m_pts[i + 1], kCurveHitTolerance)) return true;
  return false;
}

QList<QRectF> KjCurve::getResizeRects() {
  m_resizeRects.clear();
  // A single point gets one handle, not two on the same place.
  if (!m_pts.isEmpty()) m_resizeRects.append(handleRect(m_pts.first()));
  if (m_pts.size() >= 2) m_resizeRects.append(handleRect(m_pts.last()));
  return m_resizeRects;
}

QRegion KjCurve::getUpdateRegion(int tolerance) const {
  QRegion r;
  for (int i = 0; i + 1 < m_pts.size(); ++i) r += lineRegion(m_pts[i], m_pts[i + 1], tolerance);
  return r;
}

double KjCurve::getLength() const {
  double sum = 0;
  for (int i = 0; i + 1 < m_pts.size(); ++i) sum += Distance(m_pts[i], m_pts[i + 1]);
  return sum;
}

QList<LabelLine> KjCurve::labelLines() const { return shownLines({{LABELBIT_LENGTH, LABEL_LENGTH, 0}}); }

void KjCurve::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() < 2) return;
  QVector<QLineF> segments;
  segments.reserve(int(m_pts.size()) - 1);
  for (int i = 0; i + 1 < m_pts.size(); ++i) segments.append(QLineF(m_pts[i] + m_offset, m_pts[i + 1] + m_offset));
  painter.drawLines(segments);
  // The curve keeps antialiasing on for its label.
  const QList<LabelLine> lines = labelLines();
  for (int i = 0; i < lines.size(); ++i) paintLabel(painter, lines[i].label, lines[i].index, i);
}
