// The data source under Wine's own source manager: installed where that
// manager looks for sources (C:\windows\twain_64\sane.ds of this test's
// prefix, whose Windows directory is its own), listed, opened, enabled with
// and without its interface, and closed by a host that knows only the
// manager.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "child_process.h"
#include "protocol/twain_types.h"

namespace bcam::test {
namespace {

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
  // Pumps through the source until it notifies `wanted` (or 5 s pass).
  bool PumpUntil(TW_UINT16 wanted) {
    const DWORD end = ::GetTickCount() + 5000;
    while (::GetTickCount() < end) {
      ::PostMessageW(window_, WM_NULL, 0, 0);
      MSG m;
      while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TW_EVENT event = {&m, MSG_NULL};
        if (ToSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_NOTDSEVENT) {
          ::TranslateMessage(&m);
          ::DispatchMessageW(&m);
        }
        if (event.TWMessage == wanted) return true;
      }
      ::Sleep(10);
    }
    return false;
  }

  TW_IDENTITY app = {};
  TW_IDENTITY source = {};
  HWND window_ = nullptr;

 private:
  HMODULE manager_ = nullptr;
  DSMENTRYPROC entry_ = nullptr;
};

TEST(Child, DISABLED_WineManager) {
  ManagerHost host;
  ASSERT_TRUE(host.Start());
  ASSERT_EQ(host.ToManager(DAT_PARENT, MSG_OPENDSM, &host.window_), TWRC_SUCCESS);

  // The source is listed with its identity.
  bool listed = false;
  TW_IDENTITY id = {};
  for (TW_UINT16 rc = host.ToManager(DAT_IDENTITY, MSG_GETFIRST, &id); rc == TWRC_SUCCESS;
       rc = host.ToManager(DAT_IDENTITY, MSG_GETNEXT, &id)) {
    if (std::string(id.ProductName) == "BrisomatCam") {
      listed = true;
      host.source = id;
    }
  }
  ASSERT_TRUE(listed);
  EXPECT_STREQ(host.source.Manufacturer, "Brisomat");
  EXPECT_STREQ(host.source.ProductFamily, "BrisomatCam");
  EXPECT_EQ(host.source.Version.MajorNum, 3);
  EXPECT_EQ(host.source.Version.MinorNum, 2);
  EXPECT_EQ(host.source.ProtocolMajor, 1);
  EXPECT_EQ(host.source.ProtocolMinor, 8);
  EXPECT_EQ(host.source.SupportedGroups & 3u, 3u);

  ASSERT_EQ(host.ToManager(DAT_IDENTITY, MSG_OPENDS, &host.source), TWRC_SUCCESS);

  // Without the interface: the transfer is ready at once (state 6).
  TW_USERINTERFACE ui = {0, 0, host.window_};
  ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  EXPECT_TRUE(host.PumpUntil(MSG_XFERREADY));
  TW_IMAGEINFO info = {};
  EXPECT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_OPERATIONERROR) << "state 6, no camera in the window";
  // A message that is not the source's keeps the stored code.
  EXPECT_EQ(host.ToSource(DG_CONTROL, DAT_XFERGROUP, MSG_QUERYSUPPORT, &info), TWRC_FAILURE);
  MSG foreign = {host.window_, WM_USER + 7, 0, 0};
  TW_EVENT event = {&foreign, MSG_NULL};
  EXPECT_EQ(host.ToSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_NOTDSEVENT);
  EXPECT_EQ(host.Status(), TWCC_BADPROTOCOL);
  ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);

  // With the interface: the dialog is shown; Escape asks to be closed.
  ui.ShowUI = 1;
  ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  HWND dialog = ::FindWindowW(L"#32770", L"TWAIN");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(::IsWindowVisible(dialog));
  ::PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(host.PumpUntil(MSG_CLOSEDSREQ));
  ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
  EXPECT_EQ(::FindWindowW(L"#32770", L"TWAIN"), nullptr);

  EXPECT_EQ(host.ToManager(DAT_IDENTITY, MSG_CLOSEDS, &host.source), TWRC_SUCCESS);
  EXPECT_EQ(host.ToManager(DAT_PARENT, MSG_CLOSEDSM, &host.window_), TWRC_SUCCESS);
}

TEST(Twain, WineManagerDrivesTheInstalledSource) { RunChild("WineManager"); }

}  // namespace
}  // namespace bcam::test
