// The straight-line shapes, complete with two points (start, end) and
// labelled with their length at the middle: KjHLine held horizontal (it
// keeps the y of its first point), KjVLine held vertical, KjArbLine at any
// angle and KjArrow, a line with its head at the second point (the tip).
// Handle k moves point k.
#pragma once

#include "measure/shape.h"

// What the four lines share: the length, the end points, the label at the
// middle and the band around the segment as hit region.
class KjLineShape : public KjShape {
 public:
  bool isMoved(const QPointF& p) override;
  double getLength() const override;
  QPointF getStartPt() const override { return getPt(0); }
  QPointF getEndPt() const override { return m_pts.size() >= 2 ? m_pts[1] : QPointF(); }
  QPointF getLabelRoot() const override;
  QRectF getLabelUpdateRect() const override;
  QRegion getUpdateRegion(int tolerance) const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  explicit KjLineShape(eShapeType type);
  explicit KjLineShape(const KjShape* other) : KjShape(other) {}
  bool complete() const { return m_pts.size() == 2; }
  // Draws the length label when it is shown (antialiasing off).
  void paintLengthLabel(QPainter& painter) const;
};

class KjHLine : public KjLineShape {
 public:
  KjHLine() : KjLineShape(SHAPE_HLINE) {}
  explicit KjHLine(const KjShape* other) : KjLineShape(other) {}
  // Hit inside the box from x0 to x1 and 4 pixels above and below.
  bool isMoved(const QPointF& p) override;
  void setPt(int i, const QPointF& p) override;
};

class KjVLine : public KjLineShape {
 public:
  KjVLine() : KjLineShape(SHAPE_VLINE) {}
  explicit KjVLine(const KjShape* other) : KjLineShape(other) {}
  bool isMoved(const QPointF& p) override;
  void setPt(int i, const QPointF& p) override;
};

class KjArbLine : public KjLineShape {
 public:
  KjArbLine() : KjLineShape(SHAPE_ARBLINE) {}
  explicit KjArbLine(const KjShape* other) : KjLineShape(other) {}
};

// The head points are extern points 0 and 1: 24 pixels back from the tip
// along the shaft and 15.84 pixels to either side.
class KjArrow : public KjLineShape {
 public:
  KjArrow() : KjLineShape(SHAPE_ARROW) {}
  explicit KjArrow(const KjShape* other) : KjLineShape(other) {}
  void setPt(int i, const QPointF& p) override;
  void updateExternShape() override;
  QRegion getUpdateRegion(int tolerance) const override;
  void paintShapePrivate(QPainter& painter) const override;
};
