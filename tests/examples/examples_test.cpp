// The capture examples, C and Python, run as a user runs them: through the
// simulated-camera runner against the simulated CKORVE06 on the emulated
// USB bus. Each run is checked by what the user sees: the lines printed, the
// exit code, and the PNG file, whose pixels must be the demosaic of the very
// frame the simulated sensor drew (its counter read back from the file) and
// show the scene's patches in their colours. Also: a bad id, a camera that
// leaves the bus mid-stream, a dropped frame counted as lost, a scene from
// the user's picture, and the runner's own errors. On Windows the same
// under Wine: the camera listed in the system's device tables and served
// behind the WinUSB stand-in inside the host program.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "examples/host_program.h"
#include "image_scene.h"
#include "models/ckorve06.h"
#include "support/library_copy.h"
#include "support/road_firmware.h"
#include "support/scene_checks.h"

namespace bcam::test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kProduct = 0x6801;  // the runner's default model, CKORVE06
#if defined(_WIN32)
constexpr const char* kCameraLine = "camera Brisomat KV8000 \\(id \\\\\\\\\\?\\\\usb#vid_0547&pid_6801#.*\\)";
#else
constexpr const char* kCameraLine = "camera Brisomat KV8000 \\(id kj-1-3-7-0547-6801\\)";
#endif

// A program built here, as this program starts it.
std::string Built(const char* path) { return HostPath(path).make_preferred().string(); }

std::string UniqueName(const std::string& stem) {
#if defined(_WIN32)
  return stem + std::to_string(GetCurrentProcessId());
#else
  return stem + std::to_string(getpid());
#endif
}

// A host: its command line up to its own options.
struct Host {
  const char* name;
  std::vector<std::string> command;
  const char* prefix;  // of its failure lines
};

std::vector<Host> Hosts() {
  std::vector<Host> hosts = {{"c", {Built(BCAM_CAPTURE)}, "capture: "}};
#if defined(BCAM_PYTHON3)
  hosts.push_back({"python", {BCAM_PYTHON3, BCAM_CAPTURE_PY, "--library", BRISOMATCAM_LIBRARY_FILE}, "capture.py: "});
#endif
  return hosts;
}

class Examples : public testing::TestWithParam<Host> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / UniqueName(std::string("bcam_examples_") + GetParam().name + "_");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // simcam --raw [runner options] -- host [host options]: the scene's
  // samples are the raw frames, as the references take them.
  ProgramRun Run(const std::vector<std::string>& runner, const std::vector<std::string>& host) {
    std::vector<std::string> argv = {Built(BCAM_SIMCAM), "--raw"};
    argv.insert(argv.end(), runner.begin(), runner.end());
    argv.push_back("--");
    argv.insert(argv.end(), GetParam().command.begin(), GetParam().command.end());
    argv.insert(argv.end(), host.begin(), host.end());
    ProgramRun r = RunProgram(argv, dir_.string());
    EXPECT_FALSE(r.timedOut) << "out:\n" << r.out << "err:\n" << r.err;
    return r;
  }
  std::string Path(const char* file) const { return (dir_ / file).string(); }

  fs::path dir_;
};

// The scene the simulated camera draws, as delivered in a PNG file: R, G, B
// rows top-down.
RoadScene PngScene(std::shared_ptr<const usbsim::SimScene> scene) {
  RoadScene road;
  road.scene = std::move(scene);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.bgr = false;
  road.topDown = true;
  road.look = DefaultLook(*RowOf(FindModelByPid(kProduct)));
  return road;
}

std::shared_ptr<const usbsim::SimScene> TestScene() {
  return std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(kProduct))->bayer, 8);
}

