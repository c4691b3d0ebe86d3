/*
 * Shows a camera's histogram and lets the user set its low and high levels by typing, by up-down
 * control or by dragging lines on the plot. Histograms arrive as posted messages, are copied into
 * shown_ and drawn at once. Edits change levels_, go to the camera through WriteLevels and come
 * back to the fields through ShowLevels; RefreshPage takes in changes reported from outside.
 * DisplayProc replaces the display control's window procedure and handles painting and dragging,
 * while the remaining messages go through the page's message map.
 */
#include "pages/colour/histogram_page.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "histogram/histogram_plot.h"
#include "pages/typed_unsigned.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

constexpr wchar_t kDisplayProperty[] = L"{02B45186-1647-4e16-8E77-A9BA99703F1D}";
// The shift needs the 64-bit operand, since bit 41 lies outside a 32-bit integer.
constexpr uint64_t kLevelModeFlag = uint64_t(1) << 41;
constexpr unsigned short kModeManual = 0, kModeOnce = 1, kModeContinuous = 2, kModeDisabled = 0xfffe;
// These are positions in the mode list, so they must keep the order in which RebuildModes adds the
// entries. They differ from the camera's mode numbers: manual is entry 1 but mode 0.
enum ModeEntry { kEntryDisable = 0, kEntryManual = 1, kEntryOnce = 2, kEntryContinue = 3 };
constexpr int kLevelControls[] = {kLowEdit, kHighEdit, kLowUpDown, kHighUpDown};
// Curve colours by channel index (blue, green, red, gray); every channel's
// markers drawn ordered, with or without a curve.
constexpr winshared::HistogramPlotStyle kPlotStyle = {
    {RGB(0, 0, 255), RGB(0, 160, 0), RGB(255, 0, 0), RGB(0, 0, 0)}, 20, false, true};
// Which of the delivered arrays (gray, red, green, blue) a channel shows.
constexpr int kArrayOfChannel[4] = {3, 2, 1, 0};

const wchar_t* HistogramText(const wchar_t* english) {
  return winshared::Translate(english, winshared::UiLanguageId());
}

void AddEntry(HWND list, const wchar_t* english) {
  ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(HistogramText(english)));
}

}  // namespace

const int CHistogramPage::kControls[] = {kLowEdit, kHighEdit, kLevelModeList, kChannelList, 0};

std::span<const winshared::MessageEntry<CHistogramPage>> CHistogramPage::Messages() {
  static const winshared::MessageEntry<CHistogramPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CHistogramPage::OnInit},
      {WM_DESTROY, WM_DESTROY, &CHistogramPage::OnDestroy},
      {WM_COMMAND, WM_COMMAND, &CHistogramPage::OnCommand},
      {WM_VSCROLL, WM_VSCROLL, &CHistogramPage::OnVScroll},
      {kTypedLowMessage, kTypedHighMessage, &CHistogramPage::OnTyped},
      {kHistogramMessage, kHistogramMessage, &CHistogramPage::OnHistogram},
      {kPageMessage, kPageMessage, &CHistogramPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CHistogramPage::OnRefresh},
  };
  return kMap;
}

CHistogramPage::~CHistogramPage() {
  if (font_) ::DeleteObject(font_);
}

HVaskcam CHistogramPage::camera() const { return device_->camera(); }

// Also false with no camera or no model, so callers then take the plain level-range calls.
bool CHistogramPage::v2() const {
  const VaskcamModelV2* model = camera() ? Brisomatcam_query_Model(camera()) : nullptr;
  return model && (model->flag & kLevelModeFlag) != 0;
}

