// The profile of a simulated GigE camera: everything its discovery reply
// describes, field by field in wire order, as the camera firmware holds it,
// plus the few values its frames are stamped with. The simulated camera and
// its encoder are written from the wire format and share no code with the
// SDK's decoder.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bcam::usbsim {
class SimScene;
}

namespace bcam::gigesim {

// What a sensor reads off the scene: the raw samples of frame `counter`
// over the whole sensor (`width` x `height`, row 0 first) at the scene's
// depth. A sensor model is one such function; without one the camera sends
// the scene's own samples.
using SimRawResponse = std::function<std::vector<uint16_t>(const usbsim::SimScene& scene, uint32_t counter,
                                                           uint32_t width, uint32_t height)>;

// A text field: `cap` bytes on the wire (-1: the text's length), or the
// absent mark.
struct SimText {
  std::string text;
  int cap = -1;
  bool absent = false;

  SimText() = default;
  SimText(const char* s) : text(s) {}
  SimText(std::string s) : text(std::move(s)) {}
};

struct SimMode {
  SimText name;
  std::vector<uint32_t> hmin;
  std::vector<uint32_t> maxfps;
};

struct SimResolution {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maxframerate = 0;
  uint32_t num = 1;
  uint32_t den = 1;
  std::vector<uint32_t> hmin;  // before version 5 exactly two values go on the wire
  std::vector<SimMode> modes;  // version 5 on
  uint32_t lines = 0;
  uint32_t linelen = 0;
  std::vector<uint32_t> resaux;
  std::vector<uint8_t> resfmts;  // version 2 on: the formats this resolution cannot deliver
};

struct SimPara {
  uint32_t id;
  int32_t min;
  int32_t max;
  int32_t def;
};

struct SimFrameInfo {
  uint16_t id;
  int16_t offset;
};

// Bits of the model flag word the profiles use.
inline constexpr uint64_t SimBit(unsigned b) { return uint64_t{1} << b; }

struct SimCameraProfile {
  uint8_t version = 5;
  SimText sid;
  SimText sn;
  SimText name;
  SimText pdate;
  std::array<uint8_t, 6> mac{};
  uint8_t ipcfg = 0;
  std::array<uint8_t, 16> ipblock1{};
  std::array<uint8_t, 16> ipblock2{};
  std::array<uint8_t, 16> ipblock3{};
  uint64_t flags = 0;
  uint32_t flags2 = 0;
  float xpixsz = 0;
  float ypixsz = 0;
  uint8_t ioctrol = 0;
  uint8_t bayer = 0;
  uint8_t hsizemode = 0;
  uint8_t defres = 0;
  uint8_t deffmt = 0;
  uint16_t aux1 = 0, aux2 = 0, aux3 = 0;
  double ccm[9] = {};
  uint16_t ctrlport = 0;
  uint16_t streamport = 0;
  std::vector<uint32_t> flashzones;
  uint32_t flashblock = 0;
  uint32_t eepromsize = 0;
  SimText model;
  SimText oem;
  SimText fwver;
  SimText hwver;
  SimText fpgaver;
  uint16_t roifactor[4] = {};
  uint16_t roimin[2] = {};
  std::vector<uint16_t> ispoffset;
  uint32_t vminmargin = 0;
  uint32_t sensorclock = 0;
  uint32_t vminmax = 0;
  uint32_t aux4 = 0, aux5 = 0, aux6 = 0;
  uint32_t extrabytes = 0;
  uint32_t aux7 = 0;
  double tsclock = 0;
  std::vector<SimFrameInfo> frameinfo;
  std::vector<SimResolution> res;
  std::vector<SimPara> para;
  std::vector<uint16_t> auxlist1;  // version 2 on
  SimText mcuver;                  // version 2 on
  std::vector<uint8_t> pixfmts;    // version 3 on
  bool omitPixfmts = false;        // version 3: leave the optional list out
  std::vector<uint8_t> auxlist2;   // version 4 on
  std::vector<uint32_t> auxlist3;  // version 5 on
  std::array<uint8_t, 2> trailer{{'X', 'W'}};

  // Frame stamps: timestamp ticks per frame (the trailer's id 1 value of
  // frame f is f x tsTicksPerFrame) and the 60-byte position block (id 13;
  // empty: zeros).
  uint64_t tsTicksPerFrame = 0;
  std::vector<uint8_t> positionBlock;
  // Answer of the repeated-copies probe (para 82).
  uint32_t takesCopies = 1;
  // The sensor's reading of the scene (empty: the scene's own samples).
  SimRawResponse response;
};

// A colour camera that every rule accepts: two resolutions, RAW8 and RAW12,
// external and software trigger on two I/O lines, a 128-byte trailer with
// sequence, timestamp, luminance and the mean and peak values.
SimCameraProfile SimColourCamera();
// The same as a monochrome camera (bayer 4) with a position block in its
// trailer.
SimCameraProfile SimMonoCamera();

}  // namespace bcam::gigesim
