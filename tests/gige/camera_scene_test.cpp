// The scene through a GigE camera and the C interface: a simulated camera in
// the test namespaces films the shared scene (patches and frame counter) in
// each pixel format it offers; every frame delivered by pull and by push, in
// each output form and raw, equals the independent bilinear and output-stage
// references computed on the raw frame the camera sent, with no frame lost,
// repeated or out of order (support/whole_road.h). Beside it: the frame
// records the pulls and the push callback fill from the camera's trailer,
// the open by user name, and a region set through put_Roi.
#if defined(__linux__)
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera_fixture.h"
#include "peers/gige_sim/sim_frames.h"
#include "peers/gige_sim/sim_sensor.h"
#include "support/whole_road.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::WaitUntil;

constexpr uint8_t kRaw8 = 0, kRaw12 = 2;

// The stock colour camera with both formats at both resolutions (the road
// streams the smaller one) and a user name.
SimCameraProfile RoadCamera(bool mono) {
  SimCameraProfile p = mono ? SimMonoCamera() : SimColourCamera();
  for (SimResolution& r : p.res) r.resfmts.clear();
  p.name = mono ? "left-mono" : "left-colour";
  return p;
}

struct SceneCase {
  bool mono;
  uint8_t pixfmt;
  std::vector<unsigned> outputs;
  bool model = false;  // filmed through the shared sensor model (its modelled response, a fixed pattern)
};

class GigeSceneRoad : public test::GigeCameraNet, public testing::WithParamInterface<SceneCase> {
 protected:
  const VaskcamModelV2* Model() {
    VaskcamDeviceV2 list[16];
    return Brisomatcam_EnumV2(list) >= 1 ? list[0].model : nullptr;
  }
};

TEST_P(GigeSceneRoad, FramesEqualTheReferencesOfTheRawFramesSent) {
  const SceneCase& c = GetParam();
  SimCameraOptions o;
  o.profile = RoadCamera(c.mono);
  if (c.model) {
    sensormodel::SensorSpec spec;
    spec.pattern = o.profile.bayer;
    spec.fixedPattern = 2;
    o.profile.response = SensorModelResponse(std::make_shared<const sensormodel::SensorModel>(spec));
  }
  ASSERT_NE(Open(o), nullptr);
  const VaskcamModelV2* model = Model();
  ASSERT_NE(model, nullptr);
  ASSERT_GE(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_PIXEL_FORMAT, c.pixfmt), 0);
  test::HostSdk sdk = test::HostSdk::Linked();
  test::RoadPlan plan;
  // The road streams the smallest resolution, the whole of it.
  SimStreamSetup stream;
  stream.res = uint8_t(model->preview - 1);
  stream.pixfmt = c.pixfmt;
  plan.scene.scene = std::make_shared<SimFilm>(FilmOf(sim_->Profile(), stream));
  plan.outputs = c.outputs;
  plan.frames = 4;
  plan.still = -1;
  test::DriveWholeRoad(sdk, h_, model, plan);
  EXPECT_EQ(sim_->Stream().pixfmt, c.pixfmt) << "the camera streamed the format asked for";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, GigeSceneRoad,
    testing::Values(SceneCase{false, kRaw8, {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_RGB32}},
                    SceneCase{false, kRaw12, {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_RGB48, BRISOMATCAM_RGB_RGB32}},
                    SceneCase{true, kRaw8, {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_GRAY8}},
                    SceneCase{true, kRaw12, {BRISOMATCAM_RGB_RGB48, BRISOMATCAM_RGB_GRAY16}},
                    SceneCase{false, kRaw12, {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_RGB48}, true}),
    [](const testing::TestParamInfo<SceneCase>& info) {
      return std::string(info.param.mono ? "Mono" : "Colour") + (info.param.pixfmt == kRaw8 ? "Raw8" : "Raw12") +
             (info.param.model ? "SensorModel" : "");
    });

// ---- Frame records -----------------------------------------------------

// Every trailer value at its own offset, the timestamp in ticks of a
// 12.5 MHz clock, and the position block of the stock monochrome camera:
// exposure 2024-01-02 03:04:05.006007008 to one second later, 12 deg 30' E,
// 45 deg 15' N, 12 satellites.
SimCameraProfile RecordCamera() {
  SimCameraProfile p = RoadCamera(false);
  p.frameinfo.clear();
  p.extrabytes = 320;
  p.tsclock = 12.5;
  p.tsTicksPerFrame = 1000003;
  for (uint16_t id = 0; id < 13; ++id) p.frameinfo.push_back({id, int16_t(16 * (id + 1))});
  p.frameinfo.push_back({13, 300});
  p.positionBlock = SimMonoCamera().positionBlock;
  return p;
}

