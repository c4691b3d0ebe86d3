/*
 * Plays the kernel side of the packet driver in process, on state shared under one mutex. The
 * opener hands out a device that forwards requests to Control(), where a bind records the engine's
 * buffers and its message area. Frames then come from Deliver() or, packet by packet, from Feed();
 * both fill a held buffer and queue a 40-byte message. A wait request copies the oldest message
 * into the area, and a cycle request gives the buffer back. The addresses in the bind record are
 * used as plain pointers, so that memory must stay valid while frames, waits and cycles run.
 */
#include "peers/gige_sim/stand_in_driver.h"

#include <algorithm>
#include <cstring>

#include "peers/gige_sim/sim_bytes.h"
#include "port/clock.h"

namespace bcam::gigesim {

namespace {

// Copies instead of casting the pointer, since fields behind a prefix or in a byte buffer need not
// be aligned for T. The value is read in host byte order, unlike the ports, which go through Be16.
template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The Old codes belong to versions below major 5, kBind and kWait to 5 and up; the wrong one gets
// error 1. kCycle0 is the first of four codes spaced by 4, one for each queue.
enum : uint32_t {
  kVersion = 0x170004,
  kTiming = 0x170010,
  kPut = 0x170014,
  kStats = 0x170018,
  kSelect = 0x17001C,
  kBindOld = 0x170020,
  kBind = 0x17003C,
  kWaitOld = 0x170027,
  kWait = 0x17003B,
  kCycle0 = 0x17002B,
};

}  // namespace

// Tells the two layouts apart by size: 200 + 64 N leaves 8 modulo 64, and the 8-byte prefix makes
// that 16. The size test comes first, so the value at offset 6 is read only when the bytes exist.
// `out` is reset at the start and may be partly filled when the result is false.
bool ReadStandInBind(const uint8_t* d, size_t n, StandInBind& out) {
  out = {};
  size_t at = 0;
  // A record is 200 + 64 N bytes; a four-socket one starts with three
  // ports and the value 4 besides.
  if (n % 64 == 16 && Load<uint16_t>(d + 6) == 4) {
    out.fourSockets = true;
    for (int i = 0; i < 3; ++i) out.ports[size_t(i)] = Be16(d + 2 * i);
    at = 8;
  }
  if (n < at + 200) return false;
  const uint8_t* r = d + at;
  out.maxnum = Load<uint32_t>(r);
  out.hsizemode = Load<uint32_t>(r + 4);
  out.hsize = Load<uint32_t>(r + 8);
  out.dsize = Load<uint32_t>(r + 12);
  out.packet = Load<uint32_t>(r + 16);
  out.gsize = Load<uint32_t>(r + 20);
  out.waitPercent = Load<uint32_t>(r + 24);
  out.session = r[28];
  std::memcpy(out.adapterMac.data(), r + 40, 6);
  std::memcpy(out.cameraMac.data(), r + 46, 6);
  std::memcpy(out.cameraIp.data(), r + 56, 4);
  std::memcpy(out.hostIp.data(), r + 60, 4);
  out.streamPort = Be16(r + 64);
  out.localPort = Be16(r + 66);
  std::memcpy(out.ackHeader.data(), r + 68, 42);
  out.event = Load<uint64_t>(r + 112);
  out.area = Load<uint64_t>(r + 120);
  out.fsize = Load<uint32_t>(r + 128);
  // The count is checked against the real size before any buffer entry is read. Three buffers need
  // 200 + 192 = 392 bytes, or 400 with the prefix.
  const uint32_t count = Load<uint32_t>(r + 132);
  if (n < at + 200 + size_t(64) * count) return false;
  for (uint32_t i = 0; i < count; ++i)
    out.buffers.push_back({Load<uint64_t>(r + 176 + 64 * i), Load<uint64_t>(r + 192 + 64 * i)});
  out.length = at + 200 + size_t(64) * count;
  return true;
}

class StandInDriver::Device final : public GigeDriverDevice {
 public:
  explicit Device(StandInDriver* d) : d_(d) {}
  ~Device() override {
    std::lock_guard<std::mutex> lock(d_->mutex_);
    d_->closed_ = true;
    d_->open_ = false;
    d_->cv_.notify_all();
  }
  uint32_t Control(uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes,
                   uint32_t& returned) override {
    return d_->Control(code, in, inBytes, out, outBytes, returned);
  }
  void Cancel() override { d_->Cancel(); }
  // No system event is made: the value is a fixed token, and WaitEvent() sleeps on the driver's
  // condition variable instead.
  bool MakeEvent() override { return true; }
  uint64_t EventValue() const override { return 0xE0E0; }
  void WaitEvent(uint32_t ms) override { d_->WaitEvent(ms); }

