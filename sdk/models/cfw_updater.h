// The firmware updater: a camera switched into its boot loader (04b4:00e1)
// and the updater device (0547:158e), opened as the accessory "FwUpdater".
// The update writes through its IUpdate; it never streams. At open the
// updater device identifies itself by its chip id; a boot loader opens
// without that check.
#pragma once

#include <cstdint>

#include "camera/object/pl_base.h"
#include "usb/device/cusb.h"

namespace bcam {

// The id the updater device's register 0xFF00 answers.
inline constexpr uint16_t kFwUpdaterChipId = 0x158E;

class CFwUpdater : public CUsb {
 public:
  static constexpr bool kOpenLegacyInit = false;
  static constexpr bool kOpenSetInterface = false;
  static constexpr bool kSpeedDeferred = false;
  static const uint8_t* DefaultLinearTable() { return nullptr; }
  static uint32_t FrameBytes(uint32_t, uint32_t) { return 0; }

  CFwUpdater(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  CamRect* bAdjustRoi(CamRect* out, const CamRect*) override { return out; }

  // The device-open hook, after bOpenUSB: the chip-id check of the updater
  // device, and its chip version.
  HRESULT HookOpenDevice();

  // The parameter layer of the same camera object (set by ImplUsb).
  PlBase* layer = nullptr;
};

}  // namespace bcam
