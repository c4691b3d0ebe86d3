// GSock: the stream engine on ordinary UDP sockets (base of GEng1 and GEng4).
//
// A fixed pool of packet buffers (maxnum x 4, made at construction) takes
// every datagram; four baskets each gather one frame in progress, indexed
// by packet number. Complete frames are copied once, in packet order, into
// the front buffer taken with their first packet and handed on in frame
// order (the wait percent decides how long a complete frame waits for
// older ones); frames that cannot be completed are given up. Missing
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
// Threads: the frame state (pool, baskets, frame numbers) belongs to the
// receive thread (GEng1) or is used under the engine mutex (GEng4): the
// derived class makes every call below from there. Counters are atomics
// written by that one owner and read anywhere; the acknowledgement request
// and the lost-accounting switch are atomics set by other threads. The
// front-buffer callbacks are called from the same place (GEng4: with the
// mutex held).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>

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

 protected:
  struct PacketBuf {
    PacketBuf* next = nullptr;  // free-list links
    PacketBuf* prev = nullptr;
    uint8_t* datagram = nullptr;  // room for one datagram of the packet size
    uint8_t* header = nullptr;    // the data header: the datagram, or 2 bytes in
    uint8_t* payload = nullptr;   // the datagram + hsize
    int32_t length = 0;           // payload bytes, set when filed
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
  };

  GSock(GigeStreamSetup setup, const GigeStartArgs& args);

  // Makes the pool and the basket tables (status E_OUTOFMEMORY when it
  // cannot); called by the derived constructor after its sockets exist.
  void initbasket();
  uint32_t PacketSize() const { return uint32_t(setup_.hsize + setup_.dsize); }

  // The free list (a stack): null when empty.
  PacketBuf* TakeFree();
  void GiveBack(PacketBuf* b);
  // A receive call was made.
  void CountCall() { Bump(recvnum_, 1); }
  // A datagram received into `b`: counted, then the simulated loss
  // (`draw`) may throw it away; false (and `b` back on the free list) then.
  bool Received(PacketBuf* b, const GigeRandom& draw);
  // Classifies and handles the datagram of `n` bytes in `b` from receive
  // socket `socket`: `b` is filed or goes back.
  void Classify(PacketBuf* b, uint32_t n, int socket);
  // A datagram thrown away (counted in discard).
  void Discard(PacketBuf* b);
  // A receive error: `oversized` for a datagram longer than the packet size.
  void errpkt(int error, bool oversized);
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
    std::mutex* mutex = nullptr;
    GigeStreamGate* gate = nullptr;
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
  void ReceiveStep(const ReceivePlace& place, uint32_t batch);
  void nopkt(const ReceivePlace& place);

  template <class T>
  static void Bump(std::atomic<T>& c, std::type_identity_t<T> n) {
    c.store(c.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }

  void datapkt(PacketBuf* b, uint32_t n);
  void FilePacket(Basket& k, uint32_t pno, PacketBuf* b);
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
  Basket* Holding(uint32_t fno);
  uint32_t FreeBaskets() const;
  void FreePackets(Basket& k);

  // Settings taken when the engine is built.
  const uint32_t forwardWindow_;  // GvspForwardLost, 0.1 ms
  const bool catchup_;            // GvspCatchup
  const bool checkPacket_;        // GvspCheckPacket

  std::unique_ptr<uint8_t[]> pool_;
  std::unique_ptr<PacketBuf[]> bufs_;
  std::unique_ptr<PacketBuf*[]> tables_;
  PacketBuf freeHead_;  // sentinel of the free list
  Basket basket_[4];

  uint32_t lastfno_ = 0;
  uint32_t ackfno_ = 0;
  uint32_t recvfno_ = 0;
  uint32_t lastForward_ = 0;  // 0.1 ms
  uint32_t dropbasket_ = 0;
  uint32_t pct100lost_ = 0;
  uint64_t oversized_ = 0;
  std::atomic<uint8_t> ackRequest_{0};
  std::atomic<bool> lostAccounting_{false};
  Counters64 stats_;
  std::atomic<uint64_t> recvnum_{0};
};

}  // namespace bcam
