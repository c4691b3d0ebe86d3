// The colour, white-balance, black-balance and histogram pages, driven
// through their controls under Wine against the simulated cameras (colour
// CKORVE06, monochrome CNOXAL01), each setting read back through the
// camera's own getters; the histogram's curve and level lines found in a
// screenshot of its display where the plot puts them for the histogram of
// the delivered frame. Beside them the pages' rules as tables: the
// black-balance maximum per sample depth, the typed numbers and the level
// exchanges.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "capi/open/export_frame.h"
#include "child_process.h"
#include "manager_host.h"
#include "models/korve_window/ckorve06.h"
#include "pages_host.h"
#include "pages/colour/black_balance_page.h"
#include "histogram/histogram_levels.h"
#include "pages/colour/histogram_page.h"
#include "pages/quality/sharpness_page.h"
#include "pages/typed_unsigned.h"
#include "pages_host.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"
#include "support/tone_reference.h"
#include "window/device.h"
#include "window_driver.h"
#include "window_shot.h"

namespace bcam::test {
namespace {

using twain::CDevice;
using winshared::LevelRange;

constexpr unsigned kAwbContinuous = 0x6c;

// The colour page's sliders as (slider, value text, getter).
struct ColourRow {
  int slider, value;
  HRESULT (ICam::*get)(int*);
};
const ColourRow kColourRows[] = {
    {1156, 1160, &ICam::get_Hue},      {1076, 1073, &ICam::get_Saturation}, {1157, 1164, &ICam::get_Brightness},
    {1075, 1072, &ICam::get_Contrast}, {1074, 1071, &ICam::get_Gamma},
};

int Get(ICam* cam, HRESULT (ICam::*get)(int*)) {
  int v = -99999;
  EXPECT_GE((cam->*get)(&v), 0);
  return v;
}

void CheckColourPage(PagesHost& s, bool colour) {
  HWND page = s.Page(L"IDD_COLOR");
  ASSERT_NE(page, nullptr);
  // Each slider writes its value; gamma shows hundredths.
  const int moved[] = {-40, 200, 30, -20, 45};
  for (size_t i = 0; i < std::size(kColourRows); ++i) {
    const ColourRow& r = kColourRows[i];
    Slide(page, r.slider, moved[i]);
    if (colour || i >= 3) {
      EXPECT_EQ(Get(s.cam, r.get), moved[i]) << r.slider;
    } else {
      int v = 0;
      EXPECT_LT((s.cam->*r.get)(&v), 0) << "a monochrome camera has no " << r.slider;
      EXPECT_FALSE(Enabled(page, r.slider)) << r.slider;
    }
  }
  EXPECT_EQ(Text(page, 1071), L"0.45");
  EXPECT_EQ(Text(page, 1072), L"-20");
  // The camera's values come back with reason 7.
  ASSERT_GE(s.cam->put_Contrast(17), 0);
  ASSERT_GE(s.cam->put_Gamma(130), 0);
  if (colour) ASSERT_GE(s.cam->put_Hue(12), 0);
  Reason(page, 7);
  EXPECT_EQ(Pos(page, 1075), 17);
  EXPECT_EQ(Text(page, 1071), L"1.30");
  if (colour) EXPECT_EQ(Text(page, 1160), L"12");
  // "Defaults".
  Click(s, page, 1023);
  const int defaults[] = {0, 128, 0, 0, 100};
  for (size_t i = colour ? 0 : 3; i < std::size(kColourRows); ++i)
    EXPECT_EQ(Get(s.cam, kColourRows[i].get), defaults[i]) << kColourRows[i].slider;
  EXPECT_EQ(Text(page, 1071), L"1.00");
  if (!colour) {
    EXPECT_EQ(Text(page, 1160), L"0");
    EXPECT_EQ(Text(page, 1073), L"128");
    EXPECT_EQ(Text(page, 1164), L"0");
    for (int id : {1156, 1076, 1157}) EXPECT_FALSE(Enabled(page, id)) << id;
  }
}

// A section opened or closed as a click on its header does.
void SetExpanded(PagesHost& s, const wchar_t* idd, bool expanded) {
  auto& panel = s.device->panel();
  for (twain::PageSection& section : panel.sections()) {
    if (std::wstring(section.idd) != idd) continue;
    section.expanded = expanded;
    panel.UpdateScrollRange();
    ::PostMessageW(section.page->Window(), WM_APP + 103, reinterpret_cast<WPARAM>(section.idd), 0);
    ::PostMessageW(s.dialog, WM_APP + 103, reinterpret_cast<WPARAM>(section.idd), 0);
  }
  s.Pump();
}

// The interval dialog answered by `script` while the page's "Options..." runs.
std::vector<SeenBox> RunIntervalDialog(PagesHost& s, HWND page, const std::vector<const wchar_t*>& typed,
                                       std::wstring* shown = nullptr, bool cancel = false) {
  std::vector<SeenBox> boxes;
  DialogScript script(L"White Balance", [&](HWND d) {
    if (shown) *shown = Text(d, 1041);
    for (size_t i = 0; i < typed.size(); ++i) {
      ::SetDlgItemTextW(d, 1041, typed[i]);
      ::PostMessageW(d, WM_COMMAND, i + 1 == typed.size() && cancel ? IDCANCEL : IDOK, 0);
      if (i + 1 < typed.size()) boxes.push_back(AnswerOwnedBox(d, L"Error"));
    }
    WaitGone(d);
  });
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(1061, BN_CLICKED), 0);
  EXPECT_TRUE(script.found());
  return boxes;
}

int Continuous(ICam* cam) {
  int v = -1;
  EXPECT_GE(cam->get_Option(kAwbContinuous, &v), 0);
  return v;
}

void CheckWhiteBalance(PagesHost& s, bool rgb) {
  EXPECT_EQ(s.Page(rgb ? L"IDD_TEMPTINT" : L"IDD_WBRGB"), nullptr) << "the other mode's page";
  HWND page = s.Page(rgb ? L"IDD_WBRGB" : L"IDD_TEMPTINT");
  ASSERT_NE(page, nullptr);
  if (rgb) {
    Slide(page, 1079, 40);
    Slide(page, 1077, -30);
    Slide(page, 1081, 7);
    int gain[3] = {};
    EXPECT_GE(s.cam->get_WhiteBalanceGain(gain), 0);
    EXPECT_EQ(std::vector<int>(gain, gain + 3), (std::vector<int>{40, -30, 7}));
    EXPECT_EQ(Text(page, 1078), L"-30");
  } else {
    Slide(page, 1062, 4000);
    Slide(page, 1066, 1500);
    int temp = 0, tint = 0;
    EXPECT_GE(s.cam->get_TempTint(&temp, &tint), 0);
    EXPECT_EQ(temp, 4000);
    EXPECT_EQ(tint, 1500);
    EXPECT_EQ(Text(page, 1065), L"4000");
  }
  // The preview shows the reference rectangle while the section is open.
  const wchar_t* idd = rgb ? L"IDD_WBRGB" : L"IDD_TEMPTINT";
  SetExpanded(s, idd, true);
  EXPECT_TRUE(s.device->auxShown(CDevice::kWbRect)) << "white-balance section open";
  SetExpanded(s, idd, false);
  EXPECT_FALSE(s.device->auxShown(CDevice::kWbRect));
  // "Once" on the running camera: the sliders follow the camera's new values
  // when its white-balance event arrives.
  const int first = rgb ? 1079 : 1062, second = rgb ? 1077 : 1066;
  const int before = Pos(page, first);
  Click(s, page, 1055);
  auto settled = [&] {
    int v[3] = {};
    if (rgb ? s.cam->get_WhiteBalanceGain(v) < 0 : s.cam->get_TempTint(&v[0], &v[1]) < 0) return false;
    return Pos(page, first) != before && Pos(page, first) == v[0] && Pos(page, second) == v[1];
  };
  EXPECT_TRUE(s.Until(settled)) << "the sliders follow the one-shot white balance";

  // Continuous mode without a stored interval: 1000.
  ASSERT_EQ(::IsDlgButtonChecked(page, 1102), BST_UNCHECKED);
  Click(s, page, 1102);
  EXPECT_EQ(Continuous(s.cam), 1000);
  Click(s, page, 1102);
  EXPECT_EQ(Continuous(s.cam), 0);
  // The interval dialog: out-of-range and over-long values refused with the
  // box, 600000 taken; unchecked, it is only stored.
  std::wstring shown;
  const std::vector<SeenBox> boxes =
      RunIntervalDialog(s, page, {L"99", L"600001", L"99999999999", L"-5", L"", L"600000"}, &shown);
  EXPECT_EQ(shown, L"1000");
  ASSERT_EQ(boxes.size(), 5u);
  for (const SeenBox& b : boxes) {
    EXPECT_EQ(b.text, L"The input value is invalid.");
    EXPECT_EQ(b.caption, L"Error");
    EXPECT_TRUE(b.warningIcon);
  }
  EXPECT_EQ(GetTwainSetting(L"AwbContinous"), 600000u);
  EXPECT_EQ(Continuous(s.cam), 0) << "unchecked: only stored";
  Click(s, page, 1102);
  EXPECT_EQ(Continuous(s.cam), 600000);
  // Checked: a new interval reaches the camera at once; Cancel changes nothing.
  RunIntervalDialog(s, page, {L"2500"});
  EXPECT_EQ(Continuous(s.cam), 2500);
  RunIntervalDialog(s, page, {L"700"}, nullptr, true);
  EXPECT_EQ(Continuous(s.cam), 2500);
  EXPECT_EQ(GetTwainSetting(L"AwbContinous"), 2500u);

  // "Defaults" stops continuous mode.
  Click(s, page, rgb ? 1004 : 1060);
  EXPECT_EQ(Continuous(s.cam), 0);
  EXPECT_EQ(::IsDlgButtonChecked(page, 1102), BST_UNCHECKED);
  if (rgb) {
    int gain[3] = {1, 1, 1};
    EXPECT_GE(s.cam->get_WhiteBalanceGain(gain), 0);
    EXPECT_EQ(std::vector<int>(gain, gain + 3), (std::vector<int>{0, 0, 0}));
  } else {
    int temp = 0, tint = 0;
    EXPECT_GE(s.cam->get_TempTint(&temp, &tint), 0);
    EXPECT_EQ(temp, 6503);
    EXPECT_EQ(tint, 1000);
    EXPECT_EQ(Text(page, 1065), L"6503");
    EXPECT_EQ(Text(page, 1068), L"1000");
  }
}

std::vector<int> BlackLevels(ICam* cam) {
  unsigned short level[3] = {};
  EXPECT_GE(cam->get_BlackBalance(level), 0);
  return {level[0], level[1], level[2]};
}

void CheckBlackBalance(PagesHost& s, bool colour) {
  EXPECT_EQ(s.Page(colour ? L"IDD_BBMONO" : L"IDD_BBRGB"), nullptr) << "the other variant";
  const wchar_t* idd = colour ? L"IDD_BBRGB" : L"IDD_BBMONO";
  HWND page = s.Page(idd);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Max(page, 1077), 255) << "an 8-bit format";
  if (colour) {
    Slide(page, 1079, 12);
    Slide(page, 1077, 20);
    Slide(page, 1081, 31);
    EXPECT_EQ(BlackLevels(s.cam), (std::vector<int>{12, 20, 31}));
  } else {
    Slide(page, 1077, 30);
    EXPECT_EQ(BlackLevels(s.cam), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(Text(page, 1078), L"30");
  }
  Click(s, page, 1099);
  EXPECT_EQ(BlackLevels(s.cam), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Pos(page, 1077), 0);
  // The camera's values come back with reason 7.
  const unsigned short set[3] = {5, static_cast<unsigned short>(colour ? 9 : 5),
                                 static_cast<unsigned short>(colour ? 14 : 5)};
  ASSERT_GE(s.cam->put_BlackBalance(set), 0);
  Reason(page, 7);
  EXPECT_EQ(Pos(page, 1077), set[1]);
  if (colour) EXPECT_EQ(Pos(page, 1081), 14);
  // "Once": the sliders follow the camera's result at its black-balance event.
  Click(s, page, 1567);
  EXPECT_TRUE(s.Until([&] {
    const std::vector<int> now = BlackLevels(s.cam);
    return now != std::vector<int>{set[0], set[1], set[2]} && Pos(page, 1077) == now[1];
  })) << "the slider follows the one-shot black balance: "
      << BlackLevels(s.cam)[0] << "," << BlackLevels(s.cam)[1] << "," << BlackLevels(s.cam)[2] << " slider "
      << Pos(page, 1077);

  // The preview shows the black-balance rectangle while its section is open.
  SetExpanded(s, idd, true);
  EXPECT_TRUE(s.device->auxShown(CDevice::kBbRect)) << "black-balance section open";
  SetExpanded(s, idd, false);
  EXPECT_FALSE(s.device->auxShown(CDevice::kBbRect));
}

TEST(Child, DISABLED_ColourPages) {
  const bool colour = std::getenv("BCAM_MONO") == nullptr;
  const bool rgb = std::getenv("BCAM_WB_RGB") != nullptr;
  PutTwainSetting(L"AwbRGB", rgb ? 1 : 0);
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brisomat\\twain", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    ::RegDeleteValueW(key, L"AwbContinous");
    ::RegCloseKey(key);
  }
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Brisomatcam_get_MonoMode(s.device->camera()) != 0, colour);
  CheckColourPage(s, colour);
  if (colour) {
    CheckWhiteBalance(s, rgb);
  } else {
    EXPECT_EQ(s.Page(L"IDD_WBRGB"), nullptr);
    EXPECT_EQ(s.Page(L"IDD_TEMPTINT"), nullptr);
  }
  CheckBlackBalance(s, colour);
}

