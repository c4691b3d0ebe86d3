// The "Frame Rate" section for cameras with a bandwidth limit and a frame
// rate in tenths of a frame per second: the bandwidth slider (percent) and
// the frame-rate slider, whose range the camera narrows or widens with the
// bandwidth, the resolution, the sampling and the pixel format.
#pragma once

#include <windows.h>

#include <cwchar>
#include <span>
#include <string>

#include "pages/base_page.h"

namespace bcam::twain {

constexpr int kPrecisePageDialog = 1545;
constexpr int kBandwidthSlider = 1445;
constexpr int kBandwidthValue = 1453;
constexpr int kPreciseRateSlider = 1444;
constexpr int kPreciseRateValue = 1454;
constexpr int kPreciseRateRange = 1182;

// The frame-rate range as shown: "[low, high]" in frames per second from
// tenths.
inline std::wstring PreciseRangeText(int low, int high) {
  wchar_t text[64];
  swprintf(text, 64, L"[%.1f, %.1f]", low / 10.0, high / 10.0);
  return text;
}

class CPrecisePage final : public CBasePage<CPrecisePage> {
 public:
  static const int kControls[];
  explicit CPrecisePage(CDevice* device) : CBasePage(kPrecisePageDialog, kControls, device) {}
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CPrecisePage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnHScroll(UINT, WPARAM, LPARAM, bool&);
  // Re-reads the frame-rate limits and the frame rate.
  void UpdatePreciseRange();
  void ShowBandwidth(int percent);
  void ShowRate(int tenths);
};

}  // namespace bcam::twain
