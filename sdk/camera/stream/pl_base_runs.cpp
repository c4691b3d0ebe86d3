// The parameter layer's seam to its software pipeline: the per-frame runs,
// the auto-exposure and defect entry points on raw frames, and what the
// delivery reads of the active pipeline (output flags, real-time switch,
// stop byte). Runs happen on the pipeline thread, the raw-frame entry points
// on the grab thread; the pipeline objects themselves change only while
// those threads are stopped (pl_base_pipeline.cpp).
#include "camera/object/pl_base.h"
#include "pipeline/corrections/defect.h"
#include "pipeline/runs/api.h"
#include "pipeline/exposure/auto_exposure.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

PlRect ToPlRect(const CamRect& r) { return PlRect{r.left, r.top, r.right, r.bottom}; }

// The region in the pipeline's form, or null.
const PlRect* RegionOf(const CamRect* region, PlRect& storage) {
  if (region == nullptr) return nullptr;
  storage = ToPlRect(*region);
  return &storage;
}

template <class T>
bool Fits(const Pipeline<T>* p, uint32_t w, uint32_t h) {
  return p->width == int32_t(w & ~1u) && p->height == int32_t(h & ~1u);
}

}  // namespace

bool PlBase::HasPipeline(bool deep) const { return deep ? pipeline16 != nullptr : pipeline8 != nullptr; }

bool PlBase::SecondOutputUsed(bool deepRun) const {
  return deepRun && pipeline16 != nullptr && !IsOutput16(pipeline16->outputFormat);
}

bool PlBase::RunPipeline(PipelineRun run, uint8_t* data, uint8_t* out, void* second, const CamRect* region, uint8_t bin,
                         uint8_t mode, FrameHeader* header) {
  PlRect storage;
  const PlRect* r = RegionOf(region, storage);
  const bool deepRun = run == PipelineRun::Raw16 || run == PipelineRun::Mono16;
  if (!SecondOutputUsed(deepRun)) second = nullptr;
  // The 8-bit runs give 8-bit samples: an output of 16-bit samples (a
  // 16-bit output format over an 8-bit pixel format) would be left half
  // unwritten.
  if (!deepRun && out != nullptr && pipeline8 != nullptr && IsOutput16(pipeline8->outputFormat)) return false;
  uint16_t* out16 = static_cast<uint16_t*>(second);
  uint16_t* raw16 = reinterpret_cast<uint16_t*>(data);
  switch (run) {
    case PipelineRun::Raw8:
      if (pipeline8 == nullptr) return false;
      PL_RunRaw8(pipeline8, data, out, r, bin, mode, header);
      return !pipeline8->Stopped();
    case PipelineRun::Mono8:
      if (pipeline8 == nullptr) return false;
      PL_RunMono8(pipeline8, data, out, r, bin, mode, header);
      return !pipeline8->Stopped();
    case PipelineRun::Rgb8:
      if (pipeline8 == nullptr) return false;
      PL_RunRgb8(pipeline8, out, r, bin, data, mode, header);
      return !pipeline8->Stopped();
    case PipelineRun::Raw16:
      if (pipeline16 == nullptr) return false;
      PL_RunRaw16(pipeline16, raw16, out, out16, r, bin, mode, header);
      return !pipeline16->Stopped();
    case PipelineRun::Mono16:
      if (pipeline16 == nullptr) return false;
      PL_RunMono16(pipeline16, raw16, out, out16, r, bin, mode, header);
      return !pipeline16->Stopped();
  }
  return false;
}

void PlBase::PipelineAutoExposure(bool deep, uint8_t* data, const CamRect* rect, FrameHeader* header,
                                  uint32_t trailer) {
  PlRect storage;
  const PlRect* r = RegionOf(rect, storage);
  if (deep && pipeline16 != nullptr)
    PL_AutoExposure(*pipeline16, reinterpret_cast<uint16_t*>(data), r, header, trailer);
  else if (!deep && pipeline8 != nullptr)
    PL_AutoExposure(*pipeline8, data, r, header, trailer);
}

void PlBase::PipelineDefectFix(bool deep, const DefectTable* list, uint32_t width, uint32_t height, uint8_t* data,
                               const CamRect* sensor) {
  PlRect storage;
  const PlRect* r = RegionOf(sensor, storage);
  if (deep && pipeline16 != nullptr)
    DefectFix(*pipeline16, list, width, height, reinterpret_cast<uint16_t*>(data), r);
  else if (!deep && pipeline8 != nullptr)
    DefectFix(*pipeline8, list, width, height, data, r);
}

uint32_t PlBase::PipelineOutputFlags() const {
  const PlSettings* s = ActiveSettings();
  return s != nullptr ? s->flags : 0;
}

bool PlBase::PipelineRealTime() const {
  if (pipeline8 != nullptr) return pipeline8->realTime.load() != 0;
  if (pipeline16 != nullptr) return pipeline16->realTime.load() != 0;
  return false;
}

void PlBase::SetPipelineAbort(bool on) {
  if (pipeline8 != nullptr) pipeline8->stop.store(on ? 1 : 0);
  if (pipeline16 != nullptr) pipeline16->stop.store(on ? 1 : 0);
}

bool PlBase::PipelineFits(uint32_t width, uint32_t height) const {
  if (pipeline8 != nullptr) return Fits(pipeline8, width, height);
  if (pipeline16 != nullptr) return Fits(pipeline16, width, height);
  return true;  // no pipeline runs, nothing to overrun
}

}  // namespace bcam
