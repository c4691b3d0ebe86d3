// A USB camera streamed end to end over the simulated firmware: the camera
// object joined with a CUsb whose layer reads frames with UsbGrabFrame. One
// timeline merges the device-class calls with the vendor requests the
// firmware received, so the order of the USB start and stop steps shows.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "camera/object/impl.h"
#include "camera/device/lens_settle.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"
#include "stream/stream_fixture.h"
#include "usb/usb_fixture.h"
#include "usb/transport/request.h"

namespace bcam::test {
namespace {

constexpr uint32_t kBlock = 0x400;
constexpr uint32_t kFrameBytes = 64 * 48;  // RAW8

// Device calls and firmware requests in the order they happened.
class Timeline {
 public:
  explicit Timeline(usbsim::SimFirmware& fw) : fw_(fw) {}
  void Note(const std::string& what) {
    std::lock_guard<std::mutex> hold(mutex_);
    TakeRequests();
    entries_.push_back(what);
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> hold(mutex_);
    TakeRequests();
    return entries_;
  }
  // The entries after the last `from`, up to the end.
  std::vector<std::string> After(const std::string& from) {
    const std::vector<std::string> all = Entries();
    for (size_t i = all.size(); i-- > 0;)
      if (all[i] == from) return {all.begin() + i + 1, all.end()};
    return {"(no " + from + ")"};
  }
  // The entries between the last `from` and the next `to`.
  std::vector<std::string> Between(const std::string& from, const std::string& to) {
    std::vector<std::string> tail = After(from);
    for (size_t i = 0; i < tail.size(); ++i)
      if (tail[i] == to) return {tail.begin(), tail.begin() + i};
    tail.push_back("(no " + to + ")");
    return tail;
  }

 private:
  void TakeRequests() {
    const std::vector<usbsim::SimRequest> requests = fw_.Requests();
    const std::vector<usbsim::SimCommand> commands = fw_.Commands();
    for (; seen_ < requests.size(); ++seen_) {
      const usbsim::SimRequest& r = requests[seen_];
      char text[32];
      if (r.request == USBREQ_COMMAND || r.request == USBREQ_ACCESSORY_COMMAND)
        std::snprintf(text, sizeof text, "cmd 0x%02x", commands[commandsSeen_++].code);
      else
        std::snprintf(text, sizeof text, "req 0x%02x %u", r.request, r.value);
      entries_.push_back(text);
    }
  }
  usbsim::SimFirmware& fw_;
  std::mutex mutex_;
  std::vector<std::string> entries_;
  size_t seen_ = 0, commandsSeen_ = 0;
};

Timeline* g_timeline = nullptr;
void Note(const std::string& what) {
  if (g_timeline != nullptr) g_timeline->Note(what);
}

class StreamUsbDevice : public testing::PureSlotStubs<CUsb> {
 public:
  explicit StreamUsbDevice(const VaskcamModelV2* model)
      : PureSlotStubs(nullptr, 1, model, nullptr, USB_TEST_PATH, 4, false) {}
  bool IsOpen() override { return CUsb::IsOpen(); }
  uint64_t GetCaps() override { return CUsb::GetCaps() | extraCaps; }
  HRESULT bSetTecEnable(uint8_t on) override {
    Note("tec " + std::to_string(on));
    return 0;
  }
  HRESULT bSetFanSpeed(uint16_t speed) override {
    Note("fan " + std::to_string(speed));
    return 0;
  }
  HRESULT bStream(FrontBuffer*, int32_t count) override {
    Note(count > 0 ? "stream on" : "stream off");
    return 0;
  }
  HRESULT HookStartStream(unsigned, HRESULT) {
    Note("StartStream");
    return 0;
  }
  HRESULT HookStopStream() {
    Note("StopStream");
    return 0;
  }
  uint64_t extraCaps = 0;
};

class StreamUsbLayer : public PlBase {
 public:
  using PlBase::PlBase;
  CUsb& Usb() { return *dynamic_cast<CUsb*>(device); }
  // Opens the device when it is not open (again after a legacy stop closed
  // its stream), as a model's layer does.
  HRESULT CheckOpen() override {
    if (!Usb().IsOpen()) Usb().hrOpen = Usb().bOpenUSB(true, false);
    return Usb().hrOpen;
  }
  int32_t ReadFrame(FrontBuffer* b, uint32_t w, uint32_t h, port::Event* stop) override {
    return Usb().UsbGrabFrame(b->data, stop, w * h, 1000);
  }
  void SendAuxRects() override { Note("SendAuxRects"); }
  void StopPipeline() override { Note("StopPipeline"); }
};

using UsbCamera = Impl<StreamUsbDevice, StreamUsbLayer>;

class UsbStream : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    row.row.usb_block_size = kBlock;
    row.row.field_count = 1;  // one retry per frame
    row.row.fan_off_at_close = 1;
    row.row.model.flag |= MODEL_FLAG_FAN | MODEL_FLAG_TEC | MODEL_FLAG_TEC_CONTROL;
  }
  void TearDown() override {
    StreamTest::TearDown();
    g_timeline = nullptr;
  }
  void OpenUsb(uint16_t bcdDevice) {
    usbsim::SimConfig config;
    config.bcdDevice = bcdDevice;
    sim = std::make_unique<usbtest::UsbSimSet>(config);
    timeline = std::make_unique<Timeline>(*sim->fw);
    g_timeline = timeline.get();
    usb = new UsbCamera(row.Model(), new Implcfg(CfgModel{"SimCam"}, nullptr), row.Model());
    usb->FirstOpen();
    ASSERT_GE(usb->hrOpen, 0);
    h = usb->Handle();
    usb->Cfg()->raw = true;
    sim->fw->StartStream(kFrameBytes, kBlock);
  }
  // Pulls n raw frames; their first word is the firmware's frame number.
  std::vector<uint32_t> PullFrames(int n) {
    std::vector<uint32_t> numbers;
    for (int i = 0; i < n; ++i) {
      VaskcamFrameInfoV4 info{};
      const HRESULT hr = Brisomatcam_WaitImageV4(h, 5000, pixels, 0, 0, 0, &info);
      if (hr != BRISOMATCAM_S_OK) break;
      uint32_t number;
      std::memcpy(&number, pixels, sizeof number);
      numbers.push_back(number);
    }
    return numbers;
  }
  static bool Consecutive(const std::vector<uint32_t>& n) {
    for (size_t i = 1; i < n.size(); ++i)
      if (n[i] != n[i - 1] + 1) return false;
    return true;
  }
  using Lines = std::vector<std::string>;

