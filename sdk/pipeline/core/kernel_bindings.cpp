// The kernels of this build behind the pipeline's kernel table: the demosaic
// dispatch, the output stage, the 16-to-8-bit reduction and the software
// binning, each adapted from the pipeline's job records.
#include <atomic>
#include <type_traits>

#include "kernels/geometry/binning.h"
#include "kernels/demosaic/kit.h"
#include "kernels/demosaic/select.h"
#include "kernels/isa/line_kernels.h"
#include "kernels/geometry/output_stage.h"
#include "kernels/colour/pseudo_colour.h"
#include "pipeline/core/pipeline_settings.h"
#include "pipeline/core/kernels.h"

namespace bcam {
namespace {

// The output stage reads the stop byte through a plain pointer before each
// operation; the pipeline's stop byte is a lock-free atomic byte of the same
// layout.
static_assert(sizeof(std::atomic<uint8_t>) == 1 && std::atomic<uint8_t>::is_always_lock_free);
// The flag bits of the settings block are the output stage's.
static_assert(kPlFlagNegative == PL_FLAG_NEGATIVE && kPlFlagRotate90 == PL_FLAG_ROTATE90 &&
              kPlFlagRotate180 == PL_FLAG_ROTATE180 && kPlFlagRotate270 == PL_FLAG_ROTATE270);

// The process callback and a user demosaic callback were handled by the
// run before the job was made: the setup carries neither.
template <class T>
DemosaicSetup SetupOf(const DemosaicJob<T>& job) {
  DemosaicSetup s;
  s.depth = job.depth;
  s.samples = job.channels;
  s.bgr = job.bgr;
  s.topDown = job.topDown;
  s.kitFlag = job.useKit;
  s.kit = &NullDemosaicKit();
  s.kitScratch = job.kitScratch;
  s.kitWork = job.kitWork;
  s.useVector = job.useVector;
  s.ahdWork = job.scratch ? &job.scratch->ahd : nullptr;
  return s;
}

void Demosaic8(const DemosaicJob<uint8_t>& job) {
  if (job.width < 1 || job.height < 1) return;
  DemosaicSelect8(SetupOf(job), 0, job.pattern, job.channelTable, job.method, uint32_t(job.width), uint32_t(job.height),
                  job.mosaic, job.out);
}

void Demosaic16(const DemosaicJob<uint16_t>& job) {
  if (job.width < 1 || job.height < 1) return;
  DemosaicSelect16(SetupOf(job), 0, job.pattern, job.channelTable, job.method, uint32_t(job.width),
                   uint32_t(job.height), job.mosaic, job.out);
}

// The pseudo-colour hook reads the job it was made from.
void Pseudo8(void* ctx, uint8_t* image, uint32_t w, uint32_t h, uint32_t ch, bool mono) {
  const auto& job = *static_cast<const OutputJob*>(ctx);
  PseudoColour8(image, w, h, ch, job.bgr, mono, *job.pseudo, job.luma);
}
void Pseudo16(void* ctx, uint16_t* image, uint32_t w, uint32_t h, uint32_t ch, bool mono) {
  const auto& job = *static_cast<const OutputJob*>(ctx);
  PseudoColour16(image, w, h, ch, job.bgr, mono, job.depth, *job.pseudo, job.luma);
}

uint8_t Output(const OutputJob& job) {
  if (job.width < 1 || job.height < 1) return 0;
  OutputStage stage;
  stage.stop = reinterpret_cast<const volatile uint8_t*>(job.stop);
  stage.flip = job.flip;
  stage.flags = job.flags;
  stage.channels = job.channels;
  stage.depth = job.depth;
  stage.useKit = job.useKit;
  stage.useVector = job.useVector;
  stage.scratch = job.scratch ? &job.scratch->rotate : nullptr;
  stage.finish8 = job.finish8;
  if (job.pseudo != nullptr && job.pseudo->active && job.luma[0] != nullptr) {
    stage.pseudo.apply8 = &Pseudo8;
    stage.pseudo.apply16 = &Pseudo16;
    stage.pseudo.ctx = const_cast<OutputJob*>(&job);
    stage.pseudo.enabled = true;
  }
  return RunOutputStage(stage, job.image8, job.image16, uint32_t(job.width), uint32_t(job.height), job.mono);
}

void TableToByte(const uint16_t* src, uint8_t* dst, int32_t width, int32_t height, int channels, int depth,
                 bool useVector) {
  if (width < 1 || height < 1) return;
  UshortToByte(src, dst, uint32_t(width), uint32_t(height), uint32_t(channels), uint8_t(depth), useVector);
}

bool TableBin(void* frame, uint32_t width, uint32_t height, uint8_t factor, uint8_t method, uint8_t pixelFormat,
              uint8_t bayer, uint32_t* outWidth, uint32_t* outHeight) {
  return BinFrame(frame, width, height, factor, method, pixelFormat, bayer != 0, outWidth, outHeight);
}

}  // namespace

PlKernelTable BuiltInKernels() {
  PlKernelTable t;
  t.demosaic8 = &Demosaic8;
  t.demosaic16 = &Demosaic16;
  t.outputStage = &Output;
  t.ushortToByte = &TableToByte;
  t.binFrame = &TableBin;
  return t;
}

}  // namespace bcam
