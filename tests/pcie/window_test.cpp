// The register channel through a real mapped window: umockdev's testbed holds
// a device node kjpciedrv0_user made with contents (its preload reports the
// file as a character device), the unit scan opens and maps it with the real
// calls, and the simulated grabber maps the same file and answers in it from
// a thread of its own. The time is the steady clock's.
#if defined(__linux__) && defined(BCAM_PCIE_NATIVE_LINUX)
#include <gtest/gtest.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "channel_rig.h"
#include "pcie/channel/blocks.h"
#include "peers/pcie_sim/window_responder.h"
#include "platform/linux/pcie/enum_xdma.h"
#include "support/log_capture.h"

namespace bcam::pcietest {
namespace {

using pciesim::Taken;

bool UnderUmockdev() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload && std::strstr(preload, "umockdev");
}

class PcieWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderUmockdev()) GTEST_SKIP() << "runs under umockdev-wrapper";
    testbed_ = umockdev_testbed_new();
    const std::string record = "P: /devices/kjpcie0\nN: kjpciedrv0_user=" + std::string(2 * pciesim::kAreaBytes, '0') +
                               "\nE: SUBSYSTEM=kjpcie\n";
    GError* error = nullptr;
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) << error->message;
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    file_ = std::string(root) + "/dev/kjpciedrv0_user";
    g_free(root);
    responder_ = std::make_unique<pciesim::WindowResponder>(sim_, file_);
    ASSERT_EQ(responder_->Error(), "");
    pcie::EnumXdma(channels_);
    ASSERT_EQ(channels_.size(), 1u);
    ASSERT_EQ(channels_.begin()->first, "kjpciedrv0");
    channel_ = channels_.begin()->second;
  }
  void TearDown() override {
    channel_.reset();
    channels_.clear();
    responder_.reset();
    if (testbed_) g_object_unref(testbed_);
  }

  UMockdevTestbed* testbed_ = nullptr;
  std::string file_;
  pciesim::GrabberSim sim_{FeatureCamZip()};
  std::unique_ptr<pciesim::WindowResponder> responder_;
  pcie::ChannelMap channels_;
  std::shared_ptr<pcie::PciBase> channel_;
};

TEST_F(PcieWindow, TheExchangesGoThroughTheWindow) {
  uint8_t data[8] = {};
  ASSERT_EQ(channel_->ReadPort(0x1D0, data, 8, 50), 24);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 8), Hex("00 00 00 00 00 20 00 00"));
  EXPECT_EQ(responder_->Peek(pciesim::kCommandArea, 28),
            Hex("01 00 B7 F1 B6 19 00 00 40 01 08 00 00 0C 00 01 00 00 00 00 00 00 01 D0 00 00 00 08"));
  EXPECT_EQ(responder_->Peek(pciesim::kReadAck, 4), Hex("AA AA 00 01"));
  ASSERT_EQ(channel_->WritePort(0x40, "abc", 3), 0);
  EXPECT_EQ(responder_->Peek(pciesim::kCommandArea, 27),
            Hex("01 00 B7 EF F3 4C 00 00 40 01 08 02 00 0B 00 02 00 00 00 00 00 00 00 40 61 62 63"));
  EXPECT_EQ(responder_->Peek(pciesim::kWriteAck, 4), Hex("AA AA 00 02"));
  // A fresh FPGA block is taken once it stands still.
  ASSERT_EQ(channel_->WriteFPGA(14), 28);
  EXPECT_EQ(responder_->Peek(pciesim::kCommandArea, 28),
            Hex("05 05 00 00 00 00 00 00 40 01 A0 0E 00 0C 00 00 01 08 0A 08 00 08 00 00 00 00 00 00"));
  for (int i = 0; i < 2000 && sim_.Journal().size() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto journal = sim_.Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2].kind, Taken::Fpga);
  EXPECT_EQ(journal[2].code, 14);
}

TEST_F(PcieWindow, FeatureReadsAndWritesMatchTheCameraRegisters) {
  const PortReadFn read = channel_->ReadPortFn(50);
  const PortWriteFn write = channel_->WritePortFn();
  struct Feature {
    const char* name;
    uint32_t address;
    std::vector<uint8_t> value;
  };
  const Feature features[] = {{"ExposureTime (little-endian)", 0x200, Hex("20 4E 00 00")},
                              {"Gain", 0x204, Hex("01 F4")},
                              {"Width", 0x110, Hex("00 00 02 80")},
                              {"DeviceUserID", 0x40, Hex("6C 61 62 2D 31 00 00 00 00 00 00 00 00 00 00 00")}};
  for (const Feature& f : features) {
    SCOPED_TRACE(f.name);
    uint64_t size = f.value.size();
    ASSERT_EQ(write(f.address, f.value.data(), &size), 0);
    EXPECT_EQ(sim_.Registers(f.address, uint32_t(f.value.size())), f.value);
    std::vector<uint8_t> back(f.value.size(), 0xCC);
    size = back.size();
    ASSERT_EQ(read(f.address, back.data(), &size), 0);
    EXPECT_EQ(size, f.value.size());
    EXPECT_EQ(back, f.value);
  }
  // The zipped description, in the 1024-byte pieces of the description read.
  const std::string zip = FeatureCamZip();
  const PortReadFn body = channel_->ReadPortFn(250);
  std::string got(zip.size(), '\0');
  for (size_t at = 0; at < zip.size(); at += 1024) {
    uint64_t size = std::min<size_t>(1024, zip.size() - at);
    ASSERT_EQ(body(featurecam::kDescriptionAddress + at, got.data() + at, &size), 0);
  }
  EXPECT_EQ(got, zip);
}

