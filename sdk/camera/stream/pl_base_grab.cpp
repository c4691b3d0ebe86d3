// The parameter layer's per-frame steps: preparing a front buffer, reading a
// frame through the model's frame read, auto exposure and defect correction
// on the raw frame, the raw pre-processing before the pipeline, and the
// 8-bit pipeline dispatch. Grab steps run on the grab thread (or a back-end's
// receive thread), the pre-processing and the pipeline runs on the pipeline
// thread.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "camera/buffers/frame_buffers.h"
#include "camera/buffers/frame_stamps.h"
#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "kernels/raw/zero_offset.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "kernels/geometry/binning.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/raw/unpack.h"
#include "kernels/raw/yuv_convert.h"
#include "pipeline/core/pipeline.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// Bits per sample of each pixel format.
constexpr uint8_t kPixelFormatDepth[kPixelFormatCount] = {
    // RAW8 RAW10 RAW12 RAW14 RAW16 YUV411 VUYY YUV444 RGB888 GMCY8
    8, 10, 12, 14, 16, 8, 8, 8, 8, 8,
    // GMCY12 UYVY RAW12PACK RAW11 HDR8HL HDR10HL HDR11HL HDR12HL HDR14HL RAW10PACK
    12, 8, 12, 11, 8, 10, 11, 12, 14, 10};

// Formats the zero offset applies to.
constexpr bool kZeroOffsetFormat[kPixelFormatCount] = {false, true,  true,  true,  true,  false, false,
                                                       false, false, false, false, false, true,  true,
                                                       false, false, false, false, false, true};

// 1 when a rectangle is set and narrower or lower than the frame (unsigned).
uint8_t SmallerThanFrame(const CamRect& r, uint32_t w, uint32_t h) {
  if (r == CamRect{}) return 0;
  return (uint32_t(r.right - r.left) < w || uint32_t(r.bottom - r.top) < h) ? 1 : 0;
}

}  // namespace

uint8_t PixelFormatDepth(uint8_t format) { return format < kPixelFormatCount ? kPixelFormatDepth[format] : 0; }

void PlBase::CurrentFrameSize(uint32_t& width, uint32_t& height) const {
  const uint8_t r = resolutionIndex < 16 ? resolutionIndex : 0;
  const uint32_t w = model->res[r].width, h = model->res[r].height;
  width = device != nullptr ? BinnedDimension(w, device->binH) : w;
  height = device != nullptr ? BinnedDimension(h, device->binV) : h;
}

void PlBase::PrepareFrame(FrontBuffer* b) {
  b->data = b->allocation;
  b->snapMarker = 0;
  b->trailerLength = 0;
  b->binFactor = device != nullptr ? (device->binning & 0x0F) : 1;
  b->binMethod = device != nullptr ? (device->binning & 0xF0) : 0;
  if (b->binFactor == 0) b->binFactor = 1;
  if (device != nullptr) {
    b->roi = device->roi;
    b->sensor = device->roiDevice;
    if (IsUsbModelFlag(model->flag) && device->roiPending) {
      device->roiPending = 0;
      device->WriteRoiState();
    }
  }
  uint32_t w, h;
  CurrentFrameSize(w, h);
  b->roiFlag = SmallerThanFrame(b->roi, w, h);
  b->sensorFlag = b->roiFlag ? SmallerThanFrame(b->sensor, w, h) : 0;
  b->pixelFormat = pixelFormat;
  b->header = FrameHeader{};
}

int32_t PlBase::GrabFrame(FrontBuffer* b, uint32_t width, uint32_t height, port::Event* stop) {
  const int32_t r = ReadFrame(b, width, height, stop);
  if (r <= 0) {
    BCAM_LOG_VERBOSE("GrabFrame", "%d", r);
    return r;
  }
  ++frameCounter;
  if (!LogVerboseOn()) return r;
  LogFrameLine("GrabFrame", frameCounter, b->header);
  return r;
}

