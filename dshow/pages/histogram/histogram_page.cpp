/*
 * Shows the camera's histogram with two level markers per channel, which can be dragged, typed or
 * stepped with arrows. The camera holds the levels: each edit reads them, changes them, writes
 * them back and reads them again for the display. Histogram data and switches between colour and
 * grey arrive as messages to the dialog, which exist only between opening and closing the mail.
 * The plot is a subclassed control whose messages come to OnControlMessage, and channel_ and
 * greyOnly_ decide what it draws and which markers move.
 */
#include "pages/histogram/histogram_page.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

#include "pages/drawn_control.h"
#include "pages/histogram/histogram_post.h"
#include "pages/page_table.h"

namespace bcam::dshow {

namespace {

using winshared::kChannelGray;
using winshared::kChannelRgb;
using winshared::LevelRange;

enum HistogramControl : int {
  kRefreshButton = 1018,
  kDefaultsButton = 1019,
  kAutoButton = 1013,
  kPlot = 1021,
  kChannelCombo = 1022,
  kLeftEdit = 1044,
  kLeftUpDown = 1447,
  kRightEdit = 1449,
  kRightUpDown = 1448,
};

// Enter in the left and right edits.
constexpr UINT kLeftEntered = 1034;
constexpr UINT kRightEntered = 1035;
// Names the window property that ties the plot control to the page. Subclassing, the window
// procedure and the release must all use the same name.
constexpr wchar_t kPlotProperty[] = L"{76A25F6A-3920-4172-96A3-05EA24A40129}";

// Curves by channel (blue, green, red, gray); a channel's markers only
// with its curve, and the three colours' markers as the camera has them.
constexpr winshared::HistogramPlotStyle kFilterPlotStyle = {
    {RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 0)}, 100, true, false};
// Which delivered array (gray, red, green, blue) a channel draws.
constexpr int kDeliveredArray[4] = {3, 2, 1, 0};

// The edit's whole text as a signed decimal (blanks around it allowed);
// false for anything else.
bool TypedInteger(HWND dialog, int id, int& value) {
  // Accepts "12 " as 12 but refuses "12a" and an empty edit. Very large numbers are held at 100000
  // either way, so the narrowing to int is exact; the caller then limits the value to 0 to 255.
  wchar_t text[32] = {};
  ::GetDlgItemTextW(dialog, id, text, 32);
  wchar_t* end = nullptr;
  const long v = std::wcstol(text, &end, 10);
  if (end == text) return false;
  while (*end == L' ' || *end == L'\t') ++end;
  if (*end) return false;
  value = static_cast<int>(std::clamp<long>(v, -100000, 100000));
  return true;
}

}  // namespace

CHistogramPropertyPage::CHistogramPropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Histogram).dialog, PageRowOf(PageId::Histogram).title, true) {
  dpi_ = winshared::ScreenDpi();
  d2_ = ::MulDiv(2, dpi_, 96);
  font_ = winshared::CreateLabelFont(dpi_);
  // A height worked out from 7 points, used if the font can't be measured: 9 pixels at 96 dpi, 14
  // at 144.
  int fontHeight = ::MulDiv(7, dpi_, 72);
  if (HDC screen = ::GetDC(nullptr)) {
    HGDIOBJ old = font_ ? ::SelectObject(screen, font_) : nullptr;
    TEXTMETRICW tm = {};
    if (::GetTextMetricsW(screen, &tm)) fontHeight = tm.tmHeight;
    if (old) ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
  }
  // Height kept free below the curves. With a font height of 9 and d2_ at 2 it comes to 12 pixels.
  strip_ = fontHeight + d2_ + 1;
}

CHistogramPropertyPage::~CHistogramPropertyPage() {
  StopMail();
  if (font_) ::DeleteObject(font_);
}

HRESULT CHistogramPropertyPage::OnConnect(IUnknown* object) {
  const HRESULT hr = CMuiPropertyPage::OnConnect(object);
  if (FAILED(hr)) return hr;
  // A result of 0 marks a mono camera; any other result counts as colour. A mono camera is fixed
  // to grey here, and ReadGreyOnly never changes that.
  colourCamera_ = camera_->get_MonoMode() != 0;
  if (!colourCamera_) greyOnly_ = true;
  return hr;
}

// Hooks up the plot and both edits. Enter in an edit reaches the dialog as kLeftEntered or
// kRightEntered.
void CHistogramPropertyPage::InitDialog() {
  plotWindow_ = ::GetDlgItem(dialog_, kPlot);
  if (plotWindow_) {
    plotPrevious_ = SubclassDrawnControl(plotWindow_, kPlotProperty, this,
                                         &DrawnControlProc<CHistogramPropertyPage, kPlotProperty>);
  }
  winshared::InstallEditSubclass(::GetDlgItem(dialog_, kLeftEdit), leftRecord_, dialog_, kLeftEntered);
  winshared::InstallEditSubclass(::GetDlgItem(dialog_, kRightEdit), rightRecord_, dialog_, kRightEntered);
}

