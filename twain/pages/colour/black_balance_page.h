// The "Black Balance" section: the black-level offsets (red, green, blue)
// on three sliders for a colour camera or one for a monochrome camera, a
// one-shot pass and "Defaults". The sliders run to the largest sample of
// the current pixel format.
#pragma once

#include <windows.h>

#include "pages/slider_page.h"

namespace bcam::twain {

constexpr int kBbRgbPageDialog = 1566;
constexpr int kBbMonoPageDialog = 1569;
constexpr int kBbOnce = 1567;
constexpr int kBbDefaults = 1099;

// The sliders' maximum: 255 for a format of at most 8 bits, else the
// largest sample of the camera's maximum depth when it is 10, 12, 14 or 16.
constexpr int BlackBalanceMaximum(bool deepFormat, int maxBitDepth) {
  const bool listed = maxBitDepth == 10 || maxBitDepth == 12 || maxBitDepth == 14 || maxBitDepth == 16;
  return deepFormat && listed ? (1 << maxBitDepth) - 1 : 255;
}

class CBlackBalancePage : public CSliderPage {
 public:
  CBlackBalancePage(int dialogId, const int* controls, CDevice* device, bool rgb);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int id) override;
  bool Matching() const { return rgb_ == colour(); }
  void RangeAndRead();
  void ReadValues();

  bool rgb_;
};

class CBbRgbPage final : public CBlackBalancePage {
 public:
  static const int kControls[];
  explicit CBbRgbPage(CDevice* device) : CBlackBalancePage(kBbRgbPageDialog, kControls, device, true) {}
};

class CBbMonoPage final : public CBlackBalancePage {
 public:
  static const int kControls[];
  explicit CBbMonoPage(CDevice* device) : CBlackBalancePage(kBbMonoPageDialog, kControls, device, false) {}
};

}  // namespace bcam::twain