void PlBase::RunAutoExposure(FrontBuffer* b) {
  if (b->pixelFormat != kRaw12Pack && b->pixelFormat != kRaw10Pack) FixDefects(b);
  if (!std::atomic_ref<uint8_t>(aeInTrigger).load(std::memory_order_relaxed) && device != nullptr &&
      device->triggerMode != 0)
    return;
  if (device != nullptr && (device->GetCaps() & CAM_CAP_DEVICE_AE) != 0) return;
  const uint8_t depth = PixelFormatDepth(b->pixelFormat);
  // The window the sensor read, in the picture's rows from the top (the
  // rows the exposure rectangle counts), whatever the output row order.
  const CamRect* r = b->sensorFlag ? &b->sensor : nullptr;
  if (Row().max_bit_depth > 8 && HasPipeline(true) && depth > 8)
    PipelineAutoExposure(true, b->data, r, &b->header, b->trailerLength);
  else if (HasPipeline(false) && depth <= 8)
    PipelineAutoExposure(false, b->data, r, &b->header, b->trailerLength);
}

void PlBase::FixDefects(FrontBuffer* b) {
  uint8_t selector = 1;
  const int32_t isp = store != nullptr ? store->ispenable : 0;
  if (isp == 1)
    selector = 1;
  else if (isp == -1)
    selector = 0;
  else if (RawOutputNow() && !RawSecondFormNow())
    selector = 0;
  const DefectTable* list = GetDefectList(resolutionIndex, selector);
  if (list == nullptr) return;
  const uint8_t r = resolutionIndex < 16 ? resolutionIndex : 0;
  const uint32_t w = model->res[r].width, h = model->res[r].height;
  const uint8_t depth = PixelFormatDepth(b->pixelFormat);
  const CamRect* sensor = b->sensorFlag ? &b->sensor : nullptr;
  if (Row().max_bit_depth > 8 && HasPipeline(true) && depth > 8)
    PipelineDefectFix(true, list, w, h, b->data, sensor);
  else if (HasPipeline(false) && depth <= 8)
    PipelineDefectFix(false, list, w, h, b->data, sensor);
}

const DefectTable* PlBase::GetDefectList(uint8_t resolution, uint8_t selector) {
  uint32_t slot = resolution;
  // The bin/skip flag may change on a caller's thread while frames are read.
  const bool skipping = SkipNow() != 0;
  if ((model->flag & MODEL_FLAG_BINSKIP) && resolution != 0) slot = skipping ? 2u * resolution : 2u * resolution - 1;
  if (slot >= uint32_t(kDefectTables)) return nullptr;
  // The device-stored table's shifted copies live in the second bank.
  if (selector == 0 && deviceOffsets) ShiftDefectTable(resolution, selector);
  if (selector == 0 && defects[1][slot].count > 0) return &defects[1][slot];
  return defects[0][slot].count > 0 ? &defects[0][slot] : nullptr;
}

void PlBase::PreProcessRaw(FrontBuffer* b, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  const uint8_t format = b->pixelFormat;
  const uint8_t depth = PixelFormatDepth(format);
  const int8_t offset = Row().zero_offset;
  if (offset != 0 && zeroOffsetActive && format < kPixelFormatCount && kZeroOffsetFormat[format]) {
    const bool vector = VectorKernelsAllowed();
    if (depth > 8) {
      const size_t bytes = ((size_t(w) + 1) & ~size_t(1)) * h * 2;
      if (bytes <= b->capacity - size_t(b->data - b->allocation))
        SubOffsetUshort(reinterpret_cast<uint16_t*>(b->data), w, h, uint16_t(int16_t(offset)), vector);
    } else {
      const size_t bytes = ((size_t(w) + 3) & ~size_t(3)) * h;
      if (bytes <= b->capacity - size_t(b->data - b->allocation)) SubOffsetByte(b->data, w, h, uint8_t(offset), vector);
    }
  }
  uint32_t bw = w, bh = h;
  if (b->binFactor > 1)
    BinFrame(b->data, w, h, b->binFactor, b->binMethod, format, (model->flag & MODEL_FLAG_MONO) == 0, &bw, &bh);
  // The frame's rows are not padded: its samples are shifted as one row.
  const size_t samples = size_t(bw) * bh;
  if (std::atomic_ref<uint8_t>(zeroPadding).load(std::memory_order_relaxed) && depth >= 9 && depth <= 15 &&
      PixelFormatBytes(format) == 2 && samples <= size_t(INT32_MAX))
    PL_ShiftRaw16(reinterpret_cast<uint16_t*>(b->data), int(samples), 1, int16_t(16 - depth));
}

