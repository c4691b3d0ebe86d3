// Sizes and the style of the application's tool bars and icon menus.
#pragma once

#include <QProxyStyle>

// Icon size, in pixels, of the application's tool bars.
inline constexpr int TOOLBARSIZE = 22;

// Scales a pixel size for the screen. Qt scales for the screen itself, so the
// size is returned unchanged.
int DpiScale(int size);

// Style of the icon-only drop-down menus: 24-pixel small icons; each item is
// 1.5 times as wide as it is high and is drawn as its icon's 24-pixel pixmap
// centred in the item, over the highlight when the item is selected or
// checked.
class IconProxyStyle : public QProxyStyle {
 public:
  static constexpr int kIconSize = 24;

  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};
