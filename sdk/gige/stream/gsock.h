// GSock: the stream engine on ordinary UDP sockets (base of GEng1 and GEng4).
//
// A fixed pool of packet buffers (maxnum x 4, made at construction, the
// free ones on a stack) takes every datagram; four baskets each gather one
// frame in progress, indexed by packet number, into the front buffer taken
// with its first packet (placement below). Complete frames are handed on
// in frame order (the wait percent decides how long a complete frame waits
// for older ones); frames that cannot be completed are given up. Missing
// packets are asked again behind a newer packet (backward resend, per
// derived class), by a scan of stale frames on camera reports (forward
// resend) and, at wait percent 100, as whole frames. Acknowledgements let
// the camera run ahead as far as the application's free front buffers
// allow.
//
// A datagram is data when it is longer than the header, carries the magic
// at the header, announces at most maxnum packets and a packet number
// below its total; a data packet whose number is at or past the total of
// its frame's basket (packets of one frame announcing different totals) is
// discarded, so that a full basket always holds packets 0 to total - 1.
// Everything else goes to the report handler.
//
// Placement: every payload ends at its place in the frame's front buffer
// (packet p at p x dsize) as soon as it is filed, and the receive call puts
// most of them there itself: for the packets a socket is expected to bring
// next (the ones after the last it brought of the frame in progress, in
// the order the camera sends them on that socket), the datagram is split,
// its header into a pool buffer and its payload straight into the frame.
// Those places are reserved while the call runs (another socket's packet
// for one counts as a duplicate), a payload that landed at another
// packet's place is moved to its pool buffer before anything is filed, and
// a frame given up while places of it are reserved keeps its front buffer
// until the calls that may still write there have returned. Delivery then
// copies nothing, unless a packet other than the last is short (the
// payloads are closed up in packet order) or did not fit its place.
//
// Frame numbers from the network are believed only up to a horizon: the
// frames the host can hold at once (the four baskets and the front
// buffers of the stream) ahead of the newest frame the engine has data
// for or has finished, whichever is later. The camera is paced by the
// acknowledgement, which never passes the newest finished frame, so its
// own frames and reports stay within that; the first data packet after a
// start or a flush sets the newest frame afresh. A data packet or a report
// ('A', 'D') beyond the horizon is counted in discard and changes nothing,
// so that no datagram can move the frame numbers by more than the horizon,
// and every loop over frame numbers (catch-up, whole-frame requests) is
// bounded by it.
//
// Threads: the frame state (pool, baskets, frame numbers) belongs to the
// receive thread (GEng1) or is used under the engine lock (GEng4): the
// derived class makes every call below from there. Counters are atomics
// written by that one owner and read anywhere; the acknowledgement request
// and the lost-accounting switch are atomics set by other threads. The
// front-buffer callbacks are called from the same place (GEng4: with the
// lock held). A receive call writes into a frame's front buffer without
// the lock, at places reserved for it under the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>

#include "gige/stream/engine_lock.h"
#include "gige/stream/geng.h"
#include "port/clock.h"

namespace bcam {

class GigeStreamGate;

// The engine's time stamps: the clock in units of 0.1 ms, wrapping.
inline uint32_t Now01ms() { return uint32_t(port::NowNs() / 100000); }

// The simulated blockage (GvspBlock): a new outage of up to GvspBlock ms
// is drawn every 65536 ms (at the first reset only when a first draw has
// bit 1 set), and datagrams arriving during it are thrown away.
class GigeBlockage {
 public:
  GigeBlockage(uint32_t block, GigeRandom random) : block_(block), random_(std::move(random)) {}
  bool Blocked();

 private:
  const uint32_t block_;
  GigeRandom random_;
  uint32_t lastReset_ = 0;
  uint32_t duration_ = 0;
  uint32_t resets_ = 0;
};

class GSock : public GEng {
 public:
  ~GSock() override;

