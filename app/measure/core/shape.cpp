/*
 * Implements the state, hit tests, moves, mirroring and painting that the kinds of shape share. A
 * canvas sets the static frame size and offset, then forwards mouse points to the hit tests or
 * calls paintShape, which sets up font and pen and hands over to the kind's paintShapePrivate.
 * Painting an editable shape also rebuilds the handle squares that isResized and
 * getResizeHandleIndex test later. Moves and flips change the points first and then run the
 * updateExternShape and updateDistPts hooks, so that derived points follow.
 */
#include "measure/core/shape.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "measure/core/host_access.h"
#include "measure/core/look_hash.h"

// Must hold the current frame before a move: with an extent of 0, ClampAxis turns a zero move of
// [10, 30] into -30 and leaves the span at [-20, 0]. The flips do nothing while the extent is
// below 1.
double KjShape::m_fW = 0;
double KjShape::m_fH = 0;
QPointF KjShape::m_offset;

namespace {

constexpr int kBodyTolerance = 5;
constexpr double kHandleHalfSide = 4;

// Clamps one axis of a move so that [lo, hi] + d stays inside [0, extent];
// a span larger than the frame is aligned to its far edge.
double ClampAxis(double lo, double hi, double d, double extent) {
  // In a frame of 100, [10, 30] moved by -15 is cut to -10, and moved by 80 it is cut to 70. The
  // far edge is tested last, so it wins when both limits apply.
  if (lo + d < 0) d = -lo;
  if (extent < hi + d) d = extent - hi;
  return d;
}

// The amount that moves [lo, hi] inside [0, extent] (far edge first).
double InsideShift(double lo, double hi, double extent) {
  // [90, 120] in 100 gives -20. A span of [-10, 110] gives -10 and ends at [-20, 100], so an
  // oversized label overhangs at its near side.
  if (extent < hi) return extent - hi;
  if (lo < 0) return -lo;
  return 0;
}

}  // namespace

KjShape::KjShape(eShapeType type) : m_type(type) {
  const MeasureDefault look = CurrentDefaultProperty(type);
  m_penWidth = look.lineWidth;
  m_penStyle = ePenStyle(look.penStyle);
  m_color = look.color;
  m_font = QApplication::font();
  // This pixel size lasts until the first paint with a view, where paintShape replaces it by a
  // point size that depends on the zoom.
  m_font.setPixelSize(20);
}

// The cached region is copied together with its dirty flag, so the copy reuses a valid region and
// rebuilds a stale one at its first hit test.
KjShape::KjShape(const KjShape* other)
    : m_type(other->m_type),
      m_labelDiff(other->m_labelDiff),
      m_region(other->m_region),
      m_name(other->m_name),
      m_penStyle(other->m_penStyle),
      m_regionDirty(other->m_regionDirty),
      m_visible(other->m_visible),
      m_lock(other->m_lock),
      m_focus(other->m_focus),
      m_penWidth(other->m_penWidth),
      m_pts(other->m_pts),
      m_distPts(other->m_distPts),
      m_externPts(other->m_externPts),
      m_resizeRects(other->m_resizeRects),
      m_supportedLabels(other->m_supportedLabels),
      m_shownLabels(other->m_shownLabels),
      m_color(other->m_color) {}

bool KjShape::isMoved(const QPointF& p) {
  if (!m_visible || m_lock) return false;
  // The region is built lazily, at the first hit test after it was marked dirty, so repeated mouse
  // moves cost one lookup. Code that changes the outline has to mark it dirty.
  if (m_regionDirty) {
    m_region = getUpdateRegion(kBodyTolerance);
    m_regionDirty = false;
  }
  return m_region.contains(QPoint(qRound(p.x()), qRound(p.y())));
}

bool KjShape::isResized(const QPointF& p) const {
  if (!m_visible || m_lock) return false;
  // Tests the squares stored by the last getResizeRects call; before such a call the list is empty
  // and nothing is hit.
  return std::any_of(m_resizeRects.begin(), m_resizeRects.end(), [&](const QRectF& r) { return r.contains(p); });
}

