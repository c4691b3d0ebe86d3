/*
 * Drives a device through WinUSB with handles borrowed from the shared handle map. Frame reads are
 * submitted to reads_ and end in the caller's sink; BulkRead uses the same path with its own slot
 * and sink, then waits, which makes it blocking yet stoppable. Control and write calls block
 * inside WinUSB. Open must succeed before any transfer, and Close undoes it in the order abort,
 * stop the watcher, release the handles.
 */
#include "platform/windows/usb/transport/winusb_transport.h"

#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "platform/windows/usb/device/device_paths.h"
#include "platform/windows/usb/transport/handle_map.h"
#include "platform/windows/usb/transport/win_io.h"
#include "platform/windows/usb/transport/winusb_api.h"
#include "port/event.h"

namespace bcam {

namespace {

// Upper limit in milliseconds for BulkRead to wait until its cancelled read has ended.
constexpr int64_t kAbortedReadWaitMs = 5000;  // for a cancelled event-pipe read
// Retry buffers up to this size live on the stack, larger ones on the heap.
constexpr size_t kStackRetryBytes = 4096;

}  // namespace

// fileName_ is computed from path_, so path_ must be declared before it. The sink passes
// event-pipe completions to pipeDone_, where BulkRead waits.
WinUsbTransport::WinUsbTransport(std::wstring path)
    : path_(std::move(path)), fileName_(WinUsbFileName(path_)), reads_([this](OVERLAPPED* o) { return Fetch(o); }) {
  pipeSink_.target = &pipeDone_;
}

WinUsbTransport::~WinUsbTransport() { Close(); }

HRESULT WinUsbTransport::Open(bool trivial) {
  if (IsOpen()) return BRISOMATCAM_S_OK;
  uint16_t vid = 0, pid = 0;
  if (!ParseWinUsbPath(path_.c_str(), &vid, &pid)) {
    BCAM_LOG_ERROR("NewHandle", "failed to parse path");
    return kPathNotFound;
  }
  const UsbHandlePair pair = UsbHandleMapAcquire(fileName_, trivial);
  if (pair.device == INVALID_HANDLE_VALUE) {
    // Only access denied gets the busy code here; the map's own 170 goes through the conversion
    // below and gives 0x800700AA.
    if (pair.error == ERROR_ACCESS_DENIED) {
      BCAM_LOG_ERROR("NewHandle", "busy");
      return BRISOMATCAM_E_BUSY;
    }
    BCAM_LOG_ERROR("NewHandle", "errno = %u", unsigned(pair.error));
    return pair.error ? HresultFromWin32(pair.error) : BRISOMATCAM_E_FAIL;
  }
  if (!reads_.Start()) {
    BCAM_LOG_ERROR("NewHandle", "errno = %u, events", unsigned(GetLastError()));
    // The handles were already acquired, so they go back with the same `trivial` flag; otherwise
    // the entry would stay referenced.
    UsbHandleMapRelease(pair.device, trivial);
    return BRISOMATCAM_E_OUTOFMEMORY;
  }
  // Kept for Close, because the map must be told on release how the device was acquired.
  trivial_ = trivial;
  device_ = pair.device;
  iface_ = pair.iface;
  // The raw-io marks belong to one opening, so each pipe is set up afresh.
  rawIo_.reset();
  ULONG timeout = kControlTimeoutMs;
  // Pipe 0 is the control pipe. A refused policy is only logged, and the open still succeeds.
  if (!WinUsbFunctions().SetPipePolicy(iface_, 0, PIPE_TRANSFER_TIMEOUT, sizeof timeout, &timeout) && LogErrorOn())
    LogPrintf("%s: errno = %u, policy", "NewHandle", unsigned(GetLastError()));
  return BRISOMATCAM_S_OK;
}

void WinUsbTransport::Close() {
  if (device_ == INVALID_HANDLE_VALUE) return;
  // Reads still out would write into buffers their owner is about to free.
  if (reads_.AnyWatched()) {
    // Walks the IN endpoints 0x81 to 0x8F and aborts those that RawIoOnce marked for frame reads:
    // 0x81 is looked up as rawIo_[1].
    for (uint8_t ep = 0x81; ep < 0x90; ++ep)
      if (rawIo_[ep & 0x0F]) WinUsbFunctions().AbortPipe(iface_, ep);
  }
  // The watcher must end before the release, since Fetch uses iface_ and the last release frees
  // it.
  reads_.Stop();
  UsbHandleMapRelease(device_, trivial_);
  device_ = INVALID_HANDLE_VALUE;
  iface_ = nullptr;
}

bool WinUsbTransport::IsOpen() const { return device_ != INVALID_HANDLE_VALUE; }

HRESULT WinUsbTransport::ReadDeviceInfo(UsbDeviceInfo& info) {
  if (!iface_) return BRISOMATCAM_E_UNEXPECTED;
  uint8_t d[kUsbDeviceDescriptorBytes] = {};
  ULONG n = 0;
  const bool ok = WinUsbFunctions().GetDescriptor(iface_, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, d, sizeof d, &n);
  if (!ok || n < sizeof d) {
    // A successful but short answer sets no last error, so it gets one of its own.
    const DWORD e = ok ? DWORD(ERROR_BAD_LENGTH) : GetLastError();
    BCAM_LOG_ERROR("PostNewHandle", "errno = %u", unsigned(e));
    return HresultFromWin32(e ? e : ERROR_GEN_FAILURE);
  }
  info = UsbDeviceInfoOfDescriptor(d);
  return BRISOMATCAM_S_OK;
}

// Tries the transfer with the caller's buffer first and, if that fails and there is data, once
// more through a local copy. The reported error is that of the last attempt.
UsbIoResult WinUsbTransport::Control(const UsbSetup& setup, void* data) {
  if (!iface_) return UsbNotOpen();
  const WinUsbApi& api = WinUsbFunctions();
  WINUSB_SETUP_PACKET packet{setup.requestType, setup.request, setup.value, setup.index, setup.length};
  ULONG n = 0;
  if (api.ControlTransfer(iface_, packet, static_cast<PUCHAR>(data), setup.length, &n, nullptr)) {
    return UsbDone(n);
  }
  DWORD e = GetLastError();
  if (data) {
    // Once more through a buffer of our own, rounded up to 16 bytes; what an
    // IN request received there goes back to the caller.
    const size_t size = (size_t(setup.length ? setup.length : 1) + 15) & ~size_t(15);
    uint8_t stackBuffer[kStackRetryBytes];
    std::vector<uint8_t> heapBuffer;
    uint8_t* retry = stackBuffer;
    // A length of 18 rounds up to 32 and 0 to 16; 4096 still fits the stack buffer, while 4097
    // becomes 4112 and goes to the heap. The transfer itself still asks for the original length.
    if (size > sizeof stackBuffer) {
      heapBuffer.resize(size);
      retry = heapBuffer.data();
    }
    // Copied for both directions: an OUT request needs its payload in the new buffer.
    std::memcpy(retry, data, setup.length);
    n = 0;
    if (api.ControlTransfer(iface_, packet, retry, setup.length, &n, nullptr)) {
      // The copy is capped at the requested length, so the caller's buffer cannot be overrun.
      if (setup.requestType & 0x80) std::memcpy(data, retry, n < setup.length ? n : setup.length);
      return UsbDone(n);
    }
    e = GetLastError();
  }
  return UsbFailureOfWin32(e, n);
}

UsbIoResult WinUsbTransport::Fetch(OVERLAPPED* o) {
  DWORD n = 0;
  if (WinUsbFunctions().GetOverlappedResult(iface_, o, &n, FALSE)) {
    return UsbDone(n);
  }
  return UsbFailureOfWin32(GetLastError(), n);
}

void WinUsbTransport::RawIoOnce(uint8_t endpoint) {
  const size_t pipe = endpoint & 0x0F;
  if (rawIo_[pipe]) return;
  // Marked before the call, so a refused policy is logged once per opening and not tried again at
  // each frame read.
  rawIo_[pipe] = true;
  UCHAR on = TRUE;
  if (!WinUsbFunctions().SetPipePolicy(iface_, endpoint, RAW_IO, sizeof on, &on) && LogErrorOn())
    LogPrintf("%s: errno = %u, raw io", "NewHandle", unsigned(GetLastError()));
}

UsbIoResult WinUsbTransport::SubmitBulkIn(uint8_t endpoint, uint32_t slot, void* buffer, uint32_t length,
                                          UsbCompletionSink& sink) {
  // The event-pipe slot lies just past this bound and is left to BulkRead.
  if (!iface_ || slot >= kUsbMaxReadSlots) return UsbNotOpen();
  RawIoOnce(endpoint);
  const WinUsbApi& api = WinUsbFunctions();
  return reads_.Submit(slot, sink, [&](OVERLAPPED* o) -> DWORD {
    return api.ReadPipe(iface_, endpoint, static_cast<PUCHAR>(buffer), length, nullptr, o) ? 0 : GetLastError();
  });
}

UsbIoResult WinUsbTransport::BulkRead(uint8_t endpoint, void* buffer, uint32_t length, port::Event* stop) {
  if (!iface_) return UsbNotOpen();
  const WinUsbApi& api = WinUsbFunctions();
  // Cleared before the submit: the watcher may deliver at once, and clearing later would wipe out
  // that completion.
  pipeDone_.Clear();
  UsbIoResult r = reads_.Submit(OverlappedReads::kPipeSlot, pipeSink_, [&](OVERLAPPED* o) -> DWORD {
    return api.ReadPipe(iface_, endpoint, static_cast<PUCHAR>(buffer), length, nullptr, o) ? 0 : GetLastError();
  });
  if (!r.ok()) {
    // The read can be refused at its start or fail on completion, so this mapping is made in both
    // places.
    if (r.osError == ERROR_INVALID_FUNCTION) r.hr = BRISOMATCAM_E_INVALIDARG;
    return r;
  }
  if (pipeDone_.Wait(0, stop, port::kWaitForever) < 0) {
    // Stopped: cancel the read and let it finish before its buffer goes.
    api.AbortPipe(iface_, endpoint);
    // Waits without `stop`, which may still be signalled and would end the wait at once.
    pipeDone_.Wait(0, nullptr, kAbortedReadWaitMs);
    // Whatever the read returned is dropped; a stopped call reports Aborted even if data arrived
    // in the meantime.
    pipeDone_.Take(0, r);
    UsbIoResult aborted;
    aborted.status = UsbIoStatus::Aborted;
    aborted.hr = BRISOMATCAM_E_UNEXPECTED;
    aborted.osError = ERROR_OPERATION_ABORTED;
    return aborted;
  }
  pipeDone_.Take(0, r);
  if (!r.ok() && r.osError == ERROR_INVALID_FUNCTION) r.hr = BRISOMATCAM_E_INVALIDARG;
  return r;
}

UsbIoResult WinUsbTransport::BulkWrite(uint8_t endpoint, const void* data, uint32_t length) {
  if (!iface_) return UsbNotOpen();
  ULONG n = 0;
  if (WinUsbFunctions().WritePipe(iface_, endpoint, static_cast<PUCHAR>(const_cast<void*>(data)), length, &n,
                                  nullptr)) {
    return UsbDone(n);
  }
  return UsbFailureOfWin32(GetLastError(), n);
}

UsbIoResult WinUsbTransport::AbortPipe(uint8_t endpoint) {
  if (!iface_) return UsbNotOpen();
  if (WinUsbFunctions().AbortPipe(iface_, endpoint)) return UsbIoResult{};
  return UsbFailureOfWin32(GetLastError());
}

UsbIoResult WinUsbTransport::ResetPipe(uint8_t endpoint) {
  if (!iface_) return UsbIoResult{};
  if (WinUsbFunctions().ResetPipe(iface_, endpoint)) return UsbIoResult{};
  // The general mapping makes Failure of error 31 and Other of ERROR_BAD_COMMAND; for a reset both
  // are changed below.
  UsbIoResult r = UsbFailureOfWin32(GetLastError());
  // A pipe that cannot be reset with these errors belongs to a removed device.
  if (r.osError == ERROR_BAD_COMMAND || r.osError == ERROR_GEN_FAILURE) r.status = UsbIoStatus::NoDevice;
  return r;
}

// Makes no query of its own: removal shows as the NoDevice status, from ERROR_DEVICE_NOT_CONNECTED
// or from ResetPipe.
bool WinUsbTransport::IsDeviceGone(const UsbIoResult&) { return false; }

}  // namespace bcam
