// Preset files (".pgt") of both Windows deliverables: the import of a whole
// file into a list of preset records (every layout the preset profiles
// read, checked for the camera's model, intact and converted) and the
// export of a list as a file of the current layout. The records are only
// replaced when the import succeeds. No windows, no lock: the pages call
// these on their own thread.
#pragma once

#include <vector>

#include "camera/profiles/preset.h"

namespace bcam::winshared {

// Results beside the preset profiles' own (-5 bad file, -6 other model, -7
// other USB speed, -8 other white-balance mode).
inline constexpr int kPgtBuildFailed = -1;
inline constexpr int kPgtCannotOpen = -4;
// A file this short holds no frame of any layout.
inline constexpr long kPgtShortestFile = 84;
// A file this long is refused unread (its records would outnumber any
// camera's list many times over).
inline constexpr long kPgtLongestFile = 64L << 20;

// Reads the file at `path` for the camera model `modelName` (the name the
// camera keeps in its preset profile): 0 and `records` replaced by the file's
// presets, or the failure code with `records` untouched.
int LoadPgtFile(const wchar_t* path, const wchar_t* modelName, std::vector<PresetRecord>& records);

// Writes `records` under the header name `modelName` to `path` (created or
// truncated): 0, kPgtBuildFailed when no file image can be made, or
// kPgtCannotOpen when the file cannot be opened or written whole.
int SavePgtFile(const wchar_t* path, const wchar_t* modelName, const std::vector<PresetRecord>& records);

}  // namespace bcam::winshared
