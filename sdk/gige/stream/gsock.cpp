// GSock: the packet pool, classification, filing into baskets, delivery
// and the dropping of frames.
#include "gige/stream/gsock.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gige/admission/flags.h"
#include "gige/wire/bytes.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Time in units of 0.1 ms, cut to 32 bits. It wraps after about five days, so the age of a stamp
// has to be taken as an unsigned difference.
uint32_t Now01ms() { return uint32_t(port::NowNs() / 100000); }

}  // namespace

// The horizon is the basket count plus the front buffers, so 16 buffers give 20 frames; the cap of
// 65536 keeps the sum far from overflow. The packet pool is not made here: a derived constructor
// calls initbasket once status_ is known to be good.
GSock::GSock(GigeStreamSetup setup, const GigeStartArgs& args)
    : GEng(std::move(setup), args),
      split_(gigeos::StreamSplitsDatagrams()),
      forwardWindow_(GigeForwardLostWindow()),
      catchup_(GigeCatchup()),
      checkPacket_(Settings().GvspCheckPacket),
      horizon_(baskets_ + std::min<uint32_t>(args.bufferCount, 1u << 16)) {}

GSock::~GSock() {
  // This must come before the loop below, because dropping a basket with reserved places moves its
  // buffer into parked_. Both steps can call frames.done, so the callbacks must still work at this
  // point.
  DropAll();
  // No receive call runs any more.
  for (Parked& p : parked_) {
    if (p.buffer == nullptr) continue;
    // One pin is left whatever the count was, so the single Unpark hands the buffer back.
    p.pins = 1;
    Unpark(p.buffer);
  }
  const StreamStats s = Counters();
  BCAM_LOG_DEBUG("~GSock",
                 "%s, totalframe = %u, dropbasket = %u, recv = %llu, backwardlost = %llu, forwardlost = %llu, "
                 "pct100lost = %u, ack = %u, drop = %u, discard = %u, duplicated = %llu, beind = %llu, overflow = %llu",
                 setup_.ip.c_str(), s.totalframe, dropbasket_, (unsigned long long)s.recv,
                 (unsigned long long)s.backwardlost, (unsigned long long)s.forwardlost, pct100lost_, s.ack, s.drop,
                 s.discard, (unsigned long long)s.duplicated, (unsigned long long)s.beind,
                 (unsigned long long)s.overflow);
  BCAM_LOG_DEBUG("~GSock", "skipped = %u, beyond = %u, horizon = %u", Skipped(), Beyond(), horizon_);
}

// ---- Pool ------------------------------------------------------------------

void GSock::initbasket() {
  // Enough buffers for every basket to hold a frame of maxnum packets: a maxnum of 1000 gives
  // 4000. The product is taken in 64 bits and compared with SIZE_MAX before it is used as a size.
  const uint64_t count = uint64_t(sizes_.maxnum) * baskets_;
  const uint64_t bytes = count * sizes_.gsize;
  if (bytes <= SIZE_MAX) {
    pool_.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
    bufs_.reset(new (std::nothrow) PacketBuf[size_t(count)]);
    tables_.reset(new (std::nothrow) PacketBuf*[size_t(count)]());
    freeStack_.reset(new (std::nothrow) PacketBuf*[size_t(count)]);
  }
  // Also reached when the size did not fit, as the pointers are then still null. All four arrays
  // are released together, so the pool exists whole or not at all.
  if (!pool_ || !bufs_ || !tables_ || !freeStack_) {
    BCAM_LOG_ERROR("initbasket", "out of memory, size = %u", uint32_t(bytes));
    pool_.reset();
    bufs_.reset();
    tables_.reset();
    freeStack_.reset();
    status_ = BRISOMATCAM_E_OUTOFMEMORY;
    return;
  }
  // With 18 header bytes the lead is 2: the header starts at byte 2 and the payload at 18. With 16
  // the lead is 0. The fields therefore sit at the same offsets from `header` in both layouts.
  const size_t lead = size_t(setup_.hsize - 16);
  for (size_t i = 0; i < size_t(count); ++i) {
    PacketBuf& b = bufs_[i];
    b.datagram = pool_.get() + i * sizes_.gsize;
    b.header = b.datagram + lead;
    b.payload = b.datagram + setup_.hsize;
    GiveBack(&b);
  }
  // Each basket gets its own stretch of maxnum slots. Classify refuses a packet whose total
  // exceeds maxnum, which keeps packet numbers inside the stretch.
  for (uint32_t k = 0; k < baskets_; ++k) basket_[k].table = tables_.get() + size_t(k) * sizes_.maxnum;
}

