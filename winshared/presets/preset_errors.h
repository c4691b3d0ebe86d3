// The texts of the preset operations' and preset files' failure codes, and
// the box both deliverables show them in: "Error" in its body, the reason
// as its caption, the warning icon.
#pragma once

#include <windows.h>

namespace bcam::winshared {

// The English text of a negative preset result ("Generic error." for a
// code without a text of its own).
const wchar_t* PresetErrorText(int code);
void PresetErrorBox(LANGID langId, HWND owner, int code);

}  // namespace bcam::winshared
