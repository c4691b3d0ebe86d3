// Frame delivery on the pipeline thread: the push/pull choice with the
// frame-rate limit, the hand-over of a front buffer into a delivery record
// (geometry, crop, pre-processing, pipeline run, rotation, header), the push
// callbacks and the pull queues.
//
// Every user callback runs here, with no lock held, and only while the
// pipeline gate is in its run state, so an interrupt never waits for user
// code.
#include <cstring>
#include <optional>
#include <utility>

#include "camera/object/base_impl.h"
#include "camera/snap/trigger.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "kernels/demosaic/bayer.h"
#include "kernels/geometry/output_stage.h"
#include "kernels/raw/unpack.h"
#include "port/clock.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr uint32_t kRotate90 = 0x8, kRotate270 = 0x20;
constexpr uint8_t kFormatGmcy12 = 10, kFormatRaw12Pack = 12, kFormatRaw10Pack = 19;
// Channels and sample bytes of the output formats 0..5.
constexpr uint32_t kOutChannels[6] = {3, 3, 4, 1, 1, 4};
constexpr uint32_t kOutSampleBytes[6] = {1, 2, 1, 1, 2, 2};

uint32_t Tick() { return static_cast<uint32_t>(port::NowMs()); }

CamRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return CamRect{l, t, r, b}; }
uint32_t RectW(const CamRect& r) { return uint32_t(r.right - r.left); }
uint32_t RectH(const CamRect& r) { return uint32_t(r.bottom - r.top); }

// Moves the w x h window at (x, y) of a srcW-wide frame to the start of the
// buffer, rows in ascending order (each destination lies before its source),
// and the trailer behind it.
void CropInPlace(uint8_t* data, uint32_t srcW, uint32_t srcH, uint32_t w, uint32_t h, uint32_t x, uint32_t y,
                 uint32_t bpp, uint32_t trailer) {
  const size_t srcRow = size_t(srcW) * bpp, row = size_t(w) * bpp;
  for (uint32_t r = 0; r < h; ++r) std::memmove(data + r * row, data + (size_t(y) + r) * srcRow + size_t(x) * bpp, row);
  if (trailer != 0) std::memmove(data + row * h, data + srcRow * srcH, trailer);
}

}  // namespace

void BaseImpl::FrameSize(uint32_t& width, uint32_t& height) const { layer_->CurrentFrameSize(width, height); }

bool BaseImpl::PushMode() const {
  return callbacks.push1 || callbacks.push2 || callbacks.push3 || callbacks.pushBuffers ||
         !(callbacks.pull || callbacks.pullExt);
}

bool BaseImpl::RawOutput() const { return layer_->RawOutputNow(); }

