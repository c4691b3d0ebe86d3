/*
 * Runs two modal dialogs through message tables: one takes an exact exposure time as text, the
 * other edits the auto-exposure limits and options. Both fill their controls from the camera when
 * they open and check the typed text on OK; a bad field shows a message and leaves the dialog
 * open. The time dialog hands its result to the page, which stores and sends it, while the options
 * dialog writes to the camera itself. Times are microseconds in code and milliseconds on screen.
 */
#include "pages/exposure_dialogs.h"

#include <commctrl.h>

#include <climits>
#include <cwchar>

#include "pages/exposure_page.h"
#include "settings/exposure_scale.h"
#include "settings/user_settings.h"
#include "text/translation.h"

namespace bcam::dshow {

namespace {

// Two dialogs share this list, so 1044 and 1447 each appear under two names. That is no clash: an
// id is looked up only inside its own dialog window.
enum ExposureDialogControl : int {
  kTypedTime = 1044,
  kTypedTimeUpDown = 1447,
  kTimeRange = 1446,
  kPolicyCombo = 1108,
  kMaxTimeEdit = 1044,
  kMaxTimeUpDown = 1447,
  kMaxGainEdit = 1449,
  kMaxGainUpDown = 1448,
  kThresholdEdit = 1107,
  kThresholdUpDown = 1109,
  kPeakEnable = 1221,
  kPeakDisable = 1209,
  kPercentEdit = 1050,
  kPercentUpDown = 1354,
  kMaxTimeRange = 1450,
  kMaxGainRange = 1454,
  kThresholdRange = 1459,
  kTips = 1186,
  kOptionDefaults = 1001,
};

// Milliseconds, as the edit shows them; the camera takes microseconds, so 350 becomes 350000 on
// the way out.
constexpr unsigned kDefaultMaxTimeMs = 350;
constexpr unsigned short kDefaultMaxGain = 500;
constexpr int kDefaultThreshold = 5;
constexpr DWORD kDefaultPercent = 1;

// The translation for langId has to be set up first, because the window's own text, the test for
// an active translation and the pass over the child windows all follow from it.
void TranslateDialog(HWND dialog, LANGID langId) {
  winshared::InitTranslation(langId);
  winshared::TranslateWindowText(dialog);
  if (winshared::TranslationActive()) ::EnumChildWindows(dialog, winshared::TranslateChildProc, 0);
}

// The arrows work with signed 32-bit positions. A time of 3000000000 us would turn negative in a
// plain cast, so it is held at 2147483647.
int UpDownLimit(uint32_t us) { return us > uint32_t(INT_MAX) ? INT_MAX : int(us); }

// Three decimals of a millisecond are whole microseconds, so no digit is lost: 12345 us is shown
// as "12.345".
void ShowTypedTime(HWND dialog, double us) {
  wchar_t text[64];
  swprintf(text, 64, L"%.3f", us / 1000.0);
  ::SetDlgItemTextW(dialog, kTypedTime, text);
}

void SetUpDown(HWND dialog, int id, int lo, int hi) {
  ::SendDlgItemMessageW(dialog, id, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
}

}  // namespace

std::span<const winshared::MessageEntry<CExposureTimeDlg>> CExposureTimeDlg::Messages() {
  // Static, because the returned span only points at the table and must stay valid after the call.
  static const winshared::MessageEntry<CExposureTimeDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CExposureTimeDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CExposureTimeDlg::OnCommand},
      {WM_VSCROLL, WM_VSCROLL, &CExposureTimeDlg::OnVScroll},
  };
  return kMap;
}

