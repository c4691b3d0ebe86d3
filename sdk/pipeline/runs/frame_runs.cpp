// The frame runs: each grabbed frame through the steps of the pipeline, in
// their fixed order, into the caller's output image.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "kernels/demosaic/bayer.h"
#include "kernels/isa/run_kernels.h"
#include "pipeline/core/kit_lut.h"
#include "pipeline/runs/frame_steps.h"
#include "pipeline/colour/lut_kernels.h"
#include "pipeline/colour/balance.h"
#include "pipeline/corrections/corrections.h"
#include "pipeline/corrections/dynamic_defect.h"
#include "pipeline/statistics/histogram.h"
#include "pipeline/runs/api.h"
#include "pipeline/colour/tone.h"
#include "pipeline/colour/usm.h"
#include "pipeline/corrections/vignet.h"
#include "foundation/config/dll_cfg.h"

namespace bcam {

// Returns from the run when the stop byte is set.
#define BCAM_STOP_TEST()     \
  do {                       \
    if (p.Stopped()) return; \
  } while (0)

namespace {

// Bit of the device's frame header that marks a dark frame; DarkGateOpen tests it.
constexpr uint32_t kFrameFlagDark = 0x200;

template <class T>
bool ModelHas(const Pipeline<T>& p, uint64_t flag) {
  return (p.ModelFlags() & flag) != 0;
}

// The model's software-LUT byte.
template <class T>
bool SoftwareLut(const Pipeline<T>& p) {
  return p.model && RowOf(p.model)->curve != 0;
}

// Tone and curve tables are used in software (no hardware ISP, or the
// device asks for the CPU table).
template <class T>
bool SoftwareTone(const Pipeline<T>& p) {
  return !ModelHas(p, MODEL_FLAG_ISP) || p.device.cpuTable;
}

// The levels change on the caller's thread while frames run.
bool BlackLevelsSet(PlSettings& s) {
  // Only the first three levels are tested, so a nonzero fourth level alone does not start the
  // subtraction.
  auto level = [&s](int c) { return std::atomic_ref<uint16_t>(s.blackLevel[c]).load(std::memory_order_relaxed); };
  return level(0) != 0 || level(1) != 0 || level(2) != 0;
}

template <class T>
void CallProcess(Pipeline<T>& p, int stage, uint8_t still, int32_t w, int32_t h, void* frame) {
  if (p.processCallback) p.processCallback(stage, still, kFourCCMono, w, h, frame, p.pixelFormat, p.processCtx);
}

template <class T>
bool DarkGateOpen(const Pipeline<T>& p, const VaskcamFrameHeader* header) {
  // When the device has the gate, only frames marked dark are learnt from, and a missing header
  // keeps the gate closed. Without the gate every frame qualifies.
  return !p.device.darkGate || (header && (header->flag & kFrameFlagDark));
}

}  // namespace

namespace {

// The monochrome-output setting and the step-enable byte, which setters
// change while frames run.
template <class T>
bool MonoMode(Pipeline<T>& p) {
  // Each read may give a different answer while setters run, so RunRaw reads it once per frame and
  // hands the result to all later steps.
  return std::atomic_ref<uint8_t>(p.settings.mono).load(std::memory_order_relaxed) != 0;
}
template <class T>
uint8_t StepMode(Pipeline<T>& p) {
  return std::atomic_ref<uint8_t>(p.settings.mode).load(std::memory_order_relaxed);
}

// Built-in or user demosaic of a Bayer frame into `out`.
template <class T>
void Demosaic(Pipeline<T>& p, uint8_t still, uint8_t pattern, T* raw, T* out, int32_t w, int32_t h, unsigned channels) {
  // The application sees, and may change, the raw frame before either demosaic reads it.
  CallProcess(p, kStageDemosaic, still, w, h, raw);
  // A user callback replaces the built-in demosaic completely; the method, byte order and kit
  // switches are not passed to it.
  if (p.demosaicCallback) {
    p.demosaicCallback(BayerFourCC(pattern), w, h, raw, out, p.depth, p.demosaicCtx);
    return;
  }
  // A pattern beyond the four Bayer orders leaves the output image untouched.
  if (pattern > 3) return;
  // The job only borrows its pointers. The scratch buffers belong to the pipeline, so two frames
  // must not be demosaiced at once on one pipeline.
  DemosaicJob<T> job{raw, out, w, h, pattern, p.channelTable,
                     // the option set changes the methods while frames run
                     std::atomic_ref<uint8_t>(still ? p.settings.stillDemosaic : p.settings.videoDemosaic)
                         .load(std::memory_order_relaxed),
                     p.depth, static_cast<uint8_t>(channels), p.upsideDown != 0, p.colorBgr != 0, p.useKit != 0,
                     p.kitScratch.get(), p.kitWork.get(), &p.scratch, p.useVector != 0};
  if constexpr (sizeof(T) == 1) {
    // An unregistered kernel also leaves the output image as it was.
    if (PlKernels().demosaic8) PlKernels().demosaic8(job);
  } else {
    if (PlKernels().demosaic16) PlKernels().demosaic16(job);
  }
}

template <class T>
void CallHistogram(Pipeline<T>& p) {
  BrisomatcamHistogramCallback callback;
  void* ctx;
  {
    // Callback and context are copied together under the lock, so they belong to the same
    // registration. The call itself is made after the lock is released; otherwise a callback that
    // led back to code taking statsMutex would block itself.
    std::lock_guard<std::mutex> lock(p.statsMutex);
    callback = p.histCallback;
    ctx = p.histCtx;
  }
  if (callback) callback(p.hist[0], p.hist[1], p.hist[2], p.hist[3], ctx);
}

template <class T>
bool FullHistogramDue(Pipeline<T>& p) {
  // Answers only whether a callback is installed at this moment.
  std::lock_guard<std::mutex> lock(p.statsMutex);
  return p.fullHistCallback != nullptr;
}

// The output stage; image16 carries 16-bit samples (16-bit formats), image8
// the 8-bit output.
template <class T>
void OutputStep(Pipeline<T>& p, uint8_t* image8, uint16_t* image16, int32_t w, int32_t h, unsigned channels, bool mono,
                uint8_t* finish8 = nullptr) {
  // Without a registered stage the image stays as the earlier steps left it, with no mirror,
  // negative or rotation.
  auto fn = PlKernels().outputStage;
  if (!fn) return;
  // The mirror byte and the flag word go in by address, while the mono setting and the
  // pseudo-colour selector are values fixed for this frame. finish8 is set only when the work
  // image is not the caller's own image.
  OutputJob job{image8,
                image16,
                w,
                h,
                static_cast<uint8_t>(channels),
                p.depth,
                &p.settings.mirror,
                &p.settings.flags,
                mono,
                // the option set changes the selector while frames run
                std::atomic_ref<int8_t>(p.settings.pseudoMap).load(std::memory_order_relaxed),
                p.useKit != 0,
                p.useVector != 0,
                &p.stop,
                &p.scratch,
                p.frame.pseudo.get(),
                {p.luma[0].data(), p.luma[1].data(), p.luma[2].data()},
                p.colorBgr != 0,
                finish8};
  fn(job);
}

void ToByte(const uint16_t* src, uint8_t* dst, int32_t w, int32_t h, unsigned channels, int depth, bool vec) {
  // Without the kernel dst is not written.
  if (auto fn = PlKernels().ushortToByte) fn(src, dst, w, h, static_cast<int>(channels), depth, vec);
}

// The work image of the 16-bit runs: out16 when given, else the
// intermediate frame when it exists and out8 is given, else out8 itself.
// The 8-bit runs work in out8, or, when a quarter turn is set as the frame
// starts (pixels of one or three samples), in the pipeline's turn scratch:
// the output stage then turns the finished image straight into out8.
template <class T>
T* WorkImage(Pipeline<T>& p, uint8_t* out8, uint16_t* out16, int32_t w, int32_t h, unsigned ch) {
  if constexpr (sizeof(T) == 1) {
    // Read once here; FinishRun later compares the work image with out8 and so follows this choice
    // even if the flags change during the frame.
    const uint32_t flags = std::atomic_ref<uint32_t>(p.settings.flags).load(std::memory_order_relaxed);
    if (out8 && ch != 4 && w > 0 && h > 0 && (flags & (kPlFlagRotate90 | kPlFlagRotate270)) &&
        PlKernels().outputStage) {
      // When the scratch cannot be had, the frame is worked on in out8 like one without a turn.
      if (void* scratch = p.scratch.rotate.Get(uint32_t(w), uint32_t(h), ch, 1)) return static_cast<uint8_t*>(scratch);
    }
    return out8;
  } else {
    // The caller's 16-bit image comes first, which saves a copy. The last line is reached with a
    // non-null out8 when work16 is empty, and out8 then has to have room for 16-bit samples.
    if (out16) return out16;
    if (out8 && !p.work16.empty()) return p.work16.data();
    return reinterpret_cast<uint16_t*>(out8);
  }
}

// The end of the Bayer and monochrome runs: the 16-bit work image reduced
// to out8 when the output is an 8-bit form (`to8`), then the output stage.
template <class T>
void FinishRun(Pipeline<T>& p, T* work, uint8_t* out8, uint16_t* out16, int32_t w, int32_t h, unsigned ch, bool mono,
               bool to8) {
  if constexpr (sizeof(T) == 1) {
    // A different work image means the turn scratch was used, so out8 is passed as the place for
    // the finished result.
    if (work != out8)
      OutputStep(p, work, nullptr, w, h, ch, mono, out8);
    else
      OutputStep(p, out8, nullptr, w, h, ch, mono);
  } else {
    BCAM_STOP_TEST();
    // The reduction is skipped when the work image is out8 itself, since source and destination
    // would overlap.
    if (to8 && out8 && work != reinterpret_cast<uint16_t*>(out8))
      ToByte(work, out8, w, h, ch, p.depth, p.useVector != 0);
    // For an 8-bit form the stage gets both images, because out16 may be the work image and needs
    // the same mirror and rotation as the reduced copy. For a 16-bit form only the work image is
    // finished.
    if (to8)
      OutputStep(p, out8, out16, w, h, ch, mono);
    else
      OutputStep(p, nullptr, work, w, h, ch, mono);
  }
}

// The raw corrections shared by the Bayer and monochrome runs (steps 1-8).
template <class T>
void RawCorrections(Pipeline<T>& p, T* raw, const RunGeometry& g, uint8_t still, const VaskcamFrameHeader* header,
                    bool mono) {
  // Corrects the raw frame in place. Within each correction the learning step comes before the
  // applying step, so a frame is not measured after its own correction has already been taken out
  // of it.
  const int32_t w = g.width, h = g.height;
  if (p.processCallback) {
    BCAM_STOP_TEST();
    CallProcess(p, kStageFlat, still, w, h, raw);
  }
  // The dark field goes first: the flat field is learnt from and applied to
  // frames without their dark signal, (raw - dark) x gain.
  BCAM_STOP_TEST();
  // A monochrome frame passes 4 as its pattern, a value outside the Bayer orders 0 to 3.
  if (CorrectionCapturing(p, PlKind::Dfc) && DarkGateOpen(p, header))
    DfcAccumulateRaw(p, raw, w, h, mono ? uint8_t(4) : g.pattern);
  BCAM_STOP_TEST();
  // Take raw 110, dark 10 and gain 1.2: subtracting first gives 100 x 1.2 = 120, while applying
  // the gain first would give 132 - 10 = 122.
  if (CorrectionActive(p, PlKind::Dfc)) {
    DfcSubtract(p, raw, w, h);
    DfcHotPixelFix(p, raw, w, h);
  }
  BCAM_STOP_TEST();
  if (CorrectionCapturing(p, PlKind::Ffc)) {
    if (mono)
      FfcAccumulateMono(p, raw, w, h);
    else
      FfcAccumulateRaw(p, raw, w, h, g.pattern);
  }
  BCAM_STOP_TEST();
  // Runs before the fixed-pattern step below, so that pattern is learnt from frames already
  // levelled by the flat field.
  if (CorrectionActive(p, PlKind::Ffc)) FfcApply(p, raw, w, h);
  BCAM_STOP_TEST();
  if (CorrectionCapturing(p, PlKind::Fpnc)) {
    if (mono)
      FpncAccumulateMono(p, raw, w, h);
    else
      FpncAccumulateRaw(p, raw, w, h, g.pattern);
  }
  BCAM_STOP_TEST();
  if (CorrectionActive(p, PlKind::Fpnc)) FpncApply(p, raw, w, h);
  // The second callback point shows the application the corrected frame, before black and white
  // balance measure it.
  if (p.processCallback) {
    BCAM_STOP_TEST();
    CallProcess(p, kStageBalance, still, w, h, raw);
  }
}

template <class T>
void BlackBalanceOnce(Pipeline<T>& p, bool measured) {
  // Hands over the levels in the settings block, so the measuring step has to run before this
  // call.
  if (measured && p.callbacks.blackBalanceOnce) p.callbacks.blackBalanceOnce(p.settings.blackLevel);
}

// PL_RunRaw8 and PL_RunRaw16.
template <class T>
void RunRaw(Pipeline<T>& p, T* raw, uint8_t* out8, uint16_t* out16, const PlRect* region, uint8_t bin, uint8_t still,
            const VaskcamFrameHeader* header) {
  // Bit 0 is a one-time request and is cleared here, but the test looks at the whole old word. A
  // value of 1 gives one histogram; a value of 3 leaves 2 behind and gives one on each following
  // frame too.
  p.histThisFrame = p.histRequest.fetch_and(~1u) != 0 ? 1 : 0;
  // The frame keeps this set of tables to its end, so tables rebuilt in the meantime take effect
  // with the next frame.
  p.frame = p.tables.Snapshot();
  const RunGeometry g = BeginRun(p, region, bin);
  const int32_t w = g.width, h = g.height;
  RawCorrections(p, raw, g, still, header, false);
  BCAM_STOP_TEST();
  // The exchange consumes the request, and one that arrives during this frame waits for the next.
  // Measuring precedes the subtraction below, so the new levels already apply to this frame.
  if (p.abbOnce.exchange(0)) {
    BBInitRaw(p, raw, region, bin);
    BlackBalanceOnce(p, true);
  }
  BCAM_STOP_TEST();
  if (!p.device.hwBlackLevel && BlackLevelsSet(p.settings)) BlackSubtractRaw(p, raw, w, h, g.pattern);
  BCAM_STOP_TEST();
  // White balance is measured on samples with the black level removed; an offset left in them
  // would distort the ratios between the channels.
  if (WbTrigger(p)) {
    WBInitRaw(p, raw, region, bin);
    NotifyWhiteBalance(p);
  }
  BCAM_STOP_TEST();
  if (Settings().PipelineWB && !ModelHas(p, MODEL_FLAG_ISP) && p.rawWbTables) RawWbStep(p, raw, w, h, g.pattern);
  BCAM_STOP_TEST();
  LinearStep(p, raw, w, h);
  // The raw frame has been corrected in place by now, so a caller without an output image still
  // gets that part.
  if (!out8 && !out16) return;

  const unsigned ch = p.channels;
  T* work = WorkImage(p, out8, out16, w, h, ch);
  BCAM_STOP_TEST();
  Demosaic(p, still, g.pattern, raw, work, w, h, ch);

  BCAM_STOP_TEST();
  // One reading serves all bands and the later steps, so a change of the setting cannot split the
  // frame into two looks.
  const bool mono = MonoMode(p);
  // Must be stored before the bands start, since BandStep reads it from the pipeline.
  p.bandMono = mono ? 1 : 0;
  unsigned bands = 1;
  p.bandFrame = reinterpret_cast<uint8_t*>(work);
  if (p.workers.Running()) {
    // The rows are shared among the workers and one further band, hence Count() + 1 histograms to
    // merge. The stride is given in bytes, because the pool does not know the sample type.
    p.workers.Split(reinterpret_cast<uint8_t*>(work), RowStride<T>(w, ch) * sizeof(T), static_cast<uint32_t>(h));
    bands = p.workers.Count() + 1;
  } else {
    // Without workers the whole frame is band 0, and only its histogram is merged.
    BandStep(p, static_cast<uint32_t>(h), work, 0, true);
  }
  if (p.histThisFrame) {
    BCAM_STOP_TEST();
    // Adds up the bands only after all of them have finished; BandStep fills the histograms
    // without a lock.
    MergeBandHistograms(p, bands, mono);
  }

  BCAM_STOP_TEST();
  if (p.histThisFrame) {
    // Reset once the result is in p.hist. A run that stops earlier leaves it set, which does no
    // harm because the next run assigns it afresh.
    p.histThisFrame = 0;
    CallHistogram(p);
  }
  BCAM_STOP_TEST();
  if (FullHistogramDue(p)) FullHistogramStep(p, work, w, h, mono);
  BCAM_STOP_TEST();
  UsmStep(p, work, w, h, ch);
  BCAM_STOP_TEST();
  if (!p.Mono() && !p.device.hwDefect) DynamicDefectRgb(p, work, w, h, ch);
  // Drawn after the histograms, sharpening and defect correction, so the rectangle is neither
  // counted nor altered by them.
  if (p.aeOverlay) AeRectOverlay(p, work, w, h, p.upsideDown != 0);

  // Only the two 16-bit colour forms skip the reduction to 8 bits.
  FinishRun(p, work, out8, out16, w, h, ch, mono, p.outputFormat != kPlOutputRgb48 && p.outputFormat != kPlOutputRgb64);
}

// PL_RunMono8 and PL_RunMono16.
template <class T>
void RunMono(Pipeline<T>& p, T* raw, uint8_t* out8, uint16_t* out16, const PlRect* region, uint8_t bin, uint8_t still,
             const VaskcamFrameHeader* header) {
  p.frame = p.tables.Snapshot();
  const RunGeometry g = BeginRun(p, region, bin);
  const int32_t w = g.width, h = g.height;
  RawCorrections(p, raw, g, still, header, true);
  BCAM_STOP_TEST();
  if (p.abbOnce.exchange(0)) {
    BBInitMono(p, raw, region, bin);
    BlackBalanceOnce(p, true);
  }
  BCAM_STOP_TEST();
  // A monochrome frame has a single level, the first one; it is read once so that the test and the
  // subtraction use the same value.
  const uint16_t level = std::atomic_ref<uint16_t>(p.settings.blackLevel[0]).load(std::memory_order_relaxed);
  if (!p.device.hwBlackLevel && level != 0) {
    if constexpr (sizeof(T) == 1) {
      SubBlackByteSimd(uint32_t(w), uint32_t(h), raw, level, p.useVector != 0);
    } else if (!SubBlackUshortSimd(uint32_t(w), uint32_t(h), raw, level, p.useVector != 0)) {
      const size_t n = size_t(w) * size_t(h);
      for (size_t i = 0; i < n; ++i) raw[i] = raw[i] > level ? static_cast<T>(raw[i] - level) : T{0};
    }
  }
  BCAM_STOP_TEST();
  LinearStep(p, raw, w, h);
  BCAM_STOP_TEST();
  // Done on the raw plane, where a pixel is still one sample, before MonoExpand copies it into
  // several channels.
  if (!p.device.hwDefect) DynamicDefectMono(p, raw, w, h);
  if (!out8 && !out16) return;

  const unsigned ch = p.channels;
  T* work = WorkImage(p, out8, out16, w, h, ch);
  BCAM_STOP_TEST();
  MonoExpand(p, still, w, h, raw, work);
  BCAM_STOP_TEST();
  // The correction depends on the distance from the centre of the full frame, so a region of
  // interest goes without it.
  if (!region && VignetOn(p)) VignetStep(p, work, w, h, 0u, ch);
  BCAM_STOP_TEST();
  ToneMono(p, work, w, h);
  BCAM_STOP_TEST();
  if (p.histRequest.fetch_and(~1u) != 0) {
    // The device's own counts describe the unbinned frame, so a binned one is counted in software.
    // They start 64 bytes behind the last sample: for 1920 x 1080 in 16 bits at byte 4147200 + 64
    // = 4147264. CropFrame moves its trailer so that it again follows the last row.
    if (bin <= 1 && ModelHas(p, MODEL_FLAG_LEVELRANGE_HARDWARE))
      HwHistogramToFloat(p, reinterpret_cast<const uint8_t*>(raw) + size_t(w) * size_t(h) * sizeof(T) + 64);
    else
      HistogramStep(p, work, w, h, true);
    CallHistogram(p);
  }
  BCAM_STOP_TEST();
  if (FullHistogramDue(p)) FullHistogramStep(p, work, w, h, true);
  BCAM_STOP_TEST();
  // Comes after the histograms, which therefore show the samples before the level range is
  // applied.
  LevelStep(p, true, work, w, h, ch, 0, true);
  BCAM_STOP_TEST();
  UsmStep(p, work, w, h, ch);
  if (p.aeOverlay) AeRectOverlay(p, work, w, h, p.upsideDown != 0);

  FinishRun(p, work, out8, out16, w, h, ch, true, !IsOutput16(p.outputFormat));
}

}  // namespace

template <class T>
RunGeometry BeginRun(Pipeline<T>& p, const PlRect* region, uint8_t bin) {
  // Region and bin are kept because BandStep works out the row width from them again. The region
  // is the caller's memory and has to stay valid until the run ends.
  p.region = region;
  p.bin = bin;
  RunGeometry g{p.width, p.height, p.bayer};
  if (region) {
    g.width = region->right - region->left;
    g.height = region->bottom - region->top;
    // The colour of the first sample depends on where the region starts, so an odd offset selects
    // another pattern.
    g.pattern = BayerShift(p.bayer, region->left, region->top);
  }
  // An inverted region becomes an empty frame, so the later products of width and height cannot
  // turn into huge unsigned sizes.
  if (g.width < 0) g.width = 0;
  if (g.height < 0) g.height = 0;
  if (bin > 1) {
    // Binned sizes are rounded down to even numbers: a width of 1000 binned by 3 gives 333 and
    // then 332. BandStep must apply the same rule to the width.
    g.width = (g.width / bin) & ~1;
    g.height = (g.height / bin) & ~1;
  }
  return g;
}

template <class T>
bool WbTrigger(Pipeline<T>& p) {
  // A one-time request is consumed and wins over the continuous setting.
  if (p.awbOnce.exchange(0)) {
    p.wbCounter = 0;
    return true;
  }
  const int32_t n = p.settings.awbContinuous;
  if (n > 0) {
    const uint32_t now = static_cast<uint32_t>(NowMs());
    // A positive setting is an interval in milliseconds. The unsigned difference survives the wrap
    // of the 32-bit clock: from 0xFFFFFFF0 to 0x10 it is 32. The test is strict, so 1000 fires
    // from 1001 ms on.
    if (now - p.wbCounter > static_cast<uint32_t>(n)) {
      p.wbCounter = now;
      return true;
    }
    return false;
  }
  if (n < 0) {
    const uint32_t period = 0u - static_cast<uint32_t>(n);
    p.wbCounter += 1;
    return p.wbCounter % period != 0;
  }
  return false;
}

template <class T>
void MonoExpand(Pipeline<T>& p, uint8_t still, int32_t w, int32_t h, T* mono, T* out) {
  // Takes the place of the demosaic for monochrome frames and offers the application the same two
  // callbacks.
  CallProcess(p, kStageDemosaic, still, w, h, mono);
  if (p.demosaicCallback) {
    p.demosaicCallback(kFourCCMono, w, h, mono, out, p.depth, p.demosaicCtx);
    return;
  }
  const unsigned ch = p.channels;
  // Output rows are padded by RowStride, while raw rows are exactly w samples long; the two must
  // not share one stride.
  const size_t stride = RowStride<T>(w, ch);
  for (int32_t i = 0; i < h; ++i) {
    const T* src = mono + size_t(w) * i;
    // Without upsideDown the output is stored bottom row first: of 4 rows, raw row 0 goes to
    // output row 3.
    T* dst = out + stride * size_t(p.upsideDown ? i : h - 1 - i);
    if (ch == 1) {
      std::memcpy(dst, src, size_t(w) * sizeof(T));
      continue;
    }
    for (int32_t x = 0; x < w; ++x) {
      T* px = dst + size_t(x) * ch;
      // Equal samples in all three channels give grey in either byte order, so colorBgr does not
      // matter here.
      px[0] = px[1] = px[2] = src[x];
      if (ch == 4) px[3] = 0;
    }
  }
}

template <class T>
void LinearStep(Pipeline<T>& p, T* frame, int32_t w, int32_t h) {
  // The application may replace the table while frames run (PL_SetLinear).
  const uint32_t revision = std::atomic_ref<uint32_t>(p.linearRevision).load(std::memory_order_acquire);
  const T* table = std::atomic_ref<const T*>(p.linear).load(std::memory_order_acquire);
  // Leaves the frame alone when no table is set or the step is switched off in the mode byte.
  if (!table || !(StepMode(p) & kPlModeLinear)) return;
  // True means the kit has already mapped the frame; running the loop as well would apply the
  // table twice.
  if (KitLut(p, p.linearKit, &table, 1, revision, frame, w, h, 1, size_t(w))) return;
  // The application's table has one entry per value of the depth.
  const T top = static_cast<T>(sizeof(T) == 1 ? 255 : (1u << p.depth) - 1);
  const size_t n = size_t(w) * size_t(h);
  // At depth 12 the last entry is 4095, so a stray sample of 5000 is looked up as 4095 and not
  // beyond the end of the table.
  for (size_t i = 0; i < n; ++i) frame[i] = table[frame[i] > top ? top : frame[i]];
}

template <class T>
void SubBlackRgb(const uint16_t levels[3], bool bgr, int32_t w, int32_t h, T* image, unsigned channels) {
  // Takes the same levels off an RGB image that BlackSubtractRaw takes off a Bayer frame.
  const size_t stride = RowStride<T>(w, channels);
  T lv[3];
  for (int c = 0; c < 3; ++c) {
    // The levels are stored in R, G, B order. For a B, G, R image channel 0 reads levels[2] and
    // channel 2 reads levels[0].
    const uint16_t v = levels[bgr ? 2 - c : c];
    lv[c] = static_cast<T>(sizeof(T) == 1 ? (v & 0xFF) : v);
  }
  for (int32_t y = 0; y < h; ++y) {
    T* row = image + stride * y;
    for (int32_t x = 0; x < w; ++x) {
      T* px = row + size_t(x) * channels;
      // The difference stops at zero, and a fourth sample is left as it is.
      for (int c = 0; c < 3; ++c) px[c] = px[c] > lv[c] ? static_cast<T>(px[c] - lv[c]) : T{0};
    }
  }
}

template <class T>
void HwHistogramToFloat(Pipeline<T>& p, const uint8_t* block) {
  // Bit 0 of byte 2064 says whether the block holds counts; when it is clear, the previous
  // histogram stays.
  if (!(block[2064] & 1)) return;
  std::lock_guard<std::mutex> lock(p.statsMutex);
  for (int k = 0; k < 256; ++k) {
    uint64_t count;
    // The block follows the pixels at an offset that need not suit a 64-bit read, so each count is
    // copied out bytewise.
    std::memcpy(&count, block + 8 * k, sizeof count);
    // The device supplies one histogram, which fills all four channels. A float holds counts
    // exactly up to 16777216 and rounds larger ones.
    for (auto& out : p.hist) out[k] = static_cast<float>(count);
  }
}

// Packs a crop to the start of the same buffer. The crop must lie inside the full frame.
void CropFrame(uint8_t* frame, uint32_t fullWidth, uint32_t fullHeight, uint32_t cropWidth, uint32_t cropRows,
               uint32_t cropLeft, uint32_t cropTop, uint32_t bytesPerPixel, uint32_t trailer) {
  const size_t rowBytes = size_t(cropWidth) * bytesPerPixel;
  const size_t fullRow = size_t(fullWidth) * bytesPerPixel;
  // Going from the top down is safe for rows still to be read, because a packed row ends no later
  // than the next source row begins. With an 8 x 4 frame and a 4 x 2 crop at left 2, top 1, one
  // byte per pixel, row 0 moves from 10 to 0 and row 1 from 18 to 4.
  for (uint32_t r = 0; r < cropRows; ++r)
    std::memmove(frame + rowBytes * r, frame + fullRow * (cropTop + r) + size_t(cropLeft) * bytesPerPixel, rowBytes);
  // Moved last, since its new place may lie on rows that had yet to be copied. In the example
  // above it goes from byte 32 to byte 8.
  if (trailer) std::memmove(frame + rowBytes * cropRows, frame + fullRow * fullHeight, trailer);
}

template <class T>
void MergeBandHistograms(Pipeline<T>& p, unsigned bands, bool mono) {
  std::lock_guard<std::mutex> lock(p.statsMutex);
  for (int k = 0; k < 4; ++k) {
    // Monochrome bands count into channel 0 only, and that one sum is given to all four results.
    const int src = mono ? 0 : k;
    for (int bin = 0; bin < 256; ++bin) {
      // Summed as an integer and converted once, so no rounding builds up from band to band.
      uint64_t sum = 0;
      for (unsigned b = 0; b < bands; ++b) sum += p.bandHist[b][src][bin];
      p.hist[k][bin] = static_cast<float>(sum);
    }
  }
}

// Rows of one block of the band steps: a band goes through all its steps
// block by block, so that the rows one step leaves are still in the cache
// for the next (a block of about 128 KiB, at least one row).
template <class T>
uint32_t BandBlockRows(int32_t w, unsigned channels) {
  constexpr size_t kBlockBytes = size_t{128} * 1024;
  const size_t rowBytes = RowStride<T>(w, channels) * sizeof(T);
  // An 8-bit RGB row of 1920 pixels has 5760 bytes, which gives 131072 / 5760 = 22 rows. A zero
  // width gives 1, which avoids the division by zero and keeps the loop in BandStep advancing.
  return rowBytes == 0 ? 1u : uint32_t(std::max<size_t>(1, kBlockBytes / rowBytes));
}

template <class T>
void BandStep(Pipeline<T>& p, uint32_t rows, T* start, unsigned band, bool testStop) {
#define BCAM_BAND_STOP()                 \
  do {                                   \
    if (testStop && p.Stopped()) return; \
  } while (0)
  // Has to give the same width as BeginRun, or the stride below would not match the image that was
  // split.
  int32_t w = p.region ? p.region->right - p.region->left : p.width;
  if (w < 0) w = 0;
  if (p.bin > 1) w = (w / p.bin) & ~1;
  const bool mono = p.bandMono != 0;
  const unsigned ch = p.channels;
  // What the band runs, decided once for all its blocks.
  const bool vignet = !p.region && VignetOn(p);
  const bool colour = Settings().PipelineMatrix != 0;
  const bool histogram = p.histThisFrame != 0;
  const bool curve = SoftwareLut(p) && SoftwareTone(p);
  // Each band clears and fills only its own histogram, so the bands need no lock. A band without
  // any rows still leaves zeros for the merge.
  if (histogram) std::memset(p.bandHist[band], 0, sizeof p.bandHist[band]);
  const size_t stride = RowStride<T>(w, ch);
  const uint32_t block = BandBlockRows<T>(w, ch);
  for (uint32_t r0 = 0; r0 < rows; r0 += block) {
    // The last block may be shorter: 50 rows in blocks of 22 are done as 22, 22 and 6.
    const int32_t n = static_cast<int32_t>(std::min(block, rows - r0));
    T* at = start + stride * r0;
    BCAM_BAND_STOP();
    // The block's first row is worked out from its address, since the correction needs the
    // position within the whole frame and a band knows only its own start.
    if (vignet) VignetStep(p, at, w, n, BandFirstRow(p, at, w), ch);
    BCAM_BAND_STOP();
    if (colour) ColorStep(p, at, w, n, mono);
    BCAM_BAND_STOP();
    // Counted after the colour step and before the levels, the same place that the RGB run gives
    // it.
    if (histogram) HistogramAdd(p, at, w, n, mono, p.bandHist[band]);
    BCAM_BAND_STOP();
    LevelStep(p, mono, at, w, n, ch, band, true);
    BCAM_BAND_STOP();
    if (curve) CurveStep(p, at, w, n, band);
  }
#undef BCAM_BAND_STOP
}

// Untyped entry point for the worker pool. The owner must be the Pipeline<T> that PL_Start passed
// in, with T matching the samples. Only bands on a worker test the stop byte between steps.
template <class T>
void BandBody(void* owner, unsigned band, uint8_t* start, uint32_t rows, bool onWorker) {
  BandStep(*static_cast<Pipeline<T>*>(owner), rows, reinterpret_cast<T*>(start), band, onWorker);
}

void PL_RunRaw8(Pipeline8* p, uint8_t* raw, uint8_t* out8, const PlRect* region, uint8_t bin, uint8_t still,
                const VaskcamFrameHeader* header) {
  // A missing pipeline or raw frame makes the call do nothing; the output image is then not
  // written.
  if (p && raw) RunRaw(*p, raw, out8, nullptr, region, bin, still, header);
}

void PL_RunRaw16(Pipeline16* p, uint16_t* raw, uint8_t* out8, uint16_t* out16, const PlRect* region, uint8_t bin,
                 uint8_t still, const VaskcamFrameHeader* header) {
  if (p && raw) RunRaw(*p, raw, out8, out16, region, bin, still, header);
}

void PL_RunMono8(Pipeline8* p, uint8_t* raw, uint8_t* out8, const PlRect* region, uint8_t bin, uint8_t still,
                 const VaskcamFrameHeader* header) {
  if (p && raw) RunMono(*p, raw, out8, nullptr, region, bin, still, header);
}

void PL_RunMono16(Pipeline16* p, uint16_t* raw, uint8_t* out8, uint16_t* out16, const PlRect* region, uint8_t bin,
                  uint8_t still, const VaskcamFrameHeader* header) {
  if (p && raw) RunMono(*p, raw, out8, out16, region, bin, still, header);
}

// Applies the same corrections in the same order as the Bayer run, but to finished RGB pixels in
// place, so there is no demosaic, no separate work image and no split into bands.
void PL_RunRgb8(Pipeline8* pp, uint8_t* image, const PlRect* region, uint8_t bin, const void* raw, uint8_t still,
                const VaskcamFrameHeader* header) {
  if (!pp || !image) return;
  Pipeline8& p = *pp;
  p.frame = p.tables.Snapshot();
  const RunGeometry g = BeginRun(p, region, bin);
  const int32_t w = g.width, h = g.height;
  const unsigned ch = p.channels;
  const bool bgr = p.colorBgr != 0;
  BCAM_STOP_TEST();
  if (CorrectionCapturing(p, PlKind::Dfc) && DarkGateOpen(p, header)) DfcAccumulateBmp(p, image, w, h);
  BCAM_STOP_TEST();
  if (CorrectionActive(p, PlKind::Dfc)) DfcSubtractBmp(p, image, w, h);
  BCAM_STOP_TEST();
  if (CorrectionCapturing(p, PlKind::Ffc)) FfcAccumulateBmp(p, image, w, h);
  BCAM_STOP_TEST();
  if (CorrectionActive(p, PlKind::Ffc)) FfcApplyBmp(p, image, w, h);
  BCAM_STOP_TEST();
  if (CorrectionCapturing(p, PlKind::Fpnc)) FpncAccumulateBmp(p, image, w, h);
  BCAM_STOP_TEST();
  if (CorrectionActive(p, PlKind::Fpnc)) FpncApplyBmp(p, image, w, h);
  BCAM_STOP_TEST();
  if (p.abbOnce.exchange(0)) {
    // The raw pointer serves only the black and white balance measurements; the corrections work
    // on the image.
    BBInitBmp(p, image, region, bin, static_cast<const uint8_t*>(raw));
    BlackBalanceOnce(p, true);
  }
  BCAM_STOP_TEST();
  if (!p.device.hwBlackLevel && BlackLevelsSet(p.settings)) SubBlackRgb(p.settings.blackLevel, bgr, w, h, image, ch);
  BCAM_STOP_TEST();
  if (WbTrigger(p)) {
    WBInitBmp(p, image, region, bin, static_cast<const uint8_t*>(raw));
    NotifyWhiteBalance(p);
  }
  BCAM_STOP_TEST();
  if (Settings().PipelineWB && !ModelHas(p, MODEL_FLAG_ISP) && p.rawWbTables) {
    // The tables are stored in R, G, B order, and the bgr argument lets the kernel match them to
    // the channels of the image.
    const uint8_t* tables[3] = {p.rawWb[0].data(), p.rawWb[1].data(), p.rawWb[2].data()};
    Lut3(tables, bgr, w, h, image, ch);
  }
  BCAM_STOP_TEST();
  if (const uint8_t* linear = std::atomic_ref<const uint8_t*>(p.linear).load(std::memory_order_acquire);
      linear && (StepMode(p) & kPlModeLinear))
    LutAll(linear, w, h, image, ch);
  BCAM_STOP_TEST();
  if (!region && VignetOn(p)) VignetStep(p, image, w, h, 0u, ch);
  BCAM_STOP_TEST();
  const bool mono = MonoMode(p);
  if (Settings().PipelineMatrix) ColorStep(p, image, w, h, mono);
  BCAM_STOP_TEST();
  if (p.histRequest.fetch_and(~1u) != 0) {
    // Counted in one pass over the frame, since this run does not use the band histograms.
    HistogramStep(p, image, w, h, mono);
    CallHistogram(p);
  }
  BCAM_STOP_TEST();
  if (FullHistogramDue(p)) FullHistogramStep(p, image, w, h, mono);
  BCAM_STOP_TEST();
  LevelStep(p, false, image, w, h, ch, 0, true);
  BCAM_STOP_TEST();
  if (SoftwareLut(p) && SoftwareTone(p)) CurveStep(p, image, w, h, 0u);
  BCAM_STOP_TEST();
  UsmStep(p, image, w, h, ch);
  BCAM_STOP_TEST();
  if (!p.device.hwDefect) DynamicDefectRgb(p, image, w, h, ch);
  BCAM_STOP_TEST();
  if (p.aeOverlay) AeRectOverlay(p, image, w, h, true);
  BCAM_STOP_TEST();
  OutputStep(p, image, nullptr, w, h, ch, mono);
  (void)raw;
}

// Runs one still frame from start to end on the calling thread. It makes no stop test between the
// steps, uses no bands and delivers no histogram, and it does not trigger a black or white
// balance.
template <class T>
bool PL_ProcessFrame(Pipeline<T>* pp, T* raw, void* out, int bits, int32_t w, int32_t h, int rowAlign) {
  if (!pp || !out || w < 1 || h < 1 || (rowAlign != 0 && rowAlign != 4)) return false;
  // The output forms of the video runs: grey, RGB or RGB with a fourth
  // sample, in 8-bit (8, 24, 32) or 16-bit samples (16, 48, 64).
  const bool deepOut = bits == 16 || bits == 48 || bits == 64;
  if (!deepOut && bits != 8 && bits != 24 && bits != 32) return false;
  // The 8-bit pipeline has no 16-bit samples to deliver.
  if (sizeof(T) == 1 && deepOut) return false;
  Pipeline<T>& p = *pp;
  p.frame = p.tables.Snapshot();
  const uint32_t pf = p.pixelFormat;
  // Codes 0 to 4 and 12 to 19 are raw samples; the others arrive already converted to RGB in out.
  const bool rawInput = pf <= 4 || (pf >= 12 && pf <= 19);
  if (rawInput && !raw) return false;
  // 24 / 8 and 48 / 16 both give 3 channels, 32 / 8 and 64 / 16 give 4. This count comes from the
  // call and may differ from p.channels.
  const unsigned ch = unsigned(bits) / (deepOut ? 16u : 8u);
  const bool monoModel = p.Mono();
  // A demosaiced colour frame and an RGB input have three samples per
  // pixel at least: only a monochrome frame gives a grey image.
  if (ch == 1 && !(monoModel && rawInput)) return false;
  const bool bgr = p.colorBgr != 0;
  // A still covers the full frame unbinned, so the values left by the last video run must not
  // reach the steps below.
  p.region = nullptr;
  p.bin = 0;

  std::vector<uint16_t> temp;
  T* work = static_cast<T*>(out);
  if constexpr (sizeof(T) == 2) {
    if (!deepOut) {
      try {
        // An 8-bit image from the 16-bit pipeline is built here at full depth and reduced only at
        // the end, so the steps in between lose no precision.
        temp.assign(RowStride16(w, ch) * size_t(h), 0);
      } catch (const std::bad_alloc&) {
        return false;
      }
      work = temp.data();
      if (!rawInput) return false;  // an RGB snapshot of a 16-bit pipeline arrives in 16-bit samples
    }
  }

  if (rawInput) CallProcess(p, kStageFlat, 1, w, h, raw);
  if (BlackLevelsSet(p.settings) && !p.device.hwBlackLevel) {
    // Raw samples are corrected by their Bayer position, RGB pixels by channel; the same choice
    // returns for the white balance.
    if (rawInput)
      BlackSubtractRaw(p, raw, w, h, p.bayer);
    else
      SubBlackRgb(p.settings.blackLevel, bgr, w, h, work, ch);
  }
  if (!monoModel && Settings().PipelineWB && p.rawWbTables && !ModelHas(p, MODEL_FLAG_ISP)) {
    if (rawInput) {
      RawWbStep(p, raw, w, h, p.bayer);
    } else {
      const T* tables[3] = {p.rawWb[0].data(), p.rawWb[1].data(), p.rawWb[2].data()};
      Lut3(tables, bgr, w, h, work, ch);
    }
  }
  if (rawInput) {
    LinearStep(p, raw, w, h);
    if (monoModel) {
      if (!p.device.hwDefect) DynamicDefectMono(p, raw, w, h);
      const uint8_t saved = p.channels;
      // MonoExpand takes the pixel layout from p.channels, so the still's own count is put in for
      // the call and the video count restored right after it.
      p.channels = static_cast<uint8_t>(ch);
      MonoExpand(p, 1, w, h, raw, work);
      p.channels = saved;
    } else {
      Demosaic(p, 1, p.bayer, raw, work, w, h, ch);
    }
  }
  VignetStillStep(p, work, w, h, ch);
  // A grey image has the grey level table and the grey output step, as in
  // the monochrome runs.
  const bool mono = ch == 1 || MonoMode(p);
  // A monochrome model gets the tone step where a colour model gets the colour matrix.
  if (monoModel) {
    ToneMono(p, work, w, h);
  } else if (Settings().PipelineMatrix) {
    ColorStep(p, work, w, h, mono);
  }
  LevelStep(p, mono, work, w, h, ch, 0, false);
  if (SoftwareLut(p) && SoftwareTone(p)) CurveStep(p, work, w, h, 0u);
  UsmStep(p, work, w, h, ch);
  if (!monoModel && !p.device.hwDefect) DynamicDefectRgb(p, work, w, h, ch);

  if constexpr (sizeof(T) == 1) {
    OutputStep(p, static_cast<uint8_t*>(out), nullptr, w, h, ch, mono);
  } else {
    if (!deepOut) {
      // From here on the result is in out, so the output stage gets the 8-bit image and the
      // temporary frame is no longer needed.
      ToByte(work, static_cast<uint8_t*>(out), w, h, ch, p.depth, p.useVector != 0);
      OutputStep(p, static_cast<uint8_t*>(out), nullptr, w, h, ch, mono);
    } else {
      OutputStep(p, nullptr, work, w, h, ch, mono);
    }
  }
  return true;
}

// Covers the step templates with definitions in this source file, so that others can link to them.
// RunRaw and RunMono are missing from it because only the plain PL_Run functions above use them.
#define BCAM_RUN_STEPS(T)                                                                                             \
  template RunGeometry BeginRun<T>(Pipeline<T>&, const PlRect*, uint8_t);                                             \
  template bool WbTrigger<T>(Pipeline<T>&);                                                                           \
  template void MonoExpand<T>(Pipeline<T>&, uint8_t, int32_t, int32_t, T*, T*);                                       \
  template void LinearStep<T>(Pipeline<T>&, T*, int32_t, int32_t);                                                    \
  template void SubBlackRgb<T>(const uint16_t*, bool, int32_t, int32_t, T*, unsigned);                                \
  template void HwHistogramToFloat<T>(Pipeline<T>&, const uint8_t*);                                                  \
  template void MergeBandHistograms<T>(Pipeline<T>&, unsigned, bool);                                                 \
  template void BandStep<T>(Pipeline<T>&, uint32_t, T*, unsigned, bool);                                              \
  template void BandBody<T>(void*, unsigned, uint8_t*, uint32_t, bool);                                               \
  template bool PL_ProcessFrame<T>(Pipeline<T>*, T*, void*, int, int32_t, int32_t, int);
BCAM_RUN_STEPS(uint8_t)
BCAM_RUN_STEPS(uint16_t)
#undef BCAM_RUN_STEPS

}  // namespace bcam