LRESULT CHistogramPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  display_ = ::GetDlgItem(hwnd_, kHistogramDisplay);
  const int dpi = winshared::ScreenDpi();
  // Scales 2 pixels at 96 dpi to the screen, for example 3 pixels at 144 dpi.
  tick_ = ::MulDiv(2, dpi, 96);
  font_ = winshared::CreateLabelFont(dpi);
  if (display_) {
    ::SetPropW(display_, kDisplayProperty, this);
    // The property is set before the procedure is replaced, because DisplayProc finds its page
    // through it.
    displayPrevious_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(display_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CHistogramPage::DisplayProc)));
    ::SetWindowLongW(display_, GWL_STYLE, ::GetWindowLongW(display_, GWL_STYLE) | SS_NOTIFY);
    // Widens the display by 4 pixels and keeps its place and height. This has to come before the
    // client area is measured below, or the plot would miss the added width.
    RECT r = {};
    ::GetWindowRect(display_, &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(display_, nullptr, 0, 0, r.right - r.left + 4, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  winshared::InstallEditSubclass(::GetDlgItem(hwnd_, kLowEdit), lowRecord_, hwnd_, kTypedLowMessage);
  winshared::InstallEditSubclass(::GetDlgItem(hwnd_, kHighEdit), highRecord_, hwnd_, kTypedHighMessage);
  for (int id : {kLowUpDown, kHighUpDown}) ::SendDlgItemMessageW(hwnd_, id, UDM_SETRANGE32, 0, 255);
  // Three digits still admit 256 to 999, so the limit alone does not keep a typed level within
  // 255.
  for (int id : {kLowEdit, kHighEdit}) ::SendDlgItemMessageW(hwnd_, id, EM_LIMITTEXT, 3, 0);
  RECT client = {};
  if (display_) ::GetClientRect(display_, &client);
  HDC dc = ::GetDC(hwnd_);
  HGDIOBJ old = font_ ? ::SelectObject(dc, font_) : nullptr;
  TEXTMETRICW tm = {};
  ::GetTextMetricsW(dc, &tm);
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(hwnd_, dc);
  // The band under the plot holds one line of text, the tick and one spare pixel: a text height of
  // 15 with a tick of 2 gives 18, and the plot ends 18 pixels above the display's bottom.
  band_ = tm.tmHeight + tick_ + 1;
  plot_ = {client.left, client.top, client.right, client.bottom - band_};
  // Attaching also marks both staging buffers free, so it belongs before the callback is
  // installed, which happens on a later refresh.
  handOver_->Attach(hwnd_);
  return TRUE;
}

LRESULT CHistogramPage::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  // Stop the delivery and let the hand-over find no page before the page goes.
  InstallCallback(0);
  handOver_->Detach(hwnd_);
  if (display_ && displayPrevious_) {
    ::SetWindowLongPtrW(display_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(displayPrevious_));
    ::RemovePropW(display_, kDisplayProperty);
  }
  handled = false;
  return 0;
}

void CHistogramPage::InstallCallback(int flags) {
  if (!camera()) return;
  static_cast<BaseImpl*>(CamOf(camera()))->put_HistogramCallback(&HistogramHandOver::Deliver, handOver_, flags);
}

// "Continue" is added last and only for v2 cameras, so the other entries keep the same positions
// on both kinds.
void CHistogramPage::RebuildModes() {
  HWND list = ::GetDlgItem(hwnd_, kLevelModeList);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const wchar_t* entry : {L"Disable", L"Manual", L"Once"}) AddEntry(list, entry);
  if (v2()) AddEntry(list, L"Continue");
}

// For a colour image, list positions 0 to 2 equal the channel indexes and position 3 stands for
// RGB. The chosen channel survives a rebuild, except that gray gives way to RGB when the image is
// no longer gray.
void CHistogramPage::RebuildChannels() {
  HWND list = ::GetDlgItem(hwnd_, kChannelList);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  if (gray_) {
    AddEntry(list, L"Gray");
    channel_ = kChannelGray;
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    return;
  }
  for (const wchar_t* entry : {L"Blue", L"Green", L"Red", L"RGB"}) AddEntry(list, entry);
  if (channel_ == kChannelGray) channel_ = kChannelRgb;
  ::SendMessageW(list, CB_SETCURSEL, channel_ == kChannelRgb ? 3 : channel_, 0);
}

// True only when the camera's levels were read and differ from levels_. A failed read keeps the
// old levels; the mode and rectangle of the v2 call are not used.
bool CHistogramPage::ReadLevels() {
  LevelRange r;
  HRESULT hr;
  if (v2()) {
    unsigned short mode = 0;
    BrisomatcamRect roi = {};
    hr = Brisomatcam_get_LevelRangeV2(camera(), &mode, &roi, r.low, r.high);
  } else {
    hr = Brisomatcam_get_LevelRange(camera(), r.low, r.high);
  }
  if (hr < 0 || r == levels_) return false;
  levels_ = r;
  return true;
}

