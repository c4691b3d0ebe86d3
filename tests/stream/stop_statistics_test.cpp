// The statistics line of a network camera at stop: the counters its device
// answers to "stat", and no such line when the device has none.
#include "stream/stream_fixture.h"

#include <cstring>

#include "camera/object/impl.h"
#include "camera/stream/stream_stat.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"

namespace bcam::test {
namespace {

class StatDevice : public sim::SimDevice {
 public:
  using SimDevice::SimDevice;
  HRESULT GetNamedValue(const char* name, void* out) override {
    if (!answer || std::strcmp(name, "stat") != 0) return BRISOMATCAM_E_NOTIMPL;
    *static_cast<CamStreamStat*>(out) = CamStreamStat{1234567890123ULL, 2, 3, 40, 5, 6};
    return BRISOMATCAM_S_OK;
  }
  bool answer = true;
};

TEST_F(StreamTest, NetworkCameraLogsItsReceiveStatisticsAtStop) {
  row.row.model.flag |= MODEL_FLAGS_NETWORK & (MODEL_FLAGS_NETWORK - (MODEL_FLAGS_NETWORK >> 1));  // one network bit
  for (bool answer : {true, false}) {
    sim::SimConfig config;
    config.modelFlags = row.row.model.flag;
    auto* camera =
        new Impl<StatDevice, sim::SimLayer>(row.Model(), new Implcfg(CfgModel{"SimCam"}, nullptr), config, row.Model());
    camera->FirstOpen();
    h = camera->Handle();
    camera->answer = answer;
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
    EXPECT_FALSE(camera->grabThread.joinable());  // the back-end fills the front buffers
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    Brisomatcam_Close(h);
    h = nullptr;
  }
  const std::string all = LogText();
  const std::string line =
      "stopStep: eth recv = 1234567890123, backwardlost = 2, forwardlost = 3, total = 40, discard = 5, ack = 6";
  const size_t at = all.find(line);
  EXPECT_NE(at, std::string::npos);
  EXPECT_EQ(all.find("eth recv", at + line.size()), std::string::npos);  // none without the device's answer
  EXPECT_EQ(all.find("directretry"), std::string::npos);                 // the USB line is for USB cameras
}

}  // namespace
}  // namespace bcam::test
