// CWertoSensor: the 4912 x 3684 sensor with 16-bit registers (chip id
// 0x0050 in register 0) that CWERTO01 and CJOLVI01 drive through two bridges
// of different designs. This class holds what the sensor itself fixes, once:
//
//   start-up     the 13-pair table after the clocks
//   gain         b = 11 g / 10 + 30 (halved outside mode 0), a coarse range
//                (D, d) by b, 0x305E = (64 b / D) x 128 + d
//   temperature  0x30B4 := 0x0011, then (0x30B2 - 331.92) x 8.1559.. in 0.1 degC
//   read mode    0x3040 = [0x4000] + f 0x2000 + s 0x0800 + k 65 by mode and bin
//   exposure     lines = t c / LL + 0.5, the line length doubled while the
//                lines pass 16 bits (0x300C written only when it changes)
//   stop         0x0100 := 0, bLegacyInit 0
//   K            bit 13 of 0x3064, read at each start-up: the sensor runs at
//                half its clock when set
//
// What the bridges change is the unit's: the request codes, how a bridge
// command travels (`WertoBridgeData`), the clock factor c of the exposure,
// the speed tables, the mode and window programs and the frame read.
//
// Threads: the setters run on the caller's thread, a window re-send on the
// grab thread. One recursive lock (program_) keeps the programs whole and
// guards the members.
#pragma once

#include <cstdint>
#include <mutex>

#include "models/chip_id_poll.h"
#include "models/family_a/cmos_register_port.h"
#include "models/register_table.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

struct WertoBridgeData {
  uint8_t bridgeRequest;         // the scrambled request of the bridge's commands
  const ChipIdCheck* chipCheck;  // the chip-id poll of a start-up
  uint16_t idAfterFailedRead;    // what the poll shows after a failed read
};

class CWertoSensor : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static constexpr uint32_t kInitialLineLength = 9000;
  static constexpr uint16_t kChipId = 0x0050;
  static constexpr uint16_t kFpgaNewFrom = 1281, kFpgaNewTo = 4095;

  CWertoSensor(const WertoBridgeData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                          // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                        // 14
  HRESULT bGetSensorTemperature(int16_t* temperature) override;        // 38
  uint32_t GetLineLength() override;                                   // 132

  // ---- Camera-object hooks ----
  HRESULT HookStopStream();

  // ---- Shared rules (pure) ----
  // The gain register's code of g per cent in a mode.
  static uint16_t GainCode(uint16_t gain, uint8_t mode);
  // Tenths of a degree of a raw temperature reading.
  static int16_t TemperatureOf(uint16_t raw);
  // The read-mode word of a mode, binning or skipping; `fullForm` adds 0x4000.
  static uint16_t ReadModeWord(uint8_t mode, bool bin, bool fullForm = true);
  // Sensor lines of t us at clock factor c and line length LL.
  static uint64_t ExposureLinesOf(uint32_t us, uint32_t clockFactor, uint32_t lineLength);

  // ---- State (tests) ----
  uint32_t WrittenLineLength();
  bool HalfClock();  // K
  uint16_t WindowHeight();
  // The FPGA version word in 1281..4095.
  bool NewFpga() const;
  // Opened through a row without the USB 3 flag bits.
  bool Usb2Row() const;
  // The deep output: a row deeper than 8 bits and a pixel format deeper too.
  bool Deep() const;
  // One bridge command, scrambled, on the bridge's request.
  HRESULT BridgeCommand(uint16_t word, uint16_t value);

 protected:
  using ProgramLock = std::lock_guard<std::recursive_mutex>;

  uint8_t CurrentMode() const;
  // The exposure's clock factor c for the bridge in force.
  virtual uint32_t ClockFactor() const = 0;
  // Whether the exposure writes 0x0340 = H + 100 first.
  virtual bool WritesFrameLengthWithExposure() const = 0;

  HRESULT AwaitSensor();
  // K from 0x3064 (0 when the read fails).
  void ReadHalfClock();
  HRESULT WriteStartupTable();
  // The line length LL as the speed programs it (the written one follows).
  HRESULT WriteLineLength(uint32_t lineLength);

  std::recursive_mutex program_;
  // Guarded by program_.
  uint32_t lineLength_ = kInitialLineLength;
  uint32_t writtenLineLength_ = kInitialLineLength;
  bool halfClock_ = true;
  uint32_t windowHeight_ = 3684;

 private:
  const WertoBridgeData& data_;
};

}  // namespace bcam
