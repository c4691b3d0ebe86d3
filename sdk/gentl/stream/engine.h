// CtiEng: the frames of one GenTL data stream, moved into the camera
// object's front buffers without a copy.
//
// The constructor runs the start: the stream of the open device, its
// new-buffer event, (Matrox) the payload check, every buffer announced and
// queued, the acquisition started, then the thread. Status() is 0 after a
// complete start, else the first failure (no thread runs then; what was
// opened is closed by the destructor).
//
// The thread waits on the event in 20-ms rounds and passes the gate of the
// host before each round; a filled buffer goes to the host's frame call with
// the index of its buffer. A buffer whose user pointer is none of the
// announced ones is logged and dropped; with the producer's fill
// information (DSGetBufferInfo) a buffer reported incomplete, or filled with
// fewer bytes than the host's frame size, is queued again at once and
// counted as lost. Any event error other than the time-out raises the
// host's error (event 129) once and ends the thread, which tells the host it
// left (so that a hold never waits for it).
//
// Destruction: the thread is stopped and joined (detached when destroyed on
// that thread), then DSStopAcquisition, GCUnregisterEvent, DSClose.
//
// Threads: the engine's thread runs the loop and the host's calls; the
// creating thread owns the object. Requeue may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "gentl/api/functions.h"

namespace bcam {

class CtiModule;

// A buffer to announce: its memory and capacity.
struct CtiStreamBuffer {
  void* data = nullptr;
  uint32_t capacity = 0;
  void* user = nullptr;  // what the producer hands back with it (not null)
};

// What the engine calls on the camera object.
struct CtiStreamHost {
  // The gate before each round: false to leave the loop.
  std::function<bool()> pass;
  // Makes the gate answer false from now on, waking a parked thread.
  std::function<void()> stop;
  // The loop has ended (for good).
  std::function<void()> left;
  // Buffer `index` was filled.
  std::function<void(uint32_t index)> frame;
  // The stream failed: the device event to raise.
  std::function<void(uint32_t event)> event;
  // The bytes a complete frame fills (0: not checked).
  std::function<uint64_t()> frameBytes;
};

inline constexpr uint32_t kCtiStreamErrorEvent = 129;
// The Matrox payload does not fit the front buffers.
inline constexpr HRESULT kCtiPayloadTooLarge = BRISOMATCAM_E_MORE_DATA;

class CtiEng {
 public:
  CtiEng(const CtiModule& module, DEV_HANDLE device, std::string id, const std::vector<CtiStreamBuffer>& buffers,
         CtiStreamHost host);
  ~CtiEng();
  CtiEng(const CtiEng&) = delete;
  CtiEng& operator=(const CtiEng&) = delete;

  HRESULT Status() const { return status_; }
  // The GenTL handle of every announced buffer (fewer than given when an
  // announcement failed).
  const std::vector<BUFFER_HANDLE>& Handles() const { return handles_; }
  DS_HANDLE Stream() const { return stream_; }
  // Queues buffer `index` again; the GenTL code (GC_ERR_INVALID_INDEX for an
  // index never announced).
  GC_ERROR Requeue(uint32_t index) const;
  // 0 normal, 1 above normal, 2 highest, 3 time critical; others nothing.
  void priority(int level);
  bool OnEngineThread() const { return std::this_thread::get_id() == threadId_.load(); }
  // Buffers given back to the producer unfilled (incomplete or short).
  uint64_t Lost() const { return lost_.load(); }

 private:
  void Start(DEV_HANDLE device, const std::vector<CtiStreamBuffer>& buffers);
  void loop();
  // The announced index of a delivered user pointer, or -1.
  int64_t IndexOf(const void* user) const;
  bool Complete(BUFFER_HANDLE handle) const;

  const CtiFunctions& f_;
  bool matrox_;
  std::string id_;
  CtiStreamHost host_;
  HRESULT status_ = 0;
  DS_HANDLE stream_ = nullptr;
  EVENT_HANDLE event_ = nullptr;
  std::vector<BUFFER_HANDLE> handles_;
  std::vector<const void*> users_;  // the user pointer of each announced buffer
  std::thread thread_;
  std::atomic<std::thread::id> threadId_{};
  std::atomic<uint64_t> lost_{0};
};

}  // namespace bcam
