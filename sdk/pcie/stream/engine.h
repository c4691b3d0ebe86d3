// PciEng: the stream of an open, streaming grabber camera, from the start of
// streaming to its stop.
//
// Construction opens the stream file, writes the mode block (tap geometry,
// Camera Link configuration and sample depth of the current raw format) and
// FPGA command 14; without a failure the thread starts. Status() is the
// stream file's open failure, else the result of command 14. Destruction
// stops the gate, joins the thread (detaches it when destroyed on it), then
// sends command 12 (also after a failed start) and closes the file.
//
// The thread, each round: the host's gate; a free buffer from the host (none:
// a short wait on the clock, the gate checked again); one read of the
// stream file into it. A read is handed over as a frame only when it holds
// exactly the host's frame size; a zero-byte read (the driver's time-out)
// goes back unfilled, a short or long one too and counts as lost. A failed read goes back unfilled, logs one
// line per run of failures and waits 10 ms on the clock before the next.
//
// Threads: the creating thread owns the object; the engine's thread calls
// the host. Log tags: "PciEng", "WriteMode", "loop", "~PciEng".
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "brisomatcam.h"
#include "pcie/record/pci_cam.h"
#include "pcie/stream/stream_file.h"
#include "tl/description/port.h"

namespace bcam::pcie {

// A buffer of the host's: where the frame goes and the bytes of a whole one.
struct StreamSlot {
  void* token = nullptr;  // the host's buffer; null: none
  void* data = nullptr;
  uint32_t capacity = 0;
  uint32_t frameBytes = 0;
};

struct PciStreamHost {
  std::function<bool()> pass;  // the gate before each round: false to leave
  std::function<void()> stop;  // makes the gate answer false, waking a parked thread
  std::function<StreamSlot()> get;
  std::function<void(const StreamSlot&, bool filled)> deliver;
};

inline constexpr uint32_t kStreamPollMs = 20;
inline constexpr uint32_t kNoBufferWaitMs = 5;
inline constexpr uint32_t kFailedReadWaitMs = 10;

// Sample depth in bits of a raw-format code (8 outside the table, logged).
uint8_t SampleDepth(uint8_t rawCode);
// The 12 parameter bytes of the mode block.
void ModeParams(uint32_t tap, uint32_t cl, uint8_t bits, uint8_t (&params)[12]);

class PciEng {
 public:
  // `read`: the camera object's register port; `rawCode`: its current raw format.
  PciEng(std::shared_ptr<PciCam> record, const PortReadFn& read, uint8_t rawCode, PciStreamHost host);
  ~PciEng();
  PciEng(const PciEng&) = delete;
  PciEng& operator=(const PciEng&) = delete;

  HRESULT Status() const { return status_; }
  bool OnEngineThread() const { return thread_.joinable() && std::this_thread::get_id() == thread_.get_id(); }
  std::thread::native_handle_type NativeThread() { return thread_.native_handle(); }
  // Reads the stream file gave that were no whole frame.
  uint64_t Lost() const { return state_->lost.load(); }
  bool Flush();

 private:
  // What the thread uses: kept by the thread too, so that an engine
  // destroyed from one of its own host calls leaves the loop something to
  // end on (the gate, stopped by then, is passed before the file is used).
  struct State {
    PciStreamHost host;
    std::unique_ptr<StreamFile> file;
    std::atomic<uint64_t> lost{0};
    // The waits of the thread end early at destruction.
    std::mutex mutex;
    std::condition_variable woken;
    bool ending = false;  // under mutex
    void Wait(int64_t ms);
  };
  static void loop(const std::shared_ptr<State>& state);
  uint32_t FeatureValue(const PortReadFn& read, const char* name) const;

  std::shared_ptr<PciCam> record_;
  std::shared_ptr<State> state_;
  HRESULT status_ = BRISOMATCAM_S_OK;
  std::thread thread_;
};

}  // namespace bcam::pcie
