// KjShape's labels (names, values in the calibrated unit, boxes) and its
// record for the measurement table.
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <iterator>

#include "base/map_loader.h"
#include "measure/core/host_access.h"
#include "measure/core/shape.h"

namespace {

// Name keys and suffixes of the labels, indexed by eLabel.
struct LabelNameRow {
  const char* key;  // null: no name
  // Tells apart labels that share a key: long axis, short axis and diameter use the same one with
  // "A", "B" and nothing.
  const char* suffix;
};
// The order must follow eLabel, as getLabelName indexes it directly. The position has no key, so
// its label starts with the coordinates.
constexpr LabelNameRow kLabelNames[] = {
    {"ids_perimeter", ""}, {"ids_sheet4", ""}, {"ids_sheet3", "A"}, {"ids_sheet3", "B"}, {"ids_sheet5", ""},
    {nullptr, ""},         {"ids_angle", ""},  {"ids_sheet9", ""},  {"ids_sheet3", ""},  {"ids_width", ""},
};

// Guards the table lookup and the switch against values cast from other integers; with ten rows, 9
// passes and 10 does not.
bool IsLabel(eLabel label) { return int(label) >= 0 && int(label) < int(std::size(kLabelNames)); }

QString Fixed2(double value) { return QString::number(value, 'f', 2); }

}  // namespace

QRectF KjShape::getLabelRect(const QString& text, int line) const {
  const QFontMetricsF metrics(m_font);
  const double w = metrics.horizontalAdvance(text);
  const double lh = 1.2 * metrics.height();
  const QPointF root = getLabelRoot();
  return QRectF(m_labelDiff + QPointF(root.x() - 0.5 * w, root.y() - lh * (line + 1)), QSizeF(w, lh));
}

QRectF KjShape::labelUpdateRect(const QList<QString>& lines) const {
  QRegion covered;
  for (int i = 0; i < lines.size(); ++i) covered += getLabelRect(lines[i], i).toAlignedRect();
  // No lines give an empty rectangle, which the label code in the base class reads as "no label".
  return covered.isEmpty() ? QRectF() : QRectF(covered.boundingRect());
}

QString KjShape::getLabelName(eLabel label) const {
  if (m_type == SHAPE_SCALEBAR || m_type == SHAPE_CALIBRATION) return QString();
  if (!IsLabel(label) || !kLabelNames[label].key) return QString(QLatin1String(""));
  return MapLoader::value(kLabelNames[label].key) + QLatin1String(kLabelNames[label].suffix);
}

QString KjShape::getLabelValue(eLabel label, int index) const {
  if (!IsLabel(label)) return QString();
  // The factor from pixels to the current unit. Lengths take it once and areas twice: at 0.5, a
  // length of 20 pixels shows 10.00 and an area of 200 shows 50.00. Angles are left unscaled.
  const double ratio = CurrentUnitRatio();
  switch (label) {
    case LABEL_PERIMETER:
      return Fixed2(getPerimeter() * ratio);
    case LABEL_AREA:
      return Fixed2(getArea() * ratio * ratio);
    case LABEL_LONGAXIS:
      return Fixed2(getLongAxis() * ratio);
    case LABEL_SHORTAXIS:
      return Fixed2(getShortAxis() * ratio);
    case LABEL_LENGTH: {
      // Index 2 picks the second length; any other index, 0 included, picks the first. The
      // diameter below follows the same rule.
      const double v = (index == 2 ? getLength2() : getLength()) * ratio;
      if (m_type == SHAPE_SCALEBAR) {
        // A whole length shows without decimals; the length went to pixels
        // and back, so it is whole when its two-decimal figure is.
        const QString fixed = Fixed2(v);
        // 100.0000001 formats as "100.00" and is cut to "100", while 99.5 stays "99.50". Values
        // below 1 in size keep their decimals, so zero reads "0.00".
        if (std::abs(v) >= 1 && fixed.endsWith(QLatin1String(".00"))) return fixed.chopped(3);
        return fixed;
      }
      return Fixed2(v);
    }
    case LABEL_POSITION: {
      const QPointF p = getPosition() * ratio;
      return QStringLiteral("(%1,%2)").arg(Fixed2(p.x()), Fixed2(p.y()));
    }
    case LABEL_ANGLE:
      return Fixed2(getAngle());
    case LABEL_DISTANCE:
      return Fixed2(getDistance() * ratio);
    case LABEL_DIAMETER:
      return Fixed2((index == 2 ? getDiameter2() : getDiameter()) * ratio);
    case LABEL_WIDTH:
      return Fixed2(getWidth() * ratio);
  }
  return QString();
}

QString KjShape::getLabelText(eLabel label, int index) const {
  const QString name = getLabelName(label);
  QString text = name;
  if (index > 0) text += QString::number(index);
  if (!name.isEmpty()) text += QLatin1Char(':');
  text += getLabelValue(label, index);
  if (label == LABEL_ANGLE) {
    text += QChar(0x00B0);
  } else {
    text += getUnitStr(CurrentUnit());
    // The squared sign follows the unit, matching the ratio applied twice in getLabelValue.
    if (label == LABEL_AREA) text += QChar(0x00B2);
  }
  text += QLatin1Char(' ');
  return text;
}

void KjShape::paintLabel(QPainter& painter, eLabel label, int index, int line) const {
  painter.setPen(QPen(QColor(Qt::red), 1, Qt::SolidLine));
  const QString text = getLabelText(label, index);
  const QRectF box = getLabelRect(text, line).translated(m_offset);
  // Left-aligned and centred vertically in its box, drawn at its baseline
  // (the painter lays no text out for a point).
  const QFontMetricsF metrics(painter.font());
  // The metrics come from the painter's font and the box from m_font, so the painter must carry
  // m_font, as paintShape arranges. In a box 24 high, text 20 high starts 2 below the top, and the
  // ascent leads from there to the baseline.
  painter.drawText(QPointF(box.left(), box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent()), text);
}

void KjShape::getInfo(const int& index, tagShapeItem* item) {
  if (!item) return;
  const double ratio = CurrentUnitRatio();
  item->index = index;
  item->type = int(m_type);
  item->name = m_name;
  item->visible = m_visible;
  item->lock = m_lock;
  item->lineWidth = m_penWidth;
  item->penStyle = int(m_penStyle);
  item->color = m_color;
  item->supportedLabels = m_supportedLabels;
  item->shownLabels = m_shownLabels;
  item->text = getText();
  // The scaling keeps the marks for "absent": a point of (0, 0) stays (0, 0), and -1 stays
  // negative under a positive ratio, whatever its size becomes.
  item->start = getStartPt() * ratio;
  item->end = getEndPt() * ratio;
  item->center = getCenterPt() * ratio;
  item->width = getWidth() * ratio;
  item->distance = getDistance() * ratio;
  item->diameter = getDiameter() * ratio;
  item->perimeter = getPerimeter() * ratio;
  item->area = getArea() * ratio * ratio;
  item->angle = getAngle();
  // Compared before scaling, as -1 times the ratio would no longer equal -1. Two lengths are
  // written as one quoted field, a single one as a bare number. If neither is measured the string
  // is left untouched, so in a fresh record it stays null.
  if (getLength2() != -1) {
    // Formatted by Qt, never by the C library: its decimal point follows the
    // locale, and a comma would split the CSV field.
    item->length = QStringLiteral("\"%1,%2\"").arg(getLength() * ratio, 0, 'f', 6).arg(getLength2() * ratio, 0, 'f', 6);
  } else if (getLength() != -1) {
    item->length = QString::number(getLength() * ratio, 'g', 6);
  }
}
