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

// A line held to one axis: it keeps the other coordinate of its first point
// (moves and flips shift it like any point). Hit inside the box from its
// first to its second point along the axis and 4 pixels to either side.
class KjAxisLine : public KjLineShape {
 public:
  bool isMoved(const QPointF& p) override;
  void setPt(int i, const QPointF& p) override;

 protected:
  KjAxisLine(eShapeType type, bool horizontal) : KjLineShape(type), horizontal_(horizontal) {}
  KjAxisLine(const KjShape* other, bool horizontal) : KjLineShape(other), horizontal_(horizontal) {}

 private:
  // The coordinate along the line, and the one across it.
  double along(const QPointF& p) const { return horizontal_ ? p.x() : p.y(); }
  double across(const QPointF& p) const { return horizontal_ ? p.y() : p.x(); }
  QPointF make(double alongValue, double acrossValue) const {
    return horizontal_ ? QPointF(alongValue, acrossValue) : QPointF(acrossValue, alongValue);
  }
  const bool horizontal_;
};

class KjHLine : public KjAxisLine {
 public:
  KjHLine() : KjAxisLine(SHAPE_HLINE, true) {}
  explicit KjHLine(const KjShape* other) : KjAxisLine(other, true) {}
};

class KjVLine : public KjAxisLine {
 public:
  KjVLine() : KjAxisLine(SHAPE_VLINE, false) {}
  explicit KjVLine(const KjShape* other) : KjAxisLine(other, false) {}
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
