// Bulk frame reading of CUsb over the transport's asynchronous reads, and
// the pipe operations.
//
// One call keeps up to the buffer count of block reads in flight, consumes
// them strictly in issue order, hands each completed block to OnGrabPacket
// (slot 175), restarts the frame after a refused block (up to the model's
// retry count), recovers from pipe errors and notices a vanished device.
// Every wait runs on the injectable clock.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "port/clock.h"
#include "port/event.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

constexpr int64_t kStopPollMs = 10;     // how often a wait looks at the stop event
constexpr int64_t kAbortPauseMs = 20;   // after an abort, before the reset
constexpr int64_t kResetPauseMs = 50;   // after a reset that follows a read error
constexpr int64_t kFinalWaitMs = 5000;  // for the reads still in flight at the end

// Step numbers of the error line.
constexpr int kStepSubmit = 3537;
constexpr int kStepWait = 3580;
constexpr int kStepResult = 3612;

}  // namespace

// ---- Completions ----

void UsbReadCompletions::Complete(uint32_t slot, const UsbIoResult& result) {
  if (slot >= kUsbMaxReadSlots) return;
  std::lock_guard<std::mutex> lock(mutex_);
  done_[slot] = true;
  result_[slot] = result;
  cv_.notify_all();
}

int UsbReadCompletions::Wait(uint32_t slot, port::Event* stop, int64_t timeoutMs) {
  const int64_t deadline = timeoutMs < 0 ? -1 : port::NowMs() + timeoutMs;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (done_[slot]) return 1;
    if (stop && stop->IsSet()) return -1;
    const int64_t now = port::NowMs();
    if (deadline >= 0 && now >= deadline) return 0;
    int64_t until = now + kStopPollMs;
    if (deadline >= 0) until = std::min(until, deadline);
    port::WaitUntilMs(cv_, lock, until, [&] { return done_[slot]; });
  }
}

bool UsbReadCompletions::Take(uint32_t slot, UsbIoResult& result) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!done_[slot]) return false;
  done_[slot] = false;
  result = result_[slot];
  return true;
}

void UsbReadCompletions::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (bool& d : done_) d = false;
}

// ---- Geometry and the per-block handlers ----

void CUsb::Calc2630(UsbFraming& f) const {
  f.bytesCopied = 0;
  f.lastBlockLength = f.frameSize % f.blockSize;
  const uint32_t whole = f.frameSize / f.blockSize;
  if (f.lastBlockLength == 0) {
    f.mode = USB_FRAMING_EXACT;
    f.blockCount = whole + 1;
    BCAM_LOG_VERBOSE("Calc2630", "a, blocknum = %u", f.blockCount);
  } else if (f.lastBlockLength % 16384 != 0) {
    f.mode = USB_FRAMING_ODD;
    f.blockCount = whole + 2;
    BCAM_LOG_VERBOSE("Calc2630", "c, blocknum = %u", f.blockCount);
  } else {
    f.mode = USB_FRAMING_16K;
    f.blockCount = whole + 1;
    BCAM_LOG_VERBOSE("Calc2630", "b, blocknum = %u", f.blockCount);
  }
}

bool CUsb::OnGrabPacket(UsbFraming& f, uint32_t slot, void*) {
  return c2630_ ? OnGrabPacket2630(f, slot) : OnGrabPacketPlain(f, slot);
}

bool CUsb::OnGrabPacketPlain(UsbFraming& f, uint32_t slot) {
  const uint32_t read = f.blocksRead.load();
  const uint32_t length = read + 1 == f.blockCount ? f.lastBlockLength : f.blockSize;
  const uint32_t got = f.receivedLengths[slot];
  if (got != length) {
    BCAM_LOG_ERROR("OnGrabPacket", "bad, read = %u, length = %u, return = %u", read, length, got);
    return false;
  }
  if (got) std::memcpy(f.frame + size_t(read) * f.blockSize, readBuffers_[slot], got);
  f.blocksRead.fetch_add(1);
  BCAM_LOG_VERBOSE("OnGrabPacket", "ok, read = %u, length = %u, return = %u", read, length, got);
  return true;
}

