/*
 * Connects window handles to C++ objects: the creation call passes the object along, the first
 * message that carries it stores it as a window property, and later messages find it there and go
 * to its ProcessMessage. Messages arriving before that get default handling. On WM_NCDESTROY the
 * link is cut and OnFinalMessage is called last, since the object may delete itself there.
 */
#include "ui/window.h"

namespace bcam::winshared {

namespace {

// The window property that carries the object of a window of this layer.
constexpr wchar_t kObjectProperty[] = L"bcam.window";

// Stored as a WindowBase pointer, the type FromHandle casts back to.
void Attach(WindowBase* object, HWND window) { ::SetPropW(window, kObjectProperty, object); }

}  // namespace

WindowBase::~WindowBase() {
  // A window that outlives its object must not find it again.
  if (hwnd_ && ::IsWindow(hwnd_)) ::RemovePropW(hwnd_, kObjectProperty);
}

// Null also for a window whose object has already been detached.
WindowBase* WindowBase::FromHandle(HWND window) {
  return window ? static_cast<WindowBase*>(::GetPropW(window, kObjectProperty)) : nullptr;
}

LRESULT CALLBACK LayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message that carries the pointer given to CreateWindowExW. Attaching before the
  // lookup below lets the object handle this message too.
  if (message == WM_NCCREATE) {
    auto* object = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    object->hwnd_ = window;
    Attach(object, window);
  }
  WindowBase* object = WindowBase::FromHandle(window);
  LRESULT result = 0;
  const bool handled = object && object->ProcessMessage(message, wParam, lParam, result);
  if (!handled) result = ::DefWindowProcW(window, message, wParam, lParam);
  // Done after the message has been processed. For other messages `object` is not touched again,
  // because a handler may have destroyed the window and, with it, the object.
  if (message == WM_NCDESTROY && object) {
    ::RemovePropW(window, kObjectProperty);
    // Cleared before OnFinalMessage, so a destructor run from there finds no window to clean up.
    object->hwnd_ = nullptr;
    object->OnFinalMessage();
  }
  return result;
}

INT_PTR CALLBACK LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* object = reinterpret_cast<WindowBase*>(lParam);
    object->hwnd_ = dialog;
    Attach(object, dialog);
  }
  WindowBase* object = WindowBase::FromHandle(dialog);
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, end here.
  if (!object) return FALSE;
  LRESULT result = 0;
  const bool handled = object->ProcessMessage(message, wParam, lParam, result);
  if (message == WM_NCDESTROY) {
    ::RemovePropW(dialog, kObjectProperty);
    object->hwnd_ = nullptr;
    object->OnFinalMessage();
    return FALSE;
  }
  // FALSE asks the dialog manager for its default handling. For a handled message the return value
  // only says so; the real result travels through DWLP_MSGRESULT.
  if (!handled) return FALSE;
  // WM_INITDIALOG answers the focus choice itself; the others their result.
  if (message == WM_INITDIALOG) return static_cast<INT_PTR>(result);
  ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

bool Window::Create(const wchar_t* className, HWND parent, const wchar_t* title, DWORD style, DWORD exStyle,
                    const RECT& rect, HMENU idOrMenu) {
  HINSTANCE module = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW known{};
  known.cbSize = sizeof(known);
  // Registering a name twice would fail, so a class already known is used as it is.
  if (!::GetClassInfoExW(module, className, &known)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = LayerWindowProc;
    wc.hInstance = module;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // System colours are passed as a brush by their index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    if (!::RegisterClassExW(&wc)) return false;
  }
  // The rectangle holds edges while the call wants a size: left 10 and right 110 give a width of
  // 100. `this` arrives in LayerWindowProc with WM_NCCREATE.
  return ::CreateWindowExW(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, idOrMenu, module, this) != nullptr;
}

void Window::Destroy() {
  // The handle is null before creation and after WM_NCDESTROY, so repeated calls do nothing.
  if (hwnd_) ::DestroyWindow(hwnd_);
}

bool Dialog::Create(HMODULE module, int resource, HWND parent) {
  // The cast to WindowBase comes first because LayerDialogProc reads the parameter back as exactly
  // that type.
  return ::CreateDialogParamW(module, MAKEINTRESOURCEW(resource), parent, LayerDialogProc,
                              reinterpret_cast<LPARAM>(static_cast<WindowBase*>(this))) != nullptr;
}

// Returns only after End has closed the dialog, so the object can be a local variable of the
// caller.
INT_PTR Dialog::DoModal(HMODULE module, int resource, HWND parent) {
  return ::DialogBoxParamW(module, MAKEINTRESOURCEW(resource), parent, LayerDialogProc,
                           reinterpret_cast<LPARAM>(static_cast<WindowBase*>(this)));
}

// For dialogs opened with Create; a modal one is closed with End, which also supplies DoModal's
// result.
void Dialog::Destroy() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

}  // namespace bcam::winshared
