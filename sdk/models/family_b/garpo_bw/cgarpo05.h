// The model units CGARPO05 and CGARPO05V2: one 3072 x 2048 sensor (2 x 2
// binned 1536 x 1024 mode) of 16-bit register addresses written by
// scrambled sensor writes, chip id 0x230b, behind the hardware-ISP bridge,
// which makes the frame length (0x4000/0x5000). Both run one set of sensor
// programs (start-up tables, the hold 0x3007, shutter, gain, black level,
// the window and its region rules); what differs is the record:
//
//   CGARPO05    speed levels (slot 16) and transfer blocks;
//   CGARPO05V2  the bandwidth design of CGARPO07: the line length from the
//               bandwidth share, the frame length bounded by the precise
//               frame rate, the frame-rate range, frame memory from FPGA
//               0x608, bridge sharpening and denoise, RGB888, and RAW10 as
//               its deep format.
//
// Frames carry the 68-byte trailer (ticks at 100 per time-stamp unit).
// Every program runs under the program lock.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "models/family_b/garpo_bw/bandwidth_device.h"
#include "models/family_b/sony_command_port.h"
#include "models/family_b_trailer.h"

namespace bcam {

// What the two units do differently (the rest is one body).
struct Garpo05Form {
  bool bandwidth;             // the bandwidth design (else speed levels)
  uint16_t startModeWord;     // 0x2000 before the tables: 0xffff for the mode, else this value
  uint16_t windowA600[2];     // bridge word 0xa600 by mode
  uint16_t ispCode;           // bIspInit's Bayer and demosaic codes
  uint16_t sharpenDivisorAt;  // FPGA versions up to this one sharpen at strength / 15 (0: none)
};

class CGarpo05Sensor : public FamilyBBandwidthDevice {
 public:
  static constexpr FrameTrailer kTrailer = {68, 20, 100.0};
  static constexpr uint16_t kChipId = 0x230b;

  CGarpo05Sensor(const Garpo05Form& form, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  uint64_t GetCaps() override;                                                           // 3
  HRESULT bSetExpoTime(uint32_t us) override;                                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                                         // 20; aka bSetBitDepth
  HRESULT bSetFormatMode(uint8_t previousFormat) override;                               // 21; aka bSetPixelFormat
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;                  // 25
  HRESULT bSetBlackLevel(uint16_t level) override;                                       // 37
  uint32_t GetMaxFrameRate() override;                                                   // 51
  uint32_t GetMinFrameRate() override;                                                   // 52
  HRESULT bSetBandwidth(uint8_t percent, uint8_t precise) override;                      // 54
  HRESULT bSetSharpen(uint16_t strength, uint16_t radius, uint16_t threshold) override;  // 55
  HRESULT bSetDenoise(uint8_t on, uint8_t level) override;                               // 56
  HRESULT ApplySensorRoi(const CamRect& rect) override;                                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);

  // ---- Programs ----
  HRESULT InitSensor() override;
  void ApplyMode();
  HRESULT SetWindow(uint32_t width, uint32_t height, uint32_t x, uint32_t y);
  HRESULT SetFrameTiming(uint32_t width, uint32_t height);
  HRESULT SetFrameGate(uint16_t value);
  HRESULT Bandwidth(uint8_t percent, bool applyPrecise);
  uint32_t BaseLineLength();

 private:
  bool Rgb() const;
  bool Raw10() const;
  bool UsbTwoRow() const { return !FastRow(); }
  HRESULT Held(std::initializer_list<RegPair> pairs);
  // The depth and format programs' common end: the bandwidth or speed
  // again, then the stream reset and flush.
  void Reprogram();

  const Garpo05Form& form_;
  SonySensorPort sensor26_{*this};
  // Guarded by the program lock (the line lengths, Fmin and the real-time
  // flag are the base's).
  uint32_t width_ = 3072, height_ = 2048;
};

extern const Garpo05Form kGarpo05Form;
extern const Garpo05Form kGarpo05V2Form;
using CGARPO05 = DataUnit<CGarpo05Sensor, kGarpo05Form>;
using CGARPO05V2 = DataUnit<CGarpo05Sensor, kGarpo05V2Form>;

}  // namespace bcam
