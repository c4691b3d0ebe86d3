// The camera's stored defect table on a streaming simulated camera through
// the C interface: the firmware keeps a defect area in its storage (with the
// note of the EEPROM area it reserves) and its sensor shows hot pixels there; the raw frames delivered have exactly those
// pixels repaired from their same-colour neighbours, the software switch
// lets them through, and a reload of the table while streaming leaves the
// camera streaming with the pixels repaired again.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_defects.h"
#include "support/scene_checks.h"

namespace bcam::unittest {
namespace {

constexpr uint32_t kDefectW = 800, kDefectH = 600;  // resolution 2

// Interior pixels, apart by more than the neighbour distance, away from the
// frame counter.
const std::vector<usbsim::SimPixel> kHot = {{101, 201}, {400, 300}, {401, 351}, {703, 555}, {250, 480}, {6, 590}};

// The frame the sensor sent, with each listed pixel the mean of its four
// same-colour neighbours two sites away (in list order).
std::vector<uint8_t> Repaired(std::vector<uint8_t> f, const std::vector<usbsim::SimPixel>& pixels) {
  auto at = [&f](uint32_t x, uint32_t y) -> uint8_t& { return f[size_t(y) * kDefectW + x]; };
  for (const auto& [x, y] : pixels)
    at(x, y) = uint8_t((unsigned(at(x, y - 2)) + at(x, y + 2) + at(x - 2, y) + at(x + 2, y)) >> 2);
  return f;
}

class DefectRoad : public ::testing::Test {
 protected:
  static usbsim::SimSensorConfig SensorWith(std::shared_ptr<const usbsim::SimScene> scene) {
    usbsim::SimSensorConfig c;
    c.scene = std::move(scene);
    return c;
  }
  void SetUp() override {
    usbsim::SimDefectStore store;
    store.modes.assign(5, kHot);  // the model's five sensor modes
    store.serial = "AB1234567890ZZ";
    store.reservedLength = 0x2000;  // the camera's EEPROM stands in the data area from 0x40000
    store.reservedAddress = 0x40000;
    usbsim::InstallDefectArea(*sim.fw, store);
    ASSERT_NE(sim.Open(), nullptr);
    ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(sim.h, 0), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_put_RealTime(sim.h, 1), BRISOMATCAM_S_OK);
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                  sim.h, [](unsigned, void*) {}, nullptr),
              BRISOMATCAM_S_OK);
  }
  void TearDown() override {
    if (sim.h != nullptr) Brisomatcam_Stop(sim.h);
  }
  // The next raw frame (polled in real time, up to a minute) and its
  // counter; nothing when none came or its counter cannot be read.
  std::optional<uint32_t> Pull() {
    VaskcamFrameInfoV4 info{};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    HRESULT hr;
    while ((hr = Brisomatcam_WaitImageV4(sim.h, 0, frame.data(), 0, 0, 0, &info)) == BRISOMATCAM_E_PENDING &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (hr != BRISOMATCAM_S_OK || info.width != kDefectW || info.height != kDefectH) return std::nullopt;
    return usbsim::ReadSceneCounter(usbsim::SceneView::Raw(frame.data(), kDefectW, kDefectH, 1));
  }
  // "" when the frame equals the sent frame of its counter, repaired or not.
  std::string Against(uint32_t counter, bool repaired) const {
    const std::vector<uint8_t> sent = scene->Frame(counter, kDefectW, kDefectH);
    const std::vector<uint8_t> want = repaired ? Repaired(sent, kHot) : sent;
    return test::ImageDifference(frame.data(), want.data(), kDefectH, kDefectW, kDefectW, 1);
  }

  std::shared_ptr<usbsim::HotPixelScene> scene =
      std::make_shared<usbsim::HotPixelScene>(std::make_shared<usbsim::SimScene>(0, 8), kHot);
  UnitSim sim{kUnitModels[0], SensorWith(scene)};
  std::vector<uint8_t> frame = std::vector<uint8_t>(size_t(kDefectW) * kDefectH);
};

TEST_F(DefectRoad, HotPixelsOfTheStoredTableAreRepaired) {
  EXPECT_EQ(sim.Dev().flashCfgSize, 0x2000u);
  EXPECT_EQ(sim.Dev().flashCfgOffset, 0x40000);
  for (int i = 0; i < 3; ++i) {
    const std::optional<uint32_t> counter = Pull();
    ASSERT_TRUE(counter.has_value()) << i;
    EXPECT_EQ(Against(*counter, true), "") << i;
    EXPECT_NE(Against(*counter, false), "") << "the sensor's hot pixels must show in what it sent";
  }

  // Software correction off: the frames come as the sensor sent them (the
  // frames read before the switch may still be repaired).
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_DEFECT_SW, 0), BRISOMATCAM_S_OK);
  bool sawRaw = false;
  for (int i = 0; i < 20 && !sawRaw; ++i) {
    const std::optional<uint32_t> counter = Pull();
    ASSERT_TRUE(counter.has_value()) << i;
    sawRaw = Against(*counter, false).empty();
    if (!sawRaw) EXPECT_EQ(Against(*counter, true), "") << i;
  }
  EXPECT_TRUE(sawRaw);
  int32_t on = -1;
  ASSERT_EQ(Brisomatcam_get_Option(sim.h, BRISOMATCAM_OPTION_DEFECT_PIXEL, &on), BRISOMATCAM_S_OK);
  EXPECT_EQ(on, 0);
  ASSERT_EQ(Brisomatcam_put_Option(sim.h, BRISOMATCAM_OPTION_DEFECT_PIXEL, 1), BRISOMATCAM_S_OK);
  // Frames come in the order they were read: once one is repaired again,
  // none read before the switch is left.
  bool sawRepaired = false;
  for (int i = 0; i < 20 && !sawRepaired; ++i) {
    const std::optional<uint32_t> counter = Pull();
    ASSERT_TRUE(counter.has_value()) << i;
    sawRepaired = Against(*counter, true).empty();
  }
  ASSERT_TRUE(sawRepaired);

  // The table read again while streaming: the camera streams on and the
  // frames after the reload are repaired.
  ASSERT_EQ(DllResetDefect(sim.h), BRISOMATCAM_S_OK);
  for (int i = 0; i < 3; ++i) {
    const std::optional<uint32_t> counter = Pull();
    ASSERT_TRUE(counter.has_value()) << i;
    EXPECT_EQ(Against(*counter, true), "") << i;
  }
}

}  // namespace
}  // namespace bcam::unittest
