#include "pages/status/status_page.h"

#include <cwchar>

#include "capi/open/export_frame.h"
#include "pages/status/thermal_rules.h"
#include "window/device.h"

namespace bcam::twain {

std::span<const winshared::MessageEntry<CStatusPage>> CStatusPage::Messages() {
  static const winshared::MessageEntry<CStatusPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CStatusPage::OnInit},
      {WM_TIMER, WM_TIMER, &CStatusPage::OnTimer},
      {kPageMessage, kPageMessage, &CStatusPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CStatusPage::OnRefresh},
  };
  return kMap;
}

LRESULT CStatusPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  ::SetTimer(hwnd_, kSecondTimer, kSecondTimerPeriod, nullptr);
  return TRUE;
}

void CStatusPage::RefreshPage(WPARAM reason) {
  if (reason != kPageReset) return;
  for (int id : {kTotalFramesLine, kFrameRateLine, kTemperatureLine}) ::SetDlgItemTextW(hwnd_, id, L"");
}

LRESULT CStatusPage::OnTimer(UINT, WPARAM wParam, LPARAM, bool& handled) {
  if (wParam != kSecondTimer) {
    handled = false;
    return 0;
  }
  Tick();
  return 0;
}

void CStatusPage::Tick() {
  HVaskcam camera = device_ ? device_->camera() : nullptr;
  if (!camera) return;
  const LANGID lang = winshared::UiLanguageId();
  unsigned frames = 0, interval = 0, total = 0;
  if (CamOf(camera)->get_FrameRate(&frames, &interval, &total) >= 0) {
    wchar_t text[320];
    swprintf(text, 320, L"%ls: %u", winshared::Translate(L"Total Frames", lang), total);
    ::SetDlgItemTextW(hwnd_, kTotalFramesLine, text);
    double rate = 0;
    if (FramesPerSecond(frames, interval, rate))
      ::SetDlgItemTextW(hwnd_, kFrameRateLine, LabelledTenth(winshared::Translate(L"Frame Rate", lang), rate).c_str());
  }
  short temperature = 0;
  if (CamOf(camera)->get_Temperature(&temperature) >= 0)
    ::SetDlgItemTextW(hwnd_, kTemperatureLine,
                      LabelledTenth(winshared::Translate(L"Current Temperature", lang), temperature / 10.0).c_str());
}

}  // namespace bcam::twain
