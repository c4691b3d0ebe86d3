// IUpdate of a USB camera object: the vendor requests of each step, on a
// model unit over the simulated firmware.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "models_usb/unit_bench.h"
#include "update/test_packer.h"

namespace bcam::updatetest {
namespace {

// The firmware's side of the update requests: OUT requests are taken, IN
// requests answer `inByte` in every byte.
struct UpdateRequests {
  explicit UpdateRequests(usbsim::SimFirmware& fw) {
    fw.AddExtension([this](const UsbSetup& s, uint8_t* data, usbsim::SimXfer& x) {
      const uint8_t codes[] = {0x28, 0x29, 0x31, 0x32, 0x33, 0x34, 0x35, 0xFE};
      if (std::find(std::begin(codes), std::end(codes), s.request) == std::end(codes)) return false;
      if (s.requestType & 0x80) std::fill_n(data, s.length, inByte);
      x = usbsim::SimXfer{UsbIoStatus::Ok, s.length};
      return true;
    });
  }
  uint8_t inByte = 0;
};

std::vector<usbsim::SimRequest> With(const usbsim::SimFirmware& fw, uint8_t request) {
  return usbtest::RequestsWith(fw, request);
}

TEST(UpdateRequests, EachStepIsItsRequest) {
  unittest::UnitSim sim;
  UpdateRequests answers(*sim.fw);
  ASSERT_NE(sim.Open(), nullptr);
  IUpdate* up = sim.parts.object;
  sim.fw->ClearTrace();

  const std::vector<uint8_t> image = Pattern(130, 4);
  EXPECT_EQ(up->fw_Write(130, image.data()), 130);
  const auto writes = With(*sim.fw, 0x29);
  ASSERT_EQ(writes.size(), 3u);
  std::vector<uint8_t> sent;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(writes[i].value, i * 64);
    EXPECT_EQ(writes[i].index, 0);
    sent.insert(sent.end(), writes[i].data.begin(), writes[i].data.end());
  }
  EXPECT_EQ(sent, image);  // 64, 64 and 2 bytes, in order

  std::vector<uint8_t> back(65536 + 10);
  EXPECT_EQ(up->fw_Read(uint32_t(back.size()), back.data()), HRESULT(back.size()));
  const auto reads = With(*sim.fw, 0x28);
  ASSERT_EQ(reads.size(), 1025u);
  EXPECT_EQ(reads.back().value, 0);  // offset 65536: the high part goes in the index
  EXPECT_EQ(reads.back().index, 1);
  EXPECT_EQ(reads.back().length, 10);

  EXPECT_EQ(up->fw_Busy(0), 0);
  answers.inByte = 7;
  EXPECT_EQ(up->fw_Busy(0), BRISOMATCAM_E_PENDING);
  EXPECT_EQ(up->fw_ReadMem(0, back.data(), 512, 0x1234), 512);
  EXPECT_EQ(With(*sim.fw, 0x32).back().index, 0x1234);
  EXPECT_EQ(up->fw_Enter(0x101), 0);
  EXPECT_EQ(With(*sim.fw, 0x35).back().index, 1);
  EXPECT_EQ(up->fw_Erase(255, 0x103), 0);
  EXPECT_EQ(With(*sim.fw, 0x33).back().index, 3);
  const int64_t before = port::NowMs();
  EXPECT_EQ(up->fw_Leave(), 0);
  EXPECT_GE(port::NowMs() - before, 30);
  EXPECT_EQ(With(*sim.fw, 0xFE).size(), 1u);
  EXPECT_EQ(up->fw_WriteMem(0, image.data(), 64, 0x20), 0);
  const auto mem = With(*sim.fw, 0x31);
  ASSERT_EQ(mem.size(), 1u);
  EXPECT_EQ(mem[0].index, 0x20);
  EXPECT_EQ(mem[0].data, std::vector<uint8_t>(image.begin(), image.begin() + 64));
}

}  // namespace
}  // namespace bcam::updatetest
