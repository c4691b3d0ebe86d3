// The GenTL stream engine: start sequence, loop and teardown.
#include "gentl/stream/engine.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "gentl/api/hresult.h"
#include "gentl/loading/module.h"
#include "port/thread.h"

namespace bcam {

namespace {

constexpr uint64_t kEventWaitMs = 20;
constexpr size_t kStreamIdSize = 256;

}  // namespace

// Keeps a reference to the module's function table, not a copy, so the module must outlive the
// engine.
CtiEng::CtiEng(const CtiModule& module, DEV_HANDLE device, std::string id, const std::vector<CtiStreamBuffer>& buffers,
               CtiStreamHost host)
    : f_(module.Functions()), matrox_(module.Vendor().matrox), id_(std::move(id)), host_(std::move(host)) {
  Start(device, buffers);
}

void CtiEng::Start(DEV_HANDLE device, const std::vector<CtiStreamBuffer>& buffers) {
  const char* id = id_.c_str();
  BCAM_LOG_DEBUG("CtiEng", "id = %s", id);
  // Records the failure for Status(); each caller returns right after it, leaving the opened
  // handles to the destructor.
  const auto fail = [&](const char* step, GC_ERROR err) {
    BCAM_LOG_DEBUG("CtiEng", "%s, err = %d, id = %s", step, int(err), id);
    status_ = cti_hresult(err);
  };
  char streamId[kStreamIdSize] = {};
  size_t size = sizeof streamId;
  if (const GC_ERROR err = f_.DevGetDataStreamID(device, 0, streamId, &size); err != GC_ERR_SUCCESS)
    return fail("DevGetDataStreamID", err);
  // Ends the text even if the producer filled all 256 bytes.
  streamId[kStreamIdSize - 1] = 0;
  if (const GC_ERROR err = f_.DevOpenDataStream(device, streamId, &stream_); err != GC_ERR_SUCCESS) {
    // Null again whatever the failed call wrote, since the destructor closes the stream when this
    // handle is not null.
    stream_ = nullptr;
    return fail("DevOpenDataStream", err);
  }
  if (const GC_ERROR err = f_.GCRegisterEvent(stream_, EVENT_NEW_BUFFER, &event_); err != GC_ERR_SUCCESS) {
    event_ = nullptr;
    return fail("GCRegisterEvent", err);
  }
  // The first buffer's capacity stands for all: 1000 bytes against a payload of 1200 ends the
  // start with kCtiPayloadTooLarge, before anything is announced. With no buffers the capacity
  // counts as 0.
  if (matrox_) {
    uint64_t payload = 0;
    size_t bytes = sizeof payload;
    INFO_DATATYPE type = 0;
    const GC_ERROR err = f_.DSGetInfo(stream_, STREAM_INFO_PAYLOAD_SIZE, &type, &payload, &bytes);
    const uint64_t capacity = buffers.empty() ? 0 : buffers[0].capacity;
    if (err != GC_ERR_SUCCESS || capacity < payload) {
      BCAM_LOG_DEBUG("CtiEng", "DSGetInfo, err = %d, id = %s, ibuf = %lld, buffer = %lld", int(err), id,
                     static_cast<long long>(capacity), static_cast<long long>(payload));
      status_ = err != GC_ERR_SUCCESS ? cti_hresult(err) : kCtiPayloadTooLarge;
      return;
    }
  }
  for (const CtiStreamBuffer& b : buffers) {
    BUFFER_HANDLE handle = nullptr;
    if (const GC_ERROR err = f_.DSAnnounceBuffer(stream_, b.data, b.capacity, b.user, &handle); err != GC_ERR_SUCCESS)
      return fail("DSAnnounceBuffer", err);
    f_.DSQueueBuffer(stream_, handle);
    // Pushed together so that one index names the same buffer in both vectors and in the host's
    // frame call.
    handles_.push_back(handle);
    users_.push_back(b.user);
  }
  if (const GC_ERROR err = f_.DSStartAcquisition(stream_, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
      err != GC_ERR_SUCCESS)
    return fail("DSStartAcquisition", err);
  thread_ = std::thread([this] {
    // Stored by the thread itself before the loop, so OnEngineThread() is already right in the
    // first host call.
    threadId_.store(std::this_thread::get_id());
    loop();
  });
}

CtiEng::~CtiEng() {
  BCAM_LOG_DEBUG("~CtiEng", "id = %s", id_.c_str());
  if (thread_.joinable()) {
    // Must come before the join: the loop ends when the gate answers false, so a join without it
    // could wait without end.
    if (host_.stop) host_.stop();
    if (OnEngineThread())
      thread_.detach();
    else
      thread_.join();
  }
  if (stream_ != nullptr) {
    f_.DSStopAcquisition(stream_, ACQ_STOP_FLAGS_KILL);
    if (event_ != nullptr) f_.GCUnregisterEvent(stream_, EVENT_NEW_BUFFER);
    f_.DSClose(stream_);
  }
}

int64_t CtiEng::IndexOf(const void* user) const {
  if (user == nullptr) return -1;
  const auto it = std::find(users_.begin(), users_.end(), user);
  return it == users_.end() ? -1 : int64_t(it - users_.begin());
}

// Judges a delivered buffer by what the producer can tell; a missing function or a failed query
// counts as complete, so a producer without this information still delivers frames.
bool CtiEng::Complete(BUFFER_HANDLE handle) const {
  if (f_.DSGetBufferInfo == nullptr) return true;
  uint8_t incomplete = 0;
  size_t size = sizeof incomplete;
  INFO_DATATYPE type = 0;
  if (f_.DSGetBufferInfo(stream_, handle, BUFFER_INFO_IS_INCOMPLETE, &type, &incomplete, &size) == GC_ERR_SUCCESS &&
      incomplete != 0)
    return false;
  const uint64_t wanted = host_.frameBytes ? host_.frameBytes() : 0;
  if (wanted == 0) return true;
  size_t filled = 0;
  size = sizeof filled;
  if (f_.DSGetBufferInfo(stream_, handle, BUFFER_INFO_SIZE_FILLED, &type, &filled, &size) != GC_ERR_SUCCESS)
    return true;
  // With 1000 bytes wanted, 999 filled is short and 1000 or more is complete.
  return filled >= wanted;
}

void CtiEng::loop() {
  BCAM_LOG_DEBUG("loop", "<--");
  while (host_.pass()) {
    EVENT_NEW_BUFFER_DATA data{};
    size_t size = sizeof data;
    const GC_ERROR err = f_.EventGetData(event_, &data, &size, kEventWaitMs);
    // Not an error: going back to the gate lets a stop take effect within one wait.
    if (err == GC_ERR_TIMEOUT) continue;
    if (err != GC_ERR_SUCCESS) {
      BCAM_LOG_DEBUG("loop", "EventGetData, err = %d, id = %s", int(err), id_.c_str());
      if (host_.event) host_.event(kCtiStreamErrorEvent);
      break;
    }
    // The user pointer is used only when the producer filled the whole structure; another size is
    // treated like an unknown buffer.
    const int64_t index = size == sizeof data ? IndexOf(data.pUserPointer) : -1;
    if (index < 0) {
      BCAM_LOG_ERROR("loop", "unknown buffer, user = %p, size = %zu, id = %s", data.pUserPointer, size, id_.c_str());
      continue;
    }
    if (!Complete(handles_[size_t(index)])) {
      lost_.fetch_add(1);
      BCAM_LOG_DEBUG("loop", "incomplete, %lld, id = %s", static_cast<long long>(index), id_.c_str());
      f_.DSQueueBuffer(stream_, handles_[size_t(index)]);
      continue;
    }
    host_.frame(uint32_t(index));
  }
  // Reached by both ways out, the gate and an event error.
  if (host_.left) host_.left();
  BCAM_LOG_DEBUG("loop", "-->");
}

GC_ERROR CtiEng::Requeue(uint32_t index) const {
  // The vector no longer changes once the thread has started, so reading it here needs no lock.
  if (index >= handles_.size()) return GC_ERR_INVALID_INDEX;
  return f_.DSQueueBuffer(stream_, handles_[index]);
}

void CtiEng::priority(int level) {
  if (level < 0 || level > 3 || !thread_.joinable()) return;
  port::SetThreadPriorityLevel(thread_.native_handle(), level);
}

}  // namespace bcam
