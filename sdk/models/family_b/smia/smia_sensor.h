// CSmiaSensor: the family-B units of the 4912 x 3684 and 5120 x 3840
// sensors of the standard register layout (mode select 0x0100, hold 0x0104,
// coarse time 0x0202, PLL 0x0300.., frame length 0x0340, line length
// 0x0342, address window 0x0344..0x034e, increments 0x0380.., binning
// 0x0900/0x0901), nearly everything written as bulk triples (16-bit values
// to target 0x026c, 8-bit ones to 0x016c, bridge words to 0x02ba); the
// sensor keeps the frame timing: a long exposure stretches the line, not
// the frame. CWERTO01V2 and CWERTO02 are two records of it:
//
//   CWERTO01V2  three modes (full, 2 x 2, the binned image's centre) with
//               the sensor's margins as window offsets; frame length from
//               the fixed frame base 3840; trailer ticks at 100.
//   CWERTO02    two modes, windows from the sensor's corner; frame length
//               from the window's height; trailer ticks at 100 on a new
//               bridge and 88 on an older one; the depth slot answers the
//               speed program's result.
//
// Frames carry the 60-byte trailer. No frame gate and nothing at stop: the
// sensor streams until the device closes. Every program runs under the
// program lock.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "models/family_b/family_b_device.h"
#include "models/family_b_trailer.h"

namespace bcam {

struct SmiaWindowOffset {
  uint16_t x, y;  // added to the window's offsets, in the mode's pixels
};

struct SmiaForm {
  SmiaWindowOffset offsets[3];  // by mode
  bool frameFromWindow;         // frame length from the window's height (else from 3840)
  bool depthAnswers;            // slot 20 answers the speed program (else S_OK)
  double oldBridgeTicks;        // trailer ticks per time-stamp unit below FPGA 0x502
};

class CSmiaSensor : public FamilyBDevice {
 public:
  static constexpr uint16_t kChipId = 0x676c;

  CSmiaSensor(const SmiaForm& form, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  HRESULT bSetHighDepth(uint32_t deep) override;                         // 20; aka bSetBitDepth
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetBlackLevel(uint16_t level) override;                       // 37
  HRESULT ApplySensorRoi(const CamRect& rect) override;                  // 183; aka bApplyRoi

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int raw);
  int32_t HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);

  // ---- Programs ----
  HRESULT InitSensor() override;
  HRESULT LoadClockTable();
  void ApplyMode();
  // x counts from the mode window's right edge.
  HRESULT SetWindow(uint32_t width, uint32_t height, uint32_t xFromRight, uint32_t y);
  uint32_t BaseLineLength();
  FrameTrailer Trailer() const;

 private:
  bool NewBridge() const { return chipVersion >= 0x0502; }
  bool UsbTwoRow() const { return !FastRow(); }
  // One bulk write of triples inside the register hold.
  HRESULT HeldTriples(std::initializer_list<uint16_t> triples);

  const SmiaForm& form_;
  // Guarded by the program lock.
  uint16_t baseLine_ = 2000;
  uint32_t windowHeight_ = 3840;
};

extern const SmiaForm kWerto01V2Form;
extern const SmiaForm kWerto02Form;
using CWERTO01V2 = DataUnit<CSmiaSensor, kWerto01V2Form>;
using CWERTO02 = DataUnit<CSmiaSensor, kWerto02Form>;

}  // namespace bcam
