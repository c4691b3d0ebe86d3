// The "Denoise" section (strength 0 to 100) and the "Correlated double
// sampling" section (level 0 to the camera's highest, with "Disable" and
// "Defaults"): one slider over one camera option each.
#pragma once

#include <windows.h>

#include "pages/slider_page.h"

namespace bcam::twain {

constexpr int kDenoisePageDialog = 1546;
constexpr int kCdsPageDialog = 1568;
constexpr int kLevelRightEnd = 1548;  // the text at the slider's right end
constexpr int kLevelDisable = 1092, kLevelDefaults = 1101;
constexpr int kDenoiseTop = 100;

class CNrPage final : public CSliderPage {
 public:
  static const int kControls[];
  explicit CNrPage(CDevice* device);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int) override { return false; }
  void Initialised() override;
};

class CCdsPage final : public CSliderPage {
 public:
  static const int kControls[];
  explicit CCdsPage(CDevice* device);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int id) override;
  void Initialised() override;
  // The slider's range and right-end text from the camera's "maxCDS".
  void ShowMaximum();
  void Write(int level);
};

}  // namespace bcam::twain
