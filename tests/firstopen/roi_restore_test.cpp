// The first open restores the region of interest the store keeps for the
// current geometry: under the short keys on a device without a binning
// list, under the keys with the bin factors on one with a list; never with
// "god", and not when the saved resolution is another one.
#include "firstopen/firstopen_fixture.h"

namespace bcam::test {
namespace {

struct RestoreCase {
  const char* name;
  std::vector<std::string> binValues;
  const char* ini;
  unsigned want[4];  // x, y, width, height after the first open
};

TEST_F(FirstOpenTest, RegionOfInterestComesBackFromTheStore) {
  // clang-format off
  // Each row: the device's binning list, the store, the region read back (64 x 48 frame).
  const RestoreCase cases[] = {
    {"short keys", {}, "roi0=0\nxOffset0=8\nyOffset0=4\nxWidth0=16\nyHeight0=10\n", {8, 4, 16, 10}},
    {"another resolution saved", {}, "roi0=1\nxOffset0=8\nyOffset0=4\nxWidth0=16\nyHeight0=10\n", {0, 0, 64, 48}},
    {"cleared", {}, "roi0=4294967295\nxOffset0=8\nyOffset0=4\nxWidth0=16\nyHeight0=10\n", {0, 0, 64, 48}},
    {"a negative value", {}, "roi0=0\nxOffset0=-8\nyOffset0=4\nxWidth0=16\nyHeight0=10\n", {0, 0, 64, 48}},
    {"refused by the checks", {}, "roi0=0\nxOffset0=60\nyOffset0=4\nxWidth0=16\nyHeight0=10\n", {0, 0, 64, 48}},
    {"bin-factor keys", {"1x1", "2x2"}, "roi011=0\nxOffset011=2\nyOffset011=6\nxWidth011=20\nyHeight011=12\n",
     {2, 6, 20, 12}},
    {"short keys ignored with a binning list", {"1x1", "2x2"},
     "roi0=0\nxOffset0=8\nyOffset0=4\nxWidth0=16\nyHeight0=10\n", {0, 0, 64, 48}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lists.binValues = c.binValues;
    WriteIni(c.ini);
    Open();
    unsigned got[4] = {1, 1, 1, 1};
    EXPECT_EQ(Brisomatcam_get_Roi(cam->Handle(), &got[0], &got[1], &got[2], &got[3]), BRISOMATCAM_S_OK);
    EXPECT_EQ(std::vector<unsigned>(got, got + 4), std::vector<unsigned>(c.want, c.want + 4));
    Close();
  }
}

TEST_F(FirstOpenTest, RegionOfInterestIsNotRestoredWithGod) {
  WriteIni("roi0=0\nxOffset0=8\nyOffset0=4\nxWidth0=16\nyHeight0=10\n");
  sim::SimConfig config;
  config.width = row.row.model.res[0].width;
  config.height = row.row.model.res[0].height;
  config.modelFlags = row.row.model.flag;
  const IdText options = ToId("ini=" + Ini().string() + ";god=1");
  cam = new FoCamera(row.Model(), new Implcfg(CfgModel{"SimCam"}, options.c_str()), config, row.Model(), &lists);
  ASSERT_TRUE(cam->Cfg()->god);
  cam->FirstOpen();
  unsigned w = 0;
  EXPECT_EQ(Brisomatcam_get_Roi(cam->Handle(), nullptr, nullptr, &w, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(w, 64u);
}

}  // namespace
}  // namespace bcam::test