// Steps common to a delivered frame and one left out by the limit: the
// geometry, the crop, the pre-processing and software binning. False when
// the frame's geometry does not fit its buffer (then nothing was touched).
bool BaseImpl::PrepareDelivery(FrontBuffer* f, uint32_t& w, uint32_t& h, CamRect& region) {
  uint32_t fw, fh;
  FrameSize(fw, fh);
  const uint32_t bpp = PixelFormatBytes(f->pixelFormat);
  uint32_t srcW = fw, srcH = fh;
  w = fw;
  h = fh;
  region = Rect(0, 0, int32_t(fw), int32_t(fh));
  bool crop = false;
  if (f->roiFlag) {
    if (f->sensor == CamRect{}) {
      f->sensor.right = int32_t(fw);
      f->sensor.bottom = int32_t(fh);
    }
    const CamRect& s = f->sensor;
    const CamRect& r = f->roi;
    // The window read out of the sensor lies inside the frame and the region
    // inside that window; anything else is a device fault.
    const bool sane = s.left >= 0 && s.top >= 0 && s.left < s.right && s.top < s.bottom && uint32_t(s.right) <= fw &&
                      uint32_t(s.bottom) <= fh && r.left >= s.left && r.top >= s.top && r.left < r.right &&
                      r.top < r.bottom && r.right <= s.right && r.bottom <= s.bottom;
    if (!sane) {
      const uint32_t n = ++badFrames;
      BCAM_LOG_ERROR("DeliverFrame", "bad region, %d, %d, %d, %d, dropped = %u", r.left, r.top, r.right, r.bottom, n);
      return false;
    }
    srcW = RectW(s);
    srcH = RectH(s);
    w = RectW(r);
    h = RectH(r);
    crop = !(r == s);
    region = r;
  }
  const uint64_t bytes = uint64_t(srcW) * srcH * bpp + f->trailerLength;
  if (bpp == 0 || f->data == nullptr || bytes > f->capacity - uint64_t(f->data - f->allocation)) {
    const uint32_t n = ++badFrames;
    BCAM_LOG_ERROR("DeliverFrame", "bad size, %u x %u, dropped = %u", srcW, srcH, n);
    return false;
  }
  // A camera applying the level range itself reports its levels behind the
  // samples; only this frame's trailer counts.
  if (model_->flag & MODEL_FLAG_LEVELRANGE_HARDWARE)
    layer_->ApplyLevelRangeTrailer(f->data + size_t(srcW) * srcH * bpp, f->trailerLength);
  UnpackFrame(f, srcW, srcH);
  if (crop) {
    CropInPlace(f->data, srcW, srcH, w, h, uint32_t(f->roi.left - f->sensor.left), uint32_t(f->roi.top - f->sensor.top),
                bpp, f->trailerLength);
    if (layer_->upsideDown) {
      const int32_t H = int32_t(fh);
      region = Rect(region.left, H - f->roi.bottom, region.right, H - f->roi.top);
    }
  }
  layer_->PreProcessRaw(f, int32_t(w), int32_t(h));
  if (f->binFactor >= 2) {
    w = BinnedDimension(w, f->binFactor);
    h = BinnedDimension(h, f->binFactor);
  }
  return true;
}

// Packed frames become 16-bit samples (then get the defect correction the
// grab step left out for them); on models with a complementary-colour
// mosaic every other frame becomes a Bayer mosaic through the scratch
// buffer. Only the samples the conversion wrote are copied back: a frame
// below the conversion's minimum size stays as the device sent it.
void BaseImpl::UnpackFrame(FrontBuffer* f, uint32_t w, uint32_t h) {
  const uint8_t format = f->pixelFormat;
  if (format == kFormatRaw12Pack || format == kFormatRaw10Pack) {
    (format == kFormatRaw12Pack ? PL_UnpackPacked12 : PL_UnpackPacked10)(f->data, f->trailerLength, int(w), int(h));
    layer_->FixDefects(f);
    return;
  }
  if (scratch == nullptr || (model_->flag & (MODEL_FLAG_GMCY8 | MODEL_FLAG_GMCY12)) == 0) return;
  if (!GmcyConvertible(int(w), int(h))) {
    BCAM_LOG_VERBOSE("UnpackFrame", "%u x %u, too small for the mosaic conversion", w, h);
    return;
  }
  size_t bytes = size_t(w) * h;
  if (format == kFormatGmcy12) {
    GmcyToBayer12(reinterpret_cast<const uint16_t*>(f->data), reinterpret_cast<uint16_t*>(scratch), int(w), int(h));
    bytes *= 2;
  } else {
    GmcyToBayer8(f->data, scratch, int(w), int(h));
  }
  std::memcpy(f->data, scratch, bytes);
}

