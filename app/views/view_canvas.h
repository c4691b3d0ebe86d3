// KjWidget: the canvas a view paints its image on, at the view's zoom. A
// live view's canvas also draws the view's shown region rectangles and its
// autofocus text, and reports a left press, the moves with the left button
// held and the release in image coordinates.
#pragma once

#include <QWidget>

class KjView;

class KjWidget : public QWidget {
 public:
  explicit KjWidget(KjView* view);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  KjView* view_;
};
