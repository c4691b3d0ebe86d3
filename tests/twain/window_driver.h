// Driving the data source's windows from its host's test: controls found
// by id under a window, and the modal boxes and dialogs (which run their
// own loops on the host's thread) answered from a thread of their own.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bcam::test {

// The first descendant of `root` with control id `id` (depth first).
inline HWND DescendantById(HWND root, int id) {
  struct Search {
    int id;
    HWND found;
  } search = {id, nullptr};
  ::EnumChildWindows(
      root,
      [](HWND child, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (::GetDlgCtrlID(child) != s->id) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The page (a child dialog of the panel) that holds a control `id`.
inline HWND PageHolding(HWND dialog, int id) {
  HWND control = DescendantById(dialog, id);
  return control ? ::GetParent(control) : nullptr;
}

// The data source's user settings, as a previous run would have left them.
inline void PutTwainSetting(const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brisomat\\twain", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
    return;
  ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  ::RegCloseKey(key);
}

inline DWORD GetTwainSetting(const wchar_t* name) {
  DWORD value = 0xFFFFFFFF, size = sizeof(value);
  ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Brisomat\\twain", name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

// A message box as the user saw it.
struct SeenBox {
  std::wstring caption;
  std::wstring text;
  bool informationIcon = false;
  bool warningIcon = false;
};

inline SeenBox ReadBox(HWND box) {
  SeenBox seen;
  wchar_t text[512] = {};
  ::GetWindowTextW(box, text, 512);
  seen.caption = text;
  text[0] = 0;
  ::GetDlgItemTextW(box, 0xFFFF, text, 512);
  seen.text = text;
  // The box's icon control holds the system icon it was given.
  HICON icon = nullptr;
  for (HWND child = ::GetWindow(box, GW_CHILD); child && !icon; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
  }
  seen.informationIcon = icon && icon == ::LoadIconW(nullptr, IDI_INFORMATION);
  seen.warningIcon = icon && icon == ::LoadIconW(nullptr, IDI_WARNING);
  return seen;
}

// Runs `script` on a thread of its own once a top-level dialog titled
// `title` appears (the modal dialog the host's thread is inside of).
class DialogScript {
 public:
  DialogScript(std::wstring title, std::function<void(HWND)> script)
      : thread_([this, title = std::move(title), script = std::move(script)] {
          const DWORD end = ::GetTickCount() + 20000;
          HWND dialog = nullptr;
          while (!dialog && static_cast<int32_t>(end - ::GetTickCount()) > 0) {
            // Shown once its initialisation is done.
            dialog = ::FindWindowW(L"#32770", title.c_str());
            if (dialog && !::IsWindowVisible(dialog)) dialog = nullptr;
            if (!dialog) ::Sleep(10);
          }
          if (!dialog) return;
          found_ = true;
          script(dialog);
        }) {}
  ~DialogScript() { thread_.join(); }
  bool found() const { return found_; }

 private:
  std::atomic<bool> found_{false};
  std::thread thread_;
};

// Waits (on the script's thread) for a box titled `caption` owned by
// `owner`, reads it and closes it; an empty record when none came.
inline SeenBox AnswerOwnedBox(HWND owner, const wchar_t* caption, DWORD ms = 10000) {
  const DWORD end = ::GetTickCount() + ms;
  while (static_cast<int32_t>(end - ::GetTickCount()) > 0) {
    HWND box = nullptr;
    while ((box = ::FindWindowExW(nullptr, box, L"#32770", caption)) != nullptr) {
      if (::GetWindow(box, GW_OWNER) != owner) continue;
      const SeenBox seen = ReadBox(box);
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      while (::IsWindow(box) && static_cast<int32_t>(end - ::GetTickCount()) > 0) ::Sleep(5);
      return seen;
    }
    ::Sleep(10);
  }
  return {};
}

// Waits until `window` is gone.
inline bool WaitGone(HWND window, DWORD ms = 10000) {
  const DWORD end = ::GetTickCount() + ms;
  while (::IsWindow(window)) {
    if (static_cast<int32_t>(end - ::GetTickCount()) <= 0) return false;
    ::Sleep(5);
  }
  return true;
}

}  // namespace bcam::test
