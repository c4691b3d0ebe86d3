/*
 * Plays the device end of the grabber channel: it checks each block, carries it out on the
 * simulated camera and builds the acknowledge and reply for the host to post. Take locks and hands
 * the block to TakeLocked, which reads through ReadSpace, wraps the data with ReplyFor and sends
 * malformed blocks to Refuse. Taken and refused blocks alike enter the journal. One mutex guards
 * the camera, manifest, faults, journal and stream flag, and the private helpers expect it to be
 * held.
 */
#include "peers/pcie_sim/grabber_sim.h"

#include <algorithm>
#include <cstring>

namespace bcam::pciesim {

namespace {

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(Be16(p)) << 16 | Be16(p + 2); }

// Stores the low `bytes` bytes of `v`, highest first: 0x0801 in 2 bytes becomes 08 01.
void SetBe(uint8_t* p, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) p[i] = uint8_t(v);
}

}  // namespace

// `start` lets a sum continue from an earlier part, which must have had an even length to keep the
// words aligned.
uint16_t WordSum(const uint8_t* bytes, size_t count, uint32_t start) {
  uint32_t sum = start;
  for (size_t i = 0; i < count; i += 2) {
    sum += uint32_t(bytes[i]) << 8;
    if (i + 1 < count) sum += bytes[i + 1];
    // Folds the carry back in: FF FF 00 01 adds up to 0x10000, which becomes 0x0001.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  return uint16_t(sum);
}

// Lays out an 8-byte count of 1 and a 64-byte entry, whose address lands at byte 16 and size at
// byte 24 of the manifest.
GrabberSim::GrabberSim(std::string zip, bool raw) : camera_(zip, raw), manifest_(8 + 64, 0) {
  SetBe(manifest_.data(), 1, 8);
  SetBe(manifest_.data() + 8 + 8, featurecam::kDescriptionAddress, 8);
  SetBe(manifest_.data() + 8 + 16, zip.size(), 8);
}

void GrabberSim::SetFaults(const SimFaults& faults) {
  std::lock_guard<std::mutex> guard(mutex_);
  faults_ = faults;
}

std::vector<SimEntry> GrabberSim::Journal() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return journal_;
}

void GrabberSim::ClearJournal() {
  std::lock_guard<std::mutex> guard(mutex_);
  journal_.clear();
}

std::vector<uint8_t> GrabberSim::Registers(uint64_t address, uint32_t count) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<uint8_t> bytes(count);
  uint64_t size = count;
  // An empty result tells the caller that the camera refused the read.
  if (camera_.Read(address, bytes.data(), &size) < 0) bytes.clear();
  return bytes;
}

void GrabberSim::PokeRegister(uint64_t address, uint64_t value) {
  std::lock_guard<std::mutex> guard(mutex_);
  camera_.Poke(address, value);
}

void GrabberSim::PokeText(uint64_t address, const std::string& text) {
  std::lock_guard<std::mutex> guard(mutex_);
  camera_.PokeText(address, text);
}

void GrabberSim::SetDescription(std::string bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  // The size must be taken before the text is moved away.
  SetBe(manifest_.data() + 8 + 16, bytes.size(), 8);
  description_ = std::move(bytes);
}

bool GrabberSim::Streaming() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return streaming_;
}

featurecam::FeatureCam::Frame GrabberSim::Capture(uint32_t counter) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return camera_.Capture(counter);
}

void GrabberSim::SetScene(std::shared_ptr<const usbsim::SimScene> scene) {
  std::lock_guard<std::mutex> guard(mutex_);
  camera_.SetScene(std::move(scene));
}

std::optional<SimAnswer> GrabberSim::Refuse(const uint8_t* block, size_t length) {
  journal_.push_back({Taken::Refused, 0, 0, 0, std::vector<uint8_t>(block, block + length)});
  return std::nullopt;
}

// Tries the bootstrap register, the manifest and a replaced description before the camera. A range
// serves only reads that lie wholly inside it: 4 bytes at 0x1D4 give the low half of the manifest
// address, 00 20 00 00. Sums are made in 64 bits so that an address near the top cannot wrap into
// a range.
std::vector<uint8_t> GrabberSim::ReadSpace(uint32_t address, uint16_t count, uint16_t* status) {
  std::vector<uint8_t> data(count, 0);
  *status = 0;
  if (address >= kBootstrapRegister && uint64_t(address) + count <= kBootstrapRegister + 8) {
    uint8_t reg[8];
    SetBe(reg, kManifestAddress, 8);
    std::memcpy(data.data(), reg + (address - kBootstrapRegister), count);
  } else if (address >= kManifestAddress && uint64_t(address) + count <= kManifestAddress + manifest_.size()) {
    std::memcpy(data.data(), manifest_.data() + (address - kManifestAddress), count);
  } else if (description_ && address >= featurecam::kDescriptionAddress &&
             uint64_t(address) + count <= featurecam::kDescriptionAddress + description_->size()) {
    std::memcpy(data.data(), description_->data() + (address - featurecam::kDescriptionAddress), count);
  } else {
    uint64_t size = count;
    if (camera_.Read(address, data.data(), &size) < 0) {
      // A refused read still returns `count` bytes, all zero, so the reply keeps its length and
      // only the status tells.
      std::fill(data.begin(), data.end(), 0);
      *status = 0x8006;  // the camera refused the access
    }
  }
  return data;
}

