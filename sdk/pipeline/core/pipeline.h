// The software image pipeline of one open camera.
//
// `Pipeline<T>` exists for 8-bit samples (T = uint8_t: per-value tables of
// 256 entries, depth 8) and for 16-bit words holding 9..16 significant bits
// (T = uint16_t: tables of 65536 entries, depth from the pixel format). The
// camera object owns one from PL_New to PL_Delete and hands it every frame.
//
// Threads and ownership:
// - The camera's pipeline thread runs the frame runs; the band workers
//   (BandWorkers, owned by the pipeline) run band steps of the same frame.
// - Application threads call the setters; settings are plain fields read by
//   the runs as they stand. The stop byte and the one-shot requests are
//   atomics, written by other threads and read before each step.
// - PL_Start, PL_Stop and PL_Delete never overlap a frame run: the camera
//   object stops its pipeline thread first.
// Lock order (a thread holding one lock takes only later ones):
//   settingsMutex -> statsMutex -> ffcMutex | dfcMutex | fpncMutex (never two
//   of the last three together). No lock is held across a callback into the
//   camera object or the application. The auto-exposure lock (ae.lock) is a
//   leaf lock of its own.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "brisomatcam.h"
#include "pipeline/core/band_workers.h"
#include "pipeline/core/imaging_kit.h"
#include "pipeline/core/ae_control.h"
#include "pipeline/core/pipeline_settings.h"
#include "pipeline/core/config.h"
#include "pipeline/core/correction_state.h"
#include "pipeline/core/kernels.h"
#include "pipeline/core/tables.h"

namespace bcam {

// Output format codes.
enum : uint32_t {
  kPlOutputRgb24 = 0,
  kPlOutputRgb48 = 1,
  kPlOutputRgb32 = 2,
  kPlOutputGray8 = 3,
  kPlOutputGray16 = 4,
  kPlOutputRgb64 = 5,
};

// Log name of an output format code ("bad" for others).
const char* OutputFormatName(uint32_t code);
// Samples per output pixel: 1, 3 or 4 (3 for an unknown code).
uint8_t OutputChannels(uint32_t code);
// True for the formats with 16-bit samples (rgb48, gray16, rgb64).
inline bool IsOutput16(uint32_t code) {
  return code == kPlOutputRgb48 || code == kPlOutputGray16 || code == kPlOutputRgb64;
}

// Row length of an output image: 8-bit in bytes, 16-bit in samples; both
// come to a multiple of 4 bytes.
inline size_t RowStride8(int32_t width, unsigned channels) {
  return (static_cast<size_t>(width) * channels + 3) & ~size_t{3};
}
inline size_t RowStride16(int32_t width, unsigned channels) {
  return (static_cast<size_t>(width) * channels + 1) & ~size_t{1};
}
template <class T>
inline size_t RowStride(int32_t width, unsigned channels) {
  return sizeof(T) == 1 ? RowStride8(width, channels) : RowStride16(width, channels);
}

// The application's process callback: stage 'F', 'B' or 'D', the still flag,
// the FourCC "YYYY", the working size, the frame (changeable in place), the
// pipeline's pixel format and the context.
using PlProcessCallback = BrisomatcamProcessCallback;

// Stage codes of the process callback.
inline constexpr int kStageFlat = 'F';
inline constexpr int kStageBalance = 'B';
inline constexpr int kStageDemosaic = 'D';

// Per-band cache of the kit's prepared tables (grey tone, curve, level range).
struct KitLutCache {
  std::shared_ptr<KitLutSpec> spec;
  uint32_t version = 0;
  int32_t width = 0;
  int32_t height = 0;
};

template <class T>
struct Pipeline {
  static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>);
  static constexpr size_t kTableSize = sizeof(T) == 1 ? 256 : 65536;
  using Table = std::vector<T>;

  // 1. Settings block: must stay the first member.
  PlSettings settings{};

  // 2. Worker state.
  std::atomic<uint8_t> stop{0};  // set by the camera object's flush
  BandWorkers workers;
  uint8_t bandMono = 0;
  uint8_t* bandFrame = nullptr;  // first row of the image the bands split
  KitLutCache bandKit[3][4];     // grey tone, curve, level range; per band index

  // 3. Configuration.
  uint8_t depth = 8;
  uint8_t pixelFormat = 0;
  PlDeviceSwitches device{};
  uint8_t multithread = 0;
  uint8_t upsideDown = 0;
  uint8_t colorBgr = 0;
  uint8_t matrixActive = 0;
  uint8_t useVector = 0;
  uint8_t useKit = 0;
  uint8_t useKitLut = 0;
  uint8_t bayer = 0;
  uint32_t outputFormat = 0;
  uint8_t channelTable[16] = {};
  uint8_t channels = 3;
  const VaskcamModelV2* model = nullptr;
  Implcfg* config = nullptr;
  uint32_t resolutionIndex = 0;
  int32_t width = 0;
  int32_t height = 0;

