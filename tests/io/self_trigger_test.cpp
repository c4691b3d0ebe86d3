// The self trigger through the public interface on the test row: the
// settings reach the device as they stand, trigger mode 4 switches the
// device's self triggering on at the start, and the frames the device's self
// trigger lets through arrive intact, in its bursts; a region that never
// gets bright enough sends nothing, and video mode streams again.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "io_fixture.h"

namespace bcam::iotest {
namespace {

constexpr unsigned kResolution = 2;  // the smallest frames of the row

class SelfTrigger : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(sim.Open(), nullptr);
    sim.sensor->SetBlockSize(sim.unit->BlockSize());  // the device's bulk blocks
    ASSERT_GE(Brisomatcam_put_AutoExpoEnable(sim.h, 0), 0);
    ASSERT_GE(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RAW, 1), 0);
    ASSERT_GE(Brisomatcam_put_eSize(sim.h, kResolution), 0);
    ASSERT_EQ(Brisomatcam_get_Resolution(sim.h, kResolution, &width, &height), BRISOMATCAM_S_OK);
    unsigned short gainMax = 0, gainDef = 0;
    ASSERT_EQ(Brisomatcam_get_ExpoAGainRange(sim.h, &settings.expoGain, &gainMax, &gainDef), BRISOMATCAM_S_OK);
    settings.x = 16;
    settings.y = 8;
    settings.width = 32;
    settings.height = 16;
    settings.threshold[0] = 0;
    settings.threshold[1] = 255;
    settings.expoTime = sim.camera->Layer()->expoMin;
    settings.count[0] = 2;  // bright frames sensed before a burst
    settings.count[1] = 3;  // frames of a burst
    pixels.resize(size_t(width) * height);
  }
  HRESULT StartPull() {
    return Brisomatcam_StartPullModeWithCallback(
        sim.h, [](unsigned, void*) {}, nullptr);
  }
  // One raw frame, checked byte for byte against the frame the firmware
  // stamped; answers its device frame number.
  uint32_t PullChecked() {
    VaskcamFrameInfoV4 info{};
    EXPECT_EQ(Brisomatcam_WaitImageV4(sim.h, 10000, pixels.data(), 0, 0, 0, &info), BRISOMATCAM_S_OK);
    EXPECT_EQ(info.width, unsigned(width));
    EXPECT_EQ(info.height, unsigned(height));
    const uint32_t frame =
        uint32_t(pixels[0]) | uint32_t(pixels[1]) << 8 | uint32_t(pixels[2]) << 16 | uint32_t(pixels[3]) << 24;
    const std::vector<uint8_t> want = usbsim::SimExpectedFrame(frame, uint32_t(pixels.size()), sim.unit->BlockSize());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), pixels.begin())) << "frame " << frame;
    return frame;
  }
  // Bounded real-time wait for a condition of the simulated camera.
  template <class F>
  static bool Await(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }
  bool Sent(const std::pair<uint16_t, uint16_t>& word) const {
    const Words w = sim.IoCommands();
    return std::find(w.begin(), w.end(), word) != w.end();
  }

  IoSim sim;
  VaskcamSelfTrigger settings{};
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

TEST_F(SelfTrigger, FramesComeInTheBurstsOfTheSettings) {
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_TRIGGER, BRISOMATCAM_TRIGGER_SELF), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_SelfTrigger(sim.h, &settings), BRISOMATCAM_S_OK);
  std::vector<uint8_t> record(sizeof settings);
  std::memcpy(record.data(), &settings, sizeof settings);
  EXPECT_EQ(sim.selfTrigger->Records(), std::vector<std::vector<uint8_t>>{record}) << "the record as it stands";
  EXPECT_EQ(Brisomatcam_put_SelfTrigger(sim.h, &settings), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(sim.selfTrigger->Records().size(), 1u) << "an unchanged record is not sent again";
  VaskcamSelfTrigger back{};
  ASSERT_EQ(Brisomatcam_get_SelfTrigger(sim.h, &back), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::memcmp(&back, &settings, sizeof back), 0);

  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  EXPECT_TRUE(Sent({0xec90, 1})) << "self triggering on before the streams start";
  std::vector<uint32_t> pulled;
  for (int i = 0; i < 8; ++i) pulled.push_back(PullChecked());
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);

  // Every frame the host got is one the self trigger let through, in order.
  const std::vector<uint32_t> sent = sim.selfTrigger->Sent();
  auto at = sent.begin();
  for (uint32_t f : pulled) {
    at = std::find(at, sent.end(), f);
    ASSERT_NE(at, sent.end()) << "frame " << f << " was not let through";
  }
  // Bursts of count[1] frames, each after count[0] sensed frames.
  ASSERT_GE(sent.size(), pulled.size());
  for (size_t k = 1; k < sent.size(); ++k) {
    const uint32_t step = k % settings.count[1] != 0 ? 1 : 1 + settings.count[0];
    EXPECT_EQ(sent[k], sent[k - 1] + step) << k;
  }
  EXPECT_GE(sim.selfTrigger->Sensed(), settings.count[0] * ((sent.size() + settings.count[1] - 1) / settings.count[1]));
}

TEST_F(SelfTrigger, ARegionNeverBrightEnoughSendsNothingAndVideoStreamsAgain) {
  settings.threshold[0] = 256;  // above every 8-bit mean
  settings.threshold[1] = 0xFFFFFFFF;
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_TRIGGER, BRISOMATCAM_TRIGGER_SELF), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_SelfTrigger(sim.h, &settings), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  // The device senses on and lets nothing through.
  ASSERT_TRUE(Await([&] { return sim.selfTrigger->Sensed() >= 100; }));
  EXPECT_TRUE(sim.selfTrigger->Sent().empty());
  VaskcamFrameInfoV4 info{};
  EXPECT_EQ(Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 0, 0, &info), BRISOMATCAM_E_PENDING);

  // Back to video: the restart switches self triggering off, frames flow.
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_TRIGGER, BRISOMATCAM_TRIGGER_VIDEO), BRISOMATCAM_S_OK);
  EXPECT_TRUE(Sent({0xec90, 0}));
  PullChecked();
  PullChecked();
  EXPECT_TRUE(sim.selfTrigger->Sent().empty()) << "video frames pass no self trigger";
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

TEST_F(SelfTrigger, ARecordTheDeviceRefusedIsSentAgain) {
  sim.selfTrigger->FailNextRecord();
  EXPECT_LT(Brisomatcam_put_SelfTrigger(sim.h, &settings), 0);
  EXPECT_TRUE(sim.selfTrigger->Records().empty());
  VaskcamSelfTrigger back{};
  ASSERT_EQ(Brisomatcam_get_SelfTrigger(sim.h, &back), BRISOMATCAM_S_OK);
  EXPECT_NE(std::memcmp(&back, &settings, sizeof back), 0) << "a refused record is not the one in effect";
  EXPECT_EQ(Brisomatcam_put_SelfTrigger(sim.h, &settings), BRISOMATCAM_S_OK) << "the same record goes out again";
  EXPECT_EQ(sim.selfTrigger->Records().size(), 1u);
}

}  // namespace
}  // namespace bcam::iotest
