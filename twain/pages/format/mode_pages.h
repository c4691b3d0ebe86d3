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

// A page of two radio buttons over one camera value: the first writes 0,
// the second 1; a click broadcasts the kind's reason.
struct TwoWayKind {
  int dialog;
  const int* controls;
  int zeroButton, oneButton;
  HRESULT (*put)(HVaskcam, int);
  HRESULT (*get)(HVaskcam, int*);
  WPARAM broadcast;
  bool colourOnly;     // read only from a colour camera
  bool failReadsZero;  // a failed read shows 0 (else the buttons stay)
};

class CTwoWayPage : public CChoicePage {
 public:
  CTwoWayPage(const TwoWayKind& kind, CDevice* device) : CChoicePage(kind.dialog, kind.controls, device), kind_(kind) {}
  void RefreshPage(WPARAM reason) override;

 private:
  bool Command(int id, int code) override;
  const TwoWayKind& kind_;
};

class CModePage final : public CTwoWayPage {
 public:
  static const int kControls[];
  static const TwoWayKind kKind;
  explicit CModePage(CDevice* device) : CTwoWayPage(kKind, device) {}
};

class CSamplePage final : public CTwoWayPage {
 public:
  static const int kControls[];
  static const TwoWayKind kKind;
  explicit CSamplePage(CDevice* device) : CTwoWayPage(kKind, device) {}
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
