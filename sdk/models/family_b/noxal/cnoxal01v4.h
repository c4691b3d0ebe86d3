// The model units CNOXAL01V4 (monochrome) and CNOXAL02V4 (colour): the
// 1600 x 1100 NOXAL sensor behind the V4 bridge. The sensor's programs are
// those of CNOXAL01 (noxal_programs.h) sent as bulk triples; the bridge
// keeps frames in its frame memory (the slot words and the frame's quad
// count 0x5a00 to 0x5e00), takes the line length from the bandwidth share
// (command 0x0700, 50 ticks per us), bounds the frame length by the precise
// frame rate, triggers through the I/O part (gate 0x0100, 0xec00, burst
// count and pulse) and drives cooler, fan and heater through the V4 block.
// Frames carry the 68-byte trailer (ticks at 100 per time-stamp unit).
//
// The two units share every body and differ in their data (NoxalV4Data):
// the readout table's black-level rows, the image processor's start and the
// black-level slot.
//
// The window (slot 183) runs on the grab thread when the region is marked
// pending: the program lock keeps it apart from the caller's settings.
#pragma once

#include <cstdint>
#include <span>

#include "models/family_b/noxal/noxal_programs.h"
#include "models/family_b/v4_bandwidth.h"
#include "models/family_b_trailer.h"

namespace bcam {

struct NoxalV4Data {
  bool blackLevelRows;  // the readout table carries the black level (16), else not
  bool ispInit;         // the start-up ends with the image processor's start (Bayer 4, demosaic 2)
  bool blackLevelSlot;  // slot 37 sets the sensor's black level
};

extern const NoxalV4Data kNoxal01V4Data;
extern const NoxalV4Data kNoxal02V4Data;

class CNoxalV4Sensor : public FamilyBV4BandwidthDevice {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 100.0};
  static constexpr uint16_t kChipId = 0x432A;

  CNoxalV4Sensor(const NoxalV4Data& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                           // 3; aka GetCapsExtra
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bPreStart() override;                                          // 19; aka bPrepareStream
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetConversionGain(uint8_t on) override;                       // 36
  HRESULT bSetBlackLevel(uint16_t level) override;                       // 37
  HRESULT bGetTecVoltage() override;                                     // 83
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi
  // The frame's quad count: q = samples / 16 + 4 (/ 8 deeper than 8 bits),
  // 0x5a00 = (q mod 64) << 8, 0x5c00 and 0x5e00 = the low and high halves
  // of q / 64.
  HRESULT WriteTransferWords(uint32_t width, uint32_t height, bool deep) override;

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();

  // ---- Programs ----
  HRESULT InitSensor() override;
  virtual HRESULT SetWindow(uint32_t width, uint32_t height, uint32_t x, uint32_t y);
  // The slot words and the quad count of a window.
  HRESULT SetFrameLayout(uint32_t width, uint32_t height);
  // A program of the sensor and bridge in one bulk of triples.
  HRESULT Bulk(std::span<const RegPair> program);
  // The line length at 100 percent for the row and depth.
  virtual uint32_t BaseLineLength() const;

 protected:
  // The full window of the current mode.
  WindowRect FullWindow() const;
  // The window program's rows of the current mode: the sensor's, then the
  // bridge's.
  struct WindowProgram {
    std::span<const WindowField> sensorRows, bridgeWords;
  };
  virtual WindowProgram WindowOfMode() const;
  // The sensor's row origin of a region (counted from the top here).
  virtual uint32_t RowOrigin(const CamRect& region) const { return uint32_t(region.top); }
  // The line length at 100 percent that the bandwidth share scales.
  virtual uint32_t BandwidthBase() const { return line100_; }
  HRESULT Bandwidth(uint8_t percent, bool precise) override;
  // The bandwidth's line-length bulk (the V4 units write the bridge's
  // 0x0700, CNOXAL03V4 the sensor's registers).
  virtual HRESULT WriteLineLength(uint32_t line);
  virtual uint32_t MinFrameFor(uint32_t height) const;
  uint32_t Precise() const { return layer != nullptr ? layer->preciseFrameRateValue : 0; }

  const NoxalV4Data& data_;
};

using CNOXAL01V4 = DataUnit<CNoxalV4Sensor, kNoxal01V4Data>;
using CNOXAL02V4 = DataUnit<CNoxalV4Sensor, kNoxal02V4Data>;

}  // namespace bcam
