/*
 * Carries a camera's USB traffic over libusb, using one context, one handle and one event thread
 * per open transport. Submit hands a slot's transfer to libusb; OnTransfer later records the
 * result under mutex_ and either calls the slot's sink or wakes the thread waiting in BulkRead.
 * Control and BulkWrite use libusb's blocking calls instead. Closing depends on its order:
 * transfers are cancelled and awaited while the event thread still runs, then the thread is
 * joined, and only then are buffers, handle and context released.
 */
#include "platform/linux/usb/transport/libusb_transport.h"

#include <cstdlib>
#include <utility>

#include "foundation/log/log.h"
#include "foundation/startup/sequence.h"
#include "platform/linux/usb/transport/async_frame_grab.h"
#include "platform/linux/usb/transport/libusb_errors.h"
#include "platform/linux/usb/device/id.h"
#include "port/clock.h"
#include "port/event.h"

namespace bcam {

namespace {

// A failed libusb call as the seam reports it. Time-outs and general
// failures (a removed device among them) are the ones the device class counts.
UsbIoResult ErrorResult(int error) {
  UsbIoResult r;
  switch (error) {
    case LIBUSB_ERROR_TIMEOUT:
      r.status = UsbIoStatus::Timeout;
      break;
    case LIBUSB_ERROR_IO:
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
      r.status = UsbIoStatus::Failure;
      break;
    case LIBUSB_ERROR_PIPE:
      r.status = UsbIoStatus::Stall;
      break;
    default:
      r.status = UsbIoStatus::Other;
      break;
  }
  r.hr = LibusbErrorToHresult(error);
  // The libusb code is kept as a positive number: LIBUSB_ERROR_NO_DEVICE (-4) becomes 4, which
  // IsDeviceGone looks for because the status here is only Failure.
  r.osError = uint32_t(-error);
  return r;
}

// The result of a finished asynchronous transfer.
UsbIoResult TransferResult(const libusb_transfer& t) {
  UsbIoResult r;
  switch (t.status) {
    case LIBUSB_TRANSFER_COMPLETED:
      break;
    case LIBUSB_TRANSFER_TIMED_OUT:
      r = ErrorResult(LIBUSB_ERROR_TIMEOUT);
      break;
    case LIBUSB_TRANSFER_CANCELLED:
      r = ErrorResult(LIBUSB_ERROR_INTERRUPTED);
      // ErrorResult has no case for an interrupted call and answers Other, so a cancelled transfer
      // gets its own status here.
      r.status = UsbIoStatus::Aborted;
      break;
    case LIBUSB_TRANSFER_STALL:
      r = ErrorResult(LIBUSB_ERROR_PIPE);
      break;
    case LIBUSB_TRANSFER_NO_DEVICE:
      r = ErrorResult(LIBUSB_ERROR_NO_DEVICE);
      r.status = UsbIoStatus::NoDevice;
      break;
    case LIBUSB_TRANSFER_OVERFLOW:
      r = ErrorResult(LIBUSB_ERROR_OVERFLOW);
      break;
    default:
      r = ErrorResult(LIBUSB_ERROR_IO);
      break;
  }
  // Set after the switch because ErrorResult replaces the whole record; bytes that arrived before
  // a failure are still counted.
  r.transferred = t.actual_length > 0 ? uint32_t(t.actual_length) : 0;
  return r;
}

// Also the starting point for other refusals in this layer, which then set their own hr.
UsbIoResult NotOpen() {
  UsbIoResult r;
  r.status = UsbIoStatus::Other;
  r.hr = BRISOMATCAM_E_UNEXPECTED;
  return r;
}

}  // namespace

HRESULT UsbOpen(const char* id, libusb_context** ctx, libusb_device_handle** handle, uint16_t* vendorId,
                uint16_t* productId) {
  return UsbOpen(SystemLibusb(), id, ctx, handle, vendorId, productId);
}

// On failure the context, and after a failed claim the handle too, stay with the caller to close.
// The handle is not written when no device matches, so it must be null on entry; Open relies on
// both.
HRESULT UsbOpen(const LibusbApi& api, const char* id, libusb_context** ctx, libusb_device_handle** handle,
                uint16_t* vendorId, uint16_t* productId) {
  UsbId want;
  if (!ParseUsbId(id, want)) return BRISOMATCAM_E_INVALIDARG;
  const int ri = api.init(ctx);
  if (ri != 0) {
    *ctx = nullptr;
    BCAM_LOG_ERROR("UsbOpen", "libusb_init, err = %d", ri);
    return LibusbErrorToHresult(ri);
  }
  libusb_device** list = nullptr;
  const ssize_t count = api.get_device_list(*ctx, &list);
  libusb_device* found = nullptr;
  libusb_device_descriptor desc{};
  // A negative count skips the loop and ends as not found. Vendor and product are compared as well
  // as bus and address, since another device may have taken that address.
  for (ssize_t i = 0; i < count && !found; ++i) {
    if (api.get_bus_number(list[i]) != want.bus || api.get_device_address(list[i]) != want.address) continue;
    if (api.get_device_descriptor(list[i], &desc) != 0) continue;
    if (desc.idVendor == want.vendorId && desc.idProduct == want.productId) found = list[i];
  }
  HRESULT hr = BRISOMATCAM_S_OK;
  if (!found) {
    hr = BRISOMATCAM_E_FAIL;
    BCAM_LOG_DEBUG("UsbOpen", "hr = 0x%08x", unsigned(hr));
  } else {
    const int ro = api.open(found, handle);
    if (ro != 0) {
      *handle = nullptr;
      BCAM_LOG_ERROR("UsbOpen", "libusb_open, err = %d", ro);
      hr = LibusbErrorToHresult(ro);
    } else {
      *vendorId = desc.idVendor;
      *productId = desc.idProduct;
    }
  }
  // Dropping the list's references is fine only after the open, because the handle keeps its own
  // reference to the device.
  if (list) api.free_device_list(list, 1);
  if (hr < 0) return hr;
  // Has to precede the claim, which is when libusb detaches a kernel driver bound to the
  // interface.
  api.set_auto_detach_kernel_driver(*handle, 1);
  const int rc = api.claim_interface(*handle, 0);
  if (rc != 0) {
    hr = LibusbErrorToHresult(rc);
    if (LogErrorOn()) {
      LogPrintf("%s: libusb_claim_interface, err = %d", "UsbOpen", rc);
      LogPrintf("%s: hr = 0x%08x", "UsbOpen", unsigned(hr));
    }
    return hr;
  }
  BCAM_LOG_DEBUG("UsbOpen", "ok");
  return BRISOMATCAM_S_OK;
}

LibusbTransport::LibusbTransport(std::string id, const LibusbApi& api) : api_(api), id_(std::move(id)) {
  // Runs to kUsbMaxReadSlots inclusive, one slot more than SubmitBulkIn accepts. Transfers carry
  // the address of their slot, so the transport must stay where it was built.
  for (uint32_t i = 0; i <= kUsbMaxReadSlots; ++i) {
    slots_[i].owner = this;
    slots_[i].index = i;
  }
}

LibusbTransport::~LibusbTransport() { Close(); }

HRESULT LibusbTransport::Open(bool) {
  // Opening twice is harmless and starts no second event thread.
  if (handle_) return BRISOMATCAM_S_OK;
  uint16_t vid = 0, pid = 0;
  const HRESULT hr = UsbOpen(api_, id_.c_str(), &ctx_, &handle_, &vid, &pid);
  if (hr < 0) {
    if (handle_) api_.close(handle_);
    handle_ = nullptr;
    if (ctx_) api_.exit(ctx_);
    ctx_ = nullptr;
    return hr;
  }
  // Reset so that a closed transport can be opened again; the thread starts last because it uses
  // ctx_ at once.
  quit_ = false;
  events_ = std::thread([this] { EventLoop(); });
  return BRISOMATCAM_S_OK;
}

void LibusbTransport::EventLoop() {
  while (!quit_.load()) {
    // Bounds each round to 100 ms, so quit_ is seen even without USB events.
    timeval tv{0, 100000};
    api_.handle_events_timeout_completed(ctx_, &tv, nullptr);
  }
}

// Must not be called from a completion on the event thread, since it joins that thread.
void LibusbTransport::Close() {
  if (!handle_) return;
  CancelAll(-1);
  // Cancelled transfers come back through the event thread, so this wait has to come before quit_
  // is set.
  WaitIdle(1000);
  quit_ = true;
  api_.interrupt_event_handler(ctx_);
  if (events_.joinable()) events_.join();
  // Device memory is given back through the open handle, so this comes before Release.
  for (UsbReadBuffer& b : provided_) FreeReadBuffer(b);
  Release();
}

void LibusbTransport::Release() {
  for (Slot& s : slots_) {
    // libusb does not allow freeing a transfer in flight, so a busy slot is passed over.
    if (s.transfer && !s.busy) {
      api_.free_transfer(s.transfer);
      s.transfer = nullptr;
    }
  }
  api_.release_interface(handle_, 0);
  api_.close(handle_);
  handle_ = nullptr;
  api_.exit(ctx_);
  ctx_ = nullptr;
}

bool LibusbTransport::IsOpen() const { return handle_ != nullptr; }

HRESULT LibusbTransport::ReadDeviceInfo(UsbDeviceInfo& info) {
  if (!handle_) return BRISOMATCAM_E_UNEXPECTED;
  libusb_device_descriptor desc{};
  const int r = api_.get_device_descriptor(api_.get_device(handle_), &desc);
  if (r != 0) return LibusbErrorToHresult(r);
  info.vendorId = desc.idVendor;
  info.productId = desc.idProduct;
  info.bcdDevice = desc.bcdDevice;
  return BRISOMATCAM_S_OK;
}

UsbIoResult LibusbTransport::Control(const UsbSetup& setup, void* data) {
  if (!handle_) return NotOpen();
  const int r = api_.control_transfer(handle_, setup.requestType, setup.request, setup.value, setup.index,
                                      static_cast<unsigned char*>(data), setup.length, kControlTimeoutMs);
  if (r < 0) return ErrorResult(r);
  UsbIoResult ok;
  // A short answer counts as success: 8 bytes received for a length of 64 gives transferred = 8.
  ok.transferred = uint32_t(r);
  return ok;
}

void LIBUSB_CALL LibusbTransport::OnTransfer(libusb_transfer* transfer) {
  Slot& s = *static_cast<Slot*>(transfer->user_data);
  LibusbTransport& self = *s.owner;
  const UsbIoResult result = TransferResult(*transfer);
  UsbCompletionSink* sink = nullptr;
  {
    std::lock_guard<std::mutex> lock(self.mutex_);
    // The slot is made free before the sink runs, so that the sink can submit the same slot again
    // from inside Complete; the result is passed as a local copy for the same reason.
    sink = std::exchange(s.sink, nullptr);
    s.result = result;
    s.done = true;
    s.busy = false;
    // Keeps WaitIdle waiting while the sink runs, although the slot no longer counts as busy.
    if (sink) ++self.delivering_;
  }
  if (sink) {
    // Called without mutex_, which Submit would lock again.
    sink->Complete(s.index, result);
    std::lock_guard<std::mutex> lock(self.mutex_);
    --self.delivering_;
  }
  self.cv_.notify_all();
}

UsbIoResult LibusbTransport::Submit(uint32_t slot, uint8_t endpoint, void* buffer, uint32_t length,
                                    UsbCompletionSink* sink) {
  if (!handle_) return NotOpen();
  Slot& s = slots_[slot];
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A slot carries one transfer at a time; a second submission is refused and leaves the first
    // untouched.
    if (s.busy) {
      UsbIoResult r = NotOpen();
      r.hr = BRISOMATCAM_E_UNEXPECTED;
      return r;
    }
    // Allocated on first use and then reused for each later read of this slot.
    if (!s.transfer) s.transfer = api_.alloc_transfer(0);
    if (!s.transfer) return ErrorResult(LIBUSB_ERROR_NO_MEM);
    // The last argument, 0, means no libusb time-out: a read ends by data, error or cancellation.
    libusb_fill_bulk_transfer(s.transfer, handle_, endpoint, static_cast<unsigned char*>(buffer), int(length),
                              &LibusbTransport::OnTransfer, &s, 0);
    // Set before the submission because OnTransfer may run before submit_transfer returns.
    s.busy = true;
    s.done = false;
    s.sink = sink;
  }
  const int r = api_.submit_transfer(s.transfer);
  if (r != 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    // libusb makes no callback for a failed submission, so the claim is undone here.
    s.busy = false;
    s.sink = nullptr;
    BCAM_LOG_ERROR("SubmitBulkIn", "libusb_submit_transfer, err = %d", r);
    return ErrorResult(r);
  }
  return {};
}

