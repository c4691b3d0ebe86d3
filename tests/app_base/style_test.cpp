// The icon-menu style and the fixed sizes of the tool bars.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>

#include "base/style.h"

namespace {

// Draws a menu with the icon style off screen and reads single pixels of the grab to check its
// layout. Flat one-colour icons such as this helper makes let a pixel tell the icon, the highlight
// and the window background apart. A second test pins the tool bar size and DpiScale, which gives
// back the number it gets.
QIcon SolidIcon(QColor colour) {
  QPixmap pixmap(IconProxyStyle::kIconSize, IconProxyStyle::kIconSize);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

TEST(IconProxyStyle, DrawsWideItemsWithTheirIconCentredOverTheHighlight) {
  IconProxyStyle style;
  EXPECT_EQ(style.pixelMetric(QStyle::PM_SmallIconSize), 24);
  QMenu menu;
  menu.setStyle(&style);
  QPalette palette = menu.palette();
  palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
  palette.setColor(QPalette::Window, QColor(255, 255, 255));
  menu.setPalette(palette);
  QAction* plain = menu.addAction(SolidIcon(Qt::red), QString());
  QAction* checked = menu.addAction(SolidIcon(Qt::green), QString());
  checked->setCheckable(true);
  checked->setChecked(true);
  menu.ensurePolished();
  // The menu is not shown, so it is polished and sized by hand before geometry is read or the
  // picture grabbed.
  menu.resize(menu.sizeHint());

  for (QAction* action : {plain, checked}) {
    const QRect item = menu.actionGeometry(action);
    EXPECT_GE(item.height(), 24);
    // In whole numbers: an item 24 high must be 36 wide, which leaves 6 pixels on either side of
    // the icon.
    EXPECT_EQ(item.width(), item.height() * 3 / 2);
  }
  const QImage shot = menu.grab().toImage();
  const QRect first = menu.actionGeometry(plain);
  const QRect second = menu.actionGeometry(checked);
  EXPECT_EQ(shot.pixelColor(first.center()), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(second.center()), QColor(Qt::green));
  // The icon covers 24 pixels in the middle; outside it, the checked item
  // shows the highlight and the plain one does not.
  const QPoint margin(1, 1);
  EXPECT_EQ(shot.pixelColor(second.topLeft() + margin), QColor(0, 0, 255));
  EXPECT_NE(shot.pixelColor(first.topLeft() + margin), QColor(0, 0, 255));
  EXPECT_NE(shot.pixelColor(first.topLeft() + margin), QColor(Qt::red));
}

TEST(ToolBarSizes, AreFixed) {
  EXPECT_EQ(TOOLBARSIZE, 22);
  for (int size : {0, 28, 120, 320, 640}) EXPECT_EQ(DpiScale(size), size);
}

}  // namespace
