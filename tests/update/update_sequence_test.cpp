// The update sequence against the simulated camera: every route, progress,
// the LED, the boot-loader round trip and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "capi/update/update.h"
#include "peers/usb_sim/clock_pump.h"
#include "update/sim_update_camera.h"
#include "update/test_packer.h"

namespace bcam::updatetest {
namespace {

// Runs UpdateFwBytes on packages built in memory against a simulated device, then checks the
// flash, the recorded events, the progress values and the returned code. Each test makes a Bench
// and sets the device's switches before Run, since the checks straight after that call expect the
// update to be finished. Host and bench share the one device, so what the update did through the
// host can be read from the bench.
struct Bench {
  Bench() : device(std::make_shared<SimUpdateDevice>()), host(device) {}
  HRESULT Run(const std::vector<uint8_t>& file, bool withCallback = true) {
    // The bench itself is the callback context, which is how the static Callback finds the values
    // to append to. With a null callback the vector stays empty.
    return UpdateFwBytes(host, kSimNormalId, file.data(), file.size(), withCallback ? &Callback : nullptr, this);
  }
  static void BRISOMATCAM_CALL Callback(int percent, void* ctx) { static_cast<Bench*>(ctx)->values.push_back(percent); }
  std::vector<uint8_t> Flash(unsigned zone, size_t n) {
    // The zone must hold at least n bytes, as the copy takes them without a check.
    auto& z = device->Zone(zone);
    return std::vector<uint8_t>(z.begin(), z.begin() + n);
  }
  int Count(const std::string& event) const {
    return int(std::count(device->events.begin(), device->events.end(), event));
  }
  std::string LastLed() const {
    std::string last;
    // rfind with position 0 matches only at the start of the event, so this is a prefix test. The
    // result is empty when no LED event was recorded.
    for (const std::string& e : device->events)
      if (e.rfind("led", 0) == 0) last = e;
    return last;
  }
  // Progress never decreases, never exceeds 100 and ends at 100.
  void ExpectProgressWhole() const {
    // A failed ASSERT leaves only this helper, but that is enough to keep back() from being called
    // on an empty vector.
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_LE(values.back(), 100);
    EXPECT_EQ(values.back(), 100);
  }
  // Members are built in this order and destroyed in reverse: the host is constructed from device,
  // so device must come first, and the pump is there before both and goes after them.
  usbsim::ClockPump pump;
  std::shared_ptr<SimUpdateDevice> device;
  SimUpdateHost host;
  std::vector<int> values;
};

std::vector<uint8_t> Padded(std::vector<uint8_t> image, size_t block) {
  // Rounds the size up to whole blocks: 3000 bytes with 4096 give (3000 + 4095) / 4096 = 1 block,
  // 4097 bytes give 2. An exact multiple or an empty image keeps its size.
  image.resize((image.size() + block - 1) / block * block, 0xFF);
  return image;
}

TEST(UpdateSequence, FlashRouteWritesReadsBackAndRestoresTheLed) {
  Bench b;
  const std::vector<uint8_t> sensor = Pattern(3000, 1), firmware = Pattern(4097, 2);
  ASSERT_EQ(b.Run(Pack(PackLayout{.sensor = sensor, .firmware = firmware})), 0);
  // The sensor image goes to zone 0 and the firmware to zone 255, so both can be checked after one
  // run.
  EXPECT_EQ(b.Flash(0, 4096), Padded(sensor, 4096));
  // 4097 bytes: one whole block, then one byte padded with 0xFF to a block.
  EXPECT_EQ(b.Flash(255, 8192), Padded(firmware, 4096));
  b.ExpectProgressWhole();
  EXPECT_EQ(b.LastLed(), "led 0 0 0");
  EXPECT_EQ(b.Count("reset"), 1);
  EXPECT_EQ(b.device->events.back(), "close");
  EXPECT_EQ(b.device->objects, 0);
}

TEST(UpdateSequence, FpgaByFlashRestartsAndRunsWithoutCallback) {
  Bench b;
  const std::vector<uint8_t> fpga = Pattern(70000, 4);
  ASSERT_EQ(b.Run(Pack(PackLayout{.fpga = fpga}), false), 0);
  // The comparison stops at the image's own length; the padding behind it is not looked at here.
  EXPECT_EQ(b.Flash(255, fpga.size()), fpga);
  EXPECT_EQ(b.Count("enter 1"), 1);
  EXPECT_EQ(b.Count("enter 0"), 1);
  // Index 1 is the second sector; the count shows that it is erased once and not again for each
  // block.
  EXPECT_EQ(b.Count("erase 255 1"), 1);  // 70000 bytes: two sectors
  EXPECT_EQ(b.Count("restart"), 1);
  EXPECT_TRUE(b.values.empty());
}

TEST(UpdateSequence, FpgaByProgrammingModePassesItsPercentagesThrough) {
  Bench b;
  const std::vector<uint8_t> fpga = Pattern(500, 6);
  ASSERT_EQ(b.Run(Pack(PackLayout{.flags = "MPFSPI 1\n", .fpga = fpga})), 0);
  EXPECT_EQ(b.device->programmed, fpga);
  EXPECT_EQ(b.Count("program 4"), 1);
  EXPECT_EQ(b.Count("restart"), 0);  // no restart after the device's own programming
  // ExpectProgressWhole cannot be used on this route: the device's own percentages follow the 10
  // unchanged, so the list drops from 10 to 1 and is not sorted.
  const std::vector<int> head(b.values.begin(), b.values.begin() + 4);
  EXPECT_EQ(head, (std::vector<int>{10, 1, 50, 99}));
  EXPECT_EQ(b.values.back(), 100);
  EXPECT_EQ(b.LastLed(), "led 0 0 0");

  Bench failing;
  // The device's error code must come back unchanged, with the LED restored and the object
  // released just as after success.
  failing.device->programResult = BRISOMATCAM_E_FAIL;
  EXPECT_EQ(failing.Run(Pack(PackLayout{.flags = "MPFSPI 1\n", .fpga = fpga})), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(failing.LastLed(), "led 0 0 0");
  EXPECT_EQ(failing.device->objects, 0);
}

TEST(UpdateSequence, BlockAttemptsAndDeviceFaults) {
  struct Case {
    const char* name;
    int corruptWrites;
    bool busyForever;
    bool failWriteMem;
    HRESULT result;
  };
  // clang-format off
  const Case cases[] = {
      {"four bad writes, fifth good", 4, false, false, 0},
      {"five bad writes",             5, false, false, BRISOMATCAM_E_CRC},
      {"device stays busy",           0, true,  false, BRISOMATCAM_E_TIMEOUT},
      {"write request fails",         0, false, true,  BRISOMATCAM_E_GEN_FAILURE},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    // A block gets five attempts. Four corrupted writes leave the fifth to succeed, while five use
    // up the attempts and end the update with E_CRC.
    b.device->corruptWrites = c.corruptWrites;
    b.device->busyForever = c.busyForever;
    b.device->failWriteMem = c.failWriteMem;
    const std::vector<uint8_t> firmware = Pattern(5000, 7);
    EXPECT_EQ(b.Run(Pack(PackLayout{.firmware = firmware})), c.result);
    EXPECT_EQ(b.LastLed(), "led 0 0 0");
    EXPECT_EQ(b.device->objects, 0);
    if (c.result == 0) EXPECT_EQ(b.Flash(255, firmware.size()), firmware);
    // A failed update must leave the camera without a reset; the LED and the objects are still put
    // in order on that path.
    if (c.result != 0) EXPECT_EQ(b.Count("reset"), 0);
  }
}

TEST(UpdateSequence, BootLoaderRoundTripUsesTheNewObjectToTheEnd) {
  Bench b;
  b.device->older = false;
  const std::vector<uint8_t> firmware = Pattern(1300, 3);
  ASSERT_EQ(b.Run(Pack(PackLayout{.firmware = firmware})), 0);
  EXPECT_EQ(b.Flash(255, 1536), Padded(firmware, 512));  // boot-loader blocks of 512 bytes at byte offsets
  // The first object must be closed before the boot loader is opened, and the return command, the
  // reset and the last close then belong to the new object.
  const std::vector<std::string> order = {"open",  "named bootloader", "close", "open boot", "named rebootloader",
                                          "reset", "close boot"};
  std::vector<std::string> seen;
  // Events outside the list are dropped but repeats are kept, so a second open or a second reset
  // would break the comparison.
  for (const std::string& e : b.device->events)
    if (std::find(order.begin(), order.end(), e) != order.end()) seen.push_back(e);
  EXPECT_EQ(seen, order);
  EXPECT_EQ(b.device->objects, 0);
  EXPECT_EQ(b.LastLed(), "");  // the newer command set shows nothing on its LED
  b.ExpectProgressWhole();
}

TEST(UpdateSequence, BootLoaderThatNeverAppearsTimesOutAfterTenSeconds) {
  Bench b;
  b.device->older = false;
  b.device->bootNeverAppears = true;
  const int64_t start = port::NowMs();
  EXPECT_EQ(b.Run(Pack(PackLayout{.firmware = Pattern(100, 1)})), BRISOMATCAM_E_TIMEOUT);
  const int64_t took = port::NowMs() - start;
  // The lower bound shows that the full ten seconds are waited, the upper one that the wait ends
  // soon after.
  EXPECT_GE(took, 10000);
  EXPECT_LT(took, 12000);
  // Count compares whole strings, so "close boot" would not be counted here.
  EXPECT_EQ(b.Count("close"), 1);  // the first object is closed once
  EXPECT_EQ(b.device->objects, 0);
  EXPECT_EQ(b.device->blockWrites, 0);
}

TEST(UpdateSequence, FirmwareRequestsAndNamedBlock) {
  {
    Bench b;
    const std::vector<uint8_t> firmware = Pattern(300, 8);
    ASSERT_EQ(b.Run(Pack(PackLayout{.flags = "IIC 1\n", .firmware = firmware})), 0);
    // The image arrives at its exact 300 bytes, without block padding.
    EXPECT_EQ(b.device->iic, firmware);
    b.ExpectProgressWhole();
  }
  {
    Bench b;
    b.device->network = true;
    const std::vector<uint8_t> firmware = Pattern(2000, 9);
    ASSERT_EQ(b.Run(Pack(PackLayout{.flags = "GIGE 1\n", .firmware = firmware})), 0);
    EXPECT_EQ(b.device->named, firmware);
    // The image travels as one named block, so the block writer must stay unused.
    EXPECT_EQ(b.device->blockWrites, 0);
    b.ExpectProgressWhole();
  }
}

TEST(UpdateSequence, NetworkFpgaWithoutReadBackWaitsForTheReload) {
  Bench b;
  b.device->network = true;
  b.device->older = false;
  const std::vector<uint8_t> fpga = Pattern(3000, 5);
  const int64_t start = port::NowMs();
  ASSERT_EQ(b.Run(Pack(PackLayout{.flags = "SPI 1\n", .fpga = fpga})), 0);
  // The update may not return before 60 seconds have passed on the port clock.
  EXPECT_GE(port::NowMs() - start, 60000);
  // 3000 bytes fill three blocks of 1024, so the last 72 bytes are 0xFF.
  EXPECT_EQ(b.Flash(255, 3072), Padded(fpga, 1024));  // network blocks of 1024 bytes
  EXPECT_EQ(b.Count("named reloadflash"), 1);
  b.ExpectProgressWhole();
}

TEST(UpdateSequence, RefusedBeforeAnyWrite) {
  struct Case {
    const char* name;
    std::string models, hardware, cameraModel, hwVersion;
    int openStatus;
    HRESULT result;
  };
  // clang-format off
  const Case cases[] = {
      {"model fits without blank and bus", "AB12", "", "AB 12(USB3.0)", "1.5", 0, 0},
      {"any model",                        "*",    "", "XY 9",          "1.5", 0, 0},
      {"other model",                      "AB13", "", "AB 12(USB3.0)", "1.5", 0, BRISOMATCAM_E_INVALIDARG},
      {"hardware in range",                "*", "1.0 1.9", "AB 12", "1.5", 0, 0},
      {"hardware above range",             "*", "1.0 1.9", "AB 12", "2.0", 0, BRISOMATCAM_E_INVALIDARG},
      {"hardware not a version",           "*", "1.0 1.9", "AB 12", "x",   0, BRISOMATCAM_E_INVALIDARG},
      {"zero range skips the check",       "*", "0.0 0.0", "AB 12", "x",   0, 0},
      {"failed open status",               "*", "",        "AB 12", "1.5", -1, BRISOMATCAM_E_INVALIDARG},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.device->modelName = c.cameraModel;
    // The range check needs a readable version: "x" is refused against 1.0 to 1.9, but passes with
    // 0.0 0.0, where no comparison is made.
    b.device->hwVersion = c.hwVersion;
    b.device->openStatus = c.openStatus;
    EXPECT_EQ(b.Run(Pack(PackLayout{.models = c.models, .hardware = c.hardware, .firmware = Pattern(10, 1)})),
              c.result);
    // Compares two truth values, so it fails both when a refused row wrote something and when an
    // accepted row wrote nothing.
    EXPECT_EQ(b.device->blockWrites > 0, c.result == 0);
    EXPECT_EQ(b.device->objects, 0);
  }
}

TEST(UpdateSequence, DamagedPackageOpensNoCamera) {
  Bench b;
  std::vector<uint8_t> file = Pack(PackLayout{.firmware = Pattern(10, 1)});
  // The file has 16 + 1024 + 10 = 1050 bytes, and 1500 % 1050 = 450 falls in the payload. The
  // modulo keeps the index inside the file.
  file[1500 % file.size()] ^= 0x80;
  EXPECT_EQ(b.Run(file), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(b.host.opens.empty());
  // 1040 bytes is digest plus header, the length of a package without section data.
  EXPECT_EQ(b.Run(std::vector<uint8_t>(1040, 0)), BRISOMATCAM_E_INVALIDARG);
  EXPECT_TRUE(b.host.opens.empty());
}

TEST(UpdateSequence, OpensWithTheUpdateOption) {
  Bench b;
  ASSERT_EQ(b.Run(Pack(PackLayout{.firmware = Pattern(10, 1)})), 0);
  ASSERT_FALSE(b.host.opens.empty());
  // The option is appended to the caller's id on the first open.
  EXPECT_EQ(b.host.opens[0], IdString(kSimNormalId) + UPD_ID(";updatefw="));
}

}  // namespace
}  // namespace bcam::updatetest
