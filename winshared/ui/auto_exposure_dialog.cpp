/*
 * Fills the dialog from the camera, checks the fields on "OK" and writes them back. OnInit
 * replaces each value the camera cannot give by its default; Ok validates every field before its
 * first camera call, so a refused entry changes nothing. The camera counts time in microseconds
 * and the dialog in milliseconds, with the conversion done in OnInit and Ok. Without a gain, the
 * policy list has one entry and the gain controls are disabled.
 */
#include "ui/auto_exposure_dialog.h"

#include <commctrl.h>

#include <cwchar>

#include "settings/exposure_scale.h"
#include "settings/user_settings.h"
#include "text/translation.h"

namespace bcam::winshared {

namespace {

constexpr unsigned kAeOptionPolicy = 0x10;
constexpr unsigned kAeOptionThreshold = 0x29;
constexpr unsigned kAeOptionPercent = 0x4a;
// In milliseconds, as shown in the field; multiplied by 1000 wherever it stands in for the
// camera's value.
constexpr unsigned kDefaultMaxTimeMs = 350;
constexpr unsigned short kDefaultMaxGain = 500;
constexpr int kDefaultThreshold = 5;
constexpr DWORD kDefaultPercent = 1;
// Also the index of "Exposure Preferred" in the policy list.
constexpr int kDefaultPolicy = 1;

}  // namespace

std::span<const MessageEntry<CAutoExposureDlg>> CAutoExposureDlg::Messages() {
  // Static because the returned span only points at the table, which WithMessageMap walks for
  // every message.
  static const MessageEntry<CAutoExposureDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CAutoExposureDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CAutoExposureDlg::OnCommand},
  };
  return kMap;
}

LRESULT CAutoExposureDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  // Runs first, on the template's texts; the texts set below are translated one by one through
  // `tr`.
  if (translate_) translate_(hwnd_, langId_);
  auto tr = [this](const wchar_t* english) { return Translate(english, langId_); };
  ::SetDlgItemTextW(hwnd_, ids_.tips,
                    tr(L"Tips: Calculate the average brightness of specified percentage top brightest pixels in "
                       L"interest area. Enable the peak mode option when the background is dark and the target is "
                       L"overexposed in average mode. Frame rate may be affected when this option is enabled due to "
                       L"higher CPU consumption."));
  // The position in the list is the policy value exchanged with the camera: 0 exposure only, 1
  // exposure preferred, 2 gain only, 3 gain preferred. The entries must therefore keep this order.
  HWND list = ::GetDlgItem(hwnd_, ids_.policy);
  ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Exposure Only")));
  if (hasGain_) {
    wchar_t preferred[128];
    swprintf(preferred, 128, L"%ls (%ls)", tr(L"Exposure Preferred"), tr(L"Default"));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(preferred));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Gain Only")));
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tr(L"Gain Preferred")));
  }
  // The same limits appear in the range labels below and in Ok, and have to be changed together.
  // The arrows enforce them only for stepping; typed numbers are checked in Ok.
  const struct {
    int upDown, lo, hi, edit, chars;
  } kFields[] = {{ids_.maxTimeUpDown, 10, 5000, ids_.maxTime, 5},
                 {ids_.maxGainUpDown, 100, 5000, ids_.maxGain, 5},
                 {ids_.thresholdUpDown, 2, 15, ids_.threshold, 2},
                 {ids_.percentUpDown, 1, 99, ids_.percent, 2}};
  for (const auto& f : kFields) {
    ::SendDlgItemMessageW(hwnd_, f.upDown, UDM_SETRANGE32, WPARAM(f.lo), LPARAM(f.hi));
    ::SendDlgItemMessageW(hwnd_, f.edit, EM_LIMITTEXT, WPARAM(f.chars), 0);
  }
  wchar_t text[128];
  const wchar_t* range = tr(L"Range");
  const wchar_t* def = tr(L"Default");
  // Gives "(Range:[10, 5000], Default:350ms)" in English.
  swprintf(text, 128, L"(%ls:[%u, %u], %ls:%ums)", range, 10u, 5000u, def, kDefaultMaxTimeMs);
  ::SetDlgItemTextW(hwnd_, ids_.maxTimeRange, text);
  swprintf(text, 128, L"(%ls:[%hu, %hu], %ls:%hu)", range, static_cast<unsigned short>(100),
           static_cast<unsigned short>(5000), def, kDefaultMaxGain);
  ::SetDlgItemTextW(hwnd_, ids_.maxGainRange, text);
  swprintf(text, 128, L"(%ls:[%u, %u], %ls:%u)", range, 2u, 15u, def, unsigned(kDefaultThreshold));
  ::SetDlgItemTextW(hwnd_, ids_.thresholdRange, text);

  unsigned time = kDefaultMaxTimeMs * 1000;
  unsigned short gain = kDefaultMaxGain;
  int policy = kDefaultPolicy, threshold = kDefaultThreshold, percent = int(kDefaultPercent);
  // After a failure both values are set again, since the call may have changed one of them. The
  // field shows whole milliseconds: 350999 microseconds appear as 350.
  if (camera_.GetMaxTimeGain(&time, &gain) < 0) {
    time = kDefaultMaxTimeMs * 1000;
    gain = kDefaultMaxGain;
  }
  if (camera_.GetOption(kAeOptionPolicy, &policy) < 0) policy = kDefaultPolicy;
  if (camera_.GetOption(kAeOptionThreshold, &threshold) < 0) threshold = kDefaultThreshold;
  if (camera_.GetOption(kAeOptionPercent, &percent) < 0) percent = int(kDefaultPercent);
  ::SetDlgItemInt(hwnd_, ids_.maxTime, time / 1000, FALSE);
  ::SetDlgItemInt(hwnd_, ids_.maxGain, gain, FALSE);
  ::SetDlgItemInt(hwnd_, ids_.threshold, UINT(threshold), TRUE);
  // A percentage of 1 to 99 means peak mode is on. Any other value, such as the 0 that Ok sends
  // for "off", selects the disabled button, and the field then shows the percentage kept in the
  // user settings.
  const bool peak = percent >= 1 && percent <= 99;
  ::CheckRadioButton(hwnd_, ids_.peakDisable, ids_.peakEnable, peak ? ids_.peakEnable : ids_.peakDisable);
  ::SetDlgItemInt(hwnd_, ids_.percent, peak ? UINT(percent) : RegReadDword(kAePercentSetting, kDefaultPercent, 1, 99),
                  FALSE);
  if (hasGain_) {
    ::SendMessageW(list, CB_SETCURSEL, WPARAM(policy), 0);
  } else {
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    // With no gain, only entry 0 exists, so the policy the camera reported is not used.
    for (int id : {ids_.policy, ids_.maxGain, ids_.maxGainUpDown}) ::EnableWindow(::GetDlgItem(hwnd_, id), FALSE);
  }
  // TRUE leaves the initial focus to the dialog manager.
  return TRUE;
}

