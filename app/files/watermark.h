// KjExiv2Manager: the image metadata helper; here the watermark: a text
// burnt into an image's pixels at its bottom left, on one line, clipped to
// the image whatever its length.
#pragma once

#include <QImage>
#include <QString>

class KjExiv2Manager {
 public:
  static KjExiv2Manager& sharedInstance();
  // Draws `text` into `image` (nothing for an empty text or a null image);
  // the image keeps its format.
  void burnWatermark(const QString& text, QImage& image);
};
