#include "pages/exposure/exposure_dialogs.h"

#include <commctrl.h>

#include <climits>
#include <cwchar>

#include "pages/exposure/exposure_page.h"
#include "settings/exposure_scale.h"
#include "settings/user_settings.h"
#include "text/translation.h"
#include "ui/auto_exposure_dialog.h"

namespace bcam::dshow {

namespace {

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

void TranslateDialog(HWND dialog, LANGID langId) {
  winshared::InitTranslation(langId);
  winshared::TranslateWindowText(dialog);
  if (winshared::TranslationActive()) ::EnumChildWindows(dialog, winshared::TranslateChildProc, 0);
}

int UpDownLimit(uint32_t us) { return us > uint32_t(INT_MAX) ? INT_MAX : int(us); }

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
  if (SUCCEEDED(page_.camera()->get_RealExpoTime(&real))) t = real;
  SetUpDown(hwnd_, kTypedTimeUpDown, UpDownLimit(page_.minTime()), UpDownLimit(page_.maxTime()));
  ::SendDlgItemMessageW(hwnd_, kTypedTimeUpDown, UDM_SETPOS32, 0, UpDownLimit(t));
  // One step, the translated word as an argument: a translation holding "%"
  // stays text.
  wchar_t range[160];
  swprintf(range, 160, L"%ls: [%.3f, %.3f] ms", winshared::Translate(L"Range", langId_), page_.minTime() / 1000.0,
           page_.maxTime() / 1000.0);
  ::SetDlgItemTextW(hwnd_, kTimeRange, range);
  ShowTypedTime(hwnd_, t);
  return TRUE;
}

LRESULT CExposureTimeDlg::OnVScroll(UINT, WPARAM, LPARAM lParam, bool& handled) {
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kTypedTimeUpDown) {
    handled = false;
    return 0;
  }
  // The edit holds "%.3f" text, never the arrows' plain integer: rewritten.
  const auto pos = ::SendDlgItemMessageW(hwnd_, kTypedTimeUpDown, UDM_GETPOS32, 0, 0);
  ShowTypedTime(hwnd_, double(pos));
  return 0;
}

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

namespace {

// The auto-exposure dialog's camera calls through the camera's interface.
class ForwardedAutoExposure final : public winshared::AutoExposureCamera {
 public:
  explicit ForwardedAutoExposure(ICam* camera) : camera_(camera) {}
  HRESULT GetMaxTimeGain(unsigned* timeUs, unsigned short* gain) override {
    return camera_->get_MaxAutoExpoTimeAGain(timeUs, gain);
  }
  HRESULT PutMaxTimeGain(unsigned timeUs, unsigned short gain) override {
    return camera_->put_MaxAutoExpoTimeAGain(timeUs, gain);
  }
  HRESULT GetOption(unsigned option, int* value) override { return camera_->get_Option(option, value); }
  HRESULT PutOption(unsigned option, int value) override { return camera_->put_Option(option, value); }

 private:
  ICam* camera_;
};

constexpr winshared::AutoExposureControls kAutoExposureIds = {
    kPolicyCombo,   kMaxTimeEdit,     kMaxTimeUpDown,  kMaxTimeRange, kMaxGainEdit, kMaxGainUpDown, kMaxGainRange,
    kThresholdEdit, kThresholdUpDown, kThresholdRange, kPeakEnable,   kPeakDisable, kPercentEdit,   kPercentUpDown,
    kTips,          kOptionDefaults};

}  // namespace

INT_PTR ShowAutoExposureOptions(LANGID langId, bool hasGain, ICam* camera, HWND owner) {
  ForwardedAutoExposure calls(camera);
  winshared::CAutoExposureDlg dialog(kAutoExposureIds, langId, &TranslateDialog, hasGain, calls);
  return dialog.DoModal(ModuleHandle(), kAutoExposureDialog, owner);
}

}  // namespace bcam::dshow