UsbIoResult LibusbTransport::SubmitBulkIn(uint8_t endpoint, uint32_t slot, void* buffer, uint32_t length,
                                          UsbCompletionSink& sink) {
  if (slot >= kUsbMaxReadSlots) {
    UsbIoResult r = NotOpen();
    r.hr = BRISOMATCAM_E_INVALIDARG;
    return r;
  }
  return Submit(slot, endpoint, buffer, length, &sink);
}

// Blocks until the transfer has ended. A null stop leaves no way to cancel from here, so the wait
// then has no limit of its own.
UsbIoResult LibusbTransport::BulkRead(uint8_t endpoint, void* buffer, uint32_t length, port::Event* stop) {
  if (!handle_) return NotOpen();
  const UsbIoResult submitted = Submit(kPipeReadSlot, endpoint, buffer, length, nullptr);
  if (!submitted.ok()) return submitted;
  Slot& s = slots_[kPipeReadSlot];
  std::unique_lock<std::mutex> lock(mutex_);
  bool cancelled = false;
  while (!s.done) {
    port::WaitFor(cv_, lock, kStopSliceMs, [&] { return s.done; });
    if (s.done) break;
    if (stop && stop->IsSet()) {
      lock.unlock();
      // Cancelling does not end the wait: the buffer belongs to the transfer until its callback
      // has set done. The lock is released because that callback needs it.
      api_.cancel_transfer(s.transfer);
      if (!cancelled && LogDebugOn()) LogPrintf("%s: cancel", "bReadPipe");
      cancelled = true;
      lock.lock();
    }
  }
  UsbIoResult r = s.result;
  lock.unlock();
  if (r.ok()) return r;
  BCAM_LOG_ERROR("bReadPipe", "status = %u(%s)", unsigned(s.transfer->status),
                 LibusbTransferStatusName(int(s.transfer->status)));
  // A stalled pipe is cleared at once while the camera runs, so that the
  // next read can succeed.
  if (r.status == UsbIoStatus::Stall && !(stop && stop->IsSet())) {
    BCAM_LOG_ERROR("bReadPipe", "clear halt = %u", unsigned(endpoint & 0x7F));
    api_.clear_halt(handle_, endpoint);
  }
  // A read that was started and ended badly reads as an unexpected failure.
  r.hr = BRISOMATCAM_E_UNEXPECTED;
  return r;
}

