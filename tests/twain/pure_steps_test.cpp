// The data source's pure steps: the rows a transfer hands over (flip for
// the hosts that read them top-down, red and blue exchanged, the padding of
// each row untouched), the preview's frame-rate limit and fit zoom, the
// limits of a zoom ratio, the typed zoom and the zoom the camera page shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "pages/zoom_text.h"
#include "transfer/image_copy.h"
#include "window/preview_math.h"

namespace bcam::twain {
namespace {

TEST(TransferRows, FlipAndSwapLeaveTheRowPaddingAlone) {
  // 1366 pixels: 4098 bytes of pixels in rows of 4100.
  constexpr uint32_t w = 1366, h = 5;
  ASSERT_EQ(DibStride(w), 4100u);
  ASSERT_EQ(DibImageBytes(w, h), 4100u * h);
  std::vector<uint8_t> original(DibImageBytes(w, h));
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 7 + i / 4100);
  for (bool flip : {false, true}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(std::to_string(flip) + std::to_string(swap));
      std::vector<uint8_t> rows = original;
      FinishTransferRows(rows.data(), w, h, flip, swap);
      for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* got = rows.data() + y * 4100;
        const uint8_t* from = original.data() + (flip ? h - 1 - y : y) * 4100;
        for (uint32_t x = 0; x < w; ++x) {
          for (unsigned c = 0; c < 3; ++c) ASSERT_EQ(got[3 * x + c], from[3 * x + (swap ? 2 - c : c)]) << x << "," << y;
        }
        // The two bytes after the pixels are the row's own, unmoved.
        EXPECT_EQ(got[4098], original[y * 4100 + 4098]);
        EXPECT_EQ(got[4099], original[y * 4100 + 4099]);
      }
    }
  }
}

TEST(TransferRows, ImageSizesThatDoNotFitAreNone) {
  EXPECT_EQ(DibImageBytes(0, 100), 0u);
  EXPECT_EQ(DibImageBytes(65536, 65536), 0u);
  EXPECT_EQ(DibImageBytes(1, 1), 4u);
}

TEST(TransferRows, HostsThatReadRowsTopDown) {
  const struct {
    const char* manufacturer;
    const char* product;
    bool topDown;
  } rows[] = {
      {"Adobe Systems", "Photoshop", true}, {"Adobe", "", true},     {"Cybernetics", "", true},
      {"Cybernetics Inc", "", true},        {"Cybernet", "", false}, {"Media", "Image-Pro Plus 7", true},
      {"Media", "Image-Pro", false},        {"adobe", "", false},    {"An Adobe host", "", false},
  };
  for (const auto& r : rows) {
    TW_IDENTITY app = {};
    std::strncpy(app.Manufacturer, r.manufacturer, 33);
    std::strncpy(app.ProductName, r.product, 33);
    EXPECT_EQ(HostReadsTopDown(app), r.topDown) << r.manufacturer << " / " << r.product;
  }
  // Fields filled to the last byte are read within their size.
  TW_IDENTITY full = {};
  std::memset(full.Manufacturer, 'A', sizeof(full.Manufacturer));
  std::memcpy(full.ProductFamily, "Adobe", 5);
  EXPECT_FALSE(HostReadsTopDown(full));
}

TEST(PreviewMath, FrameRateLimitBySizeAndScreen) {
  const struct {
    uint64_t pixels;
    int screen;
    int option;
  } rows[] = {
      {2592ull * 1944, 1080, 31},  // b = 35: 35 x 97200 / 108000
      {640ull * 480, 768, 0},      // b = 50: 63, no limit
      {4920319, 1080, 45},         // the last of b = 50
      {12000000, 1080, 22},        // b = 25
      {15200000, 1080, 13},        // b = 15
      {20000000, 100000, 2},       // c = 0: the least limit
      {640ull * 480, 797, 60},     // c = 60
  };
  for (const auto& r : rows)
    EXPECT_EQ(PreviewFrameRateOption(r.pixels, r.screen), r.option) << r.pixels << " " << r.screen;
}

TEST(PreviewMath, FitZoomAndZoomLimits) {
  EXPECT_EQ(FitZoom(640, 480, 3264, 2448), 19);
  EXPECT_EQ(FitZoom(640, 480, 320, 240), 100) << "never enlarged";
  EXPECT_EQ(FitZoom(640, 100, 640, 480), 20);
  const struct {
    int a, b, num, den;
  } rows[] = {
      {1, 100, 1, 10}, {5000, 100, 1000, 100}, {150, 100, 150, 100}, {1500, 1000, 1500, 1000}, {10, 100, 10, 100}};
  for (const auto& r : rows) {
    int n = 0, d = 0;
    LimitZoom(r.a, r.b, n, d);
    EXPECT_EQ(n, r.num) << r.a << "/" << r.b;
    EXPECT_EQ(d, r.den) << r.a << "/" << r.b;
  }
}

TEST(TypedZoom, AcceptedAndRefusedTexts) {
  const struct {
    const wchar_t* text;
    bool accepted;
    int tenths;
  } rows[] = {
      {L"150%", true, 1500},  {L"150", true, 1500}, {L"150 %", true, 1500}, {L"150\t%", true, 1500},
      {L"33.3", true, 333},   {L"25", true, 250},   {L"5", true, 100},      {L"1e300", true, 10000},
      {L"2000", true, 10000}, {L"150%%", false, 0}, {L"1.5x", false, 0},    {L"0", false, 0},
      {L"-50", false, 0},     {L"nan", false, 0},   {L"", false, 0},        {L"%", false, 0},
      {L"abc", false, 0},     {L"-nan%", false, 0},
  };
  for (const auto& r : rows) {
    int tenths = -1;
    const bool ok = ParseTypedZoom(r.text, tenths);
    EXPECT_EQ(ok, r.accepted) << std::wstring(r.text).size();
    if (ok && r.accepted) EXPECT_EQ(tenths, r.tenths);
  }
}

TEST(TypedZoom, WhatTheZoomFieldShows) {
  const struct {
    int num, den;
    int entry;
    const wchar_t* text;
  } rows[] = {
      {100, 100, 6, L""},        {250, 1000, 1, L""},         {330, 1000, 2, L""},   {1000, 100, -1, L"1000%"},
      {333, 1000, -1, L"33.3%"}, {1234, 1000, -1, L"123.4%"}, {19, 100, -1, L"19%"},
  };
  for (const auto& r : rows) {
    wchar_t text[32];
    EXPECT_EQ(ZoomDisplay(r.num, r.den, text), r.entry) << r.num << "/" << r.den;
    EXPECT_STREQ(text, r.text) << r.num << "/" << r.den;
  }
}

}  // namespace
}  // namespace bcam::twain
