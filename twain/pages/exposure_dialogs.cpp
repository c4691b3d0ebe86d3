#include "pages/exposure_dialogs.h"

#include <commctrl.h>

#include <climits>
#include <cwchar>

#include "pages/exposure_page.h"
#include "pages/exposure_scale.h"
#include "source/twain_source.h"
#include "settings/user_settings.h"
#include "text/translation.h"
#include "ui/auto_exposure_dialog.h"

namespace bcam::twain {

namespace {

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

namespace {

// The auto-exposure dialog's camera calls through the library's functions.
class HandleAutoExposure final : public winshared::AutoExposureCamera {
 public:
  explicit HandleAutoExposure(HVaskcam camera) : camera_(camera) {}
  HRESULT GetMaxTimeGain(unsigned* timeUs, unsigned short* gain) override {
    return Brisomatcam_get_MaxAutoExpoTimeAGain(camera_, timeUs, gain);
  }
  HRESULT PutMaxTimeGain(unsigned timeUs, unsigned short gain) override {
    return Brisomatcam_put_MaxAutoExpoTimeAGain(camera_, timeUs, gain);
  }
  HRESULT GetOption(unsigned option, int* value) override { return Brisomatcam_get_Option(camera_, option, value); }
  HRESULT PutOption(unsigned option, int value) override { return Brisomatcam_put_Option(camera_, option, value); }

 private:
  HVaskcam camera_;
};

constexpr winshared::AutoExposureControls kAutoExposureIds = {
    kPolicyList,    kTimeEdit,      kTimeUpDown,      kTimeRangeText,      kGainEdit,   kGainUpDown,
    kGainRangeText, kThresholdEdit, kThresholdUpDown, kThresholdRangeText, kPeakEnable, kPeakDisable,
    kPercentEdit,   kPercentUpDown, kTipText,         kOptionsDefaults};

void TranslateForUser(HWND dialog, LANGID) {
  winshared::EnableTranslatedChildren(dialog);
  winshared::TranslateWindowText(dialog);
}

}  // namespace

INT_PTR ShowAutoExposureOptions(bool hasGain, HVaskcam camera, HWND owner) {
  HandleAutoExposure calls(camera);
  winshared::CAutoExposureDlg dialog(kAutoExposureIds, winshared::UiLanguageId(), &TranslateForUser, hasGain, calls);
  return dialog.DoModal(Globals().module, kAutoExposureDialog, owner);
}

}  // namespace bcam::twain
