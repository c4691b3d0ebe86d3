/*
 * Burns one line of text into an image's pixels: a converted copy is painted with the outlined
 * text, then turned back into the image's own format. The one shared manager is built on first
 * use.
 */
#include "files/watermark.h"

#include <algorithm>

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kWatermarkMinPixels = 12;
constexpr int kWatermarkHeightShare = 30;  // the text is a 30th of the height
}  // namespace

KjExiv2Manager& KjExiv2Manager::sharedInstance() {
  static KjExiv2Manager manager;
  return manager;
}

void KjExiv2Manager::burnWatermark(const QString& text, QImage& image) {
  if (text.isEmpty() || image.isNull()) return;
  const QImage::Format format = image.format();
  const bool deep = image.depth() > 32;
  QImage canvas =
      image.convertToFormat(deep ? QImage::Format_RGBA64_Premultiplied : QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&canvas);
    painter.setClipRect(canvas.rect());
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    // A height of 1080 gives text of 36 pixels, a margin of 18 and an outline 4 wide; a height of
    // 240 gives 8, raised to 12.
    font.setPixelSize(std::max(kWatermarkMinPixels, canvas.height() / kWatermarkHeightShare));
    painter.setFont(font);
    const int margin = font.pixelSize() / 2;
    QPainterPath path;
    path.addText(QPointF(margin, canvas.height() - margin), font,
                 QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // The outline goes first, so the white fill covers its inner half and the letters keep their
    // shape.
    painter.strokePath(path, QPen(QColor(0, 0, 0, 200), std::max(2, font.pixelSize() / 8)));
    painter.fillPath(path, QColor(255, 255, 255));
  }
  image = canvas.convertToFormat(format);
}