void BaseImpl::HandFrame(FrontBuffer* f, bool snap) {
  const bool bypass = snap || device_->triggerMode != 0;
  const uint32_t tick = Tick();
  const bool raw = RawOutput();
  if (PushMode()) {
    bool deliver;
    {
      std::lock_guard<std::mutex> hold(lock);
      deliver = Allow(bypass, tick);
      if (deliver) AddOut(tick);
    }
    if (!deliver) {
      LeaveOut(f);
      release_front(f);
      return;
    }
    void* out = nullptr;
    void* rawCopy = nullptr;
    void* second = nullptr;
    if (callbacks.supplier) {
      callbacks.supplier(&out, &rawCopy, &second, callbacks.pushCtx);
    } else if (!raw) {
      uint32_t w, h;
      FrameSize(w, h);
      const uint32_t e = layer_->rgbFormat < 6 ? layer_->rgbFormat : 0;
      // Room for the frame in either orientation: a 90 or 270 degree
      // rotation writes h rows of stride(h) bytes.
      const size_t need = RotatedImageBytes(w, h, kOutChannels[e], kOutSampleBytes[e]);
      // Every delivered frame is written whole (the pipeline's samples, the
      // fourth sample of a 32-bit or 64-bit pixel and the row padding set
      // by the delivery), so the buffer needs no clearing of its own.
      if (pushOutput == nullptr || pushOutputBytes < need) {
        FreeFrame(pushOutput);
        pushOutputBytes = 0;
        pushOutput = AllocFrame(need);
        if (pushOutput == nullptr) {
          BCAM_LOG_ERROR("GrabError", "%d", -1);
          release_front(f);
          grabResult = -1;
          stopThread();
          return;
        }
        pushOutputBytes = need;
      }
      out = pushOutput;
    }
    bool kept = true;
    if (out != nullptr || raw) {
      BackBuffer r;
      kept = DeliverFrame(f, r, static_cast<uint8_t*>(out), rawCopy, second, snap);
    }
    if (!raw && kept) release_front(f);
    return;
  }
  bool deliver;
  {
    std::lock_guard<std::mutex> hold(lock);
    deliver = Allow(bypass, tick);
  }
  if (!deliver) {
    LeaveOut(f);
    release_front(f);
    return;
  }
  std::optional<BackBuffer> r = back_.pop_backbuffer([this] { return !pipelineGate.Running(); });
  if (!r) {
    requeue_filled(f);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    AddOut(Tick());
  }
  if (!DeliverFrame(f, *r, r->data, nullptr, nullptr, snap)) {
    back_.push_backbuffer(BackBuffers::Free, *r);
    return;
  }
  if (!raw) release_front(f);
}

