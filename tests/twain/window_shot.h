// Screenshots of windows for the windowed tests under Wine: the window's
// whole area (caption, children, owner-drawn content) copied from its window
// DC into a 24-bit DIB section, kept as top-down RGB rows and written as PNG.
#pragma once

#include <windows.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bcam::test {

struct WindowShot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3, top row first

  const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// A top-down 24-bit DIB's BGR rows as RGB.
inline WindowShot ShotOfDib(const void* bits, int w, int h) {
  WindowShot shot;
  shot.width = w;
  shot.height = h;
  shot.rgb.resize(static_cast<size_t>(w) * h * 3);
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(bits) + y * stride;
    for (int x = 0; x < w; ++x) {
      uint8_t* out = shot.rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
      out[0] = row[x * 3 + 2];
      out[1] = row[x * 3 + 1];
      out[2] = row[x * 3];
    }
  }
  return shot;
}

inline WindowShot CaptureWindow(HWND window) {
  WindowShot shot;
  RECT r;
  if (!::GetWindowRect(window, &r)) return shot;
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC source = ::GetWindowDC(window);
  HDC memory = ::CreateCompatibleDC(source);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB};
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY);
    ::GdiFlush();
    shot = ShotOfDib(bits, w, h);
    ::SelectObject(memory, old);
  }
  if (dib) ::DeleteObject(dib);
  ::DeleteDC(memory);
  ::ReleaseDC(window, source);
  return shot;
}

// A control's client area as it paints it into a memory DC (WM_PRINTCLIENT),
// so that a hidden window can be shot too.
inline WindowShot ClientShot(HWND window) {
  RECT r = {};
  ::GetClientRect(window, &r);
  WindowShot shot;
  HDC screen = ::GetDC(window);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 24, BI_RGB};
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    ::GdiFlush();
    shot = ShotOfDib(bits, r.right, r.bottom);
    ::SelectObject(memory, old);
  }
  if (dib) ::DeleteObject(dib);
  ::DeleteDC(memory);
  ::ReleaseDC(window, screen);
  return shot;
}

// Whether the pixel at (x, y) has the colour (false outside the shot).
inline bool ShotColour(const WindowShot& shot, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
  const uint8_t* p = shot.At(x, y);
  return p[0] == r && p[1] == g && p[2] == b;
}

inline bool WritePng(const WindowShot& shot, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, shot.width, shot.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < shot.height; ++y) png_write_row(png, shot.At(0, y));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return ok;
}

inline bool ReadPng(const std::string& path, WindowShot& shot) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
  shot.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr) != 0;
}

}  // namespace bcam::test
