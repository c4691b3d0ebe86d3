// The receive loop of the socket engines' threads: the passes of each
// round, the receive step (datagrams straight into pool buffers, one or a
// batch per call), the wait on an idle socket and the simulated blockage.
#include <algorithm>
#include <mutex>

#include "foundation/log/log.h"
#include "gige/stream/gsock.h"
#include "gige/stream/gate.h"
#include "port/clock.h"

namespace bcam {

namespace {

constexpr uint32_t kMaxBatch = 64;
constexpr int kIdleWaitMs = 5;
constexpr int64_t kNoBufferSleepMs = 2;
constexpr uint32_t kBlockPeriodMs = 65535;

// Holds the engine mutex where there is one (GEng4).
class Guard {
 public:
  explicit Guard(std::mutex* m) : m_(m) {
    if (m_ != nullptr) m_->lock();
  }
  ~Guard() {
    if (m_ != nullptr) m_->unlock();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::mutex* m_;
};

}  // namespace

bool GigeBlockage::Blocked() {
  const uint32_t t = uint32_t(port::NowMs());
  if (t - lastReset_ > kBlockPeriodMs) {
    if (resets_++ != 0 || (random_() & 2) != 0) duration_ = random_() % (block_ + 1);
    lastReset_ = t;
    BCAM_LOG_DEBUG("reset", "duration = %u", duration_);
  }
  return t - lastReset_ < duration_;
}

void GSock::SendOnSocket(GigeSocket s, const GigeDatagram& d) {
  int err = 0;
  if (gigeos::Send(s, d.data(), d.WireLength(), err) <= 0 && LogErrorOn())
    LogPrintf("%s: errno = %u, len = %u", "socksend", unsigned(err), d.WireLength());
}

void GSock::RunLoop(const ReceivePlace& p) {
  if (LogDebugOn()) {
    if (p.index < 0)
      LogPrintf("%s: <--", "loopsock");
    else
      LogPrintf("%s: %u, <--", "loopsock", unsigned(p.index));
  }
  const uint32_t batch = std::clamp<uint32_t>(gigeos::StreamBatchLimit(), 1, kMaxBatch);
  int priority = -1;
  while (!Fatal()) {
    ApplyPriority(priority);
    {
      Guard g(p.mutex);
      AckRequestPass();
      if (FlushPending()) FlushPass();
    }
    if (!p.gate->Pass()) break;
    if (Paused()) {
      Guard g(p.mutex);
      PausePass();
    }
    ReceiveStep(p, batch);
  }
  p.gate->Leave();
}

void GSock::ReceiveStep(const ReceivePlace& p, uint32_t batch) {
  PacketBuf* taken[kMaxBatch];
  gigeos::RecvSlot slots[kMaxBatch];
  uint32_t k = 0;
  {
    Guard g(p.mutex);
    for (; k < batch; ++k)
      if ((taken[k] = TakeFree()) == nullptr) break;
  }
  if (k == 0) {
    port::SleepMs(kNoBufferSleepMs);
    return;
  }
  for (uint32_t i = 0; i < k; ++i) slots[i] = gigeos::RecvSlot{taken[i]->datagram, PacketSize(), 0, false};
  int error = 0;
  const int got = gigeos::ReceiveStream(p.sock, std::span<gigeos::RecvSlot>(slots, k), error);
  {
    Guard g(p.mutex);
    CountCall();
    const int socket = std::max(p.index, 0);
    for (uint32_t i = 0; i < k; ++i) {
      PacketBuf* b = taken[i];
      if (int(i) >= got) {
        GiveBack(b);
      } else if (slots[i].truncated) {
        GiveBack(b);
        errpkt(gigeos::MessageTooLongError(), true);
      } else if (Received(b, *p.draw)) {
        if (p.blockage != nullptr && p.blockage->Blocked())
          Discard(b);
        else
          Classify(b, slots[i].length, socket);
      }
    }
    if (got < 0) errpkt(error, false);
  }
  if (got == 0) nopkt(p);
}

void GSock::nopkt(const ReceivePlace& p) {
  uint8_t ready = 0;
  const GigeSocket s[1] = {p.sock};
  gigeos::WaitReadable(s, std::span<uint8_t>(&ready, 1), kIdleWaitMs);
  if (ready != 0 || p.index > 0 || AnyReceived()) return;
  // Nothing has come since the start: the camera may not have heard it.
  BCAM_LOG_VERBOSE("nopkt", "send start pkt, %hu", uint16_t(start_.length));
  SendOnSocket(p.first, start_);
}

}  // namespace bcam
