#include "pages/roi/roi_page.h"

#include "pages/drawn_control.h"
#include "pages/page_table.h"
#include "settings/control_helpers.h"

namespace bcam::dshow {

namespace {

constexpr int kRoiControl = 1041;
constexpr int kMoveCursor = 131;
constexpr wchar_t kRoiProperty[] = L"{02B45186-1647-4e16-8E77-A9BA99703F1D}";

LPCWSTR CursorOf(RoiHit hit) {
  switch (hit) {
    case RoiHit::Top:
    case RoiHit::Bottom:
      return IDC_SIZENS;
    case RoiHit::Left:
    case RoiHit::Right:
      return IDC_SIZEWE;
    case RoiHit::New:
      return IDC_CROSS;
    default:
      return IDC_ARROW;
  }
}

}  // namespace

CRoiPropertyPage::CRoiPropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::ROI).dialog, PageRowOf(PageId::ROI).title, true) {
  moveCursor_ = ::LoadCursorW(ModuleHandle(), MAKEINTRESOURCEW(kMoveCursor));
  d_ = ::MulDiv(2, winshared::ScreenDpi(), 96);
}

void CRoiPropertyPage::InitDialog() {
  int width = 0, height = 0;
  if (!camera_ || FAILED(camera_->get_Size(&width, &height))) width = height = 0;
  control_ = ::GetDlgItem(dialog_, kRoiControl);
  if (!control_) return;
  RECT client = {};
  ::GetClientRect(control_, &client);
  view_ = FitRoiView(width, height, client.right, client.bottom);
  controlPrevious_ =
      SubclassDrawnControl(control_, kRoiProperty, this, &DrawnControlProc<CRoiPropertyPage, kRoiProperty>);
  ::SetFocus(control_);
}

void CRoiPropertyPage::InitPage() {
  if (camera_) camera_->put_ShowAERect(1);
}

HRESULT CRoiPropertyPage::OnDeactivate() {
  if (camera_) camera_->put_ShowAERect(0);
  return CMuiPropertyPage::OnDeactivate();
}

RoiFlips CRoiPropertyPage::Flips() const {
  int h = 0, v = 0;
  if (FAILED(camera_->get_HFlip(&h))) h = 0;
  if (FAILED(camera_->get_VFlip(&v))) v = 0;
  return {h != 0, v != 0};
}

bool CRoiPropertyPage::ReadRect(BrisomatcamRect& r) const {
  r = {};
  if (camera_ && SUCCEEDED(camera_->get_AuxRect(&r))) return true;
  r = {};
  return false;
}

RECT CRoiPropertyPage::Shown() const {
  BrisomatcamRect r;
  ReadRect(r);
  return ShownRoi(view_, r, Flips());
}

void CRoiPropertyPage::Paint(HDC dc) {
  RECT client = {};
  ::GetClientRect(control_, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  const bool focused = ::GetFocus() == control_;
  HBRUSH outline = ::CreateHatchBrush(HS_DIAGCROSS, focused ? ::GetSysColor(COLOR_ACTIVECAPTION) : RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = ::SelectObject(dc, outline);
  ::Rectangle(dc, view_.image.left, view_.image.top, view_.image.right, view_.image.bottom);
  if (camera_) {
    const RECT shown = Shown();
    HBRUSH reference = ::CreateHatchBrush(HS_CROSS, RGB(128, 128, 128));
    ::SelectObject(dc, reference);
    ::Rectangle(dc, shown.left, shown.top, shown.right, shown.bottom);
    ::SelectObject(dc, outline);
    ::DeleteObject(reference);
  }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(outline);
}

void CRoiPropertyPage::ArrowKey(int dx, int dy) {
  BrisomatcamRect r;
  if (!camera_ || !ReadRect(r)) return;
  BrisomatcamRect moved = MoveRoi(r, dx, dy, Flips(), view_.width, view_.height);
  camera_->put_AuxRect(&moved);
  ::InvalidateRect(control_, nullptr, TRUE);
}

void CRoiPropertyPage::DragUpdate(POINT p) {
  if (!camera_ || ::GetCapture() != control_) return;
  BrisomatcamRect r;
  if (!DragRoi(view_, hit_, start_, p, startRect_, Flips(), r)) return;
  camera_->put_AuxRect(&r);
  ::InvalidateRect(control_, nullptr, TRUE);
}

LRESULT CRoiPropertyPage::OnControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PaintDrawnControl(window, message, wParam, [this](HDC dc) { Paint(dc); })) return 0;
  const POINT p = MousePoint(lParam);
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ::InvalidateRect(window, nullptr, TRUE);
      break;
    case WM_SETCURSOR: {
      const POINT at = CursorIn(window);
      const RoiHit hit = camera_ ? HitRoi(Shown(), view_.image, at.x, at.y, d_) : RoiHit::None;
      HCURSOR cursor = hit == RoiHit::Move && moveCursor_ ? moveCursor_ : ::LoadCursorW(nullptr, CursorOf(hit));
      ::SetCursor(cursor);
      return TRUE;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      const struct {
        WPARAM key;
        int dx, dy;
      } kArrows[] = {{VK_LEFT, -1, 0}, {VK_UP, 0, -1}, {VK_RIGHT, 1, 0}, {VK_DOWN, 0, 1}};
      for (const auto& a : kArrows) {
        if (wParam != a.key) continue;
        ArrowKey(a.dx, a.dy);
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      hit_ = camera_ ? HitRoi(Shown(), view_.image, p.x, p.y, d_) : RoiHit::None;
      start_ = p;
      ReadRect(startRect_);
      ::SetCapture(window);
      ::SetFocus(window);
      return 0;
    case WM_MOUSEMOVE:
      DragUpdate(p);
      return 0;
    case WM_LBUTTONUP:
      if (::GetCapture() == window) {
        DragUpdate(p);
        ::ReleaseCapture();
      }
      return 0;
    case WM_NCDESTROY:
      ReleaseDrawnControl(window, kRoiProperty, controlPrevious_);
      control_ = nullptr;
      break;
    default:
      break;
  }
  return ::CallWindowProcW(controlPrevious_, window, message, wParam, lParam);
}

INT_PTR CRoiPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitDialog();
    // The drawing control keeps the focus it was given.
    SharedHandler(window, message, wParam, lParam);
    return FALSE;
  }
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
