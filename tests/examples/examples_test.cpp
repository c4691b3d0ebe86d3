// The capture examples, C and Python, run as a user runs them: through the
// simulated-camera runner against the simulated CKORVE06 on the emulated
// USB bus. Each run is checked by what the user sees: the lines printed, the
// exit code, and the PNG file, whose pixels must be the demosaic of the very
// frame the simulated sensor drew (its counter read back from the file) and
// show the scene's patches in their colours. Also: a bad id, a camera that
// leaves the bus mid-stream, a dropped frame counted as lost, a scene from
// the user's picture, and the runner's own errors. Those runs use the
// runner's raw form (the scene's samples are the raw frames the references
// take); in the runner's default form a chart of flat patches comes back in
// its own colours at each model's reference exposure, and its greys stay
// grey under auto exposure. Also: a camera unplugged and plugged back in
// (the hot-plug notification, the busy replug, the same id opening again),
// bad scene files and option values. On Windows the same
// under Wine: the camera listed in the system's device tables and served
// behind the WinUSB stand-in inside the host program.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <array>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "examples/host_program.h"
#include "image_scene.h"
#include "models/korve_window/ckorve06.h"
#include "support/library_copy.h"
#include "support/road_firmware.h"
#include "support/scene_checks.h"

namespace bcam::test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kProduct = 0x6801;  // the runner's default model, CKORVE06
// The longest wait of the capture host for a frame: its 5-s default is short
// for the first frame of a sanitizer build on a busy machine; a stream that
// stops still ends the run with the host's own line, well within the
// runner's limit.
constexpr const char* kFrameWait = "30000";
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
  const char* prefix;            // of its failure lines
  uint16_t chartModel = 0x6801;  // the model of its chart run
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
  // samples are the raw frames, as the references take them (`raw` false:
  // the runner's sensor model).
  ProgramRun Run(const std::vector<std::string>& runner, const std::vector<std::string>& host, bool raw = true) {
    std::vector<std::string> argv = {Built(BCAM_SIMCAM)};
    if (raw) argv.push_back("--raw");
    argv.insert(argv.end(), runner.begin(), runner.end());
    argv.push_back("--");
    argv.insert(argv.end(), GetParam().command.begin(), GetParam().command.end());
    argv.insert(argv.end(), {"--wait", kFrameWait});
    argv.insert(argv.end(), host.begin(), host.end());
    // The limit is there for a program that hangs: a large sensor's frames
    // take seconds each under a sanitizer on a loaded machine.
    ProgramRun r = RunProgram(argv, dir_.string(), std::chrono::seconds(300));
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

// A chart of flat patches in a 4 x 4 grid of 200 x 150 pixels: seven greys
// and nine saturated or mixed colours.
constexpr uint32_t kChartW = 800, kChartH = 600;
// The hosts' bound on the wait for each frame of the chart runs: the
// reference exposures are long, and a sanitizer build beside other builds
// takes several times as long to film and deliver them.
constexpr const char* kFrameWaitMs = "60000";
constexpr uint8_t kChart[16][3] = {
    {30, 30, 30},    {60, 60, 60},   {100, 100, 100}, {128, 128, 128}, {160, 160, 160}, {200, 200, 200},
    {235, 235, 235}, {200, 40, 40},  {40, 200, 40},   {40, 40, 200},   {220, 220, 60},  {60, 200, 200},
    {200, 60, 200},  {250, 128, 20}, {255, 0, 0},     {0, 0, 255},
};
bool Grey(unsigned i) { return kChart[i][0] == kChart[i][1] && kChart[i][1] == kChart[i][2]; }

void WritePicture(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels,
                  uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

void WriteChart(const std::string& path) {
  std::vector<uint8_t> rgb(size_t(kChartW) * kChartH * 3);
  for (uint32_t y = 0; y < kChartH; ++y)
    for (uint32_t x = 0; x < kChartW; ++x)
      std::memcpy(&rgb[(size_t(y) * kChartW + x) * 3], kChart[(y / 150) * 4 + x / 200], 3);
  WritePicture(path, kChartW, kChartH, rgb, PNG_FORMAT_RGB);
}

// The mean colour of the middle of chart patch i in a picture of the chart
// filmed at the picture's size (the chart scaled to fill the frame, cut
// evenly at the sides that stick out), the frame counter's corner left out.
std::array<double, 3> PatchMean(const simcam::Picture& p, unsigned i) {
  const usbsim::SceneLayout counter = usbsim::SimScene::Layout(p.width, p.height);
  double cropW = kChartW, cropH = kChartH;
  if (uint64_t(kChartW) * p.height > uint64_t(kChartH) * p.width)
    cropW = double(kChartH) * p.width / p.height;
  else
    cropH = double(kChartW) * p.height / p.width;
  const double sx = p.width / cropW, sy = p.height / cropH;
  // The part of the patch inside the crop (a wide frame cuts the top and
  // bottom rows), in chart pixels, less 10 at each side.
  const double ox = (kChartW - cropW) / 2, oy = (kChartH - cropH) / 2;
  const double x0 = std::max<double>((i % 4) * 200, ox), x1 = std::min<double>((i % 4) * 200 + 200, kChartW - ox);
  const double y0 = std::max<double>((i / 4) * 150, oy), y1 = std::min<double>((i / 4) * 150 + 150, kChartH - oy);
  const double cx = ((x0 + x1) / 2 - ox) * sx, cy = ((y0 + y1) / 2 - oy) * sy;
  const double hx = std::min(40.0, (x1 - x0) / 2 - 10) * sx, hy = std::min(30.0, (y1 - y0) / 2 - 10) * sy;
  std::array<double, 3> sum{};
  size_t n = 0;
  for (int y = std::max(0, int(cy - hy)); y <= std::min(int(p.height) - 1, int(cy + hy)); ++y)
    for (int x = std::max(0, int(cx - hx)); x <= std::min(int(p.width) - 1, int(cx + hx)); ++x) {
      if (uint32_t(y) < counter.counterY + 2 * counter.block + 2 &&
          uint32_t(x) < counter.counterX + usbsim::SimScene::kCounterBits * counter.block + 2)
        continue;
      for (unsigned c = 0; c < 3; ++c) sum[c] += p.rgb[(size_t(y) * p.width + size_t(x)) * 3 + c];
      ++n;
    }
  for (double& v : sum) v /= double(n);
  return sum;
}

// At each model's reference exposure (its default time, which turns auto
// exposure off, at its default gain) the chart comes back as drawn: greys
// within 4 levels, colours within 8, a monochrome camera's patches at their
// luma; with the defaults (auto exposure on) the greys stay grey. Every
// model through the C host (one case each, so that the shards of the test
// program share them out); the Python host, on the same library, with the
// runner's default model.
class ExamplesChart : public Examples {};

TEST_P(ExamplesChart, AChartComesBackInItsOwnColours) {
  const std::string chart = Path("chart.png");
  WriteChart(chart);
  {
    const uint16_t pid = GetParam().chartModel;
    const VaskcamModelV2* model = FindModelByPid(pid);
    ASSERT_NE(model, nullptr);
    const ModelRow& row = *RowOf(model);
    SCOPED_TRACE(row.model_class);
    // A camera whose bridge crops the smaller resolutions out of the full
    // frame shows the whole chart only there.
    const usbsim::SimC2630Sensor* bridged = usbsim::C2630SensorOf(row.model_class);
    const bool crops = bridged != nullptr && bridged->size == usbsim::SimC2630Size::Cropped;
    const VaskcamResolution& smallest = model->res[crops ? 0 : model->preview - 1];
    const std::string size = std::to_string(smallest.width) + "x" + std::to_string(smallest.height);
    const std::vector<std::string> runner = {"--model", std::string("C") + row.model_class, "--scene", chart};
    const bool mono = (model->flag & MODEL_FLAG_MONO) != 0;

    ProgramRun r = Run(runner,
                       {"--frames", "3", "--resolution", size, "--exposure", std::to_string(row.expo_def), "--wait",
                        kFrameWaitMs, "--output", "reference.png"},
                       false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    simcam::Picture got;
    std::string error;
    ASSERT_TRUE(simcam::ReadPng(Path("reference.png"), got, error)) << error;
    ASSERT_EQ(got.width, smallest.width);
    for (unsigned i = 0; i < 16; ++i) {
      const std::array<double, 3> mean = PatchMean(got, i);
      const double luma = 0.299 * kChart[i][0] + 0.587 * kChart[i][1] + 0.114 * kChart[i][2];
      for (unsigned c = 0; c < 3; ++c) {
        const double want = mono ? luma : kChart[i][c];
        EXPECT_NEAR(mean[c], want, Grey(i) || mono ? 4.0 : 8.0) << "patch " << i << ", colour " << c;
      }
    }

    if (mono) return;
    r = Run(runner, {"--frames", "20", "--resolution", size, "--wait", kFrameWaitMs, "--output", "defaults.png"},
            false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(simcam::ReadPng(Path("defaults.png"), got, error)) << error;
    // The cameras whose simulated image processor measures the exposure
    // rectangle bring the greys to about their levels under auto exposure.
    const usbsim::SimFamilyBProfile* profile = usbsim::FamilyBProfileOf(row.model_class);
    const bool measured = profile != nullptr && profile->ispSums;
    for (unsigned i = 0; i < 16; ++i) {
      if (!Grey(i)) continue;
      const std::array<double, 3> mean = PatchMean(got, i);
      EXPECT_NEAR(mean[0], mean[1], 4.0) << "patch " << i;
      EXPECT_NEAR(mean[2], mean[1], 4.0) << "patch " << i;
      if (measured) EXPECT_NEAR(mean[1], kChart[i][1], 16.0) << "patch " << i << " under auto exposure";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, Examples, testing::ValuesIn(Hosts()),
                         [](const testing::TestParamInfo<Host>& p) { return std::string(p.param.name); });

// The C host with every model the runner films, the Python host with its
// default model.
std::vector<Host> ChartHosts() {
  static const uint16_t kModels[] = {0x6801, 0x6901, 0x6010, 0x124B, 0x124F, 0x1144, 0x14D2, 0x12F6, 0x1449, 0x13E6,
                                     0x1328, 0x1217, 0x134B, 0x15FF, 0x1501, 0x11C0, 0x1138, 0x111C, 0x114C, 0x13AD,
                                     0x6130, 0x6310, 0x6201, 0x6510, 0x6035, 0x1187, 0x1188, 0x1256, 0x1106, 0x1189,
                                     // the C2630 units, CQX01V5; CGARPO02, CGARPO06; CDALMO02V2
                                     0x1236, 0x137B, 0x1346, 0x1237, 0x1380, 0x1304, 0x1388, 0x1381,
                                     // the 0x3E units
                                     0x11FC, 0x151B,
                                     // the 14-megapixel unit
                                     0x6014,
                                     // CWERTO01, CJOLVI01
                                     0x1142, 0x3018};
  std::vector<Host> hosts;
  static std::deque<std::string> names;  // the cases' names outlive the registration
  for (const Host& h : Hosts()) {
    for (const uint16_t pid : kModels) {
      if (std::string(h.name) != "c" && pid != 0x6801) continue;
      names.push_back(std::string(h.name) + "_C" + RowOf(FindModelByPid(pid))->model_class);
      Host c = h;
      c.name = names.back().c_str();
      c.chartModel = pid;
      hosts.push_back(c);
    }
  }
  return hosts;
}

INSTANTIATE_TEST_SUITE_P(Models, ExamplesChart, testing::ValuesIn(ChartHosts()),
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
  const ProgramRun r = RunProgram({Built(BCAM_SIMCAM), "--raw", "--scene", picture, "--", Built(BCAM_CAPTURE), "--wait",
                                   kFrameWait, "--frames", "3", "--resolution", "800x600", "--output", "filmed.png"},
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

// A PNG file of a header only (and a token of picture data): what a reader
// learns before it reads the picture.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
  auto crc = [](const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = uint32_t(data.size());
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(n >> (8 * i)));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t c = crc(body.data(), body.size());
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(c >> (8 * i)));
  };
  std::vector<uint8_t> ihdr;
  for (const uint32_t v : {width, height})
    for (int i = 3; i >= 0; --i) ihdr.push_back(uint8_t(v >> (8 * i)));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk("IHDR", ihdr);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00});
  chunk("IEND", {});
  return out;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A scene file the runner cannot film is one line naming it and what is
// wrong, and exit code 2; nothing runs.
TEST_F(Runner, ABadSceneFileIsOneLineAndNoRun) {
  WriteBytes(dir_ / "text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'});
  WriteBytes(dir_ / "empty.png", {});
  WriteBytes(dir_ / "cut.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0});
  WriteBytes(dir_ / "wide.png", PngHeader(20000, 10));
  WriteBytes(dir_ / "many.png", PngHeader(8000, 6000));
  {
    WriteBytes(dir_ / "large.png", PngHeader(10, 10));
    fs::resize_file(dir_ / "large.png", (256ull << 20) + 1);  // sparse where the system allows
  }
  const struct {
    const char* file;
    const char* why;
  } cases[] = {
      {"text.png", "not a PNG file"},
      {"empty.png", "the file is empty"},
      {"cut.png", "not a readable PNG file: .*"},
      {"wide.png", "the picture is wider or higher than 16384 pixels"},
      {"many.png", "the picture is 8000x6000 pixels; at most 32 megapixels are read"},
      {"large.png", "the file is 268435457 bytes; at most 256 MiB are read"},
      {"missing.png", "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun r =
        RunProgram({Built(BCAM_SIMCAM), "--scene", c.file, "--", "no-such-program-here"}, dir_.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(std::regex_match(r.err, std::regex(std::string("simcam: cannot read ") + c.file + ": " + c.why + "\n")))
        << r.err;
  }
}

// Pictures with an alpha channel are laid over black; 16-bit samples are
// rounded to 8 bits; grey pictures spread to R = G = B.
TEST_F(Runner, ScenePicturesAreConvertedAsDocumented) {
  const std::string rgba = (dir_ / "rgba.png").string(), deep = (dir_ / "deep.png").string(),
                    grey = (dir_ / "grey.png").string();
  WritePicture(rgba, 2, 1, {200, 100, 50, 255, 200, 100, 50, 128}, PNG_FORMAT_RGBA);
  // 16-bit samples in the host's order, as the writer takes them.
  std::vector<uint16_t> words = {0xFFFF, 0x8080, 0x0101, 0x7F7F, 0x0000, 0x1234};
  std::vector<uint8_t> bytes(words.size() * 2);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  WritePicture(deep, 2, 1, bytes, PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR);
  WritePicture(grey, 2, 1, {7, 250}, PNG_FORMAT_GRAY);
  simcam::Picture p;
  std::string error;
  ASSERT_TRUE(simcam::ReadPng(rgba, p, error)) << error;
  EXPECT_EQ(p.rgb, (std::vector<uint8_t>{200, 100, 50, 100, 50, 25}));
  ASSERT_TRUE(simcam::ReadPng(grey, p, error)) << error;
  EXPECT_EQ(p.rgb, (std::vector<uint8_t>{7, 7, 7, 250, 250, 250}));
  ASSERT_TRUE(simcam::ReadPng(deep, p, error)) << error;
  std::vector<uint8_t> want;
  for (const uint16_t w : words) want.push_back(uint8_t((w * 255u + 32767u) / 65535u));
  EXPECT_EQ(p.rgb, want);
  // And the runner films it.
  const ProgramRun r = RunProgram(
      {Built(BCAM_SIMCAM), "--scene", rgba, "--", Built(BCAM_CAPTURE), "--wait", kFrameWait, "--frames", "2"},
      dir_.string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(Runner, RefusesOptionValuesOutOfRangeByName) {
  const struct {
    std::vector<std::string> options;
    const char* err;
  } cases[] = {
    {{"--dark", "256"}, "--dark wants a level of 0 to 255: 256"},
    {{"--dark", "-1"}, "--dark wants a level of 0 to 255: -1"},
    {{"--fixed-pattern", "128"}, "--fixed-pattern wants an amplitude of 0 to 127: 128"},
    {{"--hot-pixels", "10001"}, "--hot-pixels wants a count of 0 to 10000: 10001"},
    {{"--noise", "six"}, "--noise wants a sigma of 0 to 64: six"},
    {{"--noise", "nan"}, "--noise wants a sigma of 0 to 64: nan"},
    {{"--seed", "-3"}, "--seed wants a number of 0 to 4294967295: -3"},
    {{"--unplug-after", "x"}, "--unplug-after wants a frame count: x"},
    {{"--unplug-after", "5", "--replug-after", "600001"}, "--replug-after wants milliseconds of 0 to 600000: 600001"},
    {{"--replug-after", "100"}, "--replug-after needs --unplug-after"},
#if !defined(_WIN32)
    {{"--grabber", "--model", "CKORVE06"}, "--grabber takes no --model (see --help)"},
    {{"--grabber", "--fault", "stall@2"}, "--grabber takes no --fault (see --help)"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> argv = {Built(BCAM_SIMCAM)};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"--", "no-such-program-here"});
    const ProgramRun r = RunProgram(argv, dir_.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, std::string("simcam: ") + c.err + "\n");
  }
}

// The models and what they offer; the hot pixels' places of each
// resolution, as the sensor puts them.
TEST_F(Runner, ListsItsModelsAndTheHotPixels) {
  ProgramRun r = RunProgram({Built(BCAM_SIMCAM), "--list-models"}, dir_.string());
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> lines = LinesOf(r.out);
  size_t filmed = 0;  // every row of the simulated cameras with a sensor model, in the table's order
  for (const SimModel& m : kSimModels) filmed += SimModelFilms(m) ? 1 : 0;
  ASSERT_EQ(lines.size(), filmed) << r.out;
  EXPECT_EQ(lines[0],
            "CKORVE06  Brisomat KV8000  0547:6801  3264x2448 1600x1200 800x600  colour, 8 bits, bin/skip; reference "
            "exposure 60000 us at gain 100");
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("CNOXAL01  Brisomat NX170M  0547:124f  1600x1100  mono, 8 or 12 "
                                                    "bits, cooler, trigger; reference exposure 100000 us at gain 100")))
      << lines[3];
  EXPECT_TRUE(std::regex_match(lines[4], std::regex("CNOXAL02  Brisomat NX170C  0547:124b  1600x1100  colour, 8 or 12 "
                                                    "bits, cooler, trigger; .*")))
      << lines[4];

  r = RunProgram({Built(BCAM_SIMCAM), "--hot-pixels", "6", "--seed", "7", "--list-hot-pixels"}, dir_.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> listed = LinesOf(r.out);
  const VaskcamModelV2* model = FindModelByPid(kProduct);
  ASSERT_EQ(listed.size(), model->preview);
  RoadFirmware camera(kProduct);
  const sensormodel::SensorModel sensor(camera.Spec({.hotPixels = 6, .seed = 7}));
  for (unsigned i = 0; i < model->preview; ++i) {
    std::string want = std::to_string(model->res[i].width) + "x" + std::to_string(model->res[i].height) + ":";
    const auto places = sensor.HotPixels(model->res[i].width, model->res[i].height);
    EXPECT_EQ(places.size(), 6u);
    for (const auto& [x, y] : places) want += " " + std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(listed[i], want);
  }
}

// Unplugged after 10 frames and plugged back in 1.5 s later: the host's
// hot-plug callback fires for both (Linux), a replug of the camera it holds
// open is busy, and the same id opens and streams again.
TEST_F(Runner, ACameraPluggedBackInOpensAgainByItsId) {
  const ProgramRun r = RunProgram({Built(BCAM_SIMCAM), "--unplug-after", "10", "--replug-after", "1500", "--",
                                   Built(BCAM_REPLUG_HOST), "--frames", "5"},
                                  dir_.string());
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(HasLine(r.out, "disconnected after [0-9]+ frames")) << r.out;
  EXPECT_TRUE(HasLine(r.out, "opened again")) << r.out;
  EXPECT_TRUE(HasLine(r.out, "frames after the replug: 5")) << r.out;
  EXPECT_TRUE(HasLine(r.err, "simcam: the camera left the bus after 10 frames")) << r.err;
  EXPECT_TRUE(HasLine(r.err, "simcam: the camera is back on the bus")) << r.err;
#if !defined(_WIN32)
  EXPECT_TRUE(HasLine(r.out, "replug while open: 0x800700aa")) << r.out;
  EXPECT_TRUE(HasLine(r.out, "hot-plug callbacks: 1")) << r.out;
  EXPECT_TRUE(HasLine(r.out, "hot-plug callbacks: 2")) << r.out;
  EXPECT_TRUE(HasLine(r.out, "replug while closed: 0x00000001")) << r.out;
#endif
}

#if !defined(_WIN32)
// A camera behind the PCIe grabber through the C host: the runner's grabber
// (the register file a umockdev node the library maps, the stream file over
// FUSE in the runner's own mount namespace) and the host's --pcie. In the
// raw form (pulled) the file is the demosaic of the very frame the grabber
// sent and shows the scene's patches; through the sensor model at the
// camera's defaults (pushed, auto exposure on) the counter reads back and
// the patches are the scene's, brought to the exposure target.
TEST_F(Runner, AGrabberCameraStreamsThroughTheCaptureExample) {
  if (geteuid() != 0) GTEST_SKIP() << "the grabber's namespace and mount need root";
  const std::string simcam = Built(BCAM_SIMCAM);
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(1, 8);  // the runner's grabber scene
  road.bgr = false;
  road.topDown = true;
  for (const bool raw : {true, false}) {
    SCOPED_TRACE(raw ? "raw" : "sensor model");
    std::vector<std::string> argv = {simcam, "--grabber"};
    if (raw) argv.push_back("--raw");
    argv.insert(argv.end(), {"--", Built(BCAM_CAPTURE), "--pcie", "--wait", kFrameWait, "--frames", "30", "--output",
                             "grabber.png"});
    if (!raw) argv.push_back("--push");
    const ProgramRun r = RunProgram(argv, dir_.string());
    if (r.exitCode == 2 && HasLine(r.err, "simcam: --grabber is not built here.*")) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(HasLine(r.out, "camera FC2000C \\(id \\|kjpciedrv0\\)")) << r.out;
    EXPECT_TRUE(HasLine(r.out, std::string("streaming 2048x1536 RGB24 by ") + (raw ? "pull" : "push") + ", 30 frames"))
        << r.out;
    EXPECT_TRUE(HasLine(r.out, "done: frames 30, [0-9.]+ fps, lost 0")) << r.out;
    const std::string file = (dir_ / "grabber.png").string();
    if (raw) {
      EXPECT_EQ(CheckPng(file, road, 2048, 1536), "");
      continue;
    }
    simcam::Picture png;
    std::string error;
    ASSERT_TRUE(simcam::ReadPng(file, png, error)) << error;
    const usbsim::SceneView view{png.rgb.data(), png.width, png.height, size_t(png.width) * 3, 3, 1, false, false};
    EXPECT_TRUE(usbsim::ReadSceneCounter(view).has_value());
    // Auto exposure (on by default) moves the exposure until the frame meets
    // its target: every patch is the scene's times one factor, those it
    // drives past the top at 255.
    std::vector<std::pair<double, double>> values;  // (scene, file) per patch and colour
    for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
      const usbsim::SceneColour want = road.scene->PatchColour(i), got = usbsim::ReadScenePatch(view, i);
      values.insert(values.end(), {{want.r, got.r}, {want.g, got.g}, {want.b, got.b}});
    }
    double dot = 0, norm = 0;
    for (const auto& [scene, seen] : values)
      if (seen < 250) dot += scene * seen, norm += scene * scene;
    ASSERT_GT(norm, 0.0) << "every patch saturated";
    const double factor = dot / norm;
    EXPECT_GT(factor, 0.5);
    EXPECT_LT(factor, 3.0);
    for (size_t v = 0; v < values.size(); ++v)
      EXPECT_NEAR(values[v].second, std::min(255.0, factor * values[v].first), 8.0)
          << "patch " << v / 3 << ", colour " << v % 3 << ", factor " << factor;
  }
}
#endif

}  // namespace
}  // namespace bcam::test
