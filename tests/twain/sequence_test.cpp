// Sequences of triplets through the data source's entry: the stored
// condition code, events, other applications, the dialog and the
// connection's lifetime, and the notifications the source sends.
#include <algorithm>
#include <cstring>
#include <string>

#include "child_process.h"
#include "source_host.h"

namespace bcam::test {
namespace {

TW_UINT16 Failing(SourceHost& host) { return host.Call(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr); }

TEST(Child, DISABLED_StatusAndEvents) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  // A failure's code is reported once.
  EXPECT_EQ(Failing(host), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_BADPROTOCOL);
  EXPECT_EQ(host.Status(), 0);
  // A success after a failure clears the code.
  EXPECT_EQ(Failing(host), TWRC_FAILURE);
  TW_IDENTITY id;
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_SUCCESS);
  EXPECT_EQ(host.Status(), 0);
  // Events: not the source's without a dialog, and the code stays.
  EXPECT_EQ(Failing(host), TWRC_FAILURE);
  MSG m = {};
  m.message = WM_KEYDOWN;
  TW_EVENT event = {&m, 0x1234};
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event), TWRC_NOTDSEVENT);
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, nullptr), TWRC_NOTDSEVENT);
  EXPECT_EQ(event.TWMessage, 0x1234);
  EXPECT_EQ(host.Status(), TWCC_BADPROTOCOL);
}

TEST(Twain, StatusAndEvents) { RunChild("StatusAndEvents"); }

TEST(Child, DISABLED_IdentityAndOrigins) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  TW_IDENTITY id = {};
  ASSERT_EQ(host.CallFrom(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_SUCCESS);
  EXPECT_EQ(id.Id, 0u);
  EXPECT_EQ(id.Version.MajorNum, 3);
  EXPECT_EQ(id.Version.MinorNum, 2);
  EXPECT_EQ(id.Version.Language, 1);
  EXPECT_EQ(id.Version.Country, 1);
  EXPECT_STREQ(id.Version.Info, "BrisomatCam");
  EXPECT_STREQ(id.ProductFamily, "BrisomatCam");
  EXPECT_STREQ(id.ProductName, "BrisomatCam");
  EXPECT_STREQ(id.Manufacturer, "Brisomat");
  EXPECT_EQ(id.ProtocolMajor, 1);
  EXPECT_EQ(id.ProtocolMinor, 8);
  EXPECT_EQ(id.SupportedGroups, 3u);

  // An application with an Id opens the source; another one is refused
  // without a change of state or code.
  host.app.Id = 5;
  id.Id = 9;
  ASSERT_EQ(host.Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id), TWRC_SUCCESS);
  EXPECT_EQ(Failing(host), TWRC_FAILURE);
  TW_IDENTITY other = host.app;
  other.Id = 6;
  TW_STATUS status = {0xFFFF, 0xFFFF};
  EXPECT_EQ(host.CallFrom(&other, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_FAILURE);
  EXPECT_EQ(status.ConditionCode, 0xFFFF);
  EXPECT_EQ(host.CallFrom(&other, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr), TWRC_FAILURE);
  EXPECT_EQ(host.CallFrom(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_BADPROTOCOL);
  // The source now carries the identity the manager completed.
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_SUCCESS);
  EXPECT_EQ(id.Id, 9u);
  EXPECT_EQ(host.ProbeState(), 4);
  EXPECT_EQ(host.Close(), TWRC_SUCCESS);
  // Closed: any origin is heard again.
  EXPECT_EQ(host.CallFrom(&other, DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_SUCCESS);
}

TEST(Twain, IdentityAndOrigins) { RunChild("IdentityAndOrigins"); }

TEST(Child, DISABLED_DialogAndNotifications) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);

  // Without the interface: hidden dialog, MSG_XFERREADY at once, state 6.
  ASSERT_EQ(host.Enable(false), TWRC_SUCCESS);
  HWND dialog = SourceDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(::IsWindowVisible(dialog));
  auto calls = host.TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].dg, DG_CONTROL);
  EXPECT_EQ(calls[0].dat, DAT_NULL);
  EXPECT_EQ(calls[0].msg, MSG_XFERREADY);
  EXPECT_TRUE(calls[0].dataWasNull);
  EXPECT_EQ(calls[0].origin.Id, 7u);
  EXPECT_STREQ(calls[0].origin.ProductName, "BrisomatCam");
  EXPECT_STREQ(calls[0].dest.ProductName, "Test host");
  EXPECT_EQ(host.Disable(), TWRC_SUCCESS);
  EXPECT_EQ(SourceDialog(), nullptr);

  // With the interface: a shown dialog; the image asked for on it sends
  // MSG_XFERREADY and reaches state 6; Escape asks the manager to close.
  ASSERT_EQ(host.Enable(true), TWRC_SUCCESS);
  dialog = SourceDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(::IsWindowVisible(dialog));
  ::PostMessageW(dialog, WM_APP + 102, 0, 0);
  host.Pump();
  calls = host.TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].msg, MSG_XFERREADY);
  ::PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
  host.Pump();
  calls = host.TakeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].msg, MSG_CLOSEDSREQ);
  EXPECT_EQ(host.ProbeState(), 6);

  // The dialog destroyed under an open connection: a later enable makes a
  // new window; disable and close work from there.
  EXPECT_EQ(host.Disable(), TWRC_SUCCESS);
  ASSERT_EQ(host.Enable(true), TWRC_SUCCESS);
  dialog = SourceDialog();
  ASSERT_NE(dialog, nullptr);
  ::DestroyWindow(dialog);
  EXPECT_EQ(SourceDialog(), nullptr);
  EXPECT_EQ(host.Disable(), TWRC_SUCCESS);
  ASSERT_EQ(host.Enable(true), TWRC_SUCCESS);
  ASSERT_NE(SourceDialog(), nullptr);
  TW_SETUPMEMXFER setup = {};
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
  EXPECT_EQ(setup.MinBufSize, 16384u);
  // Closing from state 5 takes the dialog down first.
  EXPECT_EQ(host.Close(), TWRC_SUCCESS);
  EXPECT_EQ(SourceDialog(), nullptr);
  EXPECT_EQ(host.ProbeState(), 3);
  EXPECT_TRUE(host.TakeCalls().empty());
}

