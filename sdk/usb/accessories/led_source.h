// CLEDLIGHTSOURCE: the LED light source. Beyond the accessory's anatomy it
// checks its FPGA's chip id at open, reports the FPGA version, and takes the
// LED state request (bSetLed).
#pragma once

#include "usb/accessories/accessory.h"

namespace bcam {

class CLEDLIGHTSOURCE : public CUsbAccessory {
 public:
  static constexpr bool kOpenLegacyInit = true;
  // The chip id the light source's FPGA reports at register 0xffff.
  static constexpr uint16_t kChipId = 0x1ed5;
  static constexpr int64_t kChipIdTimeoutMs = 2000;
  static constexpr int64_t kChipIdPollMs = 100;

  CLEDLIGHTSOURCE(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
      : CUsbAccessory(2, model, cfg, path) {}

  // Open hook after bOpenUSB: the chip-id poll, then the FPGA version.
  HRESULT HookOpenDevice();
  HRESULT GetChipVersion(uint16_t* version) override;  // slot 172
};

}  // namespace bcam
