// SimSpiBridge: the camera firmware's SPI bridge to its FPGA, as a part of
// SimFirmware. It keeps the programming-mode switch, answers the status
// polls, records every SPI write (opcode and parameter bytes) and answers
// SPI reads by the opcode written before them: the identification code,
// the device-information row, the frame status and the check answers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/usb_sim/sim_firmware.h"

namespace bcam::usbsim {

struct SimSpiWrite {
  uint8_t request;  // 0x31, or 0xA0 on a boot loader
  uint8_t opcode;
  std::vector<uint8_t> data;
};

class SimSpiBridge {
 public:
  // Installs the bridge behind `fw`; the bridge lives as long as the firmware.
  static std::shared_ptr<SimSpiBridge> Attach(SimFirmware& fw);

  uint32_t idCode = 0x0f8101cf;
  uint8_t info[16] = {};
  uint8_t statusByte = 0;
  // The status poll before data frame number `failAtFrame` (from 1) answers
  // `failStatus` (0: never).
  uint32_t failAtFrame = 0;
  uint8_t failStatus = 0x99;

  bool ProgrammingMode() const;
  std::vector<SimSpiWrite> Writes() const;
  // The 16-byte data frames received (opcode 0xEE), in order.
  std::vector<std::vector<uint8_t>> Frames() const;

 private:
  bool Control(const UsbSetup& s, uint8_t* data, SimXfer& answer);

  mutable std::mutex mutex_;
  bool programming_ = false;
  uint8_t lastOpcode_ = 0;
  uint32_t dataFrames_ = 0;
  std::vector<SimSpiWrite> writes_;
};

}  // namespace bcam::usbsim