LRESULT CExposureTimeDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  TranslateDialog(hwnd_, langId_);
  uint32_t t = page_.storedTime();
  unsigned real = 0;
  // The time the camera reports as real wins; the page's stored time stands in when the call
  // fails.
  if (SUCCEEDED(page_.camera()->get_RealExpoTime(&real))) t = real;
  SetUpDown(hwnd_, kTypedTimeUpDown, UpDownLimit(page_.minTime()), UpDownLimit(page_.maxTime()));
  ::SendDlgItemMessageW(hwnd_, kTypedTimeUpDown, UDM_SETPOS32, 0, UpDownLimit(t));
  // One step, the translated word as an argument: a translation holding "%"
  // stays text.
  wchar_t range[160];
  swprintf(range, 160, L"%ls: [%.3f, %.3f] ms", winshared::Translate(L"Range", langId_), page_.minTime() / 1000.0,
           page_.maxTime() / 1000.0);
  ::SetDlgItemTextW(hwnd_, kTimeRange, range);
  // Comes after the arrows' position is set, so the edit ends up with the millisecond text
  // whatever setting the position did to it.
  ShowTypedTime(hwnd_, t);
  return TRUE;
}

LRESULT CExposureTimeDlg::OnVScroll(UINT, WPARAM, LPARAM lParam, bool& handled) {
  // Scroll messages from any other control are passed on as not handled.
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kTypedTimeUpDown) {
    handled = false;
    return 0;
  }
  // The edit holds "%.3f" text, never the arrows' plain integer: rewritten.
  const auto pos = ::SendDlgItemMessageW(hwnd_, kTypedTimeUpDown, UDM_GETPOS32, 0, 0);
  // The position counts microseconds, so one step up from 10000 turns "10.000" into "10.001".
  ShowTypedTime(hwnd_, double(pos));
  return 0;
}

// Parses the text against the page's limits in microseconds. Each outcome but kOk picks a message,
// and the dialog then stays open with the focus in the edit. On success the page gets the time
// before the dialog ends.
void CExposureTimeDlg::Ok() {
  wchar_t text[257] = {};
  ::GetDlgItemTextW(hwnd_, kTypedTime, text, 257);
  uint32_t us = 0;
  const wchar_t* error = nullptr;
  switch (winshared::ParseTypedTime(text, page_.minTime(), page_.maxTime(), us)) {
    case winshared::TypedTime::kOk:
      break;
    case winshared::TypedTime::kEmpty:
      error = L"The exposure time must not be empty.";
      break;
    case winshared::TypedTime::kInvalid:
      error = L"The exposure time is invalid.";
      break;
    case winshared::TypedTime::kOutOfRange:
      error = L"The exposure time is out of range.";
      break;
  }
  if (error) {
    ::SetFocus(::GetDlgItem(hwnd_, kTypedTime));
    winshared::MuiMessageBox(langId_, hwnd_, error, L"Error", MB_ICONINFORMATION | MB_OK);
    return;
  }
  page_.SetTime(us);
  End(IDOK);
}