bool BaseImpl::DeliverFrame(FrontBuffer* f, BackBuffer& r, uint8_t* out, void* rawCopy, void* second, bool snap) {
  const bool raw = RawOutput();
  uint32_t w, h;
  CamRect region;
  if (!PrepareDelivery(f, w, h, region)) {
    release_front(f);
    return false;
  }
  // The pipeline measures its rectangles in the picture's rows from the top:
  // it gets where the frame was cut from the sensor's frame, whatever rows
  // the raw callback is told.
  const CamRect* regionArg = f->roiFlag ? &f->roi : nullptr;
  const uint32_t bpp = PixelFormatBytes(f->pixelFormat);
  const bool deep = PixelFormatDepth(f->pixelFormat) > 8;
  const uint32_t e = layer_->rgbFormat < 6 ? layer_->rgbFormat : 0;
  BrisomatcamBitmapInfoHeader bmp{};
  bmp.biSize = sizeof bmp;
  bmp.biPlanes = 1;
  if (raw) {
    bmp = RawBitmap(f, w, h, region);
    if (layer_->RawSecondFormNow())
      DoPipeLine(f->data, f->header, f->pixelFormat, nullptr, nullptr, regionArg, f->binFactor, snap);
    second = nullptr;
  } else {
    // A pipeline built for another frame size would read and write past
    // this frame's buffers.
    uint32_t fw, fh;
    FrameSize(fw, fh);
    if (regionArg == nullptr && !layer_->PipelineFits(fw, fh)) {
      const uint32_t n = ++badFrames;
      BCAM_LOG_ERROR("DeliverFrame", "bad size, %u x %u, dropped = %u", fw, fh, n);
      release_front(f);
      return false;
    }
    bmp.biBitCount = uint16_t(OutputFormatBits(layer_->rgbFormat));
    if (callbacks.raw) {
      BrisomatcamRect rr{region.left, region.top, region.right, region.bottom};
      callbacks.raw(f->data, f->roiFlag ? &rr : nullptr, f->pixelFormat, callbacks.rawCtx);
    }
    if (rawCopy != nullptr) std::memcpy(rawCopy, f->data, size_t(w) * h * bpp);
    if (kOutChannels[e] == 4) {
      ClearFourthSamples(out, w, h, kOutSampleBytes[e]);
      if (layer_->SecondOutputUsed(deep)) ClearFourthSamples(static_cast<uint8_t*>(second), w, h, 2);
    }
    if (!DoPipeLine(f->data, f->header, f->pixelFormat, out, second, regionArg, f->binFactor, snap)) {
      // Nothing of the output is this frame's: nothing is delivered.
      const uint32_t n = ++unprocessedFrames;
      BCAM_LOG_DEBUG("DeliverFrame", "not processed, dropped = %u", n);
      release_front(f);
      return false;
    }
    if (!layer_->SecondOutputUsed(deep)) second = nullptr;
  }
  const uint32_t flags = layer_->PipelineOutputFlags();
  if (!raw && (flags & (kRotate90 | kRotate270))) std::swap(w, h);
  bmp.biWidth = int32_t(w);
  bmp.biHeight = int32_t(h);
  if (!raw) {
    bmp.biSizeImage = RowStride(w, bmp.biBitCount) * h;
    ClearRowPadding(out, w, h, bmp.biBitCount);
    ClearRowPadding(static_cast<uint8_t*>(second), w, h, kOutChannels[e] * 16);
  }
  r.header = f->header;
  r.header.width = w;
  r.header.height = h;

  const bool run = pipelineGate.Running();
  if (callbacks.pushBuffers) {
    if (run) {
      const auto extras = PushExtras(f->pixelFormat, bmp.biCompression, snap ? frameTag : 0);
      callbacks.pushBuffers(raw ? f->data : out, &bmp, snap ? 1 : 0, rawCopy, second, &r.header, extras.data(),
                            callbacks.pushCtx);
    }
    if (raw) release_front(f);
    return true;
  }
  if (callbacks.push1 || callbacks.push2 || callbacks.push3) {
    if (run) DoCallback(f, r, out, bmp, snap);
    if (raw) release_front(f);
    return true;
  }
  r.raw = raw ? 1 : 0;
  r.pixelFormat = f->pixelFormat;
  if (raw) r.front = f;
  if (snap) {
    back_.push_backbuffer(BackBuffers::Still, r);
    back_.cv.notify_all();
    if (run) EvtCallback(EVENT_STILLIMAGE);
    return true;
  }
  {
    std::lock_guard<std::mutex> hold(back_.mutex);
    std::deque<BackBuffer>& video = back_.queue(BackBuffers::Video);
    if (layer_->realTime != 0 && device_->triggerMode == 0) {
      std::deque<BackBuffer>& pool = back_.queue(BackBuffers::Free);
      for (BackBuffer& old : video) {
        release_front(old.front);
        old.front = nullptr;
        pool.push_back(old);
      }
      video.clear();
    }
    video.push_back(r);
  }
  back_.cv.notify_all();  // pull waiters and the pipeline's own pool wait
  if (!TriggerSyncTakeFrame(*this) && run) EvtCallback(EVENT_IMAGE);
  return true;
}

bool BaseImpl::DoPipeLine(uint8_t* data, FrameHeader& header, uint8_t format, uint8_t* out, void* second,
                          const CamRect* region, uint8_t bin, bool snap) {
  const bool timed = LogDetailOn();
  const int64_t begin = timed ? port::NowNs() : 0;
  bool done = false;
  if (PixelFormatDepth(format) <= 8) {
    done = layer_->RunPipeline8(data, out, region, bin, snap ? 1 : 0, &header);
  } else if (Row().max_bit_depth > 8) {
    // MODEL_FLAG_LEVELRANGE_HARDWARE monochrome models get their level-range
    // trailer applied by the level-range code before the run.
    const PipelineRun run = (model_->flag & MODEL_FLAG_MONO) ? PipelineRun::Mono16 : PipelineRun::Raw16;
    done = layer_->RunPipeline(run, data, out, second, region, bin, snap ? 1 : 0, &header);
  }
  const uint32_t count = ++pipelineFrames;
  if (!timed) return done;
  const uint32_t us = uint32_t((port::NowNs() - begin) / 1000);
  if (count <= 100) {
    LogPrintf("%s: cnt = %u, us = %u", "DoPipeLine", count, us);
  } else {
    const uint32_t sum = pipelineMicros += us;
    if (count % 100 == 0) {
      LogPrintf("%s: cnt = %u, us = %u", "DoPipeLine", count, sum / 100);
      pipelineMicros = 0;
    }
  }
  return done;
}

