// The factory builds a whole camera object over the simulated firmware:
// the device opens inside the constructor, the parts are linked, the default
// linear table is installed, and close takes the object down in order.
#include "models_usb/unit_bench.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "foundation/store/implcfg_registry.h"

namespace {
// Allocations of exactly this size through the no-throw forms of operator
// new fail while it is non-zero: a camera object that cannot be allocated.
std::atomic<std::size_t> failNothrowSize{0};
}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (n == failNothrowSize.load()) return nullptr;
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  if (n == failNothrowSize.load()) return nullptr;
  try {
    return ::operator new(n, a);
  } catch (...) {
    return nullptr;
  }
}

namespace bcam::unittest {
namespace {

TEST(UnitOpen, EachFactoryBuildsAnOpenCameraOfItsModel) {
  for (const UnitModel& m : kUnitModels) {
    SCOPED_TRACE(m.name);
    UnitSim sim(m);
    ASSERT_NE(sim.Open(), nullptr);
    EXPECT_EQ(sim.Dev().hrOpen, BRISOMATCAM_S_OK);
    EXPECT_TRUE(sim.Dev().IsOpen());
    EXPECT_EQ(sim.Dev().GetLineLength(), m.initialLine);
    EXPECT_EQ(sim.Dev().layer, sim.parts.layer);
    EXPECT_EQ(sim.parts.layer->device, static_cast<Cam*>(sim.parts.device));
    EXPECT_EQ(sim.Dev().resolutionIndex, &sim.Layer().resolutionIndex);
    EXPECT_EQ(sim.Dev().Endpoint(), 2);
    EXPECT_EQ(sim.Dev().BufferCount(), 4u);
    EXPECT_FALSE(sim.Dev().C2630());
    EXPECT_EQ(sim.Dev().ReadRequestCode(), 0x0a);
    EXPECT_EQ(sim.Dev().WriteRequestCode(), 0x0b);
    // The open sequence: readiness check, then the legacy start 1, 0, 1.
    std::vector<uint16_t> legacy;
    bool ready = false;
    for (const usbsim::SimRequest& r : sim.fw->Requests()) {
      if (r.request == 0x16) ready = true;
      if (r.request == 0x01) {
        EXPECT_TRUE(ready);
        legacy.push_back(r.value);
      }
    }
    EXPECT_EQ(legacy, (std::vector<uint16_t>{1, 0, 1}));
    // Opening touches no sensor register.
    EXPECT_EQ(sim.sensor->WriteCount(), 0u);
  }
}

TEST(UnitOpen, DefaultLinearTableIsInstalled) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  const uint8_t* t = sim.Layer().linear8;
  ASSERT_EQ(t, CKorveSensor::DefaultLinearTable());
  EXPECT_EQ(sim.Layer().linear16, nullptr);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(t[i], 0) << i;
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(t[i], 1) << i;
  EXPECT_EQ(t[7], 2);
  EXPECT_EQ(t[14], 10);
  for (int i = 216; i < 256; ++i) EXPECT_EQ(t[i], i) << i;
  for (int i = 0; i < 256; ++i) {
    if (i > 0) EXPECT_GE(t[i], t[i - 1]) << i;
    EXPECT_LE(t[i], i + 1) << i;
    EXPECT_GE(t[i], i - 5) << i;
  }
}

TEST(UnitOpen, AFailedOpenIsKeptAsTheDeviceOpenResult) {
  usbsim::SimConfig never;
  never.neverReady = true;
  never.productId = 0x6801;
  never.bcdDevice = 0x0001;
  usbsim::ClockPump pump;
  auto fw = std::make_shared<usbsim::SimFirmware>(never);
  usbsim::SimUsbTransport::Installed installed(fw);
  const VaskcamModelV2* record = FindModelByPid(0x6801);
  const OpenContext ctx{UNIT_TEST_PATH};
  HVaskcam h = new_usb_KORVE06(&ctx, new Implcfg(CfgModel{"KORVE06"}, nullptr), record);
  ASSERT_NE(h, nullptr);  // the constructor reports nothing of its own
  EXPECT_LT(BaseImpl::FromHandle(h)->Device()->hrOpen, 0);
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                h, [](unsigned, void*) {}, nullptr),
            BaseImpl::FromHandle(h)->Device()->hrOpen);
  Brisomatcam_Close(h);
}

TEST(UnitOpen, StopResetsTheSensorBeforeTheDeviceStops) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  sim.Layer().resolutionIndex = 2;
  sim.parts.object->Cfg()->raw = true;
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);
  sim.fw->ClearTrace();
  ASSERT_EQ(Brisomatcam_Stop(sim.h), BRISOMATCAM_S_OK);
  EXPECT_EQ(sim.Since(0).back(), (std::pair<uint16_t, uint16_t>{0x0103, 0x0100}));
  // The sensor reset, then the device's own stop of the older command set:
  // legacy stop 0 and the finish request, which close the device.
  std::vector<usbsim::SimRequest> r = sim.fw->Requests();
  size_t reset = r.size();
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].request == 0x0b && uint16_t(r[i].index ^ sim.Dev().SessionKey()) == 0x0103) reset = i;
  ASSERT_LT(reset + 2, r.size());
  EXPECT_EQ(r[r.size() - 2].request, 0x01);
  EXPECT_EQ(r[r.size() - 2].value, 0);
  EXPECT_EQ(r.back().request, 0x17);
  EXPECT_FALSE(sim.Dev().IsOpen());
  sim.fw->ClearTrace();
  sim.Close();
  EXPECT_TRUE(sim.fw->Requests().empty());  // nothing left to close
}

TEST(UnitOpen, DeletingThroughTheDevicePartFreesTheWholeObject) {
  UnitSim sim;
  ASSERT_NE(sim.Open(), nullptr);
  Cam* device = sim.parts.device;
  sim.h = nullptr;
  delete device;  // the deleting destructor of the whole object (checked by the leak sanitizer)
  const std::vector<usbsim::SimRequest> r = sim.fw->Requests();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back().request, 0x17);  // the device was closed
}

// A registry stand-in that tells when the store holding it is destroyed.
class WatchedRegistry final : public CfgRegistry {
 public:
  explicit WatchedRegistry(bool& destroyed) : destroyed_(destroyed) {}
  ~WatchedRegistry() override { destroyed_ = true; }
  bool QueryDword(const std::string&, uint32_t&) override { return false; }
  bool QueryBytes(const std::string&, std::vector<uint8_t>&) override { return false; }
  bool SetDword(const std::string&, uint32_t) override { return false; }
  bool SetBinary(const std::string&, const std::vector<uint8_t>&) override { return false; }

 private:
  bool& destroyed_;
};

TEST(UnitOpen, AFactoryThatBuildsNothingFreesTheStoreItWasGiven) {
  usbsim::ClockPump pump;
  auto fw = std::make_shared<usbsim::SimFirmware>(usbsim::SimConfig{});
  usbsim::SimUsbTransport::Installed installed(fw);
  const VaskcamModelV2* record = FindModelByPid(0x6801);
  const OpenContext ctx{UNIT_TEST_PATH};
  bool destroyed = false;
  auto* cfg = new Implcfg(CfgModel{"KORVE06"}, nullptr);
  cfg->UseRegistry(std::make_unique<WatchedRegistry>(destroyed));
  failNothrowSize = sizeof(ModelImpl<CKORVE06>);
  const HVaskcam h = new_usb_KORVE06(&ctx, cfg, record);
  failNothrowSize = 0;
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(fw->Requests().empty());  // no device was touched
}

}  // namespace
}  // namespace bcam::unittest