  std::unique_ptr<usbtest::UsbSimSet> sim;
  std::unique_ptr<Timeline> timeline;
  UsbCamera* usb = nullptr;
};

TEST_F(UsbStream, NewCommandSetStartsWithTriggerMixAndStopsWithItsRequest) {
  row.row.model.flag |= MODEL_FLAG_ISP;
  OpenUsb(0x0100);
  usb->extraCaps = CAM_CAP_TRIGGER_MIX;
  usb->triggerMode = 2;
  usb->roiDevice = CamRect{0, 0, 64, 48};
  usb->controlTimeoutCount = 5;
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  EXPECT_EQ(usb->controlTimeoutCount.load(), 0u);  // cleared by the start
  // The cooler and fan (recorded off) and the rectangles go out with the
  // start-time settings, the rectangles again after them.
  EXPECT_EQ(timeline->Between("StartStream", "stream on"),
            (Lines{"tec 0", "fan 0", "tec 0", "SendAuxRects", "SendAuxRects", "cmd 0xb6", "req 0x8a 0"}));
  const std::vector<uint32_t> got = PullFrames(5);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_TRUE(Consecutive(got));
  EXPECT_GE(sim->installed.Last()->Resets(), 1u);  // the grab thread's pipe reset

  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_EQ(timeline->After("stream off"), (Lines{"StopPipeline", "StopStream", "req 0x8b 0"}));
  Brisomatcam_Close(h);
  h = nullptr;
  // Closing a device of the newer command set closes its USB side: cooler,
  // fan, then the close request.
  EXPECT_EQ(timeline->After("req 0x8b 0"), (Lines{"tec 0", "fan 0", "req 0x88 0"}));
}

