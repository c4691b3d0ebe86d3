/*
 * Drives both colour pages with one class, where rgb_ picks the dialog and the way white balance
 * is read and written, and also holds the dialog for the continuous interval. Values flow from the
 * camera to the controls in Refresh and ShowWhiteBalance, and from the controls to the camera in
 * Command and OnSlider. Setting a slider or box from code notifies nobody, so code that changes a
 * control writes the camera separately. The continuous option carries the interval itself, with 0
 * for off, and the chosen interval is also kept in the user's settings for the next time the box
 * is ticked.
 */
#include "pages/colour/color_pages.h"

#include <commctrl.h>

#include <cwchar>
#include <cwctype>

#include "pages/page_table.h"
#include "settings/user_settings.h"
#include "text/translation.h"

namespace bcam::dshow {

namespace {

constexpr int kContinuousBox = 1472;
constexpr int kOnceButton = 1055;
constexpr int kTempTintDefaults = 1060;
constexpr int kRgbDefaults = 1004;
constexpr int kOptionsButton = 1061;
constexpr int kHsbDefaults = 1010;
constexpr int kContrastDefaults = 1023;
constexpr int kIntervalEdit = 1044;
constexpr int kIntervalUpDown = 1447;
constexpr int kIntervalDialog = 1111;
constexpr int kDefaultTemp = 6503;
constexpr int kDefaultTint = 1000;
constexpr DWORD kDefaultInterval = 1000;

enum ColorSlider : int {
  kTemp = 1062,
  kTint = 1066,
  kRed = 1079,
  kGreen = 1077,
  kBlue = 1081,
  kHue = 1156,
  kSaturation = 1076,
  kBrightness = 1157,
  kContrast = 1075,
  kGamma = 1074,
};

// Each slider, its value static and range.
constexpr struct {
  int slider;
  int text;
  int low;
  int high;
} kColorSliders[] = {
    {kTemp, 1065, 2000, 15000},   {kTint, 1068, 200, 2500}, {kRed, 1080, -127, 127},     {kGreen, 1078, -127, 127},
    {kBlue, 1082, -127, 127},     {kHue, 1160, -180, 180},  {kSaturation, 1073, 0, 255}, {kBrightness, 1164, -255, 255},
    {kContrast, 1072, -255, 255}, {kGamma, 1071, 20, 180},
};
// Same order as the camera's gain array: red, green, blue.
constexpr int kGainSliders[3] = {kRed, kGreen, kBlue};

// Puts `value` on slider `id` and its static.
void ShowValue(HWND dialog, int id, int value) {
  ::SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, value);
  // The static shows the value as given. Gamma is held in hundredths, so 100 reads "1.00"; the
  // others are shown as whole numbers.
  for (const auto& s : kColorSliders) {
    if (s.slider != id) continue;
    wchar_t text[32];
    if (id == kGamma)
      swprintf(text, 32, L"%.2f", value * 0.01);
    else
      swprintf(text, 32, L"%d", value);
    ::SetDlgItemTextW(dialog, s.text, text);
  }
}

int Position(HWND dialog, int id) { return int(::SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0)); }

// Passes the default and the same limits that the interval dialog enforces.
DWORD StoredInterval() {
  return winshared::RegReadDword(kAwbIntervalSetting, kDefaultInterval, kMinAwbInterval, kMaxAwbInterval);
}

// A whole unsigned number of at most ten digits, nothing else.
bool ReadUnsigned(const wchar_t* text, DWORD& value) {
  // Ten digits cannot overflow the 64-bit sum, so the 32-bit limit can be tested once at the end:
  // 4294967295 passes and 4294967296 is refused. On failure `value` is left untouched.
  if (!*text || wcslen(text) > 10) return false;
  unsigned long long v = 0;
  for (const wchar_t* p = text; *p; ++p) {
    if (!std::iswdigit(*p)) return false;
    v = v * 10 + unsigned(*p - L'0');
  }
  if (v > 0xFFFFFFFFull) return false;
  value = DWORD(v);
  return true;
}

}  // namespace

// The two modes have their own dialogs but share one title, that of the RGB row.
CColorBasePropertyPage::CColorBasePropertyPage(IUnknown* outer, bool rgb)
    : CMuiPropertyPage(outer, PageRowOf(rgb ? PageId::ColorRgb : PageId::ColorTemptint).dialog,
                       PageRowOf(PageId::ColorRgb).title, true),
      rgb_(rgb) {}

