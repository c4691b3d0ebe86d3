// The acquisition window's preview as a user drives it, under Wine against
// the simulated camera: the reference rectangles read from the camera are
// drawn where the zoom puts them, drags posted to the preview write the
// rectangles the drag describes to the camera (read back through the
// camera's own operations), the wheel's zoom steps, panning, the keys and
// the full-screen view with Escape.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "capi/open/export_frame.h"
#include "child_process.h"
#include "manager_host.h"
#include "pages_host.h"
#include "window/aux_rects.h"
#include "window/device.h"
#include "window/preview_math.h"
#include "window_driver.h"
#include "window_shot.h"

namespace bcam::test {
namespace {

using twain::AuxRect;
using twain::CDevice;
using twain::PreviewMapping;

constexpr int kPvZoomList = 1152;
constexpr int kPvLiveList = 1143;
constexpr UINT kPvTypedZoom = WM_APP + 3;

// The host with the source enabled and the camera's preview running.
struct OpenedSource : PagesHost {
  void Settle(DWORD ms = 150) { Pump(ms); }
  // The camera page's zoom list, as the user picks an entry.
  void PickZoom(int entry) {
    HWND list = ::GetDlgItem(cameraPage, kPvZoomList);
    ::SendMessageW(list, CB_SETCURSEL, entry, 0);
    ::SendMessageW(cameraPage, WM_COMMAND, MAKEWPARAM(kPvZoomList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    Settle();
  }
  void TypeZoom(const wchar_t* text) {
    HWND edit = ::GetDlgItem(::GetDlgItem(cameraPage, kPvZoomList), 1001);
    ::SetWindowTextW(edit, text);
    ::SendMessageW(cameraPage, kPvTypedZoom, 0, 0);
    Settle();
  }
  // The view as the preview shows it: centred, or scrolled.
  PreviewMapping View() const {
    PreviewMapping m;
    m.numerator = device->fullScreen() ? device->fullScreenNumerator() : device->zoomNumerator();
    m.denominator = device->fullScreen() ? device->fullScreenDenominator() : device->zoomDenominator();
    m.handleRadius = 3;
    RECT c = {};
    ::GetClientRect(preview, &c);
    const int a = ::MulDiv(device->imageWidth(), m.numerator, m.denominator);
    const int b = ::MulDiv(device->imageHeight(), m.numerator, m.denominator);
    m.originX = a < c.right ? (c.right - a) / 2 : -::GetScrollPos(preview, SB_HORZ);
    m.originY = b < c.bottom ? (c.bottom - b) / 2 : -::GetScrollPos(preview, SB_VERT);
    return m;
  }
  BrisomatcamRect CameraAe() const {
    BrisomatcamRect r = {};
    EXPECT_GE(cam->get_AEAuxRect(&r), 0);
    return r;
  }
  // Scrolls so that the exposure rectangle's top-left corner is in view.
  void ShowAeRect() {
    const AuxRect r = device->auxRect(CDevice::kAeRect);
    const double ratio = double(device->zoomNumerator()) / device->zoomDenominator();
    const int x = static_cast<int>(r.left * ratio) - 60, y = static_cast<int>(r.top * ratio) - 60;
    ::SendMessageW(preview, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, x < 0 ? 0 : x), 0);
    ::SendMessageW(preview, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, y < 0 ? 0 : y), 0);
  }
};

bool ExpoEnvFlag(const char* name) {
  char value[8] = {};
  return ::GetEnvironmentVariableA(name, value, sizeof(value)) == 1 && value[0] == '1';
}

LPARAM At(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

void Drag(HWND preview, POINT from, POINT to) {
  ::SendMessageW(preview, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
  ::SendMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, At(to));
  ::SendMessageW(preview, WM_LBUTTONUP, 0, At(to));
}

// What the simulated camera takes: inside the image, more than 3 pixels.
bool CameraTakes(const BrisomatcamRect& r, int w, int h) {
  return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.right - r.left > 3 && r.bottom - r.top > 3;
}

void ExpectRect(const AuxRect& got, const AuxRect& want, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, 1e-9) << what;
  EXPECT_NEAR(got.top, want.top, 1e-9) << what;
  EXPECT_NEAR(got.right, want.right, 1e-9) << what;
  EXPECT_NEAR(got.bottom, want.bottom, 1e-9) << what;
}

void ExpectCamera(const BrisomatcamRect& got, const BrisomatcamRect& want, const std::string& what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

enum class Delta { kFixed, kPastOpposite, kOntoOpposite, kFarLeft };

struct DragCase {
  const char* what;
  int handle;  // 0: from the rectangle's middle
  int dx, dy;  // screen pixels
  Delta delta = Delta::kFixed;
  bool hflip = false;
};

// One drag of the exposure rectangle; the reference: the displayed
// rectangle before it, moved or resized by the drag's travel in image
// pixels, turned into the camera's by the flip.
void RunDrag(OpenedSource& s, const DragCase& c, int zoom) {
  const std::string what = std::string(c.what) + " at " + std::to_string(zoom) + "%";
  s.ShowAeRect();
  const AuxRect before = s.device->auxRect(CDevice::kAeRect);
  const BrisomatcamRect cameraBefore = s.CameraAe();
  const PreviewMapping m = s.View();
  POINT p[8];
  twain::HandlePoints(before, m, p);
  const POINT from = c.handle > 0 ? p[c.handle - 1] : POINT{(p[0].x + p[4].x) / 2, (p[0].y + p[4].y) / 2};
  ASSERT_EQ(twain::HitTestRect(before, from, m), c.handle) << what;
  int dx = c.dx, dy = c.dy;
  if (c.delta == Delta::kPastOpposite) {
    dx = p[4].x - p[0].x + 40;
    dy = p[4].y - p[0].y + 40;
  } else if (c.delta == Delta::kOntoOpposite) {
    dx = p[7].x - p[3].x;
  } else if (c.delta == Delta::kFarLeft) {
    dx = -30000 - from.x;
  }
  const POINT to = {from.x + dx, from.y + dy};
  if (c.hflip) ASSERT_GE(s.cam->put_HFlip(1), 0);
  Drag(s.preview, from, to);
  EXPECT_EQ(::GetCapture(), nullptr) << what << ": the capture is released";
  const int w = s.device->imageWidth(), h = s.device->imageHeight();
  const double scale = double(m.denominator) / m.numerator;
  AuxRect want = before;
  if (c.handle == 0) {
    twain::MoveRect(want, dx * scale, dy * scale, w, h);
  } else {
    twain::ResizeRect(want, dx * scale, dy * scale, c.handle, w, h);
  }
  ExpectRect(s.device->auxRect(CDevice::kAeRect), want, what);
  BrisomatcamRect wantCamera = twain::DisplayToCamera(want, c.hflip, false, w, h);
  if (!CameraTakes(wantCamera, w, h)) wantCamera = cameraBefore;  // refused: the camera keeps its own
  ExpectCamera(s.CameraAe(), wantCamera, what);
  if (c.hflip) {
    EXPECT_EQ(s.CameraAe().right, w) << what << ": the displayed left edge is the sensor's right one";
    ASSERT_GE(s.cam->put_HFlip(0), 0);
  }
}

// The screenshot: the exposure rectangle's outline in green, its handles
// inverting the image under them, its label above it.
void CheckDrawnRectangle(OpenedSource& s) {
  s.Settle(400);
  const WindowShot shot = CaptureWindow(s.dialog);
  ASSERT_GT(shot.width, 0);
  EXPECT_TRUE(WritePng(shot, std::string(BRISOMATCAM_BINARY_DIR) + "/tests/twain/preview_rectangles.png"));
  RECT box = {};
  ::GetWindowRect(s.dialog, &box);
  POINT origin = {0, 0};
  ::ClientToScreen(s.preview, &origin);
  const int ox = origin.x - box.left, oy = origin.y - box.top;
  const PreviewMapping m = s.View();
  POINT p[8];
  twain::HandlePoints(s.device->auxRect(CDevice::kAeRect), m, p);
  auto pixel = [&](int x, int y) { return shot.At(ox + x, oy + y); };
  // The top and left edges between the handles.
  int green = 0, total = 0;
  for (int x = p[0].x + 6; x < p[1].x - 5; ++x, ++total) {
    const uint8_t* q = pixel(x, p[0].y);
    green += q[0] == 0 && q[1] == 255 && q[2] == 0;
  }
  for (int y = p[0].y + 6; y < p[7].y - 5; ++y, ++total) {
    const uint8_t* q = pixel(p[0].x, y);
    green += q[0] == 0 && q[1] == 255 && q[2] == 0;
  }
  EXPECT_GT(total, 10);
  EXPECT_EQ(green, total) << "the outline is green";
  // Each handle's square: its left side inverts the image beside it.
  int inverted = 0;
  for (const POINT& h : p) {
    const uint8_t* side = pixel(h.x - m.handleRadius, h.y + 1);
    const uint8_t* beside = pixel(h.x - m.handleRadius - 1, h.y + 1);
    bool close = true;
    for (int k = 0; k < 3; ++k) close = close && std::abs(int(side[k]) - (255 - int(beside[k]))) <= 48;
    inverted += close;
  }
  EXPECT_GE(inverted, 6) << "the handles invert what lies under them";
  // The label: green text in the band above the rectangle.
  int label = 0;
  for (int y = p[0].y - 20; y < p[0].y - 1; ++y) {
    for (int x = p[0].x; x < p[0].x + 60; ++x) {
      const uint8_t* q = pixel(x, y);
      label += q[0] == 0 && q[1] == 255 && q[2] == 0;
    }
  }
  EXPECT_GT(label, 10) << "the label \"Exposure\" above the rectangle";
}

// Clicks the panel's header of the section whose page holds `control`.
void ToggleSection(OpenedSource& s, int control) {
  HWND page = PageHolding(s.dialog, control);
  HWND panel = ::GetParent(page);
  RECT r = {};
  ::GetWindowRect(page, &r);
  ::MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
  const int header = s.device->panel().headerHeight();
  const int y = ::IsWindowVisible(page) ? r.top - header / 2 : -1;
  ASSERT_GT(y, 0) << "the section is expanded";
  ::SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(10, y));
  s.Settle();
}

TEST(Child, DISABLED_PreviewHost) {
  for (const wchar_t* idd : {L"IDD_WBRGBSHOW", L"IDD_TEMPTINTSHOW", L"IDD_BBRGBSHOW", L"IDD_BBMONOSHOW"})
    PutTwainSetting(idd, 0);
  PutTwainSetting(L"IDD_EXPOSURESHOW", 1);
  PutTwainSetting(L"IDD_EXPOSURE", 1);
  OpenedSource s;
  s.Open();
  if (HasFatalFailure()) return;
  s.Settle(300);
  CDevice& d = *s.device;
  const int w = d.imageWidth(), h = d.imageHeight();
  ASSERT_GT(w, 0);
  RECT client = {};
  ::GetClientRect(s.preview, &client);
  EXPECT_EQ(d.zoomNumerator(), twain::FitZoom(client.right, client.bottom, w, h));
  EXPECT_EQ(d.zoomDenominator(), 100);

  // The rectangles as the camera holds them.
  BrisomatcamRect r = {};
  ASSERT_GE(s.cam->get_AEAuxRect(&r), 0);
  ExpectRect(d.auxRect(CDevice::kAeRect), twain::CameraToDisplay(r, false, false, w, h), "exposure");
  ASSERT_GE(s.cam->get_AWBAuxRect(&r), 0);
  ExpectRect(d.auxRect(CDevice::kWbRect), twain::CameraToDisplay(r, false, false, w, h), "white balance");
  ASSERT_GE(s.cam->get_ABBAuxRect(&r), 0);
  ExpectRect(d.auxRect(CDevice::kBbRect), twain::CameraToDisplay(r, false, false, w, h), "black balance");
  EXPECT_TRUE(d.auxShown(CDevice::kAeRect)) << "the exposure section is open and auto exposure on";
  EXPECT_FALSE(d.auxShown(CDevice::kWbRect)) << "the white-balance section is closed";
  EXPECT_FALSE(d.auxShown(CDevice::kBbRect)) << "the black-balance section is closed";
  CheckDrawnRectangle(s);

  // Show rules: a collapsed exposure section, auto exposure off.
  ToggleSection(s, 1046);
  EXPECT_FALSE(d.auxShown(CDevice::kAeRect)) << "collapsed";
  HWND panel = ::GetParent(PageHolding(s.dialog, 1046));
  {
    // Expand again: the header sits above the hidden page's place.
    HWND page = PageHolding(s.dialog, 1046);
    RECT camera = {};
    ::GetWindowRect(s.cameraPage, &camera);
    ::MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&camera), 2);
    (void)page;
    ::SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(10, camera.bottom + d.panel().headerHeight() / 2));
    s.Settle();
  }
  EXPECT_TRUE(d.auxShown(CDevice::kAeRect)) << "expanded";
  HWND exposurePage = PageHolding(s.dialog, 1046);
  ::SendMessageW(::GetDlgItem(exposurePage, 1046), BM_CLICK, 0, 0);
  s.Settle();
  int on = -1;
  EXPECT_GE(s.cam->get_AutoExpoEnable(&on), 0);
  EXPECT_EQ(on, 0);
  EXPECT_FALSE(d.auxShown(CDevice::kAeRect)) << "auto exposure off";
  ::SendMessageW(::GetDlgItem(exposurePage, 1046), BM_CLICK, 0, 0);
  s.Settle();
  EXPECT_TRUE(d.auxShown(CDevice::kAeRect)) << "auto exposure on";

  // Drags at 50 % and 200 %.
  const DragCase cases[] = {
      {"top-left", 1, -12, -8},
      {"top middle", 2, 10, -8},
      {"top-right", 3, 12, -8},
      {"right middle", 4, 14, 6},
      {"bottom-right", 5, 12, 10},
      {"bottom middle", 6, -6, 12},
      {"bottom-left", 7, -10, 12},
      {"left middle", 8, -14, 4},
      {"a move", 0, 30, 20},
      {"top-left past bottom-right", 1, 0, 0, Delta::kPastOpposite},
      {"a move against the left border", 0, 0, 0, Delta::kFarLeft},
      {"with the horizontal flip, to the displayed left edge", 0, 0, 6, Delta::kFarLeft, true},
  };
  for (const auto& [entry, zoom] : {std::pair{3, 50}, std::pair{8, 200}}) {
    s.PickZoom(entry);
    EXPECT_EQ(d.zoomNumerator(), zoom);
    EXPECT_EQ(d.zoomDenominator(), 100);
    for (const DragCase& c : cases) RunDrag(s, c, zoom);
    if (HasFatalFailure()) return;
  }
  // An edge dropped on its opposite: no width, which the camera refuses; the
  // next reading of the camera's rectangles shows the camera's.
  RunDrag(s, {"the right edge onto the left", 4, 0, 0, Delta::kOntoOpposite}, 200);
  EXPECT_EQ(d.auxRect(CDevice::kAeRect).left, d.auxRect(CDevice::kAeRect).right);
  HWND live = ::GetDlgItem(s.cameraPage, kPvLiveList);
  const auto current = ::SendMessageW(live, CB_GETCURSEL, 0, 0);
  ::SendMessageW(live, CB_SETCURSEL, current == 0 ? 1 : 0, 0);
  ::SendMessageW(s.cameraPage, WM_COMMAND, MAKEWPARAM(kPvLiveList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(live));
  s.Settle(1500);
  ASSERT_GE(s.cam->get_AEAuxRect(&r), 0);
  ExpectRect(d.auxRect(CDevice::kAeRect), twain::CameraToDisplay(r, false, false, d.imageWidth(), d.imageHeight()),
             "after the restart");

  // The horizontal wheel's zoom steps; the vertical wheel does not zoom.
  // (A typed zoom is kept in tenths of a percent: 100 % is 1000/1000.)
  const struct {
    int entry;  // the zoom list's entry, or -1 for the typed text
    const wchar_t* typed;
    int delta, num, den;
  } wheel[] = {{6, L"", 120, 150, 100},      {6, L"", -120, 80, 100},     {-1, L"1000", 120, 10000, 1000},
               {-1, L"10", -120, 100, 1000}, {-1, L"100", 120, 150, 100}, {8, L"", 120, 400, 100},
               {0, L"", -120, 10, 100}};
  for (const auto& c : wheel) {
    if (c.entry >= 0) {
      s.PickZoom(c.entry);
    } else {
      s.TypeZoom(c.typed);
    }
    ::SendMessageW(s.preview, WM_MOUSEHWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
    s.Settle();
    EXPECT_EQ(d.zoomNumerator(), c.num) << c.entry << " " << c.delta;
    EXPECT_EQ(d.zoomDenominator(), c.den) << c.entry << " " << c.delta;
  }
  s.PickZoom(6);
  ::SendMessageW(s.preview, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  s.Settle();
  EXPECT_EQ(d.zoomNumerator(), 100) << "the vertical wheel does not zoom";

  // A click beside the image (10 %: the image in the middle, no bars).
  s.TypeZoom(L"10");
  const AuxRect kept = d.auxRect(CDevice::kAeRect);
  ::SendMessageW(s.preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(::GetCapture(), nullptr) << "no drag, no panning";
  ::SendMessageW(s.preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
  ::SendMessageW(s.preview, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
  ExpectRect(d.auxRect(CDevice::kAeRect), kept, "a click beside the image");

  // Panning at 200 %: the view follows the mouse's travel.
  s.PickZoom(8);
  ASSERT_TRUE(::GetWindowLongW(s.preview, GWL_STYLE) & WS_HSCROLL);
  ::SendMessageW(s.preview, WM_HSCROLL, SB_LEFT, 0);
  ::SendMessageW(s.preview, WM_VSCROLL, SB_TOP, 0);
  POINT grab = {client.right - 20, client.bottom - 30};
  for (int y = 10; twain::HitTestRect(d.auxRect(CDevice::kAeRect), grab, s.View()) >= 0; y += 20) grab = {10, y};
  const POINT moved = {grab.x - 40, grab.y - 30};
  HMODULE source = ::GetModuleHandleW(L"sane.ds");
  ASSERT_NE(::LoadCursorW(source, MAKEINTRESOURCEW(133)), nullptr) << "the source's own cursors";
  ASSERT_NE(::LoadCursorW(source, MAKEINTRESOURCEW(132)), nullptr);
  ::SendMessageW(s.preview, WM_MOUSEMOVE, 0, At(grab));
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(source, MAKEINTRESOURCEW(133))) << "panning is possible here";
  ::SendMessageW(s.preview, WM_LBUTTONDOWN, MK_LBUTTON, At(grab));
  EXPECT_EQ(::GetCapture(), s.preview);
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(source, MAKEINTRESOURCEW(132))) << "panning";
  ::SendMessageW(s.preview, WM_MOUSEMOVE, MK_LBUTTON, At(moved));
  EXPECT_EQ(::GetScrollPos(s.preview, SB_HORZ), 40);
  EXPECT_EQ(::GetScrollPos(s.preview, SB_VERT), 30);
  ::SendMessageW(s.preview, WM_LBUTTONUP, 0, At(moved));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(::GetScrollPos(s.preview, SB_HORZ), 40) << "no travel since the last move";

  // Keys.
  SCROLLINFO vi = {sizeof(vi), SIF_ALL};
  ::GetScrollInfo(s.preview, SB_VERT, &vi);
  const int bottom = vi.nMax - static_cast<int>(vi.nPage) + 1, page = static_cast<int>(vi.nPage);
  const struct {
    WPARAM key;
    int bar, pos;
  } keys[] = {{VK_HOME, SB_VERT, 0},   {VK_DOWN, SB_VERT, 10}, {VK_NEXT, SB_VERT, 10 + page},
              {VK_PRIOR, SB_VERT, 10}, {VK_UP, SB_VERT, 0},    {VK_END, SB_VERT, bottom},
              {VK_RIGHT, SB_HORZ, 50}, {VK_LEFT, SB_HORZ, 40}, {VK_UP, SB_VERT, bottom - 10}};
  for (const auto& k : keys) {
    ::SendMessageW(s.preview, WM_KEYDOWN, k.key, 0);
    EXPECT_EQ(::GetScrollPos(s.preview, k.bar), k.pos) << k.key;
  }

  // Full screen: the preview covers the monitor, the image fits it; Escape
  // leaves it, a second Escape asks to close the source.
  RECT windowed = {};
  ::GetWindowRect(s.preview, &windowed);
  ::SendMessageW(s.preview, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 100));
  s.Settle();
  EXPECT_TRUE(d.fullScreen());
  RECT screen = {};
  ::GetWindowRect(s.preview, &screen);
  EXPECT_EQ(screen.left, 0);
  EXPECT_EQ(screen.top, 0);
  EXPECT_EQ(screen.right, 1024);
  EXPECT_EQ(screen.bottom, 768);
  const bool byHeight = int64_t(d.imageWidth()) * 768 < int64_t(d.imageHeight()) * 1024;
  EXPECT_EQ(d.fullScreenNumerator(), byHeight ? 768 : 1024);
  EXPECT_EQ(d.fullScreenDenominator(), byHeight ? d.imageHeight() : d.imageWidth());
  EXPECT_FALSE(::GetWindowLongW(s.preview, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  ::PostMessageW(s.preview, WM_KEYDOWN, VK_ESCAPE, 0);
  s.Settle(300);
  EXPECT_FALSE(d.fullScreen());
  RECT back = {};
  ::GetWindowRect(s.preview, &back);
  EXPECT_EQ(back.left, windowed.left);
  EXPECT_EQ(back.top, windowed.top);
  EXPECT_EQ(back.right, windowed.right);
  EXPECT_EQ(back.bottom, windowed.bottom);
  EXPECT_EQ(::GetParent(s.preview), s.dialog);
  EXPECT_EQ(d.zoomNumerator(), 200) << "the windowed zoom is kept";
  // The camera page's "Full Screen" entry does the same.
  s.PickZoom(11);
  EXPECT_TRUE(d.fullScreen());
  twain::CTWAIN& slots = d;  // as the entry calls it
  EXPECT_EQ(slots.LeaveFullScreen(), 1);
  EXPECT_FALSE(d.fullScreen());
  EXPECT_EQ(slots.LeaveFullScreen(), 0) << "not full screen";
  ::SetFocus(s.preview);
  ::PostMessageW(s.preview, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(s.host.PumpUntil(MSG_CLOSEDSREQ, 5000)) << "the second Escape";
  s.Close();
}

// Clicks the header of section `idd`.
void ClickHeader(OpenedSource& s, const wchar_t* idd) {
  twain::CTskctrl& panel = s.device->panel();
  int y = 0;
  for (const twain::PageSection& section : panel.sections()) {
    if (!section.present) continue;
    if (std::wstring(section.idd) == idd) break;
    y += panel.headerHeight() + (section.expanded ? section.height : 0);
  }
  ::SendMessageW(panel.hwnd(), WM_VSCROLL, SB_TOP, 0);
  ::SendMessageW(panel.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(10, y + panel.headerHeight() / 2));
  s.Settle();
}

// Whether section `idd` is in the panel for this camera.
bool SectionPresent(OpenedSource& s, const wchar_t* idd) {
  for (const twain::PageSection& section : s.device->panel().sections())
    if (std::wstring(section.idd) == idd) return section.present;
  return false;
}

TEST(Child, DISABLED_BalanceSections) {
  const bool rgb = ExpoEnvFlag("BCAM_AWB_RGB");
  PutTwainSetting(L"AwbRGB", rgb ? 1 : 0);
  for (const wchar_t* idd : {L"IDD_WBRGBSHOW", L"IDD_TEMPTINTSHOW", L"IDD_BBRGBSHOW", L"IDD_BBMONOSHOW"})
    PutTwainSetting(idd, 0);
  PutTwainSetting(L"IDD_EXPOSURESHOW", 1);
  OpenedSource s;
  s.Open();
  if (HasFatalFailure()) return;
  CDevice& d = *s.device;
  EXPECT_EQ(d.rgbWhiteBalance(), rgb);
  EXPECT_FALSE(d.auxShown(CDevice::kWbRect));
  EXPECT_FALSE(d.auxShown(CDevice::kBbRect));
  // The white-balance rectangle follows the section of the chosen mode only.
  const wchar_t* mine = rgb ? L"IDD_WBRGB" : L"IDD_TEMPTINT";
  const wchar_t* other = rgb ? L"IDD_TEMPTINT" : L"IDD_WBRGB";
  EXPECT_FALSE(SectionPresent(s, other)) << "the other mode's section";
  ClickHeader(s, mine);
  EXPECT_TRUE(d.auxShown(CDevice::kWbRect));
  ClickHeader(s, mine);
  EXPECT_FALSE(d.auxShown(CDevice::kWbRect)) << "collapsed";
  // The black-balance section of the camera's kind shows its rectangle.
  EXPECT_FALSE(SectionPresent(s, L"IDD_BBMONO")) << "a colour camera";
  ClickHeader(s, L"IDD_BBRGB");
  EXPECT_TRUE(d.auxShown(CDevice::kBbRect));
  ClickHeader(s, L"IDD_BBRGB");
  EXPECT_FALSE(d.auxShown(CDevice::kBbRect));
  ClickHeader(s, L"IDD_BBRGB");
  EXPECT_TRUE(d.auxShown(CDevice::kBbRect));
  // Shown rectangles are hit first by their order: a drag of the
  // white-balance one writes the camera's white-balance rectangle.
  ClickHeader(s, mine);
  ClickHeader(s, L"IDD_EXPOSURE");  // the exposure rectangle out of the way
  EXPECT_FALSE(d.auxShown(CDevice::kAeRect));
  ASSERT_TRUE(d.auxShown(CDevice::kWbRect));
  const PreviewMapping m = s.View();
  const AuxRect wb = d.auxRect(CDevice::kWbRect);
  POINT p[8];
  twain::HandlePoints(wb, m, p);
  int handle = 0;
  for (int i = 0; i < 8 && !handle; ++i) {
    if (twain::HitTestRect(wb, p[i], m) == i + 1) handle = i + 1;
  }
  ASSERT_GT(handle, 0);
  const POINT from = p[handle - 1], to = {from.x + 8, from.y + 6};
  Drag(s.preview, from, to);
  AuxRect want = wb;
  const double scale = double(m.denominator) / m.numerator;
  twain::ResizeRect(want, 8 * scale, 6 * scale, handle, d.imageWidth(), d.imageHeight());
  BrisomatcamRect got = {};
  ASSERT_GE(s.cam->get_AWBAuxRect(&got), 0);
  ExpectCamera(got, twain::DisplayToCamera(want, false, false, d.imageWidth(), d.imageHeight()), "white balance");
  s.Close();
  PutTwainSetting(L"AwbRGB", 0);
  PutTwainSetting(L"IDD_EXPOSURESHOW", 1);
}

TEST(Twain, BalanceSectionsShowTheirRectangles) {
  for (const char* rgb : {"0", "1"}) {
    SCOPED_TRACE(rgb);
    RunChild("BalanceSections", {{"BCAM_AWB_RGB", rgb}},
             {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--"});
  }
}

TEST(Twain, PreviewZoomRectanglesAndFullScreen) {
  RunChild("PreviewHost", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--"});
}

}  // namespace
}  // namespace bcam::test
