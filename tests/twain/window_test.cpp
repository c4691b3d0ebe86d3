// The window layer of the deliverables: windows and dialogs whose messages
// go through their class's message map, the object found through its window.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "ui/window.h"
#include "window_shot.h"

namespace bcam::test {
namespace {

using namespace bcam::winshared;

// Collects what reaches its handlers, so a test can compare the route of a message with the rows
// of Messages(). Rows are tried in order, and a handler that clears handled passes the message on
// to the next matching row or the default handling.
class CountingWindow : public WindowImpl<CountingWindow> {
 public:
  static std::span<const MessageEntry<CountingWindow>> Messages() {
    // The rows are static because the returned span only points at them. WM_APP + 1 matches both
    // the first and the second row, so their order decides which handler sees it first.
    static const MessageEntry<CountingWindow> rows[] = {
        {WM_APP + 1, WM_APP + 2, &CountingWindow::OnApp},
        {WM_APP + 1, WM_APP + 1, &CountingWindow::OnAppSecond},
        {WM_SIZE, WM_SIZE, &CountingWindow::OnSize},
    };
    return rows;
  }
  // The message is recorded before handled is decided, so it shows up in seen even when its result
  // of 10 is dropped in favour of a later row.
  LRESULT OnApp(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    seen.push_back(message);
    handled = wParam != 0;  // 0: the next row sees it too
    return 10;
  }
  LRESULT OnAppSecond(UINT, WPARAM, LPARAM, bool&) { return 20; }
  LRESULT OnSize(UINT, WPARAM, LPARAM lParam, bool& handled) {
    width = LOWORD(lParam);
    handled = false;  // and the default handling
    return 0;
  }
  // The flag lives in the object rather than the window, so it can still be read once the window
  // is gone.
  void OnFinalMessage() override { finished = true; }

  std::vector<UINT> seen;
  int width = 0;
  bool finished = false;
};

TEST(WindowLayer, MessagesGoThroughTheMapInOrder) {
  CountingWindow w;
  ASSERT_TRUE(w.Create(L"BcamTestWindow", nullptr, L"test", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 300, 200}));
  ASSERT_NE(w.hwnd(), nullptr);
  EXPECT_EQ(WindowBase::FromHandle(w.hwnd()), &w);
  EXPECT_EQ(::SendMessageW(w.hwnd(), WM_APP + 1, 1, 0), 10);
  EXPECT_EQ(::SendMessageW(w.hwnd(), WM_APP + 1, 0, 0), 20) << "the first row let it pass";
  EXPECT_EQ(::SendMessageW(w.hwnd(), WM_APP + 2, 1, 0), 10);
  EXPECT_EQ(::SendMessageW(w.hwnd(), WM_APP + 3, 1, 0), 0) << "no row: the default handling";
  // WM_APP + 1 appears twice because both sends passed through OnApp, although the second got its
  // answer from OnAppSecond. WM_APP + 3 lies outside the rows and leaves no trace.
  EXPECT_EQ(w.seen, (std::vector<UINT>{WM_APP + 1, WM_APP + 1, WM_APP + 2}));
  ::SetWindowPos(w.hwnd(), nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOMOVE);
  RECT client;
  ::GetClientRect(w.hwnd(), &client);
  // WM_SIZE carries the client size, so the width is compared with the client rectangle and not
  // with the outer 400.
  EXPECT_EQ(w.width, client.right);
  // A second window of the same class is its own object.
  CountingWindow other;
  // The class name is already in use by the first window, and creating under it again must still
  // succeed.
  ASSERT_TRUE(other.Create(L"BcamTestWindow", nullptr, L"other", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 100, 100}));
  EXPECT_EQ(WindowBase::FromHandle(other.hwnd()), &other);
  // Kept aside because hwnd() is null after Destroy(), while the lookup by the old handle has yet
  // to be checked.
  HWND handle = w.hwnd();
  w.Destroy();
  EXPECT_TRUE(w.finished);
  EXPECT_EQ(w.hwnd(), nullptr);
  EXPECT_EQ(WindowBase::FromHandle(handle), nullptr);
  EXPECT_FALSE(other.finished);
  other.Destroy();
  EXPECT_EQ(WindowBase::FromHandle(nullptr), nullptr);
  EXPECT_EQ(WindowBase::FromHandle(::GetDesktopWindow()), nullptr) << "not a window of this layer";
}