void CColorBasePropertyPage::InitPage() {
  for (const auto& s : kColorSliders) {
    // The table covers both dialogs, so sliders that this one lacks are passed over. Ranges come
    // before Refresh, since a track bar clamps a position to its current range.
    if (!::GetDlgItem(dialog_, s.slider)) continue;
    ::SendDlgItemMessageW(dialog_, s.slider, TBM_SETRANGEMIN, FALSE, s.low);
    ::SendDlgItemMessageW(dialog_, s.slider, TBM_SETRANGEMAX, TRUE, s.high);
  }
  Refresh();
}

void CColorBasePropertyPage::ShowWhiteBalance() {
  if (!camera_) return;
  if (rgb_) {
    int gain[3] = {0, 0, 0};
    // After a failed read the defaults are shown, whatever the call left in the variables.
    if (FAILED(camera_->get_WhiteBalanceGain(gain))) gain[0] = gain[1] = gain[2] = 0;
    for (int i = 0; i < 3; ++i) ShowValue(dialog_, kGainSliders[i], gain[i]);
    return;
  }
  int temp = kDefaultTemp, tint = kDefaultTint;
  if (FAILED(camera_->get_TempTint(&temp, &tint))) {
    temp = kDefaultTemp;
    tint = kDefaultTint;
  }
  ShowValue(dialog_, kTemp, temp);
  ShowValue(dialog_, kTint, tint);
}

// Each value is read on its own, and one that fails leaves its control as it was, except white
// balance, which falls back to its defaults.
void CColorBasePropertyPage::Refresh() {
  if (!camera_) return;
  ShowWhiteBalance();
  int value = 0;
  if (SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, &value)))
    ::CheckDlgButton(dialog_, kContinuousBox, value != 0 ? BST_CHECKED : BST_UNCHECKED);
  const struct {
    int slider;
    HRESULT (ICam::*get)(int*);
  } reads[] = {{kHue, &ICam::get_Hue},
               {kSaturation, &ICam::get_Saturation},
               {kBrightness, &ICam::get_Brightness},
               {kContrast, &ICam::get_Contrast},
               {kGamma, &ICam::get_Gamma}};
  for (const auto& r : reads) {
    if (SUCCEEDED((camera_->*r.get)(&value))) ShowValue(dialog_, r.slider, value);
  }
}

// Offers the interval now running or, when continuous white balance is off, the stored one. OK
// always stores the new number, but the camera gets it only if the box is ticked and the number
// changed. With 1000 running, typing 2500 is stored and sent, while confirming 1000 sends nothing.
void CColorBasePropertyPage::Options() {
  int current = 0;
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, &current))) current = 0;
  const DWORD before = current > 0 ? DWORD(current) : StoredInterval();
  CAwbIntervalDlg dialog(langId_, before);
  if (dialog.DoModal(ModuleHandle(), kIntervalDialog, dialog_) != IDOK) return;
  winshared::WriteSettingDword(kAwbIntervalSetting, dialog.Interval());
  if (::IsDlgButtonChecked(dialog_, kContinuousBox) == BST_CHECKED && dialog.Interval() != before)
    camera_->put_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, int(dialog.Interval()));
}

void CColorBasePropertyPage::Command(int id) {
  switch (id) {
    case kOnceButton:
      if (rgb_)
        camera_->AwbInit(nullptr, nullptr);
      else
        camera_->AwbOnce(nullptr, nullptr);
      break;
    case kRgbDefaults:
    case kTempTintDefaults: {
      ::CheckDlgButton(dialog_, kContinuousBox, BST_UNCHECKED);
      // Unticking the box from code raises no click, so each branch writes option 0 itself. It
      // does so before the values, so that continuous white balance is already off when they
      // arrive.
      if (rgb_) {
        for (int s : kGainSliders) ShowValue(dialog_, s, 0);
        const int zero[3] = {0, 0, 0};
        camera_->put_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, 0);
        camera_->put_WhiteBalanceGain(zero);
      } else {
        ShowValue(dialog_, kTemp, kDefaultTemp);
        ShowValue(dialog_, kTint, kDefaultTint);
        camera_->put_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS, 0);
        camera_->put_TempTint(kDefaultTemp, kDefaultTint);
      }
      break;
    }
    case kHsbDefaults:
      ShowValue(dialog_, kHue, 0);
      ShowValue(dialog_, kSaturation, 128);
      ShowValue(dialog_, kBrightness, 0);
      camera_->put_Hue(0);
      camera_->put_Saturation(128);
      camera_->put_Brightness(0);
      break;
    case kContrastDefaults:
      ShowValue(dialog_, kContrast, 0);
      ShowValue(dialog_, kGamma, 100);
      camera_->put_Contrast(0);
      camera_->put_Gamma(100);
      break;
    case kContinuousBox:
      // The option's value is the interval: ticking the box with 1000 stored writes 1000, and
      // unticking it writes 0.
      camera_->put_Option(BRISOMATCAM_OPTION_AWB_CONTINUOUS,
                          ::IsDlgButtonChecked(dialog_, kContinuousBox) == BST_CHECKED ? int(StoredInterval()) : 0);
      break;
    case kOptionsButton:
      Options();
      break;
    default:
      break;
  }
}

