// The "Frame Rate" section for cameras with speed levels (a slider from 0
// to the camera's maximum speed) and the "Anti-flicker (Power Frequency)"
// section (60 Hz, 50 Hz or direct current; the exposure pages re-show the
// real exposure time after a change).
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"

namespace bcam::twain {

constexpr int kSpeedPageDialog = 126;
constexpr int kSpeedSlider = 1445;
constexpr int kHzPageDialog = 1108;
constexpr int kHz60 = 1044, kHzDc = 1042, kHz50 = 1043;

class CSpeedPage final : public CBasePage<CSpeedPage> {
 public:
  static const int kControls[];
  explicit CSpeedPage(CDevice* device) : CBasePage(kSpeedPageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CSpeedPage>> Messages();

 private:
  LRESULT OnHScroll(UINT, WPARAM, LPARAM, bool&);
};

class CHzPage final : public CBasePage<CHzPage> {
 public:
  static const int kControls[];
  explicit CHzPage(CDevice* device) : CBasePage(kHzPageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CHzPage>> Messages();

 private:
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
};

}  // namespace bcam::twain
