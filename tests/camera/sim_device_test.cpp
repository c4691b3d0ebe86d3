// The simulated device: stamped frames, scripted grab results, EEPROM,
// call log and failure injection.
#include <gtest/gtest.h>

#include <vector>

#include "camera/buffers/frame_header.h"
#include "peers/sim/sim_device.h"

namespace bcam::sim {
namespace {

// Exercises the simulated camera through its direct calls, with no camera object in between. Each
// test fills a SimConfig first, or takes the defaults, and then builds its own SimDevice, so
// scripted grabs, EEPROM bytes, injected failures and the call log do not carry over between
// tests. Most checks follow one call with a look at the state it should have changed or left
// alone.
TEST(SimDevice, FramesCarryTheirSequenceNumberAndScriptedLossesLeaveGaps) {
  SimConfig cfg;
  cfg.width = 7;  // 7 x 3 x 2 bytes = 42: ten words and a 2-byte tail
  cfg.height = 3;
  cfg.pixelFormat = 1;  // RAW10, two bytes per pixel
  SimDevice dev(cfg);
  ASSERT_EQ(dev.FrameBytes(), 42u);
  // A scripted result uses up a sequence number: grabs 2 and 4 deliver nothing, yet the next good
  // frames are 3 and 5, not 2 and 3.
  dev.ScriptGrab(2, -3);
  dev.ScriptGrab(4, 0);
  std::vector<uint8_t> buf(64);
  std::vector<uint32_t> seqs;
  for (int i = 0; i < 6; ++i) {
    FrameHeader h{};
    int r = dev.GrabFrame(buf.data(), uint32_t(buf.size()), &h);
    if (r != 1) continue;
    EXPECT_EQ(h.flag, FRAME_FLAG_SEQ | FRAME_FLAG_TIMESTAMP);
    EXPECT_EQ(h.width, 7u);
    EXPECT_EQ(h.timestamp, uint64_t(h.seq) * cfg.frameIntervalUs);
    EXPECT_TRUE(SimDevice::HasStamp(buf.data(), 42, h.seq));
    seqs.push_back(h.seq);
  }
  EXPECT_EQ(seqs, (std::vector<uint32_t>{0, 1, 3, 5}));
  // A mixed frame is seen.
  SimDevice::Stamp(buf.data() + 40, 2, 9);
  EXPECT_FALSE(SimDevice::HasStamp(buf.data(), 42, 5));
  // Too small a buffer is a read error.
  EXPECT_EQ(dev.GrabFrame(buf.data(), 41, nullptr), -1);
}

TEST(SimDevice, EepromMovesWhatFitsAndRefusesAddressesPastTheEnd) {
  SimConfig cfg;
  cfg.eepromSize = 256;
  SimDevice dev(cfg);
  EXPECT_EQ(dev.bGetEEPROMSize(), 256);
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Only addresses 250 to 255 exist from here, so 6 of the 8 bytes are stored.
  EXPECT_EQ(dev.bWrEEPROM(250, data, 8), 6);
  uint8_t back[8] = {};
  EXPECT_EQ(dev.bRdEEPROM(248, back, 8), 8);
  EXPECT_EQ(back[0], 0xFF);  // erased
  // The read starts at 248, so back[2] is address 250, the first byte written.
  EXPECT_EQ(back[2], 1);
  EXPECT_EQ(back[7], 6);
  EXPECT_EQ(dev.bRdEEPROM(256, back, 1), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(dev.bWrEEPROM(300, data, 1), BRISOMATCAM_E_INVALIDARG);
}

TEST(SimDevice, CallLogAndInjectedFailures) {
  SimDevice dev;
  EXPECT_EQ(dev.bSetExpoTime(5000), BRISOMATCAM_S_OK);
  dev.FailSlot(13, BRISOMATCAM_E_GEN_FAILURE);
  EXPECT_EQ(dev.bSetExpoTime(7000), BRISOMATCAM_E_GEN_FAILURE);
  EXPECT_EQ(dev.ExposureUs(), 5000u);  // a failed write changes nothing
  dev.ClearFailures();
  EXPECT_EQ(dev.bSetHwEvent(0xF001, 1, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(dev.bGetHwEvent(0xF001), 1);
  const std::vector<SimCall> calls = dev.Calls();
  // Both exposure writes, the failed one included, and both event calls are logged; FailSlot,
  // ClearFailures and ExposureUs add no entry.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].slot, 13);
  EXPECT_EQ(calls[0].name, "bSetExpoTime");
  EXPECT_EQ(calls[0].args, "5000");
  EXPECT_EQ(calls[1].answer, BRISOMATCAM_E_GEN_FAILURE);
  EXPECT_EQ(calls[2].args, "0xf001, 1");
  EXPECT_EQ(dev.CallsOf(74).size(), 1u);
}

TEST(SimDevice, RoiWriteRaisesRegionChangedAndCapsAddToTheBase) {
  SimConfig cfg;
  cfg.modelFlags = CAM_MODEL_FLAG_DEVICE_DEFECT;
  cfg.caps = CAM_CAP_DEVICE_AE;
  SimDevice dev(cfg);
  EXPECT_EQ(dev.GetCaps(), uint64_t{CAM_CAP_DEVICE_DEFECT} | CAM_CAP_DEVICE_AE);
  uint32_t event = 0;
  dev.eventSink = [&](uint32_t e, const void*, uint32_t) { event = e; };
  EXPECT_EQ(dev.bWriteRoi(CamRect{0, 0, 32, 16}), BRISOMATCAM_S_OK);
  EXPECT_EQ(event, uint32_t{CAM_EVENT_ROI_CHANGED});
  EXPECT_EQ(dev.roiDevice, (CamRect{0, 0, 32, 16}));
}

}  // namespace
}  // namespace bcam::sim
