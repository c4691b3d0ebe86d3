// The file a host's user chooses for a file transfer: the platform's
// save-file dialog ("Save Image File"), answered from another thread as a
// user would, gives the path with the BMP format; a cancel gives a failure.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "child_process.h"
#include "source_host.h"

namespace bcam::test {
namespace {

// Answers the save dialog when it appears: types `name` and presses OK, or
// cancels when `name` is empty.
class SaveDialogUser {
 public:
  explicit SaveDialogUser(std::wstring name)
      : name_(std::move(name)), thread_([this] {
          for (int i = 0; i < 1000 && !done_; ++i) {
            HWND box = ::FindWindowW(L"#32770", L"Save Image File");
            if (box) {
              if (name_.empty()) {
                ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
              } else {
                // The file-name field: the combo of the newer dialog, else the edit.
                HWND field = ::GetDlgItem(box, 1148);
                if (!field) field = ::GetDlgItem(box, 1152);
                ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name_.c_str()));
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
              }
              seen_ = true;
              return;
            }
            ::Sleep(10);
          }
        }) {}
  ~SaveDialogUser() {
    done_ = true;
    thread_.join();
  }
  bool seen() const { return seen_; }

 private:
  std::wstring name_;
  std::atomic<bool> done_{false}, seen_{false};
  std::thread thread_;
};

TEST(Child, DISABLED_SaveDialog) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  host.Reach(4);
  char dir[MAX_PATH];
  ::GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + "bcam_chosen.bmp";
  {
    SaveDialogUser user(std::wstring(path.begin(), path.end()));
    TW_SETUPFILEXFER setup = {};
    setup.Format = 7;
    setup.VRefNum = 3;
    EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &setup), TWRC_SUCCESS);
    EXPECT_TRUE(user.seen());
    EXPECT_STREQ(setup.FileName, path.c_str());
    EXPECT_EQ(setup.Format, 2) << "BMP";
    EXPECT_EQ(setup.VRefNum, 0);
  }
  {
    SaveDialogUser user(L"");
    TW_SETUPFILEXFER setup = {};
    EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, &setup), TWRC_FAILURE);
    EXPECT_TRUE(user.seen());
    EXPECT_EQ(setup.FileName[0], 0);
  }
  TW_SETUPFILEXFER setup = {};
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, &setup), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_BADPROTOCOL);
  host.Reset();
}

TEST(Twain, SaveDialogChoosesTheFile) { RunChild("SaveDialog"); }

}  // namespace
}  // namespace bcam::test