UsbIoResult LibusbTransport::BulkWrite(uint8_t endpoint, const void* data, uint32_t length) {
  if (!handle_) return NotOpen();
  BCAM_LOG_VERBOSE("bWritePipe", "%u, %p, %u", unsigned(endpoint), data, length);
  int written = 0;
  // The cast is needed by libusb's signature; an OUT transfer only reads the data. A time-out of 0
  // waits without limit.
  const int r = api_.bulk_transfer(handle_, endpoint, static_cast<unsigned char*>(const_cast<void*>(data)), int(length),
                                   &written, 0);
  if (r != 0) {
    UsbIoResult e = ErrorResult(r);
    e.transferred = uint32_t(written);
    return e;
  }
  UsbIoResult ok;
  ok.transferred = uint32_t(written);
  return ok;
}

// A negative endpoint selects all pipes. The transfers are collected under the lock and cancelled
// after it is released, so OnTransfer is never held up by the libusb calls.
void LibusbTransport::CancelAll(int endpoint) {
  libusb_transfer* busy[kUsbMaxReadSlots + 1];
  size_t n = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& s : slots_)
      if (s.busy && (endpoint < 0 || s.transfer->endpoint == endpoint)) busy[n++] = s.transfer;
  }
  // A transfer that completed meanwhile answers "not found"; nothing to do.
  for (size_t i = 0; i < n; ++i) api_.cancel_transfer(busy[i]);
}

