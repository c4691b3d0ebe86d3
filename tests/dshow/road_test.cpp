// The capture filter as DirectShow hosts take it, under Wine's own
// DirectShow: registered with regsvr32, listed by the system device
// enumerator, bound through its moniker, and streamed into a graph of Wine's
// sample grabber and null renderer. The samples a host receives are compared
// with the references computed from the very frames the simulated camera
// sent (its frame counter read back from each sample).
#include "graph_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../twain/child_process.h"
#include "brisomatcam.h"
#include "models/korve_window/ckorve06.h"
#include "support/library_copy.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"

namespace bcam::test {
namespace {

constexpr uint16_t kProduct = 0x6801;  // the runner's default model, CKORVE06
constexpr HRESULT kNoDevice = HRESULT(0x800701B1);

std::string Env(const char* name) {
  char value[512] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof(value));
  return n > 0 && n < sizeof(value) ? std::string(value) : std::string();
}

std::vector<std::string> UnderSimcam(const char* unplugAfter = "", const char* model = "CKORVE06") {
  std::vector<std::string> runner = {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", model};
  if (*unplugAfter) runner.insert(runner.end(), {"--unplug-after", unplugAfter});
  runner.push_back("--");
  return runner;
}

std::string AxPath() { return HostPath(BCAM_DSHOW_AX).make_preferred().string(); }

int Regsvr32(bool unregister) {
  std::vector<std::string> argv = {"regsvr32.exe", "/s"};
  if (unregister) argv.push_back("/u");
  argv.push_back(AxPath());
  return RunProgram(argv, ".", std::chrono::seconds(60)).exitCode;
}

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

std::wstring Text(REFCLSID id) {
  wchar_t text[64] = {};
  ::StringFromGUID2(id, text, 64);
  return text;
}

const std::wstring kInstance = L"CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance\\" + Text(kGenericClsid);

struct ComInit {
  ComInit() { ::CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~ComInit() { ::CoUninitialize(); }
};

// The scene as the filter delivers it: BGR rows bottom-up.
RoadScene SampleScene() {
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(kProduct))->bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.look = DefaultLook(*RowOf(FindModelByPid(kProduct)));
  return road;
}

uint32_t Stride(uint32_t w) { return (w * 3 + 3) / 4 * 4; }

// Every sample: the connected size, the scene's frame, counters without a
// gap, start times rising (and each end after its start). The first sample
// waits in the paused graph's renderer until the graph runs; the camera
// delivers its newest frame meanwhile, so the counters run without a gap
// from the second sample on.
void CheckSamples(const std::vector<Received>& samples, uint32_t w, uint32_t h) {
  const RoadScene road = SampleScene();
  std::vector<uint32_t> counters;
  REFERENCE_TIME lastStart = -1;
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    const Received& s = samples[i];
    ASSERT_EQ(s.bytes.size(), size_t(Stride(w)) * h);
    uint32_t counter = 0;
    EXPECT_EQ(CheckProcessedFrame(road, DeliveredFrame{s.bytes.data(), w, h, Stride(w), 0}, counter), "");
    counters.push_back(counter);
    EXPECT_TRUE(s.timed);
    EXPECT_GT(s.start, lastStart);
    EXPECT_GE(s.end, s.start);
    lastStart = s.start;
  }
  if (counters.size() < 2) return;
  EXPECT_GT(counters[1], counters[0]);
  std::string all;
  for (uint32_t c : counters) all += std::to_string(c) + " ";
  EXPECT_EQ(CheckCounters(std::vector<uint32_t>(counters.begin() + 1, counters.end()), true), "") << all;
}

// A host under the runner: the graph built (pin by pin or by RenderStream),
// run until it received frames, checked.
TEST(Child, DISABLED_GraphHost) {
  ComInit com;
  Graph g;
  ASSERT_EQ(g.Make(), S_OK);
  const std::string size = Env("BCAM_DS_SIZE");
  if (!size.empty()) {
    // The host's choice of the resolution before connecting.
    IPin* out = PinOf(g.source.p, PINDIR_OUTPUT);
    Com<IAMStreamConfig> config;
    ASSERT_EQ(out->QueryInterface(IID_IAMStreamConfig, config.Void()), S_OK);
    out->Release();
    int count = 0, capsSize = 0;
    ASSERT_EQ(config->GetNumberOfCapabilities(&count, &capsSize), S_OK);
    bool set = false;
    for (int i = 0; i < count && !set; ++i) {
      AM_MEDIA_TYPE* mt = nullptr;
      VIDEO_STREAM_CONFIG_CAPS caps = {};
      ASSERT_EQ(config->GetStreamCaps(i, &mt, reinterpret_cast<BYTE*>(&caps)), S_OK);
      const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
      if (std::to_string(vih->bmiHeader.biWidth) + "x" + std::to_string(vih->bmiHeader.biHeight) == size) {
        EXPECT_EQ(config->SetFormat(mt), S_OK);
        set = true;
      }
      ::CoTaskMemFree(mt->pbFormat);
      ::CoTaskMemFree(mt);
    }
    ASSERT_TRUE(set) << size;
  }
  const std::string cameraTime = Env("BCAM_DS_CAMERATIME");
  if (!cameraTime.empty()) {
    Com<IAdvancedSwitch> advanced;
    ASSERT_EQ(g.source->QueryInterface(kIidAdvanced, advanced.Void()), S_OK);
    EXPECT_EQ(advanced->put_CameraTime(std::atoi(cameraTime.c_str())), S_OK);
    int on = -1;
    EXPECT_EQ(advanced->get_CameraTime(&on), S_OK);
    EXPECT_EQ(on, std::atoi(cameraTime.c_str()));
  }
  ASSERT_EQ(g.Connect(Env("BCAM_DS_BUILD") == "render"), S_OK);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(g.Size(w, h));
  if (!size.empty()) EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), size);
  const size_t frames = size_t(std::atoi(Env("BCAM_DS_FRAMES").c_str()));
  g.keeper.limit = frames;

  if (Env("BCAM_DS_UNPLUG") == "1") {
    // The runner pulls the camera out while the graph runs: the graph is
    // told EC_ERRORABORT with the error, the stream ends, the stop returns.
    Com<IMediaEvent> events;
    ASSERT_EQ(g.graph->QueryInterface(IID_IMediaEvent, events.Void()), S_OK);
    g.keeper.limit = 1000;
    ASSERT_TRUE(SUCCEEDED(g.control->Run()));
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    bool aborted = false;
    for (int waited = 0; waited < 60000 && !aborted; waited += 100) {
      while (events->GetEvent(&code, &p1, &p2, 100) == S_OK) {
        if (code == EC_ERRORABORT) {
          aborted = true;
          EXPECT_LT(HRESULT(p1), 0) << "the stream's error";
        }
        events->FreeEventParams(code, p1, p2);
      }
    }
    EXPECT_TRUE(aborted) << "no EC_ERRORABORT";
    const DWORD before = ::GetTickCount();
    EXPECT_TRUE(SUCCEEDED(g.control->Stop()));
    EXPECT_LT(::GetTickCount() - before, 10000u) << "the stop waited";
    const std::vector<Received> samples = g.keeper.Take();
    EXPECT_GE(samples.size(), 1u);
    CheckSamples(samples, w, h);
    return;
  }
  const int cycles = Env("BCAM_DS_CYCLES").empty() ? 1 : std::atoi(Env("BCAM_DS_CYCLES").c_str());
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("run " + std::to_string(cycle));
    g.keeper.Clear();
    if (cycle > 0) {
      // Paused: a live source cues nothing.
      ASSERT_TRUE(SUCCEEDED(g.control->Pause()));
      FILTER_STATE state = State_Stopped;
      EXPECT_EQ(g.source->GetState(0, &state), VFW_S_CANT_CUE);
      EXPECT_EQ(state, State_Paused);
    }
    ASSERT_TRUE(SUCCEEDED(g.control->Run()));
    EXPECT_TRUE(g.keeper.WaitFor(frames, 60000)) << g.keeper.Count() << " samples";
    ASSERT_TRUE(SUCCEEDED(g.control->Stop()));
    FILTER_STATE state = State_Running;
    EXPECT_EQ(g.source->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    const std::vector<Received> samples = g.keeper.Take();
    ASSERT_EQ(samples.size(), frames);
    CheckSamples(samples, w, h);
    if (Env("BCAM_DS_HOSTCLOCK") == "1") {
      // Host-clock times: the first sample starts at 0, each starts where
      // the one before ended.
      EXPECT_EQ(samples.front().start, 0);
      for (size_t i = 1; i < samples.size(); ++i) EXPECT_EQ(samples[i].start, samples[i - 1].end) << i;
    }
  }
}

