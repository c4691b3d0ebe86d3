#include "source/twain_source.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>

#include "caps/negotiate.h"
#include "foundation/log/log.h"
#include "settings/user_settings.h"
#include "text/translation.h"

namespace bcam::twain {

namespace {

// The host for which the source leaves event processing to the host, and the
// host whose images come with red and blue swapped by default: configuration
// of a build for such hosts; empty texts match no host.
struct HostQuirks {
  const char* manufacturer;
  const char* family;
  const wchar_t* executable;
  const wchar_t* swapExecutable;
};
constexpr HostQuirks kHostQuirks = {"", "", L"", L""};

void CopyText(char (&to)[34], const wchar_t* from) {
  size_t i = 0;
  for (; i + 1 < sizeof(to) && from[i]; ++i) to[i] = static_cast<char>(from[i]);
  to[i] = 0;
}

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
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const wchar_t* name = path;
  for (DWORD i = 0; i < n && path[i]; ++i) {
    if (path[i] == L'\\' || path[i] == L'/') name = path + i + 1;
  }
  wcsncpy(hostExe_, name, 259);
  hostExe_[259] = 0;
  wchar_t setting[300];
  swprintf(setting, 300, L"BGR%ls", hostExe_);
  Globals().swapRedBlue = RegReadBool(setting, SameName(hostExe_, kHostQuirks.swapExecutable)) != 0;

  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  return true;
}

TW_UINT16 TwainSource::Entry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  const TW_UINT32 originId = origin ? origin->Id : 0;
  if (app_.Id != 0 && originId != app_.Id) {
    // Another application while one has the source open: not dispatched,
    // neither the state nor the stored code changes.
    BCAM_LOG_ERROR("DS_Entry", "origin %u while %u has the source open", originId, app_.Id);
    return TWRC_FAILURE;
  }
  if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
    if (hostKeepsEvents_ || !data) return TWRC_NOTDSEVENT;
    auto* event = static_cast<TW_EVENT*>(data);
    HWND dialog = Globals().dialog;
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

TW_UINT16 TwainSource::Dispatch(const TwainRequest& r) {
  const auto in = [this](int lo, int hi) { return state_ >= lo && state_ <= hi; };
  if (r.dg == DG_CONTROL) {
    switch (r.dat) {
      case DAT_CAPABILITY:
        return OnCapability(r);
      case DAT_IDENTITY:
        return OnIdentity(r);
      case DAT_PENDINGXFERS:
        return OnPendingXfers(r);
      case DAT_SETUPMEMXFER: {
        if (!in(4, 6)) return Fail(TWCC_SEQERROR);
        if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
        if (!r.data) return Fail(TWCC_BADVALUE);
        uint32_t w = 0, h = 0;
        if (connection_ && connection_->window) connection_->window->GetImageSize(w, h);
        auto* setup = static_cast<TW_SETUPMEMXFER*>(r.data);
        const uint64_t bytes = static_cast<uint64_t>(w) * h * 3;
        if (bytes == 0 || bytes > 0xFFFFFFFFu) {
          *setup = {16384, 65535, 65535};
        } else {
          const auto b = static_cast<TW_UINT32>(bytes);
          *setup = {b, b, b};
        }
        return TWRC_SUCCESS;
      }
      case DAT_SETUPFILEXFER: {
        if (!in(4, 6)) return Fail(TWCC_SEQERROR);
        if (r.msg != MSG_SET) {
          // Choosing the file with the user belongs to the image transfers.
          return Fail(r.msg == MSG_GET || r.msg == MSG_GETCURRENT || r.msg == MSG_GETDEFAULT ? TWCC_OPERATIONERROR
                                                                                             : TWCC_BADPROTOCOL);
        }
        if (!r.data) return Fail(TWCC_BADVALUE);
        // The host's name may fill all 256 bytes without a terminator.
        const auto* setup = static_cast<const TW_SETUPFILEXFER*>(r.data);
        char name[256];
        const size_t n = strnlen(setup->FileName, 255);
        std::memcpy(name, setup->FileName, n);
        name[n] = 0;
        // The file must be there to be written, or be made.
        HANDLE file = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
          file = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        }
        if (file == INVALID_HANDLE_VALUE) {
          BCAM_LOG_ERROR("OnSetupFileXfer", "%s: %lu", name, ::GetLastError());
          return TWRC_FAILURE;
        }
        ::CloseHandle(file);
        std::memcpy(connection_->fileName, name, n + 1);
        return TWRC_SUCCESS;
      }
      case DAT_STATUS: {
        if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
        if (!r.data) return Fail(TWCC_BADVALUE);
        auto* status = static_cast<TW_STATUS*>(r.data);
        status->ConditionCode = cc_;
        status->Data = 0;
        cc_ = TWCC_SUCCESS;
        return TWRC_SUCCESS;
      }
      case DAT_USERINTERFACE:
        return OnUserInterface(r);
      case DAT_XFERGROUP:
        switch (r.msg) {
          case MSG_GET:
          case MSG_GETCURRENT:
          case MSG_GETDEFAULT:
          case MSG_RESET: {
            if (!r.data) return Fail(TWCC_BADVALUE);
            const TW_UINT32 group = DG_IMAGE;
            std::memcpy(r.data, &group, sizeof(group));
            return TWRC_SUCCESS;
          }
          case MSG_SET:
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    }
    return Fail(TWCC_BADPROTOCOL);
  }
  if (r.dg == DG_IMAGE) return OnImage(r);
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 TwainSource::OnPendingXfers(const TwainRequest& r) {
  auto* pending = static_cast<TW_PENDINGXFERS*>(r.data);
  switch (r.msg) {
    case MSG_GET:
      if (state_ < 4) return Fail(TWCC_SEQERROR);
      if (!pending) return Fail(TWCC_BADVALUE);
      pending->Count = 0;
      return TWRC_SUCCESS;
    case MSG_RESET:
      if (state_ != 6 && state_ != 7) return Fail(TWCC_SEQERROR);
      if (!pending) return Fail(TWCC_BADVALUE);
      pending->Count = 0;
      state_ = 5;
      return TWRC_SUCCESS;
    case MSG_ENDXFER:
      if (pending) pending->Count = 0;
      if (state_ != 7) return Fail(TWCC_SEQERROR);
      if (!pending) return Fail(TWCC_BADVALUE);
      state_ = 6;
      return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 TwainSource::OnImage(const TwainRequest& r) {
  CTWAIN* window = connection_ ? connection_->window.get() : nullptr;
  uint32_t w = 0, h = 0;
  if (window) window->GetImageSize(w, h);
  switch (r.dat) {
    case DAT_IMAGEINFO: {
      if (state_ != 6) return Fail(TWCC_SEQERROR);
      if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
      if (!r.data) return Fail(TWCC_BADVALUE);
      if (w == 0 || h == 0) return Fail(TWCC_OPERATIONERROR);
      auto* info = static_cast<TW_IMAGEINFO*>(r.data);
      *info = {};
      info->ImageWidth = static_cast<TW_INT32>(w);
      info->ImageLength = static_cast<TW_INT32>(h);
      info->SamplesPerPixel = 3;
      for (int i = 0; i < 4; ++i) info->BitsPerSample[i] = 8;
      info->BitsPerPixel = 24;
      info->PixelType = 2;
      return TWRC_SUCCESS;
    }
    case DAT_IMAGELAYOUT:
      switch (r.msg) {
        case MSG_GET:
        case MSG_GETCURRENT:
        case MSG_GETDEFAULT: {
          if (!r.data) return Fail(TWCC_BADVALUE);
          auto* layout = static_cast<TW_IMAGELAYOUT*>(r.data);
          *layout = {};
          layout->Frame.Right = ToFix32(w);
          layout->Frame.Bottom = ToFix32(h);
          return TWRC_SUCCESS;
        }
        case MSG_SET:
        case MSG_RESET:
          return TWRC_SUCCESS;
      }
      return Fail(TWCC_BADPROTOCOL);
    case DAT_IMAGEMEMXFER:
      if (state_ != 6) return Fail(TWCC_BADPROTOCOL);
      // No camera in the window: there is no image to hand over.
      return Fail(TWCC_OPERATIONERROR);
    case DAT_IMAGENATIVEXFER:
      if (state_ != 6) return Fail(TWCC_SEQERROR);
      if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
      return Fail(TWCC_OPERATIONERROR);
    case DAT_IMAGEFILEXFER:
      if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
      return Fail(TWCC_OPERATIONERROR);
    case DAT_PALETTE8: {
      if (!(state_ >= 4 && state_ <= 6)) return Fail(TWCC_SEQERROR);
      if (r.msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
      if (!r.data) return Fail(TWCC_BADVALUE);
      const TW_UINT16 head[2] = {0, 2};  // NumColors 0, PaletteType 2
      std::memcpy(r.data, head, sizeof(head));
      return TWRC_SUCCESS;
    }
  }
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 TwainSource::OnCapability(const TwainRequest& r) {
  return NegotiateCapability(*caps_, static_cast<TW_CAPABILITY*>(r.data), r.msg, app_.ProtocolMajor, app_.ProtocolMinor,
                             cc_);
}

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
          MuiMessageBox(UiLanguageId(), nullptr, L"Failed to open.", nullptr, MB_ICONWARNING | MB_OK);
          connection_.reset();
          return Fail(TWCC_SEQERROR);
        }
      }
      if (r.origin) {
        app_ = *r.origin;
      } else {
        app_ = {};
      }
      std::memcpy(&source_, r.data, sizeof(source_));
      state_ = 4;
      hostKeepsEvents_ = Contains(app_.Manufacturer, sizeof(app_.Manufacturer), kHostQuirks.manufacturer) &&
                         Contains(app_.ProductFamily, sizeof(app_.ProductFamily), kHostQuirks.family) &&
                         SameName(hostExe_, kHostQuirks.executable);
      return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
      if (state_ < 4 || state_ > 7) return Fail(TWCC_SEQERROR);
      if (state_ >= 5) DisableUI();
      connection_.reset();
      app_.Id = 0;
      state_ = 3;
      return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

void TwainSource::DisableUI() {
  SourceGlobals& g = Globals();
  if (g.dialog) {
    if (connection_ && connection_->window) connection_->window->DestroyUI(false);
    HWND dialog = g.dialog;
    ::DestroyWindow(dialog);
    g.dialog = nullptr;
  }
  state_ = 4;
}

void TwainSource::DialogDestroyed() {
  Globals().dialog = nullptr;
  if (connection_) connection_->window.reset();
}

TW_UINT16 TwainSource::OnUserInterface(const TwainRequest& r) {
  SourceGlobals& g = Globals();
  switch (r.msg) {
    case MSG_ENABLEDS: {
      if (state_ != 4) return Fail(TWCC_SEQERROR);
      if (!r.data) return Fail(TWCC_BADVALUE);
      const auto* ui = static_cast<const TW_USERINTERFACE*>(r.data);
      g.parent = static_cast<HWND>(ui->hParent);
      if (EnsureWindow() != TWCC_SUCCESS) return Fail(TWCC_LOWMEMORY);
      HWND owner = g.parent && ::IsWindowVisible(g.parent) ? g.parent : nullptr;
      HWND dialog = ::CreateDialogParamW(g.module, MAKEINTRESOURCEW(kAcquisitionDialog), owner, TwainDlgProc, 0);
      if (!dialog) {
        BCAM_LOG_ERROR("OnUserInterface", "CreateDialogParam: %lu", ::GetLastError());
        return Fail(TWCC_LOWMEMORY);
      }
      g.dialog = dialog;
      state_ = 5;
      if (!ui->ShowUI) {
        NotifyDsm(MSG_XFERREADY);
        return TWRC_SUCCESS;
      }
      RECT work = {};
      ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      RECT ref = work;
      if (g.parent && ::IsWindowVisible(g.parent) && !::IsIconic(g.parent)) ::GetWindowRect(g.parent, &ref);
      RECT box = {};
      ::GetWindowRect(dialog, &box);
      const int w = box.right - box.left, h = box.bottom - box.top;
      int x = (ref.left + ref.right) / 2 - w / 2;
      int y = (ref.top + ref.bottom) / 2 - h / 2;
      if (x < work.left) x = work.left;
      if (x + w > work.right) x = work.right - w;
      if (y < work.top) y = work.top;
      if (y + h > work.bottom) y = work.bottom - h;
      ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
      ::ShowWindow(dialog, SW_SHOW);
      return TWRC_SUCCESS;
    }
    case MSG_DISABLEDS:
      if (state_ < 5 || state_ > 7) return Fail(TWCC_SEQERROR);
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
  if (msg == MSG_XFERREADY) state_ = 6;
  entry(&source_, &app_, DG_CONTROL, DAT_NULL, msg, nullptr);
  return 0;
}

void TwainSource::Shutdown(bool processExit) {
  SourceGlobals& g = Globals();
  // The window object goes first; the dialog's own messages then find none.
  if (connection_) connection_->window.reset();
  // At the process's end its windows and their thread are gone already.
  if (g.dialog && !processExit) ::DestroyWindow(g.dialog);
  g.dialog = nullptr;
  connection_.reset();
  caps_.reset();
}

INT_PTR CALLBACK TwainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  TwainSource* source = Source();
  TwainConnection* connection = source ? source->connection() : nullptr;
  CTWAIN* window = connection ? connection->window.get() : nullptr;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        if (source && (!window || window->LeaveFullScreen() == 0)) source->NotifyDsm(MSG_CLOSEDSREQ);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE && window) window->CloseCamera();
      return FALSE;
    case WM_DESTROY:
      if (window) window->DestroyUI(true);
      return FALSE;
    case WM_NCDESTROY:
      if (source && Globals().dialog == dialog) source->DialogDestroyed();
      if (source && connection) connection->window.reset();
      return FALSE;
    case kXferReadyMessage:
      if (source) source->NotifyDsm(MSG_XFERREADY);
      return TRUE;
  }
  return window ? window->OnMessage(dialog, message, wParam, lParam) : 0;
}

bool AttachSource(HMODULE module) {
  SourceGlobals& g = Globals();
  g.module = module;
  if (!SourceSlot()) {
    auto source = std::make_unique<TwainSource>();
    if (!source->Init()) return false;
    SourceSlot() = std::move(source);
  }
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
    source->Shutdown(processExit);
    source.reset();
  }
}

}  // namespace bcam::twain
