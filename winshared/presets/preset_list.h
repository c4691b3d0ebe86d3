// The camera's preset list as the preset pages of both deliverables handle
// it: the records read whole through the camera's IPreset, their names (the
// first 128 UTF-16 units of a record: 127 and a terminator), the model name
// the camera's preset files carry, and the file dialogs of import and
// export. Runs on the pages' thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "camera/object/icam.h"
#include "camera/profiles/preset.h"

namespace bcam::winshared {

inline constexpr size_t kPresetNameMost = 127;

// Every record, in order (each block zeroed before it is read).
std::vector<PresetRecord> ReadPresetList(IPreset* presets);
std::wstring PresetRecordName(const PresetRecord& record);
// The record's name field becomes `name` (at most 127 units, the rest 0).
void SetPresetRecordName(PresetRecord& record, const wchar_t* name);
// The name the camera keeps in its preset profile header ("" when unread).
std::wstring PresetHeaderName(IPreset* presets);

// The open-file ("Import") or save-file ("Export", with the overwrite
// prompt) dialog for ".pgt" files: true and `path` (MAX_PATH units) when
// the user chose one.
bool AskPresetFile(HWND owner, LANGID langId, bool save, wchar_t* path);

}  // namespace bcam::winshared
