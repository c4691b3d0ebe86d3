/*
 * Drives a camera through the maker's kernel driver: control, pipe and maintenance requests go
 * through Ioctl, which blocks until the driver has finished, while frame reads go through reads_
 * and complete on its watcher thread. Open parses the id, opens the device and starts the watcher,
 * and sets device_ only when all of that succeeded. The other calls take device_ as the sign of
 * being open. Windows errors become UsbIoResult or HRESULT values on the way out.
 */
#include "platform/windows/usb/transport/vendor_driver_transport.h"

#include "foundation/log/log.h"
#include "platform/windows/usb/device/device_paths.h"
#include "platform/windows/usb/transport/win_io.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Turns Ioctl's answer into a transfer outcome; the byte count is kept for failures too.
UsbIoResult Done(DWORD error, DWORD transferred) {
  return error ? UsbFailureOfWin32(error, transferred) : UsbDone(transferred);
}

}  // namespace

VendorDriverTransport::VendorDriverTransport(std::wstring id)
    : id_(std::move(id)), reads_([this](OVERLAPPED* o) { return Fetch(o); }) {}

VendorDriverTransport::~VendorDriverTransport() { Close(); }

HRESULT VendorDriverTransport::Open(bool) {
  if (IsOpen()) return BRISOMATCAM_S_OK;
  uint32_t number = 0;
  uint16_t pid = 0;
  if (!ParseVendorDriverId(id_.c_str(), &number, &pid)) {
    BCAM_LOG_ERROR("NewHandle", "failed to parse path");
    return kPathNotFound;
  }
  const WinIo& io = CurrentWinIo();
  const std::wstring name = VendorDriverDeviceName(id_);
  HANDLE h = io.CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    // Access denied is how a device already in use shows itself here, so it gets the busy code
    // instead of a converted Windows error.
    if (e == ERROR_ACCESS_DENIED) {
      BCAM_LOG_ERROR("NewHandle", "busy");
      return BRISOMATCAM_E_BUSY;
    }
    BCAM_LOG_ERROR("NewHandle", "errno = %u", unsigned(e));
    return e ? HresultFromWin32(e) : BRISOMATCAM_E_FAIL;
  }
  if (!reads_.Start()) {
    BCAM_LOG_ERROR("NewHandle", "errno = %u, events", unsigned(GetLastError()));
    // device_ is not set yet, so Close would do nothing and the handle has to be closed here.
    io.CloseHandle(h);
    return BRISOMATCAM_E_OUTOFMEMORY;
  }
  device_ = h;
  return BRISOMATCAM_S_OK;
}

void VendorDriverTransport::Close() {
  if (device_ == INVALID_HANDLE_VALUE) return;
  // Reads still out would write into buffers their owner is about to free.
  if (reads_.AnyWatched()) Ioctl32(IOCTL_VASKCAM_ABORT_PIPE, 0);
  // The watcher is joined before the handle is closed because Fetch asks for results on device_.
  reads_.Stop();
  CurrentWinIo().CloseHandle(device_);
  device_ = INVALID_HANDLE_VALUE;
}

bool VendorDriverTransport::IsOpen() const { return device_ != INVALID_HANDLE_VALUE; }

// Sends one request and waits for its end, so the caller's buffers and the local record need to
// live only for the call. `transferred` is set to 0 first and later to the count, also when the
// request fails.
DWORD VendorDriverTransport::Ioctl(DWORD code, const void* in, DWORD inBytes, void* out, DWORD outBytes,
                                   DWORD* transferred) {
  if (transferred) *transferred = 0;
  if (device_ == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  const WinIo& io = CurrentWinIo();
  // The handle is overlapped: every request carries a record of its own and
  // is waited for here.
  OVERLAPPED o{};
  // An event of its own keeps this wait apart from frame reads that are pending on the same
  // handle.
  o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!o.hEvent) return GetLastError();
  DWORD n = 0;
  DWORD error = 0;
  if (!io.DeviceIoControl(device_, code, const_cast<void*>(in), inBytes, out, outBytes, &n, &o)) {
    error = GetLastError();
    // Pending is no failure: TRUE makes the call wait for the end, and only then is the real error
    // known.
    if (error == ERROR_IO_PENDING) error = io.GetOverlappedResult(device_, &o, &n, TRUE) ? 0 : GetLastError();
  }
  CloseHandle(o.hEvent);
  if (transferred) *transferred = n;
  return error;
}

