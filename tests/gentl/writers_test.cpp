// The multi-write settings of a feature camera against the simulated one
// (which refuses OffsetX + Width beyond WidthMax at every write): region
// writes in an order every step of which the camera accepts, the multi-ROI
// registers, the alignment of a requested region and the Camera Link tap
// texts.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "models/feature_cam/writers.h"
#include "peers/feature_cam/feature_cam.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

using featurecam::FeatureCam;

constexpr uint64_t kWidth = 0x110, kHeight = 0x114, kOffsetX = 0x118, kOffsetY = 0x11C;

std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct WriterBench {
  WriterBench() : cam(ReadFile(HostPath(BCAM_FEATURE_CAM_ZIP))) {
    description = std::make_shared<TLCamXml>(ReadText(BCAM_FEATURE_CAM_XML), cam.ReadPort());
    FeatureSources s;
    s.camera = DescribedPorts{description, cam.ReadPort(), cam.WritePort()};
    s.rawFormatCount = uint32_t(description->rawFormats.size());
    access.Attach(std::move(s));
  }
  FeatureTarget Target() {
    FeatureTarget t{access};
    t.camera = description.get();
    return t;
  }
  CamRect Registers() const {
    const auto x = int32_t(cam.Value(kOffsetX)), y = int32_t(cam.Value(kOffsetY));
    return CamRect{x, y, x + int32_t(cam.Value(kWidth)), y + int32_t(cam.Value(kHeight))};
  }

  FeatureCam cam;
  std::shared_ptr<TLCamXml> description;
  FeatureAccess access;
};

const FeatureFrame kFull{2048, 1536};

TEST(FeatureWriters, EveryRegionStepIsOneTheCameraAccepts) {
  const struct {
    const char* name;
    CamRect from, to;
  } cases[] = {
      {"full to a window", {}, {16, 8, 656, 488}},
      {"window to the far corner, smaller", {0, 0, 1024, 768}, {1536, 1024, 2048, 1536}},
      {"far corner to a larger window at the origin", {1536, 1024, 2048, 1536}, {0, 0, 1024, 768}},
      {"grow on one axis, shrink on the other", {1024, 0, 2048, 512}, {0, 512, 2048, 1024}},
      {"back to the full frame", {1536, 1024, 2048, 1536}, {}},
  };
  for (const auto& c : cases) {
    WriterBench b;
    FeatureSettings s;
    s.roi = c.from;
    ASSERT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK) << c.name;
    b.cam.ClearJournal();
    s.roi = c.to;
    EXPECT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK) << c.name;
    for (const auto& e : b.cam.Writes()) EXPECT_EQ(e.result, BRISOMATCAM_S_OK) << c.name << " at " << e.address;
    const CamRect want = c.to == CamRect{} ? CamRect{0, 0, 2048, 1536} : c.to;
    EXPECT_EQ(b.Registers(), want) << c.name;
  }
}

TEST(FeatureWriters, TheFullFrameWritesOffsetsFirstAndAWindowKeepsThePartsOrderWhenNothingShrinks) {
  WriterBench b;
  FeatureSettings s;
  ASSERT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK);
  std::vector<uint64_t> order;
  for (const auto& e : b.cam.Writes()) order.push_back(e.address);
  EXPECT_EQ(order, (std::vector<uint64_t>{kOffsetX, kOffsetY, kWidth, kHeight}));

  s.roi = CamRect{0, 0, 1024, 768};
  ASSERT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK);
  b.cam.ClearJournal();
  s.roi = CamRect{16, 8, 1056, 800};
  ASSERT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK);
  order.clear();
  for (const auto& e : b.cam.Writes()) order.push_back(e.address);
  EXPECT_EQ(order, (std::vector<uint64_t>{kOffsetX, kOffsetY, kWidth, kHeight}));
}

TEST(FeatureWriters, MultiRoiWritesTheNumbersThenEachSpanAtItsStride) {
  WriterBench b;
  FeatureSettings s;
  s.columns = {{0, 256}, {512, 1024}};
  s.rows = {{100, 300}};
  ASSERT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK);
  const uint32_t inc = b.description->multiRoiInc;
  EXPECT_EQ(b.cam.Value(0x218), 2u);
  EXPECT_EQ(b.cam.Value(0x220), 1u);
  EXPECT_EQ(b.cam.Value(0x700), 0u);
  EXPECT_EQ(b.cam.Value(0x704), 256u);
  EXPECT_EQ(b.cam.Value(0x700 + inc), 512u);
  EXPECT_EQ(b.cam.Value(0x704 + inc), 512u);
  EXPECT_EQ(b.cam.Value(0x708), 100u);
  EXPECT_EQ(b.cam.Value(0x70C), 200u);
}

TEST(FeatureWriters, AlignmentStaysOnTheStepsAndInsideTheFrame) {
  WriterBench b;
  const struct {
    CamRect in, out;
  } cases[] = {
      {{5, 0, 99, 100}, {0, 0, 112, 100}},           // OffsetX steps of 16
      {{0, 0, 8, 100}, {0, 0, 16, 100}},             // Width min 16 at the left
      {{2040, 0, 2047, 100}, {2032, 0, 2048, 100}},  // rounding up stops at the frame
      {{2047, 1, 2048, 3}, {2032, 0, 2048, 4}},
      {{}, {0, 0, 2048, 1536}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlignRoi(b.description.get(), c.in, kFull), c.out)
        << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  EXPECT_EQ(AlignRoi(nullptr, CamRect{5, 5, 9, 9}, kFull), (CamRect{5, 5, 9, 9}));
}

TEST(FeatureWriters, TapTextsNameTheLinkByItsBitsPerClock) {
  const struct {
    uint32_t geometry, bits;
    const char* text;
  } cases[] = {
      {0x21000000, 8, "BASE_2T8"}, {0x42000000, 10, "DECA_8T10"}, {0x41000000, 12, "MEDIUM_4T12"},
      {0x42000000, 8, "FULL_8T8"}, {0x21000000, 10, "BASE_2T10"}, {0x11000000, 16, "BASE_1T16"},
  };
  for (const auto& c : cases) {
    char text[32];
    TapConfigurationText(c.geometry, c.bits, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(FeatureWriters, BinningNeedsAChoiceAndAValidIndex) {
  WriterBench b;
  FeatureSettings s;
  s.binValue = 1;
  EXPECT_EQ(bWriteHwBin(b.Target(), s), BRISOMATCAM_S_OK);
  EXPECT_EQ(b.cam.Value(0x124), 2u);
  s.binValue = 9;
  EXPECT_EQ(bWriteHwBin(b.Target(), s), BRISOMATCAM_E_INVALIDARG);
  FeatureTarget none{b.access};
  EXPECT_EQ(bWriteHwBin(none, s), BRISOMATCAM_E_UNEXPECTED);
}

}  // namespace
}  // namespace bcam::test
