#include "views/view_canvas.h"

#include <QPainter>

#include "views/view.h"

KjViewCanvas::KjViewCanvas(KjView* view) : QWidget(view), view_(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

void KjViewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage& image = view_->image();
  if (image.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform, view_->getScale() < 1.0);
  painter.drawImage(rect(), image);
}