// The full frame header of frame `frame` as the frame-record table lays it
// out from the camera's trailer items.
VaskcamFrameHeader ExpectedHeader(const SimCameraProfile& p, uint32_t frame, uint32_t w, uint32_t h) {
  auto item = [&](uint16_t id) { return TrailerValue(p, id, frame); };
  VaskcamFrameHeader e{};
  e.width = w;
  e.height = h;
  e.flag = BRISOMATCAM_FRAMEINFO_FLAG_SEQ | BRISOMATCAM_FRAMEINFO_FLAG_TIMESTAMP | BRISOMATCAM_FRAMEINFO_FLAG_CHUNKB |
           BRISOMATCAM_FRAMEINFO_FLAG_CHUNKC | BRISOMATCAM_FRAMEINFO_FLAG_CHUNKD | BRISOMATCAM_FRAMEINFO_FLAG_CHUNKA |
           BRISOMATCAM_FRAMEINFO_FLAG_GPS | BRISOMATCAM_FRAMEINFO_FLAG_FV_LUM | BRISOMATCAM_FRAMEINFO_FLAG_CHUNKEFG;
  e.seq = uint32_t(item(0));
  e.timestamp = uint64_t(double(item(1)) / p.tsclock);
  e.chunkA = uint32_t(item(5));
  e.chunkB = uint32_t(item(2));
  e.chunkC = uint16_t(item(3));
  e.chunkD = uint16_t(item(4));
  e.lum = uint32_t(item(6));
  e.fv = item(7);
  e.chunkE = item(11);
  e.chunkF = uint32_t(item(10));
  e.chunkG = uint32_t(item(12));
  // 2024-01-02 03:04:05 is 1704164645 s after 1970-01-01 00:00:00 UTC.
  e.utcstart = 1704164645006007008ull;
  e.utcend = 1704164646006007008ull;
  e.longitude = 12500000;
  e.latitude = 45250000;
  e.satellite = 12;
  e.chunkH = uint32_t(item(8));
  e.chunkI = uint32_t(item(9));
  return e;
}

// The first `n` bytes of a record against the expected header, field by
// field where they differ.
std::string RecordDifference(const void* record, const VaskcamFrameHeader& want, size_t n) {
  VaskcamFrameHeader got{};
  std::memcpy(&got, record, n);
  VaskcamFrameHeader cut{};
  std::memcpy(&cut, &want, n);
  cut.altitude = got.altitude;  // the block's altitude is not part of this check
  if (std::memcmp(&got, &cut, sizeof got) == 0) return {};
  std::ostringstream o;
  const auto* a = reinterpret_cast<const uint8_t*>(&got);
  const auto* b = reinterpret_cast<const uint8_t*>(&cut);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) {
      o << "byte " << i << ": " << int(a[i]) << " for " << int(b[i]) << "; ";
      if (o.tellp() > 200) break;
    }
  return o.str();
}

struct PushedHeaders {
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> records;
  std::vector<std::vector<uint8_t>> images;
  size_t imageBytes = 0;
  size_t recordBytes = 0;
  void Add(const void* data, const void* record) {
    std::lock_guard<std::mutex> lock(mutex);
    if (data == nullptr || record == nullptr || records.size() >= 3) return;
    const auto* r = static_cast<const uint8_t*>(record);
    const auto* d = static_cast<const uint8_t*>(data);
    records.emplace_back(r, r + recordBytes);
    images.emplace_back(d, d + imageBytes);
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return records.size();
  }
};

class GigeSceneCamera : public test::GigeCameraNet {
 protected:
  // Enables the back-end and opens `id` once discovery has seen every camera.
  HVaskcam OpenId(const std::string& id) {
    EXPECT_GE(Brisomatcam_GigeEnable(nullptr, nullptr), 0);
    VaskcamDeviceV2 list[16];
    EXPECT_TRUE(WaitUntil([&] { return Brisomatcam_EnumV2(list) == int(cameras_.size()); }, test::kFindMs));
    return h_ = Brisomatcam_Open(test::WideId(id).c_str());
  }
};

