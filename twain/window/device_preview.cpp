// The preview side of the acquisition window: painting the held frame with
// zoom, centring and scrolling, the reference rectangles over it and their
// drags, panning, keys, the wheel's zoom steps and the full-screen view.
#include <windowsx.h>

#include <cmath>

#include "camera/buffers/frame_records.h"
#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "foundation/log/log.h"
#include "pages/scroll_step.h"
#include "pages/section_names.h"
#include "source/twain_source.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

struct AuxLook {
  const wchar_t* label;
  COLORREF colour;
};
// Exposure, white balance, black balance.
constexpr AuxLook kLooks[3] = {
    {L"Exposure", RGB(0, 255, 0)}, {L"White Balance", RGB(255, 0, 0)}, {L"Black Balance", RGB(0, 0, 255)}};

using RectWrite = HRESULT (*)(HVaskcam, const BrisomatcamRect*);
using RectRead = HRESULT (*)(HVaskcam, BrisomatcamRect*);
// Both tables are indexed by AuxKind, like kLooks, so a change of order has to be made in all of
// them together.
constexpr RectWrite kWrites[3] = {&Brisomatcam_put_AEAuxRect, &Brisomatcam_put_AWBAuxRect, &Brisomatcam_put_ABBAuxRect};
constexpr RectRead kReads[3] = {&Brisomatcam_get_AEAuxRect, &Brisomatcam_get_AWBAuxRect, &Brisomatcam_get_ABBAuxRect};

bool Flip(HVaskcam camera, HRESULT (*read)(HVaskcam, int*)) {
  int v = 0;
  // A failed read counts as not flipped.
  return read(camera, &v) >= 0 && v != 0;
}

}  // namespace

SIZE ClientWithoutBars(HWND window) {
  RECT r = {};
  ::GetClientRect(window, &r);
  const LONG style = ::GetWindowLongW(window, GWL_STYLE);
  // GetClientRect leaves out the bars and the window style tells which are shown: 623 pixels
  // beside a bar of 17 count as 640.
  SIZE s = {r.right, r.bottom};
  if (style & WS_HSCROLL) s.cy += ::GetSystemMetrics(SM_CYHSCROLL);
  if (style & WS_VSCROLL) s.cx += ::GetSystemMetrics(SM_CXVSCROLL);
  return s;
}

PreviewMapping CDevice::Mapping() const {
  PreviewMapping m;
  m.numerator = fullScreen_ ? fullNum_ : zoomNum_;
  m.denominator = fullScreen_ ? fullDen_ : zoomDen_;
  // Guards the division in Map and in DragTo.
  if (m.denominator <= 0) m.denominator = 1;
  m.handleRadius = ::MulDiv(3, Globals().dpiX, 96);
  RECT client = {};
  if (preview_) ::GetClientRect(preview_, &client);
  // The held frame's own size wins over the size noted at the preview's start, so a frame is
  // placed by what it really contains.
  const int w = held_.data && held_.header.width ? static_cast<int>(held_.header.width) : imageW_;
  const int h = held_.data && held_.header.height ? static_cast<int>(held_.header.height) : imageH_;
  const int a = ::MulDiv(w, m.numerator, m.denominator), b = ::MulDiv(h, m.numerator, m.denominator);
  // An image of 600 in a client of 800 is centred at 100; one of 1000 scrolled by 50 starts at
  // -50. Full screen shows no bars, so an image that fills the client starts at 0.
  m.originX = a < client.right ? (client.right - a) / 2 : fullScreen_ ? 0 : -::GetScrollPos(preview_, SB_HORZ);
  m.originY = b < client.bottom ? (client.bottom - b) / 2 : fullScreen_ ? 0 : -::GetScrollPos(preview_, SB_VERT);
  return m;
}

