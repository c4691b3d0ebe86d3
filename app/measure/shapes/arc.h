// KjArc: the circular arc from p0 to p2 through p1, measured by its length,
// sweep angle and diameter. Three collinear points make no circle: the arc
// then measures nothing (-1), draws nothing and is hit on its chords.
#pragma once

#include "measure/shapes/measured_shape.h"

class KjArc : public KjMeasuredShape {
 public:
  KjArc() : KjMeasuredShape(SHAPE_ARC, 3, LABELBIT_LENGTH | LABELBIT_ANGLE | LABELBIT_DIAMETER, LABELBIT_DIAMETER) {}
  explicit KjArc(const KjShape* other) : KjMeasuredShape(other, 3) {}
  QRectF getDrawRect() const override;
  QPointF getLabelRoot() const override { return complete() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  double getLength() const override;
  double getAngle() const override;
  double getDiameter() const override;
  void paintShapePrivate(QPainter& painter) const override;

  // Start and end angle (degrees, counterclockwise, screen-up positive) of
  // the arc from p0 to p2 through p1; false when there is no circle.
  bool getAng(const QPointF& p0, const QPointF& p1, const QPointF& p2, double& start, double& end) const;
  bool getAng(double& start, double& end) const;
  // Distance of the centre to p0; -1 without a circle.
  double getRadius() const;
  QRectF getBorderRect(const QPointF& p0, const QPointF& p1, const QPointF& p2) const;
  // The square of the whole circle (radius to p1).
  QRectF getPaintRect() const;
  // The circle's centre; false when there is none.
  bool centre(QPointF* c) const;

 protected:
  QList<LabelLine> labelLines() const override;

 private:
  // A circle that exists and is not huge.
  bool drawable() const;
};