TEST(Twain, DialogAndNotifications) { RunChild("DialogAndNotifications"); }

TEST(Child, DISABLED_FileNameOfAFullBlock) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  // 256 name bytes without a terminator, then the format words: the source
  // keeps 255 characters and reads nothing past the name.
  struct {
    TW_SETUPFILEXFER setup;
    char guard[64];
  } block;
  char path[MAX_PATH];
  ::GetTempPathA(MAX_PATH, path);
  std::memset(&block, 'x', sizeof(block));
  std::memcpy(block.setup.FileName, path, std::strlen(path));
  const std::string kept(block.setup.FileName, 255);
  ::DeleteFileA(kept.c_str());
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &block.setup), TWRC_SUCCESS);
  EXPECT_NE(::GetFileAttributesA(kept.c_str()), INVALID_FILE_ATTRIBUTES);
  ::DeleteFileA(kept.c_str());
  // A file that is not there yet is made; one that is stays as it is.
  ::GetTempPathA(MAX_PATH, path);
  std::strcat(path, "twain-setup-test.bmp");
  ::DeleteFileA(path);
  std::memset(&block.setup, 0, sizeof(block.setup));
  std::strcpy(block.setup.FileName, path);
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &block.setup), TWRC_SUCCESS);
  EXPECT_NE(::GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &block.setup), TWRC_SUCCESS);
  ::DeleteFileA(path);
  std::strcpy(block.setup.FileName, "Z:\\no\\such\\folder\\image.bmp");
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &block.setup), TWRC_FAILURE);
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_BADVALUE);
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_QUERYSUPPORT, &block.setup), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_BADPROTOCOL);
  EXPECT_EQ(host.Close(), TWRC_SUCCESS);
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &block.setup), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_SEQERROR);
}

TEST(Twain, FileNameOfAFullBlock) { RunChild("FileNameOfAFullBlock"); }

}  // namespace
}  // namespace bcam::test

namespace bcam::test {
namespace {

// A host that ends with the source enabled and its dialog shown: the
// source's detach at the process's end takes nothing down with it.
TEST(Child, DISABLED_EndsWithTheDialogOpen) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  ASSERT_EQ(host.Enable(true), TWRC_SUCCESS);
  ASSERT_NE(SourceDialog(), nullptr);
}

TEST(Twain, ProcessEndsWithTheDialogOpen) { RunChild("EndsWithTheDialogOpen"); }

}  // namespace
}  // namespace bcam::test

namespace bcam::test {
namespace {

// Where the shown dialog goes: centred on a visible parent (which owns it),
// kept inside the work area; centred on the work area without a parent.
TEST(Child, DISABLED_DialogPlacement) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  struct Row {
    const char* what;
    int x, y;  // the parent's place; -1: no parent
    bool visible;
    bool minimised = false;
  };
  const Row rows[] = {
      {"inside", 100, 80, true},
      {"past the right and bottom edges", work.right - 50, work.bottom - 30, true},
      {"past the left and top edges", work.left - 550, work.top - 350, true},
      {"hidden parent", 100, 80, false},
      {"minimised parent", 100, 80, true, true},
      {"no parent", -1, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HWND parent = nullptr;
    if (row.x != -1) {
      parent = ::CreateWindowW(L"STATIC", L"parent", WS_POPUP | WS_CAPTION, row.x, row.y, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
      if (row.visible) ::ShowWindow(parent, row.minimised ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    }
    ASSERT_EQ(host.Open(), TWRC_SUCCESS);
    TW_USERINTERFACE ui = {1, 0, parent};
    ASSERT_EQ(host.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    HWND dialog = SourceDialog();
    ASSERT_NE(dialog, nullptr);
    RECT box, ref = work;
    ::GetWindowRect(dialog, &box);
    if (parent && row.visible && !row.minimised) ::GetWindowRect(parent, &ref);
    const int w = box.right - box.left, h = box.bottom - box.top;
    int x = (ref.left + ref.right) / 2 - w / 2, y = (ref.top + ref.bottom) / 2 - h / 2;
    x = std::min(std::max(x, int(work.left)), int(work.right) - w);
    y = std::min(std::max(y, int(work.top)), int(work.bottom) - h);
    EXPECT_EQ(box.left, x);
    EXPECT_EQ(box.top, y);
    EXPECT_EQ(::GetWindow(dialog, GW_OWNER), row.visible ? parent : nullptr);
    EXPECT_EQ(host.Close(), TWRC_SUCCESS);
    if (parent) ::DestroyWindow(parent);
  }
}

TEST(Twain, DialogPlacement) { RunChild("DialogPlacement"); }

}  // namespace
}  // namespace bcam::test
