// The "Preset" page: the camera's stored presets under "Factory Settings"
// in a report list, loaded into the camera (every page of the frame then
// reads the camera again), saved under a name, overwritten, renamed,
// removed, moved, imported from and exported to preset files. Every change
// of the list is stored whole through the filter's IPreset.
#pragma once

#include <vector>

#include "camera/object/icam.h"
#include "camera/profiles/preset.h"
#include "pages/mui_page.h"
#include "presets/preset_name_dialog.h"

namespace bcam::dshow {

inline constexpr int kPresetNameDialog = 144;
enum PresetPageControl : int {
  kPresetRows = 1005,
  kPresetLoad = 1113,
  kPresetSave = 1112,
  kPresetOverwrite = 1114,
  kPresetRename = 1120,
  kPresetRemove = 1121,
  kPresetDown = 1119,
  kPresetUp = 1118,
  kPresetExport = 1117,
  kPresetImport = 1116,
};
// The filter's name dialog: edit 1044, the text as typed.
inline constexpr winshared::PresetNameForm kFilterNameForm = {1044, false};

class CPresetPropertyPage : public CMuiPropertyPage {
 public:
  explicit CPresetPropertyPage(IUnknown* outer);
  ~CPresetPropertyPage() override;

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;

 private:
  HWND Rows() const { return ::GetDlgItem(dialog_, kPresetRows); }
  // Reads the list again and shows it with `row` selected (none when negative).
  void Refresh(int row);
  void SetButtons();
  void Command(int id);
  // The whole local list stored: true, or the failure reported.
  bool Store();
  void Report(int code) const;
  // The name dialog on `name` (128 units): true after "OK".
  bool AskName(wchar_t* name);
  void Rename(int row);
  void Exchange(int row, int other);
  void Import();
  void Export();

  IPreset* presets_ = nullptr;
  std::wstring header_;
  std::vector<PresetRecord> records_;
};

}  // namespace bcam::dshow
