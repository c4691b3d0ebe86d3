// The circles: KjCircle (centre, then a point on the rim), Kj2PtCircle (the
// two ends of a diameter) and Kj3PtCircle (three points on the rim).
// Labelled with their diameter (area and perimeter on demand); hit on a
// ring about the circle line. The centre handle (0, 2 or 3) moves the
// whole circle, every other handle its point.
#pragma once

#include <QLineF>

#include "measure/shapes/measured_shape.h"

class KjCircleShape : public KjMeasuredShape {
 public:
  bool isMoved(const QPointF& p) override;
  bool isResized(const QPointF& p) const override;
  QRectF getDrawRect() const override;
  QList<QRectF> getResizeRects() override;
  QRegion getUpdateRegion(int tolerance) const override;
  double getDiameter() const override;
  double getPerimeter() const override;
  double getArea() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  KjCircleShape(eShapeType type, int completeCount, int centreHandle);
  KjCircleShape(const KjShape* other, int completeCount, int centreHandle)
      : KjMeasuredShape(other, completeCount), centreHandle_(centreHandle) {}
  QList<LabelLine> labelLines() const override;
  // Centre and diameter of a complete circle.
  virtual QPointF centre() const = 0;
  virtual double diameter() const = 0;
  // The dashed diameter.
  virtual QLineF diameterLine() const = 0;

 private:
  const int centreHandle_;
};

class KjCircle : public KjCircleShape {
 public:
  KjCircle() : KjCircleShape(SHAPE_CIRCLE, 2, 0) {}
  explicit KjCircle(const KjShape* other) : KjCircleShape(other, 2, 0) {}
  QPointF getLabelRoot() const override { return complete() ? m_pts[0] : QPointF(); }

 protected:
  QPointF centre() const override { return m_pts[0]; }
  double diameter() const override;
  QLineF diameterLine() const override;
};

class Kj2PtCircle : public KjCircleShape {
 public:
  Kj2PtCircle() : KjCircleShape(SHAPE_CIRCLE2PT, 2, 2) {}
  explicit Kj2PtCircle(const KjShape* other) : KjCircleShape(other, 2, 2) {}
  QPointF getLabelRoot() const override;

 protected:
  QPointF centre() const override;
  double diameter() const override;
  QLineF diameterLine() const override;
};

class Kj3PtCircle : public KjCircleShape {
 public:
  Kj3PtCircle() : KjCircleShape(SHAPE_CIRCLE3PT, 3, 3) {}
  explicit Kj3PtCircle(const KjShape* other) : KjCircleShape(other, 3, 3) {}
  QPointF getLabelRoot() const override { return m_pts.size() >= 3 ? m_pts[0] : QPointF(); }
  // The circumcentre; point 0 for collinear points, (0, 0) below 3 points.
  QPointF getCenter() const;

 protected:
  QPointF centre() const override { return getCenter(); }
  double diameter() const override;
  QLineF diameterLine() const override;
};