void CDevice::Paint(HDC target) {
  if (BackBuffers* back = Back()) {
    BackBuffer next;
    take_frame(*back, next);
    // The old frame is given back once a newer one is in hand. A repaint without a new frame draws
    // the old one again, and GetImage still finds it to copy.
    if (next.data) {
      ReturnHeld();
      held_ = next;
    }
  }
  RECT client = {};
  ::GetClientRect(preview_, &client);
  HBRUSH workspace = ::GetSysColorBrush(COLOR_APPWORKSPACE);
  if (!held_.data || !held_.header.width || !held_.header.height) {
    ::FillRect(target, &client, workspace);
    return;
  }
  if (client.right <= 0 || client.bottom <= 0) return;
  // Drawn off screen while a rectangle is shown, so that it never flickers.
  const bool offScreen = shown_[kAeRect] || shown_[kWbRect] || shown_[kBbRect];
  HDC dc = target;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  if (offScreen) {
    dc = ::CreateCompatibleDC(target);
    bitmap = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    // If either object cannot be made, the other is deleted and the drawing goes straight to the
    // target. A null `bitmap` then also skips the final copy.
    if (!dc || !bitmap) {
      if (bitmap) ::DeleteObject(bitmap);
      if (dc) ::DeleteDC(dc);
      dc = target;
      bitmap = nullptr;
    } else {
      oldBitmap = ::SelectObject(dc, bitmap);
    }
  }
  const int w = static_cast<int>(held_.header.width), h = static_cast<int>(held_.header.height);
  const PreviewMapping m = Mapping();
  const int a = ::MulDiv(w, m.numerator, m.denominator), b = ::MulDiv(h, m.numerator, m.denominator);
  const int x = m.originX, y = m.originY;
  // The strips cover just what the image leaves free, so no pixel is painted twice: client 800,
  // image 600 and x 100 fill 0 to 100 and 700 to 800.
  if (a < client.right) {
    const RECT left = {0, 0, x, client.bottom}, right = {x + a, 0, client.right, client.bottom};
    ::FillRect(dc, &left, workspace);
    ::FillRect(dc, &right, workspace);
  }
  if (b < client.bottom) {
    const RECT top = {0, 0, client.right, y}, bottom = {0, y + b, client.right, client.bottom};
    ::FillRect(dc, &top, workspace);
    ::FillRect(dc, &bottom, workspace);
  }
  BITMAPINFO info = {};
  // A positive height declares the rows bottom-up, the order in which the frame stores them.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Pairs with RestoreDC below, which undoes the clipping, the stretch mode and the text settings
  // DrawAuxRect leaves changed.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, 0, 0, client.right, client.bottom);
  ::SetStretchBltMode(dc, COLORONCOLOR);
  ::StretchDIBits(dc, x, y, a, b, 0, 0, w, h, held_.data, &info, DIB_RGB_COLORS, SRCCOPY);
  for (int kind = 0; kind < 3; ++kind) {
    if (shown_[kind]) DrawAuxRect(dc, kind, m);
  }
  ::RestoreDC(dc, saved);
  if (bitmap) {
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
}

void CDevice::DrawAuxRect(HDC dc, int kind, const PreviewMapping& m) {
  POINT p[8];
  HandlePoints(rects_[kind], m, p);
  HGDIOBJ oldPen = ::SelectObject(dc, kind == kAeRect ? greenPen_ : redPen_);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  // The corners are the points with even index; the first is repeated to close the line.
  const POINT outline[5] = {p[0], p[2], p[4], p[6], p[0]};
  ::Polyline(dc, outline, 5);
  // The handles invert what lies under them, visible on any image.
  const int oldRop = ::SetROP2(dc, R2_NOT);
  const int r = m.handleRadius;
  // Rectangle leaves out its right and bottom edges, hence the + 1: radius 3 draws 7 pixels, the
  // same span HitTestRect accepts.
  for (const POINT& q : p) ::Rectangle(dc, q.x - r, q.y - r, q.x + r + 1, q.y + r + 1);
  ::SetROP2(dc, oldRop);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  HGDIOBJ oldFont = menuFont_ ? ::SelectObject(dc, menuFont_) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, kLooks[kind].colour);
  // The band ends at the rectangle's upper edge and the text is aligned to its bottom, so the
  // label sits on top of the outline.
  RECT band = {p[0].x, 0, p[0].x + ::MulDiv(512, Globals().dpiX, 96), p[0].y};
  ::DrawTextW(dc, winshared::Translate(kLooks[kind].label, winshared::UiLanguageId()), -1, &band,
              DT_SINGLELINE | DT_NOPREFIX | DT_BOTTOM | DT_LEFT);
  if (oldFont) ::SelectObject(dc, oldFont);
}

