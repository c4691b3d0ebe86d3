// The "High Dynamic Range (HDR)" section: the factor K (hundredths, 0.01 to
// 255.00) and offset B as the two halves of one camera option, the threshold
// as another, and "Defaults", which has the camera restore its own.
#pragma once

#include <windows.h>

#include "pages/slider_page.h"

namespace bcam::twain {

constexpr int kHdrPageDialog = 136;
constexpr int kHdrDefaults = 1092;
// Written to either option, the camera's defaults.
constexpr uint32_t kHdrCameraDefaults = 0xFFFFFFFFu;

class CHdrPage final : public CSliderPage {
 public:
  static const int kControls[];
  explicit CHdrPage(CDevice* device);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int id) override;
  void ShowCamera();
};

}  // namespace bcam::twain
