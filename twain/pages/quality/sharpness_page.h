// The "Sharpness" section: strength, radius and threshold of the camera's
// sharpening, packed into one option.
#pragma once

#include <windows.h>

#include "pages/slider_page.h"

namespace bcam::twain {

constexpr int kSharpnessPageDialog = 1579;
constexpr int kSharpnessDefaults = 1023;
constexpr unsigned kOptionSharpening = 0x1e;

// The sharpening option's packing: strength in bits 0-15, radius in bits
// 16-23, threshold in bits 24-31.
constexpr unsigned PackSharpening(unsigned strength, unsigned radius, unsigned threshold) {
  return (strength & 0xffff) | (radius & 0xff) << 16 | (threshold & 0xff) << 24;
}

class CUsmPage final : public CSliderPage {
 public:
  static const int kControls[];
  explicit CUsmPage(CDevice* device);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int id) override;
  void Write();
};

}  // namespace bcam::twain
