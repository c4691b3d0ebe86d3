// Simulated firmware of the USB accessories, as extensions of SimFirmware:
// each decodes the accessory commands (request 0x0d, scrambled with the
// session the host set) and answers the FPGA reads (request 0x0c) of its
// registers; every command is still traced by the firmware.
//
//   SimLedChip    the LED light source's FPGA: chip id at 0xffff (a wrong one
//                 for the first `wrongPolls` reads), version at 0xfeff
//   SimWheel      the filter wheel: register 1 reads 0xffff while the wheel
//                 turns (`turnPolls` reads after a move), then the slot
//   SimAdapter    the lens adapter's motor: absolute (0xff00) and relative
//                 (direction 4, steps 3, start 2 with 1) moves set register 1;
//                 registers 0, 2, 9 and 16 are the test's
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "peers/usb_sim/sim_firmware.h"

namespace bcam::usbsim {

class SimAccessory {
 public:
  virtual ~SimAccessory() = default;
  // Adds the extension to `fw`; the accessory must outlive the firmware's use.
  void Install(SimFirmware& fw);
  uint32_t FpgaReads(uint16_t reg) const;
  void SetRegister(uint16_t reg, uint16_t value);
  uint16_t Register(uint16_t reg) const;
  void SetFailReads(bool fail);         // every FPGA read stalls
  void SetReplyStatus(uint8_t status);  // byte 2 of an FPGA reply (8 = good)

 protected:
  virtual void OnCommand(uint16_t command, uint16_t data) {}
  // The 16-bit value of FPGA register `reg` (false: not ours).
  virtual bool OnRead(uint16_t reg, uint16_t& value);

  mutable std::mutex mutex_;
  std::map<uint16_t, uint16_t> regs_;
  std::map<uint16_t, uint32_t> reads_;

 private:
  bool Handle(const UsbSetup& setup, uint8_t* data, SimXfer& answer);
  uint16_t session_ = 0;
  bool failReads_ = false;
  uint8_t status_ = 8;
};

class SimLedChip final : public SimAccessory {
 public:
  SimLedChip(uint16_t chipId, uint16_t version, uint32_t wrongPolls);

 protected:
  bool OnRead(uint16_t reg, uint16_t& value) override;

 private:
  uint16_t chipId_;
  uint32_t wrongPolls_;
};

class SimWheel final : public SimAccessory {
 public:
  explicit SimWheel(uint32_t turnPolls = 2) : turnPolls_(turnPolls) {}
  int32_t Slot() const;

 protected:
  void OnCommand(uint16_t command, uint16_t data) override;
  bool OnRead(uint16_t reg, uint16_t& value) override;

 private:
  uint32_t turnPolls_;
  uint32_t turning_ = 0;
  int32_t slot_ = 0;
  uint16_t direction_ = 0;
};

class SimAdapter final : public SimAccessory {
 public:
  SimAdapter() { regs_[1] = 0; }

 protected:
  void OnCommand(uint16_t command, uint16_t data) override;

 private:
  uint16_t direction_ = 0;
  uint16_t steps_ = 0;
};

}  // namespace bcam::usbsim
