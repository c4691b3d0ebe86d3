// The still pin as a host uses it: connected to a grabber of its own beside
// the running preview, released by IAMVideoControl's trigger. One trigger
// gives exactly one sample, the scene's still at the still resolution, and
// the preview goes on at its own size.
#include "graph_host.h"

#include <gtest/gtest.h>

#include "../twain/child_process.h"
#include "models/korve_window/ckorve06.h"
#include "support/library_copy.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"

namespace bcam::test::still_pin {
namespace {

constexpr uint16_t kProduct = 0x6801;  // the runner's default model, CKORVE06

// Declared first in the test so that it is destroyed last: CoUninitialize runs only after the
// graph and the Com pointers declared below it have let go of their interfaces.
struct ComScope {
  ComScope() { ::CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~ComScope() { ::CoUninitialize(); }
};

// The reference uses the model's default table and look, so a comparison holds only while the test
// leaves the filter's picture settings untouched.
RoadScene StillScene() {
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(kProduct))->bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.look = DefaultLook(*RowOf(FindModelByPid(kProduct)));
  return road;
}

// Bytes in a 24-bit row, padded up to a multiple of four as in a DIB: 800 pixels give 2400, 801
// give 2403 and so 2404.
uint32_t Stride(uint32_t w) { return (w * 3 + 3) / 4 * 4; }

// The connected size of a grabber.
bool SizeOf(ISampleGrabber* grabber, uint32_t& w, uint32_t& h) {
  AM_MEDIA_TYPE mt = {};
  // On success the caller owns the format block, hence the CoTaskMemFree once both dimensions are
  // read.
  if (FAILED(grabber->GetConnectedMediaType(&mt))) return false;
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
  w = uint32_t(vih->bmiHeader.biWidth);
  h = uint32_t(vih->bmiHeader.biHeight);
  ::CoTaskMemFree(mt.pbFormat);
  return true;
}

// The size is checked first because the frame check gets a bare pointer. A failed ASSERT leaves
// only this helper, so the caller's loop still goes on to its next frame.
void ExpectScene(const Received& s, uint32_t w, uint32_t h, const char* what) {
  ASSERT_EQ(s.bytes.size(), size_t(Stride(w)) * h) << what;
  uint32_t counter = 0;
  EXPECT_EQ(CheckProcessedFrame(StillScene(), DeliveredFrame{s.bytes.data(), w, h, Stride(w), 0}, counter), "") << what;
}

// The DISABLED_ prefix keeps an ordinary run from executing this body; OneTriggerGivesOneStill
// starts it through RunChild under the simulated camera.
TEST(Child, DISABLED_StillTrigger) {
  ComScope com;
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  IPin* preview = PinOf(g.source.p, PINDIR_OUTPUT, 0);
  IPin* still = PinOf(g.source.p, PINDIR_OUTPUT, 1);
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(still, nullptr) << "no still pin";
  PIN_INFO info = {};
  ASSERT_EQ(still->QueryPinInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"~Still");
  // QueryPinInfo hands out a counted reference to the filter, which has to be given back.
  if (info.pFilter) info.pFilter->Release();
  {
    Com<IKsPropertySet> props;
    ASSERT_EQ(still->QueryInterface(IID_IKsPropertySet, props.Void()), S_OK);
    GUID category = GUID_NULL;
    DWORD got = 0;
    EXPECT_EQ(props->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof category, &got), S_OK);
    EXPECT_TRUE(category == PIN_CATEGORY_STILL);
  }
  // The preview at a size of its own, below the still's.
  {
    Com<IAMStreamConfig> config;
    ASSERT_EQ(preview->QueryInterface(IID_IAMStreamConfig, config.Void()), S_OK);
    AM_MEDIA_TYPE* mt = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps = {};
    int count = 0, size = 0;
    ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
    bool set = false;
    for (int i = 0; i < count && !set; ++i) {
      ASSERT_EQ(config->GetStreamCaps(i, &mt, reinterpret_cast<BYTE*>(&caps)), S_OK);
      // An entry whose SetFormat fails leaves set false, so the search moves on to the next one.
      if (caps.InputSize.cx == 800 && caps.InputSize.cy == 600) set = config->SetFormat(mt) == S_OK;
      ::CoTaskMemFree(mt->pbFormat);
      ::CoTaskMemFree(mt);
    }
    ASSERT_TRUE(set);
  }
  // Connecting comes after SetFormat, because the connection fixes the size the preview delivers.
  ASSERT_EQ(g.Connect(false), S_OK);
  // The still pin's own branch: grabber and null renderer.
  Com<IBaseFilter> stillGrabberFilter, stillRenderer;
  Com<ISampleGrabber> stillGrabber;
  Keeper stills;
  ASSERT_EQ(::CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               stillGrabberFilter.Void()),
            S_OK);
  ASSERT_EQ(
      ::CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, stillRenderer.Void()),
      S_OK);
  ASSERT_EQ(stillGrabberFilter->QueryInterface(IID_ISampleGrabber, stillGrabber.Void()), S_OK);
  AM_MEDIA_TYPE rgb = {};
  // Only the major type and subtype are given; the size stays open, so the still pin can connect
  // at its own resolution.
  rgb.majortype = MEDIATYPE_Video;
  rgb.subtype = MEDIASUBTYPE_RGB24;
  stillGrabber->SetMediaType(&rgb);
  // Callback method 0 selects SampleCB, which receives the media sample itself and not just a
  // buffer.
  stillGrabber->SetCallback(&stills, 0);
  // Both filters must be in the graph before their pins can be connected through it.
  g.graph->AddFilter(stillGrabberFilter.p, L"StillGrabber");
  g.graph->AddFilter(stillRenderer.p, L"StillNull");
  IPin* in = PinOf(stillGrabberFilter.p, PINDIR_INPUT);
  ASSERT_EQ(g.graph->Connect(still, in), S_OK);
  in->Release();
  IPin* out = PinOf(stillGrabberFilter.p, PINDIR_OUTPUT);
  in = PinOf(stillRenderer.p, PINDIR_INPUT);
  ASSERT_EQ(g.graph->Connect(out, in), S_OK);
  out->Release();
  in->Release();
  uint32_t pw = 0, ph = 0, sw = 0, sh = 0;
  ASSERT_TRUE(SizeOf(g.grabber.p, pw, ph));
  ASSERT_TRUE(SizeOf(stillGrabber.p, sw, sh));
  EXPECT_EQ(pw, 800u);
  EXPECT_GT(sw, pw) << "the still is at its own resolution";

  Com<IAMVideoControl> control;
  ASSERT_EQ(g.source->QueryInterface(IID_IAMVideoControl, control.Void()), S_OK);
  LONG caps = 0;
  EXPECT_EQ(control->GetCaps(preview, &caps), S_OK);
  EXPECT_EQ(caps, LONG(VideoControlFlag_Trigger));
  EXPECT_EQ(control->GetCaps(still, nullptr), E_POINTER);
  LONG mode = -1;
  EXPECT_EQ(control->GetMode(still, &mode), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(control->SetMode(preview, VideoControlFlag_Trigger), E_FAIL) << "the preview pin takes no trigger";
  EXPECT_EQ(control->SetMode(still, 0), S_OK);

  g.keeper.limit = 1000;
  ASSERT_TRUE(SUCCEEDED(g.control->Run()));
  // Three preview samples prove that the stream is running; without them, a count of zero stills
  // would prove nothing.
  ASSERT_TRUE(g.keeper.WaitFor(3, 60000));
  EXPECT_EQ(stills.Count(), 0u) << "a still without a trigger";
  EXPECT_EQ(control->SetMode(still, VideoControlFlag_Trigger), S_OK);
  ASSERT_TRUE(stills.WaitFor(1, 60000));
  // Marks where the preview check starts. With 5 samples here, the wait below ends at 8 and the
  // final loop checks from index 5 on.
  const size_t previewAtStill = g.keeper.Count();
  // The preview resumes at its own size; no second still comes.
  ASSERT_TRUE(g.keeper.WaitFor(previewAtStill + 3, 60000));
  ::Sleep(500);
  // Stopping before Take ends delivery, so the still count is final and includes a late second
  // one.
  ASSERT_TRUE(SUCCEEDED(g.control->Stop()));
  const std::vector<Received> got = stills.Take();
  ASSERT_EQ(got.size(), 1u);
  ExpectScene(got[0], sw, sh, "the still");
  const std::vector<Received> frames = g.keeper.Take();
  for (size_t i = previewAtStill; i < frames.size(); ++i) ExpectScene(frames[i], pw, ph, "a preview after the still");
  preview->Release();
  still->Release();
}

// Registration must succeed before the child starts. No --model is passed, so the runner's default
// has to match kProduct.
TEST(Still, OneTriggerGivesOneStill) {
  std::vector<std::string> regsvr = {"regsvr32.exe", "/s", HostPath(BCAM_DSHOW_AX).make_preferred().string()};
  ASSERT_EQ(RunProgram(regsvr, ".", std::chrono::seconds(60)).exitCode, 0);
  RunChild("StillTrigger", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--"});
}

}  // namespace
}  // namespace bcam::test::still_pin
