/*
 * Stores and reads the bit depth an image carries as text, and reduces 16-bit samples to 8 bits
 * for showing; the caller passes the depth to ShownCopy.
 */
#include "views/deep_image.h"

int SignificantBits(const QImage& deep) {
  bool ok = false;
  const int bits = deep.text(QLatin1String(kSignificantBitsKey)).toInt(&ok);
  return ok && bits >= 8 && bits <= 16 ? bits : 16;
}

void SetSignificantBits(QImage& deep, int bits) {
  deep.setText(QLatin1String(kSignificantBitsKey), QString::number(bits));
}

void ShownCopy(const QImage& deep, int bits, QImage& shown) {
  // Other formats are left to Qt's conversion, and `bits` plays no part.
  if (deep.format() != QImage::Format_RGBX64 && deep.format() != QImage::Format_RGBA64) {
    shown = deep.convertToFormat(QImage::Format_RGB888);
    return;
  }
  if (shown.size() != deep.size() || shown.format() != QImage::Format_RGB888)
    shown = QImage(deep.size(), QImage::Format_RGB888);
  // 12 bits give a shift of 4, so 4095 becomes 255.
  const int shift = bits > 8 ? bits - 8 : 0;
  for (int y = 0; y < deep.height(); ++y) {
    const auto* from = reinterpret_cast<const quint16*>(deep.constScanLine(y));
    uchar* to = shown.scanLine(y);
    for (int x = 0; x < deep.width(); ++x) {
      for (int c = 0; c < 3; ++c) {
        const unsigned v = unsigned(from[4 * x + c]) >> shift;
        // Caps samples above their stated depth: 5000 at 12 bits gives 312, which would otherwise
        // wrap.
        to[3 * x + c] = uchar(v > 255 ? 255 : v);
      }
    }
  }
}
