// Several regions of interest in one frame, on a test row that reads up to
// four of them over a test unit whose device combines them with the shared
// geometry (x and width in units of 4, y and height in units of 2): the
// checks of each region, the device's refusals, what the device keeps and
// when the list is written; on a grabber row also the column and row spans.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/impl.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "peers/sim/sim_camera.h"
#include "roi/result_codes.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

std::string RectText(const CamRect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

class RegionDevice : public sim::SimDevice {
 public:
  using SimDevice::SimDevice;
  HRESULT bCalcRoiN(const CamRect* list, uint32_t count, CamRect* combined) override {
    *combined = CamRect{};
    const HRESULT hr = Cam::CalcRoiN(combined, list, count, 4, 2, 4, 2);
    Note(24, "bCalcRoiN", std::to_string(count), hr);
    return hr;
  }
  HRESULT bWriteRoiN(const CamRect* list, uint32_t count, const CamRect* combined) override {
    std::string args = RectText(*combined);
    for (uint32_t i = 0; i < count; ++i) args += ", " + RectText(list[i]);
    Note(1, "bWriteRoiN", args, OK);
    return OK;
  }
};
using RegionCamera = Impl<RegionDevice, sim::SimLayer>;

HVaskcam NewRegionCamera(const OpenContext*, Implcfg* cfg, const VaskcamModelV2* model) {
  sim::SimConfig config;
  config.width = model->res[0].width;
  config.height = model->res[0].height;
  config.modelFlags = model->flag;
  auto* camera = new RegionCamera(model, cfg, config, model);
  camera->PLNew(nullptr);
  camera->ClearCalls();
  return camera->Handle();
}

// The simulated row (64 x 48) reading up to four regions.
struct RegionRow : sim::SimRow {
  explicit RegionRow(bool grabber) {
    row.factory = &NewRegionCamera;
    row.roi_count = 4;
    if (grabber) row.model.flag |= ModelBit(51);  // a grabber (GenTL) row
  }
};

struct Regions {
  std::vector<unsigned> x, y, w, h;
  HRESULT Put(HVaskcam cam) const { return Brisomatcam_put_RoiN(cam, x.data(), y.data(), w.data(), h.data(), N()); }
  unsigned N() const { return unsigned(x.size()); }
};

class RegionList : public ::testing::Test {
 protected:
  void Open(bool grabber = false) {
    row = std::make_unique<RegionRow>(grabber);
    h = sim::OpenSim(*row);
    ASSERT_NE(h, nullptr);
    cam = static_cast<RegionCamera*>(BaseImpl::FromHandle(h));
  }
  void TearDown() override {
    if (h != nullptr) Brisomatcam_Close(h);
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> out;
    for (const sim::SimCall& c : cam->CallsOf(1)) out.push_back(c.args);
    return out;
  }

  std::unique_ptr<RegionRow> row;
  HVaskcam h = nullptr;
  RegionCamera* cam = nullptr;
};

struct RefusalCase {
  const char* name;
  Regions regions;
  HRESULT hr;
  const char* line;  // the last log line of the call
};

TEST_F(RegionList, RefusalsLeaveTheRegionAlone) {
  // clang-format off
  // Each row: the regions (x, y, width, height of each), the answer and the last log line (64 x 48 frame).
  const RefusalCase cases[] = {
    {"five regions", {{0, 8, 16, 24, 32}, {0, 0, 0, 0, 0}, {4, 4, 4, 4, 4}, {2, 2, 2, 2, 2}}, BAD,
     "put_RoiN: num too big, 5 > 4"},
    {"no width", {{0, 32}, {0, 0}, {16, 0}, {8, 8}}, BAD, "put_RoiN: 1 = [32, 0, 0, 8], bad width or height"},
    {"no height", {{0, 32}, {0, 0}, {16, 16}, {0, 8}}, BAD, "put_RoiN: 0 = [0, 0, 16, 0], bad width or height"},
    {"past the right edge", {{0, 52}, {0, 0}, {16, 16}, {8, 8}}, BAD, "put_RoiN: 1 = [52, 0, 16, 8], width overflow"},
    {"offset near 2^32", {{0, 4294967280u}, {0, 0}, {16, 32}, {8, 8}}, BAD,
     "put_RoiN: 1 = [4294967280, 0, 32, 8], width overflow"},
    {"width near 2^32", {{32}, {0}, {4294967264u}, {8}}, BAD, "put_RoiN: 0 = [32, 0, 4294967264, 8], width overflow"},
    {"past the bottom", {{0}, {44}, {16}, {8}}, BAD, "put_RoiN: 0 = [0, 44, 16, 8], height overflow"},
    {"height offset near 2^32", {{0}, {4294967294u}, {16}, {4}}, BAD,
     "put_RoiN: 0 = [0, 4294967294, 16, 4], height overflow"},
    {"overlapping", {{0, 8}, {0, 0}, {16, 16}, {8, 8}}, BAD, "put_RoiN: real roi failed, hr = 0x80070057"},
    {"misaligned", {{2, 32}, {0, 0}, {16, 16}, {8, 8}}, BAD, "put_RoiN: real roi failed, hr = 0x80070057"},
    {"missing array", {{0, 32}, {}, {16, 16}, {8, 8}}, BRISOMATCAM_E_POINTER, "put_RoiN: pointer"},
  };
  // clang-format on
  Open();
  const Regions kept{{8}, {4}, {16}, {10}};
  ASSERT_EQ(kept.Put(h), OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    const Regions& r = c.regions;
    EXPECT_EQ(Brisomatcam_put_RoiN(h, r.x.data(), r.y.empty() ? nullptr : r.y.data(), r.w.data(), r.h.data(),
                                   unsigned(r.x.size())),
              c.hr);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line);
    unsigned v[4];
    EXPECT_EQ(Brisomatcam_get_Roi(h, &v[0], &v[1], &v[2], &v[3]), OK);
    EXPECT_EQ(std::vector<unsigned>(v, v + 4), (std::vector<unsigned>{8, 4, 16, 10}));
    EXPECT_EQ(cam->roiList.size(), 1u);
  }
}

