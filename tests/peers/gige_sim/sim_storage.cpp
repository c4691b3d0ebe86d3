#include "peers/gige_sim/sim_storage.h"

#include <algorithm>

#include "peers/gige_sim/sim_bytes.h"

namespace bcam::gigesim {

namespace {

// A block reply: `lead` bytes (the first four the data length when
// `withLength`), then the data, zero-padded to `total` bytes.
std::vector<uint8_t> Block(const uint8_t* data, size_t n, size_t lead, size_t total, bool withLength) {
  std::vector<uint8_t> out(total, 0);
  if (withLength) {
    ByteWriter w;
    w.U32(uint32_t(n));
    std::copy(w.bytes.begin(), w.bytes.end(), out.begin());
  }
  std::copy_n(data, std::min(n, total - lead), out.begin() + lead);
  return out;
}

// The [address, address + length) range of `memory`, or false.
bool InRange(const std::vector<uint8_t>& memory, uint32_t address, size_t length) {
  return uint64_t(address) + length <= memory.size();
}

}  // namespace

SimStorage::SimStorage(uint32_t eeprom, const std::vector<uint32_t>& zones) : eeprom_(eeprom, 0xff) {
  for (uint32_t z = 0; z < zones.size(); ++z) zones_[z] = std::vector<uint8_t>(zones[z], 0xff);
  if (!zones.empty()) zones_[255] = std::vector<uint8_t>(zones[0], 0xff);
}

std::function<bool(const SimCommand&, SimReply&)> SimStorage::Hook() {
  return [this](const SimCommand& c, SimReply& r) { return Answer(c, r); };
}

std::vector<uint8_t>* SimStorage::ZoneOf(uint32_t zone) {
  auto it = zones_.find(zone);
  return it == zones_.end() ? nullptr : &it->second;
}

bool SimStorage::Answer(const SimCommand& c, SimReply& r) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint32_t seen = counts_[c.para]++;
  if (auto it = refuse_.find(c.para); it != refuse_.end() && seen >= it->second) {
    // Not answered: the command hook of the camera has no "no reply", so
    // the reply goes to a para the host does not wait for.
    r.withStatus = true;
    r.status = int32_t(0x80004005);
    return true;
  }
  const uint32_t a0 = uint32_t(c.val[0]), a1 = uint32_t(c.val[1]);
  const bool put = c.type == 'P';
  const uint32_t zone = c.para >> 16;
  const uint32_t base = c.para & 0xffff;
  // Where each put carries its bytes (offsets into the command after its
  // 12-byte header): texts after a length byte at 8, EEPROM and zone writes
  // at 8, the plain flash write at 4, anything else (a UART write) at 0,
  // padded to the shortest datagram.
  size_t at = 0, length = c.body.size();
  if (c.para == 2 || c.para == 58 || c.para == 59) {
    at = 9;
    length = c.body.size() > 8 ? c.body[8] : 0;
  } else if (c.para == 16401 || c.para == 16392) {
    at = 8;
    length = std::min<size_t>(a0, c.body.size() > 8 ? c.body.size() - 8 : 0);
  } else if (c.para == 5) {
    at = 4;
    length = 1024;
  } else if (base == 0x4005 && zone != 0) {
    at = 8;
    length = 1024;
  }
  if (at > c.body.size()) at = c.body.size();
  length = std::min(length, c.body.size() - at);
  const uint8_t* payload = c.body.data() + at;
  const size_t payloadLength = length;
  if (c.para == 16400 && !put) {  // EEPROM read: length, address
    if (!InRange(eeprom_, a1, a0) || a0 > 1280) return false;
    r.payload = Block(eeprom_.data() + a1, a0, 8, 1288, true);
    return true;
  }
  if (c.para == 16401 && put) {  // EEPROM write: length, address, bytes
    if (!InRange(eeprom_, a1, payloadLength)) return false;
    std::copy_n(payload, payloadLength, eeprom_.begin() + a1);
    return true;
  }
  if ((c.para == 4 || c.para == 5 || (base == 0x4004 || base == 0x4005)) && (zone != 0 || c.para <= 5)) {
    std::vector<uint8_t>* z = ZoneOf(c.para <= 5 ? 255 : zone);
    if (z == nullptr || !InRange(*z, a0, 1024)) return false;
    if (!put) {
      r.payload =
          c.para == 4 ? Block(z->data() + a0, 1024, 4, 1028, false) : Block(z->data() + a0, 1024, 8, 1032, false);
      return true;
    }
    std::copy_n(payload, std::min<size_t>(payloadLength, 1024), z->begin() + a0);
    return true;
  }
  if (c.para == 8303 && put) {
    uartIn_.insert(uartIn_.end(), payload, payload + payloadLength);
    return true;
  }
  if (c.para == 8304 && !put) {
    r.payload = uartOut_;
    return true;
  }
  if (c.para == 2 || c.para == 58 || c.para == 59) {
    if (put) {
      // A whole text, or chunk (index, count) of a long one.
      std::string& t = texts_[c.para];
      if (c.val[1] == 0 || a0 == 0) t.clear();
      t.append(reinterpret_cast<const char*>(payload), payloadLength);
      return true;
    }
    const std::string& t = texts_[c.para];
    std::vector<uint8_t> out(1288, 0);
    out[8] = uint8_t(std::min<size_t>(t.size(), 255));
    std::copy_n(t.begin(), out[8], out.begin() + 9);
    r.payload = out;
    return true;
  }
  return false;
}

std::vector<uint8_t> SimStorage::Eeprom() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return eeprom_;
}

void SimStorage::SetEeprom(uint32_t address, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::copy(bytes.begin(), bytes.end(), eeprom_.begin() + address);
}

std::vector<uint8_t> SimStorage::Zone(uint32_t zone) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = zones_.find(zone);
  return it == zones_.end() ? std::vector<uint8_t>{} : it->second;
}

void SimStorage::SetZone(uint32_t zone, uint32_t address, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::copy(bytes.begin(), bytes.end(), zones_[zone].begin() + address);
}

std::vector<uint8_t> SimStorage::UartWritten() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uartIn_;
}

void SimStorage::SetUartReply(const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  uartOut_ = bytes;
}

std::string SimStorage::Text(uint32_t para) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = texts_.find(para);
  return it == texts_.end() ? std::string() : it->second;
}

uint32_t SimStorage::Count(uint32_t para) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find(para);
  return it == counts_.end() ? 0 : it->second;
}

void SimStorage::Refuse(uint32_t para, uint32_t from) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuse_[para] = from;
}

}  // namespace bcam::gigesim
