// KjCurve: the freehand polyline, open, measured by its length. It keeps
// every point the mouse gave; it is hit within 5 pixels of its drawn
// segments (never of the chord back to its first point), shows handles on
// its first and last point and is only moved as a whole.
#pragma once

#include "measure/shapes/measured_shape.h"

class KjCurve : public KjMeasuredShape {
 public:
  KjCurve() : KjMeasuredShape(SHAPE_CURVE, 0, LABELBIT_LENGTH, LABELBIT_LENGTH) {}
  explicit KjCurve(const KjShape* other) : KjMeasuredShape(other, 0) {}
  // Visible, not locked and within 5 pixels of a segment (the position
  // rounded to whole pixels, as for every shape).
  bool isMoved(const QPointF& p) override;
  bool isResized(const QPointF&) const override { return false; }
  QList<QRectF> getResizeRects() override;
  QPointF getLabelRoot() const override { return ready() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  // 0 below two points.
  double getLength() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  bool ready() const override { return m_pts.size() >= 2; }
  QList<LabelLine> labelLines() const override;
};

// Whether `p` lies within `tolerance` of the segment a-b.
bool NearSegment(const QPointF& p, const QPointF& a, const QPointF& b, double tolerance);
