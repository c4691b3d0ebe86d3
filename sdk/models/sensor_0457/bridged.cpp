/*
 * Adapts the shared C2630 unit to the 0x0457 sensor by supplying its load, window and stream
 * steps, while the register arithmetic comes from the 0457 formulas. SetWindow fixes the base line
 * length of the mode, bSetSpeed scales that base into the working line length, and bSetExpoTime
 * counts lines with the working value and may lengthen it. The order therefore matters: window,
 * then speed, then exposure. Both lengths are read and changed under program_.
 */
#include "models/sensor_0457/bridged.h"

#include <algorithm>

#include "camera/object/pl_base.h"
#include "models/family_b/region.h"
#include "models/impl_usb.h"
#include "models/sensor_0457/formulas.h"
#include "models/sensor_0457/tables.h"
#include "port/clock.h"

namespace bcam {

const ChipIdCheck C0457Bridged::kStartIdCheck = {"InitSensor", k0457ChipId, 0xFFFF, 100,  true,
                                                 2000,         false,       false,  false};
const ChipIdCheck C0457Bridged::kWindowIdCheck = {"bApplyRoi", k0457ChipId, 0xFFFF, 100,  true,
                                                  2000,        false,       false,  false};

namespace {

// Windows start and end on multiples of 8 columns and even rows and are at
// least 320 x 32; the stream-on write comes before the gain.
constexpr C2630UnitData k0457Unit = {8,
                                     2,
                                     320,
                                     32,
                                     k0457RegChipId,
                                     &C0457Bridged::kStartIdCheck,
                                     &C0457Bridged::kWindowIdCheck,
                                     C2630StreamOn::BeforeGain};

// Bridge registers take one byte each: width 1640 (0x0668) is sent as 0x68 and 0x06.
uint16_t Low0457(uint32_t v) { return uint16_t(v & 0xFF); }
uint16_t High0457(uint32_t v) { return uint16_t((v >> 8) & 0xFF); }

}  // namespace

C0457Bridged::C0457Bridged(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : C2630Unit(k0457Unit, model, cfg, path) {}

uint16_t C0457Bridged::LineLength() {
  ProgramLock hold(program_);
  return lineLength_;
}

// lineLength_ is passed by reference because a long exposure can double it; the longer value stays
// until bSetSpeed works it out again from the base.
HRESULT C0457Bridged::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  return WriteExposure0457(Sensor(), lineLength_, us);
}

HRESULT C0457Bridged::bSetExpoGain(uint16_t gain) {
  ProgramLock hold(program_);
  return Sensor().Write(k0457RegGain, GainCodeOf0457(gain));
}

HRESULT C0457Bridged::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  return WriteSpeed0457(Sensor(), lineLength_, baseLineLength_, level);
}

// Speed and exposure changes do not move this value; only SetWindow does.
uint32_t C0457Bridged::GetLineLength() {
  ProgramLock hold(program_);
  return baseLineLength_;
}

void C0457Bridged::SetWindow(const C2630Window& win) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const Window0457 sensor = WindowOf0457(win.width, win.height, win.left, win.top, mode, !Skipping());
  (void)WalkTable(Sensor(), sensor.pairs);  // a failure ends the list only
  // Has to be stored before the speed request at the end, which scales this value. Otherwise the
  // new window would run with the previous window's line length.
  baseLineLength_ = sensor.baseLineLength;
  const uint16_t u = sensor.bridgeOffset;
  const RegPair bridge[] = {
      {0x2710, 0x73},
      {0x2720, Low0457(u)},
      {0x2721, High0457(u)},
      {0x2722, Low0457(u)},
      {0x2723, High0457(u)},
      {0x2724, Low0457(win.width)},
      {0x2725, High0457(win.width)},
      {0x2726, Low0457(win.height)},
      {0x2727, High0457(win.height)},
  };
  (void)WalkTable(bridge_, bridge);
  // Without a layer the working line length keeps its old value. The setters reached from here
  // take program_ again on the same thread, which the recursive lock permits.
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
}

HRESULT C0457Bridged::LoadBridge() { return WalkTable(bridge_, k0457BridgeTable); }

// The sensor gets 100 ms to come out of its reset before the clock table is written, and the
// start-up table follows the clocks. The first failure ends the load.
HRESULT C0457Bridged::LoadSensor() {
  HRESULT hr = Sensor().Write(k0457RegSoftReset, 1);
  if (hr < 0) return hr;
  port::SleepMs(100);
  hr = WalkTable(Sensor(), k0457PllTable);
  if (hr < 0) return hr;
  return WalkTable(Sensor(), k0457StartupTable);
}

HRESULT C0457Bridged::StreamOn() { return Sensor().Write(k0457RegStream, k0457Streaming); }

BCAM_UNIT_FACTORY(KORVE05V4)
BCAM_UNIT_FACTORY(QX01V4)

}  // namespace bcam
