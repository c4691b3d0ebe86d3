// The model units CGARPO03 (2048 x 1536), CGARPO04 and CGARPO04V2 (2448 x
// 2048): one sensor family with a hardware ISP in the bridge, two modes
// (full window and 2 x 2), three speed levels, a deep output, a sensor
// temperature read and the frame gate. The bridge makes the frame timing
// (frame length words), the sensor keeps the 20-bit shutter in bank 2. One
// body (CGarpoBankSensor) over a data record per model (GarpoBankData):
// ids, what the open reads, clocks, windows, tables, speed table and what
// the bridge's FPGA version decides. CGARPO04V2 is the CGARPO04 sensor on
// the CGARPO03 bridge.
//
// In mode 0 the window's vertical offset counts from the bottom edge; in
// mode 1 the bridge crops the 2 x 2 frame.
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending, the setters on a caller's thread: the program lock keeps their
// programs apart.
#pragma once

#include <cstdint>
#include <span>

#include "models/family_b/garpo_bank/garpo_bank.h"
#include "models/family_b/garpo_bank/garpo_device.h"
#include "models/family_b_trailer.h"

namespace bcam {

// Line lengths of levels 0..2 in modes 0 and 1: fast and slow rows, 8-bit
// and deep output; `other` for any larger level (`otherSlowDeep` on a slow
// row with deep output).
struct GarpoBankLines {
  uint16_t fast[3][2], fastDeep[3][2], slow[3][2], slowDeep[3][2];
  uint16_t other, otherSlowDeep;
};

struct GarpoBankData {
  uint16_t chipId, chipIdAlso;  // second id 0: one id
  bool fpgaAtOpen;              // the version word is read at open (else never tested)
  bool fpgaLive;                // GetFpgaVersion reads the word now
  double clock;                 // ticks per us of the exposure
  uint32_t modeOneFrame;        // the frame length of mode 1
  uint16_t initialHeight;
  uint16_t fullWidth, fullHeight;
  uint16_t step;                // q: bridge window units
  uint16_t modeZeroA8;          // word 0xa800 in mode 0
  uint16_t modeOneX, modeOneY;  // mode-1 crop offsets
  FpgaRange modeSelectBridges;  // 0x2000 is sent on these
  bool otherModesAsOne;         // an index above 1 is mode 1 (else nothing is written)
  uint32_t firstSleepMs;        // before table A
  std::span<const RegPair> tableA, tableB, tableC;
  FpgaRange newBridges;  // the 60-byte trailer, Bayer 2 / demosaic 4, 0xee00
  bool ispInit;          // bIspInit(4, 2) whose failure counts (else the commands by bridge)
  GarpoBankLines lines;
};

extern const GarpoBankData kGarpo03Data;
extern const GarpoBankData kGarpo04Data;
extern const GarpoBankData kGarpo04V2Data;

class CGarpoBankSensor : public GarpoBankDevice {
 public:
  static constexpr uint32_t kTrailerShort = 52, kTrailerLong = 60;
  static constexpr double kTickRate = 91.201;
  static constexpr uint16_t kTemperatureWords[6] = {0x1002, 0x1d01, 0x1002, 0x1d00, 0x121e, 0x121f};

  CGarpoBankSensor(const GarpoBankData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bGetSensorTemperature(int16_t* temperature) override;          // 38
  HRESULT GetChipVersion(uint16_t* version) override;                    // 172; aka GetFpgaVersion
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);
  int32_t HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);

  // ---- Programs ----
  HRESULT InitSensor() override;
  void ApplyMode();
  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t x, uint16_t y);
  uint16_t LineLengthFor(uint16_t level) const;
  // The mode the programs act in: 0, 1, or -1 (an index this unit writes
  // nothing for).
  int ActingMode() const;
  bool NewBridge() const { return data_.fpgaAtOpen && data_.newBridges.Holds(chipVersion); }
  const GarpoBankData& Data() const { return data_; }

 private:
  const GarpoBankData& data_;
  uint32_t frameHeight_;
};

using CGARPO03 = DataUnit<CGarpoBankSensor, kGarpo03Data>;
using CGARPO04 = DataUnit<CGarpoBankSensor, kGarpo04Data>;
using CGARPO04V2 = DataUnit<CGarpoBankSensor, kGarpo04V2Data>;

}  // namespace bcam