LRESULT CExposureTimeDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Keeps the arrows in step with the typing, so the next click counts on from the typed time.
  // Text that is half typed or out of range leaves the position alone and raises no message; only
  // OK complains.
  if (id == kTypedTime && code == EN_CHANGE) {
    wchar_t text[257] = {};
    ::GetDlgItemTextW(hwnd_, kTypedTime, text, 257);
    uint32_t us = 0;
    if (winshared::ParseTypedTime(text, page_.minTime(), page_.maxTime(), us) == winshared::TypedTime::kOk)
      ::SendDlgItemMessageW(hwnd_, kTypedTimeUpDown, UDM_SETPOS32, 0, UpDownLimit(us));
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

// Fills the list, limits and range texts first, then reads the camera's values over the defaults.
// Each value that can't be read falls back to its own default.
LRESULT CAutoExposureDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  TranslateDialog(hwnd_, langId_);
  auto tr = [this](const wchar_t* english) { return winshared::Translate(english, langId_); };
  ::SetDlgItemTextW(hwnd_, kTips,
                    tr(L"Tips: Calculate the average brightness of specified percentage top brightest pixels in "
                       L"interest area. Enable the peak mode option when the background is dark and the target is "
                       L"overexposed in average mode. Frame rate may be affected when this option is enabled due to "
                       L"higher CPU consumption."));
  HWND list = ::GetDlgItem(hwnd_, kPolicyCombo);
  ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Exposure Only")));
  // The position in the list is the policy value itself: 0 exposure only, 1 exposure preferred, 2
  // gain only, 3 gain preferred. OnInit selects by it and Ok sends it back, so the order must not
  // change.
  if (hasGain_) {
    wchar_t preferred[128];
    swprintf(preferred, 128, L"%ls (%ls)", tr(L"Exposure Preferred"), tr(L"Default"));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preferred));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Gain Only")));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Gain Preferred")));
  }
  // The limits here, in the range texts below and in the Field calls of Ok must agree. The text
  // limit only holds back typing; a longer value set by code still appears.
  const struct {
    int upDown, lo, hi, edit, chars;
  } kFields[] = {{kMaxTimeUpDown, 10, 5000, kMaxTimeEdit, 5},
                 {kMaxGainUpDown, 100, 5000, kMaxGainEdit, 5},
                 {kThresholdUpDown, 2, 15, kThresholdEdit, 2},
                 {kPercentUpDown, 1, 99, kPercentEdit, 2}};
  for (const auto& f : kFields) {
    SetUpDown(hwnd_, f.upDown, f.lo, f.hi);
    ::SendDlgItemMessageW(hwnd_, f.edit, EM_LIMITTEXT, WPARAM(f.chars), 0);
  }
  wchar_t text[128];
  const wchar_t* range = tr(L"Range");
  const wchar_t* def = tr(L"Default");
  swprintf(text, 128, L"(%ls:[%u, %u], %ls:%ums)", range, 10u, 5000u, def, kDefaultMaxTimeMs);
  ::SetDlgItemTextW(hwnd_, kMaxTimeRange, text);
  swprintf(text, 128, L"(%ls:[%hu, %hu], %ls:%hu)", range, static_cast<unsigned short>(100),
           static_cast<unsigned short>(5000), def, kDefaultMaxGain);
  ::SetDlgItemTextW(hwnd_, kMaxGainRange, text);
  swprintf(text, 128, L"(%ls:[%u, %u], %ls:%u)", range, 2u, 15u, def, unsigned(kDefaultThreshold));
  ::SetDlgItemTextW(hwnd_, kThresholdRange, text);

  unsigned time = kDefaultMaxTimeMs * 1000;
  unsigned short gain = kDefaultMaxGain;
  int policy = 1, threshold = kDefaultThreshold, percent = int(kDefaultPercent);
  // Both values are set again on failure, so nothing a failed call may have written is shown.
  if (FAILED(camera_->get_MaxAutoExpoTimeAGain(&time, &gain))) {
    time = kDefaultMaxTimeMs * 1000;
    gain = kDefaultMaxGain;
  }
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, &policy))) policy = 1;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_AUTOEXP_THRESHOLD, &threshold))) threshold = kDefaultThreshold;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_AUTOEXPOSURE_PERCENT, &percent))) percent = int(kDefaultPercent);
  ::SetDlgItemInt(hwnd_, kMaxTimeEdit, time / 1000, FALSE);
  ::SetDlgItemInt(hwnd_, kMaxGainEdit, gain, FALSE);
  ::SetDlgItemInt(hwnd_, kThresholdEdit, UINT(threshold), TRUE);
  // The camera's one number carries both mode and percentage: 1 to 99 means peak mode, anything
  // else means it is off. When it is off the camera has no percentage to show, so the one saved by
  // the last OK is used.
  const bool peak = percent >= 1 && percent <= 99;
  ::CheckRadioButton(hwnd_, kPeakDisable, kPeakEnable, peak ? kPeakEnable : kPeakDisable);
  ::SetDlgItemInt(hwnd_, kPercentEdit,
                  peak ? UINT(percent) : winshared::RegReadDword(kAePercentSetting, kDefaultPercent, 1, 99), FALSE);
  if (hasGain_) {
    ::SendMessageW(list, CB_SETCURSEL, WPARAM(policy), 0);
  } else {
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    // Without gain the list has a single entry, so the policy and gain controls are greyed out.
    for (int id : {int(kPolicyCombo), int(kMaxGainEdit), int(kMaxGainUpDown)})
      ::EnableWindow(::GetDlgItem(hwnd_, id), FALSE);
  }
  return TRUE;
}