void LibusbTransport::WaitIdle(int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns after timeoutMs even if something is still in flight, and does not tell the caller
  // which case it was.
  port::WaitFor(cv_, lock, timeoutMs, [this] {
    if (delivering_ > 0) return false;
    for (const Slot& s : slots_)
      if (s.busy) return false;
    return true;
  });
}

// Returns once cancellation is requested; the reads come back later through their sinks. The
// endpoint must carry its direction bit as at submission, 0x82 rather than 0x02 for an IN pipe.
UsbIoResult LibusbTransport::AbortPipe(uint8_t endpoint) {
  if (!handle_) return NotOpen();
  CancelAll(endpoint);
  return {};
}

UsbIoResult LibusbTransport::ResetPipe(uint8_t endpoint) {
  if (!handle_) return NotOpen();
  if (LogErrorOn()) LogPrintf("%s", "ResetPipe");
  const int r = api_.clear_halt(handle_, endpoint);
  if (r == 0) return {};
  BCAM_LOG_ERROR("ResetPipe", "libusb_clear_halt, err = %d", r);
  UsbIoResult e = ErrorResult(r);
  // ErrorResult reports a missing device as Failure; here it gets the distinct status.
  if (r == LIBUSB_ERROR_NO_DEVICE) e.status = UsbIoStatus::NoDevice;
  return e;
}

