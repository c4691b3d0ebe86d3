// KjMeasuredShape: what the shapes of app/measure/shapes share on top of
// KjShape: a point count that makes them complete (the gate of their
// metrics, labels and hit test), their labels as a stack of lines above
// the label root (one order for painting and for the label rectangle), and
// the dashed auxiliary lines.
#pragma once

#include <QList>
#include <QPainter>
#include <initializer_list>

#include "measure/core/shape.h"

// One label line: which measurement, with which index (2: the second
// length or diameter).
struct LabelLine {
  eLabel label;
  int index;
};
// A label the class can stack, shown when its bit is in the shown mask.
struct LabelRow {
  int bit;
  eLabel label;
  int index;
};

class KjMeasuredShape : public KjShape {
 public:
  bool isMoved(const QPointF& p) override { return ready() && KjShape::isMoved(p); }
  QRectF getLabelUpdateRect() const override;

 protected:
  KjMeasuredShape(eShapeType type, int completeCount, tagShapeLabel supported, tagShapeLabel shown);
  KjMeasuredShape(const KjShape* other, int completeCount) : KjShape(other), completeCount_(completeCount) {}

  int completeCount() const { return completeCount_; }
  bool complete() const { return m_pts.size() == completeCount_; }
  // Whether the labels and the hit test apply (complete, unless a kind
  // that takes points until the user ends it says otherwise).
  virtual bool ready() const { return complete(); }
  // The lines of the shown labels, nearest the root first.
  virtual QList<LabelLine> labelLines() const { return {}; }
  // Those of `rows` whose bit is shown and whose value was measured.
  QList<LabelLine> shownLines(std::initializer_list<LabelRow> rows) const;
  // The value a label shows (0 for the position).
  double labelMetric(eLabel label, int index) const;
  // Whether the label root lies within 10^6 pixels of the image origin;
  // a shape whose root lies farther has no labels on the image.
  bool labelRootNear() const;
  // Antialiasing off, then every label line in red (none for a far root).
  void paintLabels(QPainter& painter) const;
  // A line in a dashed copy of the current pen (the painter is restored).
  void dashedLine(QPainter& painter, const QPointF& a, const QPointF& b) const;
  // A solid line with the current pen, shifted by the paint offset.
  void line(QPainter& painter, const QPointF& a, const QPointF& b) const;

 private:
  int completeCount_;
};
