// C2630Unit: the body every unit behind the C2630 bridge shares. A unit
// states its data (region steps and minimum, the bridge table, the chip-id
// register and checks, where the stream-on write stands) and its sensor's
// programs (LoadSensor, SetWindow, StreamOn); this class runs them in the
// bridge's order:
//
//   start and still switch  format, bLegacyInit 2, bridge table, chip-id
//                           poll, LoadSensor, SetWindow (the whole mode),
//                           StreamOn when it comes before the gain
//   window change (183)     RunC2630Restart around the new window, whose
//                           column offset counts from the right edge of the
//                           mode's frame; a sensor that does not answer
//                           ends it with the poll's log line
//
// Threads: the setters run on the caller's thread, the window restart that a
// bin/skip or speed change asks for on the grab thread. One recursive lock
// (program_) keeps the programs whole and guards the unit's line lengths.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "models/chip_id_poll.h"
#include "models/family_a/c2630_bridge_port.h"
#include "models/family_a/c2630_restart.h"
#include "models/family_a/cmos_register_port.h"
#include "models/register_table.h"
#include "models/unit_device.h"
#include "usb/sensors/c2630.h"

namespace bcam {

struct C2630UnitData {
  int32_t stepX, stepY;            // region steps of bAdjustRoi
  int32_t minWidth, minHeight;     // and its minimum
  uint16_t idRegister;             // one read: first reply byte x 256 + second
  const ChipIdCheck* startCheck;   // the poll of a start or still switch
  const ChipIdCheck* windowCheck;  // the poll of a window restart
  C2630StreamOn streamOnAt;
};

class C2630Unit : public UnitDevice<C2630, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  C2630Unit(const C2630UnitData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path,
            uint32_t bufferCount = 14);

  // ---- Device slots ----
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetBinSkipMode() override;                                    // 31
  // bApplyRoi: the restart for the window (all zero: the full mode). A
  // window without area or outside the mode is refused before any write.
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  HRESULT InitSensor();
  // The sensor and bridge window of w x h at column offset c (from the
  // right) and row offset d, the timing, then the speed and exposure again.
  virtual void SetWindow(const C2630Window& window) = 0;

 protected:
  using ProgramLock = std::lock_guard<std::recursive_mutex>;

  uint8_t CurrentMode() const;
  // The bridge's start-up table (plain requests 0x51).
  virtual HRESULT LoadBridge() = 0;
  // The sensor's tables after the chip id answered; the first failure.
  virtual HRESULT LoadSensor() = 0;
  // The sensor's stream-on write(s).
  virtual HRESULT StreamOn() = 0;
  virtual HRESULT AwaitSensor(const ChipIdCheck& check);

  C2630BridgePort bridge_{*this};
  std::recursive_mutex program_;

 private:
  const C2630UnitData& data_;
};

}  // namespace bcam