// On a v2 camera this also puts the level range into manual mode, whatever mode was in force
// before.
void CHistogramPage::WriteLevels() {
  if (v2())
    Brisomatcam_put_LevelRangeV2(camera(), kModeManual, nullptr, levels_.low, levels_.high);
  else
    Brisomatcam_put_LevelRange(camera(), levels_.low, levels_.high);
}

void CHistogramPage::ShowLevels() {
  unsigned low = 0, high = 0;
  winshared::ShownLevels(levels_, channel_, low, high);
  for (const auto& [id, v] : {std::pair{kLowEdit, low}, std::pair{kHighEdit, high}}) {
    wchar_t now[16] = {}, want[16];
    ::GetDlgItemTextW(hwnd_, id, now, 16);
    swprintf(want, 16, L"%u", v);
    // Setting a text moves the caret to its start, so a field that already reads correctly is left
    // alone.
    if (wcscmp(now, want) != 0) ::SetDlgItemTextW(hwnd_, id, want);
  }
}

void CHistogramPage::EnableLevelControls(bool on) {
  for (int id : kLevelControls) ::EnableWindow(::GetDlgItem(hwnd_, id), on);
}

void CHistogramPage::RefreshPage(WPARAM reason) {
  // The reset is handled before the camera test because it must disable the controls even when no
  // camera is open.
  if (reason == kPageReset) return winshared::EnablePageControls(hwnd_, controls_, false);
  if (!camera()) return;
  // A hidden page installs the callback with flags 0; kSectionToggled installs it again with the
  // flags for the new visibility.
  const int flags = ::IsWindowVisible(hwnd_) ? 3 : 0;
  switch (reason) {
    case kCameraOpened:
      // The answer is the HRESULT itself: 0 means monochrome, and every other result, a failure
      // included, counts as colour.
      colour_ = Brisomatcam_get_MonoMode(camera()) != 0;
      if (!colour_) gray_ = true;
      RebuildModes();
      InstallCallback(flags);
      winshared::EnablePageControls(hwnd_, controls_, true);
      // Goes through the full read below, which also settles gray_ for a colour camera.
      RefreshPage(kReadAll);
      break;
    case kReadAll: {
      InstallCallback(flags);
      HWND modes = ::GetDlgItem(hwnd_, kLevelModeList);
      if (v2()) {
        unsigned short mode = 0;
        BrisomatcamRect roi = {};
        LevelRange r;
        if (Brisomatcam_get_LevelRangeV2(camera(), &mode, &roi, r.low, r.high) < 0) mode = kModeManual;
        // A once pass (mode 1) is shown as Manual, yet the level controls stay disabled because
        // only mode 0 enables them below.
        const int entry = mode == kModeContinuous ? kEntryContinue
                          : mode == kModeDisabled ? kEntryDisable
                                                  : kEntryManual;
        ::SendMessageW(modes, CB_SETCURSEL, entry, 0);
        EnableLevelControls(mode == kModeManual);
      } else {
        ::SendMessageW(modes, CB_SETCURSEL, kEntryManual, 0);
        EnableLevelControls(true);
      }
      int chrome = 0;
      // A colour camera counts as gray only when the chrome option is read successfully and is not
      // zero; a monochrome camera is always gray.
      gray_ = colour_ ? (Brisomatcam_get_Chrome(camera(), &chrome) >= 0 && chrome != 0) : true;
      RebuildChannels();
      // The result is ignored because fields and plot are refreshed here even if the levels are
      // unchanged.
      ReadLevels();
      ShowLevels();
      Redraw();
      break;
    }
    case kColourModeChanged: {
      int chrome = 0;
      if (colour_) gray_ = Brisomatcam_get_Chrome(camera(), &chrome) >= 0 && chrome != 0;
      RebuildChannels();
      ShowLevels();
      Redraw();
      break;
    }
    case kLevelRangeChanged:
      if (ReadLevels()) {
        ShowLevels();
        Redraw();
      }
      // Ends the wait begun in OncePass. It stands outside the test above, since a pass that finds
      // the same levels must enable the controls too.
      if (oncePending_) {
        oncePending_ = false;
        EnableLevelControls(true);
      }
      break;
    case kSectionToggled:
      InstallCallback(flags);
      break;
    default:
      break;
  }
}