bool CUsb::OnGrabPacket2630(UsbFraming& f, uint32_t slot) {
  const uint32_t read = f.blocksRead.load();
  const uint32_t n = read + 1;
  const uint32_t b = f.blockCount;
  const uint32_t e = f.receivedLengths[slot];
  const bool late = (f.mode & (USB_FRAMING_ODD | USB_FRAMING_SHORT)) != 0;
  uint32_t length;
  if (!late)
    length = n == b ? f.lastBlockLength : f.blockSize;
  else
    length = n + 1 == b ? f.lastBlockLength : n == b ? 0 : f.blockSize;
  const bool fits = uint64_t(f.bytesCopied) + e <= f.frameSize;
  if (e == length && fits) {
    if (e) std::memcpy(f.frame + f.bytesCopied, readBuffers_[slot], e);
    f.bytesCopied += e;
    f.blocksRead.fetch_add(1);
    BCAM_LOG_VERBOSE("OnGrabPacket", "ok, read = %u, length = %u, return = %u", read, length, e);
    return true;
  }
  const bool mode16k = (f.mode & 0xFF) == USB_FRAMING_16K;
  const bool shortAllowed = mode16k ? n == b : n + 1 == b;
  if (shortAllowed && fits && e < length && e + 32 >= length) {
    f.blocksRead.fetch_add(1);
    f.mode |= USB_FRAMING_SHORT;
    f.blockCount += mode16k ? 2 : 1;
    if (LogVerboseOn())
      LogPrintf(mode16k ? "%s: blocknum + 2 = %u" : "%s: blocknum + 1 = %u", "OnGrabPacket", f.blockCount);
    f.lastBlockLength = length - e;
    if (e) std::memcpy(f.frame + f.bytesCopied, readBuffers_[slot], e);
    f.bytesCopied += e;
    BCAM_LOG_VERBOSE("OnGrabPacket", "ok, read = %u, length = %u, return = %u, lastbytes = %u", read, length, e,
                     f.lastBlockLength);
    return true;
  }
  BCAM_LOG_ERROR("OnGrabPacket", "bad, read = %u, length = %u, return = %u", read, length, e);
  return false;
}

// ---- Pipes ----

bool CUsb::ResetPipe() {
  if (LogErrorOn()) LogPrintf("%s", "ResetPipe");
  if (!HandleOpen()) return false;
  const UsbIoResult r = transport_->ResetPipe(uint8_t(endpoint_ | 0x80));
  if (r.ok()) return false;
  BCAM_LOG_ERROR("ResetPipe", "errno = %u", r.osError);
  return r.status == UsbIoStatus::NoDevice;
}

HRESULT CUsb::AbortPipe() {
  if (LogDebugOn()) LogPrintf("%s", "AbortPipe");
  if (!HandleOpen()) return BRISOMATCAM_E_UNEXPECTED;
  const UsbIoResult r = transport_->AbortPipe(uint8_t(endpoint_ | 0x80));
  return r.ok() ? BRISOMATCAM_S_OK : (r.hr < 0 ? r.hr : BRISOMATCAM_E_FAIL);
}

HRESULT CUsb::bReadPipe(uint8_t pipe, void* buffer, uint32_t length, void* abort) {
  if (!HandleOpen()) return BRISOMATCAM_E_UNEXPECTED;
  const UsbIoResult r = transport_->BulkRead(uint8_t(pipe | 0x80), buffer, length, static_cast<port::Event*>(abort));
  if (r.ok()) return HRESULT(r.transferred);
  if (r.status == UsbIoStatus::Aborted) {
    BCAM_LOG_DEBUG("bReadPipe", "abort pipe = %u", unsigned(pipe));
    return BRISOMATCAM_E_UNEXPECTED;
  }
  BCAM_LOG_ERROR("bReadPipe", "errno = %u", r.osError);
  return r.hr < 0 ? r.hr : BRISOMATCAM_E_FAIL;
}

HRESULT CUsb::bWritePipe(uint8_t pipe, const void* data, uint32_t length) {
  BCAM_LOG_VERBOSE("bWritePipe", "%u, %p, %u", unsigned(pipe), data, length);
  if (!HandleOpen()) return BRISOMATCAM_E_UNEXPECTED;
  const UsbIoResult r = transport_->BulkWrite(pipe, data, length);
  if (r.ok()) return HRESULT(r.transferred);
  BCAM_LOG_ERROR("bWritePipe", "errno = %u", r.osError);
  return r.hr < 0 ? r.hr : BRISOMATCAM_E_FAIL;
}

// ---- The frame loop ----

// One call's state, in the phases of the frame loop: read the blocks; on a
// failure drain the reads in flight; at the end cancel and wait out what is
// still in flight.
struct CUsb::GrabRun {
  enum class Next { Done, Drain, Final };