TEST_F(GigeSceneCamera, OpenByNameFindsTheCameraOfThatName) {
  SimCameraOptions left;
  left.profile = RoadCamera(false);
  SimCameraOptions right = test::SecondCamera();
  right.profile.name = "right-colour";
  SimGigeCamera& a = Camera(left);
  SimGigeCamera& b = Camera(right);
  ASSERT_NE(OpenId("name:right-colour"), nullptr);
  EXPECT_TRUE(b.WaitFor(SimEvent::Open, 2000));
  EXPECT_TRUE(a.Journal(SimEvent::Open).empty()) << "the other camera is left alone";
  Brisomatcam_Close(h_);
  h_ = nullptr;
  EXPECT_EQ(OpenId("name:nobody"), nullptr);
  EXPECT_EQ(OpenId("name:"), nullptr) << "an empty name names no camera";
}

// Raw frames by every pull form and by the two push forms: the image is the
// raw frame the camera sent, the record its trailer laid out as the table
// of frame records says (V2 24 bytes, V3 40, V4 104, the full header 112).
TEST_F(GigeSceneCamera, PullsAndPushesFillTheFrameRecordsFromTheTrailer) {
  SimCameraOptions o;
  o.profile = RecordCamera();
  o.frameIntervalMs = 5;
  SimGigeCamera& cam = Camera(o);
  ASSERT_NE(OpenId("~" + o.profile.sid.text), nullptr);
  ASSERT_EQ(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_RAW, 1), 0);
  ASSERT_GE(Brisomatcam_StartPullModeWithCallback(
                h_, [](unsigned, void*) {}, nullptr),
            0);
  ASSERT_TRUE(WaitUntil([&] { return cam.Streaming(); }, 2000));
  const SimCameraProfile p = cam.Profile();
  const SimStreamSetup stream = cam.Stream();
  const std::array<uint32_t, 2> size = FrameSize(p, stream);
  const uint32_t w = size[0], h = size[1];
  std::vector<uint8_t> image(size_t(w) * h);
  auto pull = [&](const std::function<HRESULT(void*)>& call, void* record, size_t n, const char* form) {
    SCOPED_TRACE(form);
    HRESULT hr = BRISOMATCAM_E_PENDING;
    ASSERT_TRUE(WaitUntil([&] { return (hr = call(record)) != BRISOMATCAM_E_PENDING; }, 3000));
    ASSERT_EQ(hr, 0);
    uint32_t seq = 0;
    std::memcpy(&seq, static_cast<const uint8_t*>(record) + 12, 4);
    EXPECT_EQ(RecordDifference(record, ExpectedHeader(p, seq, w, h), n), "");
    EXPECT_EQ(image, FrameImage(p, stream, seq)) << "frame " << seq;
  };
  VaskcamFrameInfoV2 v2;
  VaskcamFrameInfoV3 v3;
  VaskcamFrameInfoV4 v4;
  pull([&](void* r) { return Brisomatcam_PullImageV2(h_, image.data(), 0, static_cast<VaskcamFrameInfoV2*>(r)); }, &v2,
       sizeof v2, "PullImageV2");
  pull([&](void* r) { return Brisomatcam_PullImageV3(h_, image.data(), 0, 0, 0, static_cast<VaskcamFrameInfoV3*>(r)); },
       &v3, sizeof v3, "PullImageV3");
  pull([&](void* r) { return Brisomatcam_PullImageV4(h_, image.data(), 0, 0, 0, static_cast<VaskcamFrameInfoV4*>(r)); },
       &v4, sizeof v4, "PullImageV4");
  pull(
      [&](void* r) {
        return Brisomatcam_WaitImageV4(h_, 1000, image.data(), 0, 0, 0, static_cast<VaskcamFrameInfoV4*>(r));
      },
      &v4, sizeof v4, "WaitImageV4");
  ASSERT_EQ(Brisomatcam_Stop(h_), 0);

  // Push: the second form hands the 24-byte record, the third the whole header.
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "StartPushModeV4" : "StartPushModeV2");
    PushedHeaders pushed;
    pushed.imageBytes = image.size();
    pushed.recordBytes = full ? sizeof(VaskcamFrameHeader) : sizeof(VaskcamFrameInfoV2);
    HRESULT hr;
    if (full)
      hr = Brisomatcam_StartPushModeV4(
          h_,
          [](const void* d, const VaskcamFrameHeader* r, int, void* ctx) {
            static_cast<PushedHeaders*>(ctx)->Add(d, r);
          },
          &pushed, nullptr, nullptr);
    else
      hr = Brisomatcam_StartPushModeV2(
          h_,
          [](const void* d, const VaskcamFrameInfoV2* r, int, void* ctx) {
            static_cast<PushedHeaders*>(ctx)->Add(d, r);
          },
          &pushed);
    ASSERT_EQ(hr, 0);
    ASSERT_TRUE(WaitUntil([&] { return pushed.Count() >= 3; }, 3000));
    ASSERT_EQ(Brisomatcam_Stop(h_), 0);
    std::lock_guard<std::mutex> lock(pushed.mutex);
    uint32_t previous = 0;
    for (size_t i = 0; i < pushed.records.size(); ++i) {
      uint32_t seq = 0;
      std::memcpy(&seq, pushed.records[i].data() + 12, 4);
      EXPECT_EQ(RecordDifference(pushed.records[i].data(), ExpectedHeader(p, seq, w, h), pushed.recordBytes), "");
      EXPECT_EQ(pushed.images[i], FrameImage(p, stream, seq)) << "frame " << seq;
      if (i > 0) EXPECT_EQ(seq, previous + 1) << "one frame after the other";
      previous = seq;
    }
  }
}