HRESULT VendorDriverTransport::ReadDeviceInfo(UsbDeviceInfo& info) {
  uint8_t d[kUsbDeviceDescriptorBytes] = {};
  DWORD n = 0;
  DWORD e = Ioctl(IOCTL_VASKCAM_DESCRIPTOR, nullptr, 0, d, sizeof d, &n);
  // A short answer counts as an error, since the ids would otherwise be taken from zero bytes of
  // `d`; `info` stays untouched.
  if (e == 0 && n < sizeof d) e = ERROR_BAD_LENGTH;
  if (e) {
    BCAM_LOG_ERROR("PostNewHandle", "errno = %u", unsigned(e));
    return HresultFromWin32(e);
  }
  info = UsbDeviceInfoOfDescriptor(d);
  return BRISOMATCAM_S_OK;
}

UsbIoResult VendorDriverTransport::Control(const UsbSetup& setup, void* data) {
  if (!IsOpen()) return UsbNotOpen();
  // For example, requestType 0xC0, request 0x10, value 0x1234 and index 1 give 1, 2, 0, 0, 0x10,
  // 0, 0x34, 0x12, 1, 0.
  const uint8_t record[kVaskcamControlRecordBytes] = {uint8_t((setup.requestType & 0x80) ? 1 : 0),
                                                      2,
                                                      0,
                                                      0,
                                                      setup.request,
                                                      0,
                                                      uint8_t(setup.value),
                                                      uint8_t(setup.value >> 8),
                                                      uint8_t(setup.index),
                                                      uint8_t(setup.index >> 8)};
  DWORD n = 0;
  // The record fills the input buffer, so `data` takes the output position for both directions;
  // byte 0 of the record says which one is meant. Without `data` the length sent is 0, whatever
  // the setup says.
  const DWORD e = Ioctl(IOCTL_VASKCAM_CONTROL, record, sizeof record, data, data ? setup.length : 0, &n);
  return Done(e, n);
}

UsbIoResult VendorDriverTransport::Fetch(OVERLAPPED* o) {
  DWORD n = 0;
  // FALSE: the watcher calls this only after the read's event was signalled, so there is nothing
  // to wait for.
  if (CurrentWinIo().GetOverlappedResult(device_, o, &n, FALSE)) return Done(0, n);
  return UsbFailureOfWin32(GetLastError(), n);
}

UsbIoResult VendorDriverTransport::SubmitBulkIn(uint8_t, uint32_t slot, void* buffer, uint32_t length,
                                                UsbCompletionSink& sink) {
  // The bound is kUsbMaxReadSlots, not kSlots, which keeps frame reads out of the event-pipe slot.
  if (!IsOpen() || slot >= kUsbMaxReadSlots) return UsbNotOpen();
  const WinIo& io = CurrentWinIo();
  return reads_.Submit(slot, sink, [&](OVERLAPPED* o) -> DWORD {
    // No count is taken here, since the read may still be pending; Fetch gets it later. `buffer`
    // must stay valid until then.
    return io.ReadFile(device_, buffer, length, nullptr, o) ? 0 : GetLastError();
  });
}

