// The model unit CQX02V2: CQX02's sensor behind the C2630 bridge, three
// modes (full, 2x2, 4x4; the 0x400 read-mode bit bins). Every start, still
// switch and window change runs the whole bridge and sensor start-up
// (C2630Unit): format, bLegacyInit 2, the 43-pair bridge table (CQX01V2's
// with 0x275A := 0), the chip-id poll (0x2C01 in register 0x3000, 50 ms
// after each miss, more than 2 s fail it), the clock and sensor tables, the
// window, then 0x301D := 0x0100 and 0x301A := 0x50DC before the gain.
//
// The line length of each mode depends on whether the camera was opened
// through its USB 2 row (none of the USB 3 flag bits); an exposure whose
// lines pass 16 bits doubles it until the next window.
#pragma once

#include <cstdint>

#include "models/chip_id_poll.h"
#include "models/family_a/c2630_unit.h"

namespace bcam {

class CQX02V2 : public C2630Unit {
 public:
  static constexpr uint32_t kInitialLineLength = 14880;
  static constexpr uint32_t kTransferBuffers = 24;
  static const ChipIdCheck kStartIdCheck;
  static const ChipIdCheck kWindowIdCheck;
  static const uint8_t* DefaultLinearTable();

  CQX02V2(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;    // 13
  HRESULT bSetExpoGain(uint16_t gain) override;  // 14
  HRESULT bSetSpeed(uint16_t level) override;    // 16
  uint32_t GetLineLength() override;             // 132
  // The CUsb close, then 50 ms more on a device of revision below 2.
  void CloseUSB() override;  // 168

  void SetWindow(const C2630Window& window) override;
  // Opened through a row without the USB 3 flag bits.
  bool Usb2Row() const;

 private:
  HRESULT LoadBridge() override;
  HRESULT LoadSensor() override;
  HRESULT StreamOn() override;

  uint32_t lineLength_ = kInitialLineLength;  // guarded by program_
};

}  // namespace bcam