  uint32_t Progress(uint32_t elapsedMs) override;
  HRESULT HandBack(FrontBuffer* const* list, uint32_t count) override;
  GigeStreamStats Stats() override;
  StreamStats Counters() const;
  uint64_t ReceiveCalls() const { return recvnum_.load(std::memory_order_relaxed); }
  // Frames the catch-up passed over without delivery, and datagrams
  // refused for a frame number beyond the horizon (also counted in discard).
  uint32_t Skipped() const { return skipped_.load(std::memory_order_relaxed); }
  // Payloads the receive call put at their places, and payloads that landed
  // at another packet's place and were moved back to their pool buffers.
  uint64_t Landed() const { return landed_.load(std::memory_order_relaxed); }
  uint64_t Moved() const { return moved_.load(std::memory_order_relaxed); }
  uint32_t Beyond() const { return beyond_.load(std::memory_order_relaxed); }
  // Frames a frame number may lie ahead of the newest one known.
  uint32_t Horizon() const { return horizon_; }

 protected:
  struct PacketBuf {
    uint8_t* datagram = nullptr;  // room for one datagram of the packet size
    uint8_t* header = nullptr;    // the data header: the datagram, or 2 bytes in
    uint8_t* payload = nullptr;   // the datagram + hsize
    int32_t length = 0;           // payload bytes, set when filed
    bool inFrame = false;         // the payload is at its place in the frame (`payload` points there)
  };
  struct Basket {
    uint32_t fno = 0;  // 0: free
    uint32_t num = 0;
    uint32_t tot = 0;
    uint32_t stamp = 0;  // last progress, 0.1 ms
    PacketBuf** table = nullptr;
    uint32_t backwardlost = 0;
    uint32_t forwardlost = 0;
    GigeFrameSlot fb;
    uint32_t gen = 0;        // changes whenever the basket takes or gives up a frame
    uint32_t reserved = 0;   // places reserved for receive calls in progress
    bool irregular = false;  // a packet other than the last is short
    bool misfit = false;     // a payload did not fit its place
  };
  // The places of one receive call: its first `predicted` slots land in the
  // frame of `basket` (as it was at generation `gen`) at the places of
  // packets pno[0..predicted-1].
  struct BatchPlan {
    Basket* basket = nullptr;
    uint32_t gen = 0;
    uint32_t fno = 0;
    FrontBuffer* buffer = nullptr;
    uint8_t* data = nullptr;
    uint32_t predicted = 0;
    uint32_t pno[64];
  };

  GSock(GigeStreamSetup setup, const GigeStartArgs& args);

  // Makes the pool and the basket tables (status E_OUTOFMEMORY when it
  // cannot); called by the derived constructor after its sockets exist.
  void initbasket();
  uint32_t PacketSize() const { return uint32_t(setup_.hsize + setup_.dsize); }
  // The packet buffers of the pool.
  uint32_t PoolCount() const { return sizes_.maxnum * baskets_; }

  // The free buffers (a stack): null when none is free.
  PacketBuf* TakeFree();
  void GiveBack(PacketBuf* b);
  // A receive call was made.
  void CountCall() { Bump(recvnum_, 1); }
  // A datagram received into `b`: counted, then the simulated loss
  // (`draw`) may throw it away; false (and `b` free again) then.
  bool Received(PacketBuf* b, const GigeRandom& draw);
  // Classifies and handles the datagram of `n` bytes in `b` from receive
  // socket `socket`: `b` is filed or goes back.
  void Classify(PacketBuf* b, uint32_t n, int socket);
  // A datagram thrown away (counted in discard).
  void Discard(PacketBuf* b);
  // A receive error: `oversized` for a datagram longer than the packet size.
  void errpkt(int error, bool oversized);

  // One receive call on socket `socket` (0 to 3) into the `k` buffers of
  // `taken`, in three steps. Prepare (frame state held): the slots, split
  // into the frame where packets are expected, their places reserved.
  // Rescue (no lock needed: the places are reserved): payloads that landed
  // at another packet's place move to their pool buffers. Finish (frame
  // state held): the places are released and the `got` datagrams counted,
  // passed through the simulated loss (`draw`) and blockage, and filed;
  // the buffers after them stay the caller's.
  void Prepare(int socket, PacketBuf* const* taken, uint32_t k, gigeos::RecvSlot* slots, BatchPlan& plan);
  void Rescue(PacketBuf* const* taken, const gigeos::RecvSlot* slots, int got, BatchPlan& plan);
  void Finish(int socket, PacketBuf* const* taken, const gigeos::RecvSlot* slots, uint32_t k, int got,
              const BatchPlan& plan, const GigeRandom& draw, GigeBlockage* blockage);
  // Whether datagrams are split into their frames (the system's receive
  // call can; a driver without a network may say so itself).
  bool split_;
  bool AnyReceived() const { return stats_.recv.load(std::memory_order_relaxed) != 0; }

