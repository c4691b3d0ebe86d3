#include "pages/rate/rate_pages.h"

#include <commctrl.h>

#include "pages/common_refresh.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

constexpr unsigned kOptionPreciseFrameRate = 0x2d;
constexpr HRESULT kNotImplemented = static_cast<HRESULT>(0x80004001);

// The radio buttons and the camera's light-frequency codes.
struct HzRow {
  int button;
  int code;
};
constexpr HzRow kHzRows[] = {{kHz60, 0}, {kHz50, 1}, {kHzDc, 2}};

}  // namespace

const int CSpeedPage::kControls[] = {kSpeedSlider, 0};
const int CHzPage::kControls[] = {kHz60, kHzDc, kHz50, 0};

std::span<const winshared::MessageEntry<CSpeedPage>> CSpeedPage::Messages() {
  static const winshared::MessageEntry<CSpeedPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CSpeedPage::OnInitBase},
      {WM_HSCROLL, WM_HSCROLL, &CSpeedPage::OnHScroll},
      {kPageMessage, kPageMessage, &CSpeedPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CSpeedPage::OnRefresh},
  };
  return kMap;
}

void CSpeedPage::RefreshPage(WPARAM reason) {
  HVaskcam camera = device_ ? device_->camera() : nullptr;
  if (!CommonRefresh(hwnd_, controls_, camera, reason)) return;
  // A camera with a precise frame rate has no speed levels.
  if (Brisomatcam_get_Option(camera, kOptionPreciseFrameRate, nullptr) != kNotImplemented) return;
  ::SendDlgItemMessageW(hwnd_, kSpeedSlider, TBM_SETRANGE, FALSE, MAKELPARAM(0, Brisomatcam_get_MaxSpeed(camera)));
  unsigned short speed = 0;
  if (Brisomatcam_get_Speed(camera, &speed) >= 0) ::SendDlgItemMessageW(hwnd_, kSpeedSlider, TBM_SETPOS, TRUE, speed);
}

LRESULT CSpeedPage::OnHScroll(UINT, WPARAM, LPARAM, bool&) {
  HVaskcam camera = device_->camera();
  if (!camera) return 0;
  const auto pos = ::SendDlgItemMessageW(hwnd_, kSpeedSlider, TBM_GETPOS, 0, 0);
  Brisomatcam_put_Speed(camera, static_cast<unsigned short>(pos & 0xff));
  return 0;
}

std::span<const winshared::MessageEntry<CHzPage>> CHzPage::Messages() {
  static const winshared::MessageEntry<CHzPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CHzPage::OnInitBase},
      {WM_COMMAND, WM_COMMAND, &CHzPage::OnCommand},
      {kPageMessage, kPageMessage, &CHzPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CHzPage::OnRefresh},
  };
  return kMap;
}

void CHzPage::RefreshPage(WPARAM reason) {
  HVaskcam camera = device_ ? device_->camera() : nullptr;
  if (!CommonRefresh(hwnd_, controls_, camera, reason)) return;
  int v = 2;
  Brisomatcam_get_HZ(camera, &v);
  for (const HzRow& row : kHzRows) ::CheckDlgButton(hwnd_, row.button, row.code == v ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT CHzPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  HVaskcam camera = device_->camera();
  for (const HzRow& row : kHzRows) {
    if (row.button != LOWORD(wParam) || HIWORD(wParam) != BN_CLICKED) continue;
    if (camera) {
      Brisomatcam_put_HZ(camera, row.code);
      device_->NotifyPages(kRealTimeChanged);
    }
    return 0;
  }
  handled = false;
  return 0;
}

}  // namespace bcam::twain
