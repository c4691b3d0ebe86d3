// SensorModel: the light of a scene turned into the raw samples of an image
// sensor, shared by the simulated cameras of every transport.
//
// In: the scene (an RGB picture of what the user is to see, covering the
// resolution's whole frame: the caller hands the part the window sees), the
// window, the exposure time, the analogue gains and the sample depth the
// camera's registers set. Out: the raw samples of the window.
//
// Modelled form (the default):
//   signal = scene radiance x exposure time x analogue gain, where the
//   radiance is the linear value the model's default look (SensorLook)
//   turns back into the picture's colour at the reference exposure
//   (`referenceUs` at the gains the caller counts as 1, normally the
//   model's default time and gain); the raw sample is one of the two that
//   the look's white balance and linear table bring around the signal,
//   chosen by an ordered pattern over the sites of each colour so that an
//   area's mean is the signal (LookInverse::Raw). So a capture at
//   the reference exposure shows the picture in its own colours, half the
//   exposure gives half the signal before the tone curve, and the samples
//   saturate at the depth's maximum.
// Raw form (`raw`): the picture's samples are the raw samples (each site
//   its colour's sample, scaled to the depth), whatever the exposure and
//   gain.
// Both forms then add what a real sensor adds, each off by default so that
// frames stay exact: a dark offset, a fixed offset pattern (a per-column
// and a per-pixel part), hot pixels reading full scale at seeded places,
// and seeded shot and read noise. The pattern, the hot pixels and the noise
// are tied to positions of the whole frame, so a window shows them where
// the whole frame has them. Levels are given in 8-bit sample units; deeper
// samples scale them by max / 255.
//
// Not modelled: dark current growing with exposure or temperature,
// blooming, rolling shutter, lens shading, the conversion-gain switch, and
// the few per cent by which the modes of a real sensor see different parts
// of it (every resolution's whole frame sees the whole scene).
//
// Thread-safe: the spec is fixed at construction; the per-depth tables are
// built once under a mutex and immutable afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "peers/sensor_model/sensor_look.h"

namespace bcam::sensormodel {

struct SensorSpec {
  // The colour filter at the frame origin: the model row's code, 0 G R / B G,
  // 1 R G / G B, 2 B G / G R, 3 G B / R G; 4 and above monochrome.
  uint8_t pattern = 1;
  SensorLook look;
  double referenceUs = 0;  // 0: every exposure counts as the reference
  bool raw = false;
  double dark = 0;          // offset of every sample
  double fixedPattern = 0;  // the pattern's largest offset
  uint32_t hotPixels = 0;
  double noise = 0;  // read-noise sigma; 0: no noise at all
  uint64_t seed = 1;
};

// What the registers say of one frame.
struct SensorFrame {
  uint32_t fullWidth = 0, fullHeight = 0;  // the resolution's whole frame
  uint32_t x = 0, y = 0;                   // the window's origin in it
  uint32_t width = 0, height = 0;          // the window
  unsigned depth = 8;                      // sample depth, 8..16
  double exposureUs = 0;
  double gain[3] = {1, 1, 1};  // red, green and blue sites, relative to the reference
  double light = 1;            // the share of the scene's light that arrives (0: covered)
};

inline constexpr double kFullWellElectrons = 20000;  // at the reference gain, full scale

class SensorModel {
 public:
  explicit SensorModel(const SensorSpec& spec);

  const SensorSpec& Spec() const { return spec_; }
  static size_t FrameBytes(const SensorFrame& f) { return size_t(f.width) * f.height * (f.depth > 8 ? 2 : 1); }

  // The raw samples of frame number `frame` (it seeds the noise) into `out`
  // (FrameBytes: one byte per sample at depth 8, else a little-endian
  // 16-bit word): `picture` holds width x height R, G, B pixels of the
  // window, rows top-down, in samples of `pictureDepth`.
  void Expose(const SensorFrame& f, const uint16_t* picture, unsigned pictureDepth, uint32_t frame, uint8_t* out) const;

  // The colour (0 red, 1 green, 2 blue) of a site of the whole frame.
  unsigned SiteColour(uint32_t x, uint32_t y) const;
  // The hot pixels of a whole frame of a size, row-major: at least four
  // pixels from its edges and five from each other.
  std::vector<std::pair<uint32_t, uint32_t>> HotPixels(uint32_t fullWidth, uint32_t fullHeight) const;
  // The fixed-pattern offset of a pixel of the whole frame, in samples of
  // `depth` (rounded).
  int32_t FixedPattern(uint32_t x, uint32_t y, unsigned depth) const;
  // The inverse look at a depth (the tables Expose uses).
  std::shared_ptr<const LookInverse> Inverse(unsigned depth, unsigned pictureDepth) const;

 private:
  const std::vector<std::pair<uint32_t, uint32_t>>& HotList(uint32_t fullWidth, uint32_t fullHeight) const;

  SensorSpec spec_;
  mutable std::mutex mutex_;
  mutable std::map<std::pair<unsigned, unsigned>, std::shared_ptr<const LookInverse>> inverses_;
  mutable std::map<std::pair<uint32_t, uint32_t>, std::vector<std::pair<uint32_t, uint32_t>>> hot_;
};

}  // namespace bcam::sensormodel
