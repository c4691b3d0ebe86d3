// A small window layer of the Windows deliverables: window and dialog
// classes whose messages go through a table of handlers (the message map)
// of the class, the object found through its window. An object lives at
// least as long as its window; the window's last message (WM_NCDESTROY)
// detaches it, and OnFinalMessage then lets the object go if it owns itself.
#pragma once

#include <windows.h>

#include <span>

namespace bcam::winshared {

// One row of a message map: messages `first` to `last` go to `handler`,
// which clears `handled` to let later rows and the default handling see
// the message too.
template <class T>
struct MessageEntry {
  UINT first;
  UINT last;
  LRESULT (T::*handler)(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
};

class WindowBase {
 public:
  WindowBase() = default;
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;
  virtual ~WindowBase();

  HWND hwnd() const { return hwnd_; }
  // The object of a window made by this layer, or null.
  static WindowBase* FromHandle(HWND window);

 protected:
  // Runs the class's message map: true when a row handled the message.
  virtual bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  // After the window's last message; the window handle is gone.
  virtual void OnFinalMessage() {}

  HWND hwnd_ = nullptr;

  friend LRESULT CALLBACK LayerWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend INT_PTR CALLBACK LayerDialogProc(HWND, UINT, WPARAM, LPARAM);
};

LRESULT CALLBACK LayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dispatch through T's map: T has `static std::span<const MessageEntry<T>> Messages()`.
template <class T, class Base>
class WithMessageMap : public Base {
 protected:
  bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    for (const MessageEntry<T>& row : T::Messages()) {
      if (message < row.first || message > row.last) continue;
      bool handled = true;
      result = (static_cast<T*>(this)->*row.handler)(message, wParam, lParam, handled);
      if (handled) return true;
    }
    return false;
  }
};

// A window of a class this layer registers (once per name).
class Window : public WindowBase {
 public:
  bool Create(const wchar_t* className, HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, const RECT& rect,
              HMENU idOrMenu = nullptr);
  void Destroy();
};

// A dialog from a template resource of `module`.
class Dialog : public WindowBase {
 public:
  // Modeless; the object stays attached until the dialog is destroyed.
  bool Create(HMODULE module, int resource, HWND parent);
  // Modal: the result EndDialog gives, or -1.
  INT_PTR DoModal(HMODULE module, int resource, HWND parent);
  // Ends a modal dialog with `result`.
  void End(INT_PTR result) { ::EndDialog(hwnd_, result); }
  void Destroy();
};

template <class T>
class WindowImpl : public WithMessageMap<T, Window> {};
template <class T>
class DialogImpl : public WithMessageMap<T, Dialog> {};

}  // namespace bcam::winshared
