// The USB transport of a WinUSB device-interface path: the device's file and
// WinUSB handles come from the process-wide handle map (shared with the other
// objects of the device), control requests go through WinUsb_ControlTransfer,
// frame blocks through overlapped WinUsb_ReadPipe.
//
// Threads: as the seam (usb/transport/transport.h); completions of frame reads come
// from the watcher thread of reads_.
#pragma once

#include <windows.h>
#include <winusb.h>

#include <bitset>
#include <string>

#include "platform/windows/usb/transport/overlapped_reads.h"
#include "usb/device/cusb.h"
#include "usb/transport/transport.h"

namespace bcam {

class WinUsbTransport final : public UsbTransport {
 public:
  explicit WinUsbTransport(std::wstring path);
  ~WinUsbTransport() override;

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

  // The control pipe's transfer time-out.
  static constexpr ULONG kControlTimeoutMs = 2000;

 private:
  // Hands the event-pipe read's completion to pipeDone_ (as its slot 0).
  struct PipeSink final : UsbCompletionSink {
    UsbReadCompletions* target = nullptr;
    void Complete(uint32_t, const UsbIoResult& r) override { target->Complete(0, r); }
  };
  UsbIoResult Fetch(OVERLAPPED* o);
  void RawIoOnce(uint8_t endpoint);

  const std::wstring path_;
  const std::wstring fileName_;
  bool trivial_ = false;
  HANDLE device_ = INVALID_HANDLE_VALUE;
  WINUSB_INTERFACE_HANDLE iface_ = nullptr;
  std::bitset<16> rawIo_;  // bulk-in pipes switched to raw I/O
  OverlappedReads reads_;
  UsbReadCompletions pipeDone_;
  PipeSink pipeSink_;
};

}  // namespace bcam
