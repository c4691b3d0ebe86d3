/*
 * Carries USB requests straight to a simulated firmware and serves queued bulk reads from one
 * worker thread. Control and BulkRead run on the caller's thread, while SubmitBulkIn only queues a
 * read whose outcome reaches its sink later, from the worker or from AbortPipe. mutex_ guards the
 * queue, the flags and the counters, and is released around firmware calls and completions. kicks_
 * is how other threads tell a worker parked on a held read to ask the firmware again. A
 * process-wide registry of live transports lets AnyBusy look at all of them.
 */
#include "peers/usb_sim/sim_usb_transport.h"

#include <algorithm>
#include <vector>

#include "port/event.h"

namespace bcam::usbsim {

namespace {
constexpr uint32_t kNoDeviceError = 4;  // native error number written to logs
constexpr uint32_t kStallError = 9;

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::vector<const SimUsbTransport*>& Registry() {
  static std::vector<const SimUsbTransport*> r;
  return r;
}
}  // namespace

// Takes the registry lock first and then each transport's lock; code that holds a mutex_ must not
// take the registry lock, or the two orders could deadlock.
bool SimUsbTransport::AnyBusy() {
  std::lock_guard<std::mutex> registry(RegistryMutex());
  for (const SimUsbTransport* t : Registry()) {
    std::lock_guard<std::mutex> lock(t->mutex_);
    // completing_ covers the time when the read has left the queue but its sink is still running.
    // A parked read does not count, since it waits for a change from outside.
    if (t->completing_ || (!t->reads_.empty() && !t->parked_)) return true;
  }
  return false;
}

// worker_ is the last member declared, so the fields the thread uses are initialized before it
// starts. Moving it up in the class would break that.
SimUsbTransport::SimUsbTransport(std::shared_ptr<SimFirmware> firmware)
    : fw_(std::move(firmware)), worker_([this] { Worker(); }) {
  std::lock_guard<std::mutex> registry(RegistryMutex());
  Registry().push_back(this);
}

// Leaves the registry first, so AnyBusy cannot reach a transport being torn down. Then the pending
// reads are completed as aborted and quit_ is set, which ends either of the worker's waits; the
// join also waits for a completion still being handed over.
SimUsbTransport::~SimUsbTransport() {
  {
    std::lock_guard<std::mutex> registry(RegistryMutex());
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  AbortPipe(0x80);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  cv_.notify_all();
  worker_.join();
}

HRESULT SimUsbTransport::Open(bool) {
  if (fw_->Gone()) return BRISOMATCAM_E_GEN_FAILURE;
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = true;
  return BRISOMATCAM_S_OK;
}

void SimUsbTransport::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
}

bool SimUsbTransport::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

HRESULT SimUsbTransport::ReadDeviceInfo(UsbDeviceInfo& info) {
  if (fw_->Gone()) return BRISOMATCAM_E_GEN_FAILURE;
  info = fw_->Info();
  return BRISOMATCAM_S_OK;
}

UsbIoResult SimUsbTransport::Result(const SimXfer& x) {
  UsbIoResult r;
  r.status = x.status;
  r.transferred = x.length;
  if (x.status == UsbIoStatus::NoDevice) {
    r.hr = BRISOMATCAM_E_GEN_FAILURE;
    r.osError = kNoDeviceError;
  } else if (x.status != UsbIoStatus::Ok) {
    r.hr = BRISOMATCAM_E_FAIL;
    r.osError = kStallError;
  }
  return r;
}

UsbIoResult SimUsbTransport::Control(const UsbSetup& setup, void* data) {
  const UsbIoResult r = Result(fw_->Control(setup, static_cast<uint8_t*>(data)));
  // A sensor write may start the frames a held read waits for.
  if (fw_->HasSensor()) Kick();
  return r;
}

// Asks the firmware again after each wait of 1 on the stop event while it has nothing to send.
// Without a stop event there is nothing to wait on, so the first held answer returns Aborted.
UsbIoResult SimUsbTransport::BulkRead(uint8_t endpoint, void* buffer, uint32_t length, port::Event* stop) {
  for (;;) {
    const SimBulk b = fw_->BulkIn(endpoint, static_cast<uint8_t*>(buffer), length);
    if (b.kind == SimBulk::Data) return UsbIoResult{UsbIoStatus::Ok, b.length, 0, 0};
    if (b.kind == SimBulk::Gone) return Result(SimXfer{UsbIoStatus::NoDevice, 0});
    if (b.kind == SimBulk::Stall) return Result(SimXfer{UsbIoStatus::Stall, 0});
    if (!stop || stop->Wait(1)) return UsbIoResult{UsbIoStatus::Aborted, 0, BRISOMATCAM_E_UNEXPECTED, 0};
  }
}

UsbIoResult SimUsbTransport::BulkWrite(uint8_t, const void*, uint32_t length) {
  if (fw_->Gone()) return Result(SimXfer{UsbIoStatus::NoDevice, 0});
  return UsbIoResult{UsbIoStatus::Ok, length, 0, 0};
}

// Success means only that the read is queued. The buffer and the sink are kept as pointers, so
// both must outlive the completion.
UsbIoResult SimUsbTransport::SubmitBulkIn(uint8_t endpoint, uint32_t slot, void* buffer, uint32_t length,
                                          UsbCompletionSink& sink) {
  if (fw_->Gone()) return Result(SimXfer{UsbIoStatus::NoDevice, 0});
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return UsbIoResult{UsbIoStatus::Other, 0, BRISOMATCAM_E_UNEXPECTED, 6};
    reads_.push_back(Read{slot, endpoint, static_cast<uint8_t*>(buffer), length, &sink});
  }
  cv_.notify_all();
  return UsbIoResult{};
}