// Listed and bound: the enumerator lists the filter by its name, its moniker
// binds the simulated camera; without a camera the binding fails.
TEST(Child, DISABLED_ListAndBind) {
  ComInit com;
  Com<IMoniker> moniker;
  const std::vector<std::wstring> names = ListVideoInputs(moniker.Out());
  ASSERT_TRUE(moniker) << names.size() << " video inputs";
  Com<IBaseFilter> filter;
  const HRESULT hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.Void());
  if (Env("BCAM_DS_CAMERA") == "none") {
    EXPECT_EQ(hr, kNoDevice);
    return;
  }
  ASSERT_EQ(hr, S_OK);
  CLSID clsid = {};
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(clsid == kGenericClsid);
  // Null pointers are refused, not written through.
  EXPECT_EQ(filter->GetClassID(nullptr), E_POINTER);
  EXPECT_EQ(filter->GetState(0, nullptr), E_POINTER);
  EXPECT_EQ(filter->EnumPins(nullptr), E_POINTER);
  EXPECT_EQ(filter->QueryInterface(IID_IBaseFilter, nullptr), E_POINTER);
  Com<IAMFilterMiscFlags> misc;
  ASSERT_EQ(filter->QueryInterface(IID_IAMFilterMiscFlags, misc.Void()), S_OK);
  EXPECT_EQ(misc->GetMiscFlags(), ULONG(AM_FILTER_MISC_FLAGS_IS_SOURCE));
  FILTER_INFO info = {};
  EXPECT_EQ(filter->QueryFilterInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"BrisomatCam");
  IPin* pin = PinOf(filter.p, PINDIR_OUTPUT);
  ASSERT_NE(pin, nullptr);
  PIN_INFO pinInfo = {};
  EXPECT_EQ(pin->QueryPinInfo(&pinInfo), S_OK);
  EXPECT_STREQ(pinInfo.achName, L"Preview");
  if (pinInfo.pFilter) pinInfo.pFilter->Release();
  Com<IKsPropertySet> props;
  ASSERT_EQ(pin->QueryInterface(IID_IKsPropertySet, props.Void()), S_OK);
  GUID category = GUID_NULL;
  DWORD got = 0;
  EXPECT_EQ(props->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof category, &got), S_OK);
  EXPECT_TRUE(category == PIN_CATEGORY_CAPTURE);
  pin->Release();
  // The pages: exposure, region, the colour page third (temperature and
  // tint by default), the cooling page sixth on a cooled model, the global
  // page last.
  Com<ISpecifyPropertyPages> specify;
  ASSERT_EQ(filter->QueryInterface(IID_ISpecifyPropertyPages, specify.Void()), S_OK);
  EXPECT_EQ(specify->GetPages(nullptr), E_POINTER);
  CAUUID pages = {};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  const CLSID kTemptint = {0xC8B25F5E, 0x240C, 0x4B57, {0xBD, 0xB9, 0x6F, 0x26, 0x0E, 0x11, 0x3A, 0x93}};
  const CLSID kGlobal = {0xA69323A2, 0x972C, 0x49A5, {0xBD, 0x9C, 0x9B, 0xFC, 0x6E, 0x25, 0x54, 0x52}};
  const CLSID kCooling = {0xE9C04D68, 0xB085, 0x4711, {0xA8, 0x31, 0xF3, 0x82, 0x86, 0x8E, 0x3B, 0xB6}};
  const unsigned want = Env("BCAM_DS_PAGES").empty() ? 9u : unsigned(std::atoi(Env("BCAM_DS_PAGES").c_str()));
  const bool cooled = Env("BCAM_DS_COOLED") == "1";
  const bool mono = Env("BCAM_DS_MONO") == "1";
  EXPECT_EQ(pages.cElems, want);
  if (pages.cElems == want) {
    EXPECT_EQ(pages.pElems[2] == kTemptint, !mono);
    for (ULONG i = 0; i < pages.cElems && mono; ++i) EXPECT_FALSE(pages.pElems[i] == kTemptint) << i;
    EXPECT_TRUE(pages.pElems[want - 1] == kGlobal);
    EXPECT_EQ(pages.pElems[5] == kCooling, cooled);
  }
  ::CoTaskMemFree(pages.pElems);
}

