// The "Management" dialog of the preset section: a working copy of the
// camera's whole preset list, renamed, removed, moved up and down, replaced
// by an imported file or exported, and written to the camera once, on OK.
// Cancel leaves the camera's presets as they were.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "camera/profiles/preset.h"
#include "ui/window.h"

namespace bcam::twain {

class CDevice;

enum PresetManagementControl : int {
  kManagedList = 1005,
  kManagedRename = 1123,
  kManagedRemove = 1124,
  kManagedDown = 1121,
  kManagedUp = 1120,
  kManagedExport = 1119,
  kManagedImport = 1118,
};

class CPresetManagementDlg : public winshared::DialogImpl<CPresetManagementDlg> {
 public:
  explicit CPresetManagementDlg(CDevice* device) : device_(device) {}
  static std::span<const winshared::MessageEntry<CPresetManagementDlg>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnNotify(UINT, WPARAM, LPARAM, bool&);
  HWND List() const { return ::GetDlgItem(hwnd_, kManagedList); }
  // Fills the view from the working list with `selection` selected (none
  // when negative).
  void FillView(int selection);
  void SetButtons();
  void Rename(int row);
  void Move(int row, int by);
  void Import();
  void Export();
  void Ok();

  CDevice* device_;
  std::vector<PresetRecord> records_;
};

}  // namespace bcam::twain
