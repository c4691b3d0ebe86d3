/*
 * Compares two shape records field by field, stopping at the first difference.
 */
#include "measure/items/record_compare.h"

#include <cmath>

namespace {
// An absolute bound: 2.0000005 counts as 2, 2.00001 does not. NaN is near nothing, itself
// included, so a NaN in a measured value always reads as a change.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }
}  // namespace

bool SameShapeItem(const tagShapeItem& a, const tagShapeItem& b) {
  return a.visible == b.visible && a.lock == b.lock && a.type == b.type && a.name == b.name && a.color == b.color &&
         a.lineWidth == b.lineWidth && a.penStyle == b.penStyle && a.supportedLabels == b.supportedLabels &&
         a.shownLabels == b.shownLabels && a.text == b.text && a.length == b.length && a.center == b.center &&
         a.start == b.start && a.end == b.end && Near(a.angle, b.angle) && Near(a.diameter, b.diameter) &&
         Near(a.perimeter, b.perimeter) && Near(a.area, b.area) && Near(a.distance, b.distance) &&
         Near(a.width, b.width);
}