// A per-camera class binds the camera whose id was registered for it, and
// no other: an instance of class index 3 with the simulated camera's id,
// then with an id no camera has.
TEST(Child, DISABLED_PerCameraClass) {
  ComInit com;
  std::vector<VaskcamDeviceV2> devices(128);
  ASSERT_GE(Brisomatcam_EnumV2(devices.data()), 1u);
  CLSID third = {0x8A09A751, 0xA475, 0x4A68, {0x8E, 0x30, 0x6D, 0x97, 0x88, 0xF3, 0xA3, 0x57}};
  Com<IFilterMapper2> mapper;
  ASSERT_EQ(::CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, mapper.Void()),
            S_OK);
  REGFILTER2 rf = {};
  rf.dwVersion = 2;
  rf.dwMerit = 0x200000;
  ASSERT_EQ(mapper->RegisterFilter(third, L"BrisomatCam", nullptr, &CLSID_VideoInputDeviceCategory, nullptr, &rf),
            S_OK);
  const std::wstring key = L"CLSID\\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\\Instance\\" + Text(third);
  const struct {
    std::wstring id;
    HRESULT want;
  } rows[] = {{devices[0].id, S_OK}, {L"no such camera", kNoDevice}};
  for (const auto& r : rows) {
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), L"Id", REG_SZ, r.id.c_str(),
                                DWORD((r.id.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    Com<IBaseFilter> filter;
    EXPECT_EQ(::CoCreateInstance(third, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.Void()), r.want);
    if (!filter) continue;
    CLSID clsid = {};
    EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(clsid == third);
  }
  EXPECT_EQ(mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, Text(third).c_str(), third), S_OK);
}

