// FamilyBBandwidthDevice: the state and slots of the family-B units of the
// bandwidth design (CGARPO07, CGARPO05V2, and CGARPO05 for its line length):
// the line length L the unit last programmed, the line length at 100 percent
// Lb, the minimum frame length of the mode and the bridge's real-time flag
// (set through slot 50, read by the frame-memory program), and the
// frame-rate range they give in tenths of a frame per second:
//
//   slot 51  clock / (minimum frame x L)
//   slot 52  clock / (Lb x longest frame) + 1
//
// with the unit's clock (ticks per 10 s) and longest frame in lines.
// Everything is guarded by the unit's program lock.
#pragma once

#include <cstdint>

#include "models/family_b/family_b_device.h"

namespace bcam {

struct BandwidthRates {
  uint32_t clock;         // ticks per 10 s: 480,000,000 at 48 ticks per us
  uint32_t longestFrame;  // lines
};

class FamilyBBandwidthDevice : public FamilyBDevice {
 public:
  FamilyBBandwidthDevice(const BandwidthRates& rates, uint32_t lineLength, uint32_t minFrame,
                         const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  HRESULT bSetRealtime(uint8_t mode) override;  // 50
  uint32_t GetMaxFrameRate() override;          // 51
  uint32_t GetMinFrameRate() override;          // 52

  uint32_t MinFrameLength();
  uint32_t LineLength100();

 protected:
  // Guarded by the program lock.
  uint32_t line100_, minFrame_;
  bool realtime_ = false;

 private:
  BandwidthRates rates_;
};

}  // namespace bcam
