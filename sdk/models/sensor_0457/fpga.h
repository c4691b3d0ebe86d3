// The model unit CQX01V5: the 0x0457 sensor on the CCmos protocol with an
// FPGA behind it that buffers the frames and takes their size, window and
// mode. FPGA registers are written by one scrambled request 0x0d each
// (0xB200 flush, 0xB600 buffering, 0x5A00/0x5C00/0x5E00 frame size, 0xA200
// to 0xA800 window, 0x2000 mode) and read by bReadFPGA (0xFFFF the id
// 0x521A, 0xFEFF the version word).
//
// The start-up polls the FPGA's id (30 reads 30 ms apart at most; it never
// fails the start), then runs the sensor's reset, clock and start-up tables,
// the window and stream on. A window change reprograms the window while the
// sensor streams, under its parameter hold, and flushes the FPGA's frames;
// no restart.
//
// Threads: the setters run on the caller's thread, a window change that a
// bin/skip or speed change asks for on the grab thread, bFlush on either.
// One recursive lock (program_) keeps the programs whole and guards the
// members.
#pragma once

#include <cstdint>
#include <mutex>

#include "models/family_a/cmos_register_port.h"
#include "models/unit_device.h"
#include "usb/sensors/ccmos.h"

namespace bcam {

class CQX01V5 : public UnitDevice<CCmos, CmosRegisterPort> {
 public:
  static constexpr bool kOpenLegacyInit = false;  // OpenDevice form B
  static constexpr bool kOpenSetInterface = false;
  static constexpr uint16_t kFpgaId = 0x521A;
  static constexpr uint32_t kFpgaPolls = 30, kFpgaPollPauseMs = 30;
  // 8-bit samples only.
  static uint32_t FrameBytes(uint32_t width, uint32_t height) { return width * height; }

  CQX01V5(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path);

  // ---- Device slots ----
  HRESULT bSetExpoTime(uint32_t us) override;                            // 13
  HRESULT bSetExpoGain(uint16_t gain) override;                          // 14
  HRESULT bSetSpeed(uint16_t level) override;                            // 16
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override;  // 25
  HRESULT bSetBinSkipMode() override;                                    // 31
  HRESULT bFlush() override;                                             // 49
  HRESULT bSetRealtime(uint8_t mode) override;                           // 50
  uint32_t GetLineLength() override;                                     // 132: the mode's base
  // bApplyRoi: the window programmed live (all zero: the full mode). A
  // window without area or outside the mode is refused before any write.
  HRESULT ApplySensorRoi(const CamRect& rect) override;  // 183

  // ---- Camera-object hooks ----
  HRESULT HookStartStream(unsigned resolution, HRESULT openResult);
  HRESULT HookStopStream();
  HRESULT HookSwitchStillRes(unsigned resolution, int enter, int isp);

  // ---- Programs ----
  HRESULT InitSensor();
  // The sensor window of w x h at column offset c (from the left) and row
  // offset d, the FPGA's window, the speed and exposure again, the flush.
  HRESULT SetWindow(uint16_t w, uint16_t h, uint16_t c, uint16_t d);
  HRESULT WriteFpga(uint16_t reg, uint16_t value);
  uint16_t LineLength();
  uint16_t FpgaVersion();

 private:
  uint8_t CurrentMode() const;
  void PollFpgaId();

  std::recursive_mutex program_;
  // Guarded by program_.
  uint16_t height_ = 1944, width_ = 2592;
  uint16_t lineLength_ = 5880, baseLineLength_ = 5880;
  uint16_t fpgaVersion_ = 0;
  bool realtime_ = false;  // the last bSetRealtime: frames go out unbuffered
};

}  // namespace bcam
