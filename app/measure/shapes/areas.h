// The area shapes: KjRect and KjEllipse, spanned by two opposite corners
// (in any arrangement) and resized by eight box handles, and KjPolygon,
// closed from its last vertex back to the first and resized by vertex.
// The rectangle and the ellipse are hit on a frame (a ring) about their
// outline, the polygon on bands along its edges.
#pragma once

#include <algorithm>
#include <cmath>

#include "measure/shapes/measured_shape.h"

// What the rectangle and the ellipse share: the box, its eight handles,
// the label above the middle of its top edge and the band hit region.
class KjBoxShape : public KjMeasuredShape {
 public:
  QList<QRectF> getResizeRects() override;
  QPointF getLabelRoot() const override;
  QRegion getUpdateRegion(int tolerance) const override;

 protected:
  KjBoxShape(eShapeType type, tagShapeLabel supported, tagShapeLabel shown)
      : KjMeasuredShape(type, 2, supported, shown) {}
  explicit KjBoxShape(const KjShape* other) : KjMeasuredShape(other, 2) {}
  double dx() const { return std::abs(m_pts.first().x() - m_pts.last().x()); }
  double dy() const { return std::abs(m_pts.first().y() - m_pts.last().y()); }
};

class KjRect : public KjBoxShape {
 public:
  KjRect() : KjBoxShape(SHAPE_RECT, LABELBIT_LENGTHWIDTH | LABELBIT_AREA | LABELBIT_PERIMETER, LABELBIT_LENGTHWIDTH) {}
  explicit KjRect(const KjShape* other) : KjBoxShape(other) {}
  // The horizontal side, the vertical side.
  double getLength() const override { return m_pts.size() >= 2 ? dx() : -1; }
  double getWidth() const override { return m_pts.size() >= 2 ? dy() : -1; }
  QPointF getStartPt() const override { return getPt(0); }
  QPointF getEndPt() const override { return m_pts.size() >= 2 ? m_pts[1] : QPointF(); }
  double getPerimeter() const override { return m_pts.size() >= 2 ? 2 * (dx() + dy()) : -1; }
  double getArea() const override { return m_pts.size() >= 2 ? dx() * dy() : -1; }
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  QList<LabelLine> labelLines() const override;
};

class KjEllipse : public KjBoxShape {
 public:
  KjEllipse() : KjBoxShape(SHAPE_ELLIPSE, LABELBIT_AXES, LABELBIT_AXES) {}
  explicit KjEllipse(const KjShape* other) : KjBoxShape(other) {}
  double getLongAxis() const override { return m_pts.size() >= 2 ? std::max(dx(), dy()) : -1; }
  double getShortAxis() const override { return m_pts.size() >= 2 ? std::min(dx(), dy()) : -1; }
  // Ramanujan's second approximation; 0 when both axes are 0.
  double getPerimeter() const override;
  double getArea() const override;
  void paintShapePrivate(QPainter& painter) const override;
  // The dashed axes through the middle of the box.
  void drawAxis(QPainter& painter) const;

 protected:
  QList<LabelLine> labelLines() const override;
};

class KjPolygon : public KjMeasuredShape {
 public:
  KjPolygon()
      : KjMeasuredShape(SHAPE_POLYGON, 0, LABELBIT_PERIMETER | LABELBIT_AREA, LABELBIT_PERIMETER | LABELBIT_AREA) {}
  explicit KjPolygon(const KjShape* other) : KjMeasuredShape(other, 0) {}
  QPointF getLabelRoot() const override { return ready() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  double getPerimeter() const override;
  double getArea() const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  bool ready() const override { return m_pts.size() >= 2; }
  QList<LabelLine> labelLines() const override;
};
