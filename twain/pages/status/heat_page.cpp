#include "pages/status/heat_page.h"

#include <commctrl.h>

#include "pages/common_refresh.h"
#include "window/device.h"

namespace bcam::twain {

const int CHeatPage::kControls[] = {kHeatSlider, 0};

std::span<const winshared::MessageEntry<CHeatPage>> CHeatPage::Messages() {
  static const winshared::MessageEntry<CHeatPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CHeatPage::OnInitBase},
      {WM_HSCROLL, WM_HSCROLL, &CHeatPage::OnHScroll},
      {kPageMessage, kPageMessage, &CHeatPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CHeatPage::OnRefresh},
  };
  return kMap;
}

void CHeatPage::RefreshPage(WPARAM reason) {
  HVaskcam camera = device_ ? device_->camera() : nullptr;
  if (!CommonRefresh(hwnd_, controls_, camera, reason)) return;
  HWND slider = ::GetDlgItem(hwnd_, kHeatSlider);
  int maximum = 0;
  if (Brisomatcam_get_Option(camera, BRISOMATCAM_OPTION_HEAT_MAX, &maximum) < 0) {
    ::EnableWindow(slider, FALSE);
    return;
  }
  ::EnableWindow(slider, TRUE);
  ::SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, maximum));
  int level = 0;
  if (Brisomatcam_get_Option(camera, BRISOMATCAM_OPTION_HEAT, &level) < 0) level = 0;
  ::SendMessageW(slider, TBM_SETPOS, TRUE, level);
}

LRESULT CHeatPage::OnHScroll(UINT, WPARAM, LPARAM, bool&) {
  HVaskcam camera = device_ ? device_->camera() : nullptr;
  if (!camera) return 0;
  const auto pos = ::SendDlgItemMessageW(hwnd_, kHeatSlider, TBM_GETPOS, 0, 0);
  Brisomatcam_put_Option(camera, BRISOMATCAM_OPTION_HEAT, static_cast<int>(pos));
  return 0;
}

}  // namespace bcam::twain
