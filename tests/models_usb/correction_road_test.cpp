// The calibrations and correction files of a streaming camera through the C
// interface: a dark-field capture on the simulated sensor, its table
// exported, the corrected frames against that table, the import checks of a
// changed resolution and the table dropped by a new region.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "brisomatcam.h"
#include "models_usb/unit_fixture.h"
#include "pipeline/pl_corrections.h"
#include "support/library_copy.h"

namespace bcam::unittest {
namespace {

// The raw frame before the corrections ('F') and after them ('B'), paired.
struct Stages {
  std::mutex mutex;
  std::vector<uint8_t> before;
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> pairs;
  static void BRISOMATCAM_CALL Callback(int stage, int, unsigned, int w, int h, void* data, unsigned, void* ctx) {
    auto* self = static_cast<Stages*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    if (stage == 'F') self->before.assign(p, p + size_t(w) * size_t(h));
    if (stage == 'B' && !self->before.empty())
      self->pairs.emplace_back(self->before, std::vector<uint8_t>(p, p + size_t(w) * size_t(h)));
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(mutex);
    return pairs.size();
  }
};

class CorrectionRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);  // 800 x 600
  }
  HRESULT Start() {
    const HRESULT hr = Brisomatcam_put_RealTime(sim.h, 1);
    if (hr < 0) return hr;
    return Brisomatcam_StartPullModeWithCallback(
        sim.h, [](unsigned, void*) {}, nullptr);
  }
  // Pulls frames (real time, bounded) until `done`.
  template <class Done>
  bool PullUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    VaskcamFrameInfoV4 info{};
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  uint32_t DfcWord() { return PL_CorrectionStatusWord(*sim.Layer().pipeline8, PlKind::Dfc); }

  UnitSim sim;
  test::TempDir dir;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(3264 * 2448 * 3);
};

TEST_F(CorrectionRoad, DarkFieldCaptureExportImportAndRegion) {
  for (auto once : {&Brisomatcam_FfcOnce, &Brisomatcam_DfcOnce, &Brisomatcam_FpncOnce})
    EXPECT_EQ(once(sim.h), BRISOMATCAM_E_UNEXPECTED);  // not running
  Stages stages;
  ASSERT_EQ(Brisomatcam_put_Process(sim.h, &Stages::Callback, &stages), BRISOMATCAM_S_OK);
  ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
  ASSERT_NE(sim.Layer().pipeline8, nullptr);
  // Without the defect switch the hot pixels of the dark frame stay as they are.
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_DEFECT_PIXEL, 0), BRISOMATCAM_S_OK);
  const std::filesystem::path file = dir.path() / "dark.dfc";
  EXPECT_EQ(Brisomatcam_DfcExport(sim.h, file.c_str()), BRISOMATCAM_E_UNEXPECTED);  // no table yet

  ASSERT_EQ(sim.Layer().SetDfcStatus(int32_t(0xFF000002)), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_DfcOnce(sim.h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullUntil([&] { return DfcWord() == 2; }));
  int32_t w = 0, h = 0;
  sim.Layer().GetCorrectionSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  ASSERT_EQ(Brisomatcam_DfcExport(sim.h, file.c_str()), BRISOMATCAM_S_OK);
  const std::string bytes = test::ReadFile(file);
  ASSERT_EQ(bytes.size(), 25u + 800 * 600);

  // Switched on: every corrected frame is its raw frame less the table.
  ASSERT_EQ(sim.Layer().SetDfcStatus(1), BRISOMATCAM_S_OK);
  const size_t seen = stages.Count();
  ASSERT_TRUE(PullUntil([&] { return stages.Count() >= seen + 3; }));
  {
    std::lock_guard<std::mutex> hold(stages.mutex);
    const auto& [raw, corrected] = stages.pairs.back();
    ASSERT_EQ(raw.size(), 800u * 600);
    std::vector<uint8_t> want(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      const uint8_t dark = uint8_t(bytes[25 + i]);
      want[i] = raw[i] > dark ? uint8_t(raw[i] - dark) : 0;
    }
    EXPECT_EQ(corrected, want);
  }

  // The same file at the same size replaces the ready table (1); after a
  // resolution change it is refused.
  EXPECT_EQ(Brisomatcam_DfcImport(sim.h, file.c_str()), BRISOMATCAM_S_FALSE);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Start(), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_DfcImport(sim.h, file.c_str()), BRISOMATCAM_E_INVALIDARG);
  // A new region drops a ready table.
  ASSERT_EQ(Brisomatcam_DfcOnce(sim.h), BRISOMATCAM_S_OK);
  ASSERT_TRUE(PullUntil([&] { return (DfcWord() & 0xFF) == 2; }));
  ASSERT_EQ(Brisomatcam_put_Roi(sim.h, 0, 0, 320, 240), BRISOMATCAM_S_OK);
  ASSERT_NE(sim.Layer().pipeline8, nullptr);
  EXPECT_EQ(DfcWord() & 0xFF, 0u);
  Brisomatcam_Stop(sim.h);
}

}  // namespace
}  // namespace bcam::unittest
