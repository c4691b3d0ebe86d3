// The region of interest through the C interface on the simulated camera
// (64 x 48 at resolution 0): the alignment, minimum and bound checks, what
// the device is handed, the saved keys and the sizes read back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "peers/sim/sim_camera.h"
#include "roi/result_codes.h"
#include "support/library_copy.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

constexpr HRESULT SFALSE = BRISOMATCAM_S_FALSE;

std::vector<BrisomatcamChar> Text(const std::string& s) {
  std::vector<BrisomatcamChar> t(s.begin(), s.end());
  t.push_back(0);
  return t;
}

class RoiChecks : public ::testing::Test {
 protected:
  void Open(bool bottomUp = true) {
    Close();
    const std::vector<BrisomatcamChar> options = Text("ini=" + (dir.path() / "cam.ini").string());
    h = sim::OpenSim(row, options.data());
    ASSERT_NE(h, nullptr);
    cam = sim::SimOf(h);
    cam->Layer()->upsideDown = bottomUp ? 1 : 0;
  }
  void Close() {
    if (h != nullptr) Brisomatcam_Close(h);
    h = nullptr;
  }
  void TearDown() override { Close(); }
  std::vector<unsigned> Roi() {
    unsigned v[4] = {9, 9, 9, 9};
    EXPECT_EQ(Brisomatcam_get_Roi(h, &v[0], &v[1], &v[2], &v[3]), OK);
    return {v[0], v[1], v[2], v[3]};
  }
  std::vector<int> FinalSize() {
    int w = -1, ht = -1;
    EXPECT_EQ(Brisomatcam_get_FinalSize(h, &w, &ht), OK);
    return {w, ht};
  }
  int32_t Key(const char* key) { return cam->Cfg()->GetInt(key, -2); }

  test::TempDir dir;
  sim::SimRow row;
  HVaskcam h = nullptr;
  sim::SimCamera* cam = nullptr;
};

struct PutCase {
  unsigned x, y, w, h;
  const char* line;  // the last log line of the call
};

TEST_F(RoiChecks, RefusalsLeaveTheRegionAlone) {
  // clang-format off
  // Each row: x, y, width, height, the last log line (64 x 48 frame); each is refused.
  const PutCase cases[] = {
    {1, 0, 8, 8, "put_Roi: 1, 0, 8, 8, odd number"},
    {0, 0, 8, 9, "put_Roi: 0, 0, 8, 9, odd number"},
    {0, 0, 8, 0, "put_Roi: 0, 0, 8, 0, bad width or height"},
    {0, 0, 0, 8, "put_Roi: 0, 0, 0, 8, bad width or height"},
    {0, 0, 6, 8, "put_Roi: 0, 0, 6, 8, overflow"},
    {0, 0, 8, 6, "put_Roi: 0, 0, 8, 6, overflow"},
    {4, 2, 0, 0, "put_Roi: 4, 2, 0, 0, overflow"},
    {64, 0, 8, 8, "put_Roi: 64, 0, 8, 8, overflow"},
    {0, 48, 8, 8, "put_Roi: 0, 48, 8, 8, overflow"},
    {58, 0, 8, 8, "put_Roi: 58, 0, 8, 8, overflow"},
    {0, 42, 8, 8, "put_Roi: 0, 42, 8, 8, overflow"},
    {0, 0, 66, 48, "put_Roi: 0, 0, 66, 48, overflow"},
    {4294967288u, 0, 16, 8, "put_Roi: 4294967288, 0, 16, 8, overflow"},
    {0, 4294967280u, 8, 24, "put_Roi: 0, 4294967280, 8, 24, overflow"},
    {2, 2, 4294967294u, 8, "put_Roi: 2, 2, 4294967294, 8, overflow"},
  };
  // clang-format on
  Open();
  ASSERT_EQ(Brisomatcam_put_Roi(h, 8, 4, 16, 10), OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    test::LogCapture log;
    EXPECT_EQ(Brisomatcam_put_Roi(h, c.x, c.y, c.w, c.h), BAD);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line);
    EXPECT_EQ(Roi(), (std::vector<unsigned>{8, 4, 16, 10}));
  }
}