  // Where one receive thread runs: its socket (index -1 for the only socket
  // of GEng1, else 0 to 3), the first socket (start packets), its loss
  // source, the blockage (GEng1 only), the engine mutex (GEng4 only) and
  // the gate of the threads.
  struct ReceivePlace {
    int index = -1;
    GigeSocket sock = kGigeNoSocket;
    GigeSocket first = kGigeNoSocket;
    const GigeRandom* draw = nullptr;
    GigeBlockage* blockage = nullptr;
    EngineLock* mutex = nullptr;
    GigeStreamGate* gate = nullptr;
    // The stream's path around the UDP stack, stepped by this thread until
    // it engages (GEng1 only; null: the socket alone).
    gigeos::StreamBypass* bypass = nullptr;
    // The receive sockets by index that the bypass's thread reads itself
    // once the bypass carries their flows (GEng4: all four; the other
    // threads then leave theirs alone).
    std::span<const GigeSocket> sockets;
  };
  // The receive loop of one thread, until the gate stops or the fatal
  // latch is set.
  void RunLoop(const ReceivePlace& place);
  // Sends the start (or stop) packet on a receive socket, logged by `tag`.
  void SendOnSocket(GigeSocket s, const GigeDatagram& d);

  // The passes of a receive-loop round.
  void AckRequestPass();
  void FlushPass();
  void PausePass();
  bool FlushPending() const { return flush_.load(std::memory_order_acquire); }
  bool Paused() const { return pause_.load(std::memory_order_relaxed); }
  // Drops every occupied basket (end of the receive loop).
  void DropAll();
  void LogLoopEnd(const char* tag, int index) const;

  // Asks again for the packets missing before packet `p` (p = tot when the
  // camera reports the frame as sent).
  virtual void backward_resend(Basket& b, uint32_t p) = 0;
  // The two rules: one socket (the run of missing packets right before p),
  // four sockets (blocks of 64 packets round the sockets: the packets
  // missing before p on its own socket, followed back across block starts).
  void ResendBehind(Basket& b, uint32_t p);
  void ResendBehindBlocks(Basket& b, uint32_t p);
  // A packet filed, or its place reserved for a receive call in progress.
  bool Present(const Basket& b, uint32_t pno) const { return b.table[pno] != nullptr; }
  void CountBackward(Basket& b, uint32_t n);
  void SendRange(uint32_t frame, uint32_t first, uint32_t last);
  void SendRanges(uint32_t frame, std::span<const GigeRange> ranges);

 private:
  struct Counters64 {
    std::atomic<uint64_t> recv{0}, forwardlost{0}, backwardlost{0};
    std::atomic<uint32_t> totalframe{0}, discard{0}, ack{0}, drop{0};
    std::atomic<uint64_t> duplicated{0}, beind{0}, overflow{0};
  };
  // Counters have one writer at a time (the owner of the frame state).
  // The free buffers a receive thread keeps at hand: taken from the shared
  // list in one go, those a call left empty kept for the next call.
  struct BufferCache {
    PacketBuf* at[64];
    uint32_t count = 0;
    gigeos::RecvSlot slots[64];  // the slots and places of its calls, kept to be filled anew
    BatchPlan plan;
    // With a bypass engaged: the socket still holds datagrams from before
    // the switch (read first, as they are the older ones).
    bool socketFirst = true;
  };
  void ReceiveStep(const ReceivePlace& place, uint32_t batch, BufferCache& cache);
  void nopkt(const ReceivePlace& place, BufferCache& cache);
  // One receive call on the sockets the place's bypass thread reads, the
  // first that holds anything (each datagram marked with its socket).
  int ReceiveSockets(const ReceivePlace& place, std::span<gigeos::RecvSlot> room, int& error);

