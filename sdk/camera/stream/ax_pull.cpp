// Video frames taken on a host's thread straight into its sample (a capture
// pin's streaming thread): the oldest filled front buffer is brought to
// sample form (geometry, unpacking, region cut, pre-processing) and either
// copied raw or run through the image pipeline with the sample as output.
// Stills are taken the same way (pull_axstill): the grab thread parked, the
// sensor switched to the still resolution, one frame read and processed by
// the model's single-frame path into the sample, and back to video.
//
// The frame is only written when it fits the sample: its bytes within the
// sample's length and, for processed frames, its size the one the sample's
// connection was made for, so a size change while a host is connected never
// writes past a sample or leaves rows that the host would misread.
//
// Locks: the pipeline gate's work lock while a frame or a still is in hand
// (a holder of the gate waits for it in WaitParked; the video and the still
// road never run the pipeline at once); the front-buffer lock inside
// pop_front and release_front.
#include <cstring>
#include <mutex>

#include "camera/object/base_impl.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "kernels/geometry/output_stage.h"
#include "pipeline/core/pipeline_settings.h"

namespace bcam {

namespace {
// How often a wait for the next frame looks at the host's wake event.
constexpr int64_t kWakeLookMs = 5;
}  // namespace

HRESULT BaseImpl::pull_ax(const AxSample& sample, const port::Event* wake, uint64_t* stamp) {
  if (grabResult < 0) return BRISOMATCAM_E_FAIL;
  if (!pipelineGate.Pass()) return 1;
  std::unique_lock<std::mutex> frame(pipelineGate.WorkLock());
  // A hold that came before the lock was taken: park in the next Pass.
  if (!pipelineGate.Running()) return 1;
  FrontBuffer* f = pop_front();
  if (f == nullptr) {
    frame.unlock();
    BCAM_LOG_VERBOSE("pull_ax", "%s", "wait front buffer");
    while (!frameFilled.Wait(kWakeLookMs)) {
      if ((wake != nullptr && wake->IsSet()) || !pipelineGate.Running() || grabResult < 0) break;
    }
    return 1;
  }
  uint32_t w, h;
  CamRect region;
  if (!PrepareDelivery(f, w, h, region)) {
    release_front(f);
    return 1;
  }
  const CamRect* regionArg = f->roiFlag ? &f->roi : nullptr;
  if (RawOutput()) {
    const size_t bytes = size_t(w) * h * PixelFormatBytes(f->pixelFormat);
    if (sample.data == nullptr || sample.length < bytes) {
      BCAM_LOG_ERROR("pull_ax", "bad buffer size, %d", int(sample.length));
      release_front(f);
      return BRISOMATCAM_E_FAIL;
    }
    std::memcpy(sample.data, f->data, bytes);
  } else {
    const uint32_t bits = OutputFormatBits(layer_->rgbFormat);
    uint32_t ow = w, oh = h;
    if (layer_->PipelineOutputFlags() & (kPlFlagRotate90 | kPlFlagRotate270)) std::swap(ow, oh);
    const size_t bytes = size_t(RowStride(ow, bits)) * oh;
    uint32_t fw, fh;
    FrameSize(fw, fh);
    if (regionArg == nullptr && !layer_->PipelineFits(fw, fh)) {
      // A pipeline built for another frame size (a change in progress):
      // the frame is left out, as the delivery does.
      const uint32_t n = ++badFrames;
      BCAM_LOG_ERROR("pull_ax", "bad size, %u x %u, dropped = %u", fw, fh, n);
      release_front(f);
      return 1;
    }
    const bool sized = sample.width == 0 || (sample.width == ow && sample.height == oh);
    if (sample.data == nullptr || bits == 0 || sample.length < bytes || !sized) {
      BCAM_LOG_ERROR("pull_ax", "bad buffer size, %d", int(sample.length));
      release_front(f);
      return BRISOMATCAM_E_FAIL;
    }
    if (callbacks.raw) {
      BrisomatcamRect rr{region.left, region.top, region.right, region.bottom};
      callbacks.raw(f->data, f->roiFlag ? &rr : nullptr, f->pixelFormat, callbacks.rawCtx);
    }
    if (!DoPipeLine(f->data, f->header, f->pixelFormat, sample.data, nullptr, regionArg, f->binFactor, false)) {
      // A flush's stop ended the run: nothing of this frame is delivered.
      release_front(f);
      return 1;
    }
    ClearRowPadding(sample.data, ow, oh, bits);
  }
  if (stamp != nullptr) *stamp = f->header.timestamp;
  release_front(f);
  ++axPulled;
  BCAM_LOG_VERBOSE("pull_ax", "ok = %u", axPulled);
  return 0;
}

HRESULT BaseImpl::pull_axstill(const AxSample& sample, const port::Event* wake) {
  if (grabResult < 0) return BRISOMATCAM_E_FAIL;
  if (!pipelineGate.Pass()) return 1;
  std::unique_lock<std::mutex> work(pipelineGate.WorkLock());
  if (!pipelineGate.Running()) return 1;
  const uint8_t still = stillResolution;
  const uint8_t preview = layer_->resolutionIndex;
  const bool raw = RawOutput();
  uint32_t w = 0, h = 0;
  layer_->StillFrameSize(still, w, h);
  if (!raw && (layer_->PipelineOutputFlags() & (kPlFlagRotate90 | kPlFlagRotate270))) std::swap(w, h);
  const uint32_t bits = raw ? 0 : 24;
  const size_t bytes = raw ? size_t(w) * h * PixelFormatBytes(layer_->pixelFormat) : size_t(RowStride(w, 24)) * h;
  if (sample.data == nullptr || sample.length < bytes || bytes == 0) {
    BCAM_LOG_ERROR("pull_axstill", "bad buffer size, %d", int(sample.length));
    return BRISOMATCAM_E_FAIL;
  }
  if (!interrupt_grab(true)) return BRISOMATCAM_E_FAIL;
  if (still != preview) {
    BCAM_LOG_DEBUG("pull_axstill", "still capture: %u, true", unsigned(still));
    SwitchStillRes(still, 1, 0);
  }
  SnapRequest q{};
  q.raw = raw ? 1 : 0;
  uint8_t format = kPixelFormatNone;
  FrameHeader header{};
  const HRESULT r = GrabStill(sample.data, nullptr, RequestModeValue(q), int(bits), const_cast<port::Event*>(wake),
                              still, &format, &header);
  if (r < 0) {
    BCAM_LOG_ERROR("GrabError", "%d", int(r));
    grabResult = int32_t(r);
    stopThread();
    return BRISOMATCAM_E_FAIL;
  }
  BCAM_LOG_DEBUG("pull_axstill", "still capture: %hhu, false", preview);
  end_to_still_grab(preview, false);
  return r > 0 ? 0 : 1;
}

}  // namespace bcam
