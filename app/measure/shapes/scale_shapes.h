// The special shapes: KjCalibrationShape, the line a user stretches over a
// known distance while calibrating (ticks of 60 across its ends, its length
// always in pixels); KjScaleBar, a horizontal bar of a fixed length in
// pixels about its one point, with ticks of 24 and its length as label;
// and the cross lines KjCrossHLine and KjCrossVLine, which only move across
// themselves. None of their labels can be dragged.
#pragma once

#include "measure/shapes/measured_shape.h"

class KjCalibrationShape : public KjMeasuredShape {
 public:
  KjCalibrationShape() : KjMeasuredShape(SHAPE_CALIBRATION, 2, 0, 0) {}
  explicit KjCalibrationShape(const KjShape* other) : KjMeasuredShape(other, 2) {}
  void setPt(int i, const QPointF& p) override;
  QRectF getLabelUpdateRect() const override { return {}; }
  QPointF getLabelRoot() const override;
  QRegion getUpdateRegion(int tolerance) const override;
  double getLength() const override;
  void updateExternShape() override;
  void paintShapePrivate(QPainter& painter) const override;
  // The length with two decimals and "px".
  QString getCalibrationText() const;
};

class KjScaleBar : public KjMeasuredShape {
 public:
  KjScaleBar() : KjMeasuredShape(SHAPE_SCALEBAR, 1, LABELBIT_LENGTH, LABELBIT_LENGTH) {}
  explicit KjScaleBar(const KjShape* other);
  bool isResized(const QPointF&) const override { return false; }
  void setPt(int i, const QPointF& p) override;
  QRectF getDrawRect() const override;
  QList<QRectF> getResizeRects() override { return m_resizeRects = {}; }
  QRectF getLabelUpdateRect() const override { return {}; }
  QPointF getLabelRoot() const override { return complete() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  // The bar's length in pixels.
  double getLength() const override { return barLength_; }
  void updateExternShape() override;
  void paintShapePrivate(QPainter& painter) const override;
  void addLook(LookHash& hash) const override;
  // A length that is not a finite number of at least 0 (a damaged file)
  // becomes 0.
  void setBarLength(double length);
  double barLength() const { return barLength_; }

 protected:
  bool ready() const override { return !m_pts.isEmpty(); }

 private:
  double barLength_ = 0;
};

// A line that is dragged only across itself (`horizontal`: up and down),
// without clamping; hit within 4 pixels of it when visible and not locked.
// Its pen is red, one pixel, solid: these types have no default look.
class KjCrossLine : public KjMeasuredShape {
 public:
  bool isMoved(const QPointF& p) override;
  bool isResized(const QPointF&) const override { return false; }
  void moveDiff(const QPointF& d) override;
  QList<QRectF> getResizeRects() override;
  QRegion getUpdateRegion(int tolerance) const override;
  void paintShapePrivate(QPainter& painter) const override;

 protected:
  KjCrossLine(eShapeType type, bool horizontal);
  KjCrossLine(const KjShape* other, bool horizontal) : KjMeasuredShape(other, 2), horizontal_(horizontal) {}

 private:
  const bool horizontal_;
};

class KjCrossHLine : public KjCrossLine {
 public:
  KjCrossHLine() : KjCrossLine(SHAPE_CROSSHLINE, true) {}
  explicit KjCrossHLine(const KjShape* other) : KjCrossLine(other, true) {}
};

class KjCrossVLine : public KjCrossLine {
 public:
  KjCrossVLine() : KjCrossLine(SHAPE_CROSSVLINE, false) {}
  explicit KjCrossVLine(const KjShape* other) : KjCrossLine(other, false) {}
};
