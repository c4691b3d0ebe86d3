// pull_image and pull_stillimage: the caller's take of a delivered frame from
// the video or still queue of the back buffers, with the bit-depth check and
// the copy into the caller's buffer at the caller's row pitch.
//
// A pull runs on the caller's thread inside the busy gate, so that a stop
// waits for it before it frees the back buffers. The queue is touched only
// under the back-buffer mutex; the pixels are copied after the record left
// the queue, so no lock is held while copying. A pull with a wait sleeps on
// the back-buffer condition until a frame is queued or the stream ends.
#include <cstring>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "port/clock.h"

namespace bcam {

namespace {

const char* PullName(bool still) { return still ? "pull_stillimage" : "pull_image"; }

// Channels of the output formats 0..5 (rgb24, rgb48, rgb32, gray8, gray16, rgb64).
constexpr uint32_t kOutputChannels[6] = {3, 3, 4, 1, 1, 4};

// Converts one row of `width` pixels between two layouts of the same sample
// size `n` (1 or 2 bytes): `from` and `to` channels each 1, 3 or 4. Samples
// are moved bytewise, so the caller's rows need no alignment.
void ConvertRow(const uint8_t* src, uint32_t from, uint8_t* dst, uint32_t to, uint32_t width, uint32_t n) {
  if (from == to) {
    std::memcpy(dst, src, size_t(width) * from * n);
    return;
  }
  for (uint32_t x = 0; x < width; ++x, src += from * n, dst += to * n) {
    if (to == 1) {
      std::memcpy(dst, src, n);
    } else if (from == 1) {  // grey into colour: the sample three times, a fourth channel kept
      std::memcpy(dst, src, n);
      std::memcpy(dst + n, src, n);
      std::memcpy(dst + 2 * n, src, n);
    } else {  // rgb32 <-> rgb24, rgb64 <-> rgb48: the first three samples
      std::memcpy(dst, src, 3 * n);
      // rgb24 into rgb32 clears the fourth byte; rgb48 into rgb64 keeps it.
      if (to == 4 && n == 1) dst[3] = 0;
    }
  }
}

}  // namespace

HRESULT BaseImpl::CheckBits(int& bits, uint32_t e) {
  const bool eightBitOutput = e == 0 || e == 2 || e == 3;
  const bool deepOutput = e == 1 || e == 4 || e == 5;
  if (bits == 0) {
    if (e >= 6) {
      BCAM_LOG_ERROR("CheckBits", "invalidarg, e = %u", e);
      return BRISOMATCAM_E_INVALIDARG;
    }
    bits = static_cast<int>(OutputFormatBits(e));
    return BRISOMATCAM_S_OK;
  }
  bool allowed;
  if (bits == 8 || bits == 24 || bits == 32) {
    allowed = eightBitOutput;
  } else if (bits == 16 || bits == 48 || bits == 64) {
    allowed = deepOutput;
  } else {
    BCAM_LOG_ERROR("CheckBits", "invalidarg, bits = %d", bits);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (!allowed) {
    BCAM_LOG_ERROR("CheckBits", "invalidarg, e = %u, bits = %d", e, bits);
    return BRISOMATCAM_E_INVALIDARG;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::pull_image(unsigned waitMs, void* data, int bits, int rowPitch,
                                              VaskcamFrameHeader* header) {
  return PullWait(false, waitMs, data, bits, rowPitch, header);
}

HRESULT BRISOMATCAM_CALL BaseImpl::pull_stillimage(unsigned waitMs, void* data, int bits, int rowPitch,
                                                   VaskcamFrameHeader* header) {
  return PullWait(true, waitMs, data, bits, rowPitch, header);
}

// Waits on the back-buffer condition for the frame's arrival (the pipeline
// thread signals it when it queues a frame, stopThread when the stream ends),
// on the clock, until t milliseconds have passed since the first attempt.
HRESULT BaseImpl::PullWait(bool still, unsigned waitMs, void* data, int bits, int rowPitch,
                           VaskcamFrameHeader* header) {
  if (waitMs == 0) return PullOnce(still, data, bits, rowPitch, header, true);
  const int64_t deadline = port::NowMs() + int64_t(waitMs);
  const BackBuffers::Queue q = still ? BackBuffers::Still : BackBuffers::Video;
  for (;;) {
    const HRESULT hr = PullOnce(still, data, bits, rowPitch, header, false);
    if (hr != BRISOMATCAM_E_PENDING) return hr;
    std::unique_lock<std::mutex> hold(back_.mutex);
    const bool ready =
        port::WaitUntilMs(back_.cv, hold, deadline, [&] { return !back_.queue(q).empty() || !running || !eventLoop; });
    if (!ready && port::NowMs() >= deadline) break;
  }
  BCAM_LOG_ERROR(PullName(still), "timeout, %u", waitMs);
  return BRISOMATCAM_E_TIMEOUT;
}

HRESULT BaseImpl::PullOnce(bool still, void* data, int bits, int rowPitch, VaskcamFrameHeader* header, bool singleTry) {
  const char* name = PullName(still);
  if (!running || !eventLoop) {
    BCAM_LOG_ERROR(name, "unexpected");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  const BackBuffers::Queue q = still ? BackBuffers::Still : BackBuffers::Video;
  if (data == nullptr) {  // a query: the next frame's header, the frame stays
    std::lock_guard<std::mutex> hold(back_.mutex);
    const std::deque<BackBuffer>& queue = back_.queue(q);
    if (!queue.empty()) {
      if (header != nullptr) *header = queue.front().header;
      return BRISOMATCAM_S_OK;
    }
    if (singleTry && LogDebugOn()) LogPrintf("%s: pending", "peekbuffer");
    return BRISOMATCAM_E_PENDING;
  }

  HRESULT hr = BRISOMATCAM_E_UNEXPECTED;
  if (busyGate_.Enter()) {
    BackBuffer record;
    bool took = false;
    hr = PullBuffer(still, record, data, bits, rowPitch, header, took);
    if (took && (record.data != nullptr || record.front != nullptr)) {
      back_.recycle(record);
      back_.cv.notify_all();  // the pipeline may wait for this record
      if (hr >= 0) (still ? pulledStills : pulledImages)++;
    }
    busyGate_.Leave();
  }

  if (hr >= 0) {
    if (LogDetailOn()) {
      if (still)
        LogPrintf("%s: hr = 0x%08x, ok = %u", name, unsigned(hr), pulledStills.load());
      else if (header != nullptr && (header->flag & FRAME_FLAG_SEQ))
        LogPrintf("%s: ok = %u, seq = %u, ts = %llu", name, pulledImages.load(), header->seq,
                  static_cast<unsigned long long>(header->timestamp));
      else
        LogPrintf("%s: ok = %u", name, pulledImages.load());
    }
  } else if ((hr != BRISOMATCAM_E_PENDING || singleTry) && LogErrorOn()) {
    LogPrintf("%s: failed, 0x%08x", name, unsigned(hr));
  }
  return hr;
}

HRESULT BaseImpl::PullBuffer(bool still, BackBuffer& record, void* data, int bits, int rowPitch,
                             VaskcamFrameHeader* header, bool& took) {
  const uint32_t e = layer_->rgbFormat;
  // A refused video frame stays queued; a refused still is consumed.
  if (!still) {
    const HRESULT hr = CheckBits(bits, e);
    if (hr < 0) return hr;
  }
  {
    std::lock_guard<std::mutex> hold(back_.mutex);
    std::deque<BackBuffer>& queue = back_.queue(still ? BackBuffers::Still : BackBuffers::Video);
    if (queue.empty()) return BRISOMATCAM_E_PENDING;
    record = queue.front();
    queue.pop_front();
    took = true;
  }
  if (still) {
    const HRESULT hr = CheckBits(bits, e);
    if (hr < 0) return hr;
  }
  const uint32_t w = record.header.width;
  const uint32_t h = record.header.height;
  const uint8_t* src = record.front != nullptr ? record.front->data : record.data;
  if (src == nullptr || w == 0 || h == 0) return BRISOMATCAM_E_PENDING;
  if (header != nullptr) *header = record.header;

  uint8_t* out = static_cast<uint8_t*>(data);
  if (record.raw) {
    const size_t row = size_t(w) * PixelFormatBytes(record.pixelFormat);
    if (rowPitch == 0 || rowPitch == -1) rowPitch = static_cast<int>(row);
    if (rowPitch < 0 || size_t(rowPitch) < row) {
      BCAM_LOG_ERROR("pullbuffer", "bad, rowpitch = %d", rowPitch);
      return BRISOMATCAM_E_INVALIDARG;
    }
    for (uint32_t y = 0; y < h; ++y) std::memcpy(out + size_t(y) * rowPitch, src + size_t(y) * row, row);
    return BRISOMATCAM_S_OK;
  }

  const uint32_t B = OutputFormatBits(e);
  const size_t tight = size_t(w) * bits / 8;
  size_t pitch;
  if (rowPitch == 0) {
    pitch = RowStride(w, bits);
  } else if (rowPitch == -1) {
    pitch = tight;
  } else if (rowPitch > 0 && size_t(rowPitch) >= tight) {
    pitch = size_t(rowPitch);
  } else {
    BCAM_LOG_ERROR("pullbuffer", "bad, rowpitch = %d", rowPitch);
    return BRISOMATCAM_E_INVALIDARG;
  }
  const size_t srcStride = RowStride(w, B);
  const uint32_t sampleBytes = (e == 1 || e == 4 || e == 5) ? 2 : 1;
  const uint32_t from = kOutputChannels[e];
  const uint32_t to = uint32_t(bits) / (8 * sampleBytes);
  for (uint32_t y = 0; y < h; ++y) ConvertRow(src + y * srcStride, from, out + y * pitch, to, w, sampleBytes);
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
