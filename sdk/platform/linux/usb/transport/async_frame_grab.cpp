/*
 * Reads one camera frame as a row of bulk blocks, with all state of the call in a FrameContext on
 * the caller's stack. Run submits the first reads and sleeps; Complete then takes each finished
 * read, passes it to the device's OnGrabPacket and either submits more, restarts the frame or
 * marks it done. The two sides meet in atomics: result_ says how the call ends, done_ that waiting
 * is over, busy_ which slots are in flight and active_ how many completions are running. Run must
 * drain both busy_ and active_ before it returns, because the transport holds a reference to the
 * context until then.
 */
#include "platform/linux/usb/transport/async_frame_grab.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "port/clock.h"
#include "port/event.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

const char* StatusName(UsbIoStatus s) {
  switch (s) {
    case UsbIoStatus::Ok:
      return "complete";
    case UsbIoStatus::Timeout:
      return "timeout";
    case UsbIoStatus::Aborted:
      return "cancel";
    case UsbIoStatus::Stall:
      return "stall";
    case UsbIoStatus::NoDevice:
      return "nodevice";
    default:
      return "error";
  }
}

// The state of one call, owned by the calling thread.
class FrameContext final : public UsbCompletionSink {
 public:
  // The device must already have its transport, which is dereferenced here, and outside the C2630
  // family a block size above 0, which is divided by below. A null stop means the call cannot be
  // stopped from outside.
  FrameContext(CUsb& device, uint8_t* frame, port::Event* stop, uint32_t frameSize, uint32_t timeoutMs)
      : dev_(device),
        transport_(*device.Transport()),
        stop_(stop),
        endpoint_(uint8_t(device.Endpoint() | 0x80)),
        slots_(std::min(device.BufferCount(), kUsbMaxReadSlots)),
        timeoutMs_(timeoutMs) {
    const ModelRow* row = device.Row();
    // Without a model row the count is 0, so the first refused block ends the call. A field_count
    // of 2 allows 2 restarts, or 6 for C2630.
    maxRetries_ = uint32_t(row ? row->field_count : 0) * (device.C2630() ? 3 : 1);
    f_.frame = frame;
    f_.frameSize = frameSize;
    f_.blockSize = device.BlockSize();
    // The framing record points into this object, so a context must not be copied or moved.
    f_.receivedLengths = received_;
    if (device.C2630()) {
      device.Calc2630(f_);
    } else {
      // The last block is the short one: a frame of 1000000 bytes in blocks of 262144 gives 4
      // blocks, the last of 213568. An exact multiple still gets one more block, with length 0.
      f_.blockCount = frameSize / f_.blockSize + 1;
      f_.lastBlockLength = frameSize % f_.blockSize;
    }
  }

  int Run() {
    const int64_t start = port::NowMs();
    // A wait of -1 means no limit. The no-packet limit counts only with triggerMode 0, and then
    // the shorter of the two limits applies.
    int64_t wait = timeoutMs_ == 0xFFFFFFFFu ? -1 : int64_t(timeoutMs_);
    const bool noPacketRule = dev_.noPacketTimeoutMs != 0 && dev_.triggerMode == 0;
    if (noPacketRule) wait = wait < 0 ? dev_.noPacketTimeoutMs : std::min<int64_t>(wait, dev_.noPacketTimeoutMs);
    BCAM_LOG_VERBOSE("UsbGrabFrame", "blocksize = %u, framesize = %u, timeout = %u, blocknum = %u, lastbytes = %u",
                     f_.blockSize, f_.frameSize, unsigned(wait < 0 ? 0xFFFFFFFFu : uint32_t(wait)), f_.blockCount,
                     f_.lastBlockLength);
    Submit();

    // Wait for the frame, the stop or the time-out.
    if (Stopped()) {
      Lower(0);
    } else {
      std::unique_lock<std::mutex> lock(waitLock_);
      for (;;) {
        // The stop and the clock are looked at between slices, so a time-out can be noticed up to
        // about one slice late.
        port::WaitFor(cv_, lock, AsyncFrameGrab::kSliceMs, [&] { return done_.load() || result_.load() <= 0; });
        if (result_.load() <= 0 || done_.load()) break;
        if (wait >= 0 && port::NowMs() - start >= wait) {
          BCAM_LOG_ERROR("UsbGrabFrame", "timeout, %u", unsigned(wait));
          Lower(noPacketRule ? USB_GRAB_NO_PACKET : USB_GRAB_NONE);
          break;
        }
        if (Stopped()) {
          Lower(0);
          break;
        }
      }
    }

    // Drain: every read in flight is cancelled and comes back before the
    // call ends; no completion may still be running either.
    transport_.AbortPipe(endpoint_);
    {
      std::unique_lock<std::mutex> lock(waitLock_);
      for (;;) {
        // Complete raises active_ before it clears its busy slot, and lowers it under waitLock_,
        // which is held here. Both tests passing therefore means that no completion is halfway
        // through.
        if (!AnyBusy() && active_ == 0) {
          done_ = true;
          break;
        }
        port::WaitFor(cv_, lock, AsyncFrameGrab::kSliceMs, [&] { return !AnyBusy() && active_ == 0; });
        if (!AnyBusy() && active_ == 0) continue;
        lock.unlock();
        // The abort is repeated after each slice without progress, with waitLock_ released because
        // a completion needs it to finish.
        transport_.AbortPipe(endpoint_);
        lock.lock();
      }
    }

    const int result = result_.load();
    // A finished frame (1) also clears the halt if a stall was seen on the way; the negative
    // results skip this step.
    if (halted_.load() && result >= 0) {
      port::SleepMs(AsyncFrameGrab::kHaltPauseMs);
      if (dev_.ResetPipe()) return USB_GRAB_DEVICE_GONE;
      port::SleepMs(AsyncFrameGrab::kHaltPauseMs);
    }
    return result;
  }