// The PNG file of a run: empty when it is as the scene says, else what differs.
std::string CheckPng(const std::string& path, const RoadScene& road, uint32_t width, uint32_t height,
                     bool patches = true) {
  simcam::Picture png;
  std::string error;
  if (!simcam::ReadPng(path, png, error)) return "cannot read " + path + ": " + error;
  if (png.width != width || png.height != height)
    return "the file is " + std::to_string(png.width) + "x" + std::to_string(png.height);
  const DeliveredFrame frame{png.rgb.data(), width, height, size_t(width) * 3, BRISOMATCAM_RGB_RGB24};
  uint32_t counter = 0;
  if (patches) return CheckProcessedFrame(road, frame, counter);
  const std::optional<uint32_t> read = usbsim::ReadSceneCounter(ViewOf(road, frame));
  if (!read) return "no readable frame counter";
  return scenecheck::Compare<uint8_t, uint8_t>(road, frame, *read, 0);
}

bool HasLine(const std::string& text, const std::string& pattern) {
  for (const std::string& line : LinesOf(text))
    if (std::regex_match(line, std::regex(pattern))) return true;
  return false;
}

TEST_P(Examples, StreamsByPullAndByPushAndWritesTheLastFrame) {
  for (const bool push : {false, true}) {
    SCOPED_TRACE(push ? "push" : "pull");
    std::vector<std::string> host = {"--frames",   "12",   "--resolution", "800x600",
                                     "--exposure", "2000", "--output",     "last.png"};
    if (push) host.push_back("--push");
    const ProgramRun r = Run({}, host);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(HasLine(r.out, kCameraLine)) << r.out;
    EXPECT_TRUE(HasLine(r.out, std::string("streaming 800x600 RGB24 by ") + (push ? "push" : "pull") + ", 12 frames"))
        << r.out;
    EXPECT_TRUE(HasLine(r.out, "done: frames 12, [0-9.]+ fps, lost 0")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "wrote last.png")) << r.out;
    EXPECT_EQ(CheckPng(Path("last.png"), PngScene(TestScene()), 800, 600), "");
  }
}

TEST_P(Examples, ABadIdIsOneLineAndAFailure) {
  const ProgramRun r = Run({}, {"--id", "kj-9-9-9-0547-6801"});
  EXPECT_EQ(r.exitCode, 1);
  const std::vector<std::string> lines = LinesOf(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0], std::string(GetParam().prefix) +
                          "Brisomatcam_EnumV2 lists no camera with the id \"kj-9-9-9-0547-6801\" (see --list)");
  EXPECT_FALSE(HasLine(r.out, "streaming.*")) << r.out;
}

TEST_P(Examples, ACameraUnpluggedMidStreamEndsTheRunWithOneLine) {
  for (const bool push : {false, true}) {
    SCOPED_TRACE(push ? "push" : "pull");
    std::vector<std::string> host = {"--frames", "100000", "--resolution", "800x600", "--output", "never.png"};
    if (push) host.push_back("--push");
    const ProgramRun r = Run({"--unplug-after", "20"}, host);
    EXPECT_EQ(r.exitCode, 1);
    std::vector<std::string> hostLines;
    for (const std::string& line : LinesOf(r.err))
      if (line.rfind(GetParam().prefix, 0) == 0) hostLines.push_back(line);
    ASSERT_EQ(hostLines.size(), 1u) << r.err;
    EXPECT_TRUE(std::regex_match(
        hostLines[0], std::regex(std::string(GetParam().prefix) + "the camera was disconnected after [0-9]+ frames "
                                                                  "\\(event 0x81\\)")))
        << hostLines[0];
    EXPECT_TRUE(HasLine(r.err, "simcam: the camera left the bus after 20 frames")) << r.err;
    EXPECT_FALSE(fs::exists(Path("never.png")));
  }
}

TEST_P(Examples, AFrameTheCameraDropsIsCountedAsLost) {
  // Frame 5 starts with a zero-length block: the camera abandons it.
  const ProgramRun r = Run({"--fault", "refuse@5"}, {"--frames", "12", "--resolution", "800x600"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "done: frames 12, [0-9.]+ fps, lost 1")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Hosts, Examples, testing::ValuesIn(Hosts()),
                         [](const testing::TestParamInfo<Host>& p) { return std::string(p.param.name); });

// A picture of four flat quadrants, written as a PNG file.
void WriteQuadrants(const std::string& path, uint32_t width, uint32_t height, const uint8_t colours[4][3]) {
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      std::memcpy(&rgb[(size_t(y) * width + x) * 3], colours[(y >= height / 2) * 2 + (x >= width / 2)], 3);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) << image.message;
}