struct SetCase {
  bool bottomUp;
  unsigned x, y, w, h;
  CamRect roi;     // as the device keeps it
  CamRect sensor;  // the device's window for it
};

TEST_F(RoiChecks, TheDeviceKeepsTheRegionInItsOwnRowOrder) {
  // clang-format off
  // Each row: bottom-up output, x, y, width, height, the device's region and window.
  const SetCase cases[] = {
    {true, 8, 4, 16, 10, {8, 34, 24, 44}, {8, 34, 24, 44}},
    {false, 8, 4, 16, 10, {8, 4, 24, 14}, {8, 4, 24, 14}},
    {true, 0, 0, 64, 8, {0, 40, 64, 48}, {0, 40, 64, 48}},
    {true, 56, 40, 8, 8, {56, 0, 64, 8}, {56, 0, 64, 8}},
    {false, 0, 0, 62, 48, {0, 0, 62, 48}, {0, 0, 62, 48}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (c.bottomUp ? ", bottom-up" : ""));
    Open(c.bottomUp);
    EXPECT_EQ(Brisomatcam_put_Roi(h, c.x, c.y, c.w, c.h), OK);
    EXPECT_EQ(cam->roi, c.roi);
    EXPECT_EQ(cam->roiDevice, c.sensor);
    EXPECT_EQ(cam->roiPending.load(), 1);
    EXPECT_EQ(Roi(), (std::vector<unsigned>{c.x, c.y, c.w, c.h}));
    EXPECT_EQ(FinalSize(), (std::vector<int>{int(c.w), int(c.h)}));
    EXPECT_EQ(Brisomatcam_put_Roi(h, c.x, c.y, c.w, c.h), SFALSE);
    // The full frame clears it, the same as all zeros.
    EXPECT_EQ(Brisomatcam_put_Roi(h, 0, 0, 64, 48), OK);
    EXPECT_EQ(cam->roi, CamRect{});
    EXPECT_EQ(Roi(), (std::vector<unsigned>{0, 0, 64, 48}));
    EXPECT_EQ(FinalSize(), (std::vector<int>{64, 48}));
    EXPECT_EQ(Brisomatcam_put_Roi(h, 0, 0, 0, 0), SFALSE);
  }
}

