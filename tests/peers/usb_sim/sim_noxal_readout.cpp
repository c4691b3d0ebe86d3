/*
 * Turns the bridge's register state into the description of a sensor frame that a filming draws
 * from. FilmNoxal installs a read-out callback on the bridge; the callback runs DecodeNoxalFrame
 * on the state it is handed for that frame, so later register changes show without installing it
 * again.
 */
#include "peers/usb_sim/sim_noxal_readout.h"

#include <cmath>

namespace bcam::usbsim {

namespace {

enum : uint16_t { kExpoHigh = 0xec05, kExpoLow = 0xec06 };
constexpr double kNoxalTicksPerUs = 20, kOffsetUs = 5;

}  // namespace

sensormodel::SensorFrame DecodeNoxalFrame(const NoxalSensorData& data, const SimFamilyBState& state,
                                          const FilmReference& reference) {
  // -1 marks a register that was never written, which keeps it apart from a written 0.
  auto bank = [&](uint8_t b, uint8_t r) -> int {
    const auto it = state.bank.find(uint16_t(b << 8 | r));
    return it == state.bank.end() ? -1 : it->second;
  };
  auto word = [&](uint16_t w) -> int64_t {
    const auto it = state.bridge.find(w);
    return it == state.bridge.end() ? -1 : it->second;
  };
  sensormodel::SensorFrame f;
  f.fullWidth = data.width;
  f.fullHeight = data.height;
  f.width = state.width;
  f.height = state.height;
  f.x = uint32_t(std::max(bank(3, 0x20), 0) | (std::max(bank(3, 0x21), 0) & 0x1f) << 8);
  f.y = uint32_t(std::max(bank(3, 0x22), 0) | (std::max(bank(3, 0x23), 0) & 0x0f) << 8);
  f.depth = state.bytesPerSample == 2 ? 12 : 8;
  const int64_t high = word(kExpoHigh), low = word(kExpoLow);
  // Both halves must have been written. High 0 and low 2000 give 2000 / 20 + 5 = 105 us.
  f.exposureUs = high < 0 || low < 0 ? reference.exposureUs : double(high << 16 | low) / kNoxalTicksPerUs + kOffsetUs;
  const int gainLow = bank(7, 0x14);
  if (gainLow >= 0) {
    // 0xc8 with bit 8 clear is 200 tenths, 20 dB: a gain of 10 against a 100 percent reference, 1
    // against 1000 percent.
    const int tenths = gainLow | (std::max(bank(7, 0x15), 0) & 1) << 8;
    const double ref = reference.gainPercent > 0 ? std::trunc(200.0 * std::log10(reference.gainPercent * 0.01)) : 0;
    const double g = std::pow(10.0, (tenths - ref) / 200.0);
    f.gain[0] = f.gain[1] = f.gain[2] = g;
  }
  return f;
}

void FilmNoxal(SimFamilyB& bridge, std::shared_ptr<const SimFilming> filming, const NoxalSensorData& data,
               const FilmReference& reference) {
  // The callback holds its own copies of data and reference, so the caller's may go away.
  bridge.SetReadout(
      [filming = std::move(filming), data, reference](uint32_t frame, const SimFamilyBState& state, uint8_t* out) {
        filming->Draw(frame, DecodeNoxalFrame(data, state, reference), out);
      });
}

}  // namespace bcam::usbsim
