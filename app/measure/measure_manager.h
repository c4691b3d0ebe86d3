// KjMeasureManager: the controller of the measurement shapes of one view.
// It keeps the shape list (drawing and table order), the selection, the
// calibration line (never in the list), the current tool and the state of
// a drag or of a shape being drawn; it takes the canvas's mouse events in
// image coordinates and the main window's commands. Every change a user can
// undo is pushed on its undo stack as one of the commands of commands.h,
// whose redo and undo call the undo targets (the functions beginning with
// an underscore). What changed is posted as postMeasureMsg (eMMsg).
//
// Ownership: a shape belongs to the list or, once out of it, to the one
// undo step whose redo or undo took it out last; that step deletes it when
// the stack deletes the step (a push after undos, clearing the history).
// The manager deletes the calibration line and, after its history, the
// listed shapes. GUI thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include "measure/measure_codes.h"
#include "measure/shape.h"

class QMouseEvent;
class QPainter;
class QUndoStack;

class KjMeasureManager : public QObject {
  Q_OBJECT

 public:
  KjMeasureManager();
  ~KjMeasureManager() override;

  QUndoStack* undoStack() const { return m_undoStack; }
  eMMode measureMode() const { return m_mode; }
  int drawState() const { return m_drawState; }

  void setMeasureMode(eMMode mode);
  // Mouse events at `p` in image coordinates; the event gives the button
  // and the modifiers (null: the left button, no modifier).
  void mousePress(QMouseEvent* event, const QPointF& p);
  void mouseMove(const QPointF& p);
  void mouseRelease(QMouseEvent* event, const QPointF& p);
  void mouseDoubleClick(QMouseEvent* event, const QPointF& p);
  void move(eDirection direction, int step);
  // Draws the calibration line and the shapes (image coordinates: the
  // painter carries the zoom), then reports the calibration length.
  void paint(QPainter& painter);
  void paintShapes(QPainter& painter);
  // calibrationLengthChanged with the calibration line's length, if any.
  void reportCalibration();
  bool hasShapes() const { return m_calibShape || !m_shapes.isEmpty(); }
  // A hash of everything the shapes' drawing depends on in the manager and
  // the shapes: the list, each shape's look and a count of the messages
  // posted (MMSG_CURSOR aside).
  quint64 lookKey() const;

  void setCurShape(KjShape* shape);
  KjShape* curShape() const { return m_curShape; }
  KjShape* calibShape() const { return m_calibShape; }
  void choseShape(const int& index, const bool& keep);
  void choseShape(const int& first, const int& last);
  void clearFocus();
  int indexOf(KjShape* shape) const { return int(m_shapes.indexOf(shape)); }

  void rmShape();
  void rmAllShapes();
  // Removes every shape (one undo step) and clears the history.
  void reSetMMager();
  // Deletes the calibration line and every shape, clearing the history
  // first; not undoable.
  void rmAllObjects();

  void setName(KjShape* shape, const QString& name);
  void setColor(KjShape* shape, const QColor& color);
  void setText(KjShape* shape, const QString& text);
  void setPts(KjShape* shape, const QList<QPointF>& points);
  // Applies an edited record to the shape at its index (a record naming no
  // shape is ignored).
  void updateShapeWithInfo(const tagShapeItem& item);
  void updateAll();
  void hFlip();
  void vFlip();
  // The calibration line: a horizontal line through the visible centre
  // reaching 30 % of the visible width to each side (when the factory makes
  // its class).
  void enableCalibration(bool on);
  // A scale bar covering `length` in `unit` at the current calibration,
  // at the frame's centre (one undo step).
  void setScaleBar(double length, eUnit unit);

  // Takes `shapes` (owned from now on) as the whole list; not undoable.
  void addExifShapes(const QList<KjShape*>& shapes);
  QList<KjShape*> getShapeListRef() const { return m_shapes; }
  // Deep copies of the listed shapes, owned by the caller.
  void getShapeList(QList<KjShape*>& out) const;
  void getShapeItemList(QList<tagShapeItem>& out) const;

  // Undo targets.
  void _addShape(KjShape* shape, int index);
  void _addAllShapes(const QList<KjShape*>& shapes);
  void _rmShape(KjShape* shape);
  void _rmShape(QList<int> indexes);
  void _rmAllShapes();
  void _setPt(KjShape* shape, int i, const QPointF& p);
  void _setPts(KjShape* shape, const QList<QPointF>& points);
  void _setText(KjShape* shape, const QString& text);
  void _setVisible(KjShape* shape, const bool& visible);
  void _setLock(KjShape* shape, const bool& lock);
  void _setName(KjShape* shape, const QString& name);
  void _setColor(KjShape* shape, const QColor& color);
  void _setWidth(KjShape* shape, const int& width);
  void _setStyle(KjShape* shape, const ePenStyle& style);
  void _setLabelDiff(KjShape* shape, const QPointF& diff);
  void _resize(KjShape* shape, int handle, const QPointF& p);

  // The label offset of the shape a label drag started on.
  QPointF savedLabelDiff() const { return m_savedLabelDiff; }

 signals:
  void postMeasureMsg(eMMsg msg, int value1 = -1, int value2 = -1);
  void calibrationLengthChanged(double length);

 private:
  void focusShape(KjShape* shape);
  void focusLast();
  KjShape* hitShape(const QPointF& p);
  bool anyLabelAt(const QPointF& p) const;
  bool anyBodyAt(const QPointF& p);
  void pressSelect(QMouseEvent* event, const QPointF& p);
  void pressDraw(const QPointF& p);
  void pressRight();
  // The text of a new text box: accepted, it goes with the box's add step;
  // rejected, that step is undone.
  void askText(KjShape* shape);
  void backToSelect();
  void setMeasureCursor(const QPointF& p);
  int getCursor(KjShape* shape, const QPointF& p) const;
  void push(class QUndoCommand* command);

  QUndoStack* m_undoStack;
  QList<KjShape*> m_shapes;
  KjShape* m_curShape = nullptr;
  KjShape* m_calibShape = nullptr;
  eMMode m_mode = MM_SELECT;
  int m_drawState = 0;
  int m_ptCount = 0;
  QPointF m_moveAnchor;
  QPointF m_labelAnchor;
  QPointF m_savedLabelDiff;
  bool m_moving = false;
  bool m_resizing = false;
  bool m_labelDragging = false;
  bool m_dragMoved = false;
  bool m_labelMoved = false;
  int m_handleIndex = -1;
  quint64 m_revision = 0;
};
