// The parameter layer's single-frame path: one still frame read into the
// layer's snap buffer at a still resolution and handed out raw or processed
// by the pipeline's single-frame run. The model's still grab runs it on the
// pipeline thread while the grab loop is parked, so it has the device and
// the pipeline to itself.
#include <algorithm>
#include <cstring>

#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "kernels/raw/unpack.h"
#include "pipeline/runs/api.h"
#include "port/event.h"

namespace bcam {

namespace {

bool IsYuv(uint8_t f) { return f == kYuv411 || f == kVuyy || f == kYuv444 || f == kUyvy; }

// Which pipeline takes a frame of this format: the 16-bit one for deep
// formats of a deep model, the 8-bit one for the others.
struct StillRun {
  bool deep, shallow;
};
StillRun StillRunOf(const PlBase& layer, uint8_t format) {
  const uint8_t depth = PixelFormatDepth(format);
  return {layer.Row().max_bit_depth > 8 && layer.pipeline16 != nullptr && depth > 8,
          layer.pipeline8 != nullptr && depth <= 8};
}

}  // namespace

const char* PlBase::StillRefusal(uint8_t bits) const {
  const uint8_t format = pixelFormat;
  const StillRun run = StillRunOf(*this, format);
  if (!run.deep && !run.shallow) return "no pipeline for the pixel format";
  const bool samples16 = bits == 16 || bits == 48 || bits == 64;
  if (!samples16 && bits != 8 && bits != 24 && bits != 32) return "no such output";
  if (samples16 && !run.deep) return "no 16-bit samples from the 8-bit pipeline";
  const bool grey = bits == 8 || bits == 16;
  if (grey && ((model->flag & MODEL_FLAG_MONO) == 0 || format == kRgb888 || IsYuv(format)))
    return "no grey image from a colour frame";
  return nullptr;
}

void PlBase::StillFrameSize(uint8_t resolution, uint32_t& width, uint32_t& height) const {
  const uint8_t r = resolution < 16 ? resolution : 0;
  width = model->res[r].width;
  height = model->res[r].height;
}

SnapResult& PlBase::SnapProcess(SnapResult& result, uint8_t* rgb, uint8_t* raw, uint8_t selector, uint8_t bits,
                                port::Event* stop, uint8_t resolution) {
  result = SnapResult{};
  const uint8_t r = resolution < 16 ? resolution : 0;
  uint32_t w = 0, h = 0;
  StillFrameSize(r, w, h);
  if (w == 0 || h == 0) {
    BCAM_LOG_ERROR("SnapProcess", "no frame size, res = %hhu", r);
    result.status = 0;
    return result;
  }
  const uint8_t format = pixelFormat;
  const uint32_t bpp = std::max<uint32_t>(PixelFormatBytes(format), 1);

  // The snap buffer holds the model's largest frame; a format with more
  // bytes per pixel than the model's frame size counts gets room of its own.
  const ModelRow& row = Row();
  const size_t need = std::max<size_t>(row.frame_bytes, (size_t(row.max_width) * row.max_height + 8192) * bpp);
  if (snapBuffer == nullptr || snapBufferBytes < need) {
    FreeFrame(snapBuffer);
    snapBufferBytes = 0;
    snapBuffer = AllocFrame(need);
    if (snapBuffer == nullptr) {
      BCAM_LOG_ERROR("SnapProcess", "out of memory, %u", unsigned(need));
      return result;
    }
    snapBufferBytes = need;
  }

  FrontBuffer record;
  record.data = record.allocation = snapBuffer;
  record.capacity = uint32_t(std::min<size_t>(snapBufferBytes, 0xFFFFFFFFu));
  record.pixelFormat = format;
  record.roiFlag = 0;
  record.snapMarker = 1;
  record.header.flag = FRAME_FLAG_STILL;
  record.header.width = w;
  record.header.height = h;
  result.pixelFormat = format;

  for (;;) {
    result.status = GrabFrame(&record, w, h, stop);
    // No packet arrived for a frame: as in the grab loop, no frame yet (the
    // stream goes on) rather than a fatal end.
    if (result.status == kNoPacket) result.status = 0;
    if (result.status < 0) return result;
    if (result.status > 0) break;
    // Without a stop event nothing could end the re-reads.
    if (stop == nullptr || stop->IsSet()) {
      result.status = 0;
      return result;
    }
  }
  // A device that fills the header itself keeps the still's marks.
  record.header.flag |= FRAME_FLAG_STILL;
  record.header.width = w;
  record.header.height = h;

  if (format == kRaw12Pack) PL_UnpackPacked12(record.data, record.trailerLength, int(w), int(h));
  if (format == kRaw10Pack) PL_UnpackPacked10(record.data, record.trailerLength, int(w), int(h));
  const StillRun run = StillRunOf(*this, format);
  if (const DefectTable* list = GetDefectList(r, selector)) {
    if (run.deep)
      PipelineDefectFix(true, list, w, h, record.data, nullptr);
    else if (run.shallow)
      PipelineDefectFix(false, list, w, h, record.data, nullptr);
  }

  const size_t frameBytes = size_t(w) * h * bpp;
  if (raw != nullptr) std::memcpy(raw, record.data, frameBytes);
  if (rgb != nullptr) {
    if (bits == 0) {
      std::memcpy(rgb, record.data, frameBytes);
    } else {
      // The single-frame run gives the output forms of the video runs
      // (grey, RGB, RGB with a fourth sample, at 8 or 16 bits), so a still
      // is what the video road makes of the same frame. Only what the
      // pipeline processed is delivered: a frame it cannot take (see
      // StillRefusal) or a run that fails is not a still.
      const char* refusal = StillRefusal(bits);
      bool processed = false;
      if (refusal == nullptr) {
        if (format == kRgb888 || IsYuv(format)) {
          // RGB input in 3-byte or 4-byte pixels, as the RGB run takes it.
          ConvertForRgbRun(format, record.data, rgb, w, h, bits / 8u);
          processed = PL_ProcessFrame<uint8_t>(pipeline8, nullptr, rgb, bits, int32_t(w), int32_t(h), 4);
        } else {
          // The run leaves a fourth sample as it finds it.
          if (bits == 32 || bits == 64) ClearFourthSamples(rgb, w, h, bits / 32);
          processed = run.deep ? PL_ProcessFrame(pipeline16, reinterpret_cast<uint16_t*>(record.data), rgb, bits,
                                                 int32_t(w), int32_t(h), 4)
                               : PL_ProcessFrame(pipeline8, record.data, rgb, bits, int32_t(w), int32_t(h), 4);
        }
        if (!processed) refusal = "the run failed";
      }
      if (!processed) {
        BCAM_LOG_ERROR("SnapProcess", "not processed, format = %hhu, bits = %hhu, %s", format, bits, refusal);
        result.status = 0;
        return result;
      }
      const PlSettings* s = ActiveSettings();
      const bool turned = s != nullptr && (s->flags & (kPlFlagRotate90 | kPlFlagRotate270)) != 0;
      ClearRowPadding(rgb, turned ? h : w, turned ? w : h, bits);
    }
  }
  result.status = 1;
  result.header = record.header;
  return result;
}

}  // namespace bcam
