#include "pages/preset/preset_page.h"

#include "camera/object/interface_ids.h"
#include "capi/open/export_frame.h"
#include "pages/preset/preset_management.h"
#include "presets/preset_errors.h"
#include "presets/preset_list.h"
#include "settings/control_helpers.h"
#include "source/twain_source.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

IPreset* PresetsOf(HVaskcam camera) {
  void* presets = nullptr;
  if (!camera || CamOf(camera)->QueryInterface(IID_IPreset, &presets) < 0) return nullptr;
  return static_cast<IPreset*>(presets);
}

const int CPresetPage::kControls[] = {kPresetSave, kPresetLoad, kPresetOverwrite, kPresetManagement, kPresetChoice, 0};

CPresetPage::CPresetPage(CDevice* device) : CBasePage(kPresetPageDialog, kControls, device) {}

std::span<const winshared::MessageEntry<CPresetPage>> CPresetPage::Messages() {
  static const winshared::MessageEntry<CPresetPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CPresetPage::OnInit},
      {WM_COMMAND, WM_COMMAND, &CPresetPage::OnCommand},
      {kPageMessage, kPageMessage, &CPresetPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CPresetPage::OnRefresh},
  };
  return kMap;
}

LRESULT CPresetPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  return OnInitBase(message, wParam, lParam, handled);
}

void CPresetPage::RefreshPage(WPARAM reason) {
  if (reason == kPageReset) {
    winshared::EnablePageControls(hwnd_, controls_, false);
    return;
  }
  if (reason != kCameraOpened) return;
  const HVaskcam camera = device_->camera();
  winshared::EnablePageControls(hwnd_, controls_, camera != nullptr);
  if (camera) Fill(0);
}

void CPresetPage::Fill(int selection) {
  records_ = winshared::ReadPresetList(PresetsOf(device_->camera()));
  HWND list = ::GetDlgItem(hwnd_, kPresetChoice);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  ::SendMessageW(list, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(winshared::Translate(L"Factory Settings", winshared::UiLanguageId())));
  for (const PresetRecord& r : records_)
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(winshared::PresetRecordName(r).c_str()));
  if (selection >= 0) ::SendMessageW(list, CB_SETCURSEL, WPARAM(selection), 0);
  ShowOverwrite();
}

int CPresetPage::Selection() const { return int(::SendDlgItemMessageW(hwnd_, kPresetChoice, CB_GETCURSEL, 0, 0)); }

void CPresetPage::ShowOverwrite() {
  ::EnableWindow(::GetDlgItem(hwnd_, kPresetOverwrite), device_->camera() && Selection() > 0 ? TRUE : FALSE);
}

LRESULT CPresetPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (!device_->camera()) {
    handled = false;
    return 0;
  }
  if (id == kPresetChoice && code == CBN_SELCHANGE) {
    ShowOverwrite();
  } else if (code != BN_CLICKED) {
    handled = false;
  } else if (id == kPresetLoad) {
    Load();
  } else if (id == kPresetSave) {
    Save();
  } else if (id == kPresetOverwrite) {
    Overwrite();
  } else if (id == kPresetManagement) {
    Manage();
  } else {
    handled = false;
  }
  return 0;
}

void CPresetPage::Load() {
  const int s = Selection();
  IPreset* presets = PresetsOf(device_->camera());
  if (s < 0 || !presets) return;
  const HRESULT r = presets->apply_Preset(s - 1);
  if (r < 0) {
    winshared::PresetErrorBox(winshared::UiLanguageId(), hwnd_, int(r));
    return;
  }
  device_->NotifyPages(kReadAll);
}

void CPresetPage::Save() {
  wchar_t name[256] = {};
  winshared::PresetNameDialog dialog(kTwainNameForm, winshared::UiLanguageId(), name, 256);
  if (dialog.DoModal(Globals().module, kPresetNameDialog, hwnd_) != IDOK) return;
  IPreset* presets = PresetsOf(device_->camera());
  const HRESULT r = presets ? presets->add_Preset(name) : -1;
  if (r < 0) {
    winshared::PresetErrorBox(winshared::UiLanguageId(), hwnd_, int(r));
    return;
  }
  Fill(Selection());
}

void CPresetPage::Overwrite() {
  const int s = Selection();
  IPreset* presets = PresetsOf(device_->camera());
  if (s < 1 || !presets) return;
  const HRESULT r = presets->update_Preset(unsigned(s - 1));
  if (r < 0) {
    winshared::PresetErrorBox(winshared::UiLanguageId(), hwnd_, int(r));
    return;
  }
  Fill(s);
}

void CPresetPage::Manage() {
  CPresetManagementDlg dialog(device_);
  if (dialog.DoModal(Globals().module, kPresetManagementDialog, hwnd_) == IDOK) Fill(0);
}

}  // namespace bcam::twain
