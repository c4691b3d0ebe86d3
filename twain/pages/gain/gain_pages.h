// The three "Conversion Gain" sections (the panel shows at most one, by the
// model's flags): two-way (HCG, LCG), with an HDR mode (HCG, LCG, HDR) and
// three-level (HCG, MCG, LCG). Each button writes its conversion-gain value;
// a page acts only for the cameras of its kind.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"
#include "rules/conversion_gain.h"

namespace bcam::twain {

constexpr int kGainPageDialog = 1104;
constexpr int kGainHdrPageDialog = 1550;
constexpr int kGainHmlPageDialog = 1582;

class CGainPage : public CBasePage<CGainPage> {
 public:
  CGainPage(int dialogId, const int* controls, CDevice* device, winshared::GainKind kind)
      : CBasePage(dialogId, controls, device), kind_(kind) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CGainPage>> Messages();

 private:
  HVaskcam ActingCamera() const;
  void ShowGain(HVaskcam camera);
  void FollowFormat(HVaskcam camera);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);

  winshared::GainKind kind_;
};

class CCgPage final : public CGainPage {
 public:
  static const int kControls[];
  explicit CCgPage(CDevice* device);
};

class CCghdrPage final : public CGainPage {
 public:
  static const int kControls[];
  explicit CCghdrPage(CDevice* device);
};

class CCghmlPage final : public CGainPage {
 public:
  static const int kControls[];
  explicit CCghmlPage(CDevice* device);
};

}  // namespace bcam::twain
