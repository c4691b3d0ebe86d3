/*
 * Opening first polls register 0xFF00, then reads register 0xFE00 into chipVersion; a failure of
 * either fails the open.
 */
#include "models/cfw_updater.h"

#include "models/chip_id_poll.h"
#include "models/impl_usb.h"

namespace bcam {

CFwUpdater::CFwUpdater(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : CUsb(nullptr, 2, model, cfg, path, 4, false) {}

HRESULT CFwUpdater::HookOpenDevice() {
  if (IsBootLoader()) return BRISOMATCAM_S_OK;
  // The 100 ms pause precedes even the first read; a miss at 2000 ms or later is final.
  static constexpr ChipIdCheck kCheck = {"OpenUSB", kFwUpdaterChipId, 0xFFFF, 100, true, 2000, true, true, true};
  const HRESULT hr = PollChipId(kCheck, [this](uint16_t& value) { return ReadReg(0xFF00, &value); });
  if (hr < 0) return hr;
  return ReadReg(0xFE00, &chipVersion);
}

BCAM_UNIT_FACTORY(FwUpdater)

}  // namespace bcam
