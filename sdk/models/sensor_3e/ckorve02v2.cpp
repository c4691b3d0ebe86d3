/*
 * Turns speed, exposure and gain settings into register writes and runs the sensor's start and
 * stop. Two stored lengths link the setters: bSetSpeed sets both lineLength_, the base, and
 * programmed_, the last length sent, while bSetExpoTime computes from the base and may change just
 * programmed_. The hooks and setters share one recursive lock, so a setter can be entered again on
 * the thread that already holds it.
 */
#include "models/sensor_3e/ckorve02v2.h"

#include "camera/object/pl_base.h"
#include "models/impl_usb.h"
#include "models/sensor_3e/formulas.h"
#include "models/sensor_3e/tables.h"
#include "port/clock.h"

namespace bcam {

CKORVE02V2::CKORVE02V2(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : UnitDevice(nullptr, 2, model, cfg, path, 4, false) {}

// Both callers hold program_, so the pause also keeps other threads' setters off the sensor while
// it resets.
void CKORVE02V2::SoftReset() {
  WriteIgnored(Sensor(), k3eRegSoftReset, 1);
  port::SleepMs(10);
}

uint32_t CKORVE02V2::GetLineLength() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  return lineLength_;
}

uint32_t CKORVE02V2::ProgrammedLineLength() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  return programmed_;
}

HRESULT CKORVE02V2::bSetSpeed(uint16_t level) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const uint32_t line = LineLengthOf3e(level);
  lineLength_ = programmed_ = line;
  WriteIgnored(Sensor(), k3eRegLineLength, High3e(line));
  return Sensor().Write(k3eRegLineLength + 1, Low3e(line));
}

HRESULT CKORVE02V2::bSetExpoTime(uint32_t us) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  // The base goes in, not programmed_, so one doubling never builds on another. At base 6000, 1 s
  // is 8000 lines and becomes 4000 lines at length 12000; a following 10 ms gives 80 lines at
  // 6000, which restores the length.
  const Exposure3e e = ExposureOf3e(us, int32_t(lineLength_));
  if (e.lineLength != programmed_) {
    WriteIgnored(Sensor(), k3eRegLineLength, High3e(e.lineLength));
    WriteIgnored(Sensor(), k3eRegLineLength + 1, Low3e(e.lineLength));
    programmed_ = e.lineLength;
  }
  const RegPair program[] = {
      {0x3E01, uint16_t((e.lines >> 4) & 0xFF)},
      {0x3E02, uint16_t((e.lines & 0xF) << 4)},
      {k3eRegFrameLength, High3e(e.frameLength)},
      {k3eRegFrameLength + 1, Low3e(e.frameLength)},
  };
  const HRESULT hr = WalkTable(Sensor(), program);
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CKORVE02V2::bSetExpoGain(uint16_t gain) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  const HRESULT hr = WalkTable(Sensor(), GainOf3e(gain));
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CKORVE02V2::HookStartStream(unsigned resolution, HRESULT) {
  std::lock_guard<std::recursive_mutex> hold(program_);
  if (layer != nullptr) layer->InitPipeLineStep1(uint8_t(resolution));
  SoftReset();
  HRESULT hr = WalkTable(Sensor(), k3eStartupTable);
  if (hr < 0) return hr;
  hr = WalkTable(Sensor(), k3ePllTable);
  if (hr < 0) return hr;
  const ResolutionEntry& m = ModeEntry(Mode());
  const RegPair window[] = {
      {k3eRegWindowWidth, High3e(m.width)},
      {k3eRegWindowWidth + 1, Low3e(m.width)},
      {k3eRegWindowWidth + 2, High3e(m.height)},
      {k3eRegWindowWidth + 3, Low3e(m.height)},
      {0x3210, 0},
      {0x3211, 3},
      {0x3212, 0},
      {0x3213, 3},
  };
  (void)WalkTable(Sensor(), window);  // a failure ends the window only
  // Has to come after the tables: k3eStartupTable puts 0x0708 into the line length registers, and
  // programmed_ does not record that.
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
  return Sensor().Write(k3eRegOutputEnd, 0);
}

HRESULT CKORVE02V2::HookStopStream() {
  std::lock_guard<std::recursive_mutex> hold(program_);
  SoftReset();
  return BRISOMATCAM_S_OK;
}

BCAM_UNIT_FACTORY(KORVE02V2)

}  // namespace bcam
