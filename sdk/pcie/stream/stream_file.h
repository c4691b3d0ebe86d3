// The card-to-host stream file of a grabber channel, the operating system's
// half of the stream engine: Windows "<interface path>\c2h_0", one
// synchronous read per frame; Linux "/dev/<channel id>_c2h_0", waited for
// with poll in rounds (so that a stop never waits for a frame) and then one
// blocking read.
#pragma once

#include <cstdint>
#include <memory>

#include "brisomatcam.h"
#include "pcie/channel/pci_base.h"

namespace bcam::pcie {

struct StreamRead {
  enum Kind : uint8_t { kBytes, kIdle, kFailed };
  Kind kind = kIdle;
  uint32_t bytes = 0;  // kBytes: the bytes the read gave (0: the driver's time-out)
  uint32_t error = 0;  // kFailed: the system's error number
};

class StreamFile {
 public:
  virtual ~StreamFile() = default;
  // One frame into `buffer`; kIdle when nothing came within `waitMs` (only
  // a file that can be waited for answers so).
  virtual StreamRead Read(void* buffer, uint32_t capacity, uint32_t waitMs) = 0;
  // The driver's flush of the stream (control 0x220024 on Windows); false
  // where the file has none.
  virtual bool Flush() { return false; }
};

// Opens the channel's stream file (read and write, not shared, existing
// only): null on failure, with the system's error number in `error`.
std::unique_ptr<StreamFile> OpenStreamFile(const PciBase& channel, uint32_t& error);
// The result of a system error number of the open.
HRESULT StreamOpenResult(uint32_t error);

}  // namespace bcam::pcie