// The display as the page draws it, through a memory DC, kept as a PNG.
WindowShot DisplayShot(HWND display, const char* name) {
  const WindowShot shot = ClientShot(display);
  WritePng(shot, std::string(name) + ".png");
  return shot;
}

bool Colour(const WindowShot& shot, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  return ShotColour(shot, x, y, r, g, b);
}
// A pixel of the colour within `d` of (x, y).
bool ColourNear(const WindowShot& shot, int x, int y, int d, uint8_t r, uint8_t g, uint8_t b) {
  for (int dy = -d; dy <= d; ++dy)
    for (int dx = -d; dx <= d; ++dx)
      if (Colour(shot, x + dx, y + dy, r, g, b)) return true;
  return false;
}
// A magenta line over the plot's height at x.
bool LevelLineAt(const WindowShot& shot, const RECT& plot, int x) {
  for (int y = plot.top + 2; y < plot.bottom - 2; ++y)
    if (!Colour(shot, x, y, 255, 0, 255)) return false;
  return true;
}

std::vector<int> Levels(ICam* cam, int channel) {
  unsigned short low[4] = {}, high[4] = {};
  EXPECT_GE(cam->get_LevelRange(low, high), 0);
  return {low[channel], high[channel]};
}

void Type(PagesHost& s, HWND page, int edit, const wchar_t* text) {
  ::SetDlgItemTextW(page, edit, text);
  ::SendMessageW(page, edit == 1041 ? WM_APP + 3 : WM_APP + 4, 0, 0);
  s.Pump(30);
}

