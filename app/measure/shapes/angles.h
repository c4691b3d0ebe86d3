// The angles: KjAngle (p0, the vertex p1, p2) measures the angle at its
// vertex; Kj4PtAngle the angle between the directions p0->p1 and p2->p3 of
// two arrows, with dashed extensions to their intersection. Both draw the
// angle as a dashed arc of radius 20 and label it in degrees.
#pragma once

#include "measure/shapes/measured_shape.h"

class KjAngle : public KjMeasuredShape {
 public:
  KjAngle() : KjMeasuredShape(SHAPE_ANGLE, 3, LABELBIT_ANGLE, LABELBIT_ANGLE) {}
  explicit KjAngle(const KjShape* other) : KjMeasuredShape(other, 3) {}
  QPointF getLabelRoot() const override { return complete() ? m_pts[1] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  double getAngle() const override;
  void paintShapePrivate(QPainter& painter) const override;
  void drawAuxLine(QPainter& painter) const;

 protected:
  QList<LabelLine> labelLines() const override;
};

class Kj4PtAngle : public KjMeasuredShape {
 public:
  Kj4PtAngle() : KjMeasuredShape(SHAPE_ANGLE4PT, 4, LABELBIT_ANGLE, LABELBIT_ANGLE) {}
  explicit Kj4PtAngle(const KjShape* other) : KjMeasuredShape(other, 4) {}
  QPointF getLabelRoot() const override { return complete() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  double getAngle() const override;
  void paintShapePrivate(QPainter& painter) const override;
  // The barb ends of an arrow head at `to` (8 back, 5.28 to each side).
  void calArrowPt(const QPointF& from, const QPointF& to, QPointF& barb1, QPointF& barb2) const;
  // The dashed arc at `x` from the direction of `a` to that of `b`, and a
  // dashed ray of 80 towards `a` (rayToA) or `b` (rayToB).
  void drawAuxLine(const QPointF& x, const QPointF& a, const QPointF& b, QPainter& painter, bool rayToA,
                   bool rayToB) const;
  // The intersection of the two lines; false for parallel lines, for lines
  // meeting more than 10^6 pixels away, and for a meeting at (0, 0), which
  // counts as none.
  bool intersection(QPointF* x) const;

 protected:
  QList<LabelLine> labelLines() const override;

 private:
  void arrow(QPainter& painter, const QPointF& from, const QPointF& to) const;
};
