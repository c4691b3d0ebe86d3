// The data source's pages under the host that knows only Wine's source
// manager: the acquisition window opened on the runner's camera (its first
// frame shown), its sections found by IDD name, and the user's moves on a
// page's controls.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "capi/open/export_frame.h"
#include "manager_host.h"
#include "window/device.h"
#include "window_driver.h"

namespace bcam::test {

using twain::CDevice;

inline std::wstring Text(HWND window, int id) {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(window, id, text, 256);
  return text;
}

struct PagesHost {
  ManagerHost host;
  TW_USERINTERFACE ui = {};
  HWND dialog = nullptr;
  HWND cameraPage = nullptr;
  HWND preview = nullptr;
  twain::CDevice* device = nullptr;
  ICam* cam = nullptr;
  bool closed = false;

  void Open() {
    ASSERT_TRUE(host.Start());
    host.OpenAndEnable(ui);
    if (::testing::Test::HasFatalFailure()) return;
    dialog = ::FindWindowW(L"#32770", L"TWAIN");
    ASSERT_NE(dialog, nullptr);
    cameraPage = PageHolding(dialog, 1144);
    ASSERT_NE(cameraPage, nullptr);
    ASSERT_TRUE(host.PumpUntilTrue([&] { return ::IsWindowEnabled(::GetDlgItem(cameraPage, 1092)) != 0; }, 60000))
        << "no first frame";
    preview = DescendantById(dialog, 1103);
    ASSERT_NE(preview, nullptr);
    device = static_cast<twain::CDevice*>(::GetPropW(preview, twain::kPreviewProperty));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->camera(), nullptr);
    cam = CamOf(device->camera());
  }
  void Close() {
    if (closed || !dialog) return;
    closed = true;
    host.DisableAndClose(ui);
  }
  // A failed step still leaves the source closed (the process would hang on it).
  ~PagesHost() { Close(); }
  void Pump(DWORD ms = 120) {
    host.PumpUntilTrue([] { return false; }, ms);
  }
  template <class F>
  bool Until(F done, DWORD ms = 10000) {
    return host.PumpUntilTrue(done, ms);
  }
  // The window of the section `idd`, null when it is absent.
  HWND Page(const wchar_t* idd) {
    for (twain::PageSection& s : device->panel().sections()) {
      if (std::wstring(s.idd) == idd) return s.present ? s.page->Window() : nullptr;
    }
    return nullptr;
  }
  // The window of the section `idd`, present or not.
  HWND AnyPage(const wchar_t* idd) {
    for (twain::PageSection& s : device->panel().sections()) {
      if (std::wstring(s.idd) == idd) return s.page->Window();
    }
    return nullptr;
  }
};

// The user moves a slider of `page` to `p`.
inline void Slide(HWND page, int id, int p) {
  HWND slider = ::GetDlgItem(page, id);
  ::SendMessageW(slider, TBM_SETPOS, TRUE, p);
  ::SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, p), reinterpret_cast<LPARAM>(slider));
}
inline int Pos(HWND page, int id) { return static_cast<int>(::SendDlgItemMessageW(page, id, TBM_GETPOS, 0, 0)); }
inline int Max(HWND page, int id) { return static_cast<int>(::SendDlgItemMessageW(page, id, TBM_GETRANGEMAX, 0, 0)); }
inline bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }
inline bool Enabled(HWND page, int id) { return ::IsWindowEnabled(::GetDlgItem(page, id)) != 0; }
inline void Click(PagesHost& s, HWND page, int id) {
  ::SendMessageW(::GetDlgItem(page, id), BM_CLICK, 0, 0);
  s.Pump();
}
inline void Reason(HWND page, WPARAM reason) { ::SendMessageW(page, WM_APP + 100, reason, 0); }

// The window of the section `idd` whether or not it is present.
inline HWND AnyPage(PagesHost& s, const wchar_t* idd) { return s.AnyPage(idd); }

// The user picks entry `entry` of a drop-down list.
inline void Choose(HWND page, int list, int entry) {
  ::SendDlgItemMessageW(page, list, CB_SETCURSEL, entry, 0);
  ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(page, list)));
}

inline int OptionOf(ICam* cam, unsigned option) {
  int v = -1;
  EXPECT_GE(cam->get_Option(option, &v), 0) << option;
  return v;
}

}  // namespace bcam::test
