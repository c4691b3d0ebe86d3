// The preview's sizing rules: its frame-rate limit, the zoom that fits the
// image into the preview, the limits of every zoom ratio. Pure steps.
#pragma once

#include <cstdint>

namespace bcam::twain {

// The preview's frame-rate limit for an image of `pixels` on a screen
// `screenHeight` high: 0 (none), 2..60.
int PreviewFrameRateOption(uint64_t pixels, int screenHeight);
// The zoom (percent, at most 100) that fits `image` into `client`.
int FitZoom(int clientWidth, int clientHeight, int imageWidth, int imageHeight);
// The zoom ratio stored for a / b: within 1/10 and 10.
void LimitZoom(int a, int b, int& numerator, int& denominator);

}  // namespace bcam::twain
