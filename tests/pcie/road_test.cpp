// A grabber camera through the C interface: the back-end enabled, the
// camera listed and opened by its '|' id, raw frames pulled equal to the
// frames the simulated grabber sent, in order; the grabber's journal shows
// the mode block and one start and one end command per stream. The channel
// is the simulated grabber's areas in-process, the stream file one end of a
// sequenced-packet socket pair (one frame per read).
#if defined(__linux__)
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>

#include "brisomatcam.h"
#include "channel_rig.h"
#include "pcie/manager/manager.h"
#include "peers/pcie_sim/stream_sim.h"
#include "platform/linux/pcie/stream_file.h"
#include "support/log_capture.h"
#include "support/whole_road.h"

namespace bcam::pcietest {
namespace {

using IdString = std::basic_string<BrisomatcamChar>;
IdString Wide(const std::string& text) { return IdString(text.begin(), text.end()); }

constexpr uint32_t kWidth = 256, kHeight = 192;
constexpr unsigned kOptionOpenResult = 0x3b;

template <class F>
bool Eventually(F f) {
  for (int i = 0; i < 1000; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<uint8_t> FpgaCodes(const pciesim::GrabberSim& sim) {
  std::vector<uint8_t> codes;
  for (const auto& e : sim.Journal())
    if (e.kind == pciesim::Taken::Fpga) codes.push_back(e.code);
  return codes;
}

// The grabber with a small sensor and a model name of its own, the back-end
// enabled over it.
struct Road {
  explicit Road(bool raw = false) : sim(FeatureCamZip(), raw) {
    sim.PokeText(0x0000, "PCIE-ROAD-" + std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFF));
    sim.PokeText(0x0040, "bench");
    sim.PokeRegister(0x100, kWidth);
    sim.PokeRegister(0x104, kHeight);
    sim.PokeRegister(0x108, kWidth);
    sim.PokeRegister(0x10C, kHeight);
    sim.PokeRegister(0x110, kWidth);
    sim.PokeRegister(0x114, kHeight);
    auto owned = std::make_unique<AreaMedium>(areas, unusedClock);
    channel = std::make_shared<pcie::PciBase>("kjpciedrv0", std::move(owned));
    pcie::SetChannelSource([this](pcie::ChannelMap& map) { map["kjpciedrv0"] = channel; });
    pcie::SetStreamOpen([this](const std::string& path) {
      paths.push_back(path);
      return stream.Open();
    });
  }
  ~Road() {
    pcie::pcicam_fini();
    pcie::SetChannelSource(nullptr);
    pcie::SetStreamOpen(nullptr);
  }
  static void Changed(void* ctx) { static_cast<Road*>(ctx)->changes.fetch_add(1); }

  JumpClock unusedClock;
  pciesim::GrabberSim sim;
  pciesim::SimAreas areas{sim};
  pciesim::StreamSim stream{sim};
  std::shared_ptr<pcie::PciBase> channel;
  std::vector<std::string> paths;
  std::atomic<int> changes{0};
};

void PullRaw(HVaskcam h, pciesim::StreamSim& stream, int count) {
  std::vector<uint8_t> image(size_t(kWidth) * kHeight);
  int64_t last = -1;
  for (int i = 0; i < count; ++i) {
    VaskcamFrameInfoV3 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV3(h, 2000, image.data(), 0, 8, 0, &info), BRISOMATCAM_S_OK) << i;
    ASSERT_EQ(info.width, kWidth);
    ASSERT_EQ(info.height, kHeight);
    const int64_t n = stream.Find(image.data(), image.size());
    ASSERT_GE(n, 0) << "frame " << i << " is none the grabber sent";
    EXPECT_GT(n, last) << "frame " << i << " repeated or out of order";
    last = n;
  }
}

// Frames pushed to the program: each must be one the grabber sent, later
// than the one before.
struct Pushed {
  pciesim::StreamSim* stream = nullptr;
  std::mutex mutex;
  std::vector<int64_t> numbers;
  bool sizesRight = true;
  static void BRISOMATCAM_CALL Push(const void* data, const VaskcamFrameInfoV2* info, int, void* ctx) {
    auto* self = static_cast<Pushed*>(ctx);
    const bool right = info->width == kWidth && info->height == kHeight;
    const int64_t n = right ? self->stream->Find(static_cast<const uint8_t*>(data), size_t(kWidth) * kHeight) : -1;
    std::lock_guard<std::mutex> lock(self->mutex);
    self->sizesRight &= right;
    self->numbers.push_back(n);
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return numbers.size();
  }
};

TEST(PcieRoad, ListedOpenedByItsIdAndStreamedAsTheGrabberSent) {
  Road road;
  {
    test::LogCapture log;
    ASSERT_EQ(Brisomatcam_PciEnable(&Road::Changed, &road), 0);
    ASSERT_EQ(Brisomatcam_PciEnable(nullptr, nullptr), 1) << "a second call keeps the first manager";
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pcicam_init"), 1) << "only the call that made the manager";
  }
  VaskcamDeviceV2 devices[128] = {};
  const auto listed = [&] {
    const unsigned n = Brisomatcam_EnumV2(devices);
    for (unsigned i = 0; i < n; ++i)
      if (Wide("|kjpciedrv0") == devices[i].id) return true;
    return false;
  };
  ASSERT_TRUE(Eventually(listed));
  // The manager lists the device before it calls back about the change.
  ASSERT_TRUE(Eventually([&] { return road.changes.load() >= 1; }));
  EXPECT_EQ(road.changes.load(), 1) << "the first callback stays";
  const std::string sn = pcie::PciFind("|kjpciedrv0")->Camera()->deviceid;

  // The identity queries by '|' id and by serial number.
  char name[64] = {}, serial[32] = {};
  EXPECT_EQ(Brisomatcam_get_Name(Wide("|kjpciedrv0").c_str(), name), BRISOMATCAM_S_OK);
  EXPECT_STREQ(name, "bench");
  EXPECT_EQ(Brisomatcam_query_SerialNumber(Wide("sn:" + sn).c_str(), serial), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::string(serial), sn);
  EXPECT_EQ(DllIsBusy(Wide("|kjpciedrv0").c_str()), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(DllIsBusy(Wide("sn:" + sn).c_str()), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(DllIsBusy(Wide("|kjpciedrv9").c_str()), BRISOMATCAM_E_INVALIDARG);

  road.sim.ClearJournal();
  HVaskcam h = Brisomatcam_Open(Wide("|kjpciedrv0").c_str());
  ASSERT_NE(h, nullptr);
  // The open: LowNoise (the camera has the feature), PixelFormat (it offers
  // several), Binning and its mode, then the full frame, offsets first;
  // through the channel's writes.
  std::vector<uint32_t> written;
  for (const auto& e : road.sim.Journal())
    if (e.kind == pciesim::Taken::Write) written.push_back(e.address);
  EXPECT_EQ(written, (std::vector<uint32_t>{0x304, 0x120, 0x124, 0x128, 0x118, 0x11C, 0x110, 0x114}));
  EXPECT_EQ(road.sim.Registers(0x110, 4), (std::vector<uint8_t>{0, 0, 1, 0}));
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 0), BRISOMATCAM_S_OK);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    road.sim.ClearJournal();
    // Pulled on the first run, pushed on the second.
    Pushed pushed;
    pushed.stream = &road.stream;
    if (run == 0) {
      ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, nullptr, nullptr), BRISOMATCAM_S_OK);
      PullRaw(h, road.stream, 10);
      // While streaming, settings reach the camera's features through the
      // channel in the description's length and byte order (the feature
      // map the GenTL twin shares).
      ASSERT_EQ(Brisomatcam_put_ExpoTime(h, 0x12345), BRISOMATCAM_S_OK);
      EXPECT_EQ(road.sim.Registers(0x200, 4), (std::vector<uint8_t>{0x45, 0x23, 0x01, 0x00}));
      ASSERT_EQ(Brisomatcam_put_ExpoAGain(h, 0x123), BRISOMATCAM_S_OK);
      EXPECT_EQ(road.sim.Registers(0x204, 2), (std::vector<uint8_t>{0x01, 0x23}));
    } else {
      ASSERT_EQ(Brisomatcam_StartPushModeV2(h, &Pushed::Push, &pushed), BRISOMATCAM_S_OK);
      ASSERT_TRUE(Eventually([&] { return pushed.Count() >= 10; }));
    }
    const auto journal = road.sim.Journal();
    ASSERT_GE(journal.size(), 2u);
    // The mode block: 8 bits for the 8-bit raw format, no taps or
    // configuration in this camera's description; then the start.
    std::vector<const pciesim::SimEntry*> fpga;
    for (const auto& e : journal)
      if (e.kind == pciesim::Taken::Fpga) fpga.push_back(&e);
    ASSERT_EQ(fpga.size(), 2u);
    EXPECT_EQ(fpga[0]->code, 0);
    EXPECT_EQ(fpga[0]->bytes, (std::vector<uint8_t>{0x04, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fpga[1]->code, 14);
    // A flush while streaming holds the engine and lets it go again: the
    // Linux stream file has no flush control, and this camera no "Flush".
    EXPECT_GE(Brisomatcam_Flush(h), 0);
    if (run == 0) PullRaw(h, road.stream, 3);
    if (run == 1) ASSERT_TRUE(Eventually([&] { return pushed.Count() >= 13; }));
    EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    if (run == 1) {
      std::lock_guard<std::mutex> lock(pushed.mutex);
      EXPECT_TRUE(pushed.sizesRight);
      for (size_t i = 0; i < pushed.numbers.size(); ++i) {
        EXPECT_GE(pushed.numbers[i], 0) << "frame " << i << " is none the grabber sent";
        if (i > 0) EXPECT_GT(pushed.numbers[i], pushed.numbers[i - 1]) << "frame " << i;
      }
    }
    EXPECT_EQ(FpgaCodes(road.sim), (std::vector<uint8_t>{0, 14, 12}));
  }
  EXPECT_EQ(road.paths, (std::vector<std::string>{"/dev/kjpciedrv0_c2h_0", "/dev/kjpciedrv0_c2h_0"}));

  // A second open waits for the channel 3 s and reports it busy.
  HVaskcam second = Brisomatcam_Open(Wide("|kjpciedrv0").c_str());
  if (second != nullptr) {
    int opened = 0;
    EXPECT_EQ(Brisomatcam_get_Option(second, kOptionOpenResult, &opened), BRISOMATCAM_S_OK);
    EXPECT_EQ(HRESULT(opened), HRESULT(0x800700AA));
    Brisomatcam_Close(second);
  }
  Brisomatcam_Close(h);
  // Closed, the channel is free again.
  h = Brisomatcam_Open(Wide("|kjpciedrv0").c_str());
  ASSERT_NE(h, nullptr);
  int opened = -1;
  EXPECT_EQ(Brisomatcam_get_Option(h, kOptionOpenResult, &opened), BRISOMATCAM_S_OK);
  EXPECT_EQ(opened, 0);
  Brisomatcam_Close(h);
}

TEST(PcieRoad, ARecordWithoutDescriptionIsNeitherListedNorOpenedNorNamed) {
  Road road;
  road.sim.SetDescription(std::string());
  ASSERT_EQ(Brisomatcam_PciEnable(nullptr, nullptr), 0);
  ASSERT_TRUE(Eventually([] { return pcie::PciFind("|kjpciedrv0") != nullptr; }));
  VaskcamDeviceV2 devices[128] = {};
  const unsigned n = Brisomatcam_EnumV2(devices);
  for (unsigned i = 0; i < n; ++i) EXPECT_NE(Wide("|kjpciedrv0"), devices[i].id);
  EXPECT_EQ(Brisomatcam_Open(Wide("|kjpciedrv0").c_str()), nullptr);
  char name[64] = {};
  EXPECT_NE(Brisomatcam_get_Name(Wide("|kjpciedrv0").c_str(), name), BRISOMATCAM_S_OK);
  // The back-end knows the record: no busy answer.
  EXPECT_EQ(DllIsBusy(Wide("|kjpciedrv0").c_str()), BRISOMATCAM_E_NOTIMPL);
}

TEST(PcieRoad, AStreamFileThatIsMissingFailsTheStartAndTheCameraStillStopsAndCloses) {
  Road road;
  pcie::SetStreamOpen([](const std::string&) {
    errno = ENOENT;
    return -1;
  });
  ASSERT_EQ(Brisomatcam_PciEnable(nullptr, nullptr), 0);
  ASSERT_TRUE(Eventually([] { return pcie::PciFind("|kjpciedrv0") != nullptr; }));
  HVaskcam h = Brisomatcam_Open(Wide("|kjpciedrv0").c_str());
  ASSERT_NE(h, nullptr);
  road.sim.ClearJournal();
  EXPECT_LT(Brisomatcam_StartPullModeWithCallback(h, nullptr, nullptr), 0);
  Brisomatcam_Stop(h);
  Brisomatcam_Close(h);
  EXPECT_EQ(FpgaCodes(road.sim), (std::vector<uint8_t>{0, 14, 12}));
}

// The scene through the C interface: the grabber's camera sends the scene's
// own samples as BayerRG12 words; every frame delivered by pull and by push,
// as RGB24, RGB48 and raw, equals the bilinear and output-stage references
// of the raw frame the grabber sent (support/whole_road.h), with no frame
// lost, repeated or out of order; each start's mode block asks for 12 bits.
TEST(PcieRoad, FramesEqualTheReferencesOfTheRawFramesTheGrabberSent) {
  using test::DriveWholeRoad;
  using test::HostSdk;
  using test::RoadCloser;
  using test::RoadPlan;
  Road road(true);
  ASSERT_EQ(Brisomatcam_PciEnable(nullptr, nullptr), 0);
  VaskcamDeviceV2 devices[128] = {};
  const VaskcamModelV2* model = nullptr;
  ASSERT_TRUE(Eventually([&] {
    const unsigned n = Brisomatcam_EnumV2(devices);
    for (unsigned i = 0; i < n; ++i)
      if (Wide("|kjpciedrv0") == devices[i].id) model = devices[i].model;
    return model != nullptr;
  }));
  HostSdk sdk = HostSdk::Linked();
  HVaskcam h = sdk.Open(Wide("|kjpciedrv0").c_str());
  ASSERT_NE(h, nullptr);
  RoadCloser closer{sdk, h};
  ASSERT_GE(sdk.putOption(h, BRISOMATCAM_OPTION_PIXEL_FORMAT, BRISOMATCAM_PIXELFORMAT_RAW12), 0);
  EXPECT_EQ(road.sim.Registers(0x120, 4), (std::vector<uint8_t>{0x01, 0x10, 0x00, 0x11})) << "BayerRG12";
  road.sim.ClearJournal();
  RoadPlan plan;
  plan.scene.scene = std::make_shared<usbsim::SimScene>(1, 12);
  plan.outputs = {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_RGB48};
  plan.frames = 3;
  plan.still = -1;
  DriveWholeRoad(sdk, h, model, plan);

  size_t starts = 0;
  for (const auto& e : road.sim.Journal())
    if (e.kind == pciesim::Taken::Fpga && e.code == 0) {
      ++starts;
      EXPECT_EQ(e.bytes[2], 12) << "sample depth";
    }
  EXPECT_EQ(starts, 8u) << "pull, real-time pull and push of each output, raw pull and push";
  // The references are the scene's frames: the grabber sent exactly those.
  const VaskcamResolution& res = model->res[model->preview - 1];
  ASSERT_GT(road.stream.Sent(), 0u);
  for (uint32_t n = 0; n < 4; ++n) {
    const std::vector<uint8_t> sent = road.stream.SentFrame(n);
    if (!sent.empty()) EXPECT_EQ(sent, plan.scene.scene->Frame(n, res.width, res.height)) << "frame " << n;
  }
}

}  // namespace
}  // namespace bcam::pcietest
#endif  // __linux__
