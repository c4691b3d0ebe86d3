// PciBase: one grabber channel and the register exchanges carried over it.
//
// A read writes a read request block, waits for its acknowledge word at
// 0x6000 and reads the reply area (16-byte header, the data, in whole
// words); a write writes a write request block and waits for the acknowledge
// at 0x16000 (50 ms); an FPGA block is written and nothing awaited. Every
// request takes the next request id (the low 16 bits of a 32-bit counter),
// also after a failed exchange.
//
// A reply must carry the header and every asked byte, else the exchange gives
// BRISOMATCAM_E_MORE_DATA and the caller's buffer is untouched. Reads of more
// than 65535 bytes, writes of more than 65511 and what the medium cannot hold
// give BRISOMATCAM_E_INVALIDARG before anything is written.
//
// Lock order: the busy semaphore (an open camera, the probe) before the
// channel lock; the channel lock is held for one whole exchange, FPGA and
// mode blocks included, because the command area is shared by every user.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "brisomatcam.h"
#include "pcie/channel/busy.h"
#include "pcie/channel/medium.h"
#include "port/path.h"
#include "tl/description/port.h"

namespace bcam::pcie {

inline constexpr uint32_t kWriteAckTimeoutMs = 50;

class PciBase {
 public:
  // Takes the medium over; logs the id and, where the medium has a driver,
  // its version text.
  PciBase(std::string id, std::unique_ptr<RegisterMedium> medium, port::PathString path = {});
  virtual ~PciBase();
  PciBase(const PciBase&) = delete;
  PciBase& operator=(const PciBase&) = delete;

  const std::string& Id() const { return id_; }
  const port::PathString& Path() const { return path_; }
  const std::string& Version() const { return version_; }
  std::mutex& Lock() { return lock_; }
  BusySemaphore& Busy() { return busy_; }
  // The request counter (its low 16 bits are the last request id).
  uint32_t Requests() const { return counter_; }

  // Polls the acknowledge word at `offset` for `requestId`: 0, the medium's
  // error, or BRISOMATCAM_E_TIMEOUT.
  HRESULT WaitAck(uint16_t requestId, uint32_t offset, uint32_t timeoutMs);
  // One read exchange (the caller holds the lock): the reply bytes read, or
  // a negative result.
  int32_t ReadRegister(uint32_t address, void* buffer, uint32_t length, uint32_t timeoutMs);
  // One write exchange (the caller holds the lock).
  HRESULT WriteRegister(uint32_t address, const void* data, uint32_t length);
  // The exchanges under the lock, failures logged as "ReadPort" / "WritePort".
  int32_t ReadPort(uint32_t address, void* buffer, uint32_t length, uint32_t timeoutMs);
  HRESULT WritePort(uint32_t address, const void* data, uint32_t length);
  // A bare FPGA command under the lock: the bytes written (28) or a failure.
  int32_t WriteFPGA(uint8_t code);
  // Any 28-byte FPGA block (the mode block) under the lock.
  int32_t WriteFpgaBlock(uint8_t code, const uint8_t (&params)[12]);

  // Register ports for the feature layer over ReadPort/WritePort (low 32
  // bits of the address); on success *size stays the count asked for.
  PortReadFn ReadPortFn(uint32_t timeoutMs);
  PortWriteFn WritePortFn();

 private:
  int32_t CommandWrite(const uint8_t* block, uint32_t length);

  const std::string id_;
  const port::PathString path_;
  std::unique_ptr<RegisterMedium> medium_;
  std::string version_;
  uint32_t counter_ = 0;  // under lock_
  std::mutex lock_;
  BusySemaphore busy_;
};

}  // namespace bcam::pcie