void BaseImpl::DoCallback(FrontBuffer* f, const BackBuffer& r, const uint8_t* out,
                          const BrisomatcamBitmapInfoHeader& bmp, bool snap) {
  const void* data = RawOutput() ? f->data : out;
  const int64_t begin = port::NowNs();
  if (callbacks.push3) {
    callbacks.push3(data, &r.header, snap ? 1 : 0, callbacks.pushCtx);
  } else if (callbacks.push2) {
    VaskcamFrameInfoV2 info;
    std::memcpy(&info, &r.header, sizeof info);  // the header's first 24 bytes are the V2 record
    callbacks.push2(data, &info, snap ? 1 : 0, callbacks.pushCtx);
  } else {
    callbacks.push1(data, &bmp, snap ? 1 : 0, callbacks.pushCtx);
  }
  const uint32_t count = ++CFrameCount::callbacks;
  if (!LogDetailOn()) return;
  const uint32_t us = uint32_t((port::NowNs() - begin) / 1000);
  if (r.header.flag & FRAME_FLAG_SEQ)
    LogPrintf("%s: cnt = %u, us = %u, seq = %u, ts = %llu", "DoCallback", count, us, r.header.seq,
              static_cast<unsigned long long>(r.header.timestamp));
  else
    LogPrintf("%s: cnt = %u, us = %u", "DoCallback", count, us);
}

BrisomatcamBitmapInfoHeader BaseImpl::RawBitmap(const FrontBuffer* f, uint32_t w, uint32_t h,
                                                const CamRect& region) const {
  BrisomatcamBitmapInfoHeader bmp{};
  bmp.biSize = sizeof bmp;
  bmp.biPlanes = 1;
  bmp.biWidth = int32_t(w);
  bmp.biHeight = int32_t(h);
  bmp.biBitCount = uint16_t(PixelFormatDepth(f->pixelFormat));
  const bool mono = (model_->flag & MODEL_FLAG_MONO) != 0;
  const uint8_t code = uint8_t((layer_->bayer ^ (uint32_t(region.left) & 1) ^ ((uint32_t(region.top) & 1) << 1)) & 3);
  bmp.biCompression =
      mono ? (uint32_t('Y') | uint32_t('Y') << 8 | uint32_t('Y') << 16 | uint32_t('Y') << 24) : BayerFourCC(code);
  bmp.biSizeImage = w * h * PixelFormatBytes(f->pixelFormat);
  return bmp;
}

void BaseImpl::DeliverRawSnap(FrontBuffer* f) {
  uint32_t w, h;
  CamRect region;
  if (!PrepareDelivery(f, w, h, region)) {
    release_front(f);
    return;
  }
  const BrisomatcamBitmapInfoHeader bmp = RawBitmap(f, w, h, region);
  BackBuffer r;
  r.header = f->header;
  r.header.width = w;
  r.header.height = h;
  const bool run = pipelineGate.Running();
  if (callbacks.pushBuffers || callbacks.push1 || callbacks.push2 || callbacks.push3) {
    if (run && callbacks.pushBuffers) {
      const auto extras = PushExtras(f->pixelFormat, bmp.biCompression, frameTag);
      callbacks.pushBuffers(nullptr, &bmp, 1, f->data, nullptr, &r.header, extras.data(), callbacks.pushCtx);
    } else if (run) {
      DoCallback(f, r, f->data, bmp, true);
    }
    release_front(f);
    return;
  }
  r.kind = 'N';
  r.raw = 1;
  r.front = f;
  r.pixelFormat = f->pixelFormat;
  back_.push_backbuffer(BackBuffers::Still, r);
  back_.cv.notify_all();
  if (run) EvtCallback(EVENT_STILLIMAGE);
}

void BaseImpl::LeaveOut(FrontBuffer* f) {
  ++limitedFrames;
  if (!callbacks.raw) return;
  uint32_t w, h;
  CamRect region;
  if (!PrepareDelivery(f, w, h, region)) return;
  BrisomatcamRect rr{region.left, region.top, region.right, region.bottom};
  callbacks.raw(f->data, f->roiFlag ? &rr : nullptr, f->pixelFormat, callbacks.rawCtx);
}

}  // namespace bcam
