#include "pages/status/cool_page.h"

#include <commctrl.h>

#include <cwchar>

#include "capi/open/export_frame.h"
#include "pages/common_refresh.h"
#include "pages/status/status_page.h"
#include "pages/status/thermal_rules.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

void EnableItem(HWND page, int id, bool on) { ::EnableWindow(::GetDlgItem(page, id), on); }

}  // namespace

const int CCoolPage::kControls[] = {kTecOn, kTecOff, kFanSlider, kTecTargetEdit, 0};

std::span<const winshared::MessageEntry<CCoolPage>> CCoolPage::Messages() {
  static const winshared::MessageEntry<CCoolPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CCoolPage::OnInit},
      {WM_TIMER, WM_TIMER, &CCoolPage::OnTimer},
      {WM_COMMAND, WM_COMMAND, &CCoolPage::OnCommand},
      {WM_HSCROLL, WM_HSCROLL, &CCoolPage::OnHScroll},
      {kTecTargetEntered, kTecTargetEntered, &CCoolPage::OnTargetEntered},
      {kPageMessage, kPageMessage, &CCoolPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CCoolPage::OnRefresh},
  };
  return kMap;
}

HVaskcam CCoolPage::camera() const { return device_ ? device_->camera() : nullptr; }

LRESULT CCoolPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  winshared::InstallEditSubclass(::GetDlgItem(hwnd_, kTecTargetEdit), targetRecord_, hwnd_, kTecTargetEntered);
  ::SetTimer(hwnd_, kSecondTimer, kSecondTimerPeriod, nullptr);
  return TRUE;
}

void CCoolPage::RefreshPage(WPARAM reason) {
  if (CommonRefresh(hwnd_, controls_, camera(), reason)) ReadAll();
}

void CCoolPage::ReadAll() {
  ShowFanSpeed();
  ICam* cam = CamOf(camera());
  int on = 0;
  const bool tec = cam->get_TEC(&on) >= 0;
  ShowTecState(tec ? on : -1);
  int target = 0;
  if (cam->get_TECTarget(&target) >= 0) {
    wchar_t text[32];
    swprintf(text, 32, L"%.1f", target / 10.0);
    ::SetDlgItemTextW(hwnd_, kTecTargetEdit, text);
  } else {
    ::SetDlgItemTextW(hwnd_, kTecTargetEdit, L"");
  }
  ShowCoolingPower();
}

void CCoolPage::ShowFanSpeed() {
  short speed = 0;
  HWND slider = ::GetDlgItem(hwnd_, kFanSlider);
  if (CamOf(camera())->get_Fan(&speed) < 0) {
    ::EnableWindow(slider, FALSE);
    return;
  }
  ::EnableWindow(slider, TRUE);
  ::SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, CamOf(camera())->get_FanMaxSpeed()));
  ::SendMessageW(slider, TBM_SETPOS, TRUE, speed);
}

// `on` < 0: the state cannot be read.
void CCoolPage::ShowTecState(int on) {
  const bool known = on >= 0;
  ::CheckDlgButton(hwnd_, kTecOn, known && on != 0 ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(hwnd_, kTecOff, known && on == 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableItem(hwnd_, kTecOn, known);
  EnableItem(hwnd_, kTecOff, known);
  EnableItem(hwnd_, kTecTargetEdit, known && on != 0);
}

void CCoolPage::ShowCoolingPower() {
  ICam* cam = CamOf(camera());
  int maximum = 0, value = 0;
  const bool maximumRead = cam->get_Option(BRISOMATCAM_OPTION_TEC_VOLTAGE_MAX, &maximum) >= 0;
  const bool valueRead = maximumRead && cam->get_Option(BRISOMATCAM_OPTION_TEC_VOLTAGE, &value) >= 0;
  double percent = 0;
  if (!CoolingPowerPercent(maximumRead, maximum, valueRead, value, percent)) return;
  ::SetDlgItemTextW(hwnd_, kCoolingPowerLine,
                    LabelledTenth(winshared::Translate(L"Cooling Power", winshared::UiLanguageId()), percent).c_str());
}

LRESULT CCoolPage::OnTimer(UINT, WPARAM wParam, LPARAM, bool& handled) {
  if (wParam != kSecondTimer) {
    handled = false;
    return 0;
  }
  if (camera()) ShowCoolingPower();
  return 0;
}

LRESULT CCoolPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam);
  if ((id != kTecOn && id != kTecOff) || HIWORD(wParam) != BN_CLICKED) {
    handled = false;
    return 0;
  }
  if (!camera()) return 0;
  ICam* cam = CamOf(camera());
  int on = 0;
  if (cam->get_TEC(&on) < 0) return 0;
  const bool switchOn = id == kTecOn;
  cam->put_TEC(switchOn ? 1 : 0);
  EnableItem(hwnd_, kTecTargetEdit, switchOn);
  // The camera may start its fan with the cooler.
  short speed = 0;
  if (switchOn && cam->get_Fan(&speed) >= 0) ::SendDlgItemMessageW(hwnd_, kFanSlider, TBM_SETPOS, TRUE, speed);
  return 0;
}

LRESULT CCoolPage::OnHScroll(UINT, WPARAM, LPARAM lParam, bool& handled) {
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kFanSlider) {
    handled = false;
    return 0;
  }
  if (!camera()) return 0;
  ICam* cam = CamOf(camera());
  cam->put_Fan(static_cast<int>(::SendDlgItemMessageW(hwnd_, kFanSlider, TBM_GETPOS, 0, 0)));
  // Stopping the fan may stop the cooler.
  int on = 0;
  if (cam->get_TEC(&on) >= 0) ShowTecState(on);
  return 0;
}

LRESULT CCoolPage::OnTargetEntered(UINT, WPARAM, LPARAM, bool&) {
  if (!camera()) return 0;
  ICam* cam = CamOf(camera());
  int on = 1;
  if (cam->get_TEC(&on) < 0) on = 1;
  wchar_t text[512] = {};
  ::GetDlgItemTextW(hwnd_, kTecTargetEdit, text, 512);
  if (!on || !text[0]) return 0;
  int range = 0;
  const bool rangeRead = cam->get_Option(BRISOMATCAM_OPTION_TECTARGET_RANGE, &range) >= 0;
  const TecTargetEntry entry = CheckTecTarget(text, rangeRead, range);
  switch (entry.kind) {
    case TecTargetEntry::kAccepted:
      cam->put_TECTarget(entry.target);
      break;
    case TecTargetEntry::kInvalid:
      Refuse(L"The input value is invalid.");
      break;
    case TecTargetEntry::kOutOfRange:
      Refuse(L"The input value is out of range [%.1f, %.1f].", entry.low / 10.0, entry.high / 10.0);
      break;
  }
  return 0;
}

void CCoolPage::Refuse(const wchar_t* format, double low, double high) {
  ::SetFocus(::GetDlgItem(hwnd_, kTecTargetEdit));
  winshared::MuiMessageBox(winshared::UiLanguageId(), hwnd_, format, L"Error", MB_ICONWARNING | MB_OK, low, high);
}

}  // namespace bcam::twain