TEST_F(UsbStream, LegacyDeviceStartsWithInitThreeAndStopClosesItsStream) {
  OpenUsb(0x0050);
  usb->extraCaps = CAM_CAP_TRIGGER_MIX;  // but trigger mode 0: no trigger mix
  for (int cycle = 0; cycle < 2; ++cycle) {
    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK) << cycle;
    // The recorded cooler and fan go out with the start-time settings (a
    // stopped fan first switches the coupled cooler off).
    EXPECT_EQ(timeline->Between("StartStream", "stream on"), (Lines{"tec 0", "fan 0", "tec 0", "req 0x01 3"})) << cycle;
    const std::vector<uint32_t> got = PullFrames(4);
    ASSERT_EQ(got.size(), 4u) << cycle;
    EXPECT_TRUE(Consecutive(got)) << cycle;
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    EXPECT_EQ(timeline->After("stream off"),
              (Lines{"StopPipeline", "StopStream", "fan 0", "tec 0", "req 0x01 0", "req 0x17 0"}))
        << cycle;
    EXPECT_EQ(usb->hrOpen, BRISOMATCAM_E_UNEXPECTED);  // the next start opens again
  }
  Brisomatcam_Close(h);
  h = nullptr;
  EXPECT_EQ(timeline->After("req 0x17 0"), Lines{});  // nothing more to close
}

TEST_F(UsbStream, StopLogsTheDeviceFrameCounters) {
  OpenUsb(0x0100);
  sim->fw->AddFault(usbsim::SimBulkFault{usbsim::SimFaultKind::ShortBlock, 1, 1});
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  const std::vector<uint32_t> got = PullFrames(4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1], got[0] + 2);  // the frame with the short block was read again as the next one
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_NE(LogText().find("directretry = 1, badpacket = 1"), std::string::npos);
}

// A lens that settles at its n-th state read; each read may also count
// failed device requests, as a lens that no longer answers does.
class FakeLens : public LensSettle {
 public:
  HRESULT LensCommand(uint32_t command) override {
    commands.push_back(command);
    commandMs = port::NowMs();
    return 0;
  }
  uint32_t LensState() override {
    if (usb != nullptr) usb->controlTimeoutCount += failuresPerRead;
    lastReadMs = port::NowMs();
    return ++reads >= settleAt ? kSettledState : 1;
  }
  std::vector<uint32_t> commands;
  uint32_t reads = 0, settleAt = 0xFFFFFFFFu, failuresPerRead = 0;
  int64_t commandMs = 0, lastReadMs = 0;
  CUsb* usb = nullptr;
};

// The wait alone, with no stream thread on the pumped clock: its time is
// the poll steps'.
TEST_F(UsbStream, LensWaitEndsSettledAnsweringNoMoreOrAfterASecond) {
  const struct {
    const char* name;
    uint32_t settleAt, failuresPerRead;
    uint32_t reads;        // state reads until the wait ended
    int64_t minMs, maxMs;  // clock time from the command to the last state read
    bool timeout;
  } cases[] = {
      {"settles", 3, 0, 3, 20, 25, false},
      {"never settles", 0xFFFFFFFFu, 0, 0, 1000, 1020, true},
      {"stops answering", 0xFFFFFFFFu, 1, 2, 10, 15, false},
  };
  for (const auto& c : cases) {
    OpenUsb(0x0100);
    FakeLens lens;
    lens.settleAt = c.settleAt;
    lens.failuresPerRead = c.failuresPerRead;
    lens.usb = usb;
    usb->lensSettle = &lens;
    usb->WaitLensSettled();
    const int64_t took = lens.lastReadMs - lens.commandMs;
    EXPECT_EQ(lens.commands, std::vector<uint32_t>{LensSettle::kSettleCommand}) << c.name;
    if (c.reads != 0) EXPECT_EQ(lens.reads, c.reads) << c.name;
    EXPECT_GE(took, c.minMs) << c.name;
    EXPECT_LE(took, c.maxMs) << c.name;
    EXPECT_EQ(LogText().find("end to wait af, timeout") != std::string::npos, c.timeout) << c.name;
    Brisomatcam_Close(h);
    h = nullptr;
    sim.reset();
    ReopenLog();
  }
}

TEST_F(UsbStream, StopWaitsForTheLensButCloseDoesNot) {
  OpenUsb(0x0100);
  FakeLens lens;
  lens.settleAt = 2;
  usb->lensSettle = &lens;
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  EXPECT_EQ(lens.commands, std::vector<uint32_t>{LensSettle::kSettleCommand});
  EXPECT_EQ(lens.reads, 2u);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h);
  h = nullptr;
  EXPECT_EQ(lens.commands.size(), 1u);
}

}  // namespace
}  // namespace bcam::test
