#include "pages/exposure_dialogs.h"

#include <commctrl.h>

#include <climits>
#include <cwchar>

#include "pages/exposure_page.h"
#include "pages/exposure_scale.h"
#include "settings/user_settings.h"
#include "text/translation.h"

namespace bcam::twain {

namespace {

constexpr unsigned kDefaultMaxTimeMs = 350;
constexpr unsigned short kDefaultMaxGain = 500;
constexpr int kDefaultThreshold = 5;
constexpr DWORD kDefaultPercent = 1;
constexpr wchar_t kPercentSetting[] = L"AePercent";

const wchar_t* Tr(const wchar_t* english) { return winshared::Translate(english, winshared::UiLanguageId()); }

void SetRange(HWND dialog, int id, int lo, int hi) {
  ::SendDlgItemMessageW(dialog, id, UDM_SETRANGE32, static_cast<WPARAM>(lo), static_cast<LPARAM>(hi));
}

int UpDownLimit(uint32_t us) { return us > uint32_t(INT_MAX) ? INT_MAX : static_cast<int>(us); }

void ShowTime(HWND dialog, double us) {
  wchar_t text[64];
  swprintf(text, 64, L"%.3f", us / 1000.0);
  ::SetDlgItemTextW(dialog, kTimeEdit, text);
}

}  // namespace

std::span<const winshared::MessageEntry<CExposureTimeDlg>> CExposureTimeDlg::Messages() {
  static const winshared::MessageEntry<CExposureTimeDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CExposureTimeDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CExposureTimeDlg::OnCommand},
      {WM_VSCROLL, WM_VSCROLL, &CExposureTimeDlg::OnVScroll},
  };
  return kMap;
}

LRESULT CExposureTimeDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  winshared::EnableTranslatedChildren(hwnd_);
  winshared::TranslateWindowText(hwnd_);
  uint32_t t = page_.currentTime();
  unsigned real = 0;
  if (page_.camera() && Brisomatcam_get_RealExpoTime(page_.camera(), &real) >= 0) t = real;
  // The arrows count in a signed 32-bit range: limits of over 35 minutes
  // stop there (typing takes the whole range).
  SetRange(hwnd_, kTimeUpDown, UpDownLimit(page_.minTime()), UpDownLimit(page_.maxTime()));
  ::SendDlgItemMessageW(hwnd_, kTimeUpDown, UDM_SETPOS32, 0, UpDownLimit(t));
  // The translated word is an argument: a translation holding "%" stays text.
  wchar_t range[160];
  swprintf(range, 160, L"%ls: [%.3f, %.3f] ms", Tr(L"Range"), page_.minTime() / 1000.0, page_.maxTime() / 1000.0);
  ::SetDlgItemTextW(hwnd_, kRangeText, range);
  ShowTime(hwnd_, t);
  return TRUE;
}

LRESULT CExposureTimeDlg::OnVScroll(UINT, WPARAM, LPARAM lParam, bool& handled) {
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kTimeUpDown) {
    handled = false;
    return 0;
  }
  const auto pos = ::SendDlgItemMessageW(hwnd_, kTimeUpDown, UDM_GETPOS32, 0, 0);
  ShowTime(hwnd_, static_cast<double>(pos));
  return 0;
}

void CExposureTimeDlg::Ok() {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(hwnd_, kTimeEdit, text, 256);
  uint32_t us = 0;
  const wchar_t* error = nullptr;
  switch (ParseTypedTime(text, page_.minTime(), page_.maxTime(), us)) {
    case TypedTime::kOk:
      break;
    case TypedTime::kEmpty:
      error = L"The exposure time must not be empty.";
      break;
    case TypedTime::kInvalid:
      error = L"The exposure time is invalid.";
      break;
    case TypedTime::kOutOfRange:
      error = L"The exposure time is out of range.";
      break;
  }
  if (error) {
    ::SetFocus(::GetDlgItem(hwnd_, kTimeEdit));
    winshared::MuiMessageBox(winshared::UiLanguageId(), hwnd_, error, L"Error", MB_ICONINFORMATION | MB_OK);
    return;
  }
  page_.SetTime(us);
  End(IDOK);
}

