// What the camera object asks of its device part and its model: the cooling
// target by its older name, the device's own pixel-format list, the
// sequencer times a precise-rate device holds back until its rate is set,
// and the model's own defect state at a defect reset. Through the public C
// interface on a simulated device whose call log shows what reached it.
#include "optset/optset_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "camera/object/impl.h"
#include "foundation/config/option_ids.h"
#include "foundation/store/implcfg.h"
#include "usb/device/cam.h"

namespace bcam::test {
namespace {

// A simulated device that lists pixel formats of its own and keeps a
// defect state of the model's own, which the defect reset drops.
class ListingDevice : public sim::SimDevice {
 public:
  using SimDevice::SimDevice;
  CamFormatList* GetExtraFormats(CamFormatList* list) override {
    list->count = uint16_t(formats.size());
    for (size_t i = 0; i < formats.size(); ++i) list->code[i] = formats[i];
    return list;
  }
  void HookResetDefect() { Note(-3, "HookResetDefect", ""); }
  std::vector<uint8_t> formats;
};
using ListingCamera = Impl<ListingDevice, sim::SimLayer>;

struct ListingCam {
  explicit ListingCam(uint64_t flags = 0) {
    row.row.model.flag |= flags;
    sim::SimConfig config;
    config.width = row.Model()->res[0].width;
    config.height = row.Model()->res[0].height;
    config.modelFlags = row.Model()->flag;
    camera = new ListingCamera(row.Model(), new Implcfg(CfgModel{"SimCam"}, nullptr), config, row.Model());
    camera->PLNew(nullptr);
    camera->ClearCalls();
    h = camera->Handle();
  }
  ~ListingCam() { Brisomatcam_Close(h); }
  ListingCam(const ListingCam&) = delete;
  ListingCam& operator=(const ListingCam&) = delete;

  // The names of the device calls logged since the last clear.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const sim::SimCall& c : camera->Calls()) out.push_back(c.name + "(" + c.args + ")");
    return out;
  }

  sim::SimRow row;
  ListingCamera* camera = nullptr;
  HVaskcam h = nullptr;
};

HRESULT DevicePixelFormat(HVaskcam h, signed char index, unsigned* format) {
  return BaseImpl::FromHandle(h)->get_DevicePixelFormat(index, format);
}

TEST(DeviceParts, DevicePixelFormatsComeFromTheDevicesOwnList) {
  ListingCam none;
  unsigned v = 77;
  EXPECT_EQ(DevicePixelFormat(none.h, -1, &v), NI);  // no list: not even the count
  EXPECT_EQ(DevicePixelFormat(none.h, 0, nullptr), NI);
  EXPECT_EQ(v, 77u);

  ListingCam cam;
  cam.camera->formats = {PIXELFORMAT_RAW8, PIXELFORMAT_RAW12, PIXELFORMAT_YUV444};
  const struct {
    signed char index;
    HRESULT answer;
    unsigned value;  // written on success, else 77 stays
  } cases[] = {{-1, OK, 3},  {0, OK, PIXELFORMAT_RAW8}, {2, OK, PIXELFORMAT_YUV444}, {3, IA, 77}, {-2, IA, 77},
               {127, IA, 77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.index));
    v = 77;
    EXPECT_EQ(DevicePixelFormat(cam.h, c.index, &v), c.answer);
    EXPECT_EQ(v, c.value);
  }
  EXPECT_EQ(DevicePixelFormat(cam.h, 0, nullptr), PT);
}

TEST(DeviceParts, TemperatureSetsTheCoolingTarget) {
  for (uint64_t flags : {uint64_t{0}, MODEL_FLAG_TEC, MODEL_FLAG_TEC | MODEL_FLAG_TEC_CONTROL}) {
    SCOPED_TRACE(flags);
    ListingCam byTemperature(flags), byTarget(flags);
    const HRESULT answer = Brisomatcam_put_Option(byTarget.h, OPTION_TECTARGET, -150);
    EXPECT_EQ(Brisomatcam_put_Temperature(byTemperature.h, -150), answer);
    EXPECT_EQ(byTemperature.Names(), byTarget.Names());
    if (flags == 0) EXPECT_EQ(answer, NI);
    int32_t a = 0, b = 1;
    const HRESULT read = Brisomatcam_get_Option(byTemperature.h, OPTION_TECTARGET, &a);
    EXPECT_EQ(read, Brisomatcam_get_Option(byTarget.h, OPTION_TECTARGET, &b));
    if (read == OK) {
      EXPECT_EQ(a, b);
      if (answer >= 0) EXPECT_EQ(a, -150);
    }
  }
}

