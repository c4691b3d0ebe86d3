#include "presets/preset_errors.h"

#include "text/translation.h"

namespace bcam::winshared {

namespace {

constexpr struct {
  int code;
  const wchar_t* text;
} kPresetErrorTexts[] = {
    {-2, L"Name cannot be empty."}, {-3, L"Same name exist."},       {-4, L"Failed to open file."},
    {-5, L"Bad file format."},      {-6, L"Camera model mismatch."}, {-7, L"USB version mismatch."},
    {-8, L"Mode mismatch."},
};

}  // namespace

const wchar_t* PresetErrorText(int code) {
  for (const auto& row : kPresetErrorTexts)
    if (row.code == code) return row.text;
  return L"Generic error.";
}

void PresetErrorBox(LANGID langId, HWND owner, int code) {
  MuiMessageBox(langId, owner, L"Error", PresetErrorText(code), MB_ICONWARNING | MB_OK);
}

}  // namespace bcam::winshared
