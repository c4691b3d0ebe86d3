// Pipelines for the correction tests: a monochrome or Bayer raw camera, an
// RGB888 camera, in the 8-bit or the 16-bit pipeline, with their events
// counted, and frames run through the raw corrections only.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "pipeline/corrections/corrections.h"
#include "pipeline_fixture.h"

namespace bcam::test {

template <class T>
struct CorrectionRig {
  std::unique_ptr<ModelRow> row;
  PipelinePtr<T> p;
  std::atomic<int> ffcEvents{0}, dfcEvents{0}, fpncEvents{0};

  // format: a pixel-format code (0 RAW8, 2 RAW12, 8 RGB888 ...).
  CorrectionRig(bool mono, uint8_t format, int32_t w, int32_t h, PlDeviceSwitches device = {}) {
    row = MakeRow(mono ? MODEL_FLAG_MONO : 0, uint32_t(w), uint32_t(h));
    const bool deep = sizeof(T) == 2;
    PLConfigTV7 c = MakeConfig(*row, format, mono ? (deep ? kPlOutputGray16 : kPlOutputGray8) : kPlOutputRgb24, w, h);
    c.device = device;
    c.callbacks.flatFieldDone = [this] { ++ffcEvents; };
    c.callbacks.darkFieldDone = [this] { ++dfcEvents; };
    c.callbacks.fixedPatternDone = [this] { ++fpncEvents; };
    p = NewPipeline<T>(c);
  }

  // One frame through the raw corrections (no output image).
  void Run(std::vector<T>& frame, const VaskcamFrameHeader* header = nullptr, const PlRect* region = nullptr) {
    const bool mono = row->model.flag & MODEL_FLAG_MONO;
    if constexpr (sizeof(T) == 1) {
      if (mono)
        PL_RunMono8(p.get(), frame.data(), nullptr, region, 0, 0, header);
      else
        PL_RunRaw8(p.get(), frame.data(), nullptr, region, 0, 0, header);
    } else {
      if (mono)
        PL_RunMono16(p.get(), frame.data(), nullptr, nullptr, region, 0, 0, header);
      else
        PL_RunRaw16(p.get(), frame.data(), nullptr, nullptr, region, 0, 0, header);
    }
  }
  // Arms a capture of n frames of `kind` and runs the frames.
  void Capture(PlKind kind, std::vector<std::vector<T>> frames) {
    ASSERT_EQ(PL_SetCorrectionStatus(p.get(), kind, 0xFF000000u | uint32_t(frames.size())), BRISOMATCAM_S_OK);
    ASSERT_EQ(PL_CorrectionOnce(*p, kind), BRISOMATCAM_S_OK);
    for (auto& f : frames) Run(f);
  }
  std::vector<uint32_t> Gains() const {
    auto t = p->ffcTable.Load();
    return t ? t->data : std::vector<uint32_t>{};
  }
  std::vector<int32_t> Offsets() const {
    auto t = p->fpncTable.Load();
    return t ? t->data : std::vector<int32_t>{};
  }
  std::vector<T> Dark() const {
    auto t = p->dfcTable.Load();
    return t ? t->data : std::vector<T>{};
  }
};

// Sets EnableDefect for one test.
class EnableDefectScope {
 public:
  explicit EnableDefectScope(uint8_t value) : saved_(Settings().EnableDefect) { Settings().EnableDefect = value; }
  ~EnableDefectScope() { Settings().EnableDefect = saved_; }

 private:
  uint8_t saved_;
};

inline constexpr PlKind kKinds[] = {PlKind::Ffc, PlKind::Dfc, PlKind::Fpnc};

}  // namespace bcam::test
