/*
 * Creates and destroys the process-wide source object, receives the host's triplets and opens and
 * closes the connection. AttachSource builds the object and stores it once Init has succeeded;
 * from then on Entry checks the caller, handles window events itself and passes the rest to
 * Dispatch. MSG_OPENDS moves state 3 to 4 and creates the connection with its acquisition window,
 * and MSG_CLOSEDS undoes both. The handlers share state_, cc_ and app_, while the dialog procedure
 * reaches the same object through Source() and Globals().
 */
#include "source/twain_source.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <string_view>

#include "caps/negotiate.h"
#include "foundation/log/log.h"
#include "settings/user_settings.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

// The host for which the source leaves event processing to the host, and the
// host whose images come with red and blue swapped by default: configuration
// of a build for such hosts; empty texts match no host.
struct HostQuirks {
  // This text and the family are searched for anywhere in the host's identity, the executable must
  // match as a whole name, and all three have to agree.
  const char* manufacturer;
  const char* family;
  const wchar_t* executable;
  const wchar_t* swapExecutable;
};
constexpr HostQuirks kHostQuirks = {"", "", L"", L""};

// Keeps at most 33 characters plus the terminator. Each wide character is cut to one byte, so only
// plain ASCII text comes through unchanged.
void CopyText(char (&to)[34], const wchar_t* from) {
  size_t i = 0;
  for (; i + 1 < sizeof(to) && from[i]; ++i) to[i] = static_cast<char>(from[i]);
  to[i] = 0;
}

// The host may fill its field without a terminator, hence the bounded length. An empty part is
// refused first because find would report it in every text.
bool Contains(const char* text, size_t size, const char* part) {
  if (!*part) return false;
  const size_t n = strnlen(text, size);
  return std::string_view(text, n).find(part) != std::string_view::npos;
}

bool SameName(const wchar_t* a, const wchar_t* b) { return *b && _wcsicmp(a, b) == 0; }

std::unique_ptr<TwainSource>& SourceSlot() {
  static std::unique_ptr<TwainSource> source;
  return source;
}

}  // namespace

SourceGlobals& Globals() {
  static SourceGlobals globals;
  return globals;
}

// Null before AttachSource and after DetachSource, so callers such as TwainDlgProc must test it.
TwainSource* Source() { return SourceSlot().get(); }

bool TwainSource::Init() {
  state_ = 3;
  cc_ = 0;
  source_ = {};
  app_ = {};
  Globals().dialog = nullptr;
  Globals().parent = nullptr;
  caps_ = std::make_unique<CapTable>();
  InitCapTable(*caps_);

  source_.Version.MajorNum = 3;
  source_.Version.MinorNum = 2;
  source_.Version.Language = 1;
  source_.Version.Country = 1;
  CopyText(source_.Version.Info, L"BrisomatCam");
  CopyText(source_.ProductFamily, L"BrisomatCam");
  CopyText(source_.ProductName, L"BrisomatCam");
  CopyText(source_.Manufacturer, L"Brisomat");
  source_.ProtocolMajor = 1;
  source_.ProtocolMinor = 8;
  source_.SupportedGroups = DG_CONTROL | DG_IMAGE;

  wchar_t path[MAX_PATH] = {};
  // A null module asks for the host program's path, not this library's. On failure n is 0 and the
  // name stays empty.
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const wchar_t* name = path;
  for (DWORD i = 0; i < n && path[i]; ++i) {
    // The last separator wins: C:\Apps\Host.exe leaves Host.exe.
    if (path[i] == L'\\' || path[i] == L'/') name = path + i + 1;
  }
  wcsncpy(hostExe_, name, 259);
  // wcsncpy writes no terminator when it cuts a long name.
  hostExe_[259] = 0;
  wchar_t setting[300];
  swprintf(setting, 300, L"BGR%ls", hostExe_);
  Globals().swapRedBlue = winshared::RegReadBool(setting, SameName(hostExe_, kHostQuirks.swapExecutable)) != 0;

  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  return true;
}

TW_UINT16 TwainSource::Entry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  const TW_UINT32 originId = origin ? origin->Id : 0;
  // With no source open app_.Id is 0 and any origin passes. Once application 5 has opened it, a
  // call from 7, or one with a null origin, stops here.
  if (app_.Id != 0 && originId != app_.Id) {
    // Another application while one has the source open: not dispatched,
    // neither the state nor the stored code changes.
    BCAM_LOG_ERROR("DS_Entry", "origin %u while %u has the source open", originId, app_.Id);
    return TWRC_FAILURE;
  }
  // Handled before cc_ is cleared: window messages that arrive between a failed triplet and the
  // host's status query must not wipe the stored code.
  if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
    if (hostKeepsEvents_ || !data) return TWRC_NOTDSEVENT;
    auto* event = static_cast<TW_EVENT*>(data);
    HWND dialog = Globals().dialog;
    // IsDialogMessageW also dispatches what it accepts, so TWRC_DSEVENT tells the host not to
    // dispatch the message a second time.
    if (dialog && event->pEvent && ::IsDialogMessageW(dialog, static_cast<MSG*>(event->pEvent))) {
      event->TWMessage = MSG_NULL;
      return TWRC_DSEVENT;
    }
    return TWRC_NOTDSEVENT;
  }
  if (!(dg == DG_CONTROL && dat == DAT_STATUS)) cc_ = TWCC_SUCCESS;
  const TW_UINT16 rc = Dispatch({origin, dg, dat, msg, data});
  if (rc == TWRC_FAILURE) {
    BCAM_LOG_ERROR("DS_Entry", "dg %u dat 0x%04x msg 0x%04x in state %d: cc %u", dg, dat, msg, state_, cc_);
  }
  return rc;
}