// Last in, first out; null when every buffer is in use.
GSock::PacketBuf* GSock::TakeFree() { return free_ != 0 ? freeStack_[--free_] : nullptr; }

// The stack has exactly one place per buffer and no bound check, so a buffer must be given back
// once per take. Neither payload nor inFrame is reset, so a taken buffer can still carry them from
// its last frame.
void GSock::GiveBack(PacketBuf* b) { freeStack_[free_++] = b; }

// ---- Classification -------------------------------------------------------

bool GSock::Received(PacketBuf* b, const GigeRandom& draw) {
  // Counted before the simulated loss, so recv includes the datagrams lost on purpose. On false
  // the buffer is already back in the pool and the caller must not touch it.
  Bump(stats_.recv, uint64_t{1});
  if (!LoseDatagram(draw)) return true;
  Discard(b);
  return false;
}

void GSock::Discard(PacketBuf* b) {
  Bump(stats_.discard, 1u);
  GiveBack(b);
}

void GSock::Classify(PacketBuf* b, uint32_t n, int socket) {
  const uint8_t* h = b->header;
  // The length test comes first, so the header fields are read just when they were received, with
  // at least one payload byte behind them.
  if (n > uint32_t(setup_.hsize) && h[0] == kGigeMagic0 && h[1] == kGigeMagic1) {
    const uint32_t pno = GigeLoad32(h + 8), tot = GigeLoad32(h + 12);
    // `pno < tot` also refuses a total of 0.
    if (tot <= sizes_.maxnum && pno < tot) {
      datapkt(b, n, std::max(socket, 0));
      return;
    }
  }
  // Reports come on the first socket only.
  if (socket != 0 || !ackpkt(b, n)) Discard(b);
}

// ---- Data packets -----------------------------------------------------------

GSock::Basket* GSock::Holding(uint32_t fno) {
  // Frame number 0 marks a free basket, so a search for 0 must find nothing.
  for (Basket& k : basket_)
    if (k.fno == fno && fno != 0) return &k;
  return nullptr;
}

uint32_t GSock::FreeBaskets() const {
  uint32_t n = 0;
  for (const Basket& k : basket_) n += k.fno == 0 ? 1 : 0;
  return n;
}

