/*
 * Supplies the steps that the C2630 unit base calls to start this sensor behind its bridge, and
 * the setters used while it runs. Sensor registers go through Sensor(), bridge registers through
 * bridge_. bSetSpeed just stores a minimum line length, which bSetExpoTime then reads to compute
 * and write the complete timing, so a new level reaches the registers with the next exposure
 * write.
 */
#include "models/sensor_3e/ckorve02v3.h"

#include "camera/object/pl_base.h"
#include "models/impl_usb.h"
#include "models/sensor_0457/tables.h"
#include "models/sensor_3e/formulas.h"
#include "models/sensor_3e/tables.h"
#include "port/clock.h"

namespace bcam {

const ChipIdCheck CKORVE02V3::kIdCheck = {"InitSensor", 0xCB17, 0xFFFF, 100, true, 2000, true, true, true};

namespace {

// The region rule is the CCmos one (no hardware region); the stream-on
// write comes before the gain.
constexpr C2630UnitData k3eUnit = {
    2, 2, 0, 0, 0x3107, &CKORVE02V3::kIdCheck, &CKORVE02V3::kIdCheck, C2630StreamOn::BeforeGain};

// The bridge's crop of each resolution in the 1920 x 1080 frame.
struct Crop3e {
  uint16_t x, y;
};
// Indexed by resolution, so the mode must be below 3. The last two entries centre the crop: (1920
// - 1280) / 2 = 320, (1080 - 960) / 2 = 60 and (1080 - 720) / 2 = 180.
constexpr Crop3e k3eCrops[3] = {{0, 2}, {320, 60}, {320, 180}};

}  // namespace

CKORVE02V3::CKORVE02V3(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : C2630Unit(k3eUnit, model, cfg, path) {}

CamRect* CKORVE02V3::bAdjustRoi(CamRect* out, const CamRect* requested) { return CCmos::bAdjustRoi(out, requested); }

// Reports success without a write, so a region change does not fail here.
HRESULT CKORVE02V3::ApplySensorRoi(const CamRect&) { return BRISOMATCAM_S_OK; }

uint32_t CKORVE02V3::GetLineLength() {
  ProgramLock hold(program_);
  return lineLength_;
}

HRESULT CKORVE02V3::bSetSpeed(uint16_t level) {
  ProgramLock hold(program_);
  lineLength_ = LineLengthOf3eBridged(level);
  return BRISOMATCAM_S_OK;
}

HRESULT CKORVE02V3::bSetExpoTime(uint32_t us) {
  ProgramLock hold(program_);
  const HRESULT hr = WalkTable(Sensor(), TimingPairs3eBridged(TimingOf3eBridged(us, lineLength_)));
  return hr < 0 ? hr : BRISOMATCAM_S_OK;
}

HRESULT CKORVE02V3::bSetExpoGain(uint16_t gain) {
  ProgramLock hold(program_);
  const Gain3eBridged g = GainOf3eBridged(gain);
  // Write failures are dropped for both registers, so the caller gets S_OK either way.
  WriteIgnored(Sensor(), k3eRegGainCoarse, g.coarse);
  WriteIgnored(Sensor(), k3eRegGainFine, g.fine);
  return BRISOMATCAM_S_OK;
}

HRESULT CKORVE02V3::AwaitSensor(const ChipIdCheck& check) {
  return PollChipId(check, [this](uint16_t& id) {
    // The first reply byte of each register; a failed read counts as 0.
    uint8_t high[3] = {}, low[3] = {};
    (void)Sensor().Read(0x3107, high);
    (void)Sensor().Read(0x3108, low);
    // A failed read leaves a zero byte, for example 0x0017, which differs from 0xCB17 and so
    // counts as a wrong id instead of an error.
    id = uint16_t(high[0] << 8 | low[0]);
    return BRISOMATCAM_S_OK;
  });
}

HRESULT CKORVE02V3::LoadBridge() { return WalkTable(bridge_, k0457BridgeTable); }

HRESULT CKORVE02V3::LoadSensor() {
  // The table that follows puts the sensor in standby (0x0100 := 0), where it stays until
  // StreamOn.
  WriteIgnored(Sensor(), k3eRegSoftReset, 1);
  port::SleepMs(30);
  return WalkTable(Sensor(), k3eBridgedTable);
}

void CKORVE02V3::SetWindow(const C2630Window& window) {
  ProgramLock hold(program_);
  const uint8_t mode = CurrentMode();
  const uint32_t w = window.width, h = window.height;
  // The full frame is read 4 columns and 4 rows larger than the output: of 1084 rows the bridge
  // skips 2 at the top and takes 1080. Other modes keep the window of k3eBridgedTable that the
  // start loaded.
  if (mode == 0) {
    const RegPair sensor[] = {
        {0x3213, 2}, {0x3212, 0}, {0x3209, Low3e(w + 4)}, {0x3208, High3e(w + 4)},
        {0x3211, 2}, {0x3210, 0}, {0x320B, Low3e(h + 4)}, {0x320A, High3e(h + 4)},
    };
    (void)WalkTable(Sensor(), sensor);  // a failure ends the list only
  }
  const Crop3e c = k3eCrops[mode];
  // Bridge pairs hold the low byte at the lower address, the reverse of the sensor's: width 1280
  // (0x0500) is 0x00 in 0x2724 and 0x05 in 0x2725.
  const RegPair bridge[] = {
      {0x2710, 0x73},     {0x2720, Low3e(c.x)}, {0x2721, High3e(c.x)}, {0x2722, Low3e(c.y)}, {0x2723, High3e(c.y)},
      {0x2724, Low3e(w)}, {0x2725, High3e(w)},  {0x2726, Low3e(h)},    {0x2727, High3e(h)},
  };
  (void)WalkTable(bridge_, bridge);
  if (layer != nullptr) (void)layer->tSetSpeed(layer->SpeedLevelNow(), true);
}

HRESULT CKORVE02V3::StreamOn() {
  WriteIgnored(Sensor(), k3eRegBlcMode, 0);
  return Sensor().Write(k3eRegStream, 1);
}

BCAM_UNIT_FACTORY(KORVE02V3)

}  // namespace bcam
