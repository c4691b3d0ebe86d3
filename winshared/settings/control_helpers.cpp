#include "settings/control_helpers.h"

#include <cmath>

namespace bcam::winshared {

namespace {

struct PixelFormatFlag {
  uint64_t flag;
  unsigned format;
};

// Walked in this order by both queries.
constexpr PixelFormatFlag kPixelFormatFlagTable[] = {
    {1ull << 31, 0},  {1ull << 12, 1}, {1ull << 55, 13}, {1ull << 13, 2},  {1ull << 53, 12},
    {1ull << 57, 19}, {1ull << 14, 3}, {1ull << 15, 4},  {1ull << 27, 5},  {1ull << 28, 6},
    {1ull << 29, 7},  {1ull << 30, 8}, {1ull << 32, 9},  {1ull << 33, 10}, {1ull << 34, 11},
};

// Indexed by pixel-format code: the RAW and HDR forms are raw.
constexpr bool kRawFormat[20] = {true,  true,  true, true, true, false, false, false, false, false,
                                 false, false, true, true, true, true,  true,  true,  true,  true};

}  // namespace

LRESULT CALLBACK EditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = static_cast<EditSubclassRecord*>(::GetPropW(window, kEditSubclassProperty));
  if (!record) return 0;
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    ::SendMessageW(record->notify, record->message, 0, 0);
    return 0;
  }
  if (message == WM_GETDLGCODE) {
    return ::CallWindowProcW(record->previous, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
  }
  return ::CallWindowProcW(record->previous, window, message, wParam, lParam);
}

void InstallEditSubclass(HWND edit, EditSubclassRecord& record, HWND notify, UINT message) {
  record.notify = notify;
  record.message = message;
  ::SetPropW(edit, kEditSubclassProperty, &record);
  record.previous =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclassProc)));
}

uint32_t ExpoTimeToSlider(uint32_t t, uint32_t tmin, uint32_t tmax) {
  // A maximum below one millisecond still gives a slider of one step.
  uint32_t high = tmax / 1000;
  if (high < 1) high = 1;
  const auto low = static_cast<uint32_t>(std::cbrt(static_cast<double>(tmin) * tmax * tmax) / 1000.0 + 1.0);
  const auto pos = static_cast<uint32_t>(std::cbrt(t / (high * 1000.0)) * high);
  if (pos < low) return low;
  if (pos > high) return high;
  return pos;
}

uint8_t CountPixelFormats(uint64_t modelFlags) {
  uint8_t n = 0;
  for (const PixelFormatFlag& row : kPixelFormatFlagTable) {
    if (modelFlags & row.flag) ++n;
  }
  return n;
}

bool IsRawPixelFormat(unsigned format) { return format < 20 && kRawFormat[format]; }

bool AllPixelFormatsRaw(uint64_t modelFlags) {
  for (const PixelFormatFlag& row : kPixelFormatFlagTable) {
    if ((modelFlags & row.flag) && !IsRawPixelFormat(row.format)) return false;
  }
  return true;
}

void EnablePageControls(HWND page, const int* ids, bool enable) {
  if (!ids) return;
  for (; *ids; ++ids) {
    if (HWND control = ::GetDlgItem(page, *ids)) ::EnableWindow(control, enable);
  }
}

int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace bcam::winshared