std::vector<uint8_t> GrabberSim::ReplyFor(uint16_t requestId, const std::vector<uint8_t>& data, uint16_t status) const {
  std::vector<uint8_t> reply(16, 0);
  reply[0] = 0x01;
  SetBe(reply.data() + 8, status, 2);
  SetBe(reply.data() + 10, 0x0801, 2);
  SetBe(reply.data() + 12, data.size(), 2);
  SetBe(reply.data() + 14, requestId, 2);
  // Pads to a multiple of 4 while the header keeps the true length: 5 data bytes give (16 + 5 + 3)
  // / 4 * 4 = 24 bytes, with 5 in the length field.
  reply.resize((16 + data.size() + 3) / 4 * 4, 0);
  if (!data.empty()) std::memcpy(reply.data() + 16, data.data(), data.size());
  // Faults come last, over a complete reply. The header is spoiled before the resize, while its 16
  // bytes are sure to exist; a negative replyExtra can shrink the reply down to nothing.
  if (faults_.garbageHeader) std::fill(reply.begin(), reply.begin() + 16, 0xFF);
  if (faults_.replyExtra) reply.resize(size_t(std::max<int>(0, int(reply.size()) + faults_.replyExtra)), 0xEE);
  return reply;
}

void GrabberSim::OnStreamEnd(std::function<void()> ended) {
  std::lock_guard<std::mutex> guard(mutex_);
  ended_ = std::move(ended);
}

std::optional<SimAnswer> GrabberSim::Take(const uint8_t* block, size_t length, int64_t nowMs) {
  bool ended = false;
  std::function<void()> hook;
  std::optional<SimAnswer> answer;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    answer = TakeLocked(block, length, nowMs, ended);
    if (ended) hook = ended_;
  }
  // Must run unlocked. StreamSim's hook takes its send mutex, and its sender thread holds that
  // mutex while calling Streaming(), which needs the lock released above; holding both here could
  // deadlock.
  if (hook) hook();
  return answer;
}

std::optional<SimAnswer> GrabberSim::TakeLocked(const uint8_t* block, size_t length, int64_t nowMs, bool& ended) {
  if (length < 16) return Refuse(block, length);
  if (block[0] == 0x05 && block[1] == 0x05) {
    static constexpr uint8_t kHead[16] = {5, 5, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xA0, 0, 0x00, 0x0C, 0, 0};
    // Compares bytes 2 to 10 and 12 to 15, leaving out byte 11, the command code. The length is
    // the 16-byte head plus 12 parameter bytes.
    if (length != 28 || std::memcmp(block + 2, kHead + 2, 9) != 0 || std::memcmp(block + 12, kHead + 12, 4) != 0)
      return Refuse(block, length);
    journal_.push_back({Taken::Fpga, 0, 0, block[11], std::vector<uint8_t>(block + 16, block + 28)});
    if (block[11] == 14) streaming_ = true;
    if (block[11] == 12) {
      streaming_ = false;
      ended = true;
    }
    return std::nullopt;
  }
  // A register request: prefix, checksums, fields.
  const uint16_t ccd = WordSum(block + 8, 8);
  // Continues from the first sum, so the second checksum covers everything from byte 8 on.
  const uint16_t scd = WordSum(block + 16, length - 16, ccd);
  // The casts are needed because ~ works on int: for 0x1234 it gives 0xFFFFEDCB, and only the low
  // half 0xEDCB can equal the field. The test for 24 bytes stands before the read at byte 16, so a
  // shorter block is never read past its end. The upper half of the 64-bit address must be zero.
  if (block[0] != 0x01 || block[1] != 0x00 || Be16(block + 2) != uint16_t(~ccd) || Be16(block + 4) != uint16_t(~scd) ||
      Be16(block + 6) != 0 || Be16(block + 8) != 0x4001 || Be16(block + 12) != length - 16 || length < 24 ||
      Be32(block + 16) != 0)
    return Refuse(block, length);
  const uint16_t command = Be16(block + 10), requestId = Be16(block + 14);
  const uint32_t address = Be32(block + 20);
  SimAnswer answer;
  // A read request is exactly 28 bytes: the 24 before this point, two zero bytes and the 16-bit
  // count.
  if (command == 0x0800 && length == 28 && Be16(block + 24) == 0) {
    const uint16_t count = Be16(block + 26);
    uint16_t status = 0;
    std::vector<uint8_t> data = ReadSpace(address, count, &status);
    answer.ackOffset = kReadAck;
    answer.reply = ReplyFor(requestId, data, status);
    journal_.push_back({Taken::Read, requestId, address, 0, std::move(data)});
  } else if (command == 0x0802) {
    std::vector<uint8_t> data(block + 24, block + length);
    uint64_t size = data.size();
    camera_.Write(address, data.data(), &size);
    answer.ackOffset = kWriteAck;
    journal_.push_back({Taken::Write, requestId, address, 0, std::move(data)});
  } else {
    return Refuse(block, length);
  }
  // By now the request has been carried out and journalled; only its answer is withheld.
  if (faults_.silent) return std::nullopt;
  // Wraps at 16 bits, so id 0xFFFF with a delta of 1 is acknowledged as 0.
  const uint16_t acked = uint16_t(requestId + faults_.ackIdDelta);
  answer.ack[0] = answer.ack[1] = 0xAA;
  answer.ack[2] = uint8_t(acked >> 8);
  answer.ack[3] = uint8_t(acked);
  answer.dueMs = nowMs + faults_.ackDelayMs;
  return answer;
}

}  // namespace bcam::pciesim