// The user drags a level line of the display from x to x'.
void DragLine(PagesHost& s, HWND display, int from, int to, int y) {
  ::SendMessageW(display, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
  ::SendMessageW(display, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
  ::SendMessageW(display, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
  s.Pump(30);
}

TEST(Child, DISABLED_HistogramPage) {
  const bool colour = std::getenv("BCAM_MONO") == nullptr;
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  SetExpanded(s, L"IDD_HISTOGRAM", true);
  HWND page = s.Page(L"IDD_HISTOGRAM");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(::IsWindowVisible(page));
  HWND display = ::GetDlgItem(page, 1021);
  auto* hist = static_cast<twain::CHistogramPage*>(::GetPropW(display, L"{02B45186-1647-4e16-8E77-A9BA99703F1D}"));
  ASSERT_NE(hist, nullptr);
  const RECT plot = hist->plot();
  const int width = plot.right - plot.left, height = plot.bottom - plot.top;
  const twain::HistogramHandOver& handOver = *hist->handOver();

  HWND channels = ::GetDlgItem(page, 1024);
  if (!colour) {
    // A monochrome camera offers the gray channel alone, drawn in black.
    ASSERT_EQ(::SendMessageW(channels, CB_GETCOUNT, 0, 0), 1);
    wchar_t entry[32] = {};
    ::SendMessageW(channels, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
    EXPECT_STREQ(entry, L"Gray");
    const uint64_t before = handOver.posted();
    ASSERT_TRUE(s.Until([&] { return handOver.posted() > before + 1; })) << "no histogram delivered";
    s.Pump();
    const WindowShot shot = DisplayShot(display, "histogram_mono");
    int black = 0;
    for (int x = plot.left + 1; x < plot.right - 1; ++x)
      for (int y = plot.top + 1; y < plot.bottom - 1; ++y) black += Colour(shot, x, y, 0, 0, 0);
    EXPECT_GT(black, width / 2) << "a gray curve";
    return;
  }
  ASSERT_EQ(::SendMessageW(channels, CB_GETCOUNT, 0, 0), 4);
  Choose(page, 1024, 2);  // "Red"

  // The curve: the red counts of the delivered scene, each patch's bin at
  // the point the plot gives it. The frame is the scene (checked against the
  // reference), so every frame's histogram has the same patches.
  const uint64_t before = handOver.posted();
  ASSERT_TRUE(s.Until([&] { return handOver.posted() > before + 1; })) << "no histogram delivered";
  // Through the source's own interface (the window's calls live in the source).
  twain::CTWAIN* source = s.device;
  uint32_t w = 0, h = 0;
  source->GetImageSize(w, h);
  ASSERT_GT(w * h, 0u);
  std::vector<uint8_t> rows(size_t((24 * w + 31) / 32 * 4) * h);
  ASSERT_TRUE(source->GetImage(rows.data(), rows.size(), w, h));
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(0x6801))->bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.look = DefaultLook(*RowOf(FindModelByPid(0x6801)));
  uint32_t counter = 0;
  ASSERT_EQ(CheckProcessedFrame(road, DeliveredFrame{rows.data(), w, h, (24 * w + 31) / 32 * 4, 0}, counter), "");
  const std::vector<uint32_t> counts = RedCountsAheadOfCurve(road, counter, w, h);
  const float largest = static_cast<float>(*std::max_element(counts.begin(), counts.end()));
  s.Pump(300);
  const WindowShot shot = DisplayShot(display, "histogram_red");
  int patches = 0;
  for (int bin = 0; bin < 256; ++bin) {
    if (counts[bin] < w * h / 50) continue;
    const int x = winshared::CurveX(plot.left, width, bin);
    // The largest count sits one row above the plot, clipped to its top.
    const int y = std::max(winshared::CurveY(plot.bottom, height, static_cast<float>(counts[bin]), largest), 0);
    // Points on the plot's frame are drawn over by it.
    if (x <= plot.left + 1 || x >= plot.right - 2 || y <= plot.top + 1 || y >= plot.bottom - 2) continue;
    ++patches;
    EXPECT_TRUE(ColourNear(shot, x, y, 2, 255, 0, 0)) << "bin " << bin << " at " << x << "," << y;
  }
  EXPECT_GE(patches, 2) << "patches inside the plot";
  // No curve of the other channels.
  int others = 0;
  for (int x = plot.left; x < plot.right; ++x)
    for (int y = plot.top; y < plot.bottom; ++y)
      others += Colour(shot, x, y, 0, 0, 255) + Colour(shot, x, y, 0, 160, 0);
  EXPECT_EQ(others, 0);

  // The level lines at the camera's levels, after the camera reports them.
  unsigned short low[4] = {0, 0, 40, 0}, high[4] = {255, 255, 200, 255};
  ASSERT_GE(s.cam->put_LevelRange(low, high), 0);
  Reason(page, 14);
  EXPECT_EQ(Text(page, 1041), L"40");
  EXPECT_EQ(Text(page, 1449), L"200");
  const int lowX = winshared::LowLineX(plot.left, width, 40), highX = winshared::HighLineX(plot.left, width, 200);
  {
    const WindowShot lines = DisplayShot(display, "histogram_levels");
    EXPECT_TRUE(LevelLineAt(lines, plot, lowX)) << lowX;
    EXPECT_TRUE(LevelLineAt(lines, plot, highX)) << highX;
  }
  // Dragging: the low line to level 100's place writes it; dropped on the
  // high line the two move one level apart; a drag that leaves the plot
  // keeps the last place inside it.
  const int midY = (plot.top + plot.bottom) / 2;
  const int x100 = plot.left + width * 100 / 255 + 1;
  DragLine(s, display, lowX, x100, midY);
  EXPECT_EQ(Levels(s.cam, 2), (std::vector<int>{winshared::LevelAtX(plot.left, width, x100), 200}));
  EXPECT_EQ(Text(page, 1041), std::to_wstring(Levels(s.cam, 2)[0]));
  int onHigh = highX;
  while (onHigh <= plot.left + width && winshared::LevelAtX(plot.left, width, onHigh) < 200) ++onHigh;
  DragLine(s, display, x100, onHigh, midY);
  EXPECT_EQ(Levels(s.cam, 2), (std::vector<int>{199, 201}));
  EXPECT_EQ(Levels(s.cam, 0), (std::vector<int>{0, 255})) << "the other channels keep theirs";

  // Typed levels.
  ASSERT_GE(s.cam->put_LevelRange(low, high), 0);
  Reason(page, 14);
  Type(s, page, 1041, L"300");
  EXPECT_EQ(Levels(s.cam, 2), (std::vector<int>{200, 255}));
  ASSERT_GE(s.cam->put_LevelRange(low, high), 0);
  Reason(page, 14);
  Type(s, page, 1449, L"10");
  EXPECT_EQ(Levels(s.cam, 2), (std::vector<int>{10, 40}));
  EXPECT_EQ(Text(page, 1041), L"10");
  EXPECT_EQ(Text(page, 1449), L"40");
  for (const wchar_t* bad : {L"", L"-5", L"abc"}) {
    Type(s, page, 1041, bad);
    EXPECT_EQ(Levels(s.cam, 2), (std::vector<int>{10, 40})) << "typed '" << bad << "'";
  }
  // "Disable" opens the range and keeps the stored levels; "Manual" writes
  // them again.
  Choose(page, 1452, 0);
  EXPECT_EQ(Levels(s.cam, 2), (std::vector<int>{0, 255}));
  EXPECT_FALSE(Enabled(page, 1041));
  Choose(page, 1452, 1);
  EXPECT_EQ(Levels(s.cam, 2), (std::vector<int>{10, 40}));
  EXPECT_TRUE(Enabled(page, 1041));

  // "Once" on a camera without the level-range modes: the camera's automatic
  // levels are read and shown at once, the fields stay enabled.
  ASSERT_EQ(::SendDlgItemMessageW(page, 1452, CB_GETCOUNT, 0, 0), 3) << "no \"Continue\" without the mode flag";
  ::SendDlgItemMessageW(page, 1452, CB_SETCURSEL, 2, 0);
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(1452, CBN_CLOSEUP), reinterpret_cast<LPARAM>(::GetDlgItem(page, 1452)));
  const std::vector<int> automatic = Levels(s.cam, 2);
  EXPECT_NE(automatic, (std::vector<int>{10, 40}));
  EXPECT_EQ(Text(page, 1041), std::to_wstring(automatic[0]));
  EXPECT_EQ(Text(page, 1449), std::to_wstring(automatic[1]));
  EXPECT_TRUE(Enabled(page, 1041));

  // Collapsed, no histogram arrives; expanded again, they do.
  SetExpanded(s, L"IDD_HISTOGRAM", false);
  s.Pump(300);
  const uint64_t collapsed = handOver.posted();
  s.Pump(1500);
  EXPECT_EQ(handOver.posted(), collapsed) << "histograms while collapsed";
  SetExpanded(s, L"IDD_HISTOGRAM", true);
  EXPECT_TRUE(s.Until([&] { return handOver.posted() > collapsed; })) << "no histogram after expanding";
}

// Histograms at the camera's frame rate while the section opens and closes
// and the window goes away: the hand-over finds no page and drops them.
TEST(Child, DISABLED_HistogramStress) {
  {
    PagesHost s;
    s.Open();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 6; ++i) {
      SetExpanded(s, L"IDD_HISTOGRAM", i % 2 == 0);
      s.Pump(40);
    }
    SetExpanded(s, L"IDD_HISTOGRAM", true);
    HWND page = s.Page(L"IDD_HISTOGRAM");
    ASSERT_NE(page, nullptr);
    auto* hist = static_cast<twain::CHistogramPage*>(
        ::GetPropW(::GetDlgItem(page, 1021), L"{02B45186-1647-4e16-8E77-A9BA99703F1D}"));
    ASSERT_NE(hist, nullptr);
    const twain::HistogramHandOver& handOver = *hist->handOver();
    const uint64_t before = handOver.posted();
    ASSERT_TRUE(s.Until([&] { return handOver.posted() > before + 2; }));
    // Closed while histograms keep coming: whatever was posted finds no page.
    s.Close();
    MSG m;
    for (int i = 0; i < 30; ++i) {
      while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
      ::Sleep(10);
    }
  }
}

// The global page: its note, and each box kept in its setting ("BGR" per
// host program) at once.
TEST(Child, DISABLED_GlobalPage) {
  PutTwainSetting(L"AwbRGB", 0);
  PutTwainSetting(L"BGRtwain_tests.exe", 0);
  PutTwainSetting(L"BGRother_host.exe", 1);
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND page = s.Page(L"IDD_GLOBAL");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, 1469), L"White balance RGB mode (Take effect after reopening the camera)");
  EXPECT_EQ(::IsDlgButtonChecked(page, 1468), BST_UNCHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(page, 1469), BST_UNCHECKED);
  Click(s, page, 1468);
  EXPECT_EQ(GetTwainSetting(L"BGRtwain_tests.exe"), 1u);
  EXPECT_EQ(GetTwainSetting(L"BGRother_host.exe"), 1u) << "another host keeps its own";
  Click(s, page, 1468);
  EXPECT_EQ(GetTwainSetting(L"BGRtwain_tests.exe"), 0u);
  EXPECT_EQ(GetTwainSetting(L"BGRother_host.exe"), 1u);
  Click(s, page, 1469);
  EXPECT_EQ(GetTwainSetting(L"AwbRGB"), 1u);
  EXPECT_FALSE(s.device->rgbWhiteBalance()) << "the open camera keeps its mode";
  Click(s, page, 1469);
  EXPECT_EQ(GetTwainSetting(L"AwbRGB"), 0u);
}

