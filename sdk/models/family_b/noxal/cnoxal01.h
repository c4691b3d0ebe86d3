// The model units CNOXAL01 (monochrome) and CNOXAL02 (colour): one cooled
// sensor with a single 1600 x 1100 mode behind the family-B bridge. Every
// register goes out as a bridge command word (bank writes for the sensor's
// 8-bit registers); the frames carry the family's 68-byte trailer.
//
// The two units share every slot body and differ only in their data
// (NoxalUnitData): the line lengths of the fast rows and how the start-up
// leaves the frame gate. The sensor's programs are shared with the other
// NOXAL units (noxal_programs.h); CNOXAL03 (cnoxal03.h) is this engine
// with its modes.
//
// The window (slot 183) is written on the grab thread when the region is
// marked pending, the other setters on the caller's thread; the stored line
// length and window are atomic words for that reason.
#pragma once

#include <atomic>
#include <cstdint>

#include "models/family_b/family_b_device.h"
#include "models/family_b/family_b_timing.h"
#include "models/family_b/noxal/noxal_programs.h"
#include "models/family_b/region.h"
#include "models/family_b_trailer.h"

namespace bcam {

struct NoxalUnitData {
  uint16_t fastLine[3];  // line length of speed levels 0, 1, 2 on a fast row
  // The start-up opens the frame gate, waits 200 ms and closes it again in a
  // trigger mode (else it opens the gate only outside a trigger mode).
  bool gateOpenThenClosedInTrigger;
};

extern const NoxalUnitData kNoxal01Data;
extern const NoxalUnitData kNoxal02Data;

class CNoxalSensor : public FamilyBDevice {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 49.553};
  static constexpr uint16_t kFullWidth = 1600;
  static constexpr uint16_t kFullHeight = 1100;
  static constexpr uint16_t kChipId = 0x432A;

  CNoxalSensor(const NoxalUnitData& data, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                           // 3; aka GetCapsExtra
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  HRESULT bSetTrigger(uint8_t previousMode) override;                    // 22; aka bSetTriggerMode
  HRESULT bSoftTrigger(uint16_t count) override;                         // 23
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetTecEnable(uint8_t on) override;                            // 33
  HRESULT bSetTecTarget(int16_t target) override;                        // 34
  HRESULT bSetConversionGain(uint8_t on) override;                       // 36
  HRESULT bGetSensorTemperature(int16_t* temperature) override;          // 38
  HRESULT bSetRealtime(uint8_t mode) override;                           // 50
  uint32_t GetLineLength() override;                                     // 132
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();

  // ---- Programs ----
  HRESULT InitSensor() override;
  // Programs the sensor window, the line timing and the transfer blocks.
  HRESULT SetWindow(uint16_t width, uint16_t height, uint16_t x, uint16_t y);
  HRESULT SetTransferBlocks(uint16_t width, uint16_t height);
  // Gate 0, then gate n (0xffff free run, 0 none, n frames).
  HRESULT SetFrameGate(uint16_t n);
  // The line length of a speed level for the row and output depth.
  virtual uint16_t LineLengthFor(uint16_t level) const;
  // The window program's rows of the current mode: the sensor's, then the
  // bridge's (both empty where a mode has none).
  struct WindowProgram {
    std::span<const WindowField> sensorRows, bridgeWords;
  };
  virtual WindowProgram WindowOfMode() const;
  // F and S of a line count for the current window and mode.
  virtual FrameShutter FrameFor(uint32_t lines) const;
  // The region rule and full window of the current mode.
  virtual RegionRule RegionOfMode() const;

  std::atomic<uint32_t> lineLength{2000};
  std::atomic<uint16_t> frameHeight{kFullHeight};
  std::atomic<uint16_t> windowWidth{0}, windowHeight{0}, windowX{0}, windowY{0};

 protected:
  // The exposure the last bSetExpoTime programmed.
  std::atomic<uint32_t> programmedUs_{0};

 private:
  const NoxalUnitData& data_;
};

using CNOXAL01 = DataUnit<CNoxalSensor, kNoxal01Data>;
using CNOXAL02 = DataUnit<CNoxalSensor, kNoxal02Data>;

}  // namespace bcam