void GSock::datapkt(PacketBuf* b, uint32_t n, int socket) {
  // Refused before its frame number is looked at, so a pause moves neither newest_ nor a basket.
  if (Paused()) {
    Discard(b);
    return;
  }
  const uint8_t* h = b->header;
  const uint32_t fno = GigeLoad32(h + 4), pno = GigeLoad32(h + 8), tot = GigeLoad32(h + 12);
  // Late packets of finished or dropped frames end here, and so cannot open their frame again.
  // Frame number 0 is caught too, which keeps 0 free as the mark of an empty basket.
  if (fno <= lastfno_) {
    Bump(stats_.beind, uint64_t{1});
    GiveBack(b);
    return;
  }
  // The first data after a start or a flush sets the newest frame.
  if (!based_) {
    based_ = true;
    newest_ = fno;
  } else if (BeyondHorizon(fno)) {
    BCAM_LOG_ERROR("datapkt", "beyond, fno = %u, pno = %u, newest = %u, lastfno = %u", fno, pno, newest_, lastfno_);
    Discard(b);
    return;
  }
  newest_ = std::max(newest_, fno);
  b->length = int32_t(n) - setup_.hsize;
  if (Basket* k = Holding(fno)) {
    if (pno >= k->tot) {
      // This frame's first packet announced fewer packets.
      BCAM_LOG_VERBOSE("datapkt", "bad pno, fno = %u, pno = %u, tot = %u", fno, pno, k->tot);
      Discard(b);
    } else if (Present(*k, pno)) {
      Bump(stats_.duplicated, uint64_t{1});
      GiveBack(b);
    } else {
      FilePacket(*k, pno, b, socket);
    }
    return;
  }
  auto lowestFree = [this]() -> Basket* {
    for (Basket& k : basket_)
      if (k.fno == 0) return &k;
    return nullptr;
  };
  Basket* k = lowestFree();
  // The test keeps `fno - 4` from wrapping below zero. For frame 9 the held frames up to 5 are
  // dropped; when nothing that old is held, no basket comes free and the packet is discarded.
  if (k == nullptr && fno > 4) {
    BCAM_LOG_ERROR("datapkt", "first packet, fno = %u, pno = %u, basket overflow", fno, pno);
    drop_less(fno - 4);
    k = lowestFree();
    if (fno <= lastfno_) {
      // Frames delivered while making room went past this one.
      Bump(stats_.beind, uint64_t{1});
      GiveBack(b);
      return;
    }
  }
  if (k == nullptr) {
    BCAM_LOG_ERROR("datapkt", "basket overflow, fno = %u, pno = %u", fno, pno);
    Discard(b);
    return;
  }
  // Acquired after a basket is found, so the earlier exits have no front buffer to return.
  const GigeFrameSlot fb = setup_.frames.acquire ? setup_.frames.acquire(nullptr) : GigeFrameSlot{};
  if (fb.buffer == nullptr) {
    Bump(stats_.overflow, uint64_t{1});
    BCAM_LOG_ERROR("datapkt", "first packet, fno = %u, pno = %u, front buffer overflow, %llu", fno, pno,
                   (unsigned long long)stats_.overflow.load());
    // lastfno_ stays where it is, so the next packet of this frame tries again for a buffer.
    GiveBack(b);
    return;
  }
  BCAM_LOG_VERBOSE("datapkt", "first packet, fno = %u, pno = %u, tot = %u", fno, pno, tot);
  k->fb = fb;
  k->backwardlost = k->forwardlost = 0;
  k->num = 0;
  k->stamp = Now01ms();
  k->fno = fno;
  k->tot = tot;
  // A new generation makes the expectations recorded for the basket's former frame recognisable as
  // out of date.
  ++k->gen;
  k->irregular = k->misfit = false;
  FilePacket(*k, pno, b, socket);
  // Uses the packet's own numbers, not the basket's: a frame of one packet is already complete in
  // FilePacket, which may have delivered it and emptied the basket.
  pct100_lost(fno - 1, tot);
}

void GSock::check_packet(const Basket& k, uint32_t pno, const PacketBuf* b) const {
  const PacketBuf* first = k.table[0];
  // Packet 0 is the reference, so nothing is compared until it has arrived. A difference is logged
  // and the packet is filed all the same.
  if (pno == 0 || first == nullptr) return;
  const size_t n = size_t(std::min(first->length, b->length));
  const int ret = std::memcmp(first->payload, b->payload, n);
  if (ret != 0 && LogErrorOn())
    LogPrintf("%s: ret = %d, type = %02hhx, fno = %u, pno = %u", "check_packet", ret, b->header[3], k.fno, pno);
}

uint32_t GSock::NextOnSocket(uint32_t pno) const {
  // Packet 62 is followed by 63, but 63 by 256: blocks 1 to 3 travel on the other sockets. The
  // result may lie past the end of the frame.
  if ((setup_.flags & MODEL_FLAG_GIGE_FOUR_SOCKETS) == 0 || (pno + 1) % 64 != 0) return pno + 1;
  return pno + 1 + 3 * 64;  // the socket's next block
}

void GSock::Place(Basket& k, uint32_t pno, PacketBuf* b) {
  const uint32_t n = uint32_t(b->length);
  // Judged before the early return, so a short packet that already lies in the frame also makes
  // deliver close the gap. The last packet may be short without harm.
  if (n != uint32_t(setup_.dsize) && pno + 1 != k.tot) k.irregular = true;
  if (b->inFrame) return;
  // Packet 3 with 1408 payload bytes goes to byte 4224. The product is 64 bits wide, so it cannot
  // wrap and pass the capacity test.
  const uint64_t at = uint64_t(pno) * uint32_t(setup_.dsize);
  if (k.fb.data == nullptr || at + n > k.fb.capacity) {
    k.misfit = true;  // it stays in its pool buffer
    return;
  }
  std::memcpy(k.fb.data + at, b->payload, n);
  // From here on the payload is read from the front buffer, so deliver need not copy a regular
  // frame again.
  b->payload = k.fb.data + at;
  b->inFrame = true;
}