// The speed and anti-flicker pages on a camera with speed levels.
TEST(Child, DISABLED_RatePages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND speed = s.Page(L"IDD_SPEED");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(s.Page(L"IDD_PRECISE"), nullptr);
  const int top = Brisomatcam_get_MaxSpeed(s.device->camera());
  ASSERT_GT(top, 0);
  EXPECT_EQ(Max(speed, 1445), top);
  unsigned short now = 0;
  ASSERT_GE(s.cam->get_Speed(&now), 0);
  EXPECT_EQ(Pos(speed, 1445), now);
  Slide(speed, 1445, 0);
  ASSERT_GE(s.cam->get_Speed(&now), 0);
  EXPECT_EQ(now, 0);
  Slide(speed, 1445, top);
  ASSERT_GE(s.cam->get_Speed(&now), 0);
  EXPECT_EQ(now, top);

  HWND hz = s.Page(L"IDD_HZ");
  ASSERT_NE(hz, nullptr);
  HWND exposure = s.Page(L"IDD_EXPOSURE");
  ASSERT_NE(exposure, nullptr);
  // Auto exposure off, so that the time read back is the one the page was shown.
  ASSERT_GE(s.cam->put_AutoExpoEnable(0), 0);
  s.Pump();
  // Each button writes its light-frequency code; the exposure page then
  // shows the camera's real exposure time; reason 7 checks the camera's.
  const struct { int button, code; } rows[] = {{1043, 1}, {1044, 0}, {1042, 2}, {1043, 1}};
  for (const auto& r : rows) {
    Click(s, hz, r.button);
    int code = -1;
    ASSERT_GE(s.cam->get_HZ(&code), 0);
    EXPECT_EQ(code, r.code) << r.button;
    unsigned real = 0;
    ASSERT_GE(s.cam->get_RealExpoTime(&real), 0);
    wchar_t want[32];
    swprintf(want, 32, L"%.3fms", real / 1000.0);
    EXPECT_EQ(Text(exposure, 1054), want);
  }
  ASSERT_GE(s.cam->put_HZ(0), 0);
  Reason(hz, 7);
  EXPECT_EQ(::IsDlgButtonChecked(hz, 1044), BST_CHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(hz, 1043), BST_UNCHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(hz, 1042), BST_UNCHECKED);
  // A toggled section re-reads nothing.
  ASSERT_GE(s.cam->put_HZ(2), 0);
  ASSERT_GE(s.cam->put_Speed(0), 0);
  Reason(hz, 15);
  Reason(speed, 15);
  EXPECT_EQ(::IsDlgButtonChecked(hz, 1044), BST_CHECKED);
  EXPECT_EQ(Pos(speed, 1445), top);
}

