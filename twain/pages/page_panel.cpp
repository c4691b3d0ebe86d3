/*
 * Stacks property pages in one scrolling window, each under a header that a click opens or closes.
 * The list of sections is the shared state: AddSection fills it, and layout, painting and hit
 * testing each walk it with the same sum of header and page heights, starting at minus the scroll
 * position. A change to that sum must be made in all of them and in UpdateScrollRange. To change
 * several sections, call TakeSnapshot, then SetSectionPresent for each, then CommitSections, which
 * sets the scroll range.
 */
#include "pages/page_panel.h"

#include <climits>
#include <cwchar>

#include "pages/scroll_step.h"
#include "settings/user_settings.h"

namespace bcam::twain {

namespace {

// The 64 characters hold an idd of at most 59, the four of SHOW and the terminator.
void SettingName(const wchar_t* idd, wchar_t (&name)[64]) { swprintf(name, 64, L"%lsSHOW", idd); }

}  // namespace

std::span<const winshared::MessageEntry<CTskctrl>> CTskctrl::Messages() {
  static const winshared::MessageEntry<CTskctrl> kMap[] = {
      {WM_DESTROY, WM_DESTROY, &CTskctrl::OnDestroy},
      {WM_SIZE, WM_SIZE, &CTskctrl::OnSize},
      {WM_ERASEBKGND, WM_ERASEBKGND, &CTskctrl::OnEraseBackground},
      {WM_GETDLGCODE, WM_GETDLGCODE, &CTskctrl::OnGetDlgCode},
      {WM_KEYDOWN, WM_KEYDOWN, &CTskctrl::OnKeyDown},
      {WM_VSCROLL, WM_VSCROLL, &CTskctrl::OnVScroll},
      {WM_MOUSEWHEEL, WM_MOUSEWHEEL, &CTskctrl::OnMouseWheel},
      {WM_LBUTTONUP, WM_LBUTTONUP, &CTskctrl::OnLButtonUp},
      {WM_PAINT, WM_PAINT, &CTskctrl::OnPaint},
  };
  return kMap;
}

void CTskctrl::SetMetrics(HFONT font, int margin, int lineHeight, int headerHeight) {
  font_ = font;
  margin_ = margin;
  lineHeight_ = lineHeight;
  headerHeight_ = headerHeight;
}

bool CTskctrl::CreatePanel(HWND parent, const RECT& rect) {
  return Create(kClassName, parent, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, rect);
}

// The default is 0, so a section whose state was never stored starts collapsed.
bool CTskctrl::ReadSectionExpanded(const wchar_t* idd) {
  wchar_t name[64];
  SettingName(idd, name);
  return winshared::RegReadBool(name, 0) != 0;
}

// The title and idd pointers are kept, not copied, so their strings must outlive the panel.
// Nothing is laid out here; a later LayoutPages or UpdateScrollRange puts the page in its place.
void CTskctrl::AddSection(std::unique_ptr<PageBase> page, const wchar_t* title, const wchar_t* idd, bool first) {
  PageSection s;
  s.title = title;
  s.idd = idd;
  s.expanded = first || sections_.empty() || ReadSectionExpanded(idd);
  s.present = true;
  // The dialog template is looked up in the module that holds this code, which need not be the
  // program's own executable. The function's address serves only to find that module, and its
  // reference count stays as it was.
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CTskctrl::ReadSectionExpanded), &module);
  // A page whose dialog could not be made still gets a section. Its rectangle stays zero, so it
  // has height 0 and shows as a bare header, which is why other methods test Window() first.
  if (!page->CreatePageDialog(module, hwnd_)) ::SetLastError(ERROR_OUTOFMEMORY);
  RECT r = {};
  if (page->Window()) ::GetWindowRect(page->Window(), &r);
  if (width_ == 0) width_ = r.right - r.left;
  s.height = r.bottom - r.top;
  s.page = std::move(page);
  sections_.push_back(std::move(s));
}

void CTskctrl::SetSectionPresent(const wchar_t* idd, bool present) {
  for (PageSection& s : sections_) {
    if (wcscmp(s.idd, idd) != 0 || s.present == present) continue;
    s.present = present;
    // LayoutPages skips absent sections without hiding them, so the page must be hidden here or it
    // would stay on screen.
    if (!present && s.page->Window()) ::ShowWindow(s.page->Window(), SW_HIDE);
    LayoutPages();
  }
}

SectionState CTskctrl::State(const wchar_t* idd) const {
  for (const PageSection& s : sections_) {
    if (wcscmp(s.idd, idd) == 0) return {s.present, s.expanded};
  }
  return {};
}

void CTskctrl::TakeSnapshot() {
  snapshot_.clear();
  for (const PageSection& s : sections_) snapshot_.push_back(s.present);
}

