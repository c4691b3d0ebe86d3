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
#include <mutex>

#include "models/chip_id_poll.h"
#include "models/family_a/c2630_bridge_port.h"
#include "models/family_a/c2630_restart.h"
#include "models/family_a/cmos_register_port.h"
#include "models/unit_device.h"
#include "usb/sensors/c2630.h"

namespace bcam {

class C0457Bridged : public UnitDevice<C2630, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static constexpr uint16_t kInitialLineLength = 5880;
  static const ChipIdCheck kStartIdCheck;
  static const ChipIdCheck kWindowIdCheck;
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  C0457Bridged(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetBinSkipMode() override;                                    // 31
  uint32_t GetLineLength() override;                                     // 132: the mode's base
  // bApplyRoi: the restart for the window (all zero: the full mode). A
  // window without area or outside the mode is refused before any write.
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  HRESULT InitSensor();
  // The sensor window of w x h at column offset c and row offset d, the
  // bridge's window, then the speed and exposure again.
  void SetWindow(const C2630Window& window);
  uint16_t LineLength();

 private:
  uint8_t CurrentMode() const;
  HRESULT AwaitSensor(const ChipIdCheck& check);
  HRESULT LoadSensor();

  C2630BridgePort bridge_{*this};
  std::recursive_mutex program_;
  // Guarded by program_.
  uint16_t lineLength_ = kInitialLineLength;
  uint16_t baseLineLength_ = kInitialLineLength;
};

using CKORVE05V4 = C0457Bridged;
using CQX01V4 = C0457Bridged;

}  // namespace bcam
