// The user-interface triplets, the acquisition dialog's procedure and the
// notifications the source sends to the manager.
#include "foundation/log/log.h"
#include "source/twain_source.h"

namespace bcam::twain {

void TwainSource::DisableUI() {
  SourceGlobals& g = Globals();
  if (g.dialog) {
    // The window object is told first, while the dialog still exists. DestroyWindow then sends
    // WM_DESTROY and WM_NCDESTROY before it returns, and through TwainDlgProc these release the
    // window object.
    if (connection_ && connection_->window) connection_->window->DestroyUI(false);
    HWND dialog = g.dialog;
    ::DestroyWindow(dialog);
    g.dialog = nullptr;
  }
  state_ = 4;
}

void TwainSource::DialogDestroyed() {
  Globals().dialog = nullptr;
  if (transferring_) {
    // CopyImage is still inside a call on this window object; it sees the flag when GetImage
    // returns and deletes the object then.
    windowGone_ = true;
  } else if (connection_) {
    connection_->window.reset();
  }
}

TW_UINT16 TwainSource::OnUserInterface(const TwainRequest& r) {
  SourceGlobals& g = Globals();
  switch (r.msg) {
    case MSG_ENABLEDS: {
      if (state_ != 4) return Fail(TWCC_SEQERROR);
      if (!r.data) return Fail(TWCC_BADVALUE);
      const auto* ui = static_cast<const TW_USERINTERFACE*>(r.data);
      g.parent = static_cast<HWND>(ui->hParent);
      // An earlier disable has released the window object together with its dialog, so enabling
      // again needs a new one.
      if (EnsureWindow() != TWCC_SUCCESS) return Fail(TWCC_LOWMEMORY);
      HWND owner = g.parent && ::IsWindowVisible(g.parent) ? g.parent : nullptr;
      HWND dialog = ::CreateDialogParamW(g.module, MAKEINTRESOURCEW(kAcquisitionDialog), owner, TwainDlgProc, 0);
      if (!dialog) {
        BCAM_LOG_ERROR("OnUserInterface", "CreateDialogParam: %lu", ::GetLastError());
        return Fail(TWCC_LOWMEMORY);
      }
      g.dialog = dialog;
      // Set before the notification below, which raises the state to 6; a later assignment would
      // undo that.
      state_ = 5;
      if (!ui->ShowUI) {
        // The transfer may follow at once: the camera is opened first.
        if (connection_->window) connection_->window->OpenWithoutUI();
        NotifyDsm(MSG_XFERREADY);
        return TWRC_SUCCESS;
      }
      RECT work = {};
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      RECT ref = work;
      // A minimised parent reports a position off the screen, so the dialog is centred on the work
      // area instead.
      if (g.parent && ::IsWindowVisible(g.parent) && !::IsIconic(g.parent)) ::GetWindowRect(g.parent, &ref);
      RECT box = {};
      ::GetWindowRect(dialog, &box);
      const int w = box.right - box.left, h = box.bottom - box.top;
      // Centre minus half the width: a reference from 0 to 1920 and a dialog 800 wide give 560.
      int x = (ref.left + ref.right) / 2 - w / 2;
      int y = (ref.top + ref.bottom) / 2 - h / 2;
      if (x < work.left) x = work.left;
      // With a right edge of 1920 and a width of 800, an x of 1500 is pulled back to 1120.
      if (x + w > work.right) x = work.right - w;
      if (y < work.top) y = work.top;
      if (y + h > work.bottom) y = work.bottom - h;
      ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
      ::ShowWindow(dialog, SW_SHOW);
      return TWRC_SUCCESS;
    }
    case MSG_DISABLEDS:
      if (state_ < 5 || state_ > 7 || transferring_) return Fail(TWCC_SEQERROR);
      DisableUI();
      return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

int TwainSource::NotifyDsm(TW_UINT16 msg) {
  // Only a manager already in the process can have loaded this source; one
  // loaded here by bare name would reach no host.
  static const wchar_t* const kManagers[] = {L"twaindsm.dll", L"twain_64.dll", L"twain_32.dll"};
  HMODULE manager = nullptr;
  for (const wchar_t* name : kManagers) {
    manager = ::GetModuleHandleW(name);
    if (manager) break;
  }
  if (!manager) {
    BCAM_LOG_ERROR("NotifyDsm", "no source manager loaded");
    return 1;
  }
  auto entry = reinterpret_cast<DSMENTRYPROC>(reinterpret_cast<void*>(::GetProcAddress(manager, "DSM_Entry")));
  if (!entry) {
    BCAM_LOG_ERROR("NotifyDsm", "no DSM_Entry");
    return 1;
  }
  // Raised before the call because the host may start its transfer from inside it, and the
  // transfer handlers insist on 6. Without a manager the state is left alone.
  if (msg == MSG_XFERREADY) state_ = 6;
  entry(&source_, &app_, DG_CONTROL, DAT_NULL, msg, nullptr);
  return 0;
}

INT_PTR CALLBACK TwainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  TwainSource* source = Source();
  TwainConnection* connection = source ? source->connection() : nullptr;
  CTWAIN* window = connection ? connection->window.get() : nullptr;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        // A nonzero result from LeaveFullScreen holds the close request back. The dialog is not
        // destroyed here; the host does that by answering with MSG_DISABLEDS or MSG_CLOSEDS.
        if (source && (!window || window->LeaveFullScreen() == 0)) source->NotifyDsm(MSG_CLOSEDSREQ);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off. Returning FALSE
      // lets the default handling go on to close the dialog, which arrives as IDCANCEL.
      if ((wParam & 0xFFF0) == SC_CLOSE && window) window->CloseCamera();
      return FALSE;
    case WM_DESTROY:
      if (window) window->DestroyUI(true);
      return FALSE;
    case WM_NCDESTROY:
      // A dialog that dies while still being created is not yet in Globals().dialog, so an open
      // connection is enough to clean up. The call may delete the object behind `window`, which
      // must not be used afterwards.
      if (source && (Globals().dialog == dialog || connection)) source->DialogDestroyed();
      return FALSE;
    case kXferReadyMessage:
      if (source) source->NotifyDsm(MSG_XFERREADY);
      return TRUE;
  }
  return window ? window->OnMessage(dialog, message, wParam, lParam) : 0;
}

}  // namespace bcam::twain
