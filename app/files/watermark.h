// KjExiv2Manager: the image metadata helper; here what is burnt into an
// image's pixels: the watermark (a text at its bottom left, on one line,
// clipped to the image whatever its length) and the measurement shapes
// (shape_burn.cpp).
#pragma once

#include <QImage>
#include <QList>
#include <QString>

class KjShape;

class KjExiv2Manager {
 public:
  static KjExiv2Manager& sharedInstance();
  // Draws `text` into `image` (nothing for an empty text or a null image);
  // the image keeps its format.
  void burnWatermark(const QString& text, QImage& image);
  // Paints `shapes` into `image` at its own pixels (the shared offset at
  // (0, 0), every shape's selection cleared), the calibration line left
  // out; the image keeps its format.
  void burn(const QList<KjShape*>& shapes, QImage& image);
};
