// The data source's one process-wide object: identity, TWAIN state (3 to 7),
// the stored condition code, the open connection and the triplet dispatch.
// Everything runs on the host's thread that calls DS_Entry and pumps the
// acquisition dialog; nothing here takes a lock.
#pragma once

#include <windows.h>

#include <memory>

#include "caps/cap_table.h"
#include "protocol/twain_types.h"
#include "window/twain_window.h"

namespace bcam::twain {

// The acquisition dialog's resource id.
constexpr int kAcquisitionDialog = 134;
// Posted to the dialog when the user asks for the image.
constexpr UINT kXferReadyMessage = WM_APP + 102;

struct TwainRequest {
  TW_IDENTITY* origin;
  TW_UINT32 dg;
  TW_UINT16 dat;
  TW_UINT16 msg;
  TW_MEMREF data;
};

// One open connection: from MSG_OPENDS to MSG_CLOSEDS or detach.
struct TwainConnection {
  CapTable* caps = nullptr;
  std::unique_ptr<CTWAIN> window;  // the acquisition window; none while no dialog exists
  char fileName[256] = {};
};

class TwainSource {
 public:
  bool Init();
  TW_UINT16 Entry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
  TW_UINT16 Dispatch(const TwainRequest& request);
  TW_UINT16 OnIdentity(const TwainRequest& request);
  TW_UINT16 OnUserInterface(const TwainRequest& request);
  TW_UINT16 OnCapability(const TwainRequest& request);
  // Sends MSG_XFERREADY or MSG_CLOSEDSREQ to the manager: 0 when sent, 1 when
  // no manager is loaded in the process or it has no entry.
  int NotifyDsm(TW_UINT16 msg);
  // The dialog is gone: its window object goes (after a transfer that
  // awaits an image), the connection stays.
  void DialogDestroyed();
  // MSG_DISABLEDS: the window object's DestroyUI, the dialog destroyed.
  void DisableUI();
  // Process detach: the connection (window first), then the table.
  void Shutdown(bool processExit);

  int state() const { return state_; }
  TwainConnection* connection() { return connection_.get(); }
  const wchar_t* hostExecutable() const { return hostExe_; }

 private:
  TW_UINT16 Fail(TW_UINT16 cc) {
    cc_ = cc;
    return TWRC_FAILURE;
  }
  TW_UINT16 OnPendingXfers(const TwainRequest& request);
  TW_UINT16 OnImage(const TwainRequest& request);
  TW_UINT16 OnSetupFileXfer(const TwainRequest& request);
  TW_UINT16 OnNativeXfer(const TwainRequest& request);
  TW_UINT16 OnMemXfer(const TwainRequest& request);
  TW_UINT16 OnFileXfer(const TwainRequest& request);
  // The window's image into `buffer`, finished for the host; the size of
  // the frame copied.
  bool CopyImage(uint8_t* buffer, size_t capacity, uint32_t& width, uint32_t& height);
  // A DIB of the image in a movable global block, or null.
  HGLOBAL BuildNativeDib();
  TW_UINT16 EnsureWindow();

  std::unique_ptr<TwainConnection> connection_;
  std::unique_ptr<CapTable> caps_;
  TW_IDENTITY source_ = {};
  TW_IDENTITY app_ = {};
  TW_UINT16 cc_ = 0;
  int state_ = 3;
  bool hostKeepsEvents_ = false;
  // An image is being awaited inside a transfer: the calls that would end
  // the connection or start another transfer are refused meanwhile, and a
  // dialog destroyed meanwhile leaves its window object until the end.
  bool transferring_ = false;
  bool windowGone_ = false;
  wchar_t hostExe_[260] = {};
};

// The process-wide values beside the object.
struct SourceGlobals {
  HMODULE module = nullptr;
  HWND dialog = nullptr;
  HWND parent = nullptr;
  bool swapRedBlue = false;
  int previewHeight = 0;
  int previewWidth = 0;
  int dpiX = 96;
};
SourceGlobals& Globals();
TwainSource* Source();
// Library attach and detach: create and destroy the object.
bool AttachSource(HMODULE module);
// `processExit`: the process is ending (its windows are gone).
void DetachSource(bool processExit);

INT_PTR CALLBACK TwainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace bcam::twain
