// Bad input on the joined road: a CKORVE06 over the simulated firmware whose
// every third frame comes with a window that does not fit the frame or a
// trailer that does not fit the buffer. Each such frame is dropped and
// counted; every sound frame around them is delivered, in order, and equals
// the references of the raw frame the sensor sent.
#include <gtest/gtest.h>

#include "camera/buffers/frame_buffers.h"
#include "camera/object/impl.h"
#include "scene/deep_unit.h"
#include "support/whole_road.h"

namespace bcam::scenetest {
namespace {

enum class Fault { Window, InvertedWindow, Trailer };

// The layer of a CKORVE06 that spoils the frames whose counter is 1 modulo 3.
class SpoilingLayer : public PlUsb<CKORVE06> {
 public:
  using PlUsb::PlUsb;
  int32_t ReadFrame(FrontBuffer* b, uint32_t width, uint32_t height, port::Event* stop) override {
    const int32_t r = PlUsb::ReadFrame(b, width, height, stop);
    if (r != 1) return r;
    const std::optional<uint32_t> counter = usbsim::ReadSceneCounter(usbsim::SceneView::Raw(b->data, width, height, 1));
    if (!counter || *counter % 3 != 1) return r;
    spoiled.fetch_add(1);
    switch (fault) {
      case Fault::Window:
        b->roiFlag = 1;
        b->sensor = b->roi = CamRect{0, 0, int32_t(width), int32_t(height) + 2};
        break;
      case Fault::InvertedWindow:
        b->roiFlag = 1;
        b->sensor = b->roi = CamRect{16, 16, 8, 8};
        break;
      case Fault::Trailer:
        b->trailerLength = b->capacity - width * height + 1;
        break;
    }
    return r;
  }
  Fault fault = Fault::Window;
  std::atomic<uint32_t> spoiled{0};
};

class SpoilingCamera : public Impl<CKORVE06, SpoilingLayer> {
 public:
  SpoilingCamera(const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* id)
      : Impl(model, cfg, model, cfg, id) {
    CKORVE06& device = *this;
    device.layer = static_cast<SpoilingLayer*>(this);
    InstallDefaultLinear(*this, CKORVE06::DefaultLinearTable());
    FirstOpen();
  }
};

TEST(BadInput, FramesThatDoNotFitAreDroppedAndCountedAndTheOthersDelivered) {
  const VaskcamModelV2* model = FindModelByPid(0x6801);
  ASSERT_NE(model, nullptr);
  for (Fault fault : {Fault::Window, Fault::InvertedWindow, Fault::Trailer}) {
    SCOPED_TRACE(int(fault));
    usbsim::ClockPump pump;
    usbsim::SimConfig fwConfig;
    fwConfig.productId = 0x6801;
    auto fw = std::make_shared<usbsim::SimFirmware>(fwConfig);
    usbsim::SimSensorConfig sensorConfig;
    sensorConfig.scene = std::make_shared<usbsim::SimScene>(RowOf(model)->bayer, 8);
    sensorConfig.blockSize = RowOf(model)->usb_block_size;
    fw->AttachSensor(std::make_shared<usbsim::SimSensor>(sensorConfig));
    usbsim::SimUsbTransport::Installed installed(fw);
    auto* camera = new SpoilingCamera(model, new Implcfg(CfgModel{"KORVE06"}, nullptr), SMALL_KORVE_PATH);
    camera->fault = fault;
    const HVaskcam h = camera->Handle();
    test::HostSdk sdk = test::HostSdk::Linked();
    ASSERT_EQ(sdk.putESize(h, model->preview - 1), BRISOMATCAM_S_OK);
    const uint32_t w = model->res[model->preview - 1].width, hgt = model->res[model->preview - 1].height;

    test::RoadPushSink sink;
    sink.wanted = 6;
    sink.bytesPerFrame = test::PaddedRowBytes(w, 3, 1) * hgt;
    ASSERT_EQ(sdk.StartPushV4(h, &test::RoadPushSink::Frame, &sink, nullptr, nullptr), BRISOMATCAM_S_OK);
    EXPECT_TRUE(sink.Await());
    EXPECT_EQ(sdk.Stop(h), BRISOMATCAM_S_OK);

    test::RoadScene road;
    road.scene = sensorConfig.scene;
    road.linear8 = CKORVE06::DefaultLinearTable();
    road.look = test::DefaultLook(*RowOf(model));
    std::vector<uint32_t> counters;
    {
      std::lock_guard<std::mutex> lock(sink.mutex);
      for (const test::RoadPushSink::Got& f : sink.frames) {
        uint32_t counter = 0;
        EXPECT_EQ(test::CheckProcessedFrame(
                      road, test::DeliveredFrame{f.bytes.data(), w, hgt, test::PaddedRowBytes(w, 3, 1), 0}, counter),
                  "");
        counters.push_back(counter);
      }
    }
    // The sound frames, all of them and in order; the spoiled ones counted.
    ASSERT_FALSE(counters.empty());
    for (size_t i = 1; i < counters.size(); ++i)
      EXPECT_EQ(counters[i], counters[i - 1] + (counters[i - 1] % 3 == 0 ? 2 : 1)) << i;
    for (uint32_t c : counters) EXPECT_NE(c % 3, 1u) << c;
    EXPECT_GE(camera->badFrames.load(), camera->spoiled.load() - 1);
    EXPECT_GE(camera->spoiled.load(), 2u);
    sdk.Close(h);
  }
}

}  // namespace
}  // namespace bcam::scenetest
