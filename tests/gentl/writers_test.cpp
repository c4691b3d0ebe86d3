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

#include "discovery_fixture.h"
#include "models/feature_cam/writers.h"
#include "tl/names/tables.h"
#include "peers/feature_cam/feature_cam.h"
#include "support/library_copy.h"

namespace bcam::test {
namespace {

using featurecam::FeatureCam;

// Register addresses in the simulated camera. The tests read them back directly, so a result does
// not depend on the description that the writers go through.
constexpr uint64_t kWidth = 0x110, kHeight = 0x114, kOffsetX = 0x118, kOffsetY = 0x11C;

// Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty text, not an
// error.
std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct WriterBench {
  // The camera comes first because the description is parsed with its read port, and the access
  // object then gets the same description and ports. The raw format count is taken from the
  // description so that the two agree.
  WriterBench() : cam(ReadFile(HostPath(BCAM_FEATURE_CAM_ZIP))) {
    description = std::make_shared<TLCamXml>(ReadText(BCAM_FEATURE_CAM_XML), cam.ReadPort());
    FeatureSources s;
    s.camera = DescribedPorts{description, cam.ReadPort(), cam.WritePort()};
    s.rawFormatCount = uint32_t(description->rawFormats.size());
    access.Attach(std::move(s));
  }
  // Sets the camera description and nothing else, so the grabber's module and the vendor flags
  // keep their defaults.
  FeatureTarget Target() {
    FeatureTarget t{access};
    t.camera = description.get();
    return t;
  }
  // Turns offset and size into edges: offset 16, 8 with size 640 by 480 reads as {16, 8, 656,
  // 488}, the form the settings use.
  CamRect Registers() const {
    const auto x = int32_t(cam.Value(kOffsetX)), y = int32_t(cam.Value(kOffsetY));
    return CamRect{x, y, x + int32_t(cam.Value(kWidth)), y + int32_t(cam.Value(kHeight))};
  }

  // Declared first and therefore destroyed last, after the description and the access object that
  // were built on its ports.
  FeatureCam cam;
  std::shared_ptr<TLCamXml> description;
  FeatureAccess access;
};

const FeatureFrame kFull{2048, 1536};

// Each case starts from one region and moves to another, because the order of writes matters on
// the way. From 0..1024 to 1536..2048, writing OffsetX first would give 1536 + 1024 = 2560, beyond
// 2048, so Width must shrink first. In the opposite direction Width first would give the same
// 2560, so the offset must move first.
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
    // Drops the writes that set up the starting region, leaving those of the move.
    b.cam.ClearJournal();
    s.roi = c.to;
    EXPECT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK) << c.name;
    // Looks at each write by itself, so a refused step is noticed even when the writer reports
    // success at the end.
    for (const auto& e : b.cam.Writes()) EXPECT_EQ(e.result, BRISOMATCAM_S_OK) << c.name << " at " << e.address;
    // An empty rectangle in the settings stands for the full frame, while the registers hold real
    // numbers.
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
  // The region {0, 0, 1024, 768} is the starting point and its writes do not count.
  b.cam.ClearJournal();
  // Width goes from 1024 to 1040 and Height from 768 to 792. With nothing shrinking, the offsets
  // can go first: 16 + 1024 = 1040 is within 2048.
  s.roi = CamRect{16, 8, 1056, 800};
  ASSERT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK);
  order.clear();
  for (const auto& e : b.cam.Writes()) order.push_back(e.address);
  EXPECT_EQ(order, (std::vector<uint64_t>{kOffsetX, kOffsetY, kWidth, kHeight}));
}

