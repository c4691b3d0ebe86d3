// The model unit CJOLVI01: the 4912 x 3684 sensor of CWERTO01
// (CWertoSensor) behind a bridge of another design. Sensor registers go on
// the CCmos requests (0x0a reads, 0x0b writes), bridge commands on 0x0d;
// there is no bridge id, no hardware ISP set-up, and no region, depth or
// black-level slot (its rows leave the region to the layer's crop).
//
//   open     bOpenUSB (form B), a port reset, bLegacyInit 3, the FPGA
//            version from two 2-byte reads of request 0x0c at 0xFEFF
//   start    chip-id poll (read, 50 ms after each miss, more than 3000 ms
//            fail it), the bridge's run word on a new FPGA, K, clocks,
//            start-up table, mode, stream; then speed and exposure
//   mode     new FPGA: bridge 0x2000, the window (0xA200 = w / 4, 0xA400 =
//            h size the frames), the read mode; old FPGA: bridge 0x0000 =
//            (w + 4) / 4 - 3 and 0x0001 = h, then one 12-pair program
//   frames   w x h samples and 4 (new FPGA) or 52 (old) bytes more, read
//            into the frame buffer's slack and never delivered; a still
//            reads twice
#pragma once

#include <cstdint>

#include "models/chip_id_poll.h"
#include "models/werto/werto_sensor.h"

namespace bcam {

struct FrontBuffer;
namespace port {
class Event;
}

class CJOLVI01 : public CWertoSensor {
 public:
  static constexpr uint32_t kNewFpgaExtra = 4, kOldFpgaExtra = 52;
  static const ChipIdCheck kChipIdCheck;

  CJOLVI01(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetSpeed(uint16_t level) override;          // 16
  HRESULT bSetBinSkipMode() override;                  // 31
  HRESULT GetChipVersion(uint16_t* version) override;  // 172: E_NOTIMPL on an old FPGA

  // ---- Camera-object hooks ----
  HRESULT HookOpenDevice();
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);
  int32_t HookReadFrame(PlBase& layer, FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop);

  // ---- Programs ----
  HRESULT InitSensor();
  HRESULT ApplyMode();
  // The new FPGA's window of w x h at the corner.
  HRESULT SetWindow(uint16_t w, uint16_t h);
  HRESULT LoadClockTable();
  uint32_t SpeedLineLength(uint16_t level) const;
  // The bytes of one frame of w x h.
  uint32_t FrameBytesOf(uint32_t width, uint32_t height) const;

 protected:
  uint32_t ClockFactor() const override;
  bool WritesFrameLengthWithExposure() const override { return NewFpga(); }

 private:
  HRESULT ApplyOldMode();
  HRESULT ReadFpgaVersion(uint16_t& version);
};

}  // namespace bcam