void CTskctrl::CommitSections() {
  // A different number of sections counts as a change too, and it also keeps the loop from
  // indexing past the end of the snapshot.
  bool changed = snapshot_.size() != sections_.size();
  for (size_t i = 0; !changed && i < sections_.size(); ++i) changed = snapshot_[i] != sections_[i].present;
  if (changed) UpdateScrollRange();
}

int CTskctrl::Position() const {
  SCROLLINFO si = ScrollInfo(SIF_POS);
  // Without a visible scroll bar the position counts as 0, whatever value the window may still
  // hold.
  if (!(::GetWindowLongW(hwnd_, GWL_STYLE) & WS_VSCROLL) || !::GetScrollInfo(hwnd_, SB_VERT, &si)) return 0;
  return si.nPos;
}

void CTskctrl::LayoutPages() {
  if (!hwnd_) return;
  // With position 40 and a header height of 18, the first header starts at -40 and its page at
  // -22.
  int y = -Position();
  HDWP defer = ::BeginDeferWindowPos(static_cast<int>(sections_.size()));
  for (PageSection& s : sections_) {
    HWND page = s.page->Window();
    if (!s.present) continue;
    y += headerHeight_;
    if (!page) continue;
    if (s.expanded) {
      // Each call returns the handle to use next, or null on failure. After a null the batch is
      // given up: no more pages are added and EndDeferWindowPos is not called, but y is still
      // counted.
      if (defer)
        defer = ::DeferWindowPos(defer, page, nullptr, 0, y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      y += s.height;
    } else if (defer) {
      defer = ::DeferWindowPos(defer, page, nullptr, 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    }
  }
  if (defer) ::EndDeferWindowPos(defer);
  ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void CTskctrl::UpdateScrollRange() {
  if (!hwnd_) return;
  int total = 0;
  for (const PageSection& s : sections_) {
    if (s.present) total += headerHeight_ + (s.expanded ? s.height : 0);
  }
  RECT client = {};
  ::GetClientRect(hwnd_, &client);
  // Read before the bar is shown or hidden, since the two cases below must know whether its
  // visibility changes.
  const bool had = (::GetWindowLongW(hwnd_, GWL_STYLE) & WS_VSCROLL) != 0;
  if (client.bottom < total) {
    SCROLLINFO si = ScrollInfo(SIF_RANGE | SIF_PAGE);
    // The range includes its last value. A total of 500 gives 0 to 499, and with a client height
    // of 300 the furthest position is 200.
    si.nMax = total - 1;
    si.nPage = static_cast<UINT>(client.bottom);
    ::SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
    if (Position() > total - 1) {
      SCROLLINFO pos = ScrollInfo(SIF_POS);
      pos.nPos = total - 1;
      ::SetScrollInfo(hwnd_, SB_VERT, &pos, TRUE);
    }
    ::ShowScrollBar(hwnd_, SB_VERT, TRUE);
    // The bar was there already, so the client width is the same and the parent needs no
    // kScrollBarChanged.
    if (had) return LayoutPages();
  } else {
    // Back to the top before the bar goes, so that it starts from 0 when it is next needed.
    SCROLLINFO pos = ScrollInfo(SIF_POS);
    ::SetScrollInfo(hwnd_, SB_VERT, &pos, FALSE);
    ::ShowScrollBar(hwnd_, SB_VERT, FALSE);
    if (!had) return LayoutPages();
  }
  ::PostMessageW(::GetParent(hwnd_), kScrollBarChanged, 0, 0);
  LayoutPages();
}

void CTskctrl::ScrollPanel(int code, int lines) {
  SCROLLINFO si = ScrollInfo(SIF_ALL);
  if (!::GetScrollInfo(hwnd_, SB_VERT, &si)) return;
  const int b = si.nPos;
  const int page = static_cast<int>(si.nPage);
  // A nonzero line count takes precedence over the code, and a positive one moves towards the top.
  // From position 100, 3 lines of 18 ask for 46.
  const int n = lines != 0 ? ScrollLimited(b - lines * headerHeight_, page, si.nMax)
                           : ScrollTarget(code, b, headerHeight_, page, si.nMax);
  if (n == b) return;
  SCROLLINFO pos = ScrollInfo(SIF_POS);
  pos.nPos = n;
  ::SetScrollInfo(hwnd_, SB_VERT, &pos, TRUE);
  LayoutPages();
}

void CTskctrl::Broadcast(WPARAM reason) {
  for (const PageSection& s : sections_) {
    // Posted, so the pages react only once messages are next handled, not before this returns.
    if (s.present && s.page->Window()) ::PostMessageW(s.page->Window(), kPageMessage, reason, 0);
  }
}

LRESULT CTskctrl::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  // Starts at 1 because AddSection opens the first section without reading a setting. Absent
  // sections are skipped and keep the state stored earlier.
  for (size_t i = 1; i < sections_.size(); ++i) {
    if (!sections_[i].present) continue;
    wchar_t name[64];
    SettingName(sections_[i].idd, name);
    winshared::WriteSettingBool(name, sections_[i].expanded ? 1 : 0);
  }
  handled = false;
  return 0;
}

LRESULT CTskctrl::OnSize(UINT, WPARAM wParam, LPARAM, bool&) {
  if (wParam != SIZE_MINIMIZED) UpdateScrollRange();
  return 0;
}

LRESULT CTskctrl::OnKeyDown(UINT, WPARAM wParam, LPARAM, bool& handled) {
  static const struct {
    WPARAM key;
    int code;
  } kKeys[] = {{VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_END, SB_BOTTOM},
               {VK_HOME, SB_TOP},     {VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}};
  for (const auto& k : kKeys) {
    if (k.key == wParam) {
      ScrollPanel(k.code, 0);
      return 0;
    }
  }
  handled = false;
  return 0;
}

LRESULT CTskctrl::OnVScroll(UINT, WPARAM wParam, LPARAM, bool&) {
  ScrollPanel(static_cast<int>(wParam), 0);
  return 0;
}

LRESULT CTskctrl::OnMouseWheel(UINT, WPARAM wParam, LPARAM, bool&) {
  // The high word is signed: turning the wheel towards the user gives a negative delta, which the
  // cast to short preserves.
  const int delta = static_cast<short>(HIWORD(wParam));
  UINT setting = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &setting, 0);
  if (delta == 0 || setting == 0) return 0;
  int lines = static_cast<int>(setting);
  if (setting == WHEEL_PAGESCROLL) {
    SCROLLINFO si = ScrollInfo(SIF_PAGE);
    ::GetScrollInfo(hwnd_, SB_VERT, &si);
    lines = static_cast<int>(si.nPage);
  }
  // Multiplying first keeps part turns: 3 lines with a delta of 60 give 180 / 120 = 1, where
  // dividing first would give 0.
  ScrollPanel(0, lines * delta / WHEEL_DELTA);
  return 0;
}

LRESULT CTskctrl::OnLButtonUp(UINT, WPARAM, LPARAM lParam, bool&) {
  const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  RECT client = {};
  ::GetClientRect(hwnd_, &client);
  int y = -Position();
  for (PageSection& s : sections_) {
    if (!s.present) continue;
    const RECT header = {0, y, client.right, y + headerHeight_};
    if (::PtInRect(&header, p)) {
      s.expanded = !s.expanded;
      // The idd pointer itself travels in the posted messages, so it must still be valid when they
      // are handled.
      const auto idd = reinterpret_cast<WPARAM>(s.idd);
      if (s.page->Window()) ::PostMessageW(s.page->Window(), kToggleMessage, idd, 0);
      ::PostMessageW(::GetParent(hwnd_), kToggleMessage, idd, 0);
      // The open height has changed, so the range is worked out again; that also moves the pages.
      UpdateScrollRange();
      return 0;
    }
    y += headerHeight_ + (s.expanded ? s.height : 0);
  }
  return 0;
}

// Fills the whole client area itself, which is why OnEraseBackground can return 1 without drawing.
// WS_CLIPCHILDREN keeps the fill off the pages.
LRESULT CTskctrl::OnPaint(UINT, WPARAM, LPARAM, bool&) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd_, &ps);
  HGDIOBJ old = font_ ? ::SelectObject(dc, font_) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  RECT client = {};
  ::GetClientRect(hwnd_, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_APPWORKSPACE));
  int y = -Position();
  const int t = lineHeight_;
  for (const PageSection& s : sections_) {
    if (!s.present) continue;
    RECT r = {0, y, client.right, y + headerHeight_};
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOW));
    r.top += margin_;
    r.bottom -= margin_;
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawTextW(dc, s.title, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // With a line height of 16 the triangle ends 4 pixels from the right edge, is 8 wide and has k
    // = 5. Expanded, its base lies 5 above the bar's bottom and its tip 10 above, so it points up;
    // collapsed, it is measured from the top and points down.
    const int x1 = r.right - t / 4, x0 = x1 - t / 2, tip = (x0 + x1) / 2, k = t / 3;
    POINT tri[3];
    if (s.expanded) {
      tri[0] = {x0, r.bottom - k};
      tri[1] = {x1, r.bottom - k};
      tri[2] = {tip, r.bottom - 2 * k};
    } else {
      tri[0] = {x0, r.top + k};
      tri[1] = {x1, r.top + k};
      tri[2] = {tip, r.top + 2 * k};
    }
    HGDIOBJ brush = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    ::Polygon(dc, tri, 3);
    ::SelectObject(dc, brush);
    y += headerHeight_ + (s.expanded ? s.height : 0);
  }
  if (old) ::SelectObject(dc, old);
  ::EndPaint(hwnd_, &ps);
  return 0;
}

}  // namespace bcam::twain