TEST_F(RoiChecks, SizesWithoutARegionAndMissingOutputs) {
  Open();
  EXPECT_EQ(Roi(), (std::vector<unsigned>{0, 0, 64, 48}));
  EXPECT_EQ(FinalSize(), (std::vector<int>{64, 48}));
  int w = 0;
  EXPECT_EQ(Brisomatcam_get_FinalSize(h, &w, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(Brisomatcam_get_FinalSize(h, nullptr, &w), BRISOMATCAM_E_POINTER);
  ASSERT_EQ(Brisomatcam_put_Roi(h, 2, 4, 32, 16), OK);
  unsigned y = 0;
  EXPECT_EQ(Brisomatcam_get_Roi(h, nullptr, &y, nullptr, nullptr), OK);  // each output only when given
  EXPECT_EQ(y, 4u);
  // The second resolution (32 x 24) clears it; the first comes back with the saved one.
  ASSERT_EQ(Brisomatcam_put_eSize(h, 1), OK);
  EXPECT_EQ(Roi(), (std::vector<unsigned>{0, 0, 32, 24}));
  ASSERT_EQ(Brisomatcam_put_eSize(h, 0), OK);
  EXPECT_EQ(Roi(), (std::vector<unsigned>{2, 4, 32, 16}));
}

TEST_F(RoiChecks, KeysCarryTheResolutionAndWithABinningListTheFactors) {
  Open();
  ASSERT_EQ(Brisomatcam_put_Roi(h, 8, 4, 16, 10), OK);
  EXPECT_EQ(Key("roi0"), 0);
  EXPECT_EQ(Key("xOffset0"), 8);
  EXPECT_EQ(Key("yOffset0"), 4);  // the caller's offset, also with bottom-up output
  EXPECT_EQ(Key("xWidth0"), 16);
  EXPECT_EQ(Key("yHeight0"), 10);
  ASSERT_EQ(Brisomatcam_put_Roi(h, 0, 0, 0, 0), OK);
  EXPECT_NE(Key("roi0"), 0);
  EXPECT_EQ(cam->Cfg()->GetUintRange("roi0", 0, 0, UINT32_MAX), 0xFFFFFFFFu);

  cam->SetBinningLists({"1x1", "2x2"}, {});
  cam->binH = cam->binV = 2;  // 32 x 24 frame
  ASSERT_EQ(Brisomatcam_put_Roi(h, 4, 2, 8, 12), OK);
  EXPECT_EQ(Key("roi022"), 0);
  EXPECT_EQ(Key("xOffset022"), 4);
  EXPECT_EQ(Key("yOffset022"), 2);
  EXPECT_EQ(Key("xWidth022"), 8);
  EXPECT_EQ(Key("yHeight022"), 12);
  EXPECT_EQ(Roi(), (std::vector<unsigned>{4, 2, 8, 12}));
  EXPECT_EQ(Brisomatcam_put_Roi(h, 0, 0, 32, 24), OK);
  EXPECT_EQ(cam->Cfg()->GetUintRange("roi022", 0, 0, UINT32_MAX), 0xFFFFFFFFu);
}

TEST_F(RoiChecks, SeveralRegionsOnARowWithoutRegionLists) {
  Open();
  const unsigned x[2] = {0, 32}, y[2] = {0, 0}, w[2] = {16, 16}, ht[2] = {8, 8};
  EXPECT_EQ(Brisomatcam_put_RoiN(h, x, y, w, ht, 2), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_RoiN(h, nullptr, y, w, ht, 1), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(Brisomatcam_put_RoiN(h, x + 1, y + 1, w + 1, ht + 1, 1), OK);  // one region is put_Roi's
  EXPECT_EQ(Roi(), (std::vector<unsigned>{32, 0, 16, 8}));
  EXPECT_EQ(Brisomatcam_put_RoiN(h, x, y, w, ht, 1), OK);
  EXPECT_EQ(Roi(), (std::vector<unsigned>{0, 0, 16, 8}));
  EXPECT_EQ(Brisomatcam_put_RoiN(h, nullptr, nullptr, nullptr, nullptr, 0), OK);  // none clears it
  EXPECT_EQ(Roi(), (std::vector<unsigned>{0, 0, 64, 48}));
  EXPECT_TRUE(cam->roiList.empty());
  // The crop mode is the device's; the simulated one has none.
  int mode = 0;
  EXPECT_EQ(Brisomatcam_put_RoiMode(h, 1, 8, 8), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_get_RoiMode(h, &mode, nullptr, nullptr), BRISOMATCAM_E_NOTIMPL);
}

// The frame callback tries to change the region from the pipeline thread.
std::atomic<int64_t> g_fromCallback{1};
void BRISOMATCAM_CALL ChangeFromCallback(const void*, const VaskcamFrameHeader*, int, void* ctx) {
  if (g_fromCallback.load() == 1) g_fromCallback.store(Brisomatcam_put_Roi(static_cast<HVaskcam>(ctx), 8, 8, 16, 16));
}

TEST_F(RoiChecks, RefusedFromTheCamerasOwnThread) {
  Open();
  g_fromCallback.store(1);
  ASSERT_EQ(Brisomatcam_StartPushModeV4(h, &ChangeFromCallback, h, nullptr, nullptr), OK);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_fromCallback.load() == 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(g_fromCallback.load(), int64_t(BRISOMATCAM_E_WRONG_THREAD));
  EXPECT_EQ(Brisomatcam_Stop(h), OK);
  EXPECT_EQ(Roi(), (std::vector<unsigned>{0, 0, 64, 48}));
}

}  // namespace
}  // namespace bcam
