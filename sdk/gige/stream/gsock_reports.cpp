// GSock: the camera's reports, acknowledgements and pacing, the forward and
// whole-frame resend requests, catch-up, the flush and pause passes and the
// receive errors.
#include <algorithm>
#include <vector>

#include "foundation/log/log.h"
#include "gige/wire/bytes.h"
#include "gige/admission/flags.h"
#include "gige/stream/gsock.h"
#include "port/clock.h"

namespace bcam {

namespace {

// The 32-bit value wraps after about 119 hours (2^32 x 0.1 ms), so stamps are compared only by
// unsigned subtraction, which stays right across the wrap.
uint32_t Now01ms() { return uint32_t(port::NowNs() / 100000); }

// Payload size up to which errpkt treats even the first oversized datagram as fatal; above it, a
// small share of them is tolerated.
constexpr int kSmallPacket = 1408;
// Four-socket cameras send blocks of 64 packets round their sockets; the
// packet sent before a block start on the same socket is 3 blocks and one
// packet back.
constexpr uint32_t kBlock = 64;
// 193: packet 256 opens block 4, and 256 - 193 = 63 is the last packet of block 0, on the same
// socket.
constexpr uint32_t kSameSocketBack = 3 * kBlock + 1;

}  // namespace

// ---- Requests to the camera ---------------------------------------------------

void GSock::SendAck() {
  GigeDatagram d;
  BuildGigeStreamAck(setup_.session, ackfno_, d);
  SendToCamera(d);
}

void GSock::SendRange(uint32_t frame, uint32_t first, uint32_t last) {
  GigeDatagram d;
  BuildGigeResend(setup_.session, frame, GigeRange{first, last}, d);
  SendToCamera(d);
}

void GSock::SendRanges(uint32_t frame, std::span<const GigeRange> ranges) {
  GigeDatagram d;
  BuildGigeResendRanges(setup_.session, frame, ranges, d);
  SendToCamera(d);
}

// With an unknown total (0) the range is just packet 0; a total of 100 gives 0 to 99.
void GSock::SendWholeFrame(uint32_t frame, uint32_t tot) { SendRange(frame, 0, tot != 0 ? tot - 1 : 0); }

// ---- Reports ------------------------------------------------------------------

bool GSock::ackpkt(PacketBuf* b, uint32_t n) {
  // The frame number fills bytes 4 to 7, so shorter datagrams cannot be read. On false the buffer
  // is still the caller's; on true it has gone back to the pool.
  if (n < 8) return false;
  const uint8_t* d = b->datagram;
  if (d[0] != kGigeMagic0 || d[1] != kGigeMagic1) {
    Bump(stats_.discard, 1u);
  } else if ((d[3] == GIGE_TYPE_DROP || d[3] == GIGE_TYPE_ACK) && BeyondHorizon(GigeLoad32(d + 4))) {
    // A frame the camera cannot have reached: refused, nothing changes.
    BCAM_LOG_ERROR("ackpkt", "beyond, type = %c, fno = %u, newest = %u, lastfno = %u", char(d[3]), GigeLoad32(d + 4),
                   newest_, lastfno_);
    return false;
  } else if (d[3] == GIGE_TYPE_DROP) {
    const uint32_t f = GigeLoad32(d + 4);
    Bump(stats_.drop, 1u);
    BCAM_LOG_ERROR("ackpkt", "drop packet, fno = %u, lastfno = %u, ackfno = %u, recvfno = %u", f, lastfno_, ackfno_,
                   recvfno_);
    // Baskets are dealt with before lastfno_ moves. A report older than lastfno_ never moves it
    // back.
    drop_less(f);
    if (lastfno_ < f) {
      lastfno_ = f;
      update_ackfno();
    }
  } else if (d[3] == GIGE_TYPE_ACK) {
    const uint32_t f = GigeLoad32(d + 4);
    const bool paused = Paused();
    if (f != recvfno_) {
      if (f < recvfno_ && LogErrorOn()) LogPrintf("%s: decline, %u -> %u", "ackpkt", recvfno_, f);
      recvfno_ = f;
      // While paused the reported frame counts as finished, so lastfno_, and with it the
      // acknowledgement, keeps following the camera.
      if (paused && f > lastfno_) {
        lastfno_ = f;
        BCAM_LOG_VERBOSE("ackpkt", "lastfno = %u, ackfno = %u, recvfno = %u", lastfno_, ackfno_, recvfno_);
        update_ackfno();
      } else {
        BCAM_LOG_VERBOSE("ackpkt", "lastfno = %u, ackfno = %u, recvfno = %u", lastfno_, ackfno_, recvfno_);
        if (ackfno_ == 0) force_ackfno();
      }
    }
    Bump(stats_.ack, 1u);
    if (!paused) {
      Basket* k = Holding(f);
      // Passing the total as the packet number makes the search start at the frame's last packet,
      // which no later packet could reveal as missing.
      if (k != nullptr && k->tot != 0 && k->num < k->tot) backward_resend(*k, k->tot);
      const uint32_t now = Now01ms();
      // The window is applied twice: here it spaces the scans that asked for something, below it
      // spares baskets that made progress recently. A scan that requests nothing leaves
      // lastForward_ alone, so the next report may scan again.
      if (now - lastForward_ >= forwardWindow_) {
        uint32_t requested = 0;
        for (Basket& o : basket_) {
          if (o.fno == 0 || o.fno > recvfno_ || o.fno > f || o.num >= o.tot) continue;
          if (now - o.stamp >= forwardWindow_) requested += forward_lost(o);
        }
        if (requested != 0) lastForward_ = now;
      }
      // At most one of these two acts, as the wait percent decides: catch-up returns at 100, the
      // whole-frame request below it.
      if (f > lastfno_) {
        catchup_lastfno();
        pct100_lost(f, 0);
      }
    }
  }
  GiveBack(b);
  SendAck();
  return true;
}

// While nothing was acknowledged yet: the camera's first report tells
// where the stream begins.
void GSock::force_ackfno() {
  // Starts just before the oldest frame known. With report 10 and baskets holding 8 and 9, m is 8
  // and lastfno_ becomes 7, so frame 8 can still be delivered. If no basket holds m, m itself
  // counts as finished.
  uint32_t m = recvfno_;
  for (const Basket& k : basket_)
    if (k.fno != 0) m = std::min(m, k.fno);
  uint32_t candidate = m;
  if (Holding(m) != nullptr) {
    if (m <= 1) return;
    candidate = m - 1;
  }
  if (lastfno_ >= candidate) return;
  lastfno_ = candidate;
  BCAM_LOG_DEBUG("force_ackfno", "fno = %u, lastfno = %u", m, lastfno_);
  update_ackfno();
}

// Asks for every missing run of the frame and returns the number of missing packets. With total 10
// and packets 2, 3 and 7 missing it returns 3, sending one request of two ranges, or two requests
// when the camera takes single ranges. Places reserved by a receive call count as present and are
// not asked for.
uint32_t GSock::forward_lost(Basket& k) {
  const bool multi =
      (setup_.flags2 & GIGE_FLAG2_MULTI_RANGE) != 0 || (setup_.flags & MODEL_FLAG_GIGE_FOUR_SOCKETS) != 0;
  const bool count = lostAccounting_.load(std::memory_order_relaxed);
  GigeRange ranges[kGigeResendRanges];
  size_t used = 0;
  uint32_t runs = 0, packets = 0, sends = 0;
  for (uint32_t p = 0; p < k.tot;) {
    if (Present(k, p)) {
      ++p;
      continue;
    }
    const uint32_t first = p;
    while (p < k.tot && !Present(k, p)) ++p;
    const uint32_t last = p - 1;
    ++runs;
    packets += last - first + 1;
    if (count) {
      Bump(stats_.forwardlost, uint64_t{last - first + 1});
      k.forwardlost += last - first + 1;
    }
    if (!multi) {
      SendRange(k.fno, first, last);
      ++sends;
      continue;
    }
    ranges[used++] = GigeRange{first, last};
    if (used == kGigeResendRanges) {
      SendRanges(k.fno, ranges);
      ++sends;
      used = 0;
    }
  }
  if (used != 0) {
    SendRanges(k.fno, std::span<const GigeRange>(ranges, used));
    ++sends;
  }
  if (packets != 0 && LogVerboseOn())
    LogPrintf("%s: fno = %u, cnt = %u, lost = %u, send = %u", "forward_lost", k.fno, runs, packets, sends);
  return packets;
}

// ---- Backward resend -------------------------------------------------------

// The packet just received (or the total, when the camera reports the frame
// sent) shows the packets missing right before it.
void GSock::ResendBehind(Basket& k, uint32_t p) {
  // Only the run touching p is requested: with p = 10, packet 5 present and 6 to 9 missing, the
  // range is 6 to 9.
  if (p <= 1) return;
  const uint32_t i = p - 1;
  if (Present(k, i)) return;
  uint32_t first = i;
  while (first > 0 && !Present(k, first - 1)) --first;
  CountBackward(k, i - first + 1);
  SendRange(k.fno, first, i);
}

// The packet sent before `p` on the same socket is p - 1 inside a block
// and p - 193 at a block start; missing runs are followed back across
// block starts on that socket, eight ranges to a request.
void GSock::ResendBehindBlocks(Basket& k, uint32_t p) {
  const bool blockStart = p % kBlock == 0;
  // The first four blocks have no earlier packet on their socket. This also catches p = 0, so the
  // subtractions below cannot wrap.
  if (blockStart && p < 4 * kBlock) return;
  uint32_t i = blockStart ? p - kSameSocketBack : p - 1;
  if (Present(k, i)) return;
  GigeRange ranges[kGigeResendRanges];
  size_t used = 0;
  for (;;) {
    const uint32_t start = i / kBlock * kBlock;
    uint32_t first = i;
    while (first > start && !Present(k, first - 1)) --first;
    CountBackward(k, i - first + 1);
    ranges[used++] = GigeRange{first, i};
    if (used == kGigeResendRanges) {
      SendRanges(k.fno, ranges);
      used = 0;
    }
    // Goes on only when the run reaches its block start and the packet before it on that socket is
    // missing too. With p = 258 and 62, 63, 256 and 257 missing, 256 to 257 is noted first, then
    // 62 to 63, where the run ends inside its block.
    if (first % kBlock != 0 || first < 4 * kBlock || Present(k, first - kSameSocketBack)) break;
    i = first - kSameSocketBack;
  }
  if (used != 0) SendRanges(k.fno, std::span<const GigeRange>(ranges, used));
}

// ---- Pacing -----------------------------------------------------------------

void GSock::update_ackfno() {
  if (ackfno_ >= lastfno_) return;
  const int32_t freefb = setup_.frames.freeCount ? setup_.frames.freeCount() : 0;
  if (freefb <= 0) return;
  const uint32_t freebasket = FreeBaskets();
  // With fewer free front buffers than free baskets the acknowledgement is held back: lastfno_
  // 100, 2 buffers free and 4 baskets give 98. The sum is signed 64-bit because it can fall below
  // zero for the first frames.
  const int64_t candidate =
      uint32_t(freefb) >= freebasket ? int64_t(lastfno_) : int64_t(lastfno_) + freefb - int64_t(baskets_);
  if (candidate <= int64_t(ackfno_)) return;
  ackfno_ = uint32_t(candidate);
  BCAM_LOG_VERBOSE("update_ackfno", "lastfno = %u, ackfno = %u, recvfno = %u, freefb = %u, freebasket = %u", lastfno_,
                   ackfno_, recvfno_, unsigned(freefb), freebasket);
  // The new number is kept but not sent, since FlushPass will set it to 0 and send that.
  if (FlushPending()) {
    BCAM_LOG_DEBUG("send_ack", "ignore, ackfno = %u", ackfno_);
    return;
  }
  SendAck();
}

// The frames after lastfno up to the camera's newest report that no basket
// holds are given up, in one step: lastfno moves to the frame before the
// oldest one a basket holds, or to the report.
void GSock::catchup_lastfno() {
  if (!catchup_ || waitPercent_.load(std::memory_order_relaxed) >= 100) return;
  if (lastfno_ >= recvfno_) return;
  const uint32_t old = lastfno_;
  // With lastfno_ 10, report 15 and a basket holding 13, end becomes 12 and two frames are
  // skipped. A basket holding 11 leaves nothing to skip.
  uint32_t end = recvfno_;
  for (const Basket& k : basket_)
    if (k.fno > old && k.fno <= end) end = k.fno - 1;
  if (end == old) return;
  lastfno_ = end;
  skipped_.store(skipped_.load(std::memory_order_relaxed) + (end - old), std::memory_order_relaxed);
  BCAM_LOG_VERBOSE("catchup_lastfno", "lastfno = %u, old = %u, recvfno = %u", lastfno_, old, recvfno_);
  update_ackfno();
}

bool GSock::BeyondHorizon(uint32_t f) {
  // newest_ is ignored until data has set it since the last flush. The sum is 64-bit so that it
  // cannot wrap near the top of the frame numbers.
  const uint64_t newest = std::max(based_ ? newest_ : 0u, lastfno_);
  if (uint64_t(f) <= newest + horizon_) return false;
  beyond_.store(beyond_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}

void GSock::pct100_lost(uint32_t n, uint32_t tot) {
  if (waitPercent_.load(std::memory_order_relaxed) < 100 || recvfno_ == 0 || lastfno_ == 0 || n <= lastfno_) return;
  uint32_t f = n;
  // Steps back to the nearest held frame or lastfno_, four frames at most, which bounds the
  // requests. For n = 20 with 18 held, frames 19 and 20 are requested; if n itself is held, none.
  for (int steps = 0; f > lastfno_ && Holding(f) == nullptr && steps < 4; ++steps) --f;
  const uint32_t first = f + 1;
  if (first > n) return;
  pct100lost_ += n - first + 1;
  BCAM_LOG_ERROR("pct100_lost", "fno = [%u, %u], lastfno = %u, ackfno = %u, recvfno = %u, tot = %u, pct100lost = %u",
                 first, n, lastfno_, ackfno_, recvfno_, tot, pct100lost_);
  for (uint32_t g = first; g <= n; ++g) SendWholeFrame(g, tot);
}

// ---- Passes of a loop round ---------------------------------------------------------

void GSock::AckRequestPass() {
  uint8_t expected = 1;
  // The request is cleared before the update, so one raised meanwhile is seen in the next round.
  // The plain load spares idle rounds the costlier exchange.
  if (ackRequest_.load(std::memory_order_relaxed) != 0 && ackRequest_.compare_exchange_strong(expected, 0))
    update_ackfno();
}

void GSock::FlushPass() {
  BCAM_LOG_DEBUG("loopsock", "flush");
  DropAll();
  ackfno_ = 0;
  based_ = false;  // the next data sets the newest frame afresh
  SendAck();
  // Cleared last, with release order, so that a thread seeing it false with an acquire load also
  // sees the flush done.
  flush_.store(false, std::memory_order_release);
}

void GSock::PausePass() {
  DropAll();
  if (FlushPending()) {
    BCAM_LOG_DEBUG("send_ack", "ignore, ackfno = %u", ackfno_);
    return;
  }
  SendAck();
}

// ---- Receive errors -------------------------------------------------------------

void GSock::errpkt(int error, bool oversized) {
  if (oversized && setup_.dsize > kSmallPacket) {
    const uint64_t c = ++oversized_;
    const uint64_t got = stats_.recv.load(std::memory_order_relaxed);
    // Logs the 1st, 101st and so on, and returns before the rate test, so a single oversized
    // datagram is never fatal here.
    if (c % 100 == 1) {
      BCAM_LOG_ERROR("errpkt", "errcode = %u, maybe jumbo frame, emsgsize = %llu, packet = %llu", unsigned(error),
                     (unsigned long long)c, (unsigned long long)got);
      return;
    }
    // Integer division makes the limit 11 percent: with 90 received, 11 oversized give 1100 / 101
    // = 10 and pass, 12 give 1200 / 102 = 11 and are fatal.
    if (got + c > 100 && c * 100 / (got + c) > 10) {
      BCAM_LOG_ERROR("errpkt", "errcode = %u, maybe jumbo frame, emsgsize = %llu, packet = %llu", unsigned(error),
                     (unsigned long long)c, (unsigned long long)got);
      fatal(GIGE_FATAL_OVERSIZED);
    }
    return;
  }
  BCAM_LOG_ERROR("errpkt", "errno = %u", unsigned(error));
  fatal(GIGE_FATAL_RECEIVE);
}

}  // namespace bcam
