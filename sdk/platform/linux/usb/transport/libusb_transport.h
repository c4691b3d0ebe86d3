// The USB transport of the Linux build, on libusb.
//
// Every object owns a private libusb context and an event thread that
// handles that context's events while the device is open; completions of
// asynchronous reads (SubmitBulkIn, BulkRead) run on that thread.
//
// Lock order: mutex_ only; it is never held while calling into a sink.
#pragma once

#include <libusb.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/linux/usb/transport/libusb_api.h"
#include "usb/transport/framing.h"
#include "usb/transport/transport.h"

namespace bcam {

// Opens the device an id names (bus number, address, vendor and product id
// compared; the port is not) in a new private context and claims interface 0
// (a kernel driver is detached). On success *ctx and *handle are set; on
// failure whatever was set (context, handle) is for the caller to release.
// Codes: E_INVALIDARG id does not parse, E_FAIL no such device, else the
// libusb error as HRESULT (busy: 0x800700AA).
HRESULT UsbOpen(const char* id, libusb_context** ctx, libusb_device_handle** handle, uint16_t* vendorId,
                uint16_t* productId);
// The same through `api`.
HRESULT UsbOpen(const LibusbApi& api, const char* id, libusb_context** ctx, libusb_device_handle** handle,
                uint16_t* vendorId, uint16_t* productId);

// A receive buffer of the frame pipe.
struct UsbReadBuffer {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  bool deviceMemory = false;  // usbfs memory of the open device
};

class LibusbTransport final : public UsbTransport {
 public:
  explicit LibusbTransport(std::string id, const LibusbApi& api = SystemLibusb());
  ~LibusbTransport() override;

  HRESULT Open(bool trivial) override;
  void Close() override;
  bool IsOpen() const override;
  HRESULT ReadDeviceInfo(UsbDeviceInfo& info) override;
  UsbIoResult Control(const UsbSetup& setup, void* data) override;
  UsbIoResult BulkRead(uint8_t endpoint, void* buffer, uint32_t length, port::Event* stop) override;
  UsbIoResult BulkWrite(uint8_t endpoint, const void* data, uint32_t length) override;
  UsbIoResult SubmitBulkIn(uint8_t endpoint, uint32_t slot, void* buffer, uint32_t length,
                           UsbCompletionSink& sink) override;
  UsbIoResult AbortPipe(uint8_t endpoint) override;
  UsbIoResult ResetPipe(uint8_t endpoint) override;
  bool IsDeviceGone(const UsbIoResult& failure) override;
  HRESULT ResetPort() override;
  // Frames are read by AsyncFrameGrab (async_frame_grab.h).
  UsbFrameReader* FrameReader() override;

  // Receive buffer `index` of `size` bytes: usbfs device memory (the kernel
  // receives straight into it) when `zeroCopy` is asked for, the kernel can
  // give it, the size is whole 512-byte packets and the device is attached;
  // otherwise, or when the device memory cannot be had, ordinary memory
  // aligned to 1024 bytes. data is null when neither can be had.
  UsbReadBuffer AllocReadBuffer(uint32_t index, uint32_t size, bool zeroCopy);
  // Gives a buffer back (device memory to the device it came from, so before
  // Close); clears it.
  void FreeReadBuffer(UsbReadBuffer& buffer);

  // The seam's buffers of the device class: AllocReadBuffer per slot, kept
  // here and given back at the latest by Close.
  uint8_t* ProvideReadBuffer(uint32_t slot, uint32_t size, bool zeroCopy) override;
  void ReleaseReadBuffer(uint32_t slot) override;
  const UsbReadBuffer& ProvidedBuffer(uint32_t slot) const { return provided_[slot]; }

  // The time-out of a vendor control request.
  static constexpr unsigned kControlTimeoutMs = 2000;
  // How often a waiting BulkRead looks at its stop event.
  static constexpr int64_t kStopSliceMs = 250;

 private:
  struct Slot {
    LibusbTransport* owner = nullptr;
    uint32_t index = 0;
    libusb_transfer* transfer = nullptr;
    UsbCompletionSink* sink = nullptr;  // null: a BulkRead waits for it
    bool busy = false;
    bool done = false;
    UsbIoResult result;
  };
  static constexpr uint32_t kPipeReadSlot = kUsbMaxReadSlots;  // the slot of BulkRead

  static void LIBUSB_CALL OnTransfer(libusb_transfer* transfer);
  UsbIoResult Submit(uint32_t slot, uint8_t endpoint, void* buffer, uint32_t length, UsbCompletionSink* sink);
  void CancelAll(int endpoint);  // -1: every endpoint
  void WaitIdle(int64_t timeoutMs);
  void EventLoop();
  void Release();

  const LibusbApi& api_;
  const std::string id_;
  libusb_context* ctx_ = nullptr;
  libusb_device_handle* handle_ = nullptr;
  std::thread events_;
  std::atomic<bool> quit_{false};
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  uint32_t delivering_ = 0;  // completions being handed to a sink
  Slot slots_[kUsbMaxReadSlots + 1];
  UsbReadBuffer provided_[kUsbMaxReadSlots];
};

// Registers LibusbTransport as the transport of every device path.
void InstallLibusbTransport();

}  // namespace bcam
