/*
 * Turns the register contents of the simulated 8-bit-address sensors into the window the sensor
 * model has to draw. A static table holds one profile per model class; a caller looks its profile
 * up by name and passes it, with the register map, to the reduction, size and frame decoders. The
 * two filming functions install a read-out callback that decodes the registers afresh on each
 * call, so a changed window needs no new installation. The QX01V2 decoder takes no profile: it
 * shares the five-megapixel frame sizes but has its own origins and counts columns from the right
 * edge.
 */
#include "peers/usb_sim/cmos8/profile.h"

#include <cstring>

#include "models/cmos8/cmos8_data.h"
#include "peers/usb_sim/sim_c2630.h"
#include "peers/usb_sim/sim_sensor.h"

namespace bcam::usbsim {

namespace {

enum : uint16_t {  // registers of the design
  kCmos8RowStartReg = 0x01,
  kCmos8ColStartReg = 0x02,
  kCmos8RowSizeReg = 0x03,
  kCmos8ColSizeReg = 0x04,
  kCmos8ReadModeReg = 0x20,
  kCmos8ColModeReg = 0x23,
};

// The sensors behind the six CCmos units and CQX01's twin on the C2630.
constexpr SimCmos8Area kCmos8FiveMega[3] = {{1, 54, 16, 2592, 1944}, {2, 66, 32, 1280, 960}, {4, 66, 32, 640, 480}};

// Rows are filled by position, so they must follow the member order of SimCmos8Profile. Lists left
// short or empty are zero-filled, and the decoders allow for that: an area with reduction 0 is not
// selected because a decoded reduction is at least 1, and factor 0 marks an unused read mode.
const SimCmos8Profile kCmos8Profiles[] = {
    {"KORVE02",
     0x13,
     0x12,
     0,
     0xF0,
     0,
     SimReduction::ReadMode,
     {{0x00, 1}, {0x0C, 2}, {0x30, 4}},
     {{1, 8, 0, 1280, 1024}, {2, 8, 0, 640, 512}, {4, 8, 0, 320, 256}},
     {},
     kLinearKorve02},
    {"KORVE04",
     0x0B,
     0x0A,
     0,
     0,
     1,
     SimReduction::AddressModes,
     {},
     {{1, 20, 32, 2048, 1536}, {2, 20, 32, 1024, 768}, {3, 22, 36, 680, 510}},
     {},
     kLinearKorve04},
    {"KORVE03",
     0x0B,
     0x0A,
     0,
     0,
     1,
     SimReduction::AddressModes,
     {},
     {{1, 188, 256, 1600, 1200}, {2, 188, 256, 800, 600}, {}},
     {},
     kLinearKorve04},
    {"KORVE05",
     0x0B,
     0x0A,
     0,
     0,
     1,
     SimReduction::AddressModes,
     {},
     {kCmos8FiveMega[0], kCmos8FiveMega[1], kCmos8FiveMega[2]},
     {},
     kLinearKorve05,
     0x6510,
     {2.05365, -1.15287, 0.099221, -0.420908, 1.83723, -0.41632, -0.180996, -1.2638, 2.4448}},
    {"KORVE01",
     0x0B,
     0x0A,
     0x8243,
     0,
     1,
     SimReduction::ReadMode,
     {{0x1000, 1}, {0x1018, 2}, {}},
     {{1, 0, 0, 640, 480}, {2, 0, 0, 320, 240}, {}},
     {{kCmos8RowSizeReg, 479}, {kCmos8ColSizeReg, 639}},
     kLinearKorve01},
    {"QX01",
     0x0B,
     0x0A,
     0,
     0,
     1,
     SimReduction::AddressModes,
     {},
     {kCmos8FiveMega[0], kCmos8FiveMega[1], kCmos8FiveMega[2]},
     {},
     kLinearKorve05},
};

// The fallback stands only for a register absent from the map; one written as 0 yields 0.
uint32_t Cmos8RegOr(const std::map<uint16_t, uint16_t>& regs, uint16_t reg, uint32_t fallback) {
  const auto it = regs.find(reg);
  return it == regs.end() ? fallback : it->second;
}

const SimCmos8Area& Cmos8AreaOf(const SimCmos8Profile& p, uint32_t reduction) {
  for (const SimCmos8Area& a : p.areas)
    if (a.reduction == reduction) return a;
  // A reduction with no area of its own gets the unreduced one, while the caller keeps dividing by
  // the decoded factor: KORVE03 with 0x22 in the column mode decodes 3 and lands here.
  return p.areas[0];
}

}  // namespace

// The result points into the static table, so a callback may keep it for the life of the program.
const SimCmos8Profile* Cmos8ProfileOf(const char* modelClass) {
  if (modelClass == nullptr) return nullptr;
  for (const SimCmos8Profile& p : kCmos8Profiles)
    if (std::strcmp(p.modelClass, modelClass) == 0) return &p;
  return nullptr;
}

uint32_t Cmos8Reduction(const SimCmos8Profile& p, const std::map<uint16_t, uint16_t>& regs) {
  if (p.reduction == SimReduction::AddressModes) return (Cmos8RegOr(regs, kCmos8ColModeReg, 0) & 0x0F) + 1;
  const uint32_t mode = Cmos8RegOr(regs, kCmos8ReadModeReg, p.readModes[0].value);
  // The factor test skips zero-filled slots: on KORVE01 a mode value of 0 would otherwise match
  // the empty third slot and return 0, by which the callers divide. An unlisted value counts as
  // reduction 1.
  for (const SimCmos8Factor& m : p.readModes)
    if (m.factor != 0 && m.value == mode) return m.factor;
  return 1;
}

std::pair<uint32_t, uint32_t> Cmos8OutputSize(const SimCmos8Profile& p, const std::map<uint16_t, uint16_t>& regs) {
  const uint32_t r = Cmos8Reduction(p, regs);
  const uint32_t cols = Cmos8RegOr(regs, kCmos8ColSizeReg, 0) + p.sizeAdd,
                 rows = Cmos8RegOr(regs, kCmos8RowSizeReg, 0) + p.sizeAdd;
  // The raw registers are tested, not the sums, because sizeAdd would turn an unset size into 1.
  // With both set, KORVE05 at reduction 2 with 2559 and 1919 gives 2560 / 2 by 1920 / 2, that is
  // 1280 x 960.
  if (Cmos8RegOr(regs, kCmos8ColSizeReg, 0) == 0 || Cmos8RegOr(regs, kCmos8RowSizeReg, 0) == 0) return {0, 0};
  return {cols / r, rows / r};
}

sensormodel::SensorFrame DecodeCmos8Frame(const SimCmos8Profile& p, const std::map<uint16_t, uint16_t>& regs,
                                          uint32_t width, uint32_t height, const FilmReference& reference) {
  const uint32_t r = Cmos8Reduction(p, regs);
  const SimCmos8Area& a = Cmos8AreaOf(p, r);
  sensormodel::SensorFrame f;
  f.fullWidth = a.fullWidth;
  f.fullHeight = a.fullHeight;
  f.width = width;
  f.height = height;
  const uint32_t col = Cmos8RegOr(regs, kCmos8ColStartReg, a.colOrigin),
                 row = Cmos8RegOr(regs, kCmos8RowStartReg, a.rowOrigin);
  // Compared before subtracting, since a start below the origin would wrap around in unsigned
  // arithmetic. KORVE05 at reduction 2 with column start 96 gives (96 - 32) / 2 = 32.
  f.x = col > a.colOrigin ? (col - a.colOrigin) / r : 0;
  f.y = row > a.rowOrigin ? (row - a.rowOrigin) / r : 0;
  f.depth = 8;
  f.exposureUs = reference.exposureUs;
  return f;
}

void FilmCmos8(SimSensor& sensor, std::shared_ptr<const SimFilming> filming, const SimCmos8Profile& profile,
               const FilmReference& reference) {
  // The callback shares ownership of the filming object and copies the reference values, but holds
  // the profile by reference, so the profile must outlive the sensor's use of the callback.
  sensor.SetReadout([filming = std::move(filming), &profile, reference](uint32_t frame,
                                                                        const std::map<uint16_t, uint16_t>& regs,
                                                                        uint32_t width, uint32_t height, uint8_t* out) {
    filming->Draw(frame, DecodeCmos8Frame(profile, regs, width, height, reference), out);
  });
}

sensormodel::SensorFrame DecodeQx01V2Frame(const std::map<uint16_t, uint16_t>& regs, uint32_t width, uint32_t height,
                                           const FilmReference& reference) {
  const uint32_t r = (Cmos8RegOr(regs, kCmos8ColModeReg, 0) & 0x0F) + 1;
  const SimCmos8Area* area = &kCmos8FiveMega[0];
  for (const SimCmos8Area& a : kCmos8FiveMega)
    if (a.reduction == r) area = &a;
  // These replace the origins stored in the area table, from which this decoder takes the frame
  // size alone.
  const uint32_t rowAdd = r == 1 ? 50 : 54, colAdd = r == 1 ? 10 : 16;
  sensormodel::SensorFrame f;
  f.fullWidth = area->fullWidth;
  f.fullHeight = area->fullHeight;
  f.width = width;
  f.height = height;
  const uint32_t row = Cmos8RegOr(regs, kCmos8RowStartReg, rowAdd), col = Cmos8RegOr(regs, kCmos8ColStartReg, colAdd);
  const uint32_t right = col > colAdd ? (col - colAdd) / r : 0;
  // Converts the distance from the right edge to one from the left. At reduction 2, column start
  // 216 gives (216 - 16) / 2 = 100, so a 640 wide window in the 1280 frame starts at 1280 - 100 -
  // 640 = 540.
  f.x = f.fullWidth > right + width ? f.fullWidth - right - width : 0;
  f.y = row > rowAdd ? (row - rowAdd) / r : 0;
  f.depth = 8;
  f.exposureUs = reference.exposureUs;
  return f;
}

void FilmQx01V2(SimC2630& bridge, std::shared_ptr<const SimFilming> filming, const FilmReference& reference) {
  bridge.SetReadout([filming = std::move(filming), reference](uint32_t frame, const std::map<uint16_t, uint16_t>& regs,
                                                              uint32_t width, uint32_t height, uint8_t* out) {
    filming->Draw(frame, DecodeQx01V2Frame(regs, width, height, reference), out);
  });
}

}  // namespace bcam::usbsim