 private:
  StandInDriver* d_;
};

StandInDriver::StandInDriver(Options o) : o_(o) {}
StandInDriver::~StandInDriver() = default;

GigeDriverOpener StandInDriver::Opener() {
  return [this](const std::string& name, uint32_t& error) -> std::unique_ptr<GigeDriverDevice> {
    std::lock_guard<std::mutex> lock(mutex_);
    // A set openError wins over the name check; otherwise an unknown name gives 2,
    // ERROR_FILE_NOT_FOUND.
    if (o_.openError != 0 || name != "drelkdrv") {
      error = o_.openError != 0 ? o_.openError : 2;
      return nullptr;
    }
    open_ = true;
    closed_ = false;
    // A new open needs a new bind before frames flow. The journal, queued messages and counters
    // carry over from the earlier open.
    bound_ = false;
    return std::make_unique<Device>(this);
  };
}

// Journals each request before answering it, so the refused ones show up too. Returns 0 or a
// Windows error code, with the byte count in `returned`.
uint32_t StandInDriver::Control(uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes,
                                uint32_t& returned) {
  returned = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  Request r;
  r.code = code;
  if (in != nullptr) r.in.assign(static_cast<const uint8_t*>(in), static_cast<const uint8_t*>(in) + inBytes);
  const bool major5 = o_.major >= 5;
  if (code >= kCycle0 && code <= kCycle0 + 12 && (code - kCycle0) % 4 == 0) {
    // 0x170033 is 8 above kCycle0, so queue 2.
    r.queue = int((code - kCycle0) / 4);
    if (bound_) {
      // The slots follow the message area's head, 16 bytes for each queue: buffer, then reference.
      // Queue 2 on major 5 is read at 40 + 32 = 72.
      const uint8_t* slot = reinterpret_cast<const uint8_t*>(uintptr_t(bind_.area)) + (major5 ? 40 : 32) + 16 * r.queue;
      r.buffer = Load<uint64_t>(slot);
      r.reference = Load<uint64_t>(slot + 8);
      // Buffers are matched by value; an unknown one changes no held state but is still journaled.
      for (size_t i = 0; i < bind_.buffers.size(); ++i)
        if (bind_.buffers[i].buffer == r.buffer) {
          if (held_[i]) ++doubleHandBacks_;
          held_[i] = true;
        }
    }
    journal_.push_back(std::move(r));
    return 0;
  }
  journal_.push_back(r);
  switch (code) {
    case kSelect:
      return o_.selectError;
    case kVersion: {
      if (o_.versionFails) return 31;  // ERROR_GEN_FAILURE
      const uint32_t v[3] = {o_.major, o_.minor, o_.build};
      // A versionBytes below 12 lets a test send a truncated version.
      returned = std::min<uint32_t>({o_.versionBytes, outBytes, 12});
      if (out != nullptr) std::memcpy(out, v, returned);
      return 0;
    }
    case kBindOld:
    case kBind: {
      if (o_.bindError != 0) return o_.bindError;
      if ((code == kBind) != major5) return 1;                                           // ERROR_INVALID_FUNCTION
      if (!ReadStandInBind(static_cast<const uint8_t*>(in), inBytes, bind_)) return 87;  // ERROR_INVALID_PARAMETER
      bound_ = true;
      // The driver holds every registered buffer from the bind on.
      held_.assign(bind_.buffers.size(), true);
      return 0;
    }
    case kWaitOld:
    case kWait: {
      if (o_.waitError != 0) return o_.waitError;
      if ((code == kWait) != major5) return 1;
      // Only a cancel made after this snapshot ends the wait. The wait releases the mutex, so
      // other threads can post, cancel or hand buffers back meanwhile.
      const int cancels = cancels_;
      cv_.wait(lock, [&] { return !messages_.empty() || cancels_ != cancels || closed_; });
      // A queued message wins over a cancel or a close that arrives with it.
      if (messages_.empty()) return 995;  // ERROR_OPERATION_ABORTED
      if (bound_) std::memcpy(reinterpret_cast<void*>(uintptr_t(bind_.area)), messages_.front().data(), 40);
      messages_.pop_front();
      return 0;
    }
    case kPut:
      return 0;
    case kTiming: {
      // The answer is a recognisable pattern, 0xA0, 0xA1 and so on, cut to the caller's buffer.
      returned = std::min(o_.timingBytes, outBytes);
      if (out != nullptr)
        for (uint32_t i = 0; i < returned; ++i) static_cast<uint8_t*>(out)[i] = uint8_t(0xA0 + i);
      return 0;
    }
    case kStats: {
      if (o_.statsFail) return 31;
      // The 56-byte form echoes the request with the acknowledgement count at offset 24; other
      // sizes get the record from SetStats().
      if (inBytes == 56 && out != nullptr && outBytes >= 56) {
        std::memcpy(out, in, 56);
        std::memcpy(static_cast<uint8_t*>(out) + 24, &ackCount_, 4);
        returned = 56;
        return 0;
      }
      returned = std::min<uint32_t>(outBytes, 64);
      if (out != nullptr) std::memcpy(out, stats_.data(), returned);
      return 0;
    }
    default:
      return 1;
  }
}

void StandInDriver::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A counter rather than a flag: each waiter compares it with its own snapshot, so one cancel
  // ends all current waits and nothing needs resetting.
  ++cancels_;
  cv_.notify_all();
}

