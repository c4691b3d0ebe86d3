// OverlappedReads: the overlapped reads of one open device and the thread
// that hands their completions to the sinks.
//
// Each read slot (26 frame-pipe slots and one for the event pipe) owns an
// OVERLAPPED record with a manual-reset event. The transport prepares a slot,
// starts its read, and when the start completed at once or is pending it
// watches the slot; the watcher thread waits for the watched events (and its
// own wake event), fetches the finished read's result without waiting and
// calls the slot's sink. A slot is prepared again only after its completion
// was delivered.
//
// Owner: the transport that created it; Start at open, Stop at close. Lock:
// mutex_ only, never held while a sink runs or while the watcher waits.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/windows/usb/transport/win_usb_results.h"
#include "usb/transport/framing.h"
#include "usb/transport/transport.h"

namespace bcam {

class OverlappedReads {
 public:
  static constexpr uint32_t kPipeSlot = kUsbMaxReadSlots;  // the event-pipe read
  static constexpr uint32_t kSlots = kUsbMaxReadSlots + 1;

  // Fetches the result of a finished read without waiting.
  using Fetch = std::function<UsbIoResult(OVERLAPPED*)>;

  explicit OverlappedReads(Fetch fetch);
  ~OverlappedReads();
  OverlappedReads(const OverlappedReads&) = delete;
  OverlappedReads& operator=(const OverlappedReads&) = delete;

  // Creates the events and starts the watcher; false when the system gives
  // no event or thread.
  bool Start();
  // Ends the watcher; reads still watched are forgotten (their sinks hear
  // nothing more).
  void Stop();

  // The slot's record, cleared, its event reset.
  OVERLAPPED* Prepare(uint32_t slot);
  // Hands the started read of `slot` to the watcher.
  void Watch(uint32_t slot, UsbCompletionSink& sink);
  // Whether some read is watched.
  bool AnyWatched() const;

  // Prepares `slot`, starts its read with `start` (which answers 0 when the
  // read completed at once, ERROR_IO_PENDING when it is pending, else the
  // error) and watches it when it was started.
  template <class StartFn>
  UsbIoResult Submit(uint32_t slot, UsbCompletionSink& sink, StartFn start) {
    if (slot >= kSlots) return UsbFailureOfWin32(ERROR_INVALID_PARAMETER);
    const DWORD e = start(Prepare(slot));
    if (e != 0 && e != ERROR_IO_PENDING) return UsbFailureOfWin32(e);
    Watch(slot, sink);
    return UsbIoResult{};
  }

 private:
  void Run();

  const Fetch fetch_;
  mutable std::mutex mutex_;
  OVERLAPPED records_[kSlots] = {};
  HANDLE events_[kSlots] = {};
  UsbCompletionSink* sinks_[kSlots] = {};  // non-null: watched
  HANDLE wake_ = nullptr;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace bcam
