// A control a page draws and handles itself: subclassed with the page's
// address in a window property, its messages going to the page's
// OnControlMessage, its painting (on screen or into a given device
// context) to a paint step of the page, and given back at WM_NCDESTROY.
#pragma once

#include <windows.h>

namespace bcam::dshow {

// Installs `proc` with `page` under `property` and the notify style; the
// previous window procedure.
inline WNDPROC SubclassDrawnControl(HWND control, const wchar_t* property, void* page, WNDPROC proc) {
  ::SetPropW(control, property, page);
  auto previous =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  ::SetWindowLongW(control, GWL_STYLE, ::GetWindowLongW(control, GWL_STYLE) | SS_NOTIFY);
  return previous;
}

inline void ReleaseDrawnControl(HWND control, const wchar_t* property, WNDPROC previous) {
  ::RemovePropW(control, property);
  ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

// The window procedure: the page under `Property`, or the default handling
// once it is gone.
template <class Page, const wchar_t* Property>
LRESULT CALLBACK DrawnControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* page = static_cast<Page*>(::GetPropW(window, Property));
  if (!page) return ::DefWindowProcW(window, message, wParam, lParam);
  return page->OnControlMessage(window, message, wParam, lParam);
}

// WM_PAINT and WM_PRINTCLIENT through `paint(HDC)`; false for any other
// message.
template <class Paint>
bool PaintDrawnControl(HWND window, UINT message, WPARAM wParam, Paint paint) {
  if (message == WM_PRINTCLIENT) {
    paint(reinterpret_cast<HDC>(wParam));
    return true;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(window, &ps);
  paint(dc);
  ::EndPaint(window, &ps);
  return true;
}

// The client point of a mouse message's lParam.
inline POINT MousePoint(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The cursor's place in `window`'s client area.
inline POINT CursorIn(HWND window) {
  POINT at = {};
  ::GetCursorPos(&at);
  ::ScreenToClient(window, &at);
  return at;
}

}  // namespace bcam::dshow
