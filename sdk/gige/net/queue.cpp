// Commands, their results and the queue.
#include "gige/net/queue.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "gige/net/settings.h"
#include "port/clock.h"

namespace bcam {

namespace {

// Searched from end to end, so the order carries no meaning. The count asserted below has to
// change with the table.
constexpr uint32_t kCoalescingParas[] = {
    9,  10, 11, 12, 15, 4112, 4113, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 4124, 4125, 4126, 32, 33, 38, 43, 44, 45,
    46, 47, 48, 49, 50, 53,   54,   55, 56, 60, 63, 67, 71, 72, 81, 83, 85, 86,   88,   89,   90, 91, 93, 94, 95, 96};
static_assert(sizeof kCoalescingParas / sizeof kCoalescingParas[0] == 52);

// A command with a result object is never dropped or replaced by coalescing, because a waiter may
// be blocked on it.
bool Unanswered(const GCmd& c, uint32_t para) { return c.para == para && !c.result; }

std::atomic<int> awaited{0};  // threads in GRes::Wait

}  // namespace

bool GigeIsCoalescingPara(uint32_t para) {
  return std::find(std::begin(kCoalescingParas), std::end(kCoalescingParas), para) != std::end(kCoalescingParas);
}

void GRes::Complete(HRESULT status) { CompleteWith(status, nullptr, 0); }

void GRes::CompleteWith(HRESULT status, const uint8_t* reply, size_t n) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A reply that arrives after the time-out result must not change what the waiter may already
    // have read.
    if (done_) return;
    status_ = status;
    if (reply != nullptr) reply_.assign(reply, reply + n);
    done_ = true;
  }
  // Notified after the lock is released, so the woken waiter does not run straight into a held
  // mutex.
  cv_.notify_all();
  if (status < 0 && LogErrorOn()) LogPrintf("%s: result = 0x%08x", "gres_res", unsigned(status));
}

bool GigeResultAwaited() { return awaited.load(std::memory_order_acquire) > 0; }

bool GRes::Wait(int64_t timeoutMs) {
  awaited.fetch_add(1, std::memory_order_acq_rel);
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested before blocking, so a result completed before this call returns at
  // once and no wake-up is missed.
  const bool done = port::WaitFor(cv_, lock, timeoutMs, [this] { return done_; });
  awaited.fetch_sub(1, std::memory_order_acq_rel);
  return done;
}

HRESULT GRes::Status() {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

std::vector<uint8_t> GRes::Reply() {
  std::lock_guard<std::mutex> lock(mutex_);
  return reply_;
}

GQueue::GQueue() : timeout(GigeControlTimeoutMs()), retry(GigeControlRetry()) {}

void GQueue::Append(const GCmdPtr& cmd, bool coalesce) {
  // Dropping stops at the first command that differs. With A1, B, A2 queued, a new A3 removes A2
  // but leaves A1 in front of B.
  if (coalesce) {
    while (!queue_.empty() && Unanswered(*queue_.back(), cmd->para)) queue_.pop_back();
  }
  // Numbering starts at 1, and the numbers of dropped commands are not reused, so gaps are normal.
  cmd->seq = ++seq_;
  queue_.push_back(cmd);
}

GCmdPtr GQueue::TakeFront() {
  if (queue_.empty()) return nullptr;
  GCmdPtr cmd = queue_.front();
  queue_.pop_front();
  // Covers what Append leaves behind a different command: from A1, B, A3 this returns A3, drops A1
  // and leaves B queued, so A3 overtakes B. Commands of the same para that have a result stay in
  // place.
  if (GigeIsCoalescingPara(cmd->para) && !cmd->result) {
    const uint32_t para = cmd->para;
    for (auto it = queue_.begin(); it != queue_.end();) {
      if (Unanswered(**it, para)) {
        cmd = *it;
        it = queue_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return cmd;
}

std::deque<GCmdPtr> GQueue::TakeAll() {
  // The swap empties the queue in one short step, so the caller can work through the commands
  // after releasing the mutex.
  std::deque<GCmdPtr> all;
  all.swap(queue_);
  return all;
}

GCmd* GQueue::TakePending(std::mutex& mutex, uint32_t now) {
  if (pending) return nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    pending = TakeFront();
  }
  if (!pending) return nullptr;
  pending->sendtime = pending->firsttime = now;
  return pending.get();
}

GQueue::Try GQueue::TimeoutPending(uint32_t now, bool withSeq) {
  // Unsigned subtraction keeps the age right when the millisecond clock wraps: sent at 0xfffffff0
  // and checked at 0x10 gives 32.
  if (!pending || now - pending->sendtime < pending->timeout) return Try::InTime;
  GCmd& c = *pending;
  const uint32_t delta = now - c.firsttime;
  // The first send is not counted in `retries`, so a limit of 4 means one send and three repeats.
  // Without a waiter the count is not touched and the command ends at its first time-out.
  if (c.Waiting() && ++c.retries < GigeRetryLimit(retry)) {
    if (LogDebugOn()) {
      if (withSeq)
        LogPrintf("%s: retry = %u, seq = 0x%08x, para = 0x%08x, delta = %u", "timeout", c.retries, c.seq, c.para,
                  delta);
      else
        LogPrintf("%s: retry = %u, para = 0x%08x, delta = %u", "timeout", c.retries, c.para, delta);
    }
    // Only the time of the last try moves; `firsttime` stays, so the logged delta spans all tries.
    c.sendtime = now;
    return Try::Again;
  }
  if (LogErrorOn()) {
    if (withSeq)
      LogPrintf("%s: give up, seq = 0x%08x, para = 0x%08x, delta = %u", "timeout", c.seq, c.para, delta);
    else
      LogPrintf("%s: give up, para = 0x%08x, delta = %u", "timeout", c.para, delta);
  }
  // The waiter learns at once that no answer came.
  if (c.result) c.result->Complete(kGigeTimeout);
  pending.reset();
  return Try::GaveUp;
}

HRESULT GigeAwait(GCmd& cmd, uint32_t waitMs) {
  if (!cmd.result->Wait(waitMs)) {
    // The command is not taken out of the queue here. Clearing the flag makes TimeoutPending give
    // it up instead of repeating it.
    cmd.waiting.store(false, std::memory_order_release);
    return kGigeTimeout;
  }
  const HRESULT status = cmd.result->Status();
  return status < 0 ? status : 0;
}

// Call only while no delivery runs, or its later Leave would take the count below zero.
void GigeEventGate::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  count_ = 0;
  closing_ = false;
}

bool GigeEventGate::Enter() {
  // Test and increment share one lock, so Close either sees this delivery in the count or the
  // delivery is refused. Each successful Enter needs one Leave.
  std::lock_guard<std::mutex> lock(mutex_);
  if (closing_) return false;
  ++count_;
  return true;
}

void GigeEventGate::Leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--count_ == 0) cv_.notify_all();
}

// Must not be called from inside a delivery, whose own count would keep it waiting forever. New
// deliveries stay refused until Reset.
void GigeEventGate::Close() {
  std::unique_lock<std::mutex> lock(mutex_);
  closing_ = true;
  port::WaitFor(cv_, lock, port::kWaitForever, [this] { return count_ == 0; });
}

}  // namespace bcam
