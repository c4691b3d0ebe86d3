/*
 * Lets the user rename, remove, reorder, import and export a camera's presets. OnInit reads them
 * into records_, the buttons change that list, and only Ok writes it back to the camera, so Cancel
 * drops every edit. FillView rebuilds the rows from records_ and then sets the buttons, which
 * keeps a row's index equal to its record's index; the methods that take a row rely on this.
 */
#include "pages/preset/preset_management.h"

#include <commctrl.h>

#include <utility>

#include "pages/preset/preset_page.h"
#include "presets/pgt_file.h"
#include "presets/preset_errors.h"
#include "presets/preset_list.h"
#include "presets/preset_list_view.h"
#include "presets/preset_name_dialog.h"
#include "source/twain_source.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

std::span<const winshared::MessageEntry<CPresetManagementDlg>> CPresetManagementDlg::Messages() {
  static const winshared::MessageEntry<CPresetManagementDlg> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CPresetManagementDlg::OnInit},
      {WM_COMMAND, WM_COMMAND, &CPresetManagementDlg::OnCommand},
      {WM_NOTIFY, WM_NOTIFY, &CPresetManagementDlg::OnNotify},
  };
  return kMap;
}

LRESULT CPresetManagementDlg::OnInit(UINT, WPARAM, LPARAM, bool&) {
  winshared::EnableTranslatedChildren(hwnd_);
  winshared::TranslateWindowText(hwnd_);
  // The columns must exist before FillView adds rows that put text into them.
  winshared::SetUpPresetColumns(List(), winshared::UiLanguageId());
  records_ = winshared::ReadPresetList(PresetsOf(device_->camera()));
  FillView(-1);
  return TRUE;
}

void CPresetManagementDlg::FillView(int selection) {
  HWND list = List();
  ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < records_.size(); ++i)
    winshared::AddPresetRow(list, int(i), winshared::PresetRecordName(records_[i]).c_str());
  winshared::SelectPresetRow(list, selection);
  // Called directly, so that the buttons are right even if the refill brings no LVN_ITEMCHANGED,
  // as with an emptied list.
  SetButtons();
}

void CPresetManagementDlg::SetButtons() {
  // A negative row means that there is no single row to act on. With three records and row 2, last
  // is 2, so Up is enabled and Down is not.
  const int row = winshared::SinglePresetRow(List());
  const int last = int(records_.size()) - 1;
  const struct {
    int id;
    bool on;
  } kRules[] = {
      {kManagedRename, row >= 0},
      {kManagedRemove, row >= 0},
      {kManagedUp, row > 0},
      {kManagedDown, row >= 0 && row < last},
      {kManagedExport, !records_.empty()},
  };
  for (const auto& rule : kRules) ::EnableWindow(::GetDlgItem(hwnd_, rule.id), rule.on ? TRUE : FALSE);
}

LRESULT CPresetManagementDlg::OnNotify(UINT, WPARAM, LPARAM lParam, bool& handled) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom == UINT_PTR(kManagedList) && header->code == LVN_ITEMCHANGED)
    SetButtons();
  else
    handled = false;
  return 0;
}

LRESULT CPresetManagementDlg::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  // BN_CLICKED is 0, so the IDCANCEL command that the Escape key produces passes this test as
  // well.
  if (HIWORD(wParam) != BN_CLICKED) {
    handled = false;
    return 0;
  }
  const int row = winshared::SinglePresetRow(List());
  switch (LOWORD(wParam)) {
    case kManagedRename:
      if (row >= 0) Rename(row);
      break;
    case kManagedRemove:
      if (row >= 0) {
        records_.erase(records_.begin() + row);
        FillView(-1);
      }
      break;
    case kManagedUp:
      // The row may be negative here; Move checks it.
      Move(row, -1);
      break;
    case kManagedDown:
      Move(row, 1);
      break;
    case kManagedImport:
      Import();
      break;
    case kManagedExport:
      Export();
      break;
    case IDOK:
      Ok();
      break;
    case IDCANCEL:
      End(IDCANCEL);
      break;
    default:
      handled = false;
  }
  return 0;
}

void CPresetManagementDlg::Rename(int row) {
  // The record's name field: 127 characters and the terminator.
  wchar_t name[winshared::kPresetNameMost + 1] = {};
  const std::wstring current = winshared::PresetRecordName(records_[size_t(row)]);
  // The copy writes no terminator. The array was zeroed and is one longer than the most that is
  // copied, so the text always ends.
  current.copy(name, winshared::kPresetNameMost);
  winshared::PresetNameDialog dialog(kTwainNameForm, winshared::UiLanguageId(), name, std::size(name));
  if (dialog.DoModal(Globals().module, kPresetNameDialog, hwnd_) != IDOK) return;
  winshared::SetPresetRecordName(records_[size_t(row)], name);
  // Read back from the record, so the row shows the name as stored, even if it differs from what
  // was typed. Only this text changes, so the selection stays and no refill is needed.
  const std::wstring stored = winshared::PresetRecordName(records_[size_t(row)]);
  LVITEMW item = {};
  item.iSubItem = 1;
  item.pszText = const_cast<wchar_t*>(stored.c_str());
  ::SendMessageW(List(), LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

void CPresetManagementDlg::Move(int row, int by) {
  const int to = row + by;
  // The row is tested as well as the target: row -1 moved by 1 gives target 0, which would pass
  // alone. The first record can't go up nor the last one down.
  if (row < 0 || to < 0 || to >= int(records_.size())) return;
  std::swap(records_[size_t(row)], records_[size_t(to)]);
  FillView(to);
}

void CPresetManagementDlg::Import() {
  wchar_t path[MAX_PATH];
  if (!winshared::AskPresetFile(hwnd_, winshared::UiLanguageId(), false, path)) return;
  const std::wstring model = winshared::PresetHeaderName(PresetsOf(device_->camera()));
  const int r = winshared::LoadPgtFile(path, model.c_str(), records_);
  // A negative result is an error code. It is reported and the rows are left as they were.
  if (r < 0) {
    winshared::PresetErrorBox(winshared::UiLanguageId(), hwnd_, r);
    return;
  }
  FillView(-1);
}

void CPresetManagementDlg::Export() {
  wchar_t path[MAX_PATH];
  if (!winshared::AskPresetFile(hwnd_, winshared::UiLanguageId(), true, path)) return;
  const std::wstring model = winshared::PresetHeaderName(PresetsOf(device_->camera()));
  // Writes the list as edited in the dialog, including changes not yet sent to the camera.
  const int r = winshared::SavePgtFile(path, model.c_str(), records_);
  if (r < 0) {
    winshared::PresetErrorBox(winshared::UiLanguageId(), hwnd_, r);
    return;
  }
  FillView(-1);
}

void CPresetManagementDlg::Ok() {
  // An empty list is passed as null with a count of 0. If the camera offers no preset interface
  // nothing is written, yet the dialog still closes with IDOK.
  if (IPreset* presets = PresetsOf(device_->camera()))
    presets->put_Presets(records_.empty() ? nullptr : records_.data(), unsigned(records_.size()));
  End(IDOK);
}

}  // namespace bcam::twain