void CDevice::UpdateAuxRects() {
  if (!camera_) return;
  const bool hflip = Flip(camera_, &Brisomatcam_get_HFlip), vflip = Flip(camera_, &Brisomatcam_get_VFlip);
  for (int kind = 0; kind < 3; ++kind) {
    BrisomatcamRect r = {};
    // A rectangle the camera does not report keeps its previous place while the others are still
    // updated.
    if (kReads[kind](camera_, &r) < 0) continue;
    rects_[kind] = CameraToDisplay(r, hflip, vflip, imageW_, imageH_);
  }
  if (preview_) ::InvalidateRect(preview_, nullptr, FALSE);
}

void CDevice::UpdateAeRectShown() {
  // Without a camera, or when the query fails, automatic exposure counts as on.
  int on = 1;
  if (camera_ && Brisomatcam_get_AutoExpoEnable(camera_, &on) < 0) on = 1;
  const bool show = AeRectShown(panel_.State(kIddExposure), panel_.State(kIddExposureGh), on != 0);
  if (show == shown_[kAeRect]) return;
  shown_[kAeRect] = show;
  // A hidden rectangle lets go of its handle; otherwise OnMouseMove would go on dragging something
  // no longer visible.
  if (!show) handles_[kAeRect] = kNoHandle;
  if (preview_) ::InvalidateRect(preview_, nullptr, FALSE);
}

void CDevice::OnSectionToggled(const wchar_t* idd) {
  if (!idd) return;
  if (wcscmp(idd, kIddExposure) == 0 || wcscmp(idd, kIddExposureGh) == 0) UpdateAeRectShown();
  // Of the two white balance pages, just the one that fits the current mode governs the rectangle;
  // toggling the other leaves it alone.
  if ((rgbWhiteBalance_ && wcscmp(idd, kIddWbRgb) == 0) || (!rgbWhiteBalance_ && wcscmp(idd, kIddTempTint) == 0)) {
    handles_[kWbRect] = kNoHandle;
    shown_[kWbRect] = panel_.State(idd).open();
  }
  if (wcscmp(idd, kIddBbRgb) == 0 || wcscmp(idd, kIddBbMono) == 0) {
    handles_[kBbRect] = kNoHandle;
    shown_[kBbRect] = BbRectShown(panel_.State(kIddBbRgb), panel_.State(kIddBbMono));
  }
  if (preview_) ::InvalidateRect(preview_, nullptr, FALSE);
}

void CDevice::SetZoom(int a, int b) {
  if (!camera_ || b <= 0) return;
  LimitZoom(a, b, zoomNum_, zoomDen_);
  UpdateScrollBars();
  // Posted, so PreviewProc tells the pages of the zoom after the present message is finished and
  // not in the middle of it.
  if (preview_) {
    ::InvalidateRect(preview_, nullptr, FALSE);
    ::PostMessageW(preview_, kPreviewChanged, 0, 0);
  }
}

void CDevice::UpdateScrollBars() {
  // The full-screen view has no bars. ToggleFullScreen calls here again on its way back, after
  // clearing the flag.
  if (!preview_ || fullScreen_) return;
  const int a = zoomDen_ ? ::MulDiv(imageW_, zoomNum_, zoomDen_) : 0;
  const int b = zoomDen_ ? ::MulDiv(imageH_, zoomNum_, zoomDen_) : 0;
  const SIZE client = ClientWithoutBars(preview_);
  const int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
  bool horizontal = client.cx < a, vertical = client.cy < b;
  // One bar takes room from the other direction. With 640 x 480 free, an image of 700 x 470 and
  // bars of 17, the horizontal bar leaves 463 rows, so the vertical one is needed too.
  if (horizontal && !vertical) vertical = client.cy - cy < b;
  if (vertical && !horizontal) horizontal = client.cx - cx < a;
  const struct {
    int bar;
    bool needed;
    int extent;
    int page;
  } bars[] = {{SB_HORZ, horizontal, a, client.cx - (vertical ? cx : 0)},
              {SB_VERT, vertical, b, client.cy - (horizontal ? cy : 0)}};
  for (const auto& bar : bars) {
    SCROLLINFO si = ScrollInfo(SIF_POS);
    ::GetScrollInfo(preview_, bar.bar, &si);
    if (bar.needed) {
      int pos = si.nPos;
      // The furthest position that still fills the view: extent 1000 and page 600 allow 400, so an
      // old position of 500 is drawn back after zooming out.
      const int top = bar.extent - bar.page;
      if (pos > top) pos = top;
      if (pos < 0) pos = 0;
      SCROLLINFO set = ScrollInfo(SIF_RANGE | SIF_PAGE | SIF_POS);
      set.nMax = bar.extent - 1;
      set.nPage = static_cast<UINT>(bar.page > 0 ? bar.page : 0);
      set.nPos = pos;
      ::SetScrollInfo(preview_, bar.bar, &set, TRUE);
      ::ShowScrollBar(preview_, bar.bar, TRUE);
    } else {
      SCROLLINFO set = ScrollInfo(SIF_POS);
      ::SetScrollInfo(preview_, bar.bar, &set, FALSE);
      ::ShowScrollBar(preview_, bar.bar, FALSE);
    }
  }
  ::InvalidateRect(preview_, nullptr, FALSE);
}

