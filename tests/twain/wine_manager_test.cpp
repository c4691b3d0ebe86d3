// The data source under Wine's own source manager: installed where that
// manager looks for sources (C:\windows\twain_64\sane.ds of this test's
// prefix, whose Windows directory is its own), listed, opened, enabled with
// and without its interface, and closed by a host that knows only the
// manager.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "manager_host.h"
#include "protocol/twain_types.h"

namespace bcam::test {
namespace {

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
