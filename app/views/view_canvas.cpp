#include "views/view_canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "views/view.h"

KjWidget::KjWidget(KjView* view) : QWidget(view), view_(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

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
}

void KjWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) view_->canvasPressed(QPointF(event->pos()) / view_->getScale());
  QWidget::mousePressEvent(event);
}

void KjWidget::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) view_->canvasMoved(QPointF(event->pos()) / view_->getScale());
  QWidget::mouseMoveEvent(event);
}

void KjWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) view_->canvasReleased(QPointF(event->pos()) / view_->getScale());
  QWidget::mouseReleaseEvent(event);
}
