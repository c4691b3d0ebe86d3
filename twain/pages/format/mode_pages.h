// The "Mode" section (colour or grey output; broadcasts reason 9), the
// "Sampling" section (bin or skip; broadcasts reason 17) and the "Flip"
// section (horizontal and vertical mirror; the preview's reference
// rectangles are placed again on the same sensor area).
#pragma once

#include <windows.h>

#include "pages/format/choice_page.h"

namespace bcam::twain {

constexpr int kModePageDialog = 1111, kSamplePageDialog = 1110, kFlipPageDialog = 1109;
constexpr int kModeColour = 1007, kModeGrey = 1008;
constexpr int kSampleBin = 1320, kSampleSkip = 1321;
constexpr int kFlipHorizontal = 1222, kFlipVertical = 1223;

class CModePage final : public CChoicePage {
 public:
  static const int kControls[];
  explicit CModePage(CDevice* device) : CChoicePage(kModePageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;

 private:
  bool Command(int id, int code) override;
};

class CSamplePage final : public CChoicePage {
 public:
  static const int kControls[];
  explicit CSamplePage(CDevice* device) : CChoicePage(kSamplePageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;

 private:
  bool Command(int id, int code) override;
};

class CFlipPage final : public CChoicePage {
 public:
  static const int kControls[];
  explicit CFlipPage(CDevice* device) : CChoicePage(kFlipPageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;

 private:
  bool Command(int id, int code) override;
};

}  // namespace bcam::twain