void CColorBasePropertyPage::OnSlider(int id, int position) {
  switch (id) {
    case kTemp:
    case kTint:
      ShowValue(dialog_, id, position);
      // The camera takes the pair in one call, so the value that did not move is read from its
      // slider.
      camera_->put_TempTint(Position(dialog_, kTemp), Position(dialog_, kTint));
      break;
    case kRed:
    case kGreen:
    case kBlue: {
      int gain[3] = {0, 0, 0};
      // The camera takes all three gains at once, so the current ones are read and only the moved
      // channel is replaced: moving green to 20 turns {10, 0, -5} into {10, 20, -5}.
      camera_->get_WhiteBalanceGain(gain);
      gain[id == kRed ? 0 : id == kGreen ? 1 : 2] = position;
      ShowValue(dialog_, id, position);
      camera_->put_WhiteBalanceGain(gain);
      break;
    }
    case kHue:
      ShowValue(dialog_, id, position);
      camera_->put_Hue(position);
      break;
    case kSaturation:
      ShowValue(dialog_, id, position);
      camera_->put_Saturation(position);
      break;
    case kBrightness:
      ShowValue(dialog_, id, position);
      camera_->put_Brightness(position);
      break;
    case kContrast:
      ShowValue(dialog_, id, position);
      camera_->put_Contrast(position);
      break;
    case kGamma:
      ShowValue(dialog_, id, position);
      camera_->put_Gamma(position);
      break;
    default:
      break;
  }
}

INT_PTR CColorBasePropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A high word of 0 is a button click; other notifications are dropped. Commands end here and
      // do not reach SharedHandler.
      if (active_ && camera_ && HIWORD(wParam) == 0) Command(LOWORD(wParam));
      return 1;
    case kTempTintChanged:
      // Each mode follows only the change message of its own kind of value; the other page's
      // message falls through to the shared handling.
      if (!rgb_) ShowWhiteBalance();
      break;
    case kGainsChanged:
      if (rgb_) ShowWhiteBalance();
      break;
    case kSettingsReloaded:
      Refresh();
      break;
    default:
      break;
  }
  return SharedHandler(window, message, wParam, lParam);
}

std::span<const winshared::MessageEntry<CAwbIntervalDlg>> CAwbIntervalDlg::Messages() {
  // Static, because the returned span only points at the table and must stay valid after the
  // return.
  static const winshared::MessageEntry<CAwbIntervalDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CAwbIntervalDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CAwbIntervalDlg::OnCommand},
  };
  return kMap;
}

LRESULT CAwbIntervalDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  // The language is set up before any text is translated, and the children are visited only when a
  // translation is active. The edit then takes at most six characters, enough for the upper limit
  // of 600000.
  winshared::InitTranslation(langId_);
  winshared::TranslateWindowText(hwnd_);
  if (winshared::TranslationActive()) ::EnumChildWindows(hwnd_, winshared::TranslateChildProc, 0);
  ::SendDlgItemMessageW(hwnd_, kIntervalUpDown, UDM_SETRANGE32, kMinAwbInterval, kMaxAwbInterval);
  ::SendDlgItemMessageW(hwnd_, kIntervalEdit, EM_LIMITTEXT, 6, 0);
  ::SetDlgItemInt(hwnd_, kIntervalEdit, UINT(interval_), FALSE);
  return TRUE;
}

// Cancel leaves interval_ alone, and OK replaces it only with a number that passed the check, so
// after IDOK the caller can rely on Interval() being within the limits. 100 is accepted, while 99,
// 600001 and an empty edit are refused and keep the dialog open.
LRESULT CAwbIntervalDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  if (LOWORD(wParam) == IDCANCEL) {
    End(IDCANCEL);
    return 0;
  }
  if (LOWORD(wParam) != IDOK) {
    // Marks the command as not handled here, such as the edit's change notifications.
    handled = false;
    return 0;
  }
  wchar_t text[32] = {};
  ::GetDlgItemTextW(hwnd_, kIntervalEdit, text, 32);
  DWORD value = 0;
  if (ReadUnsigned(text, value) && value >= kMinAwbInterval && value <= kMaxAwbInterval) {
    interval_ = value;
    End(IDOK);
    return 0;
  }
  ::SetFocus(::GetDlgItem(hwnd_, kIntervalEdit));
  winshared::MuiMessageBox(langId_, hwnd_, L"The input value is invalid.", L"Error", MB_ICONWARNING);
  return 0;
}

}  // namespace bcam::dshow
