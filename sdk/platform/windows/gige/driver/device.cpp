// The packet driver's device through kernel32. The device is opened for
// overlapped requests: each request carries an OVERLAPPED with an event of
// its own and is waited for, so that no request returns before the driver
// has filled its output, and a stop can cancel a wait in flight.
#include "gige/driver/device.h"

#include <windows.h>

#include <string>

namespace bcam::gigeos {

namespace {

class WinDriverDevice final : public GigeDriverDevice {
 public:
  explicit WinDriverDevice(HANDLE device) : device_(device) {}
  ~WinDriverDevice() override {
    CloseHandle(device_);
    if (event_ != nullptr) CloseHandle(event_);
  }

  uint32_t Control(uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes,
                   uint32_t& returned) override {
    returned = 0;
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (ov.hEvent == nullptr) return GetLastError();
    DWORD got = 0;
    uint32_t error = 0;
    if (!DeviceIoControl(device_, code, const_cast<void*>(in), inBytes, out, outBytes, &got, &ov)) {
      error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        error = GetOverlappedResult(device_, &ov, &got, TRUE) ? 0 : GetLastError();
      }
    }
    CloseHandle(ov.hEvent);
    returned = got;
    return error;
  }

  void Cancel() override { CancelIoEx(device_, nullptr); }

  bool MakeEvent() override {
    if (event_ == nullptr) event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event_ != nullptr;
  }
  uint64_t EventValue() const override { return uint64_t(reinterpret_cast<uintptr_t>(event_)); }
  void WaitEvent(uint32_t ms) override {
    if (event_ != nullptr) WaitForSingleObject(event_, ms);
  }

 private:
  HANDLE device_;
  HANDLE event_ = nullptr;
};

}  // namespace

std::unique_ptr<GigeDriverDevice> OpenDriverDevice(const std::string& name, uint32_t& error) {
  const std::string path = "\\\\.\\" + name;
  const std::wstring wide(path.begin(), path.end());
  HANDLE h =
      CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return nullptr;
  }
  error = 0;
  return std::make_unique<WinDriverDevice>(h);
}

}  // namespace bcam::gigeos
