// The Windows stream file "<interface path>\c2h_0": one synchronous read
// per frame (the driver ends a read with one frame, or with no bytes after
// its own time-out); the flush is the driver's control 0x220024.
#include <windows.h>

#include "pcie/stream/stream_file.h"

namespace bcam::pcie {

namespace {

constexpr DWORD kFlushControl = 0x220024;

class HandleStream final : public StreamFile {
 public:
  explicit HandleStream(HANDLE file) : file_(file) {}
  ~HandleStream() override { CloseHandle(file_); }

  StreamRead Read(void* buffer, uint32_t capacity, uint32_t) override {
    StreamRead out;
    DWORD n = 0;
    if (!ReadFile(file_, buffer, capacity, &n, nullptr)) {
      out.kind = StreamRead::kFailed;
      out.error = GetLastError();
      return out;
    }
    out.kind = StreamRead::kBytes;
    out.bytes = n;
    return out;
  }
  bool Flush() override {
    DWORD n = 0;
    DeviceIoControl(file_, kFlushControl, nullptr, 0, nullptr, 0, &n, nullptr);
    return true;
  }

 private:
  HANDLE file_;
};

}  // namespace

std::unique_ptr<StreamFile> OpenStreamFile(const PciBase& channel, uint32_t& error) {
  const std::wstring path = channel.Path() + L"\\c2h_0";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return nullptr;
  }
  return std::make_unique<HandleStream>(file);
}

HRESULT StreamOpenResult(uint32_t error) {
  return error == 0 ? HRESULT(0x80004005) : HRESULT(0x80070000u | (error & 0xFFFFu));
}

}  // namespace bcam::pcie
