// KjWidget: the canvas a view paints its image on, at the view's zoom. A
// live view's canvas also draws the view's shown region rectangles and its
// autofocus text, and reports a left press, the moves with the left button
// held and the release in image coordinates.
//
// Every canvas owns one measurement manager: it forwards its presses (left
// and right), moves, releases and double clicks in image coordinates (zoom
// and scroll taken out), paints the shapes over the frame, sets the cursor
// the manager asks for and passes the manager's other messages on as the
// view's customMeasureMsg. The shapes are laid over the frame from a
// KjShapeOverlay, drawn again only when they change. Before it paints or forwards an event it sets
// the shapes' shared frame size and offset to its own frame. Its undo and
// redo actions (Ctrl+Z, Ctrl+Shift+Z) work the manager's history.
#pragma once

#include <QWidget>

#include "measure/measure_codes.h"
#include "measure/shape_overlay.h"

class KjMeasureManager;
class KjView;
class QAction;

class KjWidget : public QWidget {
  Q_OBJECT

 public:
  explicit KjWidget(KjView* view);
  ~KjWidget() override;

  KjMeasureManager* getMManager() const { return manager_; }
  QAction* undoAction() const { return undoAction_; }
  QAction* redoAction() const { return redoAction_; }
  const KjShapeOverlay& overlay() const { return overlay_; }
  // The canvas position `pos` in image coordinates, kept inside the frame.
  QPointF toImage(const QPointF& pos) const;
  // Points the shapes' shared frame size and paint offset at this canvas.
  void shareFrame() const;

 public slots:
  void onRecvMeasureMsg(eMMsg msg, int value1, int value2);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  KjView* view_;
  KjMeasureManager* manager_;
  QAction* undoAction_;
  QAction* redoAction_;
  KjShapeOverlay overlay_;
};