void GSock::FilePacket(Basket& k, uint32_t pno, PacketBuf* b, int socket) {
  if (checkPacket_ && pixfmt_ == 0) check_packet(k, pno, b);
  Place(k, pno, b);
  expect_[socket & 3] = Expect{&k, k.gen, NextOnSocket(pno)};
  k.table[pno] = b;
  ++k.num;
  if (k.num < k.tot) {
    backward_resend(k, pno);
    // The stamp is renewed once per `tick` packets rather than at each one: with a tick of 10, at
    // packets 10, 20 and so on. A tick of 0 turns this off and must not reach the division.
    if (sizes_.tick != 0 && k.num % uint32_t(sizes_.tick) == 0) k.stamp = Now01ms();
    return;
  }
  // A full frame that check_frame holds back stays in its basket for a later DeliverReady. Once
  // scan_frame has run, the basket is empty; older frames are then dropped, and newer full ones
  // that waited for this one get their turn.
  if (check_frame(k)) {
    scan_frame(k);
    DropStale();
    DeliverReady();
  }
}

// ---- Finishing frames -------------------------------------------------------

bool GSock::check_frame(const Basket& k) {
  if (k.num < k.tot) return false;
  BCAM_LOG_VERBOSE("check_frame", "full, fno = %u, num = %u, tot = %u, backwardlost = %u, forwardlost = %u", k.fno,
                   k.num, k.tot, k.backwardlost, k.forwardlost);
  const uint32_t wait = waitPercent_.load(std::memory_order_relaxed);
  for (const Basket& o : basket_) {
    if (&o == &k || o.fno == 0 || o.fno >= k.fno) continue;
    // An older frame is waited for when its missing share is within the wait percentage. With 1000
    // packets and 20 percent, 800 present are enough to wait and 799 are not; at 100 percent every
    // older held frame is waited for.
    if (uint64_t(o.tot) * wait / 100 + o.num >= o.tot) {
      BCAM_LOG_VERBOSE("check_frame", "wait frame, fno = %u", o.fno);
      return false;
    }
  }
  if (wait < 100 || ackfno_ == 0 || lastfno_ == 0) return true;
  // Frames between are asked whole, at most a horizon of them.
  bool ready = true;
  // After frame 9, a full frame 12 has 10 and 11 requested and is itself held back. This function
  // therefore sends requests and is not a plain test.
  const uint32_t last = uint32_t(std::min<uint64_t>(uint64_t(k.fno) - 1, uint64_t(lastfno_) + horizon_));
  for (uint32_t f = lastfno_ + 1; f <= last; ++f) {
    if (Holding(f) != nullptr) continue;
    BCAM_LOG_VERBOSE("check_frame", "pct100 lost, fno = %u", f);
    SendRange(f, 0, 0);
    ready = false;
  }
  return ready;
}

void GSock::scan_frame(Basket& k) {
  Bump(stats_.totalframe, 1u);
  // Taken before FreePackets clears the number. Delivery also has to come before it, as it reads
  // the packets through the table.
  lastfno_ = k.fno;
  BCAM_LOG_VERBOSE("scan_frame", "fno = %u, num = %u, total = %u, lastfno = %u, ackfno = %u, recvfno = %u", k.fno,
                   k.num, stats_.totalframe.load(), lastfno_, ackfno_, recvfno_);
  deliver(k);
  FreePackets(k);
  update_ackfno();
  catchup_lastfno();
}

