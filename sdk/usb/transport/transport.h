// The seam between the USB device class and the operating system's USB stack.
//
// One UsbTransport object stands for one device path of one CUsb object. The
// Linux build implements it on libusb, the Windows build on WinUSB and the
// vendor kernel driver; tests implement it with a simulated camera. Everything
// above it (command words, device checks, storage, the frame-reading loop) is
// shared by every build.
//
// Results: every transfer answers a UsbIoResult. `status` classifies the
// outcome for the shared code; `hr` is the failure as this system reports it
// (the transport's own mapping of its native error); `osError` is the native
// error number, written into log lines only.
//
// Threads: Control, BulkRead and BulkWrite may be called from any thread at
// the same time (no lock in the shared code). SubmitBulkIn, AbortPipe and
// ResetPipe are called by the grab thread only, AbortPipe and ResetPipe while
// control requests run on other threads. Completions of submitted reads may be
// delivered on any thread, also inside SubmitBulkIn and AbortPipe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"

namespace bcam {

namespace port {
class Event;
}

enum class UsbIoStatus : uint8_t {
  Ok,
  Timeout,   // control or transfer time-out (counted as a request failure)
  Failure,   // general device failure (counted as a request failure)
  Stall,     // the endpoint answered with a stall (halt)
  NoDevice,  // the device is gone
  Aborted,   // cancelled by AbortPipe or a stop
  Other,     // any other error; see hr
};

struct UsbIoResult {
  UsbIoStatus status = UsbIoStatus::Ok;
  uint32_t transferred = 0;  // bytes moved
  HRESULT hr = BRISOMATCAM_S_OK;
  uint32_t osError = 0;
  bool ok() const { return status == UsbIoStatus::Ok; }
};

// A control setup packet.
struct UsbSetup {
  uint8_t requestType;  // 0xC0 vendor IN, 0x40 vendor OUT
  uint8_t request;
  uint16_t value;
  uint16_t index;
  uint16_t length;
};

// The fields of the device descriptor the device class reads.
struct UsbDeviceInfo {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t bcdDevice = 0;
};

// Receives the completions of the asynchronous frame-pipe reads, exactly one
// per successful SubmitBulkIn.
class UsbCompletionSink {
 public:
  virtual void Complete(uint32_t slot, const UsbIoResult& result) = 0;

 protected:
  ~UsbCompletionSink() = default;
};

class CUsb;

// Frame reading of a transport's own, in place of the device class's shared
// loop (the Linux build reads frames with completions that assemble the
// frame as they arrive). Same arguments and results as CUsb::UsbGrabFrame.
class UsbFrameReader {
 public:
  virtual int Grab(CUsb& device, void* frame, port::Event* stop, uint32_t frameSize, uint32_t timeoutMs) = 0;

 protected:
  ~UsbFrameReader() = default;
};

class UsbTransport {
 public:
  virtual ~UsbTransport() = default;

  // Opens the device. trivial: share a device another object holds.
  // Failures: 0x80070002 path does not parse, 0x800700AA busy, E_FAIL, or
  // the native error as HRESULT.
  virtual HRESULT Open(bool trivial) = 0;
  // Releases the device; waits for nothing. No effect when not open.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Reads the device descriptor of the open device.
  virtual HRESULT ReadDeviceInfo(UsbDeviceInfo& info) = 0;

  // Synchronous vendor control transfer on the default pipe; `data` holds
  // setup.length bytes (sent for OUT, received for IN).
  virtual UsbIoResult Control(const UsbSetup& setup, void* data) = 0;

  // Synchronous bulk transfers on other pipes (event pipe, pipe writes).
  // endpoint: the address (bit 7 set for IN). BulkRead ends with Aborted when
  // `stop` (may be null) is set while it waits.
  virtual UsbIoResult BulkRead(uint8_t endpoint, void* buffer, uint32_t length, port::Event* stop) = 0;
  virtual UsbIoResult BulkWrite(uint8_t endpoint, const void* data, uint32_t length) = 0;

  // Starts one read of `length` bytes into `buffer` on the frame pipe for
  // read slot `slot` (0..25, one read per slot at a time). Ok: the read is in
  // flight and its completion goes to `sink`. A failure means nothing was
  // started and nothing will complete.
  virtual UsbIoResult SubmitBulkIn(uint8_t endpoint, uint32_t slot, void* buffer, uint32_t length,
                                   UsbCompletionSink& sink) = 0;
  // Cancels every read in flight on the pipe; each completes (Aborted, or
  // with data that had already arrived).
  virtual UsbIoResult AbortPipe(uint8_t endpoint) = 0;
  // Resets the pipe (clears a halt). status NoDevice: the device is gone.
  virtual UsbIoResult ResetPipe(uint8_t endpoint) = 0;
  // Whether a failure with this native error means the device was removed.
  virtual bool IsDeviceGone(const UsbIoResult& failure) = 0;
  // A receive buffer of `size` bytes for read slot `slot` that the transport
  // provides (memory the kernel receives into, when `zeroCopy` is asked for
  // and can be had); null: the caller allocates its own. A provided buffer
  // is given back with ReleaseReadBuffer while the transport is open.
  virtual uint8_t* ProvideReadBuffer(uint32_t slot, uint32_t size, bool zeroCopy) { return nullptr; }
  virtual void ReleaseReadBuffer(uint32_t slot) {}
  // The transport's own frame reading; null: the shared loop.
  virtual UsbFrameReader* FrameReader() { return nullptr; }
  // Resets the USB port (logged by the caller); E_NOTIMPL where none exists.
  virtual HRESULT ResetPort() { return BRISOMATCAM_E_NOTIMPL; }
  // Sets up the device's streaming interface at open where the route needs
  // it (the Windows vendor driver); E_FAIL when the device cannot tell its
  // interface state.
  virtual HRESULT SetUpInterface() { return BRISOMATCAM_S_OK; }
};

// Makes the transport of a device path; null when the build has none. Each
// platform registers its own; tests install simulated ones.
using UsbTransportFactory = std::function<std::unique_ptr<UsbTransport>(const IdText& path)>;

// Installs `factory` (empty: none) and answers the previous one.
UsbTransportFactory SetUsbTransportFactory(UsbTransportFactory factory);
// A transport from the installed factory, or null.
std::unique_ptr<UsbTransport> MakeUsbTransport(const IdText& path);

}  // namespace bcam
