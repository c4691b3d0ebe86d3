/*
 * Turns a picture into raw sensor samples, one site at a time: pick the site's colour, find its
 * signal, add noise, convert to a raw sample, add offsets, then clamp and store. Expose drives
 * this and takes its lookup tables from Inverse and its defect positions from HotList, both cached
 * under one mutex. Every random value is a hash of the seed and whole-frame coordinates rather
 * than the state of a generator, so results depend neither on call order nor on the window.
 */
#include "peers/sensor_model/sensor_model.h"

#include <algorithm>
#include <cmath>

namespace bcam::sensormodel {

namespace {

// Colour of each site of the 2 x 2 cell per pattern code, row-wise:
// [code][row parity][column parity]; 0 red, 1 green, 2 blue.
constexpr uint8_t kCellColour[4][2][2] = {
    {{1, 0}, {2, 1}},
    {{0, 1}, {1, 2}},
    {{2, 1}, {1, 0}},
    {{1, 2}, {0, 1}},
};

// The thresholds of the ordered choice between two raw samples, on a 4 x 4
// grid of sites of one colour.
constexpr uint8_t kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Salts of the seeded values.
enum : uint64_t {
  // Separate salts keep the draws for columns, pixels, noise and hot pixels unrelated although
  // they share one seed.
  kColumnSalt = 0x636f6c756d6e,
  kPixelSalt = 0x706978656c,
  kNoiseSalt = 0x6e6f697365,
  kHotSalt = 0x686f74
};

// The SplitMix64 step; the unsigned arithmetic is meant to wrap.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
uint64_t Hash(uint64_t seed, uint64_t a, uint64_t b = 0, uint64_t c = 0) { return Mix(Mix(Mix(seed ^ a) ^ b) ^ c); }
// A uniform value in (0, 1).
double UnitOfHash(uint64_t h) { return (double(h >> 11) + 0.5) * (1.0 / 9007199254740992.0); }
// A uniform value in [-1, 1].
double Signed(uint64_t h) { return 2 * UnitOfHash(h) - 1; }

// `i` counts samples, not bytes. Bits above the sample width are dropped, so callers clamp first.
void Put(uint8_t* out, size_t i, uint32_t v, bool wide) {
  if (wide) {
    out[2 * i] = uint8_t(v);
    out[2 * i + 1] = uint8_t(v >> 8);
  } else {
    out[i] = uint8_t(v);
  }
}

}  // namespace

SensorModel::SensorModel(const SensorSpec& spec) : spec_(spec) {
  // The look has to agree with SiteColour, which calls every site green for these codes; as mono
  // it gives luma and no white balance.
  if (spec_.pattern >= 4) spec_.look.mono = true;
}

// Takes whole-frame coordinates, so a window starting at an odd column keeps the right mosaic
// phase: with pattern 1 and origin (1, 0) its first site is green.
unsigned SensorModel::SiteColour(uint32_t x, uint32_t y) const {
  return spec_.pattern >= 4 ? 1 : kCellColour[spec_.pattern][y & 1][x & 1];
}

std::shared_ptr<const LookInverse> SensorModel::Inverse(unsigned depth, unsigned pictureDepth) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& slot = inverses_[{depth, pictureDepth}];
  // Built while the lock is held, so a second thread asking for the same depths waits and shares
  // the result.
  if (!slot) slot = std::make_shared<const LookInverse>(spec_.look, depth, pictureDepth);
  return slot;
}

// The returned reference stays valid after the lock is released: map nodes do not move, and a
// stored list is never changed again.
const std::vector<std::pair<uint32_t, uint32_t>>& SensorModel::HotList(uint32_t w, uint32_t h) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = hot_.find({w, h});
  if (found != hot_.end()) return found->second;
  std::vector<std::pair<uint32_t, uint32_t>>& list = hot_[{w, h}];
  // Must come before the draws, where w - 9 and h - 9 would wrap for smaller frames. The empty
  // list stays cached.
  if (w < 10 || h < 10 || spec_.hotPixels == 0) return list;
  // Places drawn one after the other; one too near an earlier one is
  // drawn again (a bounded number of times: a crowded frame gets fewer).
  // The earlier ones are looked up in cells of 5 x 5 pixels.
  constexpr uint32_t kApart = 5;
  const uint64_t base = Hash(spec_.seed, kHotSalt, w, h);
  std::vector<std::pair<uint32_t, uint32_t>> placed;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<std::pair<uint32_t, uint32_t>>> cells;
  auto near = [&](uint32_t x, uint32_t y) {
    // Neighbouring cells are enough, since places less than 5 apart are at most one cell apart: x
    // = 14 is in cell 2, and cells 1 to 3 cover 5 to 19.
    for (uint32_t cy = y / kApart > 0 ? y / kApart - 1 : 0; cy <= y / kApart + 1; ++cy)
      for (uint32_t cx = x / kApart > 0 ? x / kApart - 1 : 0; cx <= x / kApart + 1; ++cx) {
        const auto cell = cells.find({cx, cy});
        if (cell == cells.end()) continue;
        for (const auto& p : cell->second)
          if (std::max(std::abs(int64_t(p.first) - x), std::abs(int64_t(p.second) - y)) < kApart) return true;
      }
    return false;
  };
  uint64_t draw = 0;
  const uint64_t budget = uint64_t(spec_.hotPixels) * 64;
  while (placed.size() < spec_.hotPixels && draw < budget) {
    const uint32_t x = 4 + uint32_t(UnitOfHash(Hash(base, draw, 1)) * (w - 9));
    const uint32_t y = 4 + uint32_t(UnitOfHash(Hash(base, draw, 2)) * (h - 9));
    ++draw;
    if (near(x, y)) continue;
    placed.emplace_back(x, y);
    cells[{x / kApart, y / kApart}].emplace_back(x, y);
  }
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  list = std::move(placed);
  return list;
}

