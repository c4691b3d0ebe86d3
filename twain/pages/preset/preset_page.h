// The "Preset" section: the camera's stored presets under "Factory
// Settings", loaded, saved under a name, overwritten with the present
// settings, and the whole list managed in a dialog of its own. The list is
// only a view: every change goes to the camera's IPreset first and the list
// is read back.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "camera/object/icam.h"
#include "camera/profiles/preset.h"
#include "pages/base_page.h"
#include "presets/preset_name_dialog.h"

namespace bcam::twain {

inline constexpr wchar_t kIddPreset[] = L"IDD_PRESET";
constexpr int kPresetPageDialog = 1085;
constexpr int kPresetNameDialog = 144;
constexpr int kPresetManagementDialog = 1116;
enum PresetPageControl : int {
  kPresetChoice = 1452,
  kPresetLoad = 1114,
  kPresetSave = 1112,
  kPresetOverwrite = 1117,
  kPresetManagement = 1122,
};
// The data source's name dialog: edit 1041, trimmed, "OK" only for a name.
inline constexpr winshared::PresetNameForm kTwainNameForm = {1041, true};

// The camera's preset interface (null without a camera).
IPreset* PresetsOf(HVaskcam camera);

class CPresetPage final : public CBasePage<CPresetPage> {
 public:
  static const int kControls[];
  explicit CPresetPage(CDevice* device);
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CPresetPage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  // Reads the records and fills the list with entry `selection` selected.
  void Fill(int selection);
  int Selection() const;
  void ShowOverwrite();
  void Load();
  void Save();
  void Overwrite();
  void Manage();

  std::vector<PresetRecord> records_;
};

}  // namespace bcam::twain
