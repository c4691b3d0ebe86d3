// The frame header's byte layout (little-endian, public prefixes) and the
// frame counters.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "camera/buffers/frame_header.h"
#include "camera/buffers/frame_rate.h"

namespace bcam {
namespace {

TEST(FrameHeader, FieldsLandAtTheirLittleEndianOffsets) {
  FrameHeader h{};
  h.width = 0x11223344;
  h.timestamp = 0x0102030405060708ull;
  h.fv = 0xA1A2A3A4A5A6A7A8ull;
  h.satellite = 0xBEEF;
  h.chunkI = 0xCAFEBABE;
  uint8_t raw[FRAME_HEADER_SIZE];
  std::memcpy(raw, &h, sizeof raw);
  EXPECT_EQ(raw[0], 0x44);
  EXPECT_EQ(raw[16], 0x08);
  EXPECT_EQ(raw[23], 0x01);
  EXPECT_EQ(raw[48], 0xA8);
  EXPECT_EQ(raw[100], 0xEF);
  EXPECT_EQ(raw[108], 0xBE);
  EXPECT_EQ(raw[111], 0xCA);
}

TEST(FrameRate, NoLimitAllowsEveryFrameAndCloseFramesShareASample) {
  auto fr = std::make_unique<CFrameRate>();
  std::lock_guard<std::mutex> hold(fr->lock);
  fr->AddIn(1000);
  fr->AddIn(1005);  // within 10 ms of the newest sample
  EXPECT_EQ(fr->framesIn.load(), 2u);
  EXPECT_EQ(fr->SampleCount(), 1u);
  EXPECT_EQ(fr->firstTick.load(), 1000u);
  EXPECT_TRUE(fr->Allow(false, 1005));
  for (uint32_t i = 0; i < 200; ++i) fr->AddIn(2000 + i * 20);
  EXPECT_EQ(fr->SampleCount(), CFrameRate::kRingSize);
  EXPECT_EQ(fr->Sample(CFrameRate::kRingSize - 1).tick, 2000u + 199 * 20);
}

// Limit 10: window 200 ms; with the oldest in-window sample 150 ms old,
// one frame out since it is allowed (1000 <= 1500), two are refused.
TEST(FrameRate, LimitWindow) {
  for (uint32_t outs : {1u, 2u}) {
    auto fr = std::make_unique<CFrameRate>();
    fr->SetLimit(10);
    std::lock_guard<std::mutex> hold(fr->lock);
    fr->AddIn(850);  // sample {850, 1, 0}
    for (uint32_t i = 0; i < outs; ++i) fr->AddOut(900 + i * 20);
    EXPECT_EQ(fr->Allow(false, 1000), outs == 1) << outs;
    EXPECT_TRUE(fr->Allow(true, 1000));
  }
  auto fr = std::make_unique<CFrameRate>();
  fr->SetLimit(10);
  fr->Reset();
  EXPECT_TRUE(fr->Check());  // empty ring: the first frame goes out
}

}  // namespace
}  // namespace bcam
