/*
 * Turns a shape's measurements into label lines and draws them with the auxiliary lines. A
 * subclass lists its candidate rows in labelLines; shownLines keeps those that are switched on and
 * measured, asking labelMetric, which calls the virtual getters. Painting and the label rectangle
 * both use that list, so they agree on which lines there are and in which order.
 */
#include "measure/shapes/measured_shape.h"

#include <cmath>

namespace {
// Labels stand above a root at most this far from the image origin (the
// root of an almost straight circle pair lies about as far away as its
// centres).
constexpr double kFarthestLabelRoot = 1e6;
}  // namespace

KjMeasuredShape::KjMeasuredShape(eShapeType type, int completeCount, tagShapeLabel supported, tagShapeLabel shown)
    : KjShape(type), completeCount_(completeCount) {
  m_supportedLabels = supported;
  m_shownLabels = shown;
}

// Index 2 picks the second length or diameter; 0 and 1 both mean the first.
double KjMeasuredShape::labelMetric(eLabel label, int index) const {
  switch (label) {
    case LABEL_PERIMETER:
      return getPerimeter();
    case LABEL_AREA:
      return getArea();
    case LABEL_LONGAXIS:
      return getLongAxis();
    case LABEL_SHORTAXIS:
      return getShortAxis();
    case LABEL_LENGTH:
      return index == 2 ? getLength2() : getLength();
    case LABEL_ANGLE:
      return getAngle();
    case LABEL_DISTANCE:
      return getDistance();
    case LABEL_DIAMETER:
      return index == 2 ? getDiameter2() : getDiameter();
    case LABEL_WIDTH:
      return getWidth();
    // The position has no single number. The 0 returned for it passes the >= 0 test of shownLines,
    // so its line is kept.
    case LABEL_POSITION:
      break;
  }
  return 0;
}

QList<LabelLine> KjMeasuredShape::shownLines(std::initializer_list<LabelRow> rows) const {
  QList<LabelLine> lines;
  for (const LabelRow& row : rows) {
    // A value that could not be measured (-1) gets no line.
    if ((m_shownLabels & row.bit) && labelMetric(row.label, row.index) >= 0) lines.append({row.label, row.index});
  }
  return lines;
}

bool KjMeasuredShape::labelRootNear() const {
  // A root that is not a number fails both comparisons and counts as far.
  const QPointF root = getLabelRoot();
  return std::abs(root.x()) <= kFarthestLabelRoot && std::abs(root.y()) <= kFarthestLabelRoot;
}

QRectF KjMeasuredShape::getLabelUpdateRect() const {
  if (!ready() || !labelRootNear()) return {};
  QList<QString> texts;
  // Collected in painting order, because the position in the list decides the height of a line in
  // the stack.
  for (const LabelLine& l : labelLines()) texts.append(getLabelText(l.label, l.index));
  return labelUpdateRect(texts);
}

void KjMeasuredShape::paintLabels(QPainter& painter) const {
  // The hint is not restored, so whatever is drawn after the labels is drawn without antialiasing
  // too.
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (!labelRootNear()) return;
  const QList<LabelLine> lines = labelLines();
  for (int i = 0; i < lines.size(); ++i) paintLabel(painter, lines[i].label, lines[i].index, i);
}

void KjMeasuredShape::dashedLine(QPainter& painter, const QPointF& a, const QPointF& b) const {
  // Saved and restored so that the dashes do not carry over to solid lines drawn later with the
  // same painter.
  painter.save();
  QPen pen = painter.pen();
  pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  painter.drawLine(a + m_offset, b + m_offset);
  painter.restore();
}

void KjMeasuredShape::line(QPainter& painter, const QPointF& a, const QPointF& b) const {
  painter.drawLine(a + m_offset, b + m_offset);
}
