// The perceptual pseudo-colour maps (16-23) against matplotlib's maps of the
// same names, checked by pseudo_maps_check.py under Debian's python3; skipped
// where python3 or matplotlib is missing.
#include "kernels/colour/pseudo_colour.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bcam {
namespace {

TEST(PseudoMapsPublished, WithinOneStepOfMatplotlib) {
  const std::filesystem::path python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no /usr/bin/python3";
  const std::filesystem::path script =
      std::filesystem::path(BRISOMATCAM_SOURCE_DIR) / "tests/kernels_cv/pseudo_maps_check.py";
  // Named after the process: the native builds' test runs may meet.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("bcam_pseudo_maps_" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(data);
    for (int selector = 16; selector <= 23; ++selector) {
      const PseudoMapStops* m = PseudoMap(selector);
      ASSERT_NE(m, nullptr);
      out << m->name << " " << m->Count() << "\n";
      char line[96];
      for (int k = 0; k < m->Count(); ++k) {
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", m->r[size_t(k)], m->g[size_t(k)], m->b[size_t(k)]);
        out << line;
      }
      PseudoPalettes p;
      BuildPseudoPalettes(int8_t(selector), 0, 0, 3, 0, p);
      ASSERT_TRUE(p.active);
      for (int j = 0; j < 256; ++j) out << int(p.p8[0][j]) << " " << int(p.p8[1][j]) << " " << int(p.p8[2][j]) << "\n";
    }
  }
  const std::string command = python.string() + " " + script.string() + " " + data.string();
  const int status = std::system(command.c_str());
  std::filesystem::remove(data);
  ASSERT_NE(status, -1);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 77) GTEST_SKIP() << "python3-matplotlib is not installed";
  EXPECT_EQ(code, 0) << command;
}

}  // namespace
}  // namespace bcam
