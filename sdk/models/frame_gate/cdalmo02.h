// CDALMO02 and CDALMO02V2: the 2048 x 1536 sensor of 8-bit registers at
// 0x3000-0x35ff behind the frame-gate bridge (commands of request 0x0d),
// one design over two records. Modes: 0 the whole sensor, 1 its 1920 x
// 1080 read-out (the window cut in the bridge only), 2 a centred 1600 x
// 1200 window, and on the revision 3 a 1024 x 768 mode (the sensor window
// at twice the size, bridge 0x2000 = 2).
//
//   exposure  lines = t x k / P + 0.5 (k = 64, 48 in mode 1; the revision
//             27); F0 = 1125 (revision 1225) in mode 1, 2H + 145 in mode
//             3, else H + 145; margin 10; the frame length, then the
//             shutter 0x301e..0x3020 inside the hold 0x3001
//   gain      0x3014/0x3015 = 200 x log10(g / 100) (0.1 dB) in the hold
//   speed     P by level and mode (3480 for a mode not listed); the
//             revision's by FPGA (old below version 259) after its
//             real-time word 0xb600 and frame-size words 0x5a00..0x5e00
//   window    first design: top/bottom even, left/right multiples of 8,
//             368 x 304 at least in modes 0 and 2; revision: multiples of
//             16 and the minimum in every mode. The revision's bridge
//             window is 0xa200..0xa800 (the first design's 0x8200..0x8800)
//   still     first design: the mode re-programmed, the level-0 period and
//             the exposure entering, the video speed leaving; revision: the
//             gate closed, a flush, the mode tables, the gate opened
//
// The revision reads its FPGA version (word 0xfeff) at open and keeps it
// (slot 172 answers it); its flush is bridge 0xb200 = 1, a stream reset,
// 0xb200 = 0.
#pragma once

#include <cstdint>
#include <span>

#include "models/frame_gate/frame_gate_unit.h"
#include "models/register_table.h"
#include "models/unit_device.h"

namespace bcam {

struct Dalmo02Record {
  bool revised;  // the revision's command set, FPGA version, flush and fourth mode
  uint8_t modes;
  uint32_t period;             // P until the first speed
  double ticks, readoutTicks;  // k, and k in mode 1
  uint32_t readoutFrame;       // F0 of mode 1
  int32_t step;                // the region's step of left and right
  int32_t rowStep;             // of top and bottom
  std::span<const RegPair> startup, start;
  // Line periods by FPGA (old, new), level (0, 1, 2 or more) and mode.
  uint32_t periods[2][3][4];
};

class Dalmo02Device : public FrameGateUnit {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static constexpr uint16_t kFpgaVersionWord = 0xfeff;
  static constexpr uint16_t kNewFpga = 259;

  Dalmo02Device(const Dalmo02Record& record, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bFlush() override;                                             // 49
  HRESULT bSetRealtime(uint8_t mode) override;                           // 50
  HRESULT GetChipVersion(uint16_t* version) override;                    // 172; aka GetFpgaVersion

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top) override;

 private:
  uint8_t CurrentMode() const { return Mode(); }
  bool ModeListed(uint8_t mode) const;
  bool NewFpga() const { return fpgaVersion_ >= kNewFpga; }
  uint32_t PeriodOf(uint16_t level, uint8_t mode) const;
  HRESULT LoadModeTable();
  HRESULT ApplyMode();
  HRESULT SensorWindow(uint16_t w, uint16_t h, uint16_t left, uint16_t top);
  HRESULT ProgramSensor();  // the mode table, the start-up table, 0x22 and the start table
  std::span<const RegPair> Release() const;
  HRESULT SwitchFirstDesign(int enter);

  CamRect FullWindow() override;

  const Dalmo02Record& record_;
  // Guarded by program_.
  uint16_t width_ = 2048;
  bool realtime_ = false;
  uint16_t fpgaVersion_ = 0;  // read at open (the revision)
};

extern const Dalmo02Record kDalmo02Record, kDalmo02V2Record;

using CDALMO02 = DataUnit<Dalmo02Device, kDalmo02Record>;
using CDALMO02V2 = DataUnit<Dalmo02Device, kDalmo02V2Record>;

}  // namespace bcam
