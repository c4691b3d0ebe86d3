// The receive loop of the socket engines' threads: the passes of each
// round, the receive step (datagrams straight into pool buffers, one or a
// batch per call), the wait on an idle socket and the simulated blockage.
#include <algorithm>
#include <mutex>

#include <cstring>

#include "foundation/log/log.h"
#include "gige/stream/gsock.h"
#include "gige/wire/bytes.h"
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
  explicit Guard(EngineLock* m) : m_(m) {
    if (m_ != nullptr) m_->lock();
  }
  ~Guard() {
    if (m_ != nullptr) m_->unlock();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  EngineLock* m_;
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
  BufferCache cache;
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
    ReceiveStep(p, batch, cache);
  }
  {
    Guard g(p.mutex);
    for (uint32_t i = 0; i < cache.count; ++i) GiveBack(cache.at[i]);
  }
  p.gate->Leave();
}

void GSock::ReceiveStep(const ReceivePlace& p, uint32_t batch, BufferCache& cache) {
  // A thread whose socket the bypass's thread reads now idles.
  const bool other = p.bypass == nullptr && p.index > 0;
  if (other) {
    socketCalls_.fetch_add(1, std::memory_order_acq_rel);
    if (bypassed_.load(std::memory_order_acquire)) {
      socketCalls_.fetch_sub(1, std::memory_order_acq_rel);
      port::SleepMs(kIdleWaitMs);
      return;
    }
  }
  struct Leave {
    std::atomic<int>* calls;
    ~Leave() {
      if (calls != nullptr) calls->fetch_sub(1, std::memory_order_acq_rel);
    }
  } leave{other ? &socketCalls_ : nullptr};
  gigeos::RecvSlot* slots = cache.slots;
  BatchPlan& plan = cache.plan;
  const int socket = std::max(p.index, 0);
  uint32_t k = 0;
  {
    Guard g(p.mutex);
    while (cache.count < batch) {
      PacketBuf* b = TakeFree();
      if (b == nullptr) break;
      cache.at[cache.count++] = b;
    }
    k = cache.count;
    if (k != 0) Prepare(socket, cache.at, k, slots, plan);
  }
  if (k == 0) {
    port::SleepMs(kNoBufferSleepMs);
    return;
  }
  int error = 0;
  const std::span<gigeos::RecvSlot> room(slots, k);
  int got = 0;
  if (p.bypass != nullptr && p.bypass->Step()) {
    if (p.sockets.size() > 1 && !bypassed_.exchange(true, std::memory_order_acq_rel)) {
      // The other threads finish the calls they are in before this one
      // files anything of their flows.
      while (socketCalls_.load(std::memory_order_acquire) != 0) gigeos::YieldSlice();
    }
    // The sockets first while they hold anything (what passed before the
    // switch, or a flow on a queue without the ring), then the ring.
    if (cache.socketFirst) {
      got = ReceiveSockets(p, room, error);
      cache.socketFirst = got != 0;
    }
    if (got == 0) {
      const uint64_t malformed = p.bypass->Malformed();
      got = p.bypass->Receive(room, error);
      // Datagrams of the flow whose headers did not hold together.
      if (const uint64_t bad = p.bypass->Malformed() - malformed; bad != 0) {
        Guard g(p.mutex);
        Bump(stats_.discard, uint32_t(bad));
      }
    }
  } else {
    got = gigeos::ReceiveStream(p.sock, room, error);
  }
  Rescue(cache.at, slots, got, plan);
  {
    Guard g(p.mutex);
    CountCall();
    Finish(socket, cache.at, slots, k, got, plan, *p.draw, p.blockage);
    if (got < 0) errpkt(error, false);
  }
  // The buffers the call left empty stay for the next one.
  const uint32_t used = got > 0 ? uint32_t(got) : 0;
  std::copy(cache.at + used, cache.at + k, cache.at);
  cache.count = k - used;
  if (got == 0) nopkt(p, cache);
}

void GSock::Prepare(int socket, PacketBuf* const* taken, uint32_t k, gigeos::RecvSlot* slots, BatchPlan& plan) {
  plan.basket = nullptr;
  plan.buffer = nullptr;
  plan.data = nullptr;
  plan.predicted = 0;
  for (uint32_t i = 0; i < k; ++i) {
    taken[i]->inFrame = false;
    taken[i]->payload = taken[i]->datagram + setup_.hsize;
  }
  const Expect& e = expect_[socket & 3];
  Basket* basket = e.basket;
  if (split_ && basket != nullptr && basket->gen == e.gen && basket->fno != 0 && basket->fb.data != nullptr) {
    const uint32_t dsize = uint32_t(setup_.dsize);
    plan.basket = basket;
    plan.gen = basket->gen;
    plan.fno = basket->fno;
    plan.buffer = basket->fb.buffer;
    plan.data = basket->fb.data;
    // The packets the socket brings next, while their places are free and
    // within the buffer.
    uint32_t pno = e.next;
    for (uint32_t i = 0; i < k && i < kMaxBatch; ++i) {
      if (pno >= basket->tot || Present(*basket, pno) || uint64_t(pno + 1) * dsize > basket->fb.capacity) break;
      basket->table[pno] = &reservedMark_;
      ++basket->reserved;
      plan.pno[i] = pno;
      slots[i] = gigeos::RecvSlot{
          taken[i]->datagram, uint32_t(setup_.hsize), 0, false, plan.data + size_t(pno) * dsize, dsize};
      plan.predicted = i + 1;
      pno = NextOnSocket(pno);
    }
  }
  for (uint32_t i = plan.predicted; i < k; ++i) slots[i] = gigeos::RecvSlot{taken[i]->datagram, PacketSize(), 0, false};
}

