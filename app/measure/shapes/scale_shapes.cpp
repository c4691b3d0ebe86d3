/*
 * Builds, hit-tests and paints the calibration line, the scale bar and the cross lines. For the
 * first two, setPt stores the point through KjShape and then calls updateExternShape, which fills
 * m_externPts with the four ends of the ticks. Painting and the update region only read those
 * stored ends, so a change to a point or to the bar's length must be followed by
 * updateExternShape. The cross lines keep no such ends and work straight from their two points,
 * with horizontal_ choosing the axis they may move along.
 */
#include "measure/shapes/scale_shapes.h"

#include <cmath>

#include "measure/core/look_hash.h"
#include "measure/shapes/geometry.h"

namespace {
constexpr double kCalibrationTickHalf = 30;
constexpr double kScaleBarTickHalf = 12;
constexpr double kScaleBarLabelRaise = 5;
constexpr double kCrossLineHitHalf = 4;

void DrawText(QPainter& painter, const QRectF& box, const QString& text) {
  painter.setPen(QPen(QColor(Qt::red), 1, Qt::SolidLine));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}
}  // namespace

void KjCalibrationShape::setPt(int i, const QPointF& p) {
  // An index equal to the number of points passes, so that the next point can be added; a larger
  // one would leave a gap.
  if (i < 0 || i > m_pts.size()) return;
  KjShape::setPt(i, p);
  if (complete()) updateExternShape();
}

double KjCalibrationShape::getLength() const { return complete() ? Distance(m_pts[0], m_pts[1]) : -1; }

QPointF KjCalibrationShape::getLabelRoot() const { return complete() ? Middle(m_pts[0], m_pts[1]) : QPointF(); }

// Each tick is its end point plus and minus n, a vector of length 30 at right angles to the line.
// For (0, 0) to (100, 0) theta is 0 and n is (0, 30), so the ticks run from y = 30 to y = -30 at x
// = 0 and x = 100. Swapping the two points gives the same theta.
void KjCalibrationShape::updateExternShape() {
  if (!complete()) return;
  const QPointF p0 = m_pts[0], p1 = m_pts[1];
  QPointF n(kCalibrationTickHalf, 0);
  if (std::abs(p0.x() - p1.x()) >= kShapeEpsilon) {
    const double theta = std::atan((p0.y() - p1.y()) / (p0.x() - p1.x()));
    n = kCalibrationTickHalf * QPointF(-std::sin(theta), std::cos(theta));
    m_externPts = {p0 + n, p0 - n, p1 + n, p1 - n};
  } else {
    // An upright line would divide by zero above, so n stays (30, 0). Minus comes first because n
    // tends to (-30, 0) as theta nears +90 degrees, which keeps the order of the ends the same.
    m_externPts = {p0 - n, p0 + n, p1 - n, p1 + n};
  }
}

QRegion KjCalibrationShape::getUpdateRegion(int tolerance) const {
  if (!complete()) return {};
  return lineRegion(m_pts[0], m_pts[1], tolerance) + lineRegion(getExternPt(0), getExternPt(1), tolerance) +
         lineRegion(getExternPt(2), getExternPt(3), tolerance);
}

QString KjCalibrationShape::getCalibrationText() const {
  return QString::number(getLength(), 'f', 2) + QLatin1Char(' ') + getUnitStr(UNIT_PX);
}

void KjCalibrationShape::paintShapePrivate(QPainter& painter) const {
  if (!complete()) return;
  line(painter, m_pts[0], m_pts[1]);
  dashedLine(painter, getExternPt(0), getExternPt(1));
  dashedLine(painter, getExternPt(2), getExternPt(3));
  const QString text = getCalibrationText();
  // The text is painted whatever m_shownLabels holds, since this type is made with no label bits.
  DrawText(painter, getLabelRect(text, 0).translated(m_offset), text);
}

KjScaleBar::KjScaleBar(const KjShape* other) : KjMeasuredShape(other, 1) {
  // The cast is valid only after the type check; a bar made from another type keeps length 0.
  if (other->type() == SHAPE_SCALEBAR) barLength_ = static_cast<const KjScaleBar*>(other)->barLength_;
}

void KjScaleBar::setBarLength(double length) {
  barLength_ = std::isfinite(length) && length >= 0 ? length : 0;
  // With no point set yet this does nothing, and setPt builds the ticks later from the stored
  // length.
  updateExternShape();
}

void KjScaleBar::setPt(int i, const QPointF& p) {
  if (i < 0 || i > m_pts.size()) return;
  KjShape::setPt(i, p);
  updateExternShape();
}

