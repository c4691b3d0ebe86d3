// The start-up banner's lines from given machine facts.
#include <gtest/gtest.h>

#include "foundation/log/banner.h"

namespace bcam::test {
namespace {

using Lines = std::vector<std::string>;

TEST(LogBanner, LinesFromFacts) {
  BannerFacts f;
  f.library = "brisomatcam.dll";
  f.program = "SharpCap.exe";
  f.manufacturer = "Maker";
  f.product = "Box 7";
  f.family = "Box";  // already in "Maker Box 7": left out
  f.processor = "Fixture CPU";
  f.cores = 8;
  f.threads = 16;
  f.memoryKiB = 16 * 1048576ull;
  f.osMajor = 10;
  f.osBuild = 19045;
  f.showTime = true;
  f.time = {2025, 3, 4, 5, 6, 7, 0};
  EXPECT_EQ(BannerLines(f), (Lines{"sdk: brisomatcam.dll, 59.30149.20251130, 16:26:26", "exe: SharpCap.exe",
                                   "computer: Maker Box 7", "cpu: Fixture CPU", "cpu: cores = 8, threads = 16",
                                   "mem: 16G", "os: win, 10.0.19045", "arch: x64", "time: 20250304 05:06:07"}));

  f.family = "Series X";
  f.manufacturer.clear();
  EXPECT_EQ(BannerLines(f)[2], "computer: Box 7, Series X");

  // Unknown parts leave their lines out; memory not a whole number of GiB
  // is shown in MiB.
  BannerFacts bare;
  bare.memoryKiB = 16 * 1048576ull + 1024;
  EXPECT_EQ(BannerLines(bare), (Lines{"cpu: cores = 0, threads = 0", "mem: 16385M", "os: win, 0.0.0", "arch: x64"}));
  bare.memoryKiB = 512 * 1024;
  EXPECT_EQ(BannerLines(bare)[1], "mem: 512M");
}

}  // namespace
}  // namespace bcam::test
