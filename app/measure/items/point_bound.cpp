/*
 * Clamps an edited point, given in the record's unit, to the image: at ratio 0.5 and 640 pixels
 * width, x = 400 becomes 320.
 */
#include "measure/items/point_bound.h"

#include <algorithm>

#include "measure/host_access.h"
#include "measure/shape.h"

QPointF BoundEditedPoint(const QPointF& point) {
  const double ratio = CurrentUnitRatio();
  const double w = KjShape::m_fW * ratio;
  const double h = KjShape::m_fH * ratio;
  // Without a frame there is no upper bound.
  const double x = std::max(point.x(), 0.0);
  const double y = std::max(point.y(), 0.0);
  return {w > 0 ? std::min(x, w) : x, h > 0 ? std::min(y, h) : y};
}
