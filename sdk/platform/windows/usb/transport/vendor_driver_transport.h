// The USB transport of the maker's kernel driver: the device "\\.\vaskcam-%s"
// of a short id, control requests and pipe operations as device-control
// requests, frame blocks as overlapped ReadFile on the device handle. The
// handle is not shared: a second open is refused by the driver (busy).
//
// Threads: as the seam (usb/transport/transport.h); completions of frame reads come
// from the watcher thread of reads_.
#pragma once

#include <windows.h>

#include <string>

#include "platform/windows/usb/transport/overlapped_reads.h"
#include "usb/transport/transport.h"

namespace bcam {

// The driver's device-control codes.
enum : DWORD {
  IOCTL_VASKCAM_DESCRIPTOR = 0x222004,
  IOCTL_VASKCAM_RESET_PORT = 0x222031,
  IOCTL_VASKCAM_RESET_PIPE = 0x222035,
  IOCTL_VASKCAM_ABORT_PIPE = 0x22203D,
  IOCTL_VASKCAM_SELECT_ALTERNATE = 0x222040,
  IOCTL_VASKCAM_PIPE_READ = 0x22204E,
  IOCTL_VASKCAM_PIPE_WRITE = 0x222051,
  IOCTL_VASKCAM_CONTROL = 0x222059,
  IOCTL_VASKCAM_INTERFACE_STATE = 0x2220A0,
  IOCTL_VASKCAM_INTERFACE_DONE = 0x2220A4,
  IOCTL_VASKCAM_REMOVED = 0x2220AC,
};

// Bytes of the control-request record of IOCTL_VASKCAM_CONTROL: direction,
// 2 (vendor request), 0, 0, request, 0, value and index little-endian.
inline constexpr DWORD kVaskcamControlRecordBytes = 10;

class VendorDriverTransport final : public UsbTransport {
 public:
  explicit VendorDriverTransport(std::wstring id);
  ~VendorDriverTransport() override;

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
  HRESULT SetUpInterface() override;

  // The pause between selecting the alternate setting and completing the
  // interface set-up.
  static constexpr int64_t kInterfacePauseMs = 30;

 private:
  // One device-control request; answers 0 or the Windows error.
  DWORD Ioctl(DWORD code, const void* in, DWORD inBytes, void* out, DWORD outBytes, DWORD* transferred = nullptr);
  DWORD Ioctl32(DWORD code, uint32_t value) { return Ioctl(code, &value, sizeof value, nullptr, 0); }
  UsbIoResult Fetch(OVERLAPPED* o);

  const std::wstring id_;
  HANDLE device_ = INVALID_HANDLE_VALUE;
  OverlappedReads reads_;
};

}  // namespace bcam
