// FamilyBDevice: what every family-B unit's device class shares on top of
// CSonyCmos (usb/sensors/sony_cmos.h) and the unit template (models/unit_device.h).
//
//   - construction: bulk-in endpoint 1, four transfer buffers, no C2630
//     framing; OpenDevice form C (legacy initialisation on, no interface
//     set-up), then the chip-id poll and the FPGA version read (Identify);
//   - GetFpgaVersion (slot 172) form 1: the version word read at open;
//     ReadFpgaVersionLive is form 2;
//   - the capability word (slot 3) with a unit's own bits (CapsWith);
//   - the fast-row test of the speed tables;
//   - the temperature read through a bridge register and the temperature
//     slot's answer (ReadBridgeTemperature, TemperatureAnswer);
//   - the start hook (the pipeline's first step, then the unit's sensor
//     start-up, InitSensor) and the line length in force (slot 132).
#pragma once

#include <cstdint>

#include "models/chip_id_poll.h"
#include "models/family_b/sony_command_port.h"
#include "models/unit_device.h"
#include "usb/sensors/sony_cmos.h"

namespace bcam {

// The identity a unit polls for at open: the chip id, the device version
// byte (request 0x10) before or after the poll or not at all, and the FPGA
// version word (none: register 0), whose read failure is the open's result
// or only logged.
enum class VersionByte : uint8_t { None, BeforePoll, AfterPoll };
struct FamilyBIdentity {
  uint16_t chipIdReg;  // 0xffff or 0xff00
  ChipIdCheck check;
  uint16_t fpgaReg;  // 0xfeff or 0xfe00; 0: no read
  VersionByte version = VersionByte::None;
  bool fpgaReadCounts = true;
};

class FamilyBDevice : public UnitDevice<CSonyCmos, SonyCommandPort> {
 public:
  static constexpr bool kOpenLegacyInit = true;
  static constexpr bool kOpenSetInterface = false;

  FamilyBDevice(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  HRESULT GetChipVersion(uint16_t* version) override;  // slot 172; aka GetFpgaVersion (form 1)
  uint32_t GetLineLength() override;                   // slot 132: lineLength_ under the program lock

  // The camera-object hook of a start: the layer's first pipeline step for
  // the resolution, then the unit's sensor start-up.
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  // The unit's sensor start-up program.
  virtual HRESULT InitSensor() = 0;

  // The chip-id poll, the version byte and the FPGA version read into
  // chipVersion as `id` says; the poll's failure, else the FPGA read's
  // result where it counts.
  HRESULT Identify(const FamilyBIdentity& id);
  // GetFpgaVersion form 2: register 0xfeff read now.
  HRESULT ReadFpgaVersionLive(uint16_t* version);
  // CUsb's capability word with a unit's own bits.
  uint64_t CapsWith(uint64_t unitBits) { return CUsb::GetCaps() | unitBits; }
  // A USB 3 row (flag bit 6), a row of the newer command set (bits 58, 59)
  // or no row at all.
  bool FastRow() const;
  // The temperature in degC of bridge register `reg`: latched twice while
  // the sensor-mode byte is 0 (a failed latch gives kNoTemperature), then
  // read; the signed 16-bit value x 0.1. A failed read gives kNoTemperature.
  float ReadBridgeTemperature(uint16_t reg);
  // The temperature slot's answer for `degC`: E_FAIL at -2730.0 or below
  // (nothing stored), else S_OK with the value in 0.1 degC.
  static HRESULT TemperatureAnswer(float degC, int16_t* tenths);

 protected:
  // The exposure in force (us): the active pipeline's, else the one the
  // layer applied last; 0 without a layer.
  uint32_t CurrentExposure() const;
  // Whether the output is deeper than 8 bits (the model's depth above 8 and
  // the pixel format deeper).
  bool Deep() const { return layer != nullptr && layer->IsHighBitFormat(); }
  std::unique_lock<std::recursive_mutex> Program() { return std::unique_lock<std::recursive_mutex>(program_); }

  // The line length the unit programmed last (its start value set by the
  // unit's constructor); guarded by the program lock.
  uint32_t lineLength_ = 0;

 private:
  std::recursive_mutex program_;
};

}  // namespace bcam
