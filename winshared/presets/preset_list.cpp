#include "presets/preset_list.h"

#include <commdlg.h>

#include <cstring>

#include "text/translation.h"

namespace bcam::winshared {

std::vector<PresetRecord> ReadPresetList(IPreset* presets) {
  std::vector<PresetRecord> records;
  const HRESULT count = presets ? presets->get_PresetCount() : 0;
  for (HRESULT i = 0; i < count; ++i) {
    PresetRecord r;
    std::memset(r.bytes, 0, sizeof r.bytes);
    presets->get_Preset(unsigned(i), r.bytes);
    records.push_back(r);
  }
  return records;
}

std::wstring PresetRecordName(const PresetRecord& record) {
  std::wstring name;
  for (size_t i = 0; i < kPresetNameMost; ++i) {
    const wchar_t c = wchar_t(record.bytes[2 * i] | record.bytes[2 * i + 1] << 8);
    if (c == 0) break;
    name += c;
  }
  return name;
}

void SetPresetRecordName(PresetRecord& record, const wchar_t* name) {
  std::memset(record.bytes, 0, 2 * (kPresetNameMost + 1));
  size_t n = 0;
  for (; name && name[n] != 0 && n < kPresetNameMost; ++n) {
    record.bytes[2 * n] = uint8_t(name[n]);
    record.bytes[2 * n + 1] = uint8_t(uint16_t(name[n]) >> 8);
  }
  // A pair of surrogates is never cut in half.
  if (n == kPresetNameMost && name[n] != 0 && name[n - 1] >= 0xD800 && name[n - 1] < 0xDC00)
    record.bytes[2 * (n - 1)] = record.bytes[2 * (n - 1) + 1] = 0;
}

std::wstring PresetHeaderName(IPreset* presets) {
  wchar_t name[Preset::kNameUnits + 1] = {};
  if (!presets || presets->get_PresetModelName(name) < 0) return std::wstring();
  name[Preset::kNameUnits] = 0;
  return name;
}

bool AskPresetFile(HWND owner, LANGID langId, bool save, wchar_t* path) {
  static const wchar_t kFilter[] = L"Preset Files (*.pgt)\0*.pgt\0All Files (*.*)\0*.*\0";
  path[0] = 0;
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrDefExt = L"pgt";
  ofn.lpstrTitle = Translate(save ? L"Export" : L"Import", langId);
  ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY |
              (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  return save ? ::GetSaveFileNameW(&ofn) != FALSE : ::GetOpenFileNameW(&ofn) != FALSE;
}

}  // namespace bcam::winshared
