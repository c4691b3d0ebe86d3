// The filter's histogram and ROI pages: created by class id from the
// registered filter library, bound to the running filter on the simulated
// camera, driven through their controls; checked through the camera's
// getters, the plot as drawn and the frames the filter delivers. Also the
// histogram page's mail and the ROI page's geometry driven directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "../twain/window_shot.h"
#include "histogram/histogram_levels.h"
#include "histogram/histogram_plot.h"
#include "models/korve_window/ckorve06.h"
#include "page_child.h"
#include "page_frame.h"
#include "pages/histogram/histogram_post.h"
#include "pages/page_host.h"
#include "pages/page_table.h"
#include "pages/roi/roi_geometry.h"
#include "settings/control_helpers.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"

namespace bcam::test {
namespace {

using dshow::PageId;
using dshow::RoiFlips;
using dshow::RoiHit;

constexpr LCID kEnglishSite = 0x0409;
constexpr uint16_t kKorveProduct = 0x6801;

const CLSID& PageClassOf(PageId id) { return dshow::PageRowOf(id).clsid; }

struct Levels {
  unsigned short low[4] = {}, high[4] = {};
};
Levels LevelsOf(ICam* cam) {
  Levels l;
  EXPECT_GE(cam->get_LevelRange(l.low, l.high), 0);
  return l;
}
void PutLevels(ICam* cam, std::vector<unsigned short> low, std::vector<unsigned short> high) {
  ASSERT_GE(cam->put_LevelRange(low.data(), high.data()), 0);
}
BrisomatcamRect RectOf(ICam* cam) {
  BrisomatcamRect r = {};
  EXPECT_GE(cam->get_AuxRect(&r), 0);
  return r;
}
bool SameRect(const BrisomatcamRect& a, const BrisomatcamRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string RectText(const BrisomatcamRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The combo's items, in order.
std::vector<std::wstring> ComboItems(HWND combo) {
  std::vector<std::wstring> items;
  const auto n = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    wchar_t text[64] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}
// The user choosing item `index` of the channel combo.
void ChooseChannel(const OpenPage& page, int index) {
  ::SendMessageW(page.Item(1022), CB_SETCURSEL, index, 0);
  ::SendMessageW(page.dialog, WM_COMMAND, MAKEWPARAM(1022, CBN_SELCHANGE), reinterpret_cast<LPARAM>(page.Item(1022)));
}
// Text typed into an edit and Enter pressed (`entered`: the page's message).
void TypeLevel(const OpenPage& page, int edit, UINT entered, const wchar_t* text) {
  ::SetDlgItemTextW(page.dialog, edit, text);
  ::SendMessageW(page.dialog, entered, 0, 0);
}
void Mouse(HWND window, UINT message, int x, int y) {
  ::SendMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}
void DragOn(HWND window, POINT from, POINT to) {
  Mouse(window, WM_LBUTTONDOWN, from.x, from.y);
  Mouse(window, WM_MOUSEMOVE, (from.x + to.x) / 2, (from.y + to.y) / 2);
  Mouse(window, WM_MOUSEMOVE, to.x, to.y);
  Mouse(window, WM_LBUTTONUP, to.x, to.y);
}

int PlotColour(const WindowShot& shot, const RECT& plot, uint8_t r, uint8_t g, uint8_t b) {
  int n = 0;
  for (int y = plot.top; y < plot.bottom; ++y)
    for (int x = plot.left; x < plot.right; ++x) n += ShotColour(shot, x, y, r, g, b);
  return n;
}
bool MarkerAt(const WindowShot& shot, const RECT& plot, int x) {
  for (int y = plot.top + 2; y < plot.bottom - 2; ++y)
    if (!ShotColour(shot, x, y, 255, 0, 255)) return false;
  return true;
}

// Connected, running and delivering.
HRESULT RunGraph(Graph& g) {
  HRESULT hr = g.Connect(false);
  if (FAILED(hr) || FAILED(hr = g.control->Run())) return hr;
  return g.keeper.WaitFor(2, 60000) ? S_OK : E_FAIL;
}

RoadScene KorveRoad() {
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(kKorveProduct))->bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.look = DefaultLook(*RowOf(FindModelByPid(kKorveProduct)));
  return road;
}

// ---- the children: one process each -------------------------------------

// The histogram page on the colour camera (or, with BCAM_HIST_MONO, on a
// monochrome one): channels, level range by list, typing and dragging,
// and the curve drawn from the delivered scene.
TEST(Child, DISABLED_HistogramPage) {
  PageOle ole;
  const bool mono = PageEnv("BCAM_HIST_MONO") == "1";
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  ICam* cam = CameraOf(g.source.p);
  ASSERT_TRUE(cam);
  ASSERT_EQ(RunGraph(g), S_OK);
  PutLevels(cam, {10, 20, 30, 40}, {200, 210, 220, 230});
  TestFrame frame;
  TestSite site(kEnglishSite);
  OpenPage page;
  ASSERT_EQ(page.Open(PageClassOf(PageId::Histogram), &site, g.source.p, frame), S_OK);
  HWND plotWindow = page.Item(1021);
  ASSERT_TRUE(plotWindow);
  RECT client = {};
  ::GetClientRect(plotWindow, &client);
  // The control grew by 4 pixels at activation; the plot keeps the width it
  // had, its label strip below it.
  const int width = client.right - 4;
  ASSERT_GT(width, 0) << "the plot has no width";
  const RECT plot = {0, 0, width, client.bottom};  // with the strip, for colours only
  {
    // Nothing arrived yet: all counts 0, so no curve and no markers.
    const WindowShot empty = ClientShot(plotWindow);
    WritePng(empty, "dshow_histogram_empty.png");
    EXPECT_EQ(PlotColour(empty, plot, 255, 0, 255), 0);
    EXPECT_EQ(PlotColour(empty, plot, 255, 0, 0) + PlotColour(empty, plot, 0, 0, 255), 0);
    EXPECT_GT(PlotColour(empty, plot, 255, 255, 255), width);
  }
  if (mono) {
    // Gray alone; the edits and markers follow element 3.
    EXPECT_EQ(ComboItems(page.Item(1022)), (std::vector<std::wstring>{L"Gray"}));
    EXPECT_EQ(page.Text(1044), L"40");
    EXPECT_EQ(page.Text(1449), L"230");
    TypeLevel(page, 1044, 1034, L"60");
    EXPECT_EQ(LevelsOf(cam).low[3], 60);
    const int from = width * 60 / 255;
    int to = from;
    while (to <= width && winshared::LevelAtX(0, width, to) < 120) ++to;
    DragOn(plotWindow, {from, 4}, {to, 4});
    EXPECT_EQ(LevelsOf(cam).low[3], 120);
    EXPECT_EQ(LevelsOf(cam).high[3], 230);
    EXPECT_EQ(page.Text(1044), L"120");
    return;
  }
  EXPECT_EQ(ComboItems(page.Item(1022)), (std::vector<std::wstring>{L"Blue", L"Green", L"Red", L"RGB"}));
  EXPECT_EQ(::SendMessageW(page.Item(1022), CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(page.Text(1044), L"10");
  EXPECT_EQ(page.Text(1449), L"220");

  // "RGB" chosen with differing colour ranges: one range for all three.
  ChooseChannel(page, 3);
  Levels l = LevelsOf(cam);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(l.low[c], 10) << c;
    EXPECT_EQ(l.high[c], 220) << c;
  }
  EXPECT_EQ(l.low[3], 40);

  // Typed values: clamped to 255, exchanged with the other end; what is not
  // a number changes nothing; an up-down click reads its edit.
  TypeLevel(page, 1044, 1034, L"300");
  l = LevelsOf(cam);
  EXPECT_EQ(l.low[1], 220);
  EXPECT_EQ(l.high[1], 255);
  EXPECT_EQ(page.Text(1044), L"220");
  EXPECT_EQ(page.Text(1449), L"255");
  page.Click(1019);  // "Defaults"
  l = LevelsOf(cam);
  EXPECT_EQ(l.low[3], 0);
  EXPECT_EQ(l.high[2], 255);
  PutLevels(cam, {5, 5, 5, 5}, {250, 250, 250, 250});
  for (const wchar_t* bad : {L"", L"abc", L"1x", L"-"}) {
    TypeLevel(page, 1044, 1034, bad);
    TypeLevel(page, 1449, 1035, bad);
    l = LevelsOf(cam);
    EXPECT_EQ(l.low[0], 5) << "typed \"" << bad << "\"";
    EXPECT_EQ(l.high[0], 250) << "typed \"" << bad << "\"";
  }
  ::SetDlgItemTextW(page.dialog, 1449, L"180");
  ::SendMessageW(page.dialog, WM_VSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(page.Item(1448)));
  EXPECT_EQ(LevelsOf(cam).high[2], 180);

  // One channel: the left marker dropped on the right one's level v
  // widens the pair to v-1 .. v+1; a drop left of the plot is level 0.
  ChooseChannel(page, 0);  // "Blue"
  PutLevels(cam, {50, 0, 0, 0}, {150, 255, 255, 255});
  const int left50 = width * 50 / 255;
  int on150 = left50;
  while (on150 <= width && winshared::LevelAtX(0, width, on150) < 150) ++on150;
  DragOn(plotWindow, {left50, 4}, {on150, 4});
  l = LevelsOf(cam);
  EXPECT_EQ(l.low[0], 149);
  EXPECT_EQ(l.high[0], 151);
  EXPECT_EQ(l.low[1], 0) << "another channel";
  EXPECT_EQ(page.Text(1044), L"149");
  DragOn(plotWindow, {width * 149 / 255, 4}, {-30, 4});
  EXPECT_EQ(LevelsOf(cam).low[0], 0);
  // A press beside both markers drags nothing.
  DragOn(plotWindow, {width * 100 / 255, 4}, {width * 20 / 255, 4});
  EXPECT_EQ(LevelsOf(cam).low[0], 0);
  EXPECT_EQ(LevelsOf(cam).high[0], 151);

  // The red curve of the delivered scene: each strong bin at the point the
  // plot gives it; then the markers at the camera's red levels.
  page.Click(1019);
  ChooseChannel(page, 2);  // "Red"
  g.keeper.Clear();
  page.Click(1018);  // "Refresh"
  WindowShot shot;
  for (int i = 0; i < 200 && PlotColour(shot, plot, 255, 0, 0) == 0; ++i) {
    Pump(50);
    shot = ClientShot(plotWindow);
  }
  WritePng(shot, "dshow_histogram_red.png");
  ASSERT_GT(PlotColour(shot, plot, 255, 0, 0), 0) << "no histogram drawn";
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(g.Size(w, h));
  const size_t stride = (w * 3 + 3) / 4 * 4;
  const RoadScene road = KorveRoad();
  uint32_t counter = 0;
  // A frame already in the pipeline when "Defaults" moved the levels comes
  // out with the old ones; the frames after it show the scene as it is.
  std::string verdict = "no frame";
  for (int round = 0; round < 8 && !verdict.empty(); ++round) {
    ASSERT_TRUE(g.keeper.WaitFor(1, 60000));
    const std::vector<Received> samples = g.keeper.Take();
    ASSERT_EQ(samples.back().bytes.size(), stride * h);
    verdict = CheckProcessedFrame(road, DeliveredFrame{samples.back().bytes.data(), w, h, stride, 0}, counter);
  }
  ASSERT_EQ(verdict, "");
  const std::vector<uint32_t> counts = RedCountsAheadOfCurve(road, counter, w, h);
  const float largest = static_cast<float>(*std::max_element(counts.begin(), counts.end()));
  // The plot's bottom: the frame's lowest black row above the label strip.
  RECT drawn = plot;
  for (int y = client.bottom - 1; y > 0; --y) {
    if (ShotColour(shot, width / 3, y, 0, 0, 0) && ShotColour(shot, width / 2 + 1, y, 0, 0, 0)) {
      drawn.bottom = y + 1;
      break;
    }
  }
  // The label strip: a 7-point message font's height, the tick and a pixel.
  {
    const int dpi = winshared::ScreenDpi();
    HFONT font = winshared::CreateLabelFont(dpi);
    ASSERT_TRUE(font);
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(screen, &tm);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);
    EXPECT_EQ(client.bottom - drawn.bottom, tm.tmHeight + ::MulDiv(2, dpi, 96) + 1);
  }
  const int plotHeight = drawn.bottom - drawn.top;
  int patches = 0;
  for (int bin = 0; bin < 256; ++bin) {
    if (counts[bin] < w * h / 50) continue;
    const int x = winshared::CurveX(0, width, bin);
    const int y = std::max(winshared::CurveY(drawn.bottom, plotHeight, static_cast<float>(counts[bin]), largest), 0);
    if (x <= 1 || x >= width - 2 || y <= 1 || y >= drawn.bottom - 2) continue;
    ++patches;
    bool onCurve = false;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) onCurve = onCurve || ShotColour(shot, x + dx, y + dy, 255, 0, 0);
    EXPECT_TRUE(onCurve) << "bin " << bin << " at " << x << "," << y;
  }
  EXPECT_GE(patches, 2);
  EXPECT_EQ(PlotColour(shot, drawn, 0, 0, 255) + PlotColour(shot, drawn, 0, 255, 0), 0) << "another channel's curve";
  PutLevels(cam, {0, 0, 40, 0}, {255, 255, 200, 255});
  const WindowShot marked = ClientShot(plotWindow);
  WritePng(marked, "dshow_histogram_levels.png");
  EXPECT_TRUE(MarkerAt(marked, drawn, winshared::LowLineX(0, width, 40)));
  EXPECT_TRUE(MarkerAt(marked, drawn, winshared::HighLineX(0, width, 200)));

  // Monochrome output switched by the camera: the page offers gray alone.
  ASSERT_GE(cam->put_Chrome(1), 0);
  for (int i = 0; i < 100 && ComboItems(page.Item(1022)).size() != 1; ++i) Pump(30);
  EXPECT_EQ(ComboItems(page.Item(1022)), (std::vector<std::wstring>{L"Gray"}));
  ASSERT_GE(cam->put_Chrome(0), 0);
  for (int i = 0; i < 100 && ComboItems(page.Item(1022)).size() != 4; ++i) Pump(30);
  EXPECT_EQ(ComboItems(page.Item(1022)).size(), 4u);

  // Closed with a histogram requested: nothing arrives at a page that went.
  page.Click(1018);
  page.Close();
  Pump(500);
  g.control->Stop();
}

// The ROI page: the outline centred at its scale, drags of each kind and
// the arrow keys under each flip, read back from the camera; the
// rectangle blinking in the delivered frames while the page is shown.
TEST(Child, DISABLED_RoiPage) {
  PageOle ole;
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  ICam* cam = CameraOf(g.source.p);
  ASSERT_TRUE(cam);
  ASSERT_EQ(cam->put_eSize(0), S_OK);
  ASSERT_EQ(RunGraph(g), S_OK);
  int w = 0, h = 0;
  ASSERT_GE(cam->get_Size(&w, &h), 0);
  ASSERT_EQ(w, 3264);
  ASSERT_EQ(h, 2448);
  TestFrame frame;
  TestSite site(kEnglishSite);
  OpenPage page;
  ASSERT_EQ(page.Open(PageClassOf(PageId::ROI), &site, g.source.p, frame), S_OK);
  HWND control = page.Item(1041);
  ASSERT_TRUE(control);
  RECT client = {};
  ::GetClientRect(control, &client);
  ASSERT_LT(client.right, w);
  const double scale = std::min(double(client.bottom) / h, double(client.right) / w);
  const RECT image = {LONG((client.right - w * scale) * 0.5), LONG((client.bottom - h * scale) * 0.5),
                      LONG((client.right - w * scale) * 0.5) + LONG(w * scale),
                      LONG((client.bottom - h * scale) * 0.5) + LONG(h * scale)};
  EXPECT_EQ(::GetFocus(), control);
  {
    // The outline: black edges where the scale puts them, page colour outside.
    const WindowShot shot = ClientShot(control);
    WritePng(shot, "dshow_roi.png");
    const int midY = (image.top + image.bottom) / 2, midX = (image.left + image.right) / 2;
    EXPECT_TRUE(ShotColour(shot, image.left, midY, 0, 0, 0));
    EXPECT_TRUE(ShotColour(shot, image.right - 1, midY, 0, 0, 0));
    EXPECT_TRUE(ShotColour(shot, midX, image.top, 0, 0, 0));
    EXPECT_TRUE(ShotColour(shot, midX, image.bottom - 1, 0, 0, 0));
    if (image.left > 0) EXPECT_FALSE(ShotColour(shot, image.left - 1, midY, 0, 0, 0));
    if (image.top > 0) EXPECT_FALSE(ShotColour(shot, midX, image.top - 1, 0, 0, 0));
  }
  int blink = 0;
  EXPECT_GE(cam->get_ShowAERect(&blink), 0);
  EXPECT_EQ(blink, 1);

  // The control point of image point (x, y) under the flips.
  auto at = [&](double x, double y, RoiFlips f) {
    const LONG iw = image.right - image.left, ih = image.bottom - image.top;
    LONG cx = LONG(x * scale), cy = LONG(y * scale);
    if (f.horizontal) cx = iw - cx;
    if (f.vertical) cy = ih - cy;
    return POINT{image.left + cx, image.top + cy};
  };
  const int step = 20;  // control pixels dragged
  const int d = int(step / scale);
  const BrisomatcamRect base = {1000, 800, 2000, 1600};
  // Each edge as the screen shows it, dragged outwards (the middle moved
  // right and down); the rectangles for flips none, horizontal, vertical
  // and both.
  enum Grab { kTop, kBottom, kLeft, kRight, kMiddle };
  const struct {
    Grab grab;
    int sx, sy;
    BrisomatcamRect want[4];
  } drags[] = {
      {kTop,
       0,
       -1,
       {{1000, 800 - d, 2000, 1600},
        {1000, 800 - d, 2000, 1600},
        {1000, 800, 2000, 1600 + d},
        {1000, 800, 2000, 1600 + d}}},
      {kBottom,
       0,
       1,
       {{1000, 800, 2000, 1600 + d},
        {1000, 800, 2000, 1600 + d},
        {1000, 800 - d, 2000, 1600},
        {1000, 800 - d, 2000, 1600}}},
      {kLeft,
       -1,
       0,
       {{1000 - d, 800, 2000, 1600},
        {1000, 800, 2000 + d, 1600},
        {1000 - d, 800, 2000, 1600},
        {1000, 800, 2000 + d, 1600}}},
      {kRight,
       1,
       0,
       {{1000, 800, 2000 + d, 1600},
        {1000 - d, 800, 2000, 1600},
        {1000, 800, 2000 + d, 1600},
        {1000 - d, 800, 2000, 1600}}},
      {kMiddle,
       1,
       1,
       {{1000 + d, 800 + d, 2000 + d, 1600 + d},
        {1000 - d, 800 + d, 2000 - d, 1600 + d},
        {1000 + d, 800 - d, 2000 + d, 1600 - d},
        {1000 - d, 800 - d, 2000 - d, 1600 - d}}},
  };
  for (int flips = 0; flips < 4; ++flips) {
    const RoiFlips f = {(flips & 1) != 0, (flips & 2) != 0};
    ASSERT_GE(cam->put_HFlip(f.horizontal), 0);
    ASSERT_GE(cam->put_VFlip(f.vertical), 0);
    const POINT c1 = at(base.left, base.top, f), c2 = at(base.right, base.bottom, f);
    const RECT screen = {std::min(c1.x, c2.x), std::min(c1.y, c2.y), std::max(c1.x, c2.x), std::max(c1.y, c2.y)};
    const LONG midX = (screen.left + screen.right) / 2, midY = (screen.top + screen.bottom) / 2;
    const POINT grabs[] = {
        {midX, screen.top}, {midX, screen.bottom}, {screen.left, midY}, {screen.right, midY}, {midX, midY}};
    for (const auto& r : drags) {
      ASSERT_GE(cam->put_AuxRect(&base), 0);
      const POINT from = grabs[r.grab];
      DragOn(control, from, {from.x + r.sx * step, from.y + r.sy * step});
      const BrisomatcamRect got = RectOf(cam), want = r.want[flips];
      EXPECT_TRUE(SameRect(got, want)) << "grab " << r.grab << " flips " << flips << ": " << RectText(got) << " not "
                                       << RectText(want);
    }
    // A new rectangle drawn from one image point to another.
    ASSERT_GE(cam->put_AuxRect(&base), 0);
    const POINT a = at(300, 300, f), b = at(700, 500, f);
    DragOn(control, a, b);
    const BrisomatcamRect drawn = RectOf(cam);
    EXPECT_NEAR(drawn.left, 300, 2 / scale) << flips;
    EXPECT_NEAR(drawn.right, 700, 2 / scale) << flips;
    EXPECT_NEAR(drawn.top, 300, 2 / scale) << flips;
    EXPECT_NEAR(drawn.bottom, 500, 2 / scale) << flips;
    // A click there without a move writes nothing.
    ASSERT_GE(cam->put_AuxRect(&base), 0);
    DragOn(control, a, a);
    EXPECT_TRUE(SameRect(RectOf(cam), base)) << flips;
    // The arrow keys move it one pixel as seen on the screen.
    const struct {
      WPARAM key;
      int dx, dy;
    } keys[] = {{VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0}, {VK_UP, 0, -1}, {VK_DOWN, 0, 1}};
    for (const auto& k : keys) {
      ASSERT_GE(cam->put_AuxRect(&base), 0);
      ::SendMessageW(control, WM_KEYDOWN, k.key, 0);
      const int mx = f.horizontal ? -k.dx : k.dx, my = f.vertical ? -k.dy : k.dy;
      const BrisomatcamRect want = {base.left + mx, base.top + my, base.right + mx, base.bottom + my};
      EXPECT_TRUE(SameRect(RectOf(cam), want))
          << "key " << k.key << " flips " << flips << ": " << RectText(RectOf(cam));
    }
  }
  ASSERT_GE(cam->put_HFlip(0), 0);
  ASSERT_GE(cam->put_VFlip(0), 0);
  // At the right border the right arrow keeps the width.
  const BrisomatcamRect border = {w - 401, 100, w - 1, 300};
  ASSERT_GE(cam->put_AuxRect(&border), 0);
  ::SendMessageW(control, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_TRUE(SameRect(RectOf(cam), border)) << RectText(RectOf(cam));
  // A drag far outside the outline is held at its edge.
  ASSERT_GE(cam->put_AuxRect(&base), 0);
  const POINT right = at(base.right, 1200, {});
  DragOn(control, right, {client.right + 500, right.y});
  EXPECT_LE(RectOf(cam).right, w - 1);
  EXPECT_GE(RectOf(cam).right, w - 2 - int(1 / scale));

  // The frames while the page is shown: the rectangle inverted in three of
  // every four; after the page goes, none.
  const BrisomatcamRect shown = {1600, 1200, 2400, 1800};
  ASSERT_GE(cam->put_AuxRect(&shown), 0);
  const RoadScene road = KorveRoad();
  uint32_t fw = 0, fh = 0;
  ASSERT_TRUE(g.Size(fw, fh));
  const size_t stride = (fw * 3 + 3) / 4 * 4;
  auto countInverted = [&](int& inverted, int& plain) {
    g.keeper.Clear();
    ASSERT_TRUE(g.keeper.WaitFor(12, 60000));
    const std::vector<Received> samples = g.keeper.Take();
    // The first two may predate the change.
    for (size_t i = 2; i < samples.size(); ++i) {
      std::vector<uint8_t> bytes = samples[i].bytes;
      ASSERT_EQ(bytes.size(), stride * fh);
      uint32_t counter = 0;
      if (CheckProcessedFrame(road, DeliveredFrame{bytes.data(), fw, fh, stride, 0}, counter).empty()) {
        ++plain;
        continue;
      }
      // Inverted back, row y of the image being row fh-1-y of the buffer.
      for (int y = shown.top; y < shown.bottom; ++y)
        for (int x = shown.left; x < shown.right; ++x)
          for (int c = 0; c < 3; ++c) {
            uint8_t& v = bytes[(fh - 1 - y) * stride + x * 3 + c];
            v = uint8_t(~v);
          }
      const std::string diff = CheckProcessedFrame(road, DeliveredFrame{bytes.data(), fw, fh, stride, 0}, counter);
      EXPECT_EQ(diff, "") << "frame " << i;
      if (diff.empty()) ++inverted;
    }
  };
  int inverted = 0, plain = 0;
  countInverted(inverted, plain);
  EXPECT_GE(inverted, 6);
  EXPECT_GE(plain, 1);
  EXPECT_LE(plain, 4);
  ASSERT_EQ(page.Deactivate(), S_OK);
  EXPECT_GE(cam->get_ShowAERect(&blink), 0);
  EXPECT_EQ(blink, 0);
  inverted = plain = 0;
  countInverted(inverted, plain);
  EXPECT_EQ(inverted, 0);
  EXPECT_EQ(plain, 10);
  g.control->Stop();
}

// ---- the parent ----------------------------------------------------------

TEST_F(RegisteredPages, HistogramPageSetsTheLevelRange) {
  RunChild("HistogramPage", {}, PagesUnderSimcam());
  RunChild("HistogramPage", {{"BCAM_HIST_MONO", "1"}}, PagesUnderSimcam("CNOXAL01"));
}

TEST_F(RegisteredPages, RoiPagePlacesTheReferenceRectangle) { RunChild("RoiPage", {}, PagesUnderSimcam()); }

// ---- the pieces driven directly ------------------------------------------

// The mail: a histogram reaches an open dialog as one buffer it frees; one
// still queued when the dialog closes is freed then; a closed dialog gets
// nothing.
TEST(HistogramMail, PostedToOpenDialogsOnlyAndNeverLeaked) {
  HWND dialog = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(dialog);
  float arrays[4][256] = {};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 256; ++i) arrays[k][i] = float(k * 1000 + i);
  auto deliver = [&] {
    std::thread camera([&] { dshow::PostHistogram(arrays[0], arrays[1], arrays[2], arrays[3], dialog); });
    camera.join();
  };
  const long before = dshow::HistogramBuffersOut();
  deliver();
  MSG m;
  EXPECT_FALSE(::PeekMessageW(&m, dialog, dshow::kHistogramData, dshow::kHistogramData, PM_REMOVE)) << "not open";
  dshow::OpenHistogramMail(dialog);
  deliver();
  ASSERT_TRUE(::PeekMessageW(&m, dialog, dshow::kHistogramData, dshow::kHistogramData, PM_REMOVE));
  EXPECT_EQ(dshow::HistogramBuffersOut(), before + 1);
  float got[4][256] = {};
  ASSERT_TRUE(dshow::TakeHistogram(m.wParam, got));
  EXPECT_EQ(got[2][7], arrays[2][7]);
  EXPECT_EQ(got[3][255], arrays[3][255]);
  EXPECT_EQ(dshow::HistogramBuffersOut(), before);
  // Two queued when the dialog closes: both freed, no more posted.
  deliver();
  deliver();
  EXPECT_EQ(dshow::HistogramBuffersOut(), before + 2);
  dshow::CloseHistogramMail(dialog);
  EXPECT_EQ(dshow::HistogramBuffersOut(), before);
  deliver();
  EXPECT_FALSE(::PeekMessageW(&m, dialog, dshow::kHistogramData, dshow::kHistogramData, PM_REMOVE));
  EXPECT_FALSE(dshow::TakeHistogram(0, got));
  // The chrome notice needs only a live window.
  dshow::PostChromeSwitched(dialog);
  EXPECT_TRUE(::PeekMessageW(&m, dialog, dshow::kChromeSwitched, dshow::kChromeSwitched, PM_REMOVE));
  ::DestroyWindow(dialog);
  dshow::PostChromeSwitched(dialog);
  EXPECT_FALSE(::PeekMessageW(&m, nullptr, dshow::kChromeSwitched, dshow::kChromeSwitched, PM_REMOVE));
}

TEST(RoiGeometry, OutlineScaledAndCentred) {
  const struct {
    int w, h, cw, ch;
    double scale;
    RECT image;
  } rows[] = {
      // 500 / 4096 is the smaller ratio: full width, 366 rows centred.
      {4096, 3000, 500, 380, 500.0 / 4096, {0, 6, 500, 372}},
      {3264, 2448, 348, 296, 348.0 / 3264, {0, 17, 348, 278}},
      // Smaller than the control: at its own size, centred.
      {200, 100, 500, 380, 1.0, {150, 140, 350, 240}},
      // No size (the camera could not tell): an empty outline, no division.
      {0, 0, 500, 380, 1.0, {250, 190, 250, 190}},
  };
  for (const auto& r : rows) {
    const dshow::RoiView v = dshow::FitRoiView(r.w, r.h, r.cw, r.ch);
    EXPECT_DOUBLE_EQ(v.scale, r.scale) << r.w;
    EXPECT_TRUE(::EqualRect(&v.image, &r.image))
        << r.w << ": " << v.image.left << "," << v.image.top << "," << v.image.right << "," << v.image.bottom;
  }
}

TEST(RoiGeometry, HitsAndKeptInside) {
  const RECT image = {0, 6, 500, 372}, shown = {100, 100, 200, 150};
  const struct {
    int x, y;
    RoiHit hit;
  } hits[] = {
      {150, 99, RoiHit::Top},   {150, 152, RoiHit::Bottom}, {98, 120, RoiHit::Left}, {202, 120, RoiHit::Right},
      {150, 120, RoiHit::Move}, {300, 300, RoiHit::New},    {150, 2, RoiHit::None},  {100, 100, RoiHit::Top},
  };
  for (const auto& h : hits) EXPECT_EQ(dshow::HitRoi(shown, image, h.x, h.y, 2), h.hit) << h.x << "," << h.y;
  // No rectangle shown (none could be read): only the outline hits.
  EXPECT_EQ(dshow::HitRoi({}, image, 1, 7, 2), RoiHit::New);

  // Moves keep the size at every border.
  const BrisomatcamRect r = {0, 0, 99, 49};
  const BrisomatcamRect atLeft = dshow::MoveRoi(r, -1, -1, {}, 4096, 3000);
  EXPECT_EQ(atLeft.left, 0);
  EXPECT_EQ(atLeft.right, 99);
  EXPECT_EQ(atLeft.bottom, 49);
  const BrisomatcamRect atRight = dshow::MoveRoi({3996, 2950, 4095, 2999}, 1, 1, {}, 4096, 3000);
  EXPECT_EQ(atRight.left, 3996);
  EXPECT_EQ(atRight.bottom, 2999);
  const BrisomatcamRect flipped = dshow::MoveRoi({10, 10, 20, 20}, 1, 1, {true, true}, 4096, 3000);
  EXPECT_EQ(flipped.left, 9);
  EXPECT_EQ(flipped.top, 9);

  // A drag that would invert the rectangle is normalised; one that leaves
  // nothing is not written.
  dshow::RoiView view = dshow::FitRoiView(4096, 3000, 500, 380);
  BrisomatcamRect out = {};
  const POINT start = {100, 100};
  ASSERT_TRUE(dshow::DragRoi(view, RoiHit::Left, start, {300, 100}, {800, 800, 1600, 1200}, {}, out));
  EXPECT_EQ(out.left, 1600);
  EXPECT_EQ(out.right, 800 + int(200 / view.scale));
  EXPECT_FALSE(dshow::DragRoi(view, RoiHit::New, start, start, {}, {}, out));
  EXPECT_FALSE(dshow::DragRoi(view, RoiHit::None, start, {200, 200}, {800, 800, 1600, 1200}, {}, out));
}

}  // namespace
}  // namespace bcam::test
