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
#include <mutex>

#include "models/chip_id_poll.h"
#include "models/family_a/c2630_bridge_port.h"
#include "models/family_a/c2630_restart.h"
#include "models/family_a/cmos_register_port.h"
#include "models/unit_device.h"
#include "usb/sensors/c2630.h"

namespace bcam {

class CQX01V2 : public UnitDevice<C2630, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static constexpr uint16_t kInitialLineLength = 3492;
  // The sensor answers 0x18 in the first reply byte of register 0; more
  // than 2 s without it fails the start.
  static const ChipIdCheck kIdCheck;
  static const uint8_t* DefaultLinearTable();
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CQX01V2(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetBinSkipMode() override;                                    // 31
  uint32_t GetLineLength() override;                                     // 132
  // bApplyRoi: the restart for the window (all zero: the full mode). A
  // window outside the mode is refused before any write.
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  HRESULT InitSensor();
  // The sensor and bridge window of w x h at column offset c (from the
  // right) and row offset d, then the timing.
  void SetWindow(const C2630Window& window);

 private:
  uint8_t CurrentMode() const;
  HRESULT AwaitSensor();

  C2630BridgePort bridge_{*this};
  std::recursive_mutex program_;
  uint16_t lineLength_ = kInitialLineLength;  // guarded by program_
};

}  // namespace bcam