// Nothing is written until "OK".
void CAutoExposureDlg::Defaults() {
  // Entry 1 exists only when the camera has gain; otherwise the disabled controls keep what they
  // show.
  if (hasGain_) {
    ::SendDlgItemMessageW(hwnd_, kPolicyCombo, CB_SETCURSEL, 1, 0);
    ::SetDlgItemInt(hwnd_, kMaxGainEdit, kDefaultMaxGain, FALSE);
  }
  ::SetDlgItemInt(hwnd_, kMaxTimeEdit, kDefaultMaxTimeMs, FALSE);
  ::SetDlgItemInt(hwnd_, kThresholdEdit, kDefaultThreshold, FALSE);
  ::CheckRadioButton(hwnd_, kPeakDisable, kPeakEnable, kPeakDisable);
  ::SetDlgItemInt(hwnd_, kPercentEdit, kDefaultPercent, FALSE);
}

// Reads one whole number within lo to hi. On failure it puts the focus in that edit, shows the
// message and returns false, so the caller stops at the first bad field.
bool CAutoExposureDlg::Field(int id, long lo, long hi, long& value) {
  wchar_t text[32] = {};
  ::GetDlgItemTextW(hwnd_, id, text, 32);
  if (winshared::ParseWholeNumber(text, lo, hi, value)) return true;
  ::SetFocus(::GetDlgItem(hwnd_, id));
  winshared::MuiMessageBox(langId_, hwnd_, L"The input value is invalid.", L"Error", MB_ICONWARNING | MB_OK);
  return false;
}

// All fields are checked before the first write, so a bad entry leaves the camera and the saved
// setting untouched. With no gain, the gain edit is not read and the default of 500 goes along
// with the time.
void CAutoExposureDlg::Ok() {
  long time = 0, gain = kDefaultMaxGain, threshold = 0, percent = 0;
  if (!Field(kMaxTimeEdit, 10, 5000, time)) return;
  if (hasGain_ && !Field(kMaxGainEdit, 100, 5000, gain)) return;
  if (!Field(kThresholdEdit, 2, 15, threshold)) return;
  // Kept (and checked) also while peak mode is off.
  if (!Field(kPercentEdit, 1, 99, percent)) return;
  const bool disabled = ::IsDlgButtonChecked(hwnd_, kPeakDisable) == BST_CHECKED;
  camera_->put_MaxAutoExpoTimeAGain(unsigned(time) * 1000, static_cast<unsigned short>(gain));
  if (hasGain_) {
    const auto policy = ::SendDlgItemMessageW(hwnd_, kPolicyCombo, CB_GETCURSEL, 0, 0);
    // An empty selection comes back as a negative index and is sent as policy 1, the default.
    camera_->put_Option(BRISOMATCAM_OPTION_AUTOEXP_POLICY, int(policy < 0 ? 1 : policy));
  }
  camera_->put_Option(BRISOMATCAM_OPTION_AUTOEXP_THRESHOLD, int(threshold));
  // 0 switches peak mode off. The percentage itself is saved below, so with 20 typed and peak mode
  // off the camera gets 0 and the next opening shows 20 again.
  camera_->put_Option(BRISOMATCAM_OPTION_AUTOEXPOSURE_PERCENT, disabled ? 0 : int(percent));
  winshared::WriteSettingDword(kAePercentSetting, DWORD(percent));
  End(IDOK);
}

// The defaults button only refills the controls and keeps the dialog open; OK closes it only if
// every field passes.
LRESULT CAutoExposureDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  switch (LOWORD(wParam)) {
    case kOptionDefaults:
      Defaults();
      return 0;
    case IDOK:
      Ok();
      return 0;
    case IDCANCEL:
      End(IDCANCEL);
      return 0;
    default:
      break;
  }
  handled = false;
  return 0;
}

}  // namespace bcam::dshow