  template <class T>
  static void Bump(std::atomic<T>& c, std::type_identity_t<T> n) {
    c.store(c.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }

  void datapkt(PacketBuf* b, uint32_t n, int socket);
  void FilePacket(Basket& k, uint32_t pno, PacketBuf* b, int socket);
  void check_packet(const Basket& k, uint32_t pno, const PacketBuf* b) const;
  bool ackpkt(PacketBuf* b, uint32_t n);
  void force_ackfno();
  uint32_t forward_lost(Basket& k);
  bool drop_less(uint32_t f);
  void update_ackfno();
  void catchup_lastfno();
  void pct100_lost(uint32_t n, uint32_t tot);
  bool check_frame(const Basket& k);
  void scan_frame(Basket& k);
  void deliver(Basket& k);
  void drop_basket(Basket& k);
  void DropStale();
  void DeliverReady();
  void SendAck();
  void SendWholeFrame(uint32_t frame, uint32_t tot);
  // Whether frame number `f` from the network lies beyond the horizon
  // (counted when it does).
  bool BeyondHorizon(uint32_t f);
  Basket* Holding(uint32_t fno);
  uint32_t FreeBaskets() const;
  void FreePackets(Basket& k);
  // The packet a socket brings after `pno` (four sockets: blocks of 64 round them).
  uint32_t NextOnSocket(uint32_t pno) const;
  // Puts a filed payload at its place in the frame (unless it is there).
  void Place(Basket& k, uint32_t pno, PacketBuf* b);
  // The frame given up or its buffer kept until the receive calls writing
  // into it have returned (Unpark).
  void ReleaseBuffer(Basket& k, uint32_t fno);
  void Unpark(FrontBuffer* buffer);

  // Settings taken when the engine is built.
  const uint32_t forwardWindow_;  // GvspForwardLost, 0.1 ms
  const bool catchup_;            // GvspCatchup
  const bool checkPacket_;        // GvspCheckPacket
  const uint32_t horizon_;        // baskets + front buffers

  std::unique_ptr<uint8_t[]> pool_;
  std::unique_ptr<PacketBuf[]> bufs_;
  std::unique_ptr<PacketBuf*[]> tables_;
  // The free buffers, a stack: taken from the top and given back to it. An
  // array rather than links through the buffers, so that a receive call's
  // buffers come without one miss after the other on buffers another
  // thread gave back.
  std::unique_ptr<PacketBuf*[]> freeStack_;
  uint32_t free_ = 0;
  PacketBuf reservedMark_;  // table entry of a reserved place
  Basket basket_[4];
  // Per socket: the packet it is expected to bring next and its frame.
  struct Expect {
    Basket* basket = nullptr;
    uint32_t gen = 0;
    uint32_t next = 0;
  };
  Expect expect_[4];
  // Front buffers of frames given up while receive calls may still write
  // into them, with the count of places those calls reserved. One receive
  // call reserves places in one frame, so there are never more than there
  // are receive threads.
  struct Parked {
    FrontBuffer* buffer = nullptr;
    uint32_t frame = 0;
    uint32_t pins = 0;
  };
  Parked parked_[4];

  uint32_t lastfno_ = 0;
  uint32_t ackfno_ = 0;
  uint32_t recvfno_ = 0;
  uint32_t newest_ = 0;       // the newest frame with data since the start or the last flush
  bool based_ = false;        // newest_ is set
  uint32_t lastForward_ = 0;  // 0.1 ms
  uint32_t dropbasket_ = 0;
  uint32_t pct100lost_ = 0;
  uint64_t oversized_ = 0;
  std::atomic<uint8_t> ackRequest_{0};
  std::atomic<bool> lostAccounting_{false};
  std::atomic<uint32_t> skipped_{0};
  std::atomic<uint64_t> landed_{0};
  std::atomic<uint64_t> moved_{0};
  std::atomic<uint32_t> beyond_{0};
  Counters64 stats_;
  std::atomic<uint64_t> recvnum_{0};
  // Set once a bypass carries the flows of several sockets: from then on its
  // thread reads all of them (before the ring: their datagrams are older), so
  // that no flow's older datagrams are filed after its newer ones; the other
  // threads' receive calls in progress are counted so that it can wait for
  // them to finish.
  std::atomic<bool> bypassed_{false};
  std::atomic<int> socketCalls_{0};
};

}  // namespace bcam