// Cancels the whole queue, whatever the endpoint. The reads are swapped out under the lock, so the
// worker no longer finds them, and completed after it is released, so a sink may call back into
// the transport.
UsbIoResult SimUsbTransport::AbortPipe(uint8_t) {
  std::deque<Read> cancelled;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled.swap(reads_);
    ++aborts_;
    ++kicks_;
  }
  cv_.notify_all();
  for (const Read& r : cancelled)
    r.sink->Complete(r.slot, UsbIoResult{UsbIoStatus::Aborted, 0, BRISOMATCAM_E_FAIL, 995});
  return UsbIoResult{};
}

UsbIoResult SimUsbTransport::ResetPipe(uint8_t) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++resets_;
  }
  if (fw_->Gone()) return Result(SimXfer{UsbIoStatus::NoDevice, 0});
  fw_->ResetPipe();
  Kick();
  return UsbIoResult{};
}

bool SimUsbTransport::IsDeviceGone(const UsbIoResult& failure) {
  return failure.status == UsbIoStatus::NoDevice || fw_->Gone();
}

void SimUsbTransport::Kick() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++kicks_;
  }
  cv_.notify_all();
}

HRESULT SimUsbTransport::SetUpInterface() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++interfaceSetUps_;
  return BRISOMATCAM_S_OK;
}

uint32_t SimUsbTransport::InterfaceSetUps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interfaceSetUps_;
}

uint32_t SimUsbTransport::Aborts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return aborts_;
}

uint32_t SimUsbTransport::Resets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return resets_;
}

// Serves the oldest read. The firmware is asked without the lock held, and
// the read is taken off the queue only when it completes, so an abort in
// between completes it instead (exactly one completion per read).
void SimUsbTransport::Worker() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    cv_.wait(lock, [&] { return quit_ || !reads_.empty(); });
    if (quit_) return;
    const Read r = reads_.front();
    // Noted before the firmware is asked. If a kick raises the count from 5 to 6 during that call,
    // the wait below sees 6 != 5 and returns at once, so the kick is not lost.
    const uint64_t kicks = kicks_;
    lock.unlock();
    // The firmware fills a scratch buffer because an abort may complete the read meanwhile, after
    // which the caller's buffer is no longer the worker's to write.
    std::vector<uint8_t> scratch(r.length);
    const SimBulk b = fw_->BulkIn(r.endpoint, scratch.data(), r.length);
    lock.lock();
    if (reads_.empty() || reads_.front().slot != r.slot || reads_.front().buffer != r.buffer) continue;
    if (b.kind == SimBulk::Hold) {
      // Nothing to send: wait for a change (abort, reset, kick).
      parked_ = true;
      cv_.wait(lock, [&] { return quit_ || kicks_ != kicks; });
      parked_ = false;
      continue;
    }
    // The read leaves the queue and completing_ is set under one hold of the lock, so AnyBusy sees
    // no idle gap between them.
    reads_.pop_front();
    completing_ = true;
    UsbIoResult result;
    if (b.kind == SimBulk::Data) {
      std::copy_n(scratch.data(), b.length, r.buffer);
      result = UsbIoResult{UsbIoStatus::Ok, b.length, 0, 0};
    } else {
      result = Result(SimXfer{b.kind == SimBulk::Gone ? UsbIoStatus::NoDevice : UsbIoStatus::Stall, 0});
    }
    // Released so the sink can submit its next read, which takes this same mutex.
    lock.unlock();
    r.sink->Complete(r.slot, result);
    lock.lock();
    completing_ = false;
  }
}

SimUsbTransport::Installed::Installed(std::shared_ptr<SimFirmware> firmware)
    : last_(std::make_shared<SimUsbTransport*>(nullptr)) {
  // The factory and the guard share this cell, which holds null until a transport is made and then
  // the newest one. It does not own the transport, whose owner is the factory's caller.
  auto last = last_;
  previous_ = SetUsbTransportFactory([firmware, last](const IdText&) {
    auto t = std::make_unique<SimUsbTransport>(firmware);
    *last = t.get();
    return std::unique_ptr<UsbTransport>(std::move(t));
  });
}

SimUsbTransport::Installed::~Installed() { SetUsbTransportFactory(std::move(previous_)); }

}  // namespace bcam::usbsim
