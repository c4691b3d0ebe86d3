#include "platform/windows/usb/transport/win_io.h"

#include <atomic>

namespace bcam {

namespace {

const WinIo kSystem{&::CreateFileW, &::DeviceIoControl, &::ReadFile, &::GetOverlappedResult, &::CloseHandle};

// The table is swapped only while no device is open; readers copy nothing but
// the pointers they call.
WinIo& Table() {
  static WinIo table = kSystem;
  return table;
}

}  // namespace

const WinIo& CurrentWinIo() { return Table(); }

WinIo SetWinIo(const WinIo* io) {
  const WinIo previous = Table();
  Table() = io ? *io : kSystem;
  std::atomic_thread_fence(std::memory_order_seq_cst);
  return previous;
}

}  // namespace bcam