void KjShape::moveDiff(const QPointF& d) {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!m_pts.isEmpty()) {
    minX = maxX = m_pts.first().x();
    minY = maxY = m_pts.first().y();
    for (const QPointF& p : m_pts) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
  }
  // One step is computed from the bounding box and applied to every point, so a move stopped at
  // the frame's edge keeps the shape's form. Clamping point by point would squash it.
  const QPointF step(ClampAxis(minX, maxX, d.x(), m_fW), ClampAxis(minY, maxY, d.y(), m_fH));
  for (QPointF& p : m_pts) p += step;
  updateExternShape();
  updateDistPts();
  // Comes last because the label rectangle may depend on the points and on what the two hooks
  // derived from them.
  adjustLabel();
}

void KjShape::setPt(int i, const QPointF& p) {
  // An index equal to the count appends, which lets a shape grow point by point: with two points,
  // 2 adds a third and 3 is ignored.
  if (i < 0 || i > m_pts.size()) return;
  if (i == m_pts.size())
    m_pts.append(p);
  else
    m_pts[i] = p;
}

QRectF KjShape::getDrawRect() const {
  if (m_pts.isEmpty()) return {};
  double minX = m_pts.first().x(), maxX = minX, minY = m_pts.first().y(), maxY = minY;
  for (const QPointF& p : m_pts) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QList<QRectF> KjShape::getResizeRects() {
  m_resizeRects.clear();
  for (const QPointF& p : m_pts) m_resizeRects.append(handleRect(p));
  return m_resizeRects;
}

QPointF KjShape::getDistPt(int i) const { return i >= 0 && i < m_distPts.size() ? m_distPts[i] : QPointF(); }

QPointF KjShape::getCenterPt() const {
  const QRectF r = getDrawRect();
  return r.topLeft() + QPointF(r.width() / 2, r.height() / 2);
}

QPointF KjShape::getPt(int i) const { return i >= 0 && i < m_pts.size() ? m_pts[i] : QPointF(); }

QPointF KjShape::getExternPt(int i) const { return i >= 0 && i < m_externPts.size() ? m_externPts[i] : QPointF(); }

void KjShape::popBackPt() {
  if (!m_pts.isEmpty()) m_pts.removeLast();
}

QRectF KjShape::handleRect(const QPointF& p) const {
  double zoom = 1;
  const double h = CurrentZoom(&zoom) ? kHandleHalfSide / zoom : kHandleHalfSide;
  return QRectF(p - QPointF(h, h), p + QPointF(h, h));
}

int KjShape::getResizeHandleIndex(const QPointF& p) const {
  for (int i = 0; i < m_resizeRects.size(); ++i)
    if (m_resizeRects[i].contains(p)) return i;
  return -1;
}

bool KjShape::isLabelMoved(const QPointF& p) const {
  if (!m_visible || m_lock) return false;
  const QRectF r = getLabelUpdateRect();
  // An empty rectangle is the sign for "no label", as in adjustLabel and paintFocusRect.
  if (r.width() == 0 && r.height() == 0) return false;
  // Points in the whole-pixel column or row of an edge do not count. For a label from x 10.4 to
  // 40.4, any x that truncates to 10 or 40 misses.
  const int x = int(p.x()), y = int(p.y());
  if (x == int(r.x()) || x == int(r.x() + r.width())) return false;
  if (y == int(r.y()) || y == int(r.y() + r.height())) return false;
  return r.contains(p);
}

void KjShape::adjustLabel() {
  const QRectF r = getLabelUpdateRect();
  if (r.width() == 0 && r.height() == 0) return;
  // The offset is corrected rather than the rectangle, since getLabelRect adds m_labelDiff to the
  // label's root.
  m_labelDiff +=
      QPointF(InsideShift(r.left(), r.x() + r.width(), m_fW), InsideShift(r.top(), r.y() + r.height(), m_fH));
}

void KjShape::hFlip() {
  const int w = int(m_fW);
  if (w < 1) return;
  // With a frame width of 100, x = 0 becomes 99 and 99 becomes 0; a second flip restores the
  // points.
  for (QPointF& p : m_pts) p.setX(w - 1 - p.x());
  updateExternShape();
  updateDistPts();
  if (isEditable()) m_regionDirty = true;
}

void KjShape::vFlip() {
  const int h = int(m_fH);
  if (h < 1) return;
  for (QPointF& p : m_pts) p.setY(h - 1 - p.y());
  updateExternShape();
  updateDistPts();
  if (isEditable()) m_regionDirty = true;
}

QRegion KjShape::lineRegion(const QPointF& p1, const QPointF& p2, int tolerance) const {
  const double t = tolerance;
  // Axis-parallel segments take a plain rectangle: (10, 10) to (20, 10) with tolerance 5 covers
  // (5, 5) to (25, 15). Coinciding points end here too, so the division by len below never meets
  // 0.
  if (std::abs(p1.x() - p2.x()) < 1e-6 || std::abs(p1.y() - p2.y()) < 1e-6) {
    const QRectF band(QPointF(std::min(p1.x(), p2.x()) - t, std::min(p1.y(), p2.y()) - t),
                      QPointF(std::max(p1.x(), p2.x()) + t, std::max(p1.y(), p2.y()) + t));
    return QRegion(band.toAlignedRect());
  }
  const QPointF d = p2 - p1;
  const double len = std::hypot(d.x(), d.y());
  const QPointF u = d / len;
  const QPointF n(-u.y(), u.x());
  // The ends are pushed out along the unit direction u, and the corners then lie t to either side
  // along the normal n, which gives a rotated rectangle with the tolerance on all four sides.
  const QPointF a = p1 - t * u, b = p2 + t * u;
  QPolygon corners;
  for (const QPointF& c : {a + t * n, b + t * n, b - t * n, a - t * n}) corners << c.toPoint();
  return QRegion(corners, Qt::OddEvenFill);
}

QPen KjShape::getPen() const {
  QPen pen(m_color);
  double zoom = 1;
  const bool view = CurrentZoom(&zoom);
  // Width 0 stands for a hairline: 1 / zoom image pixels with a view, so 0.5 at zoom 2, and Qt's
  // own zero-width pen without one.
  pen.setWidthF(m_penWidth > 0 ? double(m_penWidth) : (view ? 1 / zoom : 0.0));
  const int style = int(m_penStyle);
  pen.setStyle(style >= 1 && style <= 4 ? Qt::PenStyle(style + 1) : Qt::SolidLine);
  return pen;
}

void KjShape::paintShape(QPainter& painter) {
  if (!m_visible) return;
  double zoom = 1;
  // Kept in m_font, not just in the painter, because getLabelRect measures the label boxes with
  // it.
  if (CurrentZoom(&zoom)) m_font.setPointSizeF(20 / zoom);
  painter.setFont(m_font);
  painter.save();
  QPen pen = getPen();
  if (m_penWidth == 0 && pen.widthF() > 0) {
    // One screen pixel at any zoom: the same line through the painter's
    // cosmetic stroker, many times faster than a stroked outline.
    pen.setCosmetic(true);
    pen.setWidthF(1);
  }
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, true);
  paintShapePrivate(painter);
  painter.restore();
  if (isEditable()) paintFocusRect(painter);
}

void KjShape::paintFocusRect(QPainter& painter) {
  painter.save();
  QPen pen(Qt::blue);
  pen.setWidth(0);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // getResizeRects also stores the squares, untranslated, so hit tests take image points without
  // m_offset.
  for (const QRectF& r : getResizeRects()) painter.drawRect(r.translated(m_offset));
  const QRectF label = getLabelUpdateRect();
  if (label.width() != 0 || label.height() != 0) {
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(label.translated(m_offset));
  }
  painter.restore();
}

void KjShape::addLook(LookHash& hash) const {
  hash.add(quint64(m_type)).add(m_pts).add(m_externPts).add(m_distPts).add(m_labelDiff);
  // Packs the flags into separate bits: visible adds 1, locked 2 and selected 4, so a visible,
  // selected, unlocked shape gives 5.
  hash.add(quint64(m_visible) | quint64(m_lock) << 1 | quint64(m_focus) << 2);
  hash.add(quint64(m_color.rgba64())).add(quint64(m_penWidth)).add(quint64(m_penStyle));
  hash.add(quint64(m_shownLabels)).add(getText());
}
