/*
 * Plays USB accessories as a firmware extension: Handle unscrambles commands and answers FPGA
 * reads, passing both to the virtual OnCommand and OnRead that each accessory overrides. Commands
 * change the state that later reads report. Both hooks run with mutex_ already held, so they use
 * regs_ and reads_ directly and must not call the locking accessors such as Register or
 * SetRegister.
 */
#include "peers/usb_sim/sim_accessories.h"

#include "usb/transport/session_key.h"

namespace bcam::usbsim {
namespace {
constexpr uint8_t kReqReadFpga = 0x0C, kReqAccessory = 0x0D, kReqReady = 0x16;
}  // namespace

void SimAccessory::Install(SimFirmware& fw) {
  fw.AddExtension([this](const UsbSetup& s, uint8_t* data, SimXfer& answer) { return Handle(s, data, answer); });
}

uint32_t SimAccessory::FpgaReads(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = reads_.find(reg);
  return it == reads_.end() ? 0 : it->second;
}

void SimAccessory::SetRegister(uint16_t reg, uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  regs_[reg] = value;
}

uint16_t SimAccessory::Register(uint16_t reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = regs_.find(reg);
  return it == regs_.end() ? 0 : it->second;
}

void SimAccessory::SetFailReads(bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  failReads_ = fail;
}

void SimAccessory::SetReplyStatus(uint8_t status) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
}

bool SimAccessory::OnRead(uint16_t reg, uint16_t& value) {
  auto it = regs_.find(reg);
  if (it == regs_.end()) return false;
  value = it->second;
  return true;
}

bool SimAccessory::Handle(const UsbSetup& s, uint8_t* data, SimXfer& answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (s.request == kReqReady) {
    // The session has to arrive before the first accessory command, because the key that
    // unscrambles commands is derived from it.
    session_ = s.value;  // the firmware answers it
    return false;
  }
  if (s.request == kReqAccessory) {
    const uint16_t key = UsbSessionKey(session_);
    OnCommand(uint16_t(s.index ^ key), uint16_t(s.value ^ key));
    return false;  // traced by the firmware
  }
  if (s.request == kReqReadFpga && (s.requestType & 0x80) != 0) {
    // Counted before the stall and before OnRead, so failed and unclaimed reads count too, and
    // OnRead sees a count that includes the current read.
    ++reads_[s.index];
    if (failReads_) {
      answer = SimXfer{UsbIoStatus::Stall, 0};
      return true;
    }
    uint16_t v = 0;
    if (!OnRead(s.index, v)) return false;
    // The value goes high byte first: 0x1234 with status 8 replies 12 34 08 00. A shorter request
    // gets only the leading bytes.
    const uint8_t reply[4] = {uint8_t(v >> 8), uint8_t(v), status_, 0};
    const uint32_t n = s.length < 4 ? s.length : 4;
    for (uint32_t i = 0; i < n; ++i) data[i] = reply[i];
    answer = SimXfer{UsbIoStatus::Ok, n};
    return true;
  }
  return false;
}

SimLedChip::SimLedChip(uint16_t chipId, uint16_t version, uint32_t wrongPolls)
    : chipId_(chipId), wrongPolls_(wrongPolls) {
  regs_[0xfeff] = version;
}

bool SimLedChip::OnRead(uint16_t reg, uint16_t& value) {
  if (reg == 0xffff) {
    // With wrongPolls_ = 2, reads 1 and 2 get the altered id and read 3 the real one. The XOR
    // flips one bit in each byte, so the altered id never equals the real one.
    value = reads_[reg] > wrongPolls_ ? chipId_ : uint16_t(chipId_ ^ 0x0101);
    return true;
  }
  return SimAccessory::OnRead(reg, value);
}

int32_t SimWheel::Slot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return slot_;
}

void SimWheel::OnCommand(uint16_t command, uint16_t data) {
  if (command == 3) direction_ = data;
  if (command == 2) {
    // The target slot is stored at once, so Slot() reports it while register reads still show the
    // wheel turning.
    slot_ = data;
    turning_ = turnPolls_;
  }
  if (command == 1) {
    slot_ = 0;
    turning_ = 0;
  }
}

bool SimWheel::OnRead(uint16_t reg, uint16_t& value) {
  if (reg != 1) return SimAccessory::OnRead(reg, value);
  // Each read uses up one turning poll: after a move to slot 3 with turnPolls_ = 2, the reads give
  // 0xffff, 0xffff, then 0x0300.
  if (turning_ > 0) {
    --turning_;
    value = 0xffff;
  } else {
    value = uint16_t(slot_ << 8);
  }
  return true;
}

void SimAdapter::OnCommand(uint16_t command, uint16_t data) {
  switch (command) {
    case 0xff00:
      regs_[1] = data;
      break;
    case 0x0004:
      direction_ = data;
      break;
    case 0x0003:
      steps_ = data;
      break;
    case 0x0002:
      // Steps and direction persist, so a repeated start moves again by the same amount: from 100
      // with 30 steps, a nonzero direction gives 70, then 40. Positions wrap at 16 bits.
      if (data == 1) regs_[1] = uint16_t(direction_ ? regs_[1] - steps_ : regs_[1] + steps_);
      break;
    default:
      break;
  }
}

}  // namespace bcam::usbsim
