// What the family-B read-outs (readouts.h, garpo_readouts.h) share: the
// state's values by register (-1 for one never written), the frame of the
// state's window in a whole frame, the origin of an offset that counts from
// the far edge, and the gain of a code in fixed steps a decade.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "peers/sensor_model/sensor_model.h"
#include "peers/usb_sim/sim_family_b.h"

namespace bcam::usbsim::readout {

struct StateValues {
  const SimFamilyBState& s;
  int64_t Bank(uint8_t bank, uint8_t reg) const { return Find(s.bank, uint16_t(bank << 8 | reg)); }
  int64_t Word(uint16_t w) const { return Find(s.bridge, w); }
  int64_t Sensor(uint16_t r) const { return Find(s.sensor, r); }
  // Two values as low and high part (the high one masked); -1 when the low one is missing.
  static int64_t Pair(int64_t low, int64_t high, uint32_t highMask, unsigned shift = 8) {
    if (low < 0) return -1;
    return low | (int64_t(high < 0 ? 0 : high) & highMask) << shift;
  }
  // Bytes of consecutive bank registers as one value, low byte first, each
  // byte masked; -1 when the lowest one is missing.
  int64_t Bytes(uint8_t bank, uint8_t reg, std::initializer_list<uint8_t> masks) const {
    int64_t v = 0;
    unsigned shift = 0;
    for (const uint8_t m : masks) {
      const int64_t b = Bank(bank, uint8_t(reg + shift / 8));
      if (b < 0 && shift == 0) return -1;
      v |= (b < 0 ? 0 : (b & m)) << shift;
      shift += 8;
    }
    return v;
  }
  // The same of consecutive sensor registers of 16-bit address.
  int64_t SensorBytes(uint16_t reg, std::initializer_list<uint8_t> masks) const {
    int64_t v = 0;
    unsigned shift = 0;
    for (const uint8_t m : masks) {
      const int64_t b = Sensor(uint16_t(reg + shift / 8));
      if (b < 0 && shift == 0) return -1;
      v |= (b < 0 ? 0 : (b & m)) << shift;
      shift += 8;
    }
    return v;
  }
  template <class Map>
  static int64_t Find(const Map& m, uint16_t key) {
    const auto it = m.find(key);
    return it == m.end() ? -1 : int64_t(it->second);
  }
};

inline sensormodel::SensorFrame Frame(const SimFamilyBState& s, uint32_t fullWidth, uint32_t fullHeight) {
  sensormodel::SensorFrame f;
  f.fullWidth = fullWidth;
  f.fullHeight = fullHeight;
  f.width = s.width;
  f.height = s.height;
  f.depth = s.bytesPerSample == 2 ? 12 : 8;
  return f;
}

// An offset that counts from the far edge, as an origin (0 when it points outside).
inline uint32_t FromFarEdge(int64_t offset, uint32_t full, uint32_t size) {
  const int64_t x = int64_t(full) - std::max<int64_t>(offset, 0) - size;
  return x < 0 ? 0 : uint32_t(x);
}

// The gain of all sites relative to the reference: the code against the
// reference's code, `perDecade` codes a factor of 10, `factor` the codes'
// own factor.
inline void GainOf(sensormodel::SensorFrame& f, int64_t code, double perDecade, const FilmReference& ref,
                   double factor = 1) {
  if (code < 0) return;
  const double r = ref.gainPercent > 0 ? std::trunc(perDecade * std::log10(factor * ref.gainPercent / 100.0)) : 0;
  const double g = std::pow(10.0, (double(code) - r) / perDecade);
  f.gain[0] = f.gain[1] = f.gain[2] = g;
}

}  // namespace bcam::usbsim::readout