void GSock::Rescue(PacketBuf* const* taken, const gigeos::RecvSlot* slots, int got, BatchPlan& plan) {
  const uint32_t hsize = uint32_t(setup_.hsize);
  const uint32_t received = std::min<uint32_t>(plan.predicted, got > 0 ? uint32_t(got) : 0);
  uint64_t landed = 0, moved = 0;
  for (uint32_t i = 0; i < received; ++i) {
    PacketBuf* b = taken[i];
    const uint32_t n = slots[i].length;
    if (n <= hsize) continue;  // nothing reached the frame
    const uint8_t* h = b->header;
    uint8_t* place = plan.data + size_t(plan.pno[i]) * uint32_t(setup_.dsize);
    if (h[0] == kGigeMagic0 && h[1] == kGigeMagic1 && GigeLoad32(h + 4) == plan.fno &&
        GigeLoad32(h + 8) == plan.pno[i]) {
      b->inFrame = true;
      b->payload = place;
      ++landed;
    } else {
      std::memcpy(b->datagram + hsize, place, n - hsize);  // another datagram: back to its own buffer
      ++moved;
    }
  }
  // Counted by the one thread of the call; other receive threads add to them too.
  if (landed != 0) landed_.fetch_add(landed, std::memory_order_relaxed);
  if (moved != 0) moved_.fetch_add(moved, std::memory_order_relaxed);
}

void GSock::Finish(int socket, PacketBuf* const* taken, const gigeos::RecvSlot* slots, uint32_t k, int got,
                   const BatchPlan& plan, const GigeRandom& draw, GigeBlockage* blockage) {
  // The reserved places are free again (or, where the frame was given up
  // meanwhile, its kept buffer a place less busy: its payloads are copied
  // out first, the buffer goes once no call writes into it any more).
  if (plan.predicted != 0) {
    const bool same = plan.basket->gen == plan.gen;
    for (uint32_t i = 0; i < plan.predicted; ++i) {
      PacketBuf* b = taken[i];
      if (same) {
        plan.basket->table[plan.pno[i]] = nullptr;
        --plan.basket->reserved;
      } else if (b->inFrame) {
        std::memcpy(b->datagram + setup_.hsize, b->payload, slots[i].length - uint32_t(setup_.hsize));
        b->payload = b->datagram + setup_.hsize;
        b->inFrame = false;
      }
    }
    if (!same)
      for (uint32_t i = 0; i < plan.predicted; ++i) Unpark(plan.buffer);
  }
  const uint32_t received = got > 0 ? std::min(uint32_t(got), k) : 0;
  for (uint32_t i = 0; i < received; ++i) {
    PacketBuf* b = taken[i];
    if (slots[i].truncated) {
      GiveBack(b);
      errpkt(gigeos::MessageTooLongError(), true);
    } else if (Received(b, draw)) {
      if (blockage != nullptr && blockage->Blocked())
        Discard(b);
      else
        Classify(b, slots[i].length, slots[i].source >= 0 ? slots[i].source : socket);
    }
  }
}

int GSock::ReceiveSockets(const ReceivePlace& p, std::span<gigeos::RecvSlot> room, int& error) {
  if (p.sockets.empty()) return gigeos::ReceiveStream(p.sock, room, error);
  for (size_t i = 0; i < p.sockets.size(); ++i) {
    const int got = gigeos::ReceiveStream(p.sockets[i], room, error);
    if (got == 0) continue;
    for (int j = 0; j < got; ++j) room[size_t(j)].source = int(i);
    return got;
  }
  return 0;
}

void GSock::nopkt(const ReceivePlace& p, BufferCache& cache) {
  // The ring and every socket this thread reads.
  uint8_t ready[5] = {};
  GigeSocket s[5] = {p.bypass != nullptr ? p.bypass->Waitable() : kGigeNoSocket, p.sock, kGigeNoSocket, kGigeNoSocket,
                     kGigeNoSocket};
  const bool all = s[0] != kGigeNoSocket && p.sockets.size() > 1;
  for (size_t i = 0; all && i < p.sockets.size() && i < 4; ++i) s[i + 1] = p.sockets[i];
  gigeos::WaitReadable(s, ready, kIdleWaitMs);
  bool sockets = false;
  for (int i = 1; i < 5; ++i) sockets = sockets || ready[i] != 0;
  if (sockets && s[0] != kGigeNoSocket) cache.socketFirst = true;
  if (sockets || ready[0] != 0 || p.index > 0 || AnyReceived()) return;
  // Nothing has come since the start: the camera may not have heard it.
  BCAM_LOG_VERBOSE("nopkt", "send start pkt, %hu", uint16_t(start_.length));
  SendOnSocket(p.first, start_);
}

}  // namespace bcam
