// The bound of an edited point: each coordinate in [0, image extent], the
// extent in the record's unit (the frame's width and height in pixels times
// the current pixel-to-unit ratio; no upper bound without a frame).
#pragma once

#include <QPointF>

QPointF BoundEditedPoint(const QPointF& point);