void CHistogramPropertyPage::InitPage() {
  for (int id : {kLeftUpDown, kRightUpDown}) ::SendDlgItemMessageW(dialog_, id, UDM_SETRANGE32, 0, 255);
  for (int id : {kLeftEdit, kRightEdit}) ::SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, 3, 0);
  if (!camera_) return;
  // The mail is opened before the request and the callback below, since both make the camera post
  // to this dialog.
  OpenHistogramMail(dialog_);
  ReadGreyOnly();
  channel_ = greyOnly_ ? kChannelGray : kChannelRgb;
  RebuildChannels();
  RefreshEdits();
  if (plotWindow_) {
    RECT client = {};
    ::GetClientRect(plotWindow_, &client);
    // The curves leave strip_ pixels free at the bottom: a client height of 200 with a strip of 12
    // gives a plot 188 high.
    plot_ = {client.left, client.top, client.right, client.bottom - strip_};
    RECT outer = {};
    ::GetWindowRect(plotWindow_, &outer);
    ::SetWindowPos(plotWindow_, nullptr, 0, 0, client.right + 4, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RequestHistogram();
  camera_->put_ChromeCallback(&PostChromeSwitched, dialog_);
}

HRESULT CHistogramPropertyPage::OnDeactivate() {
  // StopMail needs camera_ and dialog_, so it runs before the base class deactivates the page.
  StopMail();
  return CMuiPropertyPage::OnDeactivate();
}

// Reached from the destructor, from deactivation and from WM_DESTROY, so it must bear being called
// more than once. The camera's callbacks are withdrawn first and the mail is closed after them;
// the other way round, the camera could still post to a closed mail.
void CHistogramPropertyPage::StopMail() {
  if (!dialog_) return;
  if (camera_) {
    camera_->put_ChromeCallback(nullptr, nullptr);
    // A request still open is withdrawn (refused, harmlessly, when stopped).
    camera_->GetHistogram(nullptr, nullptr);
  }
  CloseHistogramMail(dialog_);
}

// Only asks; the counts come later as kHistogramData.
void CHistogramPropertyPage::RequestHistogram() {
  if (camera_ && dialog_) camera_->GetHistogram(&PostHistogram, dialog_);
}

// If the camera can't be read, the last known mode stays.
void CHistogramPropertyPage::ReadGreyOnly() {
  if (!colourCamera_ || !camera_) return;
  int mono = 0;
  if (SUCCEEDED(camera_->get_Chrome(&mono))) greyOnly_ = mono != 0;
}

// Clears the old counts and refills the channel list to suit the mode. Blue, green and red sit at
// 0, 1 and 2, which are also their channel numbers; RGB sits at 3 and is converted both here and
// in Command.
void CHistogramPropertyPage::RebuildChannels() {
  std::memset(counts_, 0, sizeof(counts_));
  HWND combo = ::GetDlgItem(dialog_, kChannelCombo);
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  if (greyOnly_) {
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(L"Gray")));
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    channel_ = kChannelGray;
    return;
  }
  // Grey is no choice in colour mode, so it turns into RGB; a colour already chosen is kept.
  if (channel_ == kChannelGray) channel_ = kChannelRgb;
  for (const wchar_t* item : {L"Blue", L"Green", L"Red", L"RGB"})
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(item)));
  ::SendMessageW(combo, CB_SETCURSEL, channel_ == kChannelRgb ? 3 : channel_, 0);
}

// Falls back to the default range when there is no camera or the call fails. HitMarker and the end
// of a drag pass read to tell a real range from that fallback.
LevelRange CHistogramPropertyPage::ReadLevels(bool* read) const {
  LevelRange levels;
  const bool ok = camera_ && SUCCEEDED(camera_->get_LevelRange(levels.low, levels.high));
  if (!ok) levels = LevelRange();
  if (read) *read = ok;
  return levels;
}

void CHistogramPropertyPage::WriteLevels(const LevelRange& levels) {
  // The camera call gets a copy, so the caller's levels can't be changed through it.
  LevelRange copy = levels;
  camera_->put_LevelRange(copy.low, copy.high);
}

void CHistogramPropertyPage::RefreshEdits() {
  unsigned left = 0, right = 0;
  winshared::ShownLevels(ReadLevels(), channel_, left, right);
  for (const auto& [id, value] : {std::pair{kLeftEdit, left}, std::pair{kRightEdit, right}}) {
    wchar_t now[16] = {}, want[16];
    ::GetDlgItemTextW(dialog_, id, now, 16);
    swprintf(want, 16, L"%u", value);
    // Setting a text moves the caret to the start, so an edit that is already right is left alone.
    // "012" is rewritten as "12".
    if (wcscmp(now, want) != 0) ::SetDlgItemTextW(dialog_, id, want);
  }
}