bool LibusbTransport::IsDeviceGone(const UsbIoResult& failure) {
  // Both forms occur: finished transfers carry the NoDevice status, while failed submissions carry
  // only the error number.
  return failure.status == UsbIoStatus::NoDevice || failure.osError == uint32_t(-LIBUSB_ERROR_NO_DEVICE);
}

HRESULT LibusbTransport::ResetPort() {
  if (!handle_) return BRISOMATCAM_E_UNEXPECTED;
  // libusb answers "not found" when the device has to be enumerated anew after the reset; that
  // reads as a failure here, and the old handle is no longer usable.
  return LibusbErrorToHresult(api_.reset_device(handle_));
}

UsbReadBuffer LibusbTransport::AllocReadBuffer(uint32_t index, uint32_t size, bool zeroCopy) {
  UsbReadBuffer b;
  if (size == 0) return b;
  // Device memory is only an attempt: if libusb has none to give, the heap allocation below is
  // used.
  if (zeroCopy && ZeroCopySupported() && size % 512 == 0 && handle_) {
    b.data = api_.dev_mem_alloc(handle_, size);
    if (b.data) {
      b.size = size;
      b.deviceMemory = true;
      BCAM_LOG_DEBUG("bOpenDevice", "devmem[%d] = %p, size = %u", int(index), static_cast<void*>(b.data), size);
      return b;
    }
  }
  // aligned_alloc wants a multiple of the alignment: a size of 5000 is rounded up to 5120, while
  // the buffer still reports 5000.
  const size_t rounded = (size_t(size) + 1023) / 1024 * 1024;
  b.data = static_cast<uint8_t*>(std::aligned_alloc(1024, rounded));
  if (!b.data) {
    BCAM_LOG_ERROR("bOpenDevice", "no memory for buffer %u, size = %u", index, size);
    return b;
  }
  b.size = size;
  return b;
}

// The deviceMemory flag picks the matching release call. Device memory needs the handle, so it has
// to be freed before the transport closes. Clearing the record makes a second call do nothing.
void LibusbTransport::FreeReadBuffer(UsbReadBuffer& buffer) {
  if (buffer.data) {
    if (buffer.deviceMemory && handle_)
      api_.dev_mem_free(handle_, buffer.data, buffer.size);
    else if (!buffer.deviceMemory)
      std::free(buffer.data);
  }
  buffer = UsbReadBuffer{};
}

uint8_t* LibusbTransport::ProvideReadBuffer(uint32_t slot, uint32_t size, bool zeroCopy) {
  if (slot >= kUsbMaxReadSlots || !handle_) return nullptr;
  // Frees the slot's earlier buffer first, so its old pointer becomes invalid and no read may
  // still be using it.
  FreeReadBuffer(provided_[slot]);
  provided_[slot] = AllocReadBuffer(slot, size, zeroCopy);
  return provided_[slot].data;
}

void LibusbTransport::ReleaseReadBuffer(uint32_t slot) {
  if (slot < kUsbMaxReadSlots) FreeReadBuffer(provided_[slot]);
}

UsbFrameReader* LibusbTransport::FrameReader() {
  // One reader can serve all transports because each Grab keeps its state in its own context.
  static AsyncFrameGrab reader;
  return &reader;
}

// Runs during static initialisation through kLibusbInstalled, so it must not depend on objects
// that other source files construct dynamically.
void InstallLibusbTransport() {
  SetUsbTransportFactory(
      [](const IdText& path) -> std::unique_ptr<UsbTransport> { return std::make_unique<LibusbTransport>(path); });
}

}  // namespace bcam

namespace bcam {
namespace {
// The Linux build carries its USB cameras on libusb from the start.
const bool kLibusbInstalled = (InstallLibusbTransport(), true);
}  // namespace
}  // namespace bcam