void StandInDriver::WaitEvent(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Looks for a message without taking it; a wait request must still fetch it.
  port::WaitFor(cv_, lock, int64_t(ms), [&] { return !messages_.empty(); });
}

// The caller holds mutex_. All sleepers are woken because wait requests and WaitEvent() share the
// condition variable.
void StandInDriver::PostLocked(const std::array<uint8_t, 40>& m) {
  messages_.push_back(m);
  cv_.notify_all();
}

// The type word stays 0 and the status goes at offset 8.
void StandInDriver::PushStatus(uint32_t status) {
  std::array<uint8_t, 40> m{};
  std::memcpy(m.data() + 8, &status, 4);
  std::lock_guard<std::mutex> lock(mutex_);
  PostLocked(m);
}

void StandInDriver::PushStartRequest() { PushType(2); }

void StandInDriver::PushType(uint32_t type) {
  std::array<uint8_t, 40> m{};
  std::memcpy(m.data(), &type, 4);
  std::lock_guard<std::mutex> lock(mutex_);
  PostLocked(m);
}

// Leaves the held state and the image memory alone, so a test can report any buffer value.
void StandInDriver::ReportRaw(uint32_t fno, uint32_t length, uint64_t buffer, uint64_t reference) {
  std::array<uint8_t, 40> m{};
  const uint32_t type = 1;
  std::memcpy(m.data(), &type, 4);
  std::memcpy(m.data() + 8, &fno, 4);
  std::memcpy(m.data() + 12, &length, 4);
  std::memcpy(m.data() + 16, &buffer, 8);
  std::memcpy(m.data() + 24, &reference, 8);
  std::lock_guard<std::mutex> lock(mutex_);
  PostLocked(m);
}