  CUsb& u;
  port::Event* stop;
  uint32_t frameSize;
  uint32_t timeoutMs;
  uint8_t ep = 0;
  int maxRetries = 0;
  int retries = 0;
  int result = USB_GRAB_FRAME;
  int64_t wait = -1;
  bool noPacketRule = false;
  UsbFraming f;
  bool inFlight[kUsbMaxReadSlots] = {};
  std::vector<uint32_t> order;  // slot of the n-th issued read of this attempt

  GrabRun(CUsb& usb, void* frame, port::Event* stopEvent, uint32_t size, uint32_t timeout);
  Next ReadBlocks();
  Next Drain();
  int FinalWait();
  Next ReadError(const UsbIoResult& e, int step);
  void ErrorLine(uint32_t osError, int step) const;
};

int CUsb::UsbGrabFrame(void* frame, port::Event* stop, uint32_t frameSize, uint32_t timeoutMs) {
  if (!HandleOpen() || !transport_ || bufferCount_ == 0 || blockSize_ == 0 || !readBuffers_[0] || !frame) {
    BCAM_LOG_ERROR("UsbGrabFrame", "not open");
    return USB_GRAB_READ_ERROR;
  }
  if (UsbFrameReader* own = transport_->FrameReader()) return own->Grab(*this, frame, stop, frameSize, timeoutMs);
  GrabRun run(*this, frame, stop, frameSize, timeoutMs);
  GrabRun::Next next = run.ReadBlocks();
  if (next == GrabRun::Next::Done) return USB_GRAB_FRAME;
  if (next == GrabRun::Next::Drain && run.Drain() == GrabRun::Next::Done) return USB_GRAB_NONE;
  return run.FinalWait();
}

// The framing of the frame and the wait of each block.
CUsb::GrabRun::GrabRun(CUsb& usb, void* frame, port::Event* stopEvent, uint32_t size, uint32_t timeout)
    : u(usb), stop(stopEvent), frameSize(size), timeoutMs(timeout) {
  ep = uint8_t(u.endpoint_ | 0x80);
  maxRetries = int(u.row_ ? u.row_->field_count : 0) * (u.c2630_ ? 3 : 1);
  wait = timeoutMs == 0xFFFFFFFFu ? -1 : int64_t(timeoutMs);
  noPacketRule = u.noPacketTimeoutMs != 0 && u.triggerMode == 0;
  if (noPacketRule) wait = wait < 0 ? u.noPacketTimeoutMs : std::min<int64_t>(wait, u.noPacketTimeoutMs);

  f.frame = static_cast<uint8_t*>(frame);
  f.frameSize = frameSize;
  f.blockSize = u.blockSize_;
  f.receivedLengths = u.receivedLengths_;
  if (u.c2630_) {
    u.Calc2630(f);
  } else {
    f.blockCount = frameSize / u.blockSize_ + 1;
    f.lastBlockLength = frameSize % u.blockSize_;
  }
  BCAM_LOG_VERBOSE("UsbGrabFrame", "blocksize = %u, framesize = %u, timeout = %u, blocknum = %u, lastbytes = %u",
                   f.blockSize, frameSize, timeoutMs, f.blockCount, f.lastBlockLength);
  order.reserve(f.blockCount + 3);
  u.completions_.Clear();
}

void CUsb::GrabRun::ErrorLine(uint32_t osError, int step) const {
  BCAM_LOG_ERROR("UsbGrabFrame", "errno = %u, line = %d, blocksize = %u, framesize = %u, timeout = %u, blocknum = %u",
                 osError, step, f.blockSize, frameSize, timeoutMs, f.blockCount);
}

// A failed submit or read: an abort drains; a gone device or a spent error
// budget ends the call; otherwise the pipe is aborted and reset, then drained.
CUsb::GrabRun::Next CUsb::GrabRun::ReadError(const UsbIoResult& e, int step) {
  ErrorLine(e.osError, step);
  result = USB_GRAB_NONE;
  if (e.status == UsbIoStatus::Aborted) return Next::Drain;
  if (u.IsDeviceGone(e)) {
    result = USB_GRAB_DEVICE_GONE;
    return Next::Final;
  }
  if (u.errorBudget-- <= 0) {
    u.AbortPipe();
    result = USB_GRAB_READ_ERROR;
    return Next::Final;
  }
  u.AbortPipe();
  port::SleepMs(kAbortPauseMs);
  if (u.ResetPipe()) {
    result = USB_GRAB_DEVICE_GONE;
    return Next::Final;
  }
  port::SleepMs(kResetPauseMs);
  if (u.IsDeviceGone(e)) {
    result = USB_GRAB_DEVICE_GONE;
    return Next::Final;
  }
  return Next::Drain;
}