void CDevice::Scroll(int bar, int code, int delta, bool relative) {
  SCROLLINFO si = ScrollInfo(SIF_ALL);
  if (!::GetScrollInfo(preview_, bar, &si)) return;
  const int page = static_cast<int>(si.nPage);
  // Panning passes a distance in `delta`. The bars pass their whole wParam as `code`, thumb
  // position in the high word included, while OnKey passes a bare code.
  const int n =
      relative ? ScrollLimited(si.nPos + delta, page, si.nMax) : ScrollTarget(code, si.nPos, 10, page, si.nMax);
  if (n == si.nPos) return;
  SCROLLINFO set = ScrollInfo(SIF_POS);
  set.nPos = n;
  ::SetScrollInfo(preview_, bar, &set, TRUE);
  ::InvalidateRect(preview_, nullptr, FALSE);
}

bool CDevice::CanPan() const {
  int w = 0, h = 0;
  // The size itself is not used; the query shows whether the camera still answers.
  if (fullScreen_ || !camera_ || Brisomatcam_get_Size(camera_, &w, &h) < 0) return false;
  // UpdateScrollBars shows a bar when the image exceeds the view, so a bar in the style means
  // there is something to pan.
  return (::GetWindowLongW(preview_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) != 0;
}

int CDevice::HitTest(POINT p, int& kind) const {
  const PreviewMapping m = Mapping();
  // The first rectangle hit wins, its inside included: where they overlap, exposure hides even the
  // handles of the other two.
  for (kind = 0; kind < 3; ++kind) {
    if (!shown_[kind]) continue;
    const int handle = HitTestRect(rects_[kind], p, m);
    if (handle >= 0) return handle;
  }
  // On a miss `kind` is no valid index; callers test the handle before they use it.
  kind = -1;
  return kNoHandle;
}

void CDevice::OnButtonDown(POINT p) {
  int kind = -1;
  const int handle = HitTest(p, kind);
  // A rectangle takes the click before panning does. Both capture the mouse, which keeps the moves
  // coming outside the window and marks the drag for OnMouseMove and OnButtonUp.
  if (handle >= 0) {
    handles_[kind] = handle;
    last_ = p;
    ::SetCursor(::LoadCursorW(nullptr, HandleCursor(handle)));
    ::SetCapture(preview_);
    return;
  }
  if (CanPan()) {
    panning_ = true;
    last_ = p;
    ::SetCapture(preview_);
    ::SetCursor(dragging_);
  }
}

void CDevice::OnMouseMove(POINT p) {
  // Without the capture no drag is running, and the move merely selects the cursor.
  if (::GetCapture() != preview_) {
    int kind = -1;
    const int handle = HitTest(p, kind);
    ::SetCursor(handle >= 0 ? ::LoadCursorW(nullptr, HandleCursor(handle))
                : panning_  ? dragging_
                : CanPan()  ? panReady_
                            : arrow_);
    return;
  }
  if (handles_[kAeRect] >= 0 || handles_[kWbRect] >= 0 || handles_[kBbRect] >= 0) return DragTo(p);
  if (panning_) {
    // Old minus new, so the image follows the hand: 20 pixels to the right lower the scroll
    // position by 20. `last_` moves on after both directions have used it.
    Scroll(SB_HORZ, 0, last_.x - p.x, true);
    Scroll(SB_VERT, 0, last_.y - p.y, true);
    last_ = p;
  }
}

void CDevice::OnButtonUp(POINT p) {
  if (::GetCapture() != preview_) return;
  for (int& handle : handles_) {
    if (handle >= 0) {
      handle = kNoHandle;
      ::ReleaseCapture();
      return;
    }
  }
  if (panning_) {
    panning_ = false;
    ::ReleaseCapture();
    ::SetCursor(panReady_);
    // Makes up for the distance covered since the last move message.
    Scroll(SB_HORZ, 0, last_.x - p.x, true);
    Scroll(SB_VERT, 0, last_.y - p.y, true);
  }
}

void CDevice::DragTo(POINT p) {
  // Windows also sends mouse moves without any movement; these must not write to the camera.
  if (p.x == last_.x && p.y == last_.y) return;
  const PreviewMapping m = Mapping();
  if (m.numerator <= 0) return;
  // From preview pixels to image pixels: at 50/100 the scale is 2, so a drag of 5 moves the
  // rectangle by 10.
  const double scale = static_cast<double>(m.denominator) / m.numerator;
  const double dx = (p.x - last_.x) * scale, dy = (p.y - last_.y) * scale;
  last_ = p;
  if (std::fabs(dx) < 0.01 && std::fabs(dy) < 0.01) return;
  const int kind = handles_[kAeRect] >= 0 ? kAeRect : handles_[kWbRect] >= 0 ? kWbRect : kBbRect;
  // A reference, so the mirrored handle that ResizeRect returns is the one the next move continues
  // with.
  int& handle = handles_[kind];
  if (handle < 0 || !camera_) return;
  if (handle == kInside) {
    // A rectangle already stopped at the border causes no write and no repaint.
    if (!MoveRect(rects_[kind], dx, dy, imageW_, imageH_)) return;
  } else {
    const int now = ResizeRect(rects_[kind], dx, dy, handle, imageW_, imageH_);
    if (now != handle) ::SetCursor(::LoadCursorW(nullptr, HandleCursor(now)));
    handle = now;
  }
  const bool hflip = Flip(camera_, &Brisomatcam_get_HFlip), vflip = Flip(camera_, &Brisomatcam_get_VFlip);
  // The camera gets whole pixels while rects_ keeps the fractions. At 400 percent one preview
  // pixel is 0.25 of an image pixel, and four such moves still add up to one.
  const BrisomatcamRect r = DisplayToCamera(rects_[kind], hflip, vflip, imageW_, imageH_);
  // After a refusal the display keeps the dragged rectangle until UpdateAuxRects reads the camera
  // again.
  if (kWrites[kind](camera_, &r) < 0)
    BCAM_LOG_ERROR("DragTo", "the camera refuses rectangle %d (%d, %d, %d, %d)", kind, r.left, r.top, r.right,
                   r.bottom);
  ::InvalidateRect(preview_, nullptr, FALSE);
}

void CDevice::OnWheel(int delta) {
  if (fullScreen_ || !camera_) return;
  // A fitted zoom such as 37 percent goes to 50 or 33. At either end of the steps the result is 0
  // and the zoom stays.
  if (const int step = WheelZoomStep(zoomNum_, zoomDen_, delta)) SetZoom(step, 100);
}

void CDevice::OnKey(WPARAM key) {
  static const struct {
    WPARAM key;
    int bar;
    int code;
  } kKeys[] = {{VK_PRIOR, SB_VERT, SB_PAGEUP}, {VK_NEXT, SB_VERT, SB_PAGEDOWN}, {VK_END, SB_VERT, SB_BOTTOM},
               {VK_HOME, SB_VERT, SB_TOP},     {VK_LEFT, SB_HORZ, SB_LINELEFT}, {VK_RIGHT, SB_HORZ, SB_LINERIGHT},
               {VK_UP, SB_VERT, SB_LINEUP},    {VK_DOWN, SB_VERT, SB_LINEDOWN}};
  for (const auto& k : kKeys) {
    if (k.key == key) return Scroll(k.bar, k.code, 0, false);
  }
}

void CDevice::ToggleFullScreen() {
  if (!preview_) return;
  if (!fullScreen_) {
    // The image size becomes the divisor of the full-screen ratio below, so it has to be known and
    // positive.
    if (!camera_ || imageW_ <= 0 || imageH_ <= 0) return;
    ::GetWindowRect(preview_, &savedPreview_);
    ::MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&savedPreview_), 2);
    RECT screen = {};
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    HMONITOR monitor = ::MonitorFromWindow(dialog_, MONITOR_DEFAULTTONEAREST);
    if (monitor && ::GetMonitorInfoW(monitor, &info) && !::IsRectEmpty(&info.rcMonitor)) {
      screen = info.rcMonitor;
    } else {
      ::GetWindowRect(::GetDesktopWindow(), &screen);
    }
    // From here on Mapping uses the full-screen ratio and UpdateScrollBars leaves the bars alone.
    fullScreen_ = true;
    ::ShowScrollBar(preview_, SB_BOTH, FALSE);
    ::SetParent(preview_, ::GetDesktopWindow());
    ::SetWindowPos(preview_, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left,
                   screen.bottom - screen.top, SWP_SHOWWINDOW);
    RECT client = {};
    ::GetClientRect(preview_, &client);
    // Compares the aspect ratios without dividing, in 64 bits. For 2048 x 1536 on 1920 x 1080,
    // 2211840 is less than 2949120, so the height limits: 1080/1536 shows the image 1440 wide.
    if (int64_t(imageW_) * client.bottom < int64_t(imageH_) * client.right) {
      fullNum_ = client.bottom;
      fullDen_ = imageH_;
    } else {
      fullNum_ = client.right;
      fullDen_ = imageW_;
    }
    ::SetFocus(preview_);
    ::InvalidateRect(preview_, nullptr, FALSE);
    return;
  }
  // Cleared first, since UpdateScrollBars below does nothing while the flag is set.
  fullScreen_ = false;
  ::SetParent(preview_, dialog_);
  // Saved in the dialog's coordinates, so it fits again once the dialog is the parent.
  const RECT& r = savedPreview_;
  ::SetWindowPos(preview_, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
  UpdateScrollBars();
  ::PostMessageW(preview_, kPreviewChanged, 0, 0);
}