// The caller holds mutex_. The copy stops at fsize but the reported length does not: 1500 bytes
// into an fsize of 1000 copy 1000 and report 1500.
bool StandInDriver::DeliverLocked(uint32_t fno, const uint8_t* bytes, size_t n, uint32_t length) {
  if (!bound_) return false;
  for (size_t i = 0; i < held_.size(); ++i) {
    if (!held_[i]) continue;
    if (closed_) return false;
    const size_t copy = std::min<size_t>(n, bind_.fsize);
    std::memcpy(reinterpret_cast<void*>(uintptr_t(bind_.buffers[i].image)), bytes, copy);
    // The buffer now belongs to the engine until a cycle request names it.
    held_[i] = false;
    std::array<uint8_t, 40> m{};
    const uint32_t type = 1, len = length != 0 ? length : uint32_t(n);
    const uint64_t reference = ReferenceOf(i);
    std::memcpy(m.data(), &type, 4);
    std::memcpy(m.data() + 8, &fno, 4);
    std::memcpy(m.data() + 12, &len, 4);
    std::memcpy(m.data() + 16, &bind_.buffers[i].buffer, 8);
    std::memcpy(m.data() + 24, &reference, 8);
    PostLocked(m);
    return true;
  }
  return false;
}

bool StandInDriver::Deliver(uint32_t fno, const std::vector<uint8_t>& bytes, uint32_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  return DeliverLocked(fno, bytes.data(), bytes.size(), length);
}

void StandInDriver::Feed(const uint8_t* d, size_t n) {
  std::function<void(const uint8_t*, size_t)> send;
  std::vector<uint8_t> ack;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!bound_) return;
    // With an hsize of 18, two bytes precede the 16-byte packet header.
    const size_t lead = bind_.hsize == 18 ? 2 : 0;
    if (n < lead + 16) return;
    const uint8_t* h = d + lead;
    if (h[0] != 'X' || h[1] != 'W' || h[2] != bind_.session || h[3] != 'I') return;
    const uint32_t frame = Le32(h + 4), pno = Le32(h + 8), total = Le32(h + 12);
    if (total == 0 || pno >= total) return;
    auto& packets = assembling_[frame];
    totals_[frame] = total;
    // Keyed by packet number, so order does not matter and a repeat replaces its payload: of three
    // packets, arrivals 2, 0, 0, 1 complete the frame on the fourth.
    packets[pno].assign(h + 16, d + n);
    if (packets.size() < total) return;
    std::vector<uint8_t> bytes;
    for (auto& [p, payload] : packets) bytes.insert(bytes.end(), payload.begin(), payload.end());
    assembling_.erase(frame);
    totals_.erase(frame);
    // Older frames still incomplete are given up.
    assembling_.erase(assembling_.begin(), assembling_.lower_bound(frame));
    // The frame is counted and acknowledged whether or not a held buffer took it.
    DeliverLocked(frame, bytes.data(), bytes.size(), 0);
    ++ackCount_;
    send = ackSender_;
    if (send) {
      // The acknowledgement is 42 header bytes plus 30 of payload, with the frame number low byte
      // first.
      ack.assign(bind_.ackHeader.begin(), bind_.ackHeader.end());
      std::vector<uint8_t> payload(30, 0);
      payload[0] = 'X';
      payload[1] = 'W';
      payload[2] = bind_.session;
      payload[3] = 'A';
      for (int i = 0; i < 4; ++i) payload[size_t(4 + i)] = uint8_t(frame >> (8 * i));
      ack.insert(ack.end(), payload.begin(), payload.end());
    }
  }
  if (send) send(ack.data(), ack.size());
}

void StandInDriver::SetAckSender(std::function<void(const uint8_t*, size_t)> send) {
  std::lock_guard<std::mutex> lock(mutex_);
  ackSender_ = std::move(send);
}

void StandInDriver::SetStats(const std::array<uint8_t, 64>& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  stats_ = record;
}

void StandInDriver::SetStatsFail(bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  o_.statsFail = fail;
}

void StandInDriver::SetAckCount(uint32_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  ackCount_ = n;
}

int StandInDriver::DoubleHandBacks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return doubleHandBacks_;
}

std::vector<StandInDriver::Request> StandInDriver::Journal() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return journal_;
}

StandInBind StandInDriver::Bind() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bind_;
}

uint16_t StandInDriver::LocalPort() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Closing the device does not clear bound_, so the port stays readable until the next open.
  return bound_ ? bind_.localPort : 0;
}

size_t StandInDriver::Held() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_t(std::count(held_.begin(), held_.end(), true));
}

bool StandInDriver::Closed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

}  // namespace bcam::gigesim
