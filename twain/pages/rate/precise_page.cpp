#include "pages/rate/precise_page.h"

#include <commctrl.h>

#include <cwchar>

#include "pages/common_refresh.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

// The reasons after which the camera may have moved the frame-rate range.
bool MovesPreciseRange(WPARAM reason) {
  return reason == kFormatChanged || reason == kSamplingChanged || reason == kLowNoiseChanged;
}

int OptionOr(HVaskcam camera, unsigned option, int fallback) {
  int v = 0;
  return Brisomatcam_get_Option(camera, option, &v) >= 0 ? v : fallback;
}

}  // namespace

const int CPrecisePage::kControls[] = {kBandwidthSlider, kPreciseRateSlider, 0};

std::span<const winshared::MessageEntry<CPrecisePage>> CPrecisePage::Messages() {
  static const winshared::MessageEntry<CPrecisePage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CPrecisePage::OnInit},
      {WM_HSCROLL, WM_HSCROLL, &CPrecisePage::OnHScroll},
      {kPageMessage, kPageMessage, &CPrecisePage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CPrecisePage::OnRefresh},
  };
  return kMap;
}

LRESULT CPrecisePage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  ::SendDlgItemMessageW(hwnd_, kBandwidthSlider, TBM_SETRANGE, FALSE, MAKELPARAM(1, 100));
  return TRUE;
}

void CPrecisePage::RefreshPage(WPARAM reason) {
  HVaskcam camera = device_ ? device_->camera() : nullptr;
  const bool read = CommonRefresh(hwnd_, controls_, camera, reason);
  if (!read && !(camera && MovesPreciseRange(reason))) return;
  const int bandwidth = OptionOr(camera, BRISOMATCAM_OPTION_BANDWIDTH, 0);
  ShowBandwidth(bandwidth);
  ::SendDlgItemMessageW(hwnd_, kBandwidthSlider, TBM_SETPOS, TRUE, bandwidth);
  UpdatePreciseRange();
}

void CPrecisePage::UpdatePreciseRange() {
  HVaskcam camera = device_->camera();
  const int low = OptionOr(camera, BRISOMATCAM_OPTION_PRECISE_FRAMERATE_MIN, 1);
  const int high = OptionOr(camera, BRISOMATCAM_OPTION_PRECISE_FRAMERATE_MAX, 0);
  HWND slider = ::GetDlgItem(hwnd_, kPreciseRateSlider);
  ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, low);
  ::SendMessageW(slider, TBM_SETRANGEMAX, TRUE, high);
  ::SetDlgItemTextW(hwnd_, kPreciseRateRange, PreciseRangeText(low, high).c_str());
  const int rate = OptionOr(camera, BRISOMATCAM_OPTION_PRECISE_FRAMERATE, 0);
  ShowRate(rate);
  ::SendMessageW(slider, TBM_SETPOS, TRUE, rate);
}

void CPrecisePage::ShowBandwidth(int percent) {
  wchar_t text[16];
  swprintf(text, 16, L"%d", percent);
  ::SetDlgItemTextW(hwnd_, kBandwidthValue, text);
}

void CPrecisePage::ShowRate(int tenths) {
  wchar_t text[32];
  swprintf(text, 32, L"%.1f", tenths / 10.0);
  ::SetDlgItemTextW(hwnd_, kPreciseRateValue, text);
}

LRESULT CPrecisePage::OnHScroll(UINT, WPARAM, LPARAM lParam, bool& handled) {
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  if (id != kBandwidthSlider && id != kPreciseRateSlider) {
    handled = false;
    return 0;
  }
  HVaskcam camera = device_->camera();
  if (!camera) return 0;
  const int pos = static_cast<int>(::SendDlgItemMessageW(hwnd_, id, TBM_GETPOS, 0, 0));
  if (id == kBandwidthSlider) {
    ShowBandwidth(pos);
    Brisomatcam_put_Option(camera, BRISOMATCAM_OPTION_BANDWIDTH, pos);
    UpdatePreciseRange();
  } else {
    Brisomatcam_put_Option(camera, BRISOMATCAM_OPTION_PRECISE_FRAMERATE, pos);
    ShowRate(pos);
  }
  return 0;
}

}  // namespace bcam::twain
