#include "pages/colour/colour_pages.h"

#include <commctrl.h>

#include "pages/typed_unsigned.h"
#include "settings/control_helpers.h"
#include "settings/user_settings.h"
#include "source/twain_source.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

// The colour page's rows and how each reaches the camera; the first three
// are for colour cameras only.
constexpr SliderRow kColourRows[] = {
    {1156, 1160, -180, 180, 0, false}, {1076, 1073, 0, 255, 128, false}, {1157, 1164, -255, 255, 0, false},
    {1075, 1072, -255, 255, 0, false}, {1074, 1071, 20, 180, 100, true},
};
constexpr size_t kColourOnlyRows = 3;
struct ColourCall {
  HRESULT (*put)(HVaskcam, int);
  HRESULT (*get)(HVaskcam, int*);
};
constexpr ColourCall kColourCalls[] = {
    {&Brisomatcam_put_Hue, &Brisomatcam_get_Hue},
    {&Brisomatcam_put_Saturation, &Brisomatcam_get_Saturation},
    {&Brisomatcam_put_Brightness, &Brisomatcam_get_Brightness},
    {&Brisomatcam_put_Contrast, &Brisomatcam_get_Contrast},
    {&Brisomatcam_put_Gamma, &Brisomatcam_get_Gamma},
};

constexpr SliderRow kGainRows[] = {
    {1079, 1080, -127, 127, 0, false}, {1077, 1078, -127, 127, 0, false}, {1081, 1082, -127, 127, 0, false}};
constexpr SliderRow kTempTintRows[] = {{1062, 1065, 2000, 15000, 6503, false}, {1066, 1068, 200, 2500, 1000, false}};
constexpr int kWbRgbDefaults = 1004, kTempTintDefaults = 1060;
constexpr int kIntervalEdit = 1041, kIntervalUpDown = 1447;

DWORD StoredInterval() {
  return winshared::RegReadDword(kAwbIntervalSetting, kAwbIntervalDefault, kAwbIntervalLow, kAwbIntervalHigh);
}

}  // namespace

const int CColorPage::kControls[] = {1023, 1074, 1075, 1156, 1076, 1157, 0};
const int CWbRgbPage::kControls[] = {1055, 1004, 1079, 1077, 1081, 1102, 1061, 0};
const int CTemptintPage::kControls[] = {1055, 1060, 1062, 1066, 1102, 1061, 0};

CColorPage::CColorPage(CDevice* device) : CSliderPage(kColorPageDialog, kControls, device, kColourRows) {}

void CColorPage::ReadAll() {
  const bool c = colour();
  for (size_t i = c ? 0 : kColourOnlyRows; i < rows_.size(); ++i) {
    int v = rows_[i].def;
    if (kColourCalls[i].get(camera(), &v) < 0) v = rows_[i].def;
    Show(i, v);
  }
}

void CColorPage::RefreshPage(WPARAM reason) {
  if (reason == kPageReset) return winshared::EnablePageControls(hwnd_, controls_, false);
  if (!camera()) return;
  if (reason == kCameraOpened) {
    winshared::EnablePageControls(hwnd_, controls_, true);
    ReadAll();
    if (!colour()) {
      for (size_t i = 0; i < kColourOnlyRows; ++i) {
        EnableRow(i, false);
        Show(i, rows_[i].def);
      }
    }
  } else if (reason == kReadAll) {
    ReadAll();
  }
}

void CColorPage::Moved(size_t row, int pos) {
  if (row < kColourOnlyRows && !colour()) return;
  Show(row, pos);
  kColourCalls[row].put(camera(), pos);
}

bool CColorPage::Command(int id) {
  if (id != kColorDefaults) return false;
  const bool c = colour();
  for (size_t i = c ? 0 : kColourOnlyRows; i < rows_.size(); ++i) {
    Show(i, rows_[i].def);
    kColourCalls[i].put(camera(), rows_[i].def);
  }
  return true;
}

CWhiteBalancePage::CWhiteBalancePage(int dialogId, const int* controls, CDevice* device, bool rgb)
    : CSliderPage(dialogId, controls, device, rgb ? std::span<const SliderRow>(kGainRows) : kTempTintRows),
      rgb_(rgb),
      defaults_(rgb ? kWbRgbDefaults : kTempTintDefaults) {}

void CWhiteBalancePage::ReadValues(bool withContinuous) {
  if (!colour()) return;
  int v[3] = {};
  if (rgb_) {
    if (Brisomatcam_get_WhiteBalanceGain(camera(), v) < 0) v[0] = v[1] = v[2] = 0;
  } else if (Brisomatcam_get_TempTint(camera(), &v[0], &v[1]) < 0) {
    v[0] = rows_[0].def;
    v[1] = rows_[1].def;
  }
  for (size_t i = 0; i < rows_.size(); ++i) Show(i, v[i]);
  if (!withContinuous) return;
  int interval = 0;
  if (Brisomatcam_get_Option(camera(), kOptionAwbContinuous, &interval) >= 0 && interval != 0)
    ::CheckDlgButton(hwnd_, kWbContinuous, BST_CHECKED);
}

