// The "Dynamic Defect Pixel Correction" section: the dead-pixel and hot-pixel
// thresholds (0.00 to 1.00) as the two halves of one camera option, with
// "Disable" (both 0) and "Defaults" (both 0.90).
#pragma once

#include <windows.h>

#include "pages/slider_page.h"

namespace bcam::twain {

constexpr int kDefectPageDialog = 135;
constexpr int kDefectDisable = 1092, kDefectDefaults = 1101;

class CDynamicDefectPage final : public CSliderPage {
 public:
  static const int kControls[];
  explicit CDynamicDefectPage(CDevice* device);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int id) override;
  void Initialised() override;
  void ShowBoth(uint32_t packed);
};

}  // namespace bcam::twain
