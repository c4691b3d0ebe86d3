/*
 * Runs a thread that handles libusb hot-plug events and folds a burst of them into one user
 * callback. OnHotPlug only notes the time and sets a flag; Run makes the call once no accepted
 * event has come for kHotPlugQuietMs. HotPlugStart changes nothing while a registration is
 * current, so another callback needs a stop first. The thread shares ownership of its
 * Registration, which therefore outlives a stop made from inside the callback.
 */
#include "foundation/enumeration/hot_plug.h"

#include <libusb.h>

#include <atomic>
#include <memory>
#include <thread>

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "port/clock.h"

namespace bcam {
namespace {

// One registration: what its thread reads. The thread holds it until it ends.
struct Registration {
  libusb_context* ctx = nullptr;
  libusb_hotplug_callback_handle handle = -1;
  bool registered = false;
  std::atomic<BrisomatcamHotPlugCallback> callback{nullptr};
  void* userCtx = nullptr;
  std::atomic<bool> running{false};
  // 1 while an accepted event waits to be reported. Ten events in a row still leave it at 1 and
  // lead to one callback.
  std::atomic<int> pending{0};
  std::atomic<int64_t> lastEventMs{0};
};

std::shared_ptr<Registration> g_current;
std::thread g_thread;
std::atomic<uint64_t> g_slices{0};
std::atomic<uint64_t> g_events{0};
std::atomic<libusb_context*> g_wakeCtx{nullptr};

bool Supported(uint16_t vid, uint16_t pid) {
  if (pid == 0) return false;
  const size_t rows = NamedRowCount();
  for (size_t r = 0; r < rows; ++r) {
    const ModelRow& row = ModelRowAt(r);
    // Rows without a model_class do not count, so a device that matches only those raises no
    // event.
    if (row.model_class != nullptr && UsbModelMatch(vid, pid, row)) return true;
  }
  return false;
}

int LIBUSB_CALL OnHotPlug(libusb_context*, libusb_device* dev, libusb_hotplug_event, void* user) {
  auto* reg = static_cast<Registration*>(user);
  libusb_device_descriptor d{};
  // libusb answers from its stored copy of the descriptor, so this also works for a device that
  // has just left.
  if (libusb_get_device_descriptor(dev, &d) == 0 && Supported(d.idVendor, d.idProduct)) {
    reg->lastEventMs.store(port::NowMs());
    reg->pending.store(1);
    g_events.fetch_add(1);
  }
  // A non-zero result would make libusb drop the registration.
  return 0;
}

void Run(std::shared_ptr<Registration> reg) {
  while (reg->running.load()) {
    // The whole slice goes into the microseconds field, so kHotPlugSliceMs has to stay below 1000.
    timeval tv{0, long(kHotPlugSliceMs * 1000)};
    libusb_handle_events_timeout_completed(reg->ctx, &tv, nullptr);
    g_slices.fetch_add(1);
    // A stop may have come during the wait; leave before a callback is considered.
    if (!reg->running.load()) break;
    int one = 1;
    // Each accepted event restarts the quiet time. The exchange takes the flag only if it is still
    // set, so one burst is reported once and a flag cleared by a stop is not reported.
    if (port::NowMs() - reg->lastEventMs.load() >= kHotPlugQuietMs && reg->pending.compare_exchange_strong(one, 0)) {
      const BrisomatcamHotPlugCallback cb = reg->callback.load();
      if (cb) cb(reg->userCtx);
    }
  }
}

}  // namespace

void HotPlugStop() {
  std::shared_ptr<Registration> reg = std::move(g_current);
  g_current.reset();
  if (!reg) return;
  reg->running.store(false);
  reg->pending.store(0);
  reg->callback.store(nullptr);
  g_wakeCtx.store(nullptr);
  if (g_thread.joinable()) {
    // A stop called from the callback runs on g_thread, and a thread cannot join itself; it is
    // detached and leaves Run through the cleared running flag.
    if (g_thread.get_id() == std::this_thread::get_id()) {
      g_thread.detach();
    } else {
      // Ends the current wait in libusb early, so the join need not sit out the slice.
      libusb_interrupt_event_handler(reg->ctx);
      g_thread.join();
    }
  }
  if (reg->registered) libusb_hotplug_deregister_callback(reg->ctx, reg->handle);
  reg->handle = -1;
  reg->registered = false;
  // The thread of a stop from inside the callback touches the context no
  // more once its callback returns: it sees running cleared first.
  libusb_exit(reg->ctx);
  reg->ctx = nullptr;
}

void HotPlugStart(BrisomatcamHotPlugCallback callback, void* ctx) {
  if (LogDebugOn()) LogApiArgs("Api_HotPlug", "%p, %p", reinterpret_cast<void*>(callback), ctx);
  if (callback == nullptr) {
    HotPlugStop();
    return;
  }
  if (g_current) return;
  auto reg = std::make_shared<Registration>();
  if (libusb_init(&reg->ctx) != 0) return;
  reg->callback.store(callback);
  reg->userCtx = ctx;
  const int events = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
  if (libusb_hotplug_register_callback(reg->ctx, events, 0, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                       LIBUSB_HOTPLUG_MATCH_ANY, &OnHotPlug, reg.get(), &reg->handle) == LIBUSB_SUCCESS)
    reg->registered = true;
  // Has to be set before the thread starts, or Run would end at its first check.
  reg->running.store(true);
  g_current = reg;
  g_wakeCtx.store(reg->ctx);
  if (g_thread.joinable()) g_thread.join();  // a thread that stopped itself earlier
  g_thread = std::thread(Run, reg);
}

namespace hotplug_detail {
uint64_t Slices() { return g_slices.load(); }
uint64_t Events() { return g_events.load(); }
void Wake() {
  if (libusb_context* c = g_wakeCtx.load()) libusb_interrupt_event_handler(c);
}
}  // namespace hotplug_detail

}  // namespace bcam