class Registered : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Regsvr32(false), 0); }
};

TEST_F(Registered, ListedBoundAndRemoved) {
  EXPECT_TRUE(KeyExists(L"CLSID\\" + Text(kGenericClsid) + L"\\InprocServer32"));
  EXPECT_TRUE(KeyExists(kInstance));
  const struct {
    const char* model;
    const char* pages;
    const char* cooled;
    const char* mono;
  } models[] = {{"CKORVE06", "9", "0", "0"}, {"CNOXAL01", "9", "0", "1"}, {"CNOXAL02", "10", "1", "0"}};
  for (const auto& m : models) {
    SCOPED_TRACE(m.model);
    RunChild("ListAndBind", {{"BCAM_DS_PAGES", m.pages}, {"BCAM_DS_COOLED", m.cooled}, {"BCAM_DS_MONO", m.mono}},
             UnderSimcam("", m.model));
  }
  RunChild("ListAndBind", {{"BCAM_DS_CAMERA", "none"}});
  RunChild("PerCameraClass", {}, UnderSimcam());
  ASSERT_EQ(Regsvr32(true), 0);
  EXPECT_FALSE(KeyExists(L"CLSID\\" + Text(kGenericClsid)));
  EXPECT_FALSE(KeyExists(kInstance));
}

TEST_F(Registered, GraphReceivesTheCameraFrames) {
  const struct {
    const char* what;
    const char* build;
    const char* size;
    const char* frames;
    const char* cameraTime;
    const char* hostClock;
    const char* cycles;
    const char* unplugAfter = "";  // frames after which the runner pulls the camera out
  } cases[] = {
      {"pin by pin, a chosen resolution, camera times", "connect", "800x600", "6", "1", "0", "1"},
      {"by RenderStream of the capture category", "render", "800x600", "4", "", "0", "1"},
      {"host-clock times through the switch", "connect", "800x600", "4", "0", "1", "1"},
      {"the camera's own resolution", "connect", "", "2", "", "0", "1"},
      {"run, pause, run again, stop and run again", "connect", "800x600", "3", "", "0", "3"},
      {"the camera pulled out while the graph runs", "connect", "800x600", "0", "", "0", "1", "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunChild("GraphHost",
             {{"BCAM_DS_BUILD", c.build},
              {"BCAM_DS_SIZE", c.size},
              {"BCAM_DS_FRAMES", c.frames},
              {"BCAM_DS_CAMERATIME", c.cameraTime},
              {"BCAM_DS_HOSTCLOCK", c.hostClock},
              {"BCAM_DS_CYCLES", c.cycles},
              {"BCAM_DS_UNPLUG", *c.unplugAfter ? "1" : ""}},
             UnderSimcam(c.unplugAfter));
  }
}

}  // namespace
}  // namespace bcam::test
