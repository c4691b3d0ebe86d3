// A host that knows only Wine's source manager: the data source installed
// where that manager looks for sources (C:\windows\twain_64\sane.ds of the
// tests' prefix, whose Windows directory is its own), a window of its own as
// the manager's parent, the source's events pumped through DS_Entry.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/twain_types.h"

namespace bcam::test {

class ManagerHost {
 public:
  bool Start() {
    wchar_t windows[MAX_PATH];
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring folder = std::wstring(windows) + L"\\twain_64";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::string ds = BCAM_TWAIN_DS;
    if (!::CopyFileW(std::wstring(ds.begin(), ds.end()).c_str(), (folder + L"\\sane.ds").c_str(), FALSE)) {
      ADD_FAILURE() << "cannot install the source: " << ::GetLastError();
      return false;
    }
    manager_ = ::LoadLibraryW(L"twain_32.dll");
    if (manager_)
      entry_ = reinterpret_cast<DSMENTRYPROC>(reinterpret_cast<void*>(::GetProcAddress(manager_, "DSM_Entry")));
    window_ =
        ::CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    app.ProtocolMajor = 2;
    app.ProtocolMinor = 4;
    app.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strcpy(app.ProductName, "Manager host");
    return entry_ && window_;
  }
  TW_UINT16 ToManager(TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return entry_(&app, nullptr, DG_CONTROL, dat, msg, data);
  }
  TW_UINT16 ToSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return entry_(&app, &source, dg, dat, msg, data);
  }
  TW_UINT16 Status() {
    TW_STATUS status = {0xFFFF, 0xFFFF};
    ToSource(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    return status.ConditionCode;
  }
  // Pumps through the source until `done` holds (or `ms` pass).
  template <class F>
  bool PumpUntilTrue(F done, DWORD ms) {
    const DWORD end = ::GetTickCount() + ms;
    while (!done()) {
      if (static_cast<int32_t>(end - ::GetTickCount()) <= 0) return false;
      PumpPending();
      ::Sleep(5);
    }
    return true;
  }
  // Pumps through the source until it notifies `wanted` (or `ms` pass).
  bool PumpUntil(TW_UINT16 wanted, DWORD ms = 5000) {
    return PumpUntilTrue(
        [&] {
          ::PostMessageW(window_, WM_NULL, 0, 0);
          return PumpPending(wanted);
        },
        ms);
  }

  // Opens the manager and our source and enables it with its interface.
  void OpenAndEnable(TW_USERINTERFACE& ui) {
    ASSERT_EQ(ToManager(DAT_PARENT, MSG_OPENDSM, &window_), TWRC_SUCCESS);
    TW_IDENTITY id = {};
    for (TW_UINT16 rc = ToManager(DAT_IDENTITY, MSG_GETFIRST, &id); rc == TWRC_SUCCESS;
         rc = ToManager(DAT_IDENTITY, MSG_GETNEXT, &id)) {
      if (std::string(id.ProductName) == "BrisomatCam") source = id;
    }
    ASSERT_EQ(ToManager(DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS);
    ui = {1, 0, window_};
    ASSERT_EQ(ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  }
  void DisableAndClose(TW_USERINTERFACE& ui) {
    EXPECT_EQ(ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(ToManager(DAT_IDENTITY, MSG_CLOSEDS, &source), TWRC_SUCCESS);
    EXPECT_EQ(ToManager(DAT_PARENT, MSG_CLOSEDSM, &window_), TWRC_SUCCESS);
  }

  TW_IDENTITY app = {};
  TW_IDENTITY source = {};
  HWND window_ = nullptr;

 private:
  // Every queued message through the source: true when it notified `wanted`.
  bool PumpPending(TW_UINT16 wanted = MSG_NULL) {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TW_EVENT event = {&m, MSG_NULL};
      if (ToSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_NOTDSEVENT) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
      }
      if (wanted != MSG_NULL && event.TWMessage == wanted) return true;
    }
    return false;
  }

  HMODULE manager_ = nullptr;
  DSMENTRYPROC entry_ = nullptr;
};

}  // namespace bcam::test
