/*
 * Connects a SimLens to the simulated firmware's register access and event pipe. Register commands
 * and reads go straight to the lens, while its events are queued through the sink until the host
 * reads the pipe. The queue has its own mutex, as records can come from the lens's ticker thread.
 */
#include "peers/usb_sim/sim_lens_usb.h"

#include <algorithm>

namespace bcam::usbsim {
namespace {

constexpr uint16_t kLensCommands = 0x3000, kLensRegisters = 0x3100, kLensBlock = 0xff00;
constexpr uint8_t kFeedPipe = 0x36;
constexpr uint8_t kNoEvent = 0xff;

}  // namespace

SimLensUsb::SimLensUsb(SimFirmware& firmware, SimLens& lens, uint8_t eventEndpoint) : lens_(lens) {
  SimFirmware::RegisterPart part;
  part.command = [this](uint16_t word, uint16_t value, bool& ok) {
    // The return value says whether the word belongs to the lens; `ok` carries the lens's answer.
    // An unplugged lens thus still claims the word, but with `ok` false.
    if ((word & kLensBlock) != kLensCommands) return false;
    ok = lens_.Write(word, value);
    return true;
  };
  part.read = [this](uint16_t reg, uint16_t& value, bool& ok) {
    if ((reg & kLensBlock) != kLensRegisters) return false;
    ok = lens_.Read(reg, &value);
    return true;
  };
  firmware.AddRegisterPart(std::move(part));
  firmware.SetEventPipe(eventEndpoint, [this](uint8_t* buffer, uint32_t length) { return Take(buffer, length); });
  firmware.AddExtension([this](const UsbSetup& setup, uint8_t*, SimXfer& answer) {
    if (setup.request != kFeedPipe || (setup.requestType & 0x80) != 0) return false;
    // The filler record joins the same queue, behind lens events already waiting.
    Queue(&kNoEvent, 1);
    answer = SimXfer{};
    return true;
  });
  // The callbacks hold `this`, so this object must outlive their use by the lens and the firmware.
  lens_.SetSink([this](const uint8_t* record, size_t length) { Queue(record, length); });
}

void SimLensUsb::Queue(const uint8_t* record, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  pipe_.emplace_back(record, record + length);
}

uint32_t SimLensUsb::Take(uint8_t* buffer, uint32_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A zero-length read returns early so that it does not consume a record.
  if (pipe_.empty() || length == 0) return 0;
  std::vector<uint8_t> packet = std::move(pipe_.front());
  pipe_.pop_front();
  // A short buffer gets only the start of the record. The rest is not delivered later, though
  // read_ keeps the record whole.
  const uint32_t n = std::min<uint32_t>(length, uint32_t(packet.size()));
  std::copy_n(packet.begin(), n, buffer);
  read_.push_back(std::move(packet));
  return n;
}

std::vector<std::vector<uint8_t>> SimLensUsb::Read() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return read_;
}

size_t SimLensUsb::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pipe_.size();
}

}  // namespace bcam::usbsim
