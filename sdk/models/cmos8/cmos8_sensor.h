// The engine of the family-A units whose sensor has 8-bit register
// addresses behind the CCmos bridge: CKORVE02, CKORVE04, CKORVE03,
// CKORVE05, CKORVE01 and CQX01. Every slot body is shared; a unit is its
// data record (cmos8_data.h) and the two switches of its OpenDevice form.
//
// Programs (the record picks the rule of each):
//   start      InitPipeLineStep1, the chip-id read, the start-up table, the
//              mode program, the speed (or the window write that carries
//              it), the colour matrix of one product, bLegacyInit
//   exposure   the nearest line of t x clock / line length into 0x09, the
//              upper word into 0x08 where the sensor has one
//   gain       one piecewise map with the unit's scale and channel factors
//   speed      a plain request, a deferred window write, a blanking table,
//              a PLL table or the pixel-clock register
//   window     bApplyRoi's formulas; a rectangle without area or outside
//              the mode is refused before any write
//   still      the still switch of the unit's rule
//
// Threads: the caller's thread runs the setters, the grab thread the window
// write that the ROI-pending flag asks for. One recursive lock (program_)
// keeps every multi-write program whole and guards the members; it is taken
// before any lock of the layer that the programs call.
#pragma once

#include <cstdint>
#include <mutex>

#include "models/cmos8/cmos8_data.h"
#include "models/family_a/cmos_register_port.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CCmos8Sensor : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CCmos8Sensor(const Cmos8UnitData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetBinSkipMode() override;                                    // 31
  HRESULT GetRoiMode(int* mode, unsigned* x, unsigned* y) override;      // 122
  HRESULT bSetRoiMode(int mode, unsigned x, unsigned y) override;        // 123
  uint8_t EepromWriteRequest() override;                                 // 176
  uint8_t EepromReadRequest() override;                                  // 177
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183
  uint8_t ReadRequestCode() override;                                    // 191
  uint8_t WriteRequestCode() override;                                   // 192

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  // The exposure at speed level `level` (the still switch passes 0).
  HRESULT SetShutter(uint32_t us, uint16_t level);
  // The mode program of the current resolution.
  HRESULT SetMode();

  // The members as the last programs left them.
  uint32_t HBlank();
  uint32_t WindowWidth();

 private:
  uint8_t CurrentMode() const;
  bool Binning() const { return CurrentMode() != 0 && !Skipping(); }
  uint32_t LineLength(uint8_t mode, uint16_t level);
  HRESULT ProgramWindow(const CamRect& r, bool full);
  HRESULT ProgramFixedWindow();
  HRESULT ProgramTiming(uint16_t level, bool modeProgram);
  void ExposeStill();
  void Page0();

  const Cmos8UnitData& data_;
  std::recursive_mutex program_;
  // Guarded by program_.
  uint32_t hblank_ = 0;  // 0x05 as last programmed
  uint32_t width_ = 0;   // the window's columns in pixels of the mode
  bool crop_ = false;    // CKORVE03's 800 x 600 crop at index 1
  uint32_t cropX_ = 0, cropY_ = 0;
};

// How a unit's OpenDevice calls bOpenUSB (forms A, B and C).
enum class Cmos8Open : uint8_t { A, B, C };

// The device class of one unit: the engine over its record.
template <const Cmos8UnitData& Data, Cmos8Open Form, bool Deferred = false>
class Cmos8Unit : public CCmos8Sensor {
 public:
  static constexpr bool kOpenLegacyInit = Form != Cmos8Open::B;
  static constexpr bool kOpenSetInterface = Form == Cmos8Open::A;
  static constexpr bool kSpeedDeferred = Deferred;
  static const uint8_t* DefaultLinearTable() { return Data.linear; }
  Cmos8Unit(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
      : CCmos8Sensor(Data, model, cfg, path) {}
};

extern const Cmos8UnitData kKorve02Data;
extern const Cmos8UnitData kKorve04Data;
extern const Cmos8UnitData kKorve03Data;
extern const Cmos8UnitData kKorve05Data;
extern const Cmos8UnitData kKorve01Data;
extern const Cmos8UnitData kQx01Data;

using CKORVE02 = Cmos8Unit<kKorve02Data, Cmos8Open::A>;
using CKORVE04 = Cmos8Unit<kKorve04Data, Cmos8Open::A, true>;
using CKORVE03 = Cmos8Unit<kKorve03Data, Cmos8Open::C>;
using CKORVE05 = Cmos8Unit<kKorve05Data, Cmos8Open::A>;
using CKORVE01 = Cmos8Unit<kKorve01Data, Cmos8Open::A>;
using CQX01 = Cmos8Unit<kQx01Data, Cmos8Open::C>;

}  // namespace bcam
