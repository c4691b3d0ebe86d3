/*
 * Turns image, client and screen sizes into the preview's frame-rate limit and zoom ratios, with
 * integer arithmetic alone.
 */
#include "window/preview_math.h"

namespace bcam::twain {

int PreviewFrameRateOption(uint64_t pixels, int screenHeight) {
  const unsigned b = pixels < 4920320 ? 50 : pixels < 12000000 ? 35 : pixels < 15200000 ? 25 : 15;
  if (screenHeight <= 0) return 0;
  // A screen 1080 high with b = 50 gives 4860000 / 108000 = 45.
  const unsigned c = b * 97200u / (static_cast<unsigned>(screenHeight) * 100u);
  if (c <= 1) return 2;
  if (c >= 61) return 0;
  return static_cast<int>(c);
}

int FitZoom(int clientWidth, int clientHeight, int imageWidth, int imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) return 100;
  const int byHeight = clientHeight * 100 / imageHeight;
  const int byWidth = clientWidth * 100 / imageWidth;
  const int zoom = byHeight < byWidth ? byHeight : byWidth;
  return zoom > 100 ? 100 : zoom;
}

void LimitZoom(int a, int b, int& numerator, int& denominator) {
  // 50 / 1 is stored as 10 / 1, and 1 / 50 as 1 / 10.
  numerator = a < 10 * b ? a : 10 * b;
  denominator = (10 * b >= a && 10 * a < b) ? 10 * a : b;
}

}  // namespace bcam::twain