// Nothing is written until "OK".
void CAutoExposureDlg::Defaults() {
  // Entry 1 of the list exists only with a gain. The peak percentage is reset as well, although
  // peak mode is switched off.
  if (hasGain_) {
    ::SendDlgItemMessageW(hwnd_, ids_.policy, CB_SETCURSEL, 1, 0);
    ::SetDlgItemInt(hwnd_, ids_.maxGain, kDefaultMaxGain, FALSE);
  }
  ::SetDlgItemInt(hwnd_, ids_.maxTime, kDefaultMaxTimeMs, FALSE);
  ::SetDlgItemInt(hwnd_, ids_.threshold, kDefaultThreshold, FALSE);
  ::CheckRadioButton(hwnd_, ids_.peakDisable, ids_.peakEnable, ids_.peakDisable);
  ::SetDlgItemInt(hwnd_, ids_.percent, kDefaultPercent, FALSE);
}

// `value` may be used only after true is returned. On a refusal the focus goes to the offending
// field and the message is shown here, so the caller just returns.
bool CAutoExposureDlg::Field(int id, long lo, long hi, long& value) {
  wchar_t text[32] = {};
  ::GetDlgItemTextW(hwnd_, id, text, 32);
  if (ParseWholeNumber(text, lo, hi, value)) return true;
  ::SetFocus(::GetDlgItem(hwnd_, id));
  MuiMessageBox(langId_, hwnd_, L"The input value is invalid.", L"Error", MB_ICONWARNING | MB_OK);
  return false;
}

void CAutoExposureDlg::Ok() {
  // `gain` starts at its default because PutMaxTimeGain takes one even when the gain field is not
  // read.
  long time = 0, gain = kDefaultMaxGain, threshold = 0, percent = 0;
  if (!Field(ids_.maxTime, 10, 5000, time)) return;
  if (hasGain_ && !Field(ids_.maxGain, 100, 5000, gain)) return;
  if (!Field(ids_.threshold, 2, 15, threshold)) return;
  // Kept (and checked) also while peak mode is off.
  if (!Field(ids_.percent, 1, 99, percent)) return;
  const bool disabled = ::IsDlgButtonChecked(hwnd_, ids_.peakDisable) == BST_CHECKED;
  // 350 becomes 350000 microseconds. The checked limits keep both casts in range: at most 5000000
  // for the time and 5000 for the gain.
  camera_.PutMaxTimeGain(unsigned(time) * 1000, static_cast<unsigned short>(gain));
  if (hasGain_) {
    // An empty selection gives CB_ERR, which is negative, and falls back to the default policy.
    const auto policy = ::SendDlgItemMessageW(hwnd_, ids_.policy, CB_GETCURSEL, 0, 0);
    camera_.PutOption(kAeOptionPolicy, int(policy < 0 ? kDefaultPolicy : policy));
  }
  camera_.PutOption(kAeOptionThreshold, int(threshold));
  // 0 switches peak mode off on the camera, so the typed percentage would be lost there; the user
  // setting below keeps it for the next opening.
  camera_.PutOption(kAeOptionPercent, disabled ? 0 : int(percent));
  WriteSettingDword(kAePercentSetting, DWORD(percent));
  End(IDOK);
}

LRESULT CAutoExposureDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam);
  // The ids come from the deliverable at run time, so they cannot be case labels.
  if (id == ids_.defaults) {
    Defaults();
  } else if (id == IDOK) {
    Ok();
  } else if (id == IDCANCEL) {
    End(IDCANCEL);
  } else {
    // Lets the message map go on and the dialog's default handling see the command.
    handled = false;
  }
  return 0;
}

}  // namespace bcam::winshared
