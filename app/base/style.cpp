/*
 * Adapts the base style for menus that show icons without text. Sizing and drawing both single out
 * real menu items and pass separators and other elements to the base style. They share kIconSize,
 * so the space reserved for an item fits the pixmap painted into it.
 */
#include "base/style.h"

#include <algorithm>

#include <QPainter>
#include <QStyleOptionMenuItem>

int DpiScale(int size) { return size; }

int IconProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_SmallIconSize) return kIconSize;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize IconProxyStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const {
  const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator) return base;
  const int height = std::max(base.height(), kIconSize);
  // The base width, which allows for text, is discarded: a base height of 20 is raised to 24 and
  // gives an item of 36 by 24.
  return QSize(height * 3 / 2, height);
}

void IconProxyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const bool selected = item->state & State_Selected;
  const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
  // The highlight goes down first because the icon is painted over it.
  if (selected || checked) painter->fillRect(item->rect, item->palette.brush(QPalette::Highlight));
  const QIcon::Mode mode = (item->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
  const QPixmap pixmap = item->icon.pixmap(QSize(kIconSize, kIconSize), mode);
  // An item without an icon shows its highlight at most; its text is not drawn.
  if (pixmap.isNull()) return;
  // Positions are in logical pixels: a 48-pixel pixmap with ratio 2 counts as 24, which leaves 6
  // pixels on either side in an item 36 wide.
  const QSize shown = pixmap.size() / pixmap.devicePixelRatio();
  const QPoint at(item->rect.x() + (item->rect.width() - shown.width()) / 2,
                  item->rect.y() + (item->rect.height() - shown.height()) / 2);
  painter->drawPixmap(at, pixmap);
}
