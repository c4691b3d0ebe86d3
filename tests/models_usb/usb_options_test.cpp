// Options a USB camera answers from its USB device part, on a family-A unit
// over the simulated firmware: the bulk blocks received, the cooler voltage
// of a device whose requests have been failing, the camera's own image
// processor switched for its next set-up, and the readings only the device
// knows it lacks (its answer before the pointer).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/config/option_ids.h"
#include "foundation/models/flags.h"
#include "foundation/store/implcfg.h"
#include "models_usb/unit_bench.h"
#include "peers/usb_sim/sim_isp.h"

namespace bcam::unittest {
namespace {

using C = usbsim::SimCommand;

// The unit over a copy of its model row with `flags` added.
struct FlaggedUnit : UnitSim {
  explicit FlaggedUnit(uint64_t flags) : row(*RowOf(FindModelByPid(kUnitModels[0].pid))) {
    row.model.flag |= flags;
    EXPECT_NE(Open(&row.model), nullptr);
  }
  ~FlaggedUnit() { Close(); }
  ModelRow row;
};

TEST(UsbOptions, PacketCountIsTheBulkBlocksReceived) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  ASSERT_EQ(Brisomatcam_put_eSize(sim.h, 2), BRISOMATCAM_S_OK);  // 800 x 600
  int32_t n = -1;
  EXPECT_EQ(Brisomatcam_get_Option(sim.h, OPTION_PACKET_COUNT, &n), BRISOMATCAM_S_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Brisomatcam_get_Option(sim.h, OPTION_PACKET_COUNT, nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(Brisomatcam_put_Option(sim.h, OPTION_PACKET_COUNT, 1), BRISOMATCAM_E_NOTIMPL);  // read only
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);
  std::vector<uint8_t> pixels(800 * 600 * 3);
  const uint32_t blocksPerFrame = (800 * 600 + sim.Dev().BlockSize() - 1) / sim.Dev().BlockSize();
  int frames = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (frames < 3 && std::chrono::steady_clock::now() < end) {
    VaskcamFrameInfoV4 info{};
    if (Brisomatcam_PullImageV4(sim.h, pixels.data(), 0, 24, 0, &info) == BRISOMATCAM_S_OK) ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(frames, 3);
  // The stream goes on meanwhile: the answer lies between the device's
  // count just before and just after it.
  const uint32_t before = sim.Dev().packetCount.load();
  EXPECT_EQ(Brisomatcam_get_Option(sim.h, OPTION_PACKET_COUNT, &n), BRISOMATCAM_S_OK);
  const uint32_t after = sim.Dev().packetCount.load();
  EXPECT_GE(uint32_t(n), 3 * blocksPerFrame);
  EXPECT_GE(uint32_t(n), before);
  EXPECT_LE(uint32_t(n), after);
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
}

TEST(UsbOptions, CoolerVoltageIsNotAskedOfADeviceWhoseRequestsFail) {
  FlaggedUnit unit(MODEL_FLAG_TEC);
  int32_t v = 0;
  // This device reads no voltage: its own answer comes through.
  EXPECT_EQ(Brisomatcam_get_Option(unit.h, OPTION_TEC_VOLTAGE, &v), BRISOMATCAM_E_NOTIMPL);
  unit.Dev().controlTimeoutCount.store(1);
  EXPECT_EQ(Brisomatcam_get_Option(unit.h, OPTION_TEC_VOLTAGE, &v), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_get_Option(unit.h, OPTION_TEC_VOLTAGE, nullptr), BRISOMATCAM_E_POINTER);
  unit.Dev().controlTimeoutCount.store(0);
  EXPECT_EQ(Brisomatcam_get_Option(unit.h, OPTION_TEC_VOLTAGE, &v), BRISOMATCAM_E_NOTIMPL);
}

// The setting goes to the configuration record, where the unit's processor
// set-up finds it: on, then the gamma table, the pattern and the method.
TEST(UsbOptions, ProcessorSettingReachesTheDevicesSetUp) {
  FlaggedUnit unit(MODEL_FLAG_ISP);
  usbsim::SimIsp isp;
  isp.Attach(*unit.fw);
  const struct {
    int value;
    HRESULT answer;
    uint16_t on;  // what the set-up then switches
  } cases[] = {
      {-1, BRISOMATCAM_S_OK, 0}, {-1, BRISOMATCAM_S_FALSE, 0}, {1, BRISOMATCAM_S_OK, 1}, {0, BRISOMATCAM_S_OK, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DllIspEnable(unit.h, c.value), c.answer);
    int32_t v = 7;
    EXPECT_EQ(Brisomatcam_get_Option(unit.h, OPTION_ISP, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, c.value);
    unit.fw->ClearTrace();
    EXPECT_EQ(unit.Dev().bIspInit(2, 1), BRISOMATCAM_S_OK);
    const std::vector<C> want = {
        {0x0b, true, 0xF2, 0, c.on}, {0x0b, true, 0xFA, 0, 1}, {0x0b, true, 0xF4, 0, 2}, {0x0b, true, 0xF6, 0, 1}};
    EXPECT_EQ(unit.fw->Commands(), want);
  }
  // A model without its own processor refuses the option and keeps the record.
  UnitSim plain;
  ASSERT_NE(plain.Open(), nullptr);
  EXPECT_EQ(DllIspEnable(plain.h, -1), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(plain.parts.object->Cfg()->ispenable, 0);
}

// Readings that the device decides it has: a null place still hears that
// it has none.
TEST(UsbOptions, ReadingsTheDeviceLacksAnswerBeforeThePointer) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  for (unsigned option : {OPTION_DIGITAL_GAIN, OPTION_POWER, OPTION_CHAMBER_HT, OPTION_ENV_HT, OPTION_SCAN_DIRECTION}) {
    SCOPED_TRACE(option);
    int32_t v = 0;
    EXPECT_EQ(Brisomatcam_get_Option(sim.h, option, &v), BRISOMATCAM_E_NOTIMPL);
    EXPECT_EQ(Brisomatcam_get_Option(sim.h, option, nullptr), BRISOMATCAM_E_NOTIMPL);
  }
}

}  // namespace
}  // namespace bcam::unittest