TEST(FeatureWriters, MultiRoiWritesTheNumbersThenEachSpanAtItsStride) {
  WriterBench b;
  FeatureSettings s;
  // Spans are given as start and end, but the registers take start and length: 512..1024 is
  // written as 512 and 512, and 100..300 as 100 and 200. The second column lies `multiRoiInc`
  // bytes after the first.
  s.columns = {{0, 256}, {512, 1024}};
  s.rows = {{100, 300}};
  ASSERT_EQ(WriteRoi(b.Target(), s, kFull), BRISOMATCAM_S_OK);
  const uint32_t inc = b.description->multiRoiInc;
  // The number of columns, then below it the number of rows.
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
  // Without a description there are no steps to align to, and the rectangle comes back unchanged.
  EXPECT_EQ(AlignRoi(nullptr, CamRect{5, 5, 9, 9}, kFull), (CamRect{5, 5, 9, 9}));
}

// The link name follows the taps multiplied by the bits, not the geometry alone: 0x42000000 gives
// 8 x 8 = 64 and FULL, but 8 x 10 = 80 and DECA. 4 x 12 = 48 gives MEDIUM, and the products 16 and
// 20 give BASE.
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
  // An index into the camera's list of choices, not a factor: index 1 puts the value 2 in the
  // register. Index 9 lies outside the list and is refused.
  s.binValue = 1;
  EXPECT_EQ(bWriteHwBin(b.Target(), s), BRISOMATCAM_S_OK);
  EXPECT_EQ(b.cam.Value(0x124), 2u);
  s.binValue = 9;
  EXPECT_EQ(bWriteHwBin(b.Target(), s), BRISOMATCAM_E_INVALIDARG);
  // A target without a camera description has no list to choose from, which is a different error
  // from a bad index.
  FeatureTarget none{b.access};
  EXPECT_EQ(bWriteHwBin(none, s), BRISOMATCAM_E_UNEXPECTED);
}

// The frame grabber's own description (the device module) beside a camera
// whose description has one tap geometry, with a port journal of the
// module's writes as (address, value).
struct VendorBench {
  VendorBench(const std::string& geometryEntry, uint32_t geometry, const FeatureTable& moduleTable)
      : cam(ReadFile(HostPath(BCAM_FEATURE_CAM_ZIP))) {
    std::string xml = ReadText(BCAM_FEATURE_CAM_XML);
    // The node goes in front of the last device port element. If the XML had no such element,
    // rfind would return npos and insert would throw.
    xml.insert(xml.rfind("<Port Name=\"Device\"/>"),
               EnumNode("DeviceTapGeometry", 0x3F0, {{geometryEntry, int(geometry)}}));
    description = std::make_shared<TLCamXml>(xml, cam.ReadPort());
    // The module's enumerations use small values of their own, different from the camera's, so the
    // journal shows which entry was looked up. `moduleTable` is the feature list it is parsed with
    // and has to suit the flag later given to Target.
    module = std::make_shared<TLXml>(
        ModuleXml(EnumNode("CLTapConfiguration", 0x10, {{"BASE_2T8", 1}, {"MEDIUM_4T12", 3}, {"DECA_8T10", 4}}) +
                  EnumNode("SelectAreaGeometry", 0x20, {{"1X2_1Y", 5}, {"1X4_1Y", 6}}) +
                  IntegerNode("CLPixelWidth", 0x30) + IntegerNode("CLPixelHeight", 0x40) +
                  EnumNode("DeviceTapGeometry", 0x50, {{geometryEntry, 9}})),
        moduleTable);
    FeatureSources s;
    s.camera = DescribedPorts{description, cam.ReadPort(), cam.WritePort()};
    s.rawFormatCount = uint32_t(description->rawFormats.size());
    access.Attach(std::move(s));
  }
  FeatureTarget Target(bool magewell) {
    FeatureTarget t{access};
    t.camera = description.get();
    t.module = module.get();
    // Joins up to four bytes with the first as the highest, so 00 00 00 05 is recorded as 5. It
    // reports success each time, so these tests do not cover a failing module write.
    t.moduleWrite = [this](uint64_t a, const void* b, uint64_t* n) {
      const auto* p = static_cast<const uint8_t*>(b);
      uint32_t v = 0;
      for (uint64_t i = 0; i < *n && i < 4; ++i) v = v << 8 | p[i];
      writes.push_back({a, v});
      return BRISOMATCAM_S_OK;
    };
    t.gentl = true;
    t.magewell = magewell;
    // Exactly one of the two vendor flags is set.
    t.activeSilicon = !magewell;
    return t;
  }