LRESULT CExposureTimeDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kTimeEdit && code == EN_CHANGE) {
    wchar_t text[256] = {};
    ::GetDlgItemTextW(hwnd_, kTimeEdit, text, 256);
    uint32_t us = 0;
    if (ParseTypedTime(text, page_.minTime(), page_.maxTime(), us) == TypedTime::kOk)
      ::SendDlgItemMessageW(hwnd_, kTimeUpDown, UDM_SETPOS32, 0, UpDownLimit(us));
    return 0;
  }
  if (id == IDOK) {
    Ok();
    return 0;
  }
  if (id == IDCANCEL) {
    End(IDCANCEL);
    return 0;
  }
  handled = false;
  return 0;
}

std::span<const winshared::MessageEntry<CAutoExposureDlg>> CAutoExposureDlg::Messages() {
  static const winshared::MessageEntry<CAutoExposureDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CAutoExposureDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CAutoExposureDlg::OnCommand},
  };
  return kMap;
}

LRESULT CAutoExposureDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  winshared::EnableTranslatedChildren(hwnd_);
  winshared::TranslateWindowText(hwnd_);
  ::SetDlgItemTextW(hwnd_, kTipText,
                    Tr(L"Tips: Calculate the average brightness of specified percentage top brightest pixels in "
                       L"interest area. Enable the peak mode option when the background is dark and the target is "
                       L"overexposed in average mode. Frame rate may be affected when this option is enabled due to "
                       L"higher CPU consumption."));
  HWND list = ::GetDlgItem(hwnd_, kPolicyList);
  ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(L"Exposure Only")));
  if (hasGain_) {
    wchar_t preferred[128];
    swprintf(preferred, 128, L"%ls (%ls)", Tr(L"Exposure Preferred"), Tr(L"Default"));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preferred));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(L"Gain Only")));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(L"Gain Preferred")));
  }
  SetRange(hwnd_, kTimeUpDown, 10, 5000);
  SetRange(hwnd_, kGainUpDown, 100, 5000);
  SetRange(hwnd_, kThresholdUpDown, 2, 15);
  SetRange(hwnd_, kPercentUpDown, 1, 99);
  const struct { int id, chars; } kLimits[] = {{kTimeEdit, 5}, {kGainEdit, 5}, {kThresholdEdit, 2}, {kPercentEdit, 2}};
  for (const auto& limit : kLimits) ::SendDlgItemMessageW(hwnd_, limit.id, EM_LIMITTEXT, limit.chars, 0);
  wchar_t text[128];
  const wchar_t* range = Tr(L"Range");
  const wchar_t* def = Tr(L"Default");
  swprintf(text, 128, L"(%ls:[%u, %u], %ls:%ums)", range, 10u, 5000u, def, kDefaultMaxTimeMs);
  ::SetDlgItemTextW(hwnd_, kTimeRangeText, text);
  swprintf(text, 128, L"(%ls:[%hu, %hu], %ls:%hu)", range, static_cast<unsigned short>(100),
           static_cast<unsigned short>(5000), def, kDefaultMaxGain);
  ::SetDlgItemTextW(hwnd_, kGainRangeText, text);
  swprintf(text, 128, L"(%ls:[%u, %u], %ls:%u)", range, 2u, 15u, def, static_cast<unsigned>(kDefaultThreshold));
  ::SetDlgItemTextW(hwnd_, kThresholdRangeText, text);

  unsigned time = kDefaultMaxTimeMs * 1000;
  unsigned short gain = kDefaultMaxGain;
  int policy = 1, threshold = kDefaultThreshold, percent = static_cast<int>(kDefaultPercent);
  if (Brisomatcam_get_MaxAutoExpoTimeAGain(camera_, &time, &gain) < 0) {
    time = kDefaultMaxTimeMs * 1000;
    gain = kDefaultMaxGain;
  }
  if (Brisomatcam_get_Option(camera_, kOptionAutoExposurePolicy, &policy) < 0) policy = 1;
  if (Brisomatcam_get_Option(camera_, kOptionAutoExposureThreshold, &threshold) < 0) threshold = kDefaultThreshold;
  if (Brisomatcam_get_Option(camera_, kOptionAutoExposurePercent, &percent) < 0) percent = 1;
  ::SetDlgItemInt(hwnd_, kTimeEdit, time / 1000, FALSE);
  ::SetDlgItemInt(hwnd_, kGainEdit, gain, FALSE);
  ::SetDlgItemInt(hwnd_, kThresholdEdit, static_cast<UINT>(threshold), TRUE);
  const bool peak = percent >= 1 && percent <= 99;
  ::CheckRadioButton(hwnd_, kPeakDisable, kPeakEnable, peak ? kPeakEnable : kPeakDisable);
  ::SetDlgItemInt(hwnd_, kPercentEdit,
                  peak ? static_cast<UINT>(percent) : winshared::RegReadDword(kPercentSetting, kDefaultPercent, 1, 99),
                  FALSE);
  if (hasGain_) {
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(policy), 0);
  } else {
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    for (int id : {static_cast<int>(kPolicyList), static_cast<int>(kGainEdit), static_cast<int>(kGainUpDown)})
      ::EnableWindow(::GetDlgItem(hwnd_, id), FALSE);
  }
  return TRUE;
}