// Once has no branch here; OnCommand starts it when the list closes.
void CHistogramPage::ModeChosen() {
  const auto entry = ::SendDlgItemMessageW(hwnd_, kLevelModeList, CB_GETCURSEL, 0, 0);
  if (entry == kEntryDisable) {
    EnableLevelControls(false);
    // The camera gets a default LevelRange while levels_ is not touched; choosing Manual later
    // writes whatever levels_ then holds.
    const LevelRange open;
    if (v2())
      Brisomatcam_put_LevelRangeV2(camera(), kModeDisabled, nullptr, open.low, open.high);
    else
      Brisomatcam_put_LevelRange(camera(), open.low, open.high);
  } else if (entry == kEntryManual) {
    EnableLevelControls(true);
    WriteLevels();
  } else if (entry == kEntryContinue && v2()) {
    EnableLevelControls(false);
    Brisomatcam_put_LevelRangeV2(camera(), kModeContinuous, nullptr, nullptr, nullptr);
  }
}

// On a v2 camera the pass is only started here, and the controls stay disabled until
// kLevelRangeChanged arrives. Otherwise the levels are read back directly after the call.
void CHistogramPage::OncePass() {
  if (v2()) {
    Brisomatcam_put_LevelRangeV2(camera(), kModeOnce, nullptr, nullptr, nullptr);
    oncePending_ = true;
    EnableLevelControls(false);
    return;
  }
  Brisomatcam_LevelRangeAuto(camera());
  ReadLevels();
  ShowLevels();
  Redraw();
  EnableLevelControls(true);
}

LRESULT CHistogramPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (!camera()) return 0;
  if (id == kLevelModeList && code == CBN_SELCHANGE) {
    ModeChosen();
  } else if (id == kLevelModeList && code == CBN_CLOSEUP) {
    // No CBN_SELCHANGE comes when the selected entry is picked again, so acting on the closing of
    // the list lets the user repeat a pass.
    if (::SendDlgItemMessageW(hwnd_, kLevelModeList, CB_GETCURSEL, 0, 0) == kEntryOnce) OncePass();
  } else if (id == kChannelList && code == CBN_SELCHANGE) {
    const auto entry = ::SendDlgItemMessageW(hwnd_, kChannelList, CB_GETCURSEL, 0, 0);
    // With no selection the entry is -1, which falls back to channel 0, blue.
    channel_ = gray_ ? kChannelGray : entry == 3 ? kChannelRgb : static_cast<int>(entry < 0 ? 0 : entry);
    Redraw();
  } else {
    handled = false;
  }
  return 0;
}

void CHistogramPage::ApplyField(bool low) {
  if (!camera()) return;
  wchar_t text[32] = {};
  ::GetDlgItemTextW(hwnd_, low ? kLowEdit : kHighEdit, text, 32);
  uint64_t v = 0;
  // Text that does not parse changes nothing: levels, camera and field stay as they are.
  if (!ParseUnsignedField(text, v)) return;
  const LevelRange before = levels_;
  winshared::ApplyTypedLevel(levels_, channel_, low, v);
  WriteLevels();
  // The fields are rewritten from levels_, so they show the levels as applied, which need not
  // match the typed text.
  ShowLevels();
  if (!(before == levels_)) Redraw();
}

// An up-down control reports through WM_VSCROLL with its own handle in lParam. The new level is
// taken from the edit field, not from the scroll position.
LRESULT CHistogramPage::OnVScroll(UINT, WPARAM, LPARAM lParam, bool& handled) {
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  if (id == kLowUpDown || id == kHighUpDown)
    ApplyField(id == kLowUpDown);
  else
    handled = false;
  return 0;
}

LRESULT CHistogramPage::OnTyped(UINT message, WPARAM, LPARAM, bool&) {
  ApplyField(message == kTypedLowMessage);
  return 0;
}

LRESULT CHistogramPage::OnHistogram(UINT, WPARAM wParam, LPARAM, bool&) {
  // If the buffer number is refused, shown_ keeps the last histogram and nothing is drawn.
  if (handOver_->Take(wParam, shown_)) Redraw();
  return 0;
}

// Paints directly instead of invalidating, so the plot changes before the call returns.
void CHistogramPage::Redraw() {
  if (!display_) return;
  HDC dc = ::GetDC(display_);
  Draw(dc);
  ::ReleaseDC(display_, dc);
}

