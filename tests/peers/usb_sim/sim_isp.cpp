/*
 * Records what the host writes to the image processor and turns it into the trailer of each frame.
 * Control requests arrive through the extension installed by Attach and fill the register file,
 * the pair log or the gamma blocks. The frame callback later builds the trailer from the
 * registers, or from the measured levels, as they stand at that moment. Methods ending in Locked
 * expect mutex_ to be held already.
 */
#include "peers/usb_sim/sim_isp.h"
#include "peers/usb_sim/sim_bytes.h"

namespace bcam::usbsim {

namespace {

constexpr uint8_t kIspRegBulk = 0xDA;
constexpr uint8_t kGamma = 0xD9;
constexpr uint16_t kEnable = 0x4000, kMode = 0x4e00, kLow = 0x4a00, kHigh = 0x4c00;
constexpr uint16_t kRegion[4] = {0x3c00, 0x3e00, 0x3800, 0x3a00};
constexpr uint16_t kModeResend = 0xFFFF;
constexpr uint32_t kGammaBlock = 1024;

}  // namespace

void SimIsp::Attach(SimFirmware& fw) {
  fw.AddExtension([this](const UsbSetup& s, uint8_t* data, SimXfer& answer) { return OnControl(s, data, answer); });
  fw.SetFrameTrailer([this](uint32_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    return trailer_ ? TrailerLocked() : std::vector<uint8_t>{};
  });
}

bool SimIsp::OnControl(const UsbSetup& s, const uint8_t* data, SimXfer& answer) {
  const bool in = (s.requestType & 0x80) != 0;
  // False means the request is not taken here; IN requests are refused even for the two known
  // codes.
  if (in || (s.request != kIspRegBulk && s.request != kGamma)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  answer = SimXfer{UsbIoStatus::Ok, s.length};
  if (s.request == kGamma) {
    // A block of the wrong size is still claimed (true), but it stalls and leaves the stored block
    // as it was.
    if (s.length != kGammaBlock * 2) {
      answer.status = UsbIoStatus::Stall;
      answer.length = 0;
      return true;
    }
    std::vector<uint16_t>& block = gamma_[s.index];
    block.resize(kGammaBlock);
    for (uint32_t i = 0; i < kGammaBlock; ++i) block[i] = Le16(data + 2 * i);
    return true;
  }
  // A level-range write starts with its mode: a re-send keeps the levels.
  const uint16_t mode = s.length >= 4 && Le16(data) == kMode ? Le16(data + 2) : 0;
  // The mode of the first pair governs the whole transfer. An incomplete tail is dropped: 10 bytes
  // give two pairs.
  for (uint32_t i = 0; i + 3 < s.length; i += 4) TakePairLocked(Le16(data + i), Le16(data + i + 2), mode);
  return true;
}

void SimIsp::TakePairLocked(uint16_t address, uint16_t value, uint16_t mode) {
  // Logged before the filter, so Pairs() also shows values that the re-send mode keeps out of
  // regs_.
  pairs_.emplace_back(address, value);
  // The mode pair itself is dropped here too, so the mode register keeps its earlier value and the
  // trailer keeps its choice between written and measured levels.
  if (mode == kModeResend) {
    bool region = false;
    for (uint16_t r : kRegion) region = region || r == address;
    if (!region) return;
  }
  regs_[address] = value;
}

std::vector<uint8_t> SimIsp::TrailerLocked() const {
  std::vector<uint8_t> t(kTrailerBytes, 0);
  auto reg = [&](uint16_t a) {
    const auto it = regs_.find(a);
    return it == regs_.end() ? uint16_t(0) : it->second;
  };
  const uint16_t mode = reg(kMode);
  // A mode never written reads as 0 and therefore counts as written levels, which are 0 until
  // their registers are set.
  const bool written = mode == 0 || mode == 0xFFFE;
  // Only the low byte of the level register reaches the trailer: 0x0120 gives 0x20.
  t[2112] = written ? uint8_t(reg(kLow)) : measuredLow_;
  t[2120] = written ? uint8_t(reg(kHigh)) : measuredHigh_;
  t[2129] = reg(kEnable) == 1 ? 1 : 0;
  return t;
}

void SimIsp::SetMeasured(uint8_t low, uint8_t high) {
  std::lock_guard<std::mutex> lock(mutex_);
  measuredLow_ = low;
  measuredHigh_ = high;
}

void SimIsp::SetTrailer(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  trailer_ = on;
}

uint16_t SimIsp::Reg(uint16_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = regs_.find(address);
  return it == regs_.end() ? 0 : it->second;
}

std::vector<std::pair<uint16_t, uint16_t>> SimIsp::Pairs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pairs_;
}

std::map<uint16_t, std::vector<uint16_t>> SimIsp::GammaBlocks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gamma_;
}

std::vector<uint8_t> SimIsp::Trailer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return TrailerLocked();
}

}  // namespace bcam::usbsim
