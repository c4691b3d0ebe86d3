// The model unit CWERTO01: the 4912 x 3684 sensor (CWertoSensor) behind a
// bridge with an id (0x1820 in its register 0xFFFF), an FPGA version word
// (0xFEFF) and a hardware ISP. Sensor registers are read with request 0x0c
// and written with 0x0d; bridge commands go on 0x0b.
//
//   open        bOpenUSB (form B), a port reset, bLegacyInit 3, the bridge-id
//               poll (100 ms before each read, more than 1999 ms fail it
//               unless lenient), the version byte, the FPGA word
//   start       chip-id poll (100 ms, 1000 ms), K, clocks, depth word,
//               start-up table, mode (bridge 0x2000, window, read mode),
//               exposure, stream, bIspInit 4/4
//   window      the address window by mode, x counted from the mode's right
//               edge; the bridge's 0xA200 = w / 4 and 0xA400 = h size the
//               frames; then speed and exposure again
//   frames      w x h samples and a 52-byte trailer (not decoded); a still
//               reads twice
//
// The clock factor and the speed tables depend on the FPGA (1281..4095 new;
// the exposure's halving tests >= 1281), the row (USB 2 or 3) and K.
#pragma once

#include <cstdint>

#include "models/chip_id_poll.h"
#include "models/werto/werto_sensor.h"

namespace bcam {

struct FrontBuffer;
namespace port {
class Event;
}

class CWERTO01 : public CWertoSensor {
 public:
  static constexpr uint16_t kBridgeId = 0x1820;
  static constexpr uint32_t kTrailerBytes = 52;
  static const ChipIdCheck kChipIdCheck;
  static const ChipIdCheck kBridgeIdCheck;

  CWERTO01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetBinSkipMode() override;                                    // 31
  HRESULT bSetBlackLevel(uint16_t level) override;                       // 37
  HRESULT GetChipVersion(uint16_t* version) override;                    // 172
  // bApplyRoi: all zero is the mode's whole window; a window without area
  // or outside the mode is refused before any write.
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183
  uint8_t ReadRequestCode() override;                    // 191
  uint8_t WriteRequestCode() override;                   // 192

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);
  int32_t HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);

  // ---- Programs ----
  HRESULT InitSensor();
  HRESULT ApplyMode();
  // The window of w x h at column offset x (from the right) and row `top`.
  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t top);
  HRESULT LoadClockTable();
  // The line length of a speed level in the state in force.
  uint32_t SpeedLineLength(uint16_t level) const;

 protected:
  uint32_t ClockFactor() const override;
  bool WritesFrameLengthWithExposure() const override { return true; }

 private:
  HRESULT ModeCommand();
};

}  // namespace bcam
