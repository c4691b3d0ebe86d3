// Commands of the GigE control protocol and the queue they wait in.
//
// Application threads build a GCmd, append it to a GQueue under its owner's
// mutex, wake the manager loop and, when they wait, block on the command's
// GRes. The manager loop alone takes the front command as the pending one
// (at most one per queue), sends it, retries it while somebody waits,
// matches replies to it by sequence number and completes it. A waiter
// always ends: by the reply, by the loop giving up (the time-out result),
// or at its own limit of tries x time-out + 15 ms.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "brisomatcam.h"
#include "gige/net/net.h"

namespace bcam {

inline constexpr HRESULT kGigeTimeout = HRESULT(0x8001011F);      // no reply in time
inline constexpr HRESULT kGigeUnreachable = HRESULT(0x80072743);  // no route from the adapter
inline constexpr HRESULT kGigeBusy = HRESULT(0x800700AA);         // held by another session
inline constexpr HRESULT kGigeMoreData = HRESULT(0x800700EA);     // buffer too small

// Internal paras: handled by the connection itself, never sent.
enum : uint32_t {
  GIGE_PARA_FLUSH = 0x20000001,
  GIGE_PARA_SET_TIMEOUT = 0x20000002,
  GIGE_PARA_SET_RETRY = 0x20000003,
  GIGE_PARA_SET_LOST = 0x20000004,
  GIGE_PARA_ENGINE_FIRST = 0x40000000,  // options of the running stream engine
};

// Paras of which only the newest unanswered setting needs to reach the camera.
bool GigeIsCoalescingPara(uint32_t para);

// True while some thread waits for the result of a command (tests that run
// the clock hold it still meanwhile, as a reply takes its time on the wire).
bool GigeResultAwaited();

// The result a waiter blocks on.
class GRes {
 public:
  // Stores the status (and the reply bytes) and wakes the waiter; the first
  // completion wins. A negative status is logged ("gres_res").
  void Complete(HRESULT status);
  void CompleteWith(HRESULT status, const uint8_t* reply, size_t n);
  // Waits at most `timeoutMs` on the clock; false on time-out.
  bool Wait(int64_t timeoutMs);
  HRESULT Status();
  std::vector<uint8_t> Reply();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  HRESULT status_ = 0;
  bool done_ = false;
  std::vector<uint8_t> reply_;
};

struct GCmd {
  uint32_t para = 0;
  int32_t val[4] = {0, 0, 0, 0};
  uint8_t type = GIGE_TYPE_PUT;
  uint8_t session = 0;
  std::atomic<bool> waiting{false};  // cleared by a waiter that gave up
  uint16_t timeout = 0;              // ms per try
  uint16_t retries = 0;
  uint16_t copies = 1;
  uint16_t replymax = 0xffff;
  uint32_t sendtime = 0;
  uint32_t firsttime = 0;
  uint32_t seq = 0;
  std::vector<uint8_t> payload;
  std::shared_ptr<GRes> result;
  // Commands of the manager: the adapter (by MAC) it leaves through, and the
  // senders whose answer counts (the camera's address, and for an address
  // write the address written).
  GigeMac adapterMac{};
  std::vector<GigeIpv4> answerFrom;

  bool Waiting() const { return waiting.load(std::memory_order_acquire); }
};

using GCmdPtr = std::shared_ptr<GCmd>;

// The command queue of a connection or of the manager. The owner's mutex
// guards `queue`; `pending` is the manager loop's alone.
class GQueue {
 public:
  GQueue();

  // Appends `cmd` with the next sequence number (owner's mutex held);
  // coalescing paras first drop the unanswered commands of the same para
  // from the back of the queue.
  void Append(const GCmdPtr& cmd, bool coalesce);
  // Takes the front command (owner's mutex held); an unanswered coalescing
  // command is replaced by the newest unanswered one of its para. Null when
  // the queue is empty.
  GCmdPtr TakeFront();
  // Removes every queued command (owner's mutex held).
  std::deque<GCmdPtr> TakeAll();

  // Manager loop: when none is pending, takes the front command (under the
  // owner's `mutex`) as the pending one, stamped with `now`; the command to
  // send, or null.
  GCmd* TakePending(std::mutex& mutex, uint32_t now);
  enum class Try { InTime, Again, GaveUp };
  // Manager loop: the time-out step of the pending command. Again: a waited
  // command's next try is due (the caller sends it); GaveUp: its tries are
  // spent or nobody waits, the waiter has the time-out result and nothing
  // is pending. The log lines name the sequence when `withSeq`.
  Try TimeoutPending(uint32_t now, bool withSeq);

  std::atomic<uint16_t> timeout;  // control time-out (ms)
  std::atomic<uint16_t> retry;    // retry limit

 protected:
  std::deque<GCmdPtr> queue_;
  uint32_t seq_ = 0;

 public:
  GCmdPtr pending;  // manager loop only
};

// Blocks on a queued command's result for at most `waitMs`: its status when
// negative, else 0; RPC_E_TIMEOUT when the limit passed (the command then no
// longer counts as waited for).
HRESULT GigeAwait(GCmd& cmd, uint32_t waitMs);

// Counts the event deliveries in progress so that close can wait for them.
class GigeEventGate {
 public:
  void Reset();
  bool Enter();  // false while closing
  void Leave();
  bool Closing() const { return closing_.load(); }
  // Refuses new deliveries and waits until none runs.
  void Close();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_ = 0;
  std::atomic<bool> closing_{false};
};

}  // namespace bcam
