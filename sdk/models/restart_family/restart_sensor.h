// The restart family: the model units CKORVE06V4, CKORVE07V4, CKORVE08V4,
// CQX02V4 and CQX03, one sensor (chip id 0x0577, 16-bit addresses, 8-bit
// values) behind the C2630 bridge, three modes (full, 2x2 and 4x4). The five
// units share every slot body and every register table; a unit is a data
// record (RestartUnitData): the origin of its window on the sensor in each
// mode, its full window, and how its window write answers.
//
// Every start, still switch and window change runs the sensor's whole
// start-up again. A window change (slot 183) may run on the grab thread
// while exposure and gain are set on a caller's thread, so the unit runs
// one register program at a time: every slot that writes the sensor or
// reads the members holds the unit's program lock (recursive: a window
// write re-applies the speed and the exposure inside its program).
//
// The sensor takes 16-bit quantities in two registers, the high byte at
// the lower address; a hold is 0x0104 := 1 before a group, 0x0104 := 0
// after it.
#pragma once

#include <cstdint>
#include <mutex>

#include "models/family_a/c2630_bridge_port.h"
#include "models/family_a/c2630_restart.h"
#include "models/chip_id_poll.h"
#include "models/family_a/cmos_register_port.h"
#include "models/unit_device.h"
#include "usb/sensors/c2630.h"

namespace bcam {

struct RestartOrigin {
  uint16_t column, row;
};

struct RestartUnitData {
  RestartOrigin origin[3];    // sensor column and row of the window's corner, per mode
  uint16_t width, height;     // the full window of mode 0
  bool windowAnswersRestart;  // slot 183 answers the restart's result (else S_OK)
};

extern const RestartUnitData kKorve06V4Data;
extern const RestartUnitData kKorve07V4Data;
extern const RestartUnitData kKorve08V4Data;
extern const RestartUnitData kQx02V4Data;
extern const RestartUnitData kQx03Data;

class CRestartSensor : public UnitDevice<C2630, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static constexpr uint32_t kBufferCount = 14;
  static constexpr uint16_t kChipId = 0x0577;
  static constexpr uint16_t kInitialLineLength = 5880;
  // The chip-id polls of a start (logged, 2 s or more end it, the lenient
  // flag passes any id) and of a window change (no lenient pass, more than
  // 2 s end it; only the time-out is logged).
  static const ChipIdCheck kStartIdCheck;
  static const ChipIdCheck kWindowIdCheck;
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CRestartSensor(const RestartUnitData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  uint32_t GetLineLength() override;                                     // 132
  // bApplyRoi: the restart for the window (all zero: the full mode). A
  // window outside the mode is refused before any write.
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  // The start-up: format, bLegacyInit 2, bridge, chip id, sensor tables,
  // the mode's full window, stream on.
  HRESULT InitSensor();

  // The members as the last programs left them.
  uint16_t WindowWidth();
  uint16_t WindowHeight();

 private:
  uint8_t CurrentMode() const;
  HRESULT PollChipId(const ChipIdCheck& check);
  void ApplyMode();
  HRESULT SetWindow(const C2630Window& window);
  HRESULT Hold(std::initializer_list<RegPair> group);

  const RestartUnitData& data_;
  C2630BridgePort bridge_{*this};
  std::recursive_mutex program_;
  // Guarded by program_.
  uint16_t lineLength_ = kInitialLineLength;  // sensor clocks per line
  uint16_t windowWidth_, windowHeight_;       // the last programmed window
};

using CKORVE06V4 = DataUnit<CRestartSensor, kKorve06V4Data>;
using CKORVE07V4 = DataUnit<CRestartSensor, kKorve07V4Data>;
using CKORVE08V4 = DataUnit<CRestartSensor, kKorve08V4Data>;
using CQX02V4 = DataUnit<CRestartSensor, kQx02V4Data>;
using CQX03 = DataUnit<CRestartSensor, kQx03Data>;

}  // namespace bcam
