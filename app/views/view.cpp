#include "views/view.h"

#include <algorithm>

#include <QScrollBar>
#include <QWheelEvent>

#include "base/app_tables.h"
#include "views/view_canvas.h"

namespace {
constexpr double kViewMinScale = 0.01;
constexpr double kViewMaxScale = 64.0;
}  // namespace

KjView::KjView(eViewType type, QWidget* parent) : QScrollArea(parent), type_(type), canvas_(new KjWidget(this)) {
  setAlignment(Qt::AlignCenter);
  setWidgetResizable(false);
  setFrameShape(QFrame::NoFrame);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(48, 48, 48));
  setPalette(dark);
  setBackgroundRole(QPalette::Window);
  setWidget(canvas_);
  relayoutCanvas();
}

void KjView::setInitSize(int width, int height, QImage::Format format) {
  format_ = format;
  const QImage::Format shown = format == QImage::Format_Invalid ? QImage::Format_RGB888 : format;
  QImage blank(std::max(width, 0), std::max(height, 0), shown);
  blank.fill(Qt::black);
  present(blank);
}

void KjView::present(const QImage& image) {
  const bool resized = image.size() != image_.size();
  image_ = image;
  if (resized) {
    relayoutCanvas();
    emit viewChanged();
  }
  canvas_->update();
}

void KjView::setScale(double scale) {
  scale = std::clamp(scale, kViewMinScale, kViewMaxScale);
  if (scale == scale_) return;
  scale_ = scale;
  relayoutCanvas();
  emit viewChanged();
}

void KjView::stepZoom(int steps) { setScale(StepZoom(scale_, steps)); }

void KjView::fitWindow() {
  if (image_.isNull()) return;
  const QSize area = maximumViewportSize();
  setScale(std::min(double(area.width()) / image_.width(), double(area.height()) / image_.height()));
}

double KjView::getWidth2Image() const {
  if (image_.isNull()) return 0;
  return std::min(double(image_.width()), viewport()->width() / scale_);
}

QPointF KjView::getCenter2Image() const {
  if (image_.isNull()) return {};
  // The visible part of the canvas, in canvas pixels, then in image pixels.
  const QRect visible = QRect(canvas_->mapFrom(viewport(), QPoint(0, 0)), viewport()->size()) & canvas_->rect();
  return QPointF(visible.center().x() + 0.5, visible.center().y() + 0.5) / scale_;
}

void KjView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    stepZoom(event->angleDelta().y() > 0 ? 1 : -1);
    event->accept();
    return;
  }
  QScrollArea::wheelEvent(event);
}

void KjView::relayoutCanvas() {
  const QSize size = image_.isNull() ? QSize(0, 0) : (QSizeF(image_.size()) * scale_).toSize();
  canvas_->resize(size);
}

void KjView::paintOverlay(QPainter&) {}

void KjView::canvasPressed(const QPointF&) {}