void GSock::deliver(Basket& k) {
  const GigeFrameSlot fb = k.fb;
  // The basket lets go of the buffer before the callback gets it, so no later drop can return it a
  // second time.
  k.fb = GigeFrameSlot{};
  uint64_t r = 0;
  for (uint32_t p = 0; p < k.tot; ++p) r += uint32_t(k.table[p]->length);
  GigeFrameEnd end;
  end.frame = k.fno;
  // A sum beyond 32 bits leaves the length at 0, which ends the frame as rejected and sends the
  // buffer back.
  if (r <= UINT32_MAX) {
    const uint32_t image =
        setup_.frames.imageBytes ? setup_.frames.imageBytes(fb.buffer, width_, height_) : uint32_t(r);
    end.length = GigeFixExtrabytes(uint32_t(r), image, setup_.extrabytes, k.fno, &end.trailer);
  }
  if (end.length > fb.capacity) {
    BCAM_LOG_ERROR("fix_extrabytes", "bad length, frame = %u, capacity = %u, recv = %u", k.fno, fb.capacity,
                   end.length);
    end.length = end.trailer = 0;
  }
  // The payloads are at their places: the frame is whole as it lies, unless
  // a short packet or one that did not fit makes the payloads close up in
  // packet order (each moves towards the start, so none is overwritten
  // before it has moved).
  if (end.length != 0 && (k.irregular || k.misfit)) {
    uint32_t copied = 0;
    for (uint32_t p = 0; p < k.tot && copied < end.length; ++p) {
      const PacketBuf* b = k.table[p];
      const uint32_t n = std::min(uint32_t(b->length), end.length - copied);
      // Source and target can overlap, hence memmove: if packet 1 holds 1000 bytes instead of
      // 1408, packet 2 moves from byte 2816 to 2408.
      std::memmove(fb.data + copied, b->payload, n);
      copied += n;
    }
    end.length = copied;
  }
  if (setup_.frames.done) setup_.frames.done(fb.buffer, end);
}

void GSock::FreePackets(Basket& k) {
  for (uint32_t p = 0; p < k.tot; ++p) {
    if (PacketBuf* b = k.table[p]) {
      // The mark stands for a reserved place and is no pool buffer, so it must not get onto the
      // free stack.
      if (b != &reservedMark_) GiveBack(b);
      k.table[p] = nullptr;
    }
  }
  k.num = k.tot = k.fno = 0;
  // Expectations that still point at this basket go out of date. Its front buffer and reservations
  // are untouched; drop_basket releases them afterwards.
  ++k.gen;
}

void GSock::drop_basket(Basket& k) {
  // The maximum matters for stale frames, which are older than lastfno_ and must not pull it back.
  lastfno_ = std::max(lastfno_, k.fno);
  ++dropbasket_;
  BCAM_LOG_ERROR("drop_basket",
                 "fno = %u, num = %u, tot = %u, backwardlost = %u, forwardlost = %u, lastfno = %u, ackfno = %u, "
                 "recvfno = %u, dropbasket = %u",
                 k.fno, k.num, k.tot, k.backwardlost, k.forwardlost, lastfno_, ackfno_, recvfno_, dropbasket_);
  const uint32_t fno = k.fno;
  FreePackets(k);
  ReleaseBuffer(k, fno);
}

void GSock::ReleaseBuffer(Basket& k, uint32_t fno) {
  const GigeFrameSlot fb = k.fb;
  k.fb = GigeFrameSlot{};
  const uint32_t pins = k.reserved;
  k.reserved = 0;
  if (fb.buffer == nullptr) return;
  // While reservations are outstanding the buffer may not go back to the camera object: it waits
  // in parked_ with their count, and the last Unpark returns it.
  if (pins != 0) {
    for (Parked& p : parked_)
      if (p.buffer == nullptr) {
        p = Parked{fb.buffer, fno, pins};
        return;
      }
    BCAM_LOG_ERROR("drop_basket", "no room to park, fno = %u", fno);  // more receive threads than places
  }
  if (setup_.frames.done) setup_.frames.done(fb.buffer, GigeFrameEnd{0, 0, fno, false});
}

void GSock::Unpark(FrontBuffer* buffer) {
  for (Parked& p : parked_) {
    if (p.buffer != buffer || p.pins == 0) continue;
    if (--p.pins == 0) {
      const Parked done = p;
      // The place is cleared before the callback runs, so it is free again by then; the copy keeps
      // what the callback needs.
      p = Parked{};
      if (setup_.frames.done) setup_.frames.done(done.buffer, GigeFrameEnd{0, 0, done.frame, false});
    }
    return;
  }
}