// Paints at once instead of waiting for the queue, so a dragged marker keeps up with the mouse.
// Nothing is erased first, as Paint covers the plot and strip in one copy.
void CHistogramPropertyPage::Repaint() {
  if (!plotWindow_) return;
  ::InvalidateRect(plotWindow_, nullptr, FALSE);
  ::UpdateWindow(plotWindow_);
}

// Draws into a bitmap and copies it over in one go, which avoids flicker. The levels are read from
// the camera at each paint.
void CHistogramPropertyPage::Paint(HDC target) {
  const int width = plot_.right - plot_.left, height = plot_.bottom - plot_.top;
  if (width <= 0 || height + strip_ <= 0) return;
  HDC dc = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height + strip_);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  // The bitmap starts at the plot's corner, so the origin is shifted to let the drawing code use
  // the control's own coordinates.
  POINT origin = {};
  ::SetViewportOrgEx(dc, -plot_.left, -plot_.top, &origin);
  winshared::HistogramPlotGeometry geometry;
  geometry.plot = plot_;
  geometry.strip = strip_;
  geometry.tick = d2_;
  geometry.font = font_;
  const float* counts[4];
  // Turns the camera's order into the page's: channel 0, blue, takes delivered array 3, and
  // channel 3, gray, takes array 0.
  for (int c = 0; c < 4; ++c) counts[c] = counts_[kDeliveredArray[c]];
  winshared::DrawHistogramPlot(dc, kFilterPlotStyle, geometry, counts, ReadLevels(), channel_, drag_);
  ::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  ::BitBlt(target, plot_.left, plot_.top, width, height + strip_, dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

// Returns 1 for the left marker, 2 for the right and 0 for none, within d2_ pixels on either side.
// The strip below the plot doesn't count, and without a real range from the camera nothing is hit.
int CHistogramPropertyPage::HitMarker(POINT p) const {
  if (p.y < plot_.top || p.y > plot_.bottom) return 0;
  bool read = false;
  const LevelRange levels = ReadLevels(&read);
  if (!read) return 0;
  unsigned left = 0, right = 0;
  winshared::ShownLevels(levels, channel_, left, right);
  const int width = plot_.right - plot_.left;
  auto within = [&](unsigned v) {
    // Level 255 falls on the right edge; in a plot 510 wide, level 128 lies 256 pixels in.
    const int x = plot_.left + static_cast<int>(static_cast<int64_t>(v) * width / 255);
    return p.x >= x - d2_ && p.x <= x + d2_;
  };
  // When both markers lie on the same spot, the left one is taken.
  if (within(left)) return 1;
  if (within(right)) return 2;
  return 0;
}

// Markers move only while the chosen channel fits the mode: gray in grey mode, a colour or RGB
// otherwise.
bool CHistogramPropertyPage::MarkerDraggable() const { return greyOnly_ == (channel_ == kChannelGray); }

LRESULT CHistogramPropertyPage::OnControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PaintDrawnControl(window, message, wParam, [this](HDC dc) { Paint(dc); })) return 0;
  const POINT p = MousePoint(lParam);
  switch (message) {
    case WM_SETCURSOR: {
      // WM_SETCURSOR carries no mouse position in lParam, so the cursor is asked for instead of
      // using p.
      const bool hit = camera_ && HitMarker(CursorIn(window)) != 0;
      if (!hit)
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      else if (MarkerDraggable())
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      const int hit = camera_ && MarkerDraggable() ? HitMarker(p) : 0;
      if (hit) {
        drag_ = {hit, p.x};
        ::SetCapture(window);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // Outside the plot the marker stays at its last place. Moving only repaints; the camera is
      // written when the button is released.
      if (::GetCapture() == window && drag_.marker && p.x >= plot_.left && p.x <= plot_.right) {
        drag_.x = p.x;
        Repaint();
      }
      return 0;
    case WM_LBUTTONUP: {
      if (::GetCapture() != window) return 0;
      // The marker is saved and drag_ cleared before the capture is released, because
      // ReleaseCapture sends WM_CAPTURECHANGED at once. With drag_ still set, that case would take
      // this for a lost drag and draw the marker back at its old place.
      const int marker = drag_.marker;
      drag_ = {};
      ::ReleaseCapture();
      if (!marker || !camera_) return 0;
      bool read = false;
      LevelRange levels = ReadLevels(&read);
      // Without a real range to start from, nothing is written, so the fallback never replaces the
      // other channels' levels.
      if (read) {
        winshared::DropLevel(levels, channel_, marker == 1,
                             winshared::LevelAtX(plot_.left, plot_.right - plot_.left, p.x));
        WriteLevels(levels);
      }
      RefreshEdits();
      Repaint();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Capture taken away mid-drag: the marker goes back.
      if (drag_.marker && reinterpret_cast<HWND>(lParam) != window) {
        drag_ = {};
        Repaint();
      }
      break;
    case WM_NCDESTROY:
      ReleaseDrawnControl(window, kPlotProperty, plotPrevious_);
      // Repaint does nothing from here on. The message still goes on to the previous procedure
      // below.
      plotWindow_ = nullptr;
      break;
    default:
      break;
  }
  return ::CallWindowProcW(plotPrevious_, window, message, wParam, lParam);
}

// Serves both Enter and the arrows, and takes the number from the edit each time. Text that is no
// number changes nothing; 300 is applied as 255 and -5 as 0. The edits are then filled from the
// camera again, which also replaces what was typed.
void CHistogramPropertyPage::Typed(bool left) {
  if (!camera_) return;
  int typed = 0;
  if (!TypedInteger(dialog_, left ? kLeftEdit : kRightEdit, typed)) return;
  const LevelRange before = ReadLevels();
  LevelRange after = before;
  winshared::ApplyTypedLevel(after, channel_, left, static_cast<uint64_t>(std::clamp(typed, 0, 255)));
  WriteLevels(after);
  RefreshEdits();
  if (!(after == before)) Repaint();
}

void CHistogramPropertyPage::Command(int id, int code) {
  switch (id) {
    case kChannelCombo: {
      if (code != CBN_SELCHANGE) return;
      if (greyOnly_) {
        channel_ = kChannelGray;
        return;
      }
      const auto s = ::SendDlgItemMessageW(dialog_, kChannelCombo, CB_GETCURSEL, 0, 0);
      if (s < 0 || s > 3) return;
      // Choosing RGB writes to the camera: the one pair shown for RGB is given to all three
      // colours, so they move together from then on. The fourth entry stays as read.
      if (s == 3) {
        channel_ = kChannelRgb;
        LevelRange levels = ReadLevels();
        unsigned low = 0, high = 0;
        winshared::ShownLevels(levels, kChannelRgb, low, high);
        for (int c = 0; c < 3; ++c) {
          levels.low[c] = static_cast<uint16_t>(low);
          levels.high[c] = static_cast<uint16_t>(high);
        }
        WriteLevels(levels);
      } else {
        channel_ = static_cast<int>(s);
      }
      RefreshEdits();
      Repaint();
      return;
    }
    case kAutoButton:
      if (code != BN_CLICKED) return;
      RequestHistogram();
      camera_->LevelRangeAuto();
      // Shows the levels as they are now; the histogram asked for above refreshes the edits and
      // the plot again when it arrives.
      RefreshEdits();
      Repaint();
      return;
    case kRefreshButton:
      if (code == BN_CLICKED) RequestHistogram();
      return;
    case kDefaultsButton:
      if (code != BN_CLICKED) return;
      WriteLevels(LevelRange());
      RefreshEdits();
      Repaint();
      return;
    default:
      return;
  }
}

INT_PTR CHistogramPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog();
      break;
    case WM_DESTROY:
      StopMail();
      break;
    case WM_COMMAND:
      // Command calls the camera without testing it in the auto case, so this check has to stay in
      // front.
      if (active_ && camera_) Command(LOWORD(wParam), HIWORD(wParam));
      break;
    case kLeftEntered:
    case kRightEntered:
      Typed(message == kLeftEntered);
      return TRUE;
    case WM_VSCROLL: {
      // lParam is null for a window's own scroll bar, which has no control id to ask for.
      const int id = lParam ? ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
      if (id == kLeftUpDown || id == kRightUpDown) Typed(id == kLeftUpDown);
      break;
    }
    case kHistogramData:
      // The posted data is taken before camera_ is tested, so it is collected even when there is
      // no camera left to show it for.
      if (TakeHistogram(wParam, counts_) && camera_) {
        RefreshEdits();
        Repaint();
      }
      return TRUE;
    case kChromeSwitched:
      if (!camera_) return TRUE;
      // The mode is read first, since the list and the edits depend on it. Rebuilding has cleared
      // the counts, so new ones are requested last.
      ReadGreyOnly();
      RebuildChannels();
      RefreshEdits();
      RequestHistogram();
      return TRUE;
    case kSettingsReloaded:
      if (!camera_ || !dialog_) break;
      ReadGreyOnly();
      // Unlike a colour switch, reloaded settings put the channel back to its starting choice. The
      // message then goes on to the shared handler.
      channel_ = greyOnly_ ? kChannelGray : kChannelRgb;
      RebuildChannels();
      RefreshEdits();
      break;
    default:
      break;
  }
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
