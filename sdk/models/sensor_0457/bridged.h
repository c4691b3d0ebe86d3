// The model units CKORVE05V4 and CQX01V4: the 0x0457 sensor behind the
// C2630 bridge, three modes (full, 2x2, 4x4; the 0x800 read-mode bit bins).
// The two units are one body; their models differ only in their rows.
//
// Every start and still switch runs the whole start-up: format,
// bLegacyInit 2, the 70-pair bridge table, the chip-id poll (0x0457 in the
// first two reply bytes of register 0, 100 ms before each read, more than
// 2 s fail it), the software reset, the clock and start-up tables, the
// mode's window and stream on. A window change (slot 183) runs it again
// around the new window, whose column offset counts from the right edge of
// the mode's frame; a sensor that does not answer ends it with one log line.
//
// Threads: the setters run on the caller's thread, the window restart that a
// bin/skip or speed change asks for on the grab thread. One recursive lock
// (program_) keeps the programs whole and guards the line lengths.
#pragma once

#include <cstdint>

#include "models/chip_id_poll.h"
#include "models/family_a/c2630_unit.h"

namespace bcam {

class C0457Bridged : public C2630Unit {
 public:
  static constexpr uint16_t kInitialLineLength = 5880;
  static const ChipIdCheck kStartIdCheck;
  static const ChipIdCheck kWindowIdCheck;

  C0457Bridged(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;    // 13
  HRESULT bSetExpoGain(uint16_t gain) override;  // 14
  HRESULT bSetSpeed(uint16_t level) override;    // 16
  uint32_t GetLineLength() override;             // 132: the mode's base

  void SetWindow(const C2630Window& window) override;
  uint16_t LineLength();

 private:
  HRESULT LoadBridge() override;
  HRESULT LoadSensor() override;
  HRESULT StreamOn() override;

  // Guarded by program_.
  uint16_t lineLength_ = kInitialLineLength;
  uint16_t baseLineLength_ = kInitialLineLength;
};

using CKORVE05V4 = C0457Bridged;
using CQX01V4 = C0457Bridged;

}  // namespace bcam