// The sharpness page, its packed option read back.
TEST(Child, DISABLED_QualityPages) {
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND usm = s.Page(L"IDD_USM");
  ASSERT_NE(usm, nullptr);
  ASSERT_GE(s.cam->put_Option(0x1e, static_cast<int>(twain::PackSharpening(100, 2, 5))), 0);
  Reason(usm, 7);
  EXPECT_EQ(Text(usm, 1453), L"100");
  EXPECT_EQ(Text(usm, 1454), L"2");
  EXPECT_EQ(Text(usm, 1182), L"5");
  Slide(usm, 1444, 4);
  EXPECT_EQ(OptionOf(s.cam, 0x1e), static_cast<int>(100 + 4 * 65536 + 5 * 16777216));
  Slide(usm, 1091, 255);
  EXPECT_EQ(static_cast<unsigned>(OptionOf(s.cam, 0x1e)), twain::PackSharpening(100, 4, 255));
  EXPECT_EQ(Text(usm, 1182), L"255");
  Click(s, usm, 1023);
  EXPECT_EQ(OptionOf(s.cam, 0x1e), 0x20000);
  EXPECT_EQ(Text(usm, 1453), L"0");
  EXPECT_EQ(Text(usm, 1454), L"2");
}

TEST(Twain, ColourPagesDriveTheCamera) {
  const std::string runner = HostPath(BCAM_SIMCAM).make_preferred().string();
  RunChild("ColourPages", {}, {runner, "--raw", "--model", "CKORVE06", "--"});
  RunChild("ColourPages", {{"BCAM_WB_RGB", "1"}}, {runner, "--raw", "--model", "CKORVE06", "--"});
  RunChild("ColourPages", {{"BCAM_MONO", "1"}}, {runner, "--raw", "--model", "CNOXAL01", "--"});
}

