// Shapes measured against lines the program holds parallel or perpendicular
// to a first line (points 0 and 1): KjParallel (a second line parallel to
// it; the distance between them), KjTwoParallels (two pairs of parallels;
// the distance between the pairs' centre lines), KjVertical (a free point;
// its distance to the line) and Kj4PtVertical (a perpendicular second
// line; both lengths). On a complete shape a handle only slides its point
// along its own line, so the directions and the distance drawn stay.
#pragma once

#include "measure/shapes/measured_shape.h"

class KjParallel : public KjMeasuredShape {
 public:
  KjParallel() : KjMeasuredShape(SHAPE_PARALLEL, 4, LABELBIT_DISTANCE, LABELBIT_DISTANCE) {}
  explicit KjParallel(const KjShape* other) : KjMeasuredShape(other, 4) {}
  void setPt(int i, const QPointF& p) override;
  QPointF getLabelRoot() const override;
  QRegion getUpdateRegion(int tolerance) const override;
  void updateDistPts() override;
  double getDistance() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  QList<LabelLine> labelLines() const override;
};

class KjTwoParallels : public KjMeasuredShape {
 public:
  KjTwoParallels() : KjMeasuredShape(SHAPE_TWOPARALLELS, 8, LABELBIT_DISTANCE, LABELBIT_DISTANCE) {}
  explicit KjTwoParallels(const KjShape* other) : KjMeasuredShape(other, 8) {}
  void setPt(int i, const QPointF& p) override;
  QPointF getLabelRoot() const override;
  QRegion getUpdateRegion(int tolerance) const override;
  void updateExternShape() override;
  void updateDistPts() override;
  double getDistance() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  QList<LabelLine> labelLines() const override;
};

class KjVertical : public KjMeasuredShape {
 public:
  KjVertical() : KjMeasuredShape(SHAPE_VERTICAL, 3, LABELBIT_DISTANCE, LABELBIT_DISTANCE) {}
  explicit KjVertical(const KjShape* other) : KjMeasuredShape(other, 3) {}
  void setPt(int i, const QPointF& p) override;
  QPointF getLabelRoot() const override;
  QRegion getUpdateRegion(int tolerance) const override;
  void updateDistPts() override;
  double getDistance() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  QList<LabelLine> labelLines() const override;
};

class Kj4PtVertical : public KjMeasuredShape {
 public:
  Kj4PtVertical() : KjMeasuredShape(SHAPE_VERTICAL4PT, 4, LABELBIT_LENGTH, LABELBIT_LENGTH) {}
  explicit Kj4PtVertical(const KjShape* other) : KjMeasuredShape(other, 4) {}
  void setPt(int i, const QPointF& p) override;
  QPointF getLabelRoot() const override { return complete() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  void updateDistPts() override;
  double getLength() const override;
  double getLength2() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  QList<LabelLine> labelLines() const override;
};
