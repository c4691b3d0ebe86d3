/*
 * Opens each WinUSB device file once and lends its file and WinUSB handles, by reference count, to
 * callers who ask for the same file name. An acquire either joins the existing entry or opens the
 * file, initialises WinUSB on it and adds an entry; a failed open adds none. Release finds the
 * entry by its device handle, so an acquirer must keep that handle and its `trivial` flag and hand
 * both back.
 */
#include "platform/windows/usb/transport/handle_map.h"

#include <map>
#include <mutex>

#include "foundation/log/log.h"
#include "platform/windows/usb/transport/win_io.h"
#include "platform/windows/usb/transport/winusb_api.h"

namespace bcam {

namespace {

constexpr DWORD kErrorBusy = ERROR_BUSY;  // 170

struct Entry {
  HANDLE device;
  WINUSB_INTERFACE_HANDLE iface;
  DWORD error;
  // 1 while no exclusive holder has the entry; trivial holders leave it as it is.
  uint8_t freeForExclusive;
  uint16_t refs;
};

struct HandleMap {
  std::mutex mutex;
  std::map<std::wstring, Entry> entries;
};

HandleMap& Map() {
  static HandleMap map;
  return map;
}

}  // namespace

UsbHandlePair UsbHandleMapAcquire(const std::wstring& fileName, bool trivial) {
  BCAM_LOG_VERBOSE("acquire", "%ls, trivial = %d", fileName.c_str(), int(trivial));
  HandleMap& map = Map();
  std::lock_guard<std::mutex> lock(map.mutex);
  UsbHandlePair out;
  auto it = map.entries.find(fileName);
  if (it != map.entries.end()) {
    Entry& e = it->second;
    if (!trivial) {
      // For example, a camera opens the device (flag 0, refs 1) and an accessory joins (refs 2); a
      // second camera now gets 170. When the first camera releases, refs is 1 and the flag 1, so
      // the next camera can join.
      if (!e.freeForExclusive) {
        BCAM_LOG_ERROR("acquire", "busy");
        out.error = kErrorBusy;
        return out;
      }
      e.freeForExclusive = 0;
    }
    ++e.refs;
    BCAM_LOG_DEBUG("acquire", "handle = %p, ref = %hu", e.device, e.refs);
    out.device = e.device;
    out.iface = e.iface;
    return out;
  }

  const WinIo& io = CurrentWinIo();
  // Share mode 0 refuses a second open of the file, so later users must get these handles from the
  // map.
  HANDLE device = io.CreateFileW(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    out.error = GetLastError();
    BCAM_LOG_ERROR("acquire", "errno = %u, createfile", unsigned(out.error));
    return out;
  }
  const WinUsbApi& api = WinUsbFunctions();
  WINUSB_INTERFACE_HANDLE iface = nullptr;
  if (!api.complete || !api.Initialize(device, &iface)) {
    out.error = api.complete ? GetLastError() : DWORD(ERROR_PROC_NOT_FOUND);
    if (out.error == 0) out.error = ERROR_GEN_FAILURE;
    // Closed only after the error was read, since CloseHandle may change the last error.
    io.CloseHandle(device);
    BCAM_LOG_ERROR("acquire", "errno = %u, initialize", unsigned(out.error));
    return out;
  }
  BCAM_LOG_DEBUG("acquire", "ok, handle = %p", device);
  map.entries.emplace(fileName, Entry{device, iface, 0, uint8_t(trivial ? 1 : 0), 1});
  out.device = device;
  out.iface = iface;
  return out;
}

void UsbHandleMapRelease(HANDLE device, bool trivial) {
  if (device == INVALID_HANDLE_VALUE) return;
  HandleMap& map = Map();
  std::lock_guard<std::mutex> lock(map.mutex);
  for (auto it = map.entries.begin(); it != map.entries.end(); ++it) {
    Entry& e = it->second;
    if (e.device != device) continue;
    if (e.refs <= 1) {
      // The WinUSB handle was made on the file handle, so it is freed first.
      WinUsbFunctions().Free(e.iface);
      CurrentWinIo().CloseHandle(e.device);
      map.entries.erase(it);
    } else {
      --e.refs;
      if (!trivial) e.freeForExclusive = 1;
    }
    return;
  }
}

uint16_t UsbHandleMapRefs(const std::wstring& fileName, bool* freeForExclusive) {
  HandleMap& map = Map();
  std::lock_guard<std::mutex> lock(map.mutex);
  auto it = map.entries.find(fileName);
  if (freeForExclusive) *freeForExclusive = it != map.entries.end() && it->second.freeForExclusive;
  return it == map.entries.end() ? 0 : it->second.refs;
}

}  // namespace bcam