// ---- Region of interest ---------------------------------------------------

// A region set through the public setter goes out in the start packet, and
// the frames show the region's part of the scene: raw, the window of the
// sensor's frame; in RGB, the references of that window. The default output
// is bottom-up, so the setter's rows count from the picture's last row.
TEST_F(GigeSceneCamera, ARegionSetThroughPutRoiGivesFramesOfItsPartOfTheScene) {
  SimCameraOptions o;
  o.profile = RoadCamera(false);
  SimGigeCamera& cam = Camera(o);
  ASSERT_NE(OpenId("~" + o.profile.sid.text), nullptr);
  constexpr uint32_t kX = 96, kY = 64, kW = 160, kH = 120;
  ASSERT_EQ(Brisomatcam_put_Roi(h_, kX, kY, kW, kH), 0);
  const VaskcamModelV2* model = nullptr;
  {
    VaskcamDeviceV2 list[16];
    ASSERT_EQ(Brisomatcam_EnumV2(list), 1);
    model = list[0].model;
  }
  std::vector<uint8_t> image(size_t(kW) * kH * 4);
  for (bool raw : {true, false}) {
    SCOPED_TRACE(raw ? "raw" : "RGB24");
    ASSERT_GE(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_RAW, raw ? 1 : 0), 0);
    ASSERT_GE(Brisomatcam_StartPullModeWithCallback(
                  h_, [](unsigned, void*) {}, nullptr),
              0);
    ASSERT_TRUE(WaitUntil([&] { return cam.Streaming(); }, 2000));
    const SimStreamSetup s = cam.Stream();
    // Rows of the bottom-up output count from the picture's last row.
    EXPECT_EQ(s.roiLeft, kX);
    EXPECT_EQ(s.roiTop, 480 - (kY + kH));
    EXPECT_EQ(s.roiWidth, kW);
    EXPECT_EQ(s.roiHeight, kH);
    test::RoadScene road;
    road.scene = std::make_shared<SimFilm>(FilmOf(cam.Profile(), s));
    road.look = test::DefaultLook(*RowOf(model));
    std::vector<uint32_t> frames;
    for (int i = 0; i < 3; ++i) {
      VaskcamFrameInfoV4 info{};
      HRESULT hr = BRISOMATCAM_E_PENDING;
      ASSERT_TRUE(WaitUntil(
          [&] {
            return (hr = Brisomatcam_PullImageV4(h_, image.data(), 0, raw ? 0 : 24, 0, &info)) != BRISOMATCAM_E_PENDING;
          },
          3000));
      ASSERT_EQ(hr, 0);
      ASSERT_EQ(info.width, kW);
      ASSERT_EQ(info.height, kH);
      ASSERT_TRUE(info.flag & BRISOMATCAM_FRAMEINFO_FLAG_SEQ);
      frames.push_back(info.seq);
      if (raw) {
        const std::vector<uint8_t> want = road.scene->Frame(info.seq, kW, kH);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), image.begin())) << "frame " << info.seq;
      } else {
        const test::DeliveredFrame d{image.data(), kW, kH, test::PaddedRowBytes(kW, 3, 1), BRISOMATCAM_RGB_RGB24};
        EXPECT_EQ((test::scenecheck::Compare<uint8_t, uint8_t>(road, d, info.seq, 0)), "") << "frame " << info.seq;
      }
    }
    EXPECT_EQ(test::CheckCounters(frames, true), "");
    ASSERT_EQ(Brisomatcam_Stop(h_), 0);
  }
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
