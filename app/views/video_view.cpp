/*
 * Draws up to four coloured rectangles and a line of text over the view's image, and lets the user
 * drag some of the rectangles. They are kept in image coordinates in aux_, indexed through SlotOf;
 * the setters store a value and request a repaint, and paintOverlay applies the scale. A drag runs
 * from canvasPressed through canvasMoved to canvasReleased, with dragged_ holding the type and 0
 * meaning no drag.
 */
#include "views/video_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "views/view_canvas.h"

namespace {
// Colours of the rectangles, by type 1 to 4.
constexpr QRgb kAuxColours[4] = {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(0, 255, 0), qRgb(255, 0, 255)};
}  // namespace

// Registers the type so that signals carrying it can cross queued connections.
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
    // Scales the rectangle and not the pen: at 0.5, a 100 x 50 one at (10, 20) is drawn 50 x 25 at
    // (5, 10).
    painter.drawRect(QRectF(r.topLeft() * scale, r.size() * scale));
  }
  if (!afHidden_ && !afText_.isEmpty()) {
    painter.setPen(Qt::white);
    painter.drawText(QPoint(8, 20), afText_);
  }
}

void KjVideoView::canvasPressed(const QPointF& at) {
  dragged_ = 0;
  // Only these types can be dragged; where they overlap, the first in this order wins.
  for (eAuxRectType type : {AUXRECT_AE, AUXRECT_WB, AUXRECT_BB}) {
    const AuxRect& a = aux_[size_t(SlotOf(type))];
    if (a.hidden || a.rect.isEmpty() || !QRectF(a.rect).contains(at)) continue;
    dragged_ = type;
    // Keeps the grabbed point under the pointer: a press at (110, 60) on a corner at (100, 50)
    // stores (10, 10).
    dragOffset_ = at - QPointF(a.rect.topLeft());
    break;
  }
  emit mousePress(at);
}

void KjVideoView::canvasMoved(const QPointF& at) {
  if (dragged_ == 0) return;
  AuxRect& a = aux_[size_t(SlotOf(eAuxRectType(dragged_)))];
  const QPointF corner = at - dragOffset_;
  // Kept inside the image (a region larger than the image at its origin).
  const int x = std::clamp(int(std::lround(corner.x())), 0, std::max(0, image().width() - a.rect.width()));
  // The inner max keeps the upper bound from dropping below 0, since std::clamp requires ordered
  // bounds.
  const int y = std::clamp(int(std::lround(corner.y())), 0, std::max(0, image().height() - a.rect.height()));
  if (a.rect.topLeft() == QPoint(x, y)) return;
  a.rect.moveTo(x, y);
  canvas()->update();
  emit auxRectChanged(a.rect, eAuxRectType(dragged_));
}

void KjVideoView::canvasReleased(const QPointF& at) {
  if (dragged_ == 0) return;
  // Applies the release point first, so the final signal carries the last position.
  canvasMoved(at);
  const eAuxRectType type = eAuxRectType(dragged_);
  dragged_ = 0;
  emit auxRectChangedFini(aux_[size_t(SlotOf(type))].rect, type);
}
