// The "Exposure" section: auto exposure and its target, the exposure time
// on a cubic slider with the time the sensor really uses beside it, the
// analogue gain (on cameras that have one), and the two dialogs for an
// exact exposure time and for the auto-exposure options.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"

namespace bcam::twain {

enum ExposurePageControl : int {
  kExposureDefaults = 1006,
  kAutoExposureBox = 1046,
  kTargetSlider = 1048,
  kTimeSlider = 1051,
  kTargetValue = 1052,
  kGainSlider = 1053,
  kTimeLabel = 1054,
  kGainValue = 1058,
  kExposureOptions = 1092,
};
constexpr int kExposurePageDialog = 125;
constexpr int kExposureGhPageDialog = 1583;
constexpr unsigned kOptionAutoExposurePolicy = 0x10;
constexpr unsigned kOptionAutoExposureThreshold = 0x29;
constexpr unsigned kOptionAutoExposurePercent = 0x4a;

class CExposureBasePage : public CBasePage<CExposureBasePage> {
 public:
  CExposureBasePage(int dialogId, const int* controls, CDevice* device, bool hasGain)
      : CBasePage(dialogId, controls, device), hasGain_(hasGain) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CExposureBasePage>> Messages();

  // For the exposure-time dialog.
  uint32_t currentTime() const { return time_; }
  uint32_t minTime() const { return tmin_; }
  uint32_t maxTime() const { return tmax_; }
  void SetTime(uint32_t us);
  HVaskcam camera() const;
  bool hasGain() const { return hasGain_; }

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnHScroll(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnDrawItem(UINT, WPARAM, LPARAM, bool&);
  static LRESULT CALLBACK TimeLabelProc(HWND, UINT, WPARAM, LPARAM);
  void ReadRanges();
  void ReadAll();
  void OnExposureChanged();
  void ApplyEnabling();
  void ShowRealTime();
  void ShowTarget(unsigned target);
  void ShowGain(unsigned short gain);
  void Defaults();
  void Options();
  int Policy() const;

  bool hasGain_;
  WNDPROC labelPrevious_ = nullptr;
  bool hover_ = false;
  uint32_t time_ = 0;
  uint32_t shownRealTime_ = UINT32_MAX;
  uint32_t tmin_ = 0, tmax_ = 0, tdef_ = 0;
  unsigned short gmin_ = 0, gmax_ = 0, gdef_ = 0;
};

class CExposurePage final : public CExposureBasePage {
 public:
  static const int kControls[];
  explicit CExposurePage(CDevice* device) : CExposureBasePage(kExposurePageDialog, kControls, device, true) {}
};

class CExposureGHPage final : public CExposureBasePage {
 public:
  static const int kControls[];
  explicit CExposureGHPage(CDevice* device) : CExposureBasePage(kExposureGhPageDialog, kControls, device, false) {}
};

}  // namespace bcam::twain