void GSock::DropStale() {
  for (Basket& k : basket_)
    if (k.fno != 0 && k.fno < lastfno_) drop_basket(k);
}

void GSock::DeliverReady() {
  for (;;) {
    Basket* best = nullptr;
    // check_frame comes last in the condition because it can send requests: it is asked just for
    // frames older than the best found so far.
    for (Basket& k : basket_)
      if (k.fno != 0 && (best == nullptr || k.fno < best->fno) && check_frame(k)) best = &k;
    if (best == nullptr) return;
    // Each delivery empties a basket and may release another frame that was waiting, so the search
    // starts over until nothing is ready.
    scan_frame(*best);
    DropStale();
  }
}

bool GSock::drop_less(uint32_t f) {
  bool any = false;
  for (uint32_t i = 0; i < baskets_; ++i) {
    Basket& k = basket_[i];
    if (k.fno == 0 || k.fno > f) continue;
    BCAM_LOG_ERROR("drop_less", "%u, fno = %u", i, k.fno);
    drop_basket(k);
    any = true;
  }
  // A dropped frame may have been what a newer full frame waited for, so deliveries can follow at
  // once.
  if (any) {
    DeliverReady();
    update_ackfno();
  }
  return any;
}

void GSock::DropAll() {
  // Unlike drop_less this delivers nothing: a full frame still waiting for an older one is dropped
  // too.
  for (Basket& k : basket_)
    if (k.fno != 0) drop_basket(k);
}

// ---- Counters ---------------------------------------------------------------

uint32_t GSock::Progress(uint32_t) {
  lostAccounting_.store(true, std::memory_order_relaxed);
  return stats_.ack.load(std::memory_order_relaxed);
}

HRESULT GSock::HandBack(FrontBuffer* const*, uint32_t) {
  // The list is not read: one flag stands for any number of buffers, and calls made before it is
  // taken merge into one request.
  ackRequest_.store(1, std::memory_order_release);
  return 0;
}

StreamStats GSock::Counters() const {
  // Each counter is loaded by itself, so values read while the threads run may belong to slightly
  // different moments.
  StreamStats s;
  s.recv = stats_.recv.load(std::memory_order_relaxed);
  s.forwardlost = stats_.forwardlost.load(std::memory_order_relaxed);
  s.backwardlost = stats_.backwardlost.load(std::memory_order_relaxed);
  s.totalframe = stats_.totalframe.load(std::memory_order_relaxed);
  s.discard = stats_.discard.load(std::memory_order_relaxed);
  s.ack = stats_.ack.load(std::memory_order_relaxed);
  s.drop = stats_.drop.load(std::memory_order_relaxed);
  s.duplicated = stats_.duplicated.load(std::memory_order_relaxed);
  s.beind = stats_.beind.load(std::memory_order_relaxed);
  s.overflow = stats_.overflow.load(std::memory_order_relaxed);
  return s;
}

GigeStreamStats GSock::Stats() { return GigeStatsBytes(Counters()); }

void GSock::CountBackward(Basket& k, uint32_t n) {
  // Until the first Progress call neither the total nor the basket's own count moves.
  if (!lostAccounting_.load(std::memory_order_relaxed)) return;
  Bump(stats_.backwardlost, uint64_t{n});
  k.backwardlost += n;
}

void GSock::LogLoopEnd(const char* tag, int index) const {
  if (!LogDebugOn()) return;
  const unsigned long long calls = recvnum_.load(), got = stats_.recv.load();
  if (index >= 0) {
    // A thread with an index logs its end alone; the totals and the packets per receive call are
    // for a negative index, with the division skipped when there were no calls.
    LogPrintf("%s: %u, -->", tag, unsigned(index));
  } else if (calls != 0) {
    LogPrintf("%s: -->, recvnum = %llu, recvpkt = %llu, %.2f", tag, calls, got, double(got) / double(calls));
  } else {
    LogPrintf("%s: -->, recvnum = %llu, recvpkt = %llu", tag, calls, got);
  }
}

}  // namespace bcam