  // The completion of read slot i.
  void Complete(uint32_t i, const UsbIoResult& r) override {
    // Must come before busy_ is cleared, otherwise the drain in Run could find nothing busy and
    // nothing active while this completion still uses the context.
    ++active_;
    const uint32_t b = blockIndex_[i].load();
    BCAM_LOG_DEBUG("GrabCallback", "status = %u(%s), length = %d, i = %u, reading = %u,%u, readed = %u",
                   unsigned(r.status), StatusName(r.status), int(r.transferred), i, submitted_.load(), b,
                   f_.blocksRead.load());
    busy_[i].store(0);
    if (r.status == UsbIoStatus::NoDevice || (!r.ok() && transport_.IsDeviceGone(r))) {
      // Stored without Lower, so a lost device replaces a stop or time-out already recorded, and a
      // later Lower cannot replace it.
      result_ = USB_GRAB_DEVICE_GONE;
    } else if (r.status == UsbIoStatus::Stall) {
      halted_ = true;
    } else if (r.ok() && b != f_.blocksRead.load() && result_.load() > 0) {
      BCAM_LOG_DEBUG("GrabCallback", "bad order, %u, %u", f_.blocksRead.load(), b);
    }
    if (f_.blocksRead.load() >= f_.blockCount && result_.load() > 0) {
      Lower(0);
      BCAM_LOG_ERROR("GrabCallback", "bad, read = %u >= %u", f_.blocksRead.load(), f_.blockCount);
    }
    if (Stopped()) Lower(0);
    if (result_.load() > 0) {
      // The framing record changes here (and in a restart) only under the
      // submit lock, so a submission never reads it half-changed.
      std::lock_guard<std::recursive_mutex> hold(submitLock_);
      // Capped at the block size, the length that was asked for, before OnGrabPacket uses it.
      received_[i] = std::min(r.transferred, f_.blockSize);
      if (received_[i] > 0) dev_.packetCount.fetch_add(1, std::memory_order_relaxed);
      // True means the block was accepted. The frame is complete once blocksRead reaches
      // blockCount; until then the freed slot takes the next block.
      if (dev_.OnGrabPacket(f_, i, nullptr)) {
        if (f_.blocksRead.load() == f_.blockCount) {
          done_ = true;
          BCAM_LOG_VERBOSE("GrabCallback", "-->, complete");
        } else {
          Submit();
        }
      } else {
        dev_.badPacketCount.fetch_add(1, std::memory_order_relaxed);
        Restart();
      }
    } else {
      // Once the result has ended nothing is submitted again; the last read to come back reports
      // the end.
      if (!AnyBusy()) done_ = true;
      BCAM_LOG_DEBUG("GrabCallback", "-->, errcode = %d", result_.load());
    }
    // Decrement and notify share the lock, so Run cannot see active_ at 0 and destroy cv_ while it
    // is still being notified.
    std::lock_guard<std::mutex> hold(waitLock_);
    --active_;
    cv_.notify_all();
  }

 private:
  bool Stopped() const { return stop_ != nullptr && stop_->IsSet(); }
  bool AnyBusy() const {
    for (uint32_t i = 0; i < slots_; ++i)
      if (busy_[i].load()) return true;
    return false;
  }
  // A running result (1) becomes `to`; an ended one stays.
  void Lower(int to) {
    // The first ending wins: a stop that arrives after a time-out changes nothing.
    int expected = 1;
    result_.compare_exchange_strong(expected, to);
  }