  FeatureCam cam;
  std::shared_ptr<TLCamXml> description;
  std::shared_ptr<TLXml> module;
  FeatureAccess access;
  std::vector<std::pair<uint64_t, uint32_t>> writes;
};

using ModuleWrites = std::vector<std::pair<uint64_t, uint32_t>>;

// In the 4-tap case MEDIUM_4T12 has the value 3 and 1X4_1Y the value 6, which gives writes of 3 to
// 0x10 and 6 to 0x20, in that order. In the last case the entry has the value 0x21000000 in the
// camera but 9 in the module, and 9 is written: the entry is matched by name and its number is not
// copied.
TEST(FeatureWriters, TheCameraLinkGrabbersGetTheirTapSetUpAfterThePixelFormat) {
  const struct {
    const char* name;
    bool magewell;
    uint8_t format;
    const char* entry;
    uint32_t geometry;
    uint32_t cameraFormat;
    ModuleWrites want;
  } cases[] = {
      // Magewell: the tap text of the taps and the depth, then the area geometry after "Geometry_".
      {"Magewell, 2 taps of 8 bits",
       true,
       0,
       "Geometry_1X2_1Y",
       0x21000000,
       FeatureCam::kBayerRG8,
       {{0x10, 1}, {0x20, 5}}},
      {"Magewell, 4 taps of 12 bits",
       true,
       2,
       "Geometry_1X4_1Y",
       0x41000000,
       FeatureCam::kBayerRG12,
       {{0x10, 3}, {0x20, 6}}},
      // ActiveSilicon: the geometry entry by its name, no tap texts.
      {"ActiveSilicon", false, 0, "Geometry_1X2_1Y", 0x21000000, FeatureCam::kBayerRG8, {{0x50, 9}}},
  };
  for (const auto& c : cases) {
    VendorBench b(c.entry, c.geometry, c.magewell ? GrabberFeatureList : DeviceFeatureList);
    EXPECT_EQ(WritePixelFormat(b.Target(c.magewell), c.format, 1), BRISOMATCAM_S_OK) << c.name;
    // The camera's own pixel format register must change too, not just the grabber's settings.
    EXPECT_EQ(b.cam.Value(0x120), c.cameraFormat) << c.name;
    EXPECT_EQ(b.writes, c.want) << c.name;
  }
}

TEST(FeatureWriters, MagewellBinningSetsTheGrabbersPixelSizeOfTheFrameOrTheSmallerRegion) {
  // An empty region gives the whole frame passed in, 1024 by 768. A region of 512 by 256 gives its
  // own size instead.
  const struct {
    CamRect roi;
    ModuleWrites want;
  } cases[] = {
      {{}, {{0x30, 1024}, {0x40, 768}}},
      {{0, 0, 512, 256}, {{0x30, 512}, {0x40, 256}}},
  };
  for (const auto& c : cases) {
    VendorBench b("Geometry_1X2_1Y", 0x21000000, GrabberFeatureList);
    FeatureSettings s;
    s.binValue = 1;
    s.roi = c.roi;
    EXPECT_EQ(SetHwBin(b.Target(true), s, FeatureFrame{1024, 768}), BRISOMATCAM_S_OK);
    EXPECT_EQ(b.cam.Value(0x124), 2u) << "the camera's Binning";
    EXPECT_EQ(b.writes, c.want);
    // ActiveSilicon: binning only.
    VendorBench a("Geometry_1X2_1Y", 0x21000000, DeviceFeatureList);
    EXPECT_EQ(SetHwBin(a.Target(false), s, FeatureFrame{1024, 768}), BRISOMATCAM_S_OK);
    EXPECT_TRUE(a.writes.empty());
  }
}

}  // namespace
}  // namespace bcam::test
