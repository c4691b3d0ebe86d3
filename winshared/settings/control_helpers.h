// Helpers the pages and windows of both deliverables share: the Enter-key
// subclass of an edit control, the cubic exposure-time slider and the model's
// pixel-format flags.
#pragma once

#include <windows.h>

#include <cstdint>

namespace bcam::winshared {

// Owned by the page that installs it; lives as long as the edit control.
struct EditSubclassRecord {
  HWND notify = nullptr;  // receives `message` when Enter is pressed
  UINT message = 0;
  WNDPROC previous = nullptr;
};

// The window property that carries the record's address.
constexpr wchar_t kEditSubclassProperty[] = L"{0DC45DC8-27AD-4415-BB1B-8749A159A200}";

LRESULT CALLBACK EditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Fills `record`, sets the property on `edit` and installs EditSubclassProc.
void InstallEditSubclass(HWND edit, EditSubclassRecord& record, HWND notify, UINT message);

// The slider position (whole milliseconds on a cubic scale) of exposure time
// `t` between `tmin` and `tmax` (microseconds).
uint32_t ExpoTimeToSlider(uint32_t t, uint32_t tmin, uint32_t tmax);

// How many of the pixel-format flags the 64-bit model flag word sets.
uint8_t CountPixelFormats(uint64_t modelFlags);
// Whether every pixel format the flags declare is a raw one (true for none).
bool AllPixelFormatsRaw(uint64_t modelFlags);
// Whether pixel-format code `format` is a raw (sensor-sample) form.
bool IsRawPixelFormat(unsigned format);

// The screen's logical pixels per inch (96 when it cannot tell).
int ScreenDpi();

// Enables or disables every control of `page` whose id is in `ids` (zero
// terminated; null: nothing).
void EnablePageControls(HWND page, const int* ids, bool enable);

}  // namespace bcam::winshared