class Runner : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / UniqueName("bcam_simcam_");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The user's picture (wider than the frame: cut at the sides) is what the
// camera films: the file is the demosaic of its mosaic with the counter, and
// each quadrant keeps its colour.
TEST_F(Runner, TheSceneCanBeTheUsersPicture) {
  const uint8_t colours[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}};
  const std::string picture = (dir_ / "quadrants.png").string();
  WriteQuadrants(picture, 1000, 600, colours);
  const ProgramRun r = RunProgram({Built(BCAM_SIMCAM), "--raw", "--scene", picture, "--", Built(BCAM_CAPTURE),
                                   "--frames", "3", "--resolution", "800x600", "--output", "filmed.png"},
                                  dir_.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "done: frames 3, [0-9.]+ fps, lost 0")) << r.out;

  simcam::Picture source;
  std::string error;
  ASSERT_TRUE(simcam::ReadPng(picture, source, error)) << error;
  auto scene = std::make_shared<simcam::ImageScene>(RowOf(FindModelByPid(kProduct))->bayer, std::move(source));
  const RoadScene road = PngScene(scene);
  const std::string file = (dir_ / "filmed.png").string();
  EXPECT_EQ(CheckPng(file, road, 800, 600, false), "");
  simcam::Picture filmed;
  ASSERT_TRUE(simcam::ReadPng(file, filmed, error)) << error;
  const usbsim::SceneView view{filmed.rgb.data(), 800, 600, 800 * 3, 3, 1, false, false};
  const uint32_t centres[4][2] = {{200, 150}, {600, 150}, {200, 450}, {600, 450}};
  const std::vector<uint32_t> curve = road.look.logCurve ? LogCurveReference(256) : std::vector<uint32_t>{};
  for (unsigned q = 0; q < 4; ++q) {
    // Through the model's white-balance gains, the camera's 8-bit table and
    // its colour look, as the reference has them.
    uint32_t want[3];
    for (unsigned c = 0; c < 3; ++c) want[c] = road.linear8[WbScaled(road.look, int(c), 255, colours[q][c])];
    LookPixel(road.look, curve, 255, want);
    for (unsigned c = 0; c < 3; ++c) {
      const int got = int(view.Sample(centres[q][0], centres[q][1], c));
      EXPECT_NEAR(got, int(want[c]), 2) << "quadrant " << q << ", colour " << c;
    }
  }
}

TEST_F(Runner, PassesTheProgramsExitCodeOnAndNamesItsOwnErrors) {
  const std::string simcam = Built(BCAM_SIMCAM);
  const struct {
    std::vector<std::string> argv;
    int exitCode;
    const char* err;  // the whole standard error, as a pattern
  } cases[] = {
#if defined(_WIN32)
    {{simcam, "--", "cmd", "/c", "exit 7"}, 7, ""},
#else
    {{simcam, "--", "/bin/sh", "-c", "exit 7"}, 7, ""},
    {{simcam, "--", "/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM, ""},
#endif
    {{simcam, "--", "no-such-program-here"}, 127, "simcam: cannot run no-such-program-here: .*\n"},
    {{simcam, "--model", "CKORVE99", "--", "no-such-program-here"},
     2,
     "simcam: no simulated model CKORVE99 \\(see --list-models\\)\n"},
    {{simcam, "--fault", "melt@3", "--", "no-such-program-here"},
     2,
     "simcam: --fault wants KIND@FRAME\\[\\.BLOCK\\]: melt@3\n"},
    {{simcam, "--scene", "missing.png", "--", "no-such-program-here"}, 2, "simcam: cannot read missing.png: .*\n"},
    {{simcam}, 2, "simcam: no program to run .*\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv.back());
    const ProgramRun r = RunProgram(c.argv, dir_.string());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
  }
}

}  // namespace
}  // namespace bcam::test
