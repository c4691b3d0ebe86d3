// The model unit CQX01V2: the sensor of CQX01 (the 8-bit-address design of
// cmos8_data.h) behind the C2630 bridge. Its start-up and every window or
// still change run the whole bridge and sensor start-up again: format,
// bLegacyInit 2, the 43-pair bridge table, the chip-id poll (first reply
// byte 0x18), the 13-pair start-up table and the window, which programs the
// sensor window, the bridge's window block and the line timing. The window
// offset is counted from the right edge of the mode's frame.
//
// Threads: the setters run on the caller's thread, the window restart that
// a bin/skip change asks for on the grab thread. One recursive lock
// (program_) keeps the programs whole and guards the line length.
#pragma once

#include <cstdint>
#include <span>

#include "models/chip_id_poll.h"
#include "models/family_a/c2630_unit.h"

namespace bcam {

// The bridge's 43-pair start-up of CQX01V2 (plain requests 0x51), which
// CQX02V2's bridge takes with one value changed.
extern const std::span<const RegPair> kQx01V2BridgeTable;

class CQX01V2 : public C2630Unit {
 public:
  static constexpr uint16_t kInitialLineLength = 3492;
  // The sensor answers 0x18 in the first reply byte of register 0; more
  // than 2 s without it fails the start.
  static const ChipIdCheck kIdCheck;
  static const uint8_t* DefaultLinearTable();

  CQX01V2(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;    // 13
  HRESULT bSetExpoGain(uint16_t gain) override;  // 14
  HRESULT bSetSpeed(uint16_t level) override;    // 16
  uint32_t GetLineLength() override;             // 132

  void SetWindow(const C2630Window& window) override;

 private:
  HRESULT LoadBridge() override;
  HRESULT LoadSensor() override;
  HRESULT StreamOn() override;

  uint16_t lineLength_ = kInitialLineLength;  // guarded by program_
};

}  // namespace bcam