void CAutoExposureDlg::Defaults() {
  if (hasGain_) {
    ::SendDlgItemMessageW(hwnd_, kPolicyList, CB_SETCURSEL, 1, 0);
    ::SetDlgItemInt(hwnd_, kGainEdit, kDefaultMaxGain, FALSE);
  }
  ::SetDlgItemInt(hwnd_, kTimeEdit, kDefaultMaxTimeMs, FALSE);
  ::SetDlgItemInt(hwnd_, kThresholdEdit, kDefaultThreshold, FALSE);
  ::CheckRadioButton(hwnd_, kPeakDisable, kPeakEnable, kPeakDisable);
  ::SetDlgItemInt(hwnd_, kPercentEdit, kDefaultPercent, FALSE);
}

bool CAutoExposureDlg::Field(int id, long lo, long hi, long& value) {
  wchar_t text[32] = {};
  ::GetDlgItemTextW(hwnd_, id, text, 32);
  if (ParseWholeNumber(text, lo, hi, value)) return true;
  ::SetFocus(::GetDlgItem(hwnd_, id));
  winshared::MuiMessageBox(winshared::UiLanguageId(), hwnd_, L"The input value is invalid.", L"Error",
                           MB_ICONWARNING | MB_OK);
  return false;
}

void CAutoExposureDlg::Ok() {
  long time = 0, gain = kDefaultMaxGain, threshold = 0, percent = 0;
  if (!Field(kTimeEdit, 10, 5000, time)) return;
  if (hasGain_ && !Field(kGainEdit, 100, 5000, gain)) return;
  if (!Field(kThresholdEdit, 2, 15, threshold)) return;
  // The percentage is checked (and kept) also while peak mode is off.
  if (!Field(kPercentEdit, 1, 99, percent)) return;
  const bool disabled = ::IsDlgButtonChecked(hwnd_, kPeakDisable) == BST_CHECKED;
  Brisomatcam_put_MaxAutoExpoTimeAGain(camera_, static_cast<unsigned>(time) * 1000, static_cast<unsigned short>(gain));
  if (hasGain_) {
    const auto policy = ::SendDlgItemMessageW(hwnd_, kPolicyList, CB_GETCURSEL, 0, 0);
    Brisomatcam_put_Option(camera_, kOptionAutoExposurePolicy, static_cast<int>(policy < 0 ? 1 : policy));
  }
  Brisomatcam_put_Option(camera_, kOptionAutoExposureThreshold, static_cast<int>(threshold));
  Brisomatcam_put_Option(camera_, kOptionAutoExposurePercent, disabled ? 0 : static_cast<int>(percent));
  winshared::WriteSettingDword(kPercentSetting, static_cast<DWORD>(percent));
  End(IDOK);
}

LRESULT CAutoExposureDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  switch (LOWORD(wParam)) {
    case kOptionsDefaults:
      Defaults();
      return 0;
    case IDOK:
      Ok();
      return 0;
    case IDCANCEL:
      End(IDCANCEL);
      return 0;
  }
  handled = false;
  return 0;
}

}  // namespace bcam::twain
