#include "views/video_view.h"

#include <QPainter>

#include "views/view_canvas.h"

namespace {
// Colours of the rectangles, by type 1 to 4.
constexpr QRgb kAuxColours[4] = {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(0, 255, 0), qRgb(255, 0, 255)};
}  // namespace

KjVideoView::KjVideoView(QWidget* parent) : KjView(VIEW_VIDEO, parent) { qRegisterMetaType<eAuxRectType>(); }

int KjVideoView::SlotOf(eAuxRectType type) {
  const int slot = int(type) - 1;
  return slot >= 0 && slot < 4 ? slot : -1;
}

void KjVideoView::setAuxRect(eAuxRectType type, const QRect& rect) {
  const int slot = SlotOf(type);
  if (slot < 0) return;
  aux_[size_t(slot)].rect = rect;
  canvas()->update();
}

void KjVideoView::hideAuxRect(eAuxRectType type, const bool& hide) {
  const int slot = SlotOf(type);
  if (slot < 0) return;
  aux_[size_t(slot)].hidden = hide;
  canvas()->update();
}

QRect KjVideoView::auxRect(eAuxRectType type) const {
  const int slot = SlotOf(type);
  return slot < 0 ? QRect() : aux_[size_t(slot)].rect;
}

bool KjVideoView::isAuxRectHidden(eAuxRectType type) const {
  const int slot = SlotOf(type);
  return slot < 0 || aux_[size_t(slot)].hidden;
}

void KjVideoView::setAfInmation(const QString& text, const bool& hide) {
  afText_ = text;
  afHidden_ = hide;
  canvas()->update();
}

void KjVideoView::paintOverlay(QPainter& painter) {
  const double scale = getScale();
  for (size_t i = 0; i < aux_.size(); ++i) {
    if (aux_[i].hidden || aux_[i].rect.isNull()) continue;
    painter.setPen(QPen(QColor(kAuxColours[i]), 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = aux_[i].rect;
    painter.drawRect(QRectF(r.topLeft() * scale, r.size() * scale));
  }
  if (!afHidden_ && !afText_.isEmpty()) {
    painter.setPen(Qt::white);
    painter.drawText(QPoint(8, 20), afText_);
  }
}

void KjVideoView::canvasPressed(const QPointF& at) { emit mousePress(at); }
