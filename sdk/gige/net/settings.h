// The process-wide GigE settings as the back-end applies them. The values
// themselves are read into DllSettings at library start-up (configuration
// keys) and by the global options 4103, 4104 and 4107; this header turns
// them into what connections and stream engines use, each read when the
// connection or engine is made.
//
// Lenient mode (log flag 0x80000) doubles command time-outs and retry limits.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace bcam {

inline constexpr uint16_t kGigeDefaultTimeoutMs = 15;
inline constexpr uint16_t kGigeDefaultRetry = 4;
// Added to a waiter's limit beyond the tries themselves.
inline constexpr uint32_t kGigeWaitSlackMs = 15;
// Time the stream engine may go without progress before the stall check.
inline constexpr uint32_t kGigeStallBaseMs = 1500;

bool GigeLenient();

// Control time-out of a new connection: GvcpTimeout, or 15 ms when unset.
uint16_t GigeControlTimeoutMs();
// Retry limit of a new connection: GvcpRetry when at least 2, else 4.
uint16_t GigeControlRetry();
// Time a command waits for its reply before the next try: (extra + timeout),
// doubled in lenient mode.
uint32_t GigeCommandTimeoutMs(uint32_t extraMs, uint16_t timeoutMs);
// Tries of a waited command: the retry limit, doubled in lenient mode.
uint32_t GigeRetryLimit(uint16_t retry);
// How long a caller waits for a command: tries x time-out + 15 ms.
uint32_t GigeWaitTimeMs(uint16_t retry, uint32_t commandTimeoutMs);
// Datagrams per try of a command: the resend trigger (GvcpResendTrigger)
// for para 0x2029 when the camera takes repeated copies and the trigger is
// at least 2, else 1.
uint16_t GigeCommandCopies(uint32_t para, bool cameraTakesCopies);

// Stall limit of a running engine: GvspBlock + 1500 ms; a non-zero GvspBlock
// also keeps a stall from counting as a disconnect.
uint32_t GigeStallLimitMs();
bool GigeStallDisconnects();
// The stream's default wait percent (GvspWaitPercent).
uint32_t GigeDefaultWaitPercent();
// Forward-lost window in 0.1 ms (GvspForwardLost).
uint32_t GigeForwardLostWindow();
// Whether the stream's frame numbers catch up (GvspCatchup).
bool GigeCatchup();
// Packets between two progress stamps of a frame of `fsize` bytes in packets
// of `dsize`: the magnitude of a negative GvspTick01ms, else (fsize / dsize)
// / (GvspTick01ms, or 100 when 0), at least 1.
int32_t GigeProgressTick(uint32_t fsize, uint32_t dsize);

// Whether adapters of IEEE 802.11 type are admitted: SupportWifi (also set
// by the global option 4107), or the word "wifi" among the ';'-separated
// words of the start-up options.
bool GigeWifiAllowed(std::string_view options);

// Simulated packet loss at `rate` in 1/10000 (GvcpLost for control, GvspLost
// for streams): a datagram is dropped when a uniform 16-bit draw r gives
// r x 10000 < rate x 65535. Nothing is drawn at rate 0. The rate may change
// on one thread while another draws.
class GigeLossGate {
 public:
  explicit GigeLossGate(uint16_t rate = 0) { SetRate(rate); }
  void SetRate(uint16_t rate) {
    rate_.store(rate, std::memory_order_relaxed);
    threshold_.store(uint32_t(rate) * 0xffffu, std::memory_order_relaxed);
  }
  uint16_t Rate() const { return rate_.load(std::memory_order_relaxed); }
  uint32_t Threshold() const { return threshold_.load(std::memory_order_relaxed); }
  // `draw` gives uniform values whose low 16 bits are used.
  template <class Draw>
  bool Drop(Draw& draw) const {
    const uint32_t threshold = Threshold();
    if (threshold == 0) return false;
    const uint32_t r = uint32_t(draw()) & 0xffffu;
    return r * 10000u < threshold;
  }

 private:
  std::atomic<uint16_t> rate_{0};
  std::atomic<uint32_t> threshold_{0};
};

}  // namespace bcam