void KjScaleBar::updateExternShape() {
  if (m_pts.isEmpty()) return;
  // The point is the middle of the bar: at (100, 50) with length 80, h is 40 and the ticks stand
  // at x = 60 and x = 140, from y = 38 to y = 62.
  const double x = m_pts[0].x(), y = m_pts[0].y(), h = barLength_ * 0.5;
  m_externPts = {QPointF(x - h, y - kScaleBarTickHalf), QPointF(x - h, y + kScaleBarTickHalf),
                 QPointF(x + h, y - kScaleBarTickHalf), QPointF(x + h, y + kScaleBarTickHalf)};
}

QRectF KjScaleBar::getDrawRect() const {
  if (m_externPts.size() != 4) return {};
  // Ends 0 and 3 are the top left and bottom right corners, so this relies on the order set in
  // updateExternShape.
  const QPointF e0 = m_externPts[0], e3 = m_externPts[3];
  return QRectF(e0.x(), e0.y(), e3.x() - e0.x(), e3.y() - e0.y());
}

QRegion KjScaleBar::getUpdateRegion(int tolerance) const {
  if (!complete()) return {};
  const double x = m_pts[0].x(), y = m_pts[0].y(), h = barLength_ * 0.5;
  return lineRegion(QPointF(x - h, y), QPointF(x + h, y), tolerance) +
         lineRegion(getExternPt(0), getExternPt(1), tolerance) + lineRegion(getExternPt(2), getExternPt(3), tolerance);
}

void KjScaleBar::paintShapePrivate(QPainter& painter) const {
  if (!complete()) return;
  const double x = m_pts[0].x(), y = m_pts[0].y(), h = barLength_ * 0.5;
  line(painter, QPointF(x - h, y), QPointF(x + h, y));
  line(painter, getExternPt(0), getExternPt(1));
  line(painter, getExternPt(2), getExternPt(3));
  if (!(m_shownLabels & LABELBIT_LENGTH)) return;
  const QString text = getLabelText(LABEL_LENGTH, 0);
  // Only the top edge of the box moves up by 5, so the vertically centred text rises by 2.5.
  DrawText(painter, getLabelRect(text, 0).adjusted(0, -kScaleBarLabelRaise, 0, 0).translated(m_offset), text);
}

void KjScaleBar::addLook(LookHash& hash) const {
  KjShape::addLook(hash);
  // The length is not part of the points, so it has to be added for a bar of another length to
  // hash differently.
  hash.add(barLength_);
}

KjCrossLine::KjCrossLine(eShapeType type, bool horizontal) : KjMeasuredShape(type, 2, 0, 0), horizontal_(horizontal) {
  m_color = QColor(Qt::red);
  m_penWidth = 0;
  m_penStyle = PEN_SOLID;
}

bool KjCrossLine::isMoved(const QPointF& p) {
  if (m_pts.size() < 2 || !m_visible || m_lock) return false;
  const QPointF p0 = m_pts[0], p1 = m_pts[1];
  // The band reaches 4 to each side of the line: one at y = 100 is hit from 96 to 104.
  // normalized() handles points stored right to left or bottom to top.
  const QRectF band =
      horizontal_
          ? QRectF(p0.x(), p0.y() - kCrossLineHitHalf, p1.x() - p0.x(), p1.y() - p0.y() + 2 * kCrossLineHitHalf)
          : QRectF(p0.x() - kCrossLineHitHalf, p0.y(), p1.x() - p0.x() + 2 * kCrossLineHitHalf, p1.y() - p0.y());
  return band.normalized().contains(p);
}

void KjCrossLine::moveDiff(const QPointF& d) {
  // The part of the step along the line is dropped: (3, 7) moves a horizontal line by (0, 7).
  const QPointF step = horizontal_ ? QPointF(0, d.y()) : QPointF(d.x(), 0);
  for (QPointF& p : m_pts) p += step;
}

QList<QRectF> KjCrossLine::getResizeRects() {
  KjShape::getResizeRects();
  // The middle handle is appended to what the base call leaves in m_resizeRects, so that call has
  // to come first.
  if (m_pts.size() >= 2) m_resizeRects.append(handleRect(Middle(m_pts[0], m_pts[1])));
  return m_resizeRects;
}

QRegion KjCrossLine::getUpdateRegion(int tolerance) const {
  return m_pts.size() >= 2 ? lineRegion(m_pts[0], m_pts[1], tolerance) : QRegion();
}

void KjCrossLine::paintShapePrivate(QPainter& painter) const {
  if (m_pts.size() >= 2) line(painter, m_pts[0], m_pts[1]);
}