std::vector<std::pair<uint32_t, uint32_t>> SensorModel::HotPixels(uint32_t w, uint32_t h) const {
  return HotList(w, h);
}

int32_t SensorModel::FixedPattern(uint32_t x, uint32_t y, unsigned depth) const {
  if (spec_.fixedPattern <= 0) return 0;
  const double scale = double((1u << std::clamp(depth, 8u, 16u)) - 1) / 255.0;
  // The column part leaves out y, so a whole column shares it. The weights add up to 1, which
  // keeps the offset within spec_.fixedPattern, scaled to the depth.
  const double v = 0.6 * Signed(Hash(spec_.seed, kColumnSalt, x)) + 0.4 * Signed(Hash(spec_.seed, kPixelSalt, x, y));
  return int32_t(std::lround(spec_.fixedPattern * scale * v));
}

// `picture` is indexed from the window's corner, while colour, noise and patterns use whole-frame
// positions.
void SensorModel::Expose(const SensorFrame& f, const uint16_t* picture, unsigned pictureDepth, uint32_t frame,
                         uint8_t* out) const {
  const unsigned depth = std::clamp(f.depth, 8u, 16u);
  pictureDepth = std::clamp(pictureDepth, 8u, 16u);
  const uint32_t max = (1u << depth) - 1;
  const bool wide = depth > 8;
  const double levels = max / 255.0;
  std::shared_ptr<const LookInverse> inverse;
  if (!spec_.raw) inverse = Inverse(depth, pictureDepth);
  double scale[3];
  const double time = spec_.referenceUs > 0 ? f.exposureUs / spec_.referenceUs : 1.0;
  // Half the reference time at gain 2 in full light gives 0.5 * 2 = 1; a negative product counts
  // as no light.
  for (unsigned c = 0; c < 3; ++c) scale[c] = std::max(0.0, f.light * time * f.gain[c]);
  const double dark = spec_.dark * levels;
  const double read = spec_.noise * levels;
  const bool noisy = spec_.noise > 0, patterned = spec_.fixedPattern > 0;
  // At most one shift is nonzero: 8-bit 200 becomes 3200 at depth 12, and a 16-bit picture loses 8
  // bits at depth 8.
  const int shiftUp = depth > pictureDepth ? int(depth - pictureDepth) : 0;
  const int shiftDown = pictureDepth > depth ? int(pictureDepth - depth) : 0;
  // Without this shift, sites of one colour in a mosaic would meet only every other row and column
  // of the threshold grid, and area means would be off.
  const unsigned step = spec_.pattern >= 4 ? 0 : 1;  // sites of one colour lie 2 apart in a mosaic

  for (uint32_t y = 0; y < f.height; ++y) {
    const uint32_t yf = f.y + y;
    for (uint32_t x = 0; x < f.width; ++x) {
      const uint32_t xf = f.x + x;
      const unsigned c = SiteColour(xf, yf);
      const uint16_t* px = picture + (size_t(y) * f.width + x) * 3;
      double v;
      if (spec_.raw)
        v = double((uint32_t(px[c]) << shiftUp) >> shiftDown) * std::max(0.0, f.light);
      else
        v = inverse->Linear(px, c) * scale[c];
      if (noisy) {
        const uint64_t h = Hash(spec_.seed ^ kNoiseSalt, frame, xf, yf);
        // Box-Muller: two uniform values give one normal one. UnitOfHash is never 0, so the
        // logarithm stays finite.
        const double g = std::sqrt(-2.0 * std::log(UnitOfHash(h))) * std::cos(6.283185307179586 * UnitOfHash(Mix(h)));
        const double gain = spec_.raw ? 1.0 : f.gain[c];
        // Shot variance grows with signal and gain: v = 200 at 8 bits and gain 1 gives 200 * 255 /
        // 20000 = 2.55, a sigma of about 1.6. Read noise is added as a variance too.
        const double shot = std::max(v, 0.0) * std::max(gain, 0.0) * max / kFullWellElectrons;
        v += g * std::sqrt(shot + read * read);
      }
      // Below black (noise around no light) the response goes on straight,
      // so a dark offset keeps the noise's lower half.
      double sample;
      // The ordered thresholds run from 1/32 to 31/32, so a value halfway between two raw samples
      // takes the upper one at 8 of 16 sites.
      if (spec_.raw)
        sample = std::min(v, double(max));
      else if (v < 0)
        sample = v / spec_.look.WbFactor(c);
      else
        sample = inverse->Raw(v, c, (kOrder[(yf >> step) & 3][(xf >> step) & 3] + 0.5) / 16);
      sample += dark;
      if (patterned) sample += FixedPattern(xf, yf, depth);
      // Clamping waits until here because noise and pattern can push a sample either way, and a
      // dark offset may lift a negative one back above 0.
      Put(out, size_t(y) * f.width + x, uint32_t(std::clamp(std::round(sample), 0.0, double(max))), wide);
    }
  }
  if (spec_.hotPixels == 0) return;
  // Written last, so noise and offsets cannot alter them. A hot pixel at (100, 50) in a window
  // starting at (96, 48) lands in column 4 of row 2.
  for (const auto& [hx, hy] : HotList(f.fullWidth, f.fullHeight)) {
    if (hx < f.x || hy < f.y || hx >= f.x + f.width || hy >= f.y + f.height) continue;
    Put(out, size_t(hy - f.y) * f.width + (hx - f.x), max, wide);
  }
}

}  // namespace bcam::sensormodel
