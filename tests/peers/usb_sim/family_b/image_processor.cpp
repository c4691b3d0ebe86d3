/*
 * Applies white balance, colour matrix and tone table in place to a buffer of mosaic samples. The
 * settings are first gathered from the bridge state, with neutral values for what is absent. Then
 * each 2 x 2 cell is reduced to one colour triple, transformed, and written back to its sites, so
 * sites of one colour within a cell end up equal.
 */
#include "peers/usb_sim/family_b/image_processor.h"

#include <algorithm>
#include <cmath>

#include "peers/usb_sim/sim_family_b.h"

namespace bcam::usbsim {

namespace {

// Indexed by the colour number that SiteColour returns, like the sums and the matrix rows further
// down.
constexpr uint16_t kWbWords[3] = {0xd400, 0xd600, 0xd800};
constexpr uint16_t kMatrixWord = 0x6000, kMatrixStep = 0x200;
constexpr uint32_t kToneBlock = 1024;

struct Settings {
  double wb[3] = {1, 1, 1};
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<uint16_t> tone;  // empty: none
};

Settings SettingsOf(const SimFamilyBState& s, unsigned toneDepth) {
  Settings out;
  for (unsigned c = 0; c < 3; ++c) {
    const auto it = s.bridge.find(kWbWords[c]);
    if (it != s.bridge.end() && it->second != 0) out.wb[c] = it->second / 256.0;
  }
  // The matrix is taken whole or not at all: one absent word keeps the identity. The cast restores
  // the sign, so 0xfc01 is -1023 and gives -1.0.
  bool all = true;
  double m[9];
  for (unsigned i = 0; i < 9 && all; ++i) {
    const auto it = s.bridge.find(uint16_t(kMatrixWord + kMatrixStep * i));
    all = it != s.bridge.end();
    if (all) m[i] = int16_t(it->second) / 1023.0;
  }
  if (all) std::copy(m, m + 9, out.m);
  const size_t n = size_t(1) << toneDepth;
  for (const auto& [index, block] : s.tone) {
    (void)index;
    out.tone.insert(out.tone.end(), block.begin(), block.end());
  }
  // A table shorter than its depth demands is dropped entirely, so depth 12 has no effect before
  // 4096 entries, or four blocks, have arrived.
  if (toneDepth == 0 || out.tone.size() < n)
    out.tone.clear();
  else
    out.tone.resize(n);
  return out;
}

}  // namespace

void ProcessInCamera(const SimFamilyBState& state, unsigned toneDepth, const sensormodel::SensorModel& model,
                     const sensormodel::SensorFrame& f, uint8_t* out) {
  const Settings s = SettingsOf(state, toneDepth);
  const bool deep = f.depth > 8;
  const double max = double((1u << f.depth) - 1);
  auto get = [&](uint32_t x, uint32_t y) -> double {
    const size_t i = size_t(y) * f.width + x;
    return deep ? double(out[2 * i] | out[2 * i + 1] << 8) : double(out[i]);
  };
  auto put = [&](uint32_t x, uint32_t y, uint32_t v) {
    const size_t i = size_t(y) * f.width + x;
    if (deep) {
      out[2 * i] = uint8_t(v);
      out[2 * i + 1] = uint8_t(v >> 8);
    } else {
      out[i] = uint8_t(v);
    }
  };
  // The tone table read at the samples' depth.
  auto tone = [&](double v) -> uint32_t {
    // Clamped before the conversion, because the matrix can yield negative values, which have no
    // defined unsigned result.
    const uint32_t x = uint32_t(std::clamp(v, 0.0, max));
    if (s.tone.empty()) return x;
    // With a 12-bit table and 8-bit samples the shift is 4: sample 200 reads entry 3200, and an
    // entry of 2000 comes back as 125.
    const int shift = int(toneDepth) - int(f.depth);
    const uint32_t at = shift >= 0 ? x << shift : x >> -shift;
    const uint32_t y = s.tone[std::min<size_t>(at, s.tone.size() - 1)];
    return std::min<uint32_t>(shift >= 0 ? y >> shift : y << -shift, uint32_t(max));
  };
  for (uint32_t cy = 0; cy < f.height; cy += 2)
    for (uint32_t cx = 0; cx < f.width; cx += 2) {
      // At an odd width or height the last column or row is paired with itself, which leaves the
      // averages unchanged and stays inside the buffer.
      const uint32_t xs[2] = {cx, std::min(cx + 1, f.width - 1)}, ys[2] = {cy, std::min(cy + 1, f.height - 1)};
      double sum[3] = {}, count[3] = {};
      for (uint32_t y : ys)
        for (uint32_t x : xs) {
          // The window offset counts, since an odd start shifts the mosaic.
          const unsigned c = model.SiteColour(f.x + x, f.y + y);
          sum[c] += std::min(get(x, y) * s.wb[c], max);
          ++count[c];
        }
      double rgb[3];
      for (unsigned c = 0; c < 3; ++c) rgb[c] = count[c] > 0 ? sum[c] / count[c] : 0;
      // All three results exist before the first write, as the cell's samples are overwritten
      // below.
      uint32_t done[3];
      for (unsigned c = 0; c < 3; ++c)
        done[c] = tone(s.m[c * 3] * rgb[0] + s.m[c * 3 + 1] * rgb[1] + s.m[c * 3 + 2] * rgb[2]);
      for (uint32_t y : ys)
        for (uint32_t x : xs) put(x, y, done[model.SiteColour(f.x + x, f.y + y)]);
    }
}

}  // namespace bcam::usbsim
