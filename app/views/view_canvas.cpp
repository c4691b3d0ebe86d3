#include "views/view_canvas.h"

#include <QAction>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUndoStack>
#include <algorithm>

#include "measure/measure_manager.h"
#include "views/view.h"

// Outside the namespace: Q_INIT_RESOURCE names a global function.
static void InitMeasureResources() { Q_INIT_RESOURCE(measure_images); }

namespace {

// The manager's own cursors by message value: 3 arrow, 4 drag, 5 label.
QCursor OwnCursor(int value) {
  if (value == MCURSOR_DRAG) return QCursor(QPixmap(QStringLiteral(":/images/dragMoveCursor.png")), 12, 10);
  if (value == MCURSOR_LABEL) return QCursor(QPixmap(QStringLiteral(":/images/labelMoveCursor.png")));
  return QCursor(Qt::ArrowCursor);
}

}  // namespace

KjWidget::KjWidget(KjView* view)
    : QWidget(view),
      view_(view),
      manager_(new KjMeasureManager),
      undoAction_(new QAction(this)),
      redoAction_(new QAction(this)) {
  static const bool resources = (InitMeasureResources(), true);
  Q_UNUSED(resources);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  connect(manager_, &KjMeasureManager::postMeasureMsg, this, &KjWidget::onRecvMeasureMsg);
  QUndoStack* stack = manager_->undoStack();
  undoAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  redoAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  for (QAction* action : {undoAction_, redoAction_}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view->addAction(action);
  }
  undoAction_->setEnabled(stack->canUndo());
  redoAction_->setEnabled(stack->canRedo());
  connect(undoAction_, &QAction::triggered, stack, &QUndoStack::undo);
  connect(redoAction_, &QAction::triggered, stack, &QUndoStack::redo);
  connect(stack, &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
  connect(stack, &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);
  // The view is still being built here: its signal is reached when emitted.
  connect(stack, &QUndoStack::canUndoChanged, this, [this](bool canUndo) { emit view_->canUndoChanged(canUndo); });
}

KjWidget::~KjWidget() {
  // The view is half gone by now: what the manager and its history say on
  // their way out reaches neither.
  manager_->undoStack()->disconnect(this);
  manager_->disconnect(this);
  delete manager_;
}

QPointF KjWidget::toImage(const QPointF& pos) const {
  // A drag that leaves the canvas still reports inside the frame.
  const QImage& image = view_->image();
  const QPointF at = pos / view_->getScale();
  return QPointF(std::clamp(at.x(), 0.0, double(std::max(image.width(), 0))),
                 std::clamp(at.y(), 0.0, double(std::max(image.height(), 0))));
}

void KjWidget::shareFrame() const {
  const QImage& image = view_->image();
  KjShape::m_fW = image.width();
  KjShape::m_fH = image.height();
  KjShape::m_offset = QPointF(0, 0);
}

void KjWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = view_->image();
  if (image.isNull()) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  if (size() == image.size()) {
    // At 100 %: only the exposed part is copied.
    const QRect part = event->rect() & rect();
    painter.drawImage(part.topLeft(), image, part);
  } else {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, view_->getScale() < 1.0);
    painter.drawImage(rect(), image);
  }
  view_->paintOverlay(painter);
  // The shapes come from their own image, drawn again only when they or
  // the zoom, the visible part or the frame change.
  shareFrame();
  overlay_.paint(painter, *manager_, view_->getScale(), visibleRegion().boundingRect() & rect(), event->rect());
}

void KjWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF at = toImage(event->localPos());
  if (event->button() == Qt::LeftButton) view_->canvasPressed(at);
  shareFrame();
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) manager_->mousePress(event, at);
  QWidget::mousePressEvent(event);
}

void KjWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = toImage(event->localPos());
  if (event->buttons() & Qt::LeftButton) view_->canvasMoved(at);
  shareFrame();
  manager_->mouseMove(at);
  QWidget::mouseMoveEvent(event);
}

void KjWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF at = toImage(event->localPos());
  if (event->button() == Qt::LeftButton) view_->canvasReleased(at);
  shareFrame();
  manager_->mouseRelease(event, at);
  QWidget::mouseReleaseEvent(event);
}

void KjWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  shareFrame();
  manager_->mouseDoubleClick(event, toImage(event->localPos()));
  QWidget::mouseDoubleClickEvent(event);
}

void KjWidget::onRecvMeasureMsg(eMMsg msg, int value1, int value2) {
  switch (msg) {
    case MMSG_NONE:
      return;
    case MMSG_CURSOR:
      setCursor(value1 == 2 ? QCursor(Qt::CursorShape(value2)) : OwnCursor(value2));
      return;
    case MMSG_UPDATE:
    case MMSG_FOCUS:
      update();
      break;
    default:
      break;
  }
  emit view_->customMeasureMsg(msg, value1);
}