  // Submits idle reads for the next blocks.
  void Submit() {
    // Recursive because Complete already holds this lock when it calls here directly or through
    // Restart.
    std::lock_guard<std::recursive_mutex> hold(submitLock_);
    for (uint32_t i = 0; i < slots_; ++i) {
      if (result_.load() <= 0 || submitted_.load() >= f_.blockCount) break;
      int idle = 0;
      // The slot is claimed and its block number stored before the read is submitted, since the
      // completion may run before SubmitBulkIn returns.
      if (!busy_[i].compare_exchange_strong(idle, 1)) continue;
      const uint32_t b = submitted_.fetch_add(1);
      blockIndex_[i] = b;
      if (b >= f_.blockCount) {
        busy_[i].store(0);
        break;
      }
      BCAM_LOG_VERBOSE("SubmitTransfer", "i = %u, pctx = %p, read = %u, fctx = %p", i,
                       static_cast<void*>(&blockIndex_[i]), b, static_cast<void*>(this));
      const UsbIoResult r = transport_.SubmitBulkIn(endpoint_, i, dev_.ReadBuffer(i), f_.blockSize, *this);
      if (r.ok()) continue;
      BCAM_LOG_ERROR("SubmitTransfer", "ret = %d, blocksize = %u, timeout = %u", -int(r.osError), f_.blockSize,
                     timeoutMs_);
      // A refused submission brings no completion, so the slot is given back here, and done_ is
      // set if no other read is left to do it.
      busy_[i].store(0);
      if (!AnyBusy()) done_ = true;
      if (r.status == UsbIoStatus::NoDevice || transport_.IsDeviceGone(r)) {
        result_ = USB_GRAB_DEVICE_GONE;
      } else {
        halted_ = true;
        Lower(0);
      }
      break;
    }
  }

  // A refused block: the frame starts again with the reads in flight.
  void Restart() {
    if (retries_ >= maxRetries_) {
      BCAM_LOG_ERROR("GrabCallback", "retry give up: %d >= %d", int(retries_), int(maxRetries_));
      Lower(0);
      if (!AnyBusy()) done_ = true;
      BCAM_LOG_DEBUG("GrabCallback", "-->, errcode = %d", result_.load());
      return;
    }
    BCAM_LOG_ERROR("GrabCallback", "retry = %d", int(retries_));
    ++retries_;
    dev_.grabRetryCount.fetch_add(1, std::memory_order_relaxed);
    {
      std::lock_guard<std::recursive_mutex> hold(submitLock_);
      // The slot whose block was refused is already idle, so only the other reads still in flight
      // are carried over.
      f_.blocksRead = 0;
      if (dev_.C2630()) dev_.Calc2630(f_);
      uint32_t pending = 0;
      uint32_t minRead = 0xFFFFFFFFu;
      for (uint32_t i = 0; i < slots_; ++i) {
        if (!busy_[i].load()) continue;
        ++pending;
        minRead = std::min(minRead, blockIndex_[i].load());
      }
      // With blocks 5, 6 and 7 in flight, pending is 3 and minRead is 5: they become 0, 1 and 2,
      // and the next submission takes block 3.
      submitted_ = pending;
      BCAM_LOG_VERBOSE("GrabCallback", "read = %d, minread = %u", int(pending), minRead);
      if (pending > 0) {
        // More reads in flight than the frame has blocks cannot be renumbered into it, so the call
        // ends with 0.
        if (pending > f_.blockCount) {
          Lower(0);
          if (!AnyBusy()) done_ = true;
          BCAM_LOG_ERROR("GrabCallback", "-->, bad read = %u > %u", pending, f_.blockCount);
          return;
        }
        for (uint32_t i = 0; i < slots_; ++i) {
          if (busy_[i].load()) {
            blockIndex_[i] = blockIndex_[i].load() - minRead;
            BCAM_LOG_VERBOSE("GrabCallback", "pend = %u, read = %d", i, int(blockIndex_[i].load()));
          } else if (LogVerboseOn()) {
            LogPrintf("%s: not pend = %u", "GrabCallback", i);
          }
        }
      }
    }
    Submit();
  }

  CUsb& dev_;
  UsbTransport& transport_;
  port::Event* const stop_;
  const uint8_t endpoint_;
  const uint32_t slots_;
  const uint32_t timeoutMs_;
  uint32_t maxRetries_ = 0;
  uint32_t retries_ = 0;  // completions run one at a time on the event thread
  UsbFraming f_;
  uint32_t received_[kUsbMaxReadSlots] = {};
  // 1 stands for both running and complete; 0 or below means ended without a frame.
  std::atomic<int> result_{1};
  std::atomic<bool> done_{false};
  std::atomic<bool> halted_{false};
  std::atomic<int> busy_[kUsbMaxReadSlots] = {};
  std::atomic<uint32_t> blockIndex_[kUsbMaxReadSlots] = {};
  std::atomic<uint32_t> submitted_{0};
  std::atomic<int> active_{0};  // completions running
  std::recursive_mutex submitLock_;
  std::mutex waitLock_;
  std::condition_variable cv_;
};

}  // namespace

int AsyncFrameGrab::Grab(CUsb& device, void* frame, port::Event* stop, uint32_t frameSize, uint32_t timeoutMs) {
  FrameContext context(device, static_cast<uint8_t*>(frame), stop, frameSize, timeoutMs);
  return context.Run();
}

}  // namespace bcam