// Everything is drawn into a memory bitmap and copied over in one step, which avoids flicker. The
// bitmap must be deselected before it is deleted.
void CHistogramPage::Draw(HDC target) {
  RECT client = {};
  ::GetClientRect(display_, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  HDC dc = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  LevelRange levels;
  // The lines follow the camera's present levels, not levels_, so they may differ from the fields
  // until the next refresh.
  if (camera()) Brisomatcam_get_LevelRange(camera(), levels.low, levels.high);
  const float* counts[4];
  // Reorders from delivery order to channel order: counts[0], blue, comes from array 3, and
  // counts[3], gray, from array 0.
  for (int c = 0; c < 4; ++c) counts[c] = shown_.counts[kArrayOfChannel[c]];
  winshared::HistogramPlotGeometry geometry;
  geometry.plot = plot_;
  geometry.strip = client.bottom - plot_.bottom;
  geometry.tick = tick_;
  geometry.font = font_;
  winshared::DrawHistogramPlot(dc, kPlotStyle, geometry, counts, levels, channel_, {dragging_, dragX_});
  ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

// Returns the values of dragging_: 1 for the low line, 2 for the high line, 0 for neither. A point
// within tick_ pixels on either side counts as a hit, and the low line wins where both are in
// reach.
int CHistogramPage::HitLine(POINT p) {
  if (!camera() || p.y < plot_.top || p.y >= plot_.bottom) return 0;
  LevelRange r;
  if (Brisomatcam_get_LevelRange(camera(), r.low, r.high) < 0) return 0;
  unsigned low = 0, high = 0;
  if (channel_ == kChannelRgb) {
    winshared::ShownLevels(r, channel_, low, high);
  } else {
    low = r.low[channel_];
    high = r.high[channel_];
  }
  winshared::DrawnLevels(low, high, low, high);
  const int width = plot_.right - plot_.left;
  if (std::abs(p.x - winshared::LowLineX(plot_.left, width, low)) <= tick_) return 1;
  if (std::abs(p.x - winshared::HighLineX(plot_.left, width, high)) <= tick_) return 2;
  return 0;
}

// Starts from the camera's present levels, so levels that changed during the drag are not
// overwritten with old ones. If they cannot be read, the drag has no effect.
void CHistogramPage::Drop(int x) {
  LevelRange r;
  if (Brisomatcam_get_LevelRange(camera(), r.low, r.high) < 0) return;
  winshared::DropLevel(r, channel_, dragging_ == 1, winshared::LevelAtX(plot_.left, plot_.right - plot_.left, x));
  levels_ = r;
  ShowLevels();
  WriteLevels();
}

LRESULT CALLBACK CHistogramPage::DisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CHistogramPage*>(::GetPropW(window, kDisplayProperty));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  // The casts keep the sign: with the mouse captured, a point one pixel left of the display
  // arrives as 0xFFFF and must become -1.
  const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  // Dragging is refused while the channel and the gray mode disagree.
  const bool agree = self->gray_ == (self->channel_ == kChannelGray);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(window, &ps);
      self->Draw(dc);
      ::EndPaint(window, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      self->Draw(reinterpret_cast<HDC>(wParam));
      return 0;
    // Draw covers the whole client area, so erasing first would only cause flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR: {
      POINT at = {};
      ::GetCursorPos(&at);
      ::ScreenToClient(window, &at);
      const bool over = self->dragging_ || (agree && self->HitLine(at));
      ::SetCursor(::LoadCursorW(nullptr, over ? IDC_SIZEWE : IDC_ARROW));
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      if (!agree || !self->camera()) return 0;
      if ((self->dragging_ = self->HitLine(p)) != 0) {
        self->dragX_ = p.x;
        ::SetCapture(window);
      }
      return 0;
    case WM_MOUSEMOVE:
      // Positions outside the plot are skipped, so dragX_ keeps the last one inside, and the
      // release uses that rather than its own point.
      if (self->dragging_ && p.x >= self->plot_.left && p.x < self->plot_.right) {
        self->dragX_ = p.x;
        self->Redraw();
      }
      return 0;
    case WM_LBUTTONUP:
      if (!self->dragging_) return 0;
      ::ReleaseCapture();
      if (self->camera()) self->Drop(self->dragX_);
      // Cleared only after Drop, which reads it to tell the low line from the high one, and before
      // Redraw, so that the plot is drawn without the drag.
      self->dragging_ = 0;
      self->Redraw();
      return 0;
    default:
      return ::CallWindowProcW(self->displayPrevious_, window, message, wParam, lParam);
  }
}

}  // namespace bcam::twain