// Dialog 200 of this program: an edit field (1001) and a default button.
class EditDialog : public DialogImpl<EditDialog> {
 public:
  static std::span<const MessageEntry<EditDialog>> Messages() {
    static const MessageEntry<EditDialog> rows[] = {
        {WM_INITDIALOG, WM_INITDIALOG, &EditDialog::OnInit},
        {WM_COMMAND, WM_COMMAND, &EditDialog::OnCommand},
        {WM_APP + 9, WM_APP + 9, &EditDialog::OnQuery},
    };
    return rows;
  }
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&) {
    ::SetDlgItemTextW(hwnd(), 1001, L"start");
    // Posted, not sent: the command waits in the queue until WM_INITDIALOG has returned and the
    // modal loop runs, so the dialog then closes itself without a user.
    if (modal) ::PostMessageW(hwnd(), WM_COMMAND, IDOK, 0);
    // TRUE lets the system give the keyboard focus to the default control.
    return TRUE;
  }
  LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
    // Other commands, such as notifications of the edit field, arrive here too and are left to the
    // default handling.
    if (LOWORD(wParam) != IDOK) {
      handled = false;
      return 0;
    }
    wchar_t text[32] = {};
    ::GetDlgItemTextW(hwnd(), 1001, text, 32);
    okText = text;
    // End() belongs to the modal run only, where 42 becomes the result of DoModal(); the modeless
    // dialog stays open until Destroy().
    if (modal) End(42);
    return 0;
  }
  // For most messages the return value of a dialog procedure only tells whether the message was
  // handled. A value such as 1234 therefore shows that the real result is carried to the sender
  // separately.
  LRESULT OnQuery(UINT, WPARAM, LPARAM, bool&) { return 1234; }
  void OnFinalMessage() override { finished = true; }

  bool modal = false;
  bool finished = false;
  std::wstring okText;
};

TEST(WindowLayer, DialogsFromResources) {
  EditDialog modeless;
  ASSERT_TRUE(modeless.Create(::GetModuleHandleW(nullptr), 200, nullptr));
  EXPECT_EQ(WindowBase::FromHandle(modeless.hwnd()), &modeless);
  wchar_t text[32] = {};
  ::GetDlgItemTextW(modeless.hwnd(), 1001, text, 32);
  EXPECT_STREQ(text, L"start");
  // A handled message's result reaches the sender through the dialog.
  EXPECT_EQ(::SendMessageW(modeless.hwnd(), WM_APP + 9, 0, 0), 1234);
  ::SendMessageW(modeless.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(modeless.okText, L"start");
  modeless.Destroy();
  EXPECT_TRUE(modeless.finished);

  EditDialog modal;
  // Must be set before DoModal(), because OnInit reads it while the dialog is being created.
  modal.modal = true;
  EXPECT_EQ(modal.DoModal(::GetModuleHandleW(nullptr), 200, nullptr), 42);
  EXPECT_EQ(modal.okText, L"start");
  EXPECT_TRUE(modal.finished);
  // The same object is used again after its first run has ended.
  EXPECT_EQ(modal.DoModal(::GetModuleHandleW(nullptr), 999, nullptr), -1) << "no such template";
}

}  // namespace
}  // namespace bcam::test

namespace bcam::test {
namespace {

// A screenshot holds the caption and the children, and its PNG reads back
// the same pixels.
TEST(WindowShots, CaptionAndChildrenLandInThePng) {
  EditDialog dialog;
  ASSERT_TRUE(dialog.Create(::GetModuleHandleW(nullptr), 200, nullptr));
  ::SetWindowPos(dialog.hwnd(), HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  ::UpdateWindow(dialog.hwnd());
  const WindowShot shot = CaptureWindow(dialog.hwnd());
  RECT r;
  ::GetWindowRect(dialog.hwnd(), &r);
  ASSERT_EQ(shot.width, r.right - r.left);
  ASSERT_EQ(shot.height, r.bottom - r.top);
  // The caption bar's colour differs from the dialog's face below it, and
  // the edit field's white shows inside the client area.
  RECT edit;
  ::GetWindowRect(::GetDlgItem(dialog.hwnd(), 1001), &edit);
  // GetWindowRect gives screen coordinates, while the shot starts at the window's own corner, so
  // the corner is subtracted.
  const int ex = (edit.left + edit.right) / 2 - r.left, ey = (edit.top + edit.bottom) / 2 - r.top;
  // The middle of the caption bar: the height of the top frame plus half the caption height.
  const int caption = ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
  const uint8_t* face = shot.At(shot.width / 2, shot.height - 5);
  const uint8_t* bar = shot.At(shot.width / 2, caption);
  // Three bytes make one pixel, so exactly one pixel of each place is compared.
  EXPECT_NE(std::vector<uint8_t>(face, face + 3), std::vector<uint8_t>(bar, bar + 3));
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  const uint8_t* field = shot.At(ex + 20, ey);
  // The shot stores red, green, blue in that order; the macros take the same parts out of the
  // COLORREF.
  EXPECT_EQ(field[0], GetRValue(window));
  EXPECT_EQ(field[1], GetGValue(window));
  EXPECT_EQ(field[2], GetBValue(window));

  const std::string path = std::string(BRISOMATCAM_BINARY_DIR) + "/tests/twain/enter_dialog.png";
  ASSERT_TRUE(WritePng(shot, path));
  WindowShot back;
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_EQ(back.width, shot.width);
  EXPECT_EQ(back.height, shot.height);
  EXPECT_EQ(back.rgb, shot.rgb);
  dialog.Destroy();
}

}  // namespace
}  // namespace bcam::test