  // One-shot requests and step switches (set by other threads).
  std::atomic<uint8_t> awbOnce{0};
  std::atomic<uint8_t> abbOnce{0};
  std::atomic<uint8_t> aeOverlay{0};
  std::atomic<uint8_t> rawWbTables{0};  // the raw white-balance tables differ from identity
  uint8_t histThisFrame = 0;
  uint8_t ffcApply = 0, ffcCapture = 0, ffcReady = 0;
  uint8_t dfcApply = 0, dfcCapture = 0, dfcReady = 0;
  uint8_t fpncApply = 0, fpncCapture = 0, fpncReady = 0;
  // The unsharp-mask setting as PL_SetUSM packs it (strength bits 0-15,
  // radius 16-23, threshold 24-31), read once per frame.
  std::atomic<uint32_t> usmSetting{2u << 16};
  // The real-time switch that the camera's frame-memory mode reads; no
  // pipeline step sets it, so it stays off.
  std::atomic<uint8_t> realTime{0};

  // 4. Geometry of the current run.
  const PlRect* region = nullptr;
  int32_t bin = 0;

  // 5. Colour and balance.
  const uint8_t* curve8 = nullptr;
  const uint16_t* curve16 = nullptr;
  double matrix[9] = {};
  PlRect aeRect{}, awbRect{}, abbRect{};
  uint8_t aeRectSet = 0, awbRectSet = 0, abbRectSet = 0;
  uint32_t wbCounter = 0;
  int32_t wbGain[3] = {256, 256, 256};
  int32_t baseGain[3] = {256, 256, 256};
  int16_t aGain = 0;
  uint32_t expoMin = 0, expoMax = 0, expoDef = 0, expoTime = 0;

  // 6. Callbacks.
  BrisomatcamHistogramCallback histCallback = nullptr;
  void* histCtx = nullptr;
  std::atomic<uint32_t> histRequest{0};
  BrisomatcamHistogramCallbackV2 fullHistCallback = nullptr;  // with fullHistCtx, under statsMutex
  void* fullHistCtx = nullptr;
  uint32_t fullHistLimit = 0;  // frames per second of its limiter; 0 none
  // The limiter the camera object puts in when fullHistLimit is set: the
  // gate lets a frame through, the reset restarts its count.
  std::function<bool()> fullHistGate;
  std::function<void()> fullHistReset;
  std::vector<int32_t> fullHist;  // the full-depth counts (up to 3 x 65,536)
  uint32_t overlayCounter = 0;    // frames seen by the AE overlay
  BrisomatcamDemosaicCallback demosaicCallback = nullptr;
  void* demosaicCtx = nullptr;
  PlProcessCallback processCallback = nullptr;
  void* processCtx = nullptr;

  // 8. Statistics: the four outputs (luminance, then the channels) and four
  // histograms per band (bands 0..3).
  float hist[4][256] = {};
  uint32_t bandHist[4][4][256] = {};

  // 9. Tables (owned per-value tables always have 256 or 65536 entries).
  const T* linear = nullptr;  // the application's linear table
  uint32_t linearRevision = 0;
  KitLutCache linearKit;
  Table rawWb[3];  // R, G, B
  // The tone, curve, colour and level tables (pl_tables.h): the published
  // set, the set the frame in progress took at its start, and the revision
  // counters of the builds (advanced under the settings lock).
  PlTables<T> tables;
  PlTableSet<T> frame;
  uint32_t toneRevision = 0;
  uint32_t curveRevision = 0;
  uint32_t colourRevision = 0;
  uint32_t levelRevision = 0;
  std::vector<double> luma[3];  // 0.299 v, 0.587 v, 0.114 v
  std::array<int32_t, 256> lumaY164{};

  // 10. Buffers.
  std::vector<uint16_t> work16;  // intermediate 16-bit frame (16-bit pipeline)
  std::unique_ptr<uint8_t, void (*)(void*)> kitScratch{nullptr, nullptr};
  std::unique_ptr<uint8_t, void (*)(void*)> kitWork{nullptr, nullptr};
  PlScratch scratch;
  std::vector<T> usmSource, usmBlurred, usmWork;  // the unsharp mask's, on first use

  // 11. Callback sets of the camera object.
  PlCallbacks callbacks;
  PlHwCallbacks hwCallbacks;

  // 11a. Corrections: capture state per kind (under its mutex below), the
  // tables and the dark frame's hot pixels, and the working defect lists.
  CorrectionCapture ffc, dfc, fpnc;
  SharedSlot<GainTable> ffcTable;
  SharedSlot<DarkTable<T>> dfcTable;
  SharedSlot<OffsetTable> fpncTable;
  SharedSlot<HotPixelList> hotPixels;
  DefectWorkLists defectLists;

  // 12. Locks, in order.
  std::mutex settingsMutex;
  std::mutex statsMutex;
  std::mutex ffcMutex;
  std::mutex dfcMutex;
  std::mutex fpncMutex;
  // Leaf lock of the white-balance gains and raw tables (pl_balance.h).
  std::mutex wbMutex;

  // 13. Auto-exposure controller state and its lock (pl_ae_control.h), and
  // the controller the camera object runs per frame (pl_auto_exposure.h).
  PlAeControl ae;
  // `trailer`: bytes the device sent behind the samples.
  std::function<int(const T* frame, const PlRect* region, const VaskcamFrameHeader* header, uint32_t trailer)>
      aeController;

  bool Mono() const;  // model flag 0x10
  uint64_t ModelFlags() const;
  bool Stopped() const { return stop.load(std::memory_order_relaxed) != 0; }
};

using Pipeline8 = Pipeline<uint8_t>;
using Pipeline16 = Pipeline<uint16_t>;

extern template struct Pipeline<uint8_t>;
extern template struct Pipeline<uint16_t>;

}  // namespace bcam