TW_UINT16 TwainSource::OnCapability(const TwainRequest& r) {
  return NegotiateCapability(*caps_, static_cast<TW_CAPABILITY*>(r.data), r.msg, app_.ProtocolMajor, app_.ProtocolMinor,
                             cc_);
}

// Needs an existing connection_. The result is a condition code, not a return code; callers
// compare it with TWCC_SUCCESS and choose the code they report.
TW_UINT16 TwainSource::EnsureWindow() {
  if (connection_->window) return TWCC_SUCCESS;
  bool ok = false;
  auto window = std::make_unique<CDevice>(ok);
  if (!ok) return TWCC_SEQERROR;
  connection_->window = std::move(window);
  return TWCC_SUCCESS;
}

TW_UINT16 TwainSource::OnIdentity(const TwainRequest& r) {
  switch (r.msg) {
    case MSG_GET:
      if (!r.data) return Fail(TWCC_BADVALUE);
      std::memcpy(r.data, &source_, sizeof(source_));
      return TWRC_SUCCESS;
    case MSG_OPENDS: {
      if (state_ != 3) return Fail(TWCC_SEQERROR);
      if (app_.Id != 0) return Fail(TWCC_MAXCONNECTIONS);
      if (!r.data) return Fail(TWCC_BADVALUE);
      if (!connection_) {
        connection_ = std::make_unique<TwainConnection>();
        connection_->caps = caps_.get();
        if (EnsureWindow() != TWCC_SUCCESS) {
          BCAM_LOG_ERROR("OnIdentity", "no acquisition window");
          winshared::MuiMessageBox(winshared::UiLanguageId(), nullptr, L"Failed to open.", nullptr,
                                   MB_ICONWARNING | MB_OK);
          // A half-open connection must not remain, or the next MSG_OPENDS would skip creating the
          // window.
          connection_.reset();
          return Fail(TWCC_SEQERROR);
        }
      }
      if (r.origin) {
        app_ = *r.origin;
      } else {
        app_ = {};
      }
      // From here on source_ is the identity the caller passed in; NotifyDsm presents it to the
      // manager as the origin.
      std::memcpy(&source_, r.data, sizeof(source_));
      state_ = 4;
      hostKeepsEvents_ = Contains(app_.Manufacturer, sizeof(app_.Manufacturer), kHostQuirks.manufacturer) &&
                         Contains(app_.ProductFamily, sizeof(app_.ProductFamily), kHostQuirks.family) &&
                         SameName(hostExe_, kHostQuirks.executable);
      return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
      // Closing during a transfer would free the window whose GetImage is still running in
      // CopyImage.
      if (state_ < 4 || state_ > 7 || transferring_) return Fail(TWCC_SEQERROR);
      // Must come before the reset, since DisableUI still calls the connection's window.
      if (state_ >= 5) DisableUI();
      connection_.reset();
      // Entry compares only the Id, so clearing it admits the next application.
      app_.Id = 0;
      state_ = 3;
      return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

void TwainSource::Shutdown(bool processExit) {
  SourceGlobals& g = Globals();
  // The window object goes first; the dialog's own messages then find none.
  if (connection_) connection_->window.reset();
  // At the process's end its windows and their thread are gone already.
  if (g.dialog && !processExit) ::DestroyWindow(g.dialog);
  // DestroyWindow has already led to this through DialogDestroyed; at process exit, where it is
  // not called, this line drops the stale handle.
  g.dialog = nullptr;
  connection_.reset();
  // Last, because the connection holds a plain pointer to this table.
  caps_.reset();
}

bool AttachSource(HMODULE module) {
  SourceGlobals& g = Globals();
  g.module = module;
  if (!SourceSlot()) {
    auto source = std::make_unique<TwainSource>();
    if (!source->Init()) return false;
    SourceSlot() = std::move(source);
  }
  // Two thirds of the screen height at 4:3, in whole numbers: a height of 1080 gives 720 and a
  // width of 960.
  g.previewHeight = ::GetSystemMetrics(SM_CYSCREEN) * 2 / 3;
  g.previewWidth = g.previewHeight * 4 / 3;
  if (HDC screen = ::GetDC(nullptr)) {
    g.dpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
  }
  return true;
}

void DetachSource(bool processExit) {
  if (auto& source = SourceSlot()) {
    // The slot still holds the object here, so messages sent while the dialog is destroyed find it
    // through Source().
    source->Shutdown(processExit);
    source.reset();
  }
}

}  // namespace bcam::twain