UsbIoResult VendorDriverTransport::BulkRead(uint8_t endpoint, void* buffer, uint32_t length, port::Event*) {
  if (!IsOpen()) return UsbNotOpen();
  // The driver counts pipes from 0 without the direction bit: endpoint 0x82 becomes pipe 1. An
  // endpoint number of 0 would wrap around.
  const uint32_t pipe = uint32_t(endpoint & 0x7F) - 1;
  DWORD n = 0;
  UsbIoResult r = Done(Ioctl(IOCTL_VASKCAM_PIPE_READ, &pipe, sizeof pipe, buffer, length, &n), n);
  if (r.osError == ERROR_INVALID_FUNCTION) r.hr = BRISOMATCAM_E_INVALIDARG;
  return r;
}

UsbIoResult VendorDriverTransport::BulkWrite(uint8_t endpoint, const void* data, uint32_t length) {
  if (!IsOpen()) return UsbNotOpen();
  const uint32_t pipe = endpoint;
  DWORD n = 0;
  // The pipe number fills the input buffer, so the bytes to send go in the output position, whose
  // type is not const.
  return Done(Ioctl(IOCTL_VASKCAM_PIPE_WRITE, &pipe, sizeof pipe, const_cast<void*>(data), length, &n), n);
}

UsbIoResult VendorDriverTransport::AbortPipe(uint8_t) {
  if (!IsOpen()) return UsbNotOpen();
  return Done(Ioctl32(IOCTL_VASKCAM_ABORT_PIPE, 0), 0);
}

UsbIoResult VendorDriverTransport::ResetPipe(uint8_t) {
  // With no open device there is nothing to reset, and that counts as success.
  if (!IsOpen()) return UsbIoResult{};
  // The driver's reset never tells of a removed device; a failure is only
  // logged by the caller.
  UsbIoResult r = Done(Ioctl32(IOCTL_VASKCAM_RESET_PIPE, 0), 0);
  if (r.status == UsbIoStatus::NoDevice) r.status = UsbIoStatus::Other;
  return r;
}

bool VendorDriverTransport::IsDeviceGone(const UsbIoResult& failure) {
  // Only error 31 is ambiguous enough to ask the driver about. If the query itself fails or
  // returns no byte, the device counts as present.
  if (failure.osError != ERROR_GEN_FAILURE || !IsOpen()) return false;
  uint8_t removed = 0;
  DWORD n = 0;
  return Ioctl(IOCTL_VASKCAM_REMOVED, nullptr, 0, &removed, sizeof removed, &n) == 0 && n >= 1 && removed != 0;
}

HRESULT VendorDriverTransport::ResetPort() {
  if (!IsOpen()) return BRISOMATCAM_E_UNEXPECTED;
  return HresultFromWin32(Ioctl(IOCTL_VASKCAM_RESET_PORT, nullptr, 0, nullptr, 0));
}

// Brings the interface to its working setting unless the driver says it is there already. A
// negative or short state, or a failed query, ends in E_FAIL; a positive one needs no work; 0
// leads to select, pause and completion, in that order. Only the state query decides the result.
HRESULT VendorDriverTransport::SetUpInterface() {
  // Starts at -1 so that a query that writes nothing is logged and treated as a failure.
  int32_t state = -1;
  DWORD n = 0;
  if (Ioctl(IOCTL_VASKCAM_INTERFACE_STATE, nullptr, 0, &state, sizeof state, &n) != 0 || n < sizeof state ||
      state < 0) {
    BCAM_LOG_ERROR("SetInterface", "state = %d", int(state));
    return BRISOMATCAM_E_FAIL;
  }
  if (state > 0) return BRISOMATCAM_S_OK;
  BCAM_LOG_DEBUG("SetInterface", "%hhu", uint8_t(1));
  const uint8_t alternate[2] = {0, 1};
  Ioctl(IOCTL_VASKCAM_SELECT_ALTERNATE, alternate, sizeof alternate, nullptr, 0);
  port::SleepMs(kInterfacePauseMs);
  Ioctl32(IOCTL_VASKCAM_INTERFACE_DONE, 1);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