void CWhiteBalancePage::RefreshPage(WPARAM reason) {
  if (reason == kPageReset) return winshared::EnablePageControls(hwnd_, controls_, false);
  if (!camera()) return;
  if (reason == kCameraOpened) winshared::EnablePageControls(hwnd_, controls_, true);
  if (reason == kCameraOpened || reason == kReadAll) ReadValues(true);
  if (reason == kWhiteBalanceChanged) ReadValues(false);
}

void CWhiteBalancePage::Write() {
  if (rgb_) {
    const int gain[3] = {Pos(0), Pos(1), Pos(2)};
    Brisomatcam_put_WhiteBalanceGain(camera(), gain);
  } else {
    Brisomatcam_put_TempTint(camera(), Pos(0), Pos(1));
  }
}

void CWhiteBalancePage::Moved(size_t row, int pos) {
  Show(row, pos);
  Write();
}

void CWhiteBalancePage::Options() {
  int current = 0;
  if (Brisomatcam_get_Option(camera(), kOptionAwbContinuous, &current) < 0) current = 0;
  const DWORD before = current < 1 ? StoredInterval() : static_cast<DWORD>(current);
  DWORD chosen = before;
  CWbOptionDlg dialog(chosen);
  if (dialog.DoModal(Globals().module, kWbOptionDialog, hwnd_) != IDOK) return;
  winshared::WriteSettingDword(kAwbIntervalSetting, chosen);
  if (::IsDlgButtonChecked(hwnd_, kWbContinuous) == BST_CHECKED && chosen != before)
    Brisomatcam_put_Option(camera(), kOptionAwbContinuous, static_cast<int>(chosen));
}

bool CWhiteBalancePage::Command(int id) {
  if (id == kWbOnce) {
    if (rgb_)
      Brisomatcam_AwbInit(camera(), nullptr, nullptr);
    else
      Brisomatcam_AwbOnce(camera(), nullptr, nullptr);
  } else if (id == defaults_) {
    for (size_t i = 0; i < rows_.size(); ++i) Show(i, rows_[i].def);
    ::CheckDlgButton(hwnd_, kWbContinuous, BST_UNCHECKED);
    Brisomatcam_put_Option(camera(), kOptionAwbContinuous, 0);
    Write();
  } else if (id == kWbContinuous) {
    const bool on = ::IsDlgButtonChecked(hwnd_, kWbContinuous) == BST_CHECKED;
    Brisomatcam_put_Option(camera(), kOptionAwbContinuous, on ? static_cast<int>(StoredInterval()) : 0);
  } else if (id == kWbOptions) {
    Options();
  } else {
    return false;
  }
  return true;
}

std::span<const winshared::MessageEntry<CWbOptionDlg>> CWbOptionDlg::Messages() {
  static const winshared::MessageEntry<CWbOptionDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CWbOptionDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CWbOptionDlg::OnCommand},
  };
  return kMap;
}

LRESULT CWbOptionDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  winshared::EnableTranslatedChildren(hwnd_);
  winshared::TranslateWindowText(hwnd_);
  ::SendDlgItemMessageW(hwnd_, kIntervalUpDown, UDM_SETRANGE32, kAwbIntervalLow, kAwbIntervalHigh);
  ::SendDlgItemMessageW(hwnd_, kIntervalEdit, EM_LIMITTEXT, 6, 0);
  ::SetDlgItemInt(hwnd_, kIntervalEdit, interval_, TRUE);
  return TRUE;
}

LRESULT CWbOptionDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam);
  if (id == IDCANCEL) {
    End(IDCANCEL);
    return 0;
  }
  if (id != IDOK) {
    handled = false;
    return 0;
  }
  wchar_t text[64] = {};
  ::GetDlgItemTextW(hwnd_, kIntervalEdit, text, 64);
  uint64_t v = 0;
  if (ParseUnsignedField(text, v) && v >= kAwbIntervalLow && v <= kAwbIntervalHigh) {
    interval_ = static_cast<DWORD>(v);
    End(IDOK);
    return 0;
  }
  ::SetFocus(::GetDlgItem(hwnd_, kIntervalEdit));
  winshared::MuiMessageBox(winshared::UiLanguageId(), hwnd_, L"The input value is invalid.", L"Error",
                           MB_ICONWARNING | MB_OK);
  return 0;
}

}  // namespace bcam::twain