int CDevice::LeaveFullScreen() {
  if (!fullScreen_) return 0;
  ToggleFullScreen();
  return 1;
}

LRESULT CALLBACK CDevice::PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CDevice*>(::GetPropW(window, kPreviewProperty));
  // DestroyUI removes the property, after which this object must not be used.
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  // The macros keep the sign: during a captured drag the mouse can be left of or above the window.
  // The point has meaning for the mouse button and move messages alone.
  const POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
      self->OnButtonDown(p);
      return 0;
    case WM_MOUSEMOVE:
      self->OnMouseMove(p);
      return 0;
    case WM_LBUTTONUP:
      self->OnButtonUp(p);
      return 0;
    case WM_LBUTTONDBLCLK:
      // Full screen can be left even after the camera has closed; entering it needs a camera.
      if (self->fullScreen_ || self->camera_) self->ToggleFullScreen();
      return 0;
    case WM_MOUSEHWHEEL:
      self->OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_GETDLGCODE:
      // The arrow keys scroll the view rather than move the focus.
      return ::CallWindowProcW(self->previewPrevious_, window, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      // Outside the dialog (full screen) Escape reaches the preview itself.
      if (wParam == VK_ESCAPE && self->fullScreen_ && self->dialog_)
        ::PostMessageW(self->dialog_, WM_COMMAND, IDCANCEL, 0);
      self->OnKey(wParam);
      break;
    case WM_HSCROLL:
      self->Scroll(SB_HORZ, static_cast<int>(wParam), 0, false);
      break;
    case WM_VSCROLL:
      self->Scroll(SB_VERT, static_cast<int>(wParam), 0, false);
      break;
    case kPreviewChanged:
      // The second half of SetZoom and of leaving full screen: the pages learn the zoom, and the
      // preview takes the focus so that the keys scroll it.
      self->NotifyPages(kZoomChanged);
      ::SetFocus(window);
      break;
  }
  return ::CallWindowProcW(self->previewPrevious_, window, message, wParam, lParam);
}

}  // namespace bcam::twain