void PlBase::ConvertForRgbRun(uint8_t format, const uint8_t* data, uint8_t* out, uint32_t w, uint32_t h,
                              uint32_t channels) {
  switch (format) {
    case kVuyy:
      Vuyy2Rgb24(data, out, int(w), int(h));
      break;
    case kUyvy:
      Uyvy2Rgb24(data, out, int(w), int(h));
      break;
    case kYuv411:
      Yuv411ToRgb24(data, out, int(w), int(h));
      break;
    case kYuv444:
      Yuv444ToRgb24(data, out, int(w), int(h));
      break;
    default: {  // RGB888
      const size_t row = size_t(w) * 3, stride = RowStride(w, 24);
      if (row == stride) {
        std::memcpy(out, data, row * h);
        break;
      }
      for (uint32_t y = 0; y < h; ++y) {
        std::memcpy(out + y * stride, data + y * row, row);
        std::memset(out + y * stride + row, 0, stride - row);
      }
    }
  }
  if (channels != 4) return;
  // Four-byte pixels (rgb32): spread in place from the end, where every
  // pixel's new place lies at or after its old one; the fourth byte is 0.
  const size_t stride = RowStride(w, 24);
  for (uint32_t y = h; y-- > 0;)
    for (uint32_t x = w; x-- > 0;) {
      const uint8_t* src = out + y * stride + size_t(x) * 3;
      uint8_t* dst = out + (size_t(y) * w + x) * 4;
      const uint8_t b = src[0], g = src[1], r = src[2];
      dst[0] = b;
      dst[1] = g;
      dst[2] = r;
      dst[3] = 0;
    }
}

bool PlBase::RunPipeline8(uint8_t* data, uint8_t* out, const CamRect* region, uint8_t bin, uint8_t mode,
                          FrameHeader* header) {
  const uint8_t f = pixelFormat;
  if (model->flag & MODEL_FLAG_MONO) {
    // The level-range trailer of MODEL_FLAG_LEVELRANGE_HARDWARE models is
    // applied by the level-range code before this run.
    return RunPipeline(PipelineRun::Mono8, data, out, nullptr, region, bin, mode, header);
  }
  if (f != kRgb888 && f != kYuv411 && f != kVuyy && f != kYuv444 && f != kUyvy)
    return RunPipeline(PipelineRun::Raw8, data, out, nullptr, region, bin, mode, header);
  uint32_t w, h;
  CurrentFrameSize(w, h);
  if (region != nullptr) {
    w = uint32_t(region->right - region->left);
    h = uint32_t(region->bottom - region->top);
  }
  if (bin > 1) {
    w = BinnedDimension(w, bin);
    h = BinnedDimension(h, bin);
  }
  if (out != nullptr && pipeline8 != nullptr) ConvertForRgbRun(f, data, out, w, h, pipeline8->channels);
  return RunPipeline(PipelineRun::Rgb8, data, out, nullptr, region, bin, mode, header);
}

bool PlBase::CheckPixelFormat() const {
  if (pixelFormat >= kPixelFormatCount || !formatOffered[pixelFormat]) return false;
  return IsFormatUsable(pixelFormat, resolutionIndex);
}

}  // namespace bcam
