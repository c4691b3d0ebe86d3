// The model units CKORVE06, CKORVE07, CKORVE08 and CQX02: one sensor family
// with 16-bit register addresses behind the CCmos bridge, three modes (full,
// 2x2 and 4x4 by binning or skipping). The units share every slot body; they
// differ only in their data (KorveUnitData): the sensor window of each mode,
// the mode program's line and frame lengths, the initial line length, the
// mode-2 line lengths of the faster speed levels, the sensor clock (faster
// in mode 2 on CKORVE06, faster throughout on CQX02) and whether the start
// and the stop reset the sensor (CQX02's never do).
//
// The speed level and the bin/skip mode reach the sensor with the window
// write (slot 183), which the grab thread runs for the next frame once the
// window is marked pending; exposure and gain are written at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "models/family_a/cmos_register_port.h"
#include "models/register_table.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

// One mode of a unit: the sensor window, the output size, and the line and
// frame lengths of the mode program.
struct KorveMode {
  uint16_t xStart, xEnd, yStart, yEnd;
  uint16_t width, height;
  uint16_t lineLength, frameLength;
};

struct KorveUnitData {
  KorveMode modes[3];
  uint16_t initialLineLength;
  uint16_t mode2LineAdd[6];  // line length over 2 x width in mode 2, per speed level
  bool fastClockInMode2;     // 0x0306 = 0x28 at a start in mode 2; 60 ticks per us there
  // The clock multiplier (0x0306) of the start-up: 48 ticks per us at 0x20,
  // scaled with the value (0x30: 72).
  uint16_t clockMultiplier = 0x20;
  // A reset (0x0103) after the chip id at a start and as the stop. Without
  // it the clock program's last pair alone starts the output.
  bool resetsSensor = true;
};

// The 10 clock pairs the start walks before the output program: the
// multiplier 0x0306 at kKorveClockMultiplierAt, a 20 ms sleep last.
extern const std::span<const RegPair> kKorveClockTable;
inline constexpr size_t kKorveClockMultiplierAt = 7;

extern const KorveUnitData kKorve06Data;
extern const KorveUnitData kKorve07Data;
extern const KorveUnitData kKorve08Data;
extern const KorveUnitData kQx02Data;  // CKORVE08's tables at 72 ticks per us

class CKorveSensor : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr bool kSpeedDeferred = true;
  static constexpr uint16_t kMaxSpeedLevel = 5;
  static const uint8_t* DefaultLinearTable();
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }
  // The gain register code of a gain in per cent.
  static uint16_t CalcGainCode(uint16_t gain);
  // The four colour gains of g per cent inside the parameter hold (CQX02V2
  // writes them too); the first failed write.
  static HRESULT WriteGains(RegisterPort& sensor, uint16_t gain);

  CKorveSensor(const KorveUnitData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;          // 14
  HRESULT bSetBinSkipMode() override;                    // 31
  uint32_t GetLineLength() override;                     // 132
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  HRESULT InitSensor();
  void ApplyMode();

  // Sensor clocks per line: written by the window write (caller's or grab
  // thread), read by the exposure write.
  std::atomic<uint16_t> lineLength;

 private:
  uint8_t CurrentMode() const;
  bool Binning(uint8_t mode) const { return mode != 0 && !Skipping(); }
  uint16_t ClockMultiplier(uint8_t mode) const;
  uint16_t LineLengthFor(uint8_t mode, uint16_t width) const;

  const KorveUnitData& data_;
};

using CKORVE06 = DataUnit<CKorveSensor, kKorve06Data>;
using CKORVE07 = DataUnit<CKorveSensor, kKorve07Data>;
using CKORVE08 = DataUnit<CKorveSensor, kKorve08Data>;
// CQX02 opens without the interface selection (the others select it).
class CQX02 : public DataUnit<CKorveSensor, kQx02Data> {
 public:
  static constexpr bool kOpenSetInterface = false;
  using DataUnit::DataUnit;
};

}  // namespace bcam