TEST(Twain, RatePagesDriveTheCamera) {
  RunChild("RatePages", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CKORVE06", "--"});
}

TEST(Twain, QualityPagesDriveTheCamera) {
  RunChild("QualityPages", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CKORVE06", "--"});
}

TEST(Twain, GlobalPageKeepsTheSourceSettings) {
  RunChild("GlobalPage", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CKORVE06", "--"});
}

TEST(Twain, HistogramPageShowsTheScene) {
  const std::string runner = HostPath(BCAM_SIMCAM).make_preferred().string();
  RunChild("HistogramPage", {}, {runner, "--raw", "--model", "CKORVE06", "--"});
  RunChild("HistogramPage", {{"BCAM_MONO", "1"}}, {runner, "--raw", "--model", "CNOXAL01", "--"});
  RunChild("HistogramStress", {}, {runner, "--raw", "--model", "CKORVE06", "--"});
}

TEST(TwainPages, BlackBalanceMaximumFollowsTheSampleDepth) {
  const struct {
    bool deep;
    int maxDepth, want;
  } rows[] = {{false, 12, 255},  {false, 8, 255},   {true, 10, 1023}, {true, 12, 4095},
              {true, 14, 16383}, {true, 16, 65535}, {true, 11, 255},  {true, 8, 255}};
  for (const auto& r : rows) EXPECT_EQ(twain::BlackBalanceMaximum(r.deep, r.maxDepth), r.want) << r.maxDepth;
}

TEST(TwainPages, TypedFieldsParseWholeUnsignedNumbers) {
  const struct {
    const wchar_t* text;
    bool ok;
    uint64_t value;
  } rows[] = {{L"600000", true, 600000},
              {L" 42 ", true, 42},
              {L"99999999999", true, 99999999999ull},
              {L"99999999999999999999999", true, UINT64_MAX},
              {L"", false, 0},
              {L"-5", false, 0},
              {L"+5", false, 0},
              {L"12a", false, 0},
              {L"1 2", false, 0},
              {L"\x0663", false, 0}};
  for (const auto& r : rows) {
    uint64_t v = 0;
    EXPECT_EQ(twain::ParseUnsignedField(r.text, v), r.ok) << static_cast<int>(r.text[0]);
    if (r.ok) EXPECT_EQ(v, r.value);
  }
}

TEST(TwainPages, LevelExchanges) {
  auto range = [](uint16_t low, uint16_t high) {
    LevelRange r;
    for (int c = 0; c < 4; ++c) {
      r.low[c] = low;
      r.high[c] = high;
    }
    return r;
  };
  // Typed levels on one channel (red, 2) and on "RGB" (4).
  const struct {
    int channel;
    bool lowField;
    uint64_t typed;
    uint16_t low, high, wantLow, wantHigh;
  } typed[] = {
      {2, true, 300, 0, 200, 200, 255},  {2, true, 300, 0, 255, 255, 255},
      {2, false, 10, 40, 200, 10, 40},   {2, true, 99999999999ull, 0, 100, 100, 255},
      {2, false, 250, 40, 200, 40, 250}, {4, true, 60, 0, 200, 60, 200},
      {4, false, 30, 50, 200, 30, 50},
  };
  for (const auto& t : typed) {
    LevelRange r = range(t.low, t.high);
    winshared::ApplyTypedLevel(r, t.channel, t.lowField, t.typed);
    const int c = t.channel == 4 ? 0 : t.channel;
    EXPECT_EQ(r.low[c], t.wantLow) << t.typed;
    EXPECT_EQ(r.high[c], t.wantHigh) << t.typed;
    if (t.channel == 4) EXPECT_TRUE(r.low[0] == r.low[1] && r.low[1] == r.low[2] && r.high[0] == r.high[2]);
    if (t.channel != 4) EXPECT_EQ(r.low[0], t.low) << "other channels keep theirs";
  }
  // Dropped lines: out of order exchanged, equal separated.
  const struct {
    bool lowLine;
    int v;
    uint16_t wantLow, wantHigh;
  } drops[] = {{true, 200, 199, 201}, {true, 230, 200, 230}, {false, 20, 20, 50},
               {false, 50, 49, 51},   {true, 400, 200, 255}, {false, 0, 0, 50}};
  for (const auto& d : drops) {
    LevelRange r = range(50, 200);
    winshared::DropLevel(r, 1, d.lowLine, d.v);
    EXPECT_EQ(r.low[1], d.wantLow) << d.v;
    EXPECT_EQ(r.high[1], d.wantHigh) << d.v;
  }
  unsigned low = 0, high = 0;
  winshared::DrawnLevels(0, 0, low, high);
  EXPECT_EQ(low, 0u);
  EXPECT_EQ(high, 1u);
  winshared::DrawnLevels(90, 30, low, high);
  EXPECT_EQ(low, 30u);
  EXPECT_EQ(high, 90u);
  // The curve's x scales in floating point (an integer width / 255 would put
  // every bin of a plot narrower than 255 pixels at its left edge).
  EXPECT_EQ(winshared::CurveX(0, 200, 255), 200);
  EXPECT_EQ(winshared::CurveX(0, 200, 128), 100);
}

}  // namespace
}  // namespace bcam::test
