// KjPoint marks one position (a cross of line width + 12 pixels) and
// labels its coordinates; KjText places a text in the box of its two
// corners, elided on the right and centred. Neither has measurements
// besides the position.
#pragma once

#include "measure/shapes/measured_shape.h"

class KjPoint : public KjMeasuredShape {
 public:
  KjPoint() : KjMeasuredShape(SHAPE_POINT, 1, LABELBIT_POSITION, LABELBIT_POSITION) {}
  explicit KjPoint(const KjShape* other) : KjMeasuredShape(other, 1) {}
  // Inside the cross's square, when visible and not locked.
  bool isMoved(const QPointF& p) override;
  bool isResized(const QPointF&) const override { return false; }
  QRectF getDrawRect() const override;
  QPointF getLabelRoot() const override { return complete() ? m_pts[0] : QPointF(); }
  QRegion getUpdateRegion(int tolerance) const override;
  void paintShapePrivate(QPainter& painter) const override;
  QPointF getPosition() const override { return getPt(0); }

 protected:
  QList<LabelLine> labelLines() const override;
};

class KjText : public KjMeasuredShape {
 public:
  KjText() : KjMeasuredShape(SHAPE_TEXT, 2, 0, 0) {}
  explicit KjText(const KjShape* other) : KjMeasuredShape(other, 2) { setText(other->getText()); }
  QList<QRectF> getResizeRects() override;
  QRegion getUpdateRegion(int tolerance) const override;
  QString getText() const override { return text_; }
  void setText(const QString& text) override { text_ = text; }
  void paintShapePrivate(QPainter& painter) const override;

 private:
  QString text_;
};