TEST_F(PcieWindow, NothingPassesTheWindowsAreas) {
  // A reply must end before the read acknowledge word, a block before the
  // write acknowledge word.
  std::vector<uint8_t> buffer(0x6000, 0x5A);
  EXPECT_EQ(channel_->ReadPort(0x100000, buffer.data(), 0x6000 - 16 + 1, 50), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(channel_->WritePort(0x100000, buffer.data(), 0x6000 - 24 + 1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(channel_->Requests(), 0u);
  EXPECT_EQ(responder_->Peek(pciesim::kReadAck, 4), Hex("00 00 00 00"));
  // The largest that fit go through.
  EXPECT_EQ(channel_->ReadPort(featurecam::kDescriptionAddress, buffer.data(), 0x6000 - 16, 250), 0x6000);
  EXPECT_EQ(channel_->WritePort(0x40, buffer.data(), 0x6000 - 24), 0);
  EXPECT_EQ(responder_->Peek(pciesim::kReadAck, 4), Hex("AA AA 00 01"));
  EXPECT_EQ(responder_->Peek(pciesim::kWriteAck, 4), Hex("AA AA 00 02"));
}

TEST_F(PcieWindow, ASilentOrConfusedDeviceTimesOutAndTheNextExchangeGoesOn) {
  for (const pciesim::SimFaults faults : {pciesim::SimFaults{.silent = true}, pciesim::SimFaults{.ackIdDelta = 1}}) {
    sim_.SetFaults(faults);
    uint8_t data[8];
    std::memset(data, 0x5A, sizeof data);
    EXPECT_EQ(channel_->ReadPort(0x1D0, data, 8, 50), BRISOMATCAM_E_TIMEOUT);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), std::vector<uint8_t>(8, 0x5A));
    EXPECT_EQ(channel_->WritePort(0x200, Hex("20 4E 00 00").data(), 4), BRISOMATCAM_E_TIMEOUT);
    sim_.SetFaults({});
    ASSERT_EQ(channel_->ReadPort(0x1D0, data, 8, 50), 24);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), Hex("00 00 00 00 00 20 00 00"));
  }
}

TEST_F(PcieWindow, AWindowWhoseFileVanishesStaysMappedAndAFreshScanFindsNothing) {
  ASSERT_EQ(unlink(file_.c_str()), 0);
  uint8_t data[8] = {};
  EXPECT_EQ(channel_->ReadPort(0x1D0, data, 8, 50), 24);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 8), Hex("00 00 00 00 00 20 00 00"));
  pcie::ChannelMap fresh;
  pcie::EnumXdma(fresh);
  EXPECT_TRUE(fresh.empty());
}

TEST_F(PcieWindow, ABlockWithAWrongChecksumGetsNoAcknowledge) {
  std::vector<uint8_t> block =
      Hex("01 00 B7 F1 B6 19 00 00 40 01 08 00 00 0C 00 07 00 00 00 00 00 00 01 D0 00 00 00 08");
  responder_->Poke(pciesim::kCommandArea, block);  // the id is 7, the checksums are id 1's
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(responder_->Peek(pciesim::kReadAck, 4), Hex("00 00 00 00"));
  EXPECT_TRUE(sim_.Journal().empty());
}

TEST_F(PcieWindow, BlocksFromSeveralThreadsNeverMix) {
  // The device takes an FPGA block only once it stands still, so one that the
  // next exchange overwrites at once may go unseen; those it takes are whole.
  // The waits are long: a loaded machine may hold the responder's thread
  // back, and what is checked here is that no answer mixes with another.
  constexpr uint32_t kWaitMs = 5000;
  std::atomic<int> wrong{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < 4; ++t)
    pool.emplace_back([&, t] {
      const uint32_t reg = 0x0610 + 16 * uint32_t(t);
      for (int i = 0; i < 20; ++i) {
        uint8_t probe[8] = {};
        if (channel_->ReadPort(0x1D0, probe, 8, kWaitMs) != 24 || probe[5] != 0x20) ++wrong;
        const uint8_t be[4] = {0, 0, uint8_t(t + 1), uint8_t(i)};
        if (channel_->WritePort(reg, be, 4) != 0) ++wrong;
        uint8_t back[4] = {};
        if (channel_->ReadPort(reg, back, 4, kWaitMs) != 20 || std::memcmp(back, be, 4) != 0) ++wrong;
        if (channel_->WriteFPGA(i % 2 ? pcie::kFpgaStreamEnd : pcie::kFpgaStreamStart) != 28) ++wrong;
      }
    });
  for (std::thread& t : pool) t.join();
  EXPECT_EQ(wrong.load(), 0);
  for (const pciesim::SimEntry& e : sim_.Journal())
    if (e.kind == Taken::Fpga)
      EXPECT_EQ(e.bytes,
                std::vector<uint8_t>(std::begin(pcie::kFpgaCommandParams), std::end(pcie::kFpgaCommandParams)));
}

}  // namespace
}  // namespace bcam::pcietest
#endif  // __linux__ && BCAM_PCIE_NATIVE_LINUX
