// Shapes of two circles: KjTwoCircles (each by its centre and a rim
// point), Kj3PtTwoCircles (each through three points; its distance points
// are the two centres, whose handles 6 and 7 move a whole circle) and
// KjAnnulus (two circles about one centre: the diameters, the ring width as
// the distance and the ring area). All report true diameters (2 x radius).
#pragma once

#include "measure/shapes/measured_shape.h"

class KjTwoCircles : public KjMeasuredShape {
 public:
  KjTwoCircles()
      : KjMeasuredShape(SHAPE_TWOCIRCLES, 4, 0x400 | LABELBIT_DISTANCE | LABELBIT_DIAMETER, LABELBIT_DISTANCE) {}
  explicit KjTwoCircles(const KjShape* other) : KjMeasuredShape(other, 4) {}
  QRectF getDrawRect() const override;
  QPointF getLabelRoot() const override;
  QRegion getUpdateRegion(int tolerance) const override;
  double getDiameter() const override;
  double getDiameter2() const override;
  double getDistance() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  QList<LabelLine> labelLines() const override;
};

class Kj3PtTwoCircles : public KjMeasuredShape {
 public:
  Kj3PtTwoCircles()
      : KjMeasuredShape(SHAPE_TWOCIRCLES3PT, 6, LABELBIT_DISTANCE | LABELBIT_DIAMETER, LABELBIT_DISTANCE) {}
  explicit Kj3PtTwoCircles(const KjShape* other) : KjMeasuredShape(other, 6) {}
  void setPt(int i, const QPointF& p) override;
  QRectF getDrawRect() const override;
  QList<QRectF> getResizeRects() override;
  QPointF getLabelRoot() const override;
  QRegion getUpdateRegion(int tolerance) const override;
  void updateDistPts() override;
  double getDiameter() const override;
  double getDiameter2() const override;
  double getDistance() const override;
  void paintShapePrivate(QPainter& painter) const override;
  // The circles' centres: the circumcentre, the circle's first point when
  // its points are collinear, (0, 0) before its points exist.
  QPointF getCenter1() const;
  QPointF getCenter2() const;

 protected:
  QList<LabelLine> labelLines() const override;

 private:
  double radius1() const;
  double radius2() const;
};

class KjAnnulus : public KjMeasuredShape {
 public:
  KjAnnulus() : KjMeasuredShape(SHAPE_ANNULUS, 3, LABELBIT_DIAMETER, LABELBIT_DIAMETER) {}
  explicit KjAnnulus(const KjShape* other) : KjMeasuredShape(other, 3) {}
  QRectF getDrawRect() const override;
  QPointF getLabelRoot() const override { return complete() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  double getDiameter() const override;
  double getDiameter2() const override;
  double getArea() const override;
  double getDistance() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  QList<LabelLine> labelLines() const override;
};