TEST_F(RegionList, SideBySideRegionsAreReadAsOneBandAndWrittenAtTheStart) {
  Open();
  const Regions r{{0, 32}, {0, 0}, {16, 16}, {8, 8}};
  ASSERT_EQ(r.Put(h), OK);
  // Bottom-up output keeps the rows mirrored: the band is rows 40 to 48.
  const std::vector<CamRect> list{{0, 40, 16, 48}, {32, 40, 48, 48}};
  EXPECT_EQ(cam->roiList, list);
  EXPECT_EQ(cam->roi, (CamRect{0, 40, 32, 48}));
  EXPECT_EQ(cam->roiDevice, cam->roi);
  EXPECT_TRUE(cam->columnList.empty() && cam->rowList.empty());
  int w = 0, ht = 0;
  EXPECT_EQ(Brisomatcam_get_FinalSize(h, &w, &ht), OK);
  EXPECT_EQ(std::vector<int>({w, ht}), std::vector<int>({32, 8}));
  EXPECT_EQ(r.Put(h), BRISOMATCAM_S_FALSE);
  EXPECT_TRUE(Written().empty()) << "written at the next start";
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                h, [](unsigned, void*) {}, nullptr),
            OK);
  EXPECT_EQ(Written(), std::vector<std::string>{"0 40 32 48, 0 40 16 48, 32 40 48 48"});
  // While streaming: stopped, changed and started again with the new list.
  const Regions stacked{{8, 8}, {0, 20}, {32, 32}, {8, 4}};
  cam->ClearCalls();
  ASSERT_EQ(stacked.Put(h), OK);
  EXPECT_EQ(cam->started.load(), 1);
  EXPECT_EQ(Written(), std::vector<std::string>{"8 0 40 12, 8 40 40 48, 8 24 40 28"});
  EXPECT_EQ(Brisomatcam_Stop(h), OK);
  // No regions clear them.
  ASSERT_EQ(Brisomatcam_put_RoiN(h, nullptr, nullptr, nullptr, nullptr, 0), OK);
  EXPECT_TRUE(cam->roiList.empty());
  EXPECT_EQ(cam->roi, CamRect{});
}

TEST_F(RegionList, AGrabberKeepsTheSpansAndTakesTheListAtOnce) {
  Open(true);
  const Regions r{{0, 32}, {2, 2}, {16, 16}, {8, 8}};
  ASSERT_EQ(r.Put(h), OK);
  EXPECT_EQ(cam->columnList, (std::vector<CamSpan>{{0, 16}, {32, 48}}));
  EXPECT_EQ(cam->rowList, (std::vector<CamSpan>{{38, 46}}));
  EXPECT_EQ(cam->roiPending.load(), 0);
  EXPECT_EQ(Written(), std::vector<std::string>{"0 38 32 46, 0 38 16 46, 32 38 48 46"});
}

}  // namespace
}  // namespace bcam