// Keeps every free slot reading and takes the blocks in the order issued;
// a bad frame starts a new attempt while retries remain.
CUsb::GrabRun::Next CUsb::GrabRun::ReadBlocks() {
  while (f.blocksRead.load() < f.blockCount) {
    for (uint32_t slot = 0; slot < u.bufferCount_ && order.size() < f.blockCount; ++slot) {
      if (inFlight[slot]) continue;
      const UsbIoResult r = u.transport_->SubmitBulkIn(ep, slot, u.readBuffers_[slot], u.blockSize_, u.completions_);
      if (!r.ok()) return ReadError(r, kStepSubmit);
      order.push_back(slot);
      inFlight[slot] = true;
    }

    const uint32_t slot = order[f.blocksRead.load()];
    const int w = u.completions_.Wait(slot, stop, wait);
    if (w < 0) {
      result = USB_GRAB_NONE;
      return Next::Drain;
    }
    if (w == 0) {
      ErrorLine(0, kStepWait);
      result = noPacketRule ? USB_GRAB_NO_PACKET : USB_GRAB_NONE;
      u.AbortPipe();
      port::SleepMs(kAbortPauseMs);
      u.ResetPipe();
      return result == USB_GRAB_NO_PACKET ? Next::Final : Next::Drain;
    }
    UsbIoResult r;
    u.completions_.Take(slot, r);
    inFlight[slot] = false;
    if (!r.ok()) return ReadError(r, kStepResult);
    u.errorBudget = int32_t(u.bufferCount_) + 1;
    if (r.transferred) u.packetCount.fetch_add(1, std::memory_order_relaxed);
    u.receivedLengths_[slot] = std::min(r.transferred, u.blockSize_);
    if (u.OnGrabPacket(f, slot, nullptr)) continue;
    u.badPacketCount.fetch_add(1, std::memory_order_relaxed);
    if (retries < maxRetries) {
      ++retries;
      u.grabRetryCount.fetch_add(1, std::memory_order_relaxed);
      BCAM_LOG_ERROR("UsbGrabFrame", "retry = %d", retries);
      // The reads still in flight become the first reads of the new attempt.
      order.erase(order.begin(), order.begin() + f.blocksRead.load() + 1);
      f.blocksRead = 0;
      if (u.c2630_) u.Calc2630(f);
      continue;
    }
    BCAM_LOG_ERROR("UsbGrabFrame", "retry give up, %d >= %d", retries, maxRetries);
    result = USB_GRAB_NONE;
    return Next::Drain;
  }
  return Next::Done;
}

// Waits for the reads in flight (aborting first when the wait is long);
// Done when all came back, Final when one did not.
CUsb::GrabRun::Next CUsb::GrabRun::Drain() {
  if (wait < 0 || wait > kFinalWaitMs) u.AbortPipe();
  for (uint32_t slot = 0; slot < u.bufferCount_; ++slot) {
    if (!inFlight[slot]) continue;
    const int w = u.completions_.Wait(slot, stop, wait);
    if (w > 0) {
      UsbIoResult r;
      u.completions_.Take(slot, r);
      inFlight[slot] = false;
    } else if (w < 0) {
      result = USB_GRAB_NONE;
      return Next::Final;
    } else {
      u.AbortPipe();
      result = USB_GRAB_READ_ERROR;
      return Next::Final;
    }
  }
  return Next::Done;
}

// Reads still in flight are cancelled and waited for.
int CUsb::GrabRun::FinalWait() {
  bool any = false;
  for (uint32_t slot = 0; slot < u.bufferCount_; ++slot) any |= inFlight[slot];
  if (!any) return result;
  u.AbortPipe();
  const int64_t deadline = port::NowMs() + kFinalWaitMs;
  for (uint32_t slot = 0; slot < u.bufferCount_; ++slot) {
    if (!inFlight[slot]) continue;
    if (u.completions_.Wait(slot, nullptr, std::max<int64_t>(0, deadline - port::NowMs())) <= 0)
      return USB_GRAB_READ_ERROR;
    UsbIoResult r;
    u.completions_.Take(slot, r);
    inFlight[slot] = false;
  }
  return result;
}

}  // namespace bcam
