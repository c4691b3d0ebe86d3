// A simulated camera with a real 8-bit pipeline of its current geometry,
// and the device's call log at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/models/flags.h"
#include "pipeline/core/pipeline.h"
#include "pipeline/runs/api.h"
#include "peers/sim/sim_camera.h"
#include "support/library_copy.h"

namespace bcam::test {

class ExpoTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  // Opens the camera over `row` (adjust the row first); `options` is the
  // option text of the camera id.
  void Open(const std::string& options = "") {
    Close();
    std::basic_string<BrisomatcamChar> text(options.begin(), options.end());
    h = sim::OpenSim(row, options.empty() ? nullptr : text.c_str());
    ASSERT_NE(h, nullptr);
    cam = sim::SimOf(h);
    events = 0;
    cam->notifyExpoChanged = [this] { ++events; };
  }
  // Gives the layer an 8-bit pipeline of the current frame size and
  // exposure limits, as the pipeline set-up does.
  void MakePipeline() {
    DropPipeline();
    uint32_t w = 0, hgt = 0;
    cam->CurrentFrameSize(w, hgt);
    const uint32_t range[3] = {cam->expoMin, cam->expoMax, cam->expoDef};
    PLConfigTV7 c;
    c.model = row.Model();
    c.width = int32_t(w);
    c.height = int32_t(hgt);
    c.bayerPattern = 1;
    c.exposureRange = range;
    cam->pipeline8 = PL_New<uint8_t>(c);
    ASSERT_NE(cam->pipeline8, nullptr);
  }
  void DropPipeline() {
    if (cam != nullptr && cam->pipeline8 != nullptr) {
      PL_Delete(cam->pipeline8);
      cam->pipeline8 = nullptr;
    }
  }
  void Close() {
    // The pipeline thread runs the pipeline until the stream stops.
    if (h != nullptr) Brisomatcam_Stop(h);
    DropPipeline();
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
    cam = nullptr;
  }
  // The argument texts of the device calls of one slot.
  std::vector<std::string> Args(int slot) const {
    std::vector<std::string> out;
    for (const sim::SimCall& c : cam->CallsOf(slot)) out.push_back(c.args);
    return out;
  }
  Pipeline8& P() { return *cam->pipeline8; }

  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
  int events = 0;  // exposure-changed notifications
};

// Device slots seen in the call log.
inline constexpr int kSlotExpoTime = 13;
inline constexpr int kSlotExpoGain = 14;
inline constexpr int kSlotExpoBoth = 15;
inline constexpr int kSlotSpeed = 16;
inline constexpr int kSlotBinSkip = 31;
inline constexpr int kSlotBandwidth = 54;
inline constexpr int kSlotSeqExpoTime = 70;
inline constexpr int kSlotSeqGain = 71;

}  // namespace bcam::test