// The camera's own processor is switched for the device's next set-up,
// never under a running stream.
TEST(DeviceParts, ProcessorSettingOnlyWhileStopped) {
  ListingCam cam(MODEL_FLAG_ISP);
  EXPECT_EQ(DllIspEnable(cam.h, 1), OK);
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                cam.h, [](unsigned, void*) {}, nullptr),
            OK);
  EXPECT_EQ(DllIspEnable(cam.h, -1), UX);
  int32_t v = 0;
  EXPECT_EQ(Brisomatcam_get_Option(cam.h, OPTION_ISP, &v), OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(Brisomatcam_Stop(cam.h), OK);
  EXPECT_EQ(DllIspEnable(cam.h, -1), OK);
}

// A precise-rate device that keeps the sequencer times in software while
// the rate is 0 gets them with the first rate; one that does not has them
// at once and again with each new rate (entry k + 1 for list element k).
TEST(DeviceParts, APreciseRateSendsTheSequencerTimesAgain) {
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "times held back" : "times sent at once");
    ListingCam cam(MODEL_FLAG_PRECISE_FRAMERATE);
    cam.camera->SetCaps(CAM_CAP_SEQUENCER | (held ? CAM_CAP_SEQUENCER_SOFT_EXPO : 0));
    // Ready for settings as a first start leaves a device, no rate set yet.
    cam.camera->InitPipeLineStep1(0);
    ASSERT_EQ(Brisomatcam_put_Option(cam.h, OPTION_SEQUENCER_NUMBER, 3), OK);
    cam.camera->ClearCalls();
    ASSERT_EQ(Brisomatcam_put_Option(cam.h, OPTION_SEQUENCER_EXPOTIME | 1, 20000), OK);
    ASSERT_EQ(Brisomatcam_put_Option(cam.h, OPTION_SEQUENCER_EXPOTIME | 2, 30000), OK);
    const std::vector<std::string> atOnce = {"bSetSequencerExpoTime(1, 20000)", "bSetSequencerExpoTime(2, 30000)"};
    auto sequencer = [&] {
      std::vector<std::string> out;
      for (const std::string& n : cam.Names())
        if (n.rfind("bSetSequencerExpoTime(", 0) == 0 && n.rfind("bSetSequencerExpoTime(0,", 0) != 0) out.push_back(n);
      return out;
    };
    EXPECT_EQ(sequencer(), held ? std::vector<std::string>{} : atOnce);
    cam.camera->ClearCalls();
    ASSERT_EQ(Brisomatcam_put_Option(cam.h, OPTION_PRECISE_FRAMERATE, 2), OK);
    EXPECT_EQ(sequencer(), atOnce);
    int32_t t = 0;
    EXPECT_EQ(Brisomatcam_get_Option(cam.h, OPTION_SEQUENCER_EXPOTIME | 2, &t), OK);
    EXPECT_EQ(t, 30000);
  }
}

// The defect reset clears the tables, lets the model drop its own state
// and reads the device's tables again, also on a running camera, which
// keeps running.
TEST(DeviceParts, DefectResetLetsTheModelDropItsStateBeforeTheTablesAreRead) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "stopped");
    ListingCam cam;
    if (running)
      ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                    cam.h, [](unsigned, void*) {}, nullptr),
                OK);
    cam.camera->ClearCalls();
    EXPECT_EQ(DllResetDefect(cam.h), BRISOMATCAM_E_FAIL);  // the device stores no table to read
    const std::vector<std::string> names = cam.Names();
    const auto hook = std::find(names.begin(), names.end(), "HookResetDefect()");
    ASSERT_NE(hook, names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "HookResetDefect()"), 1);
    EXPECT_NE(std::find(hook, names.end(), "bReadDefect()"), names.end()) << "tables read after the hook";
    EXPECT_EQ(BaseImpl::FromHandle(cam.h)->running.load(), running);
    if (running) EXPECT_EQ(Brisomatcam_Stop(cam.h), OK);
  }
}

}  // namespace
}  // namespace bcam::test
