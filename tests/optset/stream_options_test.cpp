// The option set on a streaming simulated camera through the C interface:
// the options that restart the stream change it and frames keep arriving
// without a reopen; a failed restart reaches the log and event 0x80; a
// callback asking for a restart is refused; the library's own trigger gives
// one frame per trigger; the mixed trigger takes software triggers; each
// demosaic method gives the pipeline reference's frames.
#include "stream/stream_fixture.h"

#include <cstring>
#include <map>

#include "camera/options/restart.h"
#include "foundation/models/flags.h"
#include "foundation/config/option_ids.h"
#include "kernels/geometry/output_stage.h"
#include "peers/sim/reference_pipeline.h"
#include "usb/device/cam.h"

namespace bcam::test {
namespace {

class StreamOptions : public StreamTest {
 protected:
  size_t Starts() { return cam->CallsOf(sim::kSimHookStartStream).size(); }
  size_t Closes() { return cam->CallsOf(7).size(); }
  // Waits for `more` frames beyond those delivered so far; the last one.
  Delivered NextFrames(size_t more) {
    const size_t want = Frames().size() + more;
    EXPECT_TRUE(AwaitFrames(want));
    return Frames().back();
  }
};

TEST_F(StreamOptions, RestartOptionsChangeTheRunningStream) {
  Open();
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  NextFrames(3);
  const size_t starts = Starts();
  const struct Case {
    uint32_t id;
    int32_t value;
    uint32_t width, height;  // of the frames delivered afterwards
    bool restarts;
  } cases[] = {
      {OPTION_ROTATE, 90, 48, 64, true},
      {OPTION_ROTATE, 270, 48, 64, false},  // within the turned orientations: no restart
      {OPTION_ROTATE, 0, 64, 48, true},
      {OPTION_ROTATE, 180, 64, 48, false},
      {OPTION_BINNING, 0x82, 32, 24, true},
      {OPTION_BINNING, 1, 64, 48, true},
      {OPTION_BYTEORDER, 0, 64, 48, true},
      {OPTION_PIXEL_FORMAT, PIXELFORMAT_RAW12, 64, 48, true},
      {OPTION_BITDEPTH, 0, 64, 48, true},  // back to RAW8
  };
  size_t restarts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "option 0x" << std::hex << c.id << " = " << std::dec << c.value);
    if (c.id == OPTION_PIXEL_FORMAT) cam->SetGeometry(64, 48, PIXELFORMAT_RAW12, 12);
    if (c.id == OPTION_BITDEPTH) cam->SetGeometry(64, 48, PIXELFORMAT_RAW8, 8);
    const size_t streamStarts = cam->CallsOf(8).size();
    ASSERT_EQ(Brisomatcam_put_Option(h, c.id, c.value), BRISOMATCAM_S_OK);
    EXPECT_EQ(cam->started.load(), 1);
    if (c.restarts) ++restarts;
    EXPECT_EQ(cam->CallsOf(8).size() - streamStarts, c.restarts ? 2u : 0u);  // stopped and started once
    // Frames of the new form arrive (a few may still be of the old one).
    bool seen = false;
    for (int i = 0; i < 20 && !seen; ++i) {
      const Delivered d = NextFrames(1);
      seen = d.width == c.width && d.height == c.height;
    }
    EXPECT_TRUE(seen);
    int32_t v = -1;
    EXPECT_EQ(Brisomatcam_get_Option(h, c.id, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, c.value);
  }
  EXPECT_EQ(Starts(), starts);  // never reopened
  EXPECT_EQ(Closes(), 0u);
  EXPECT_GT(restarts, 0u);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

TEST_F(StreamOptions, AFailedRestartIsLoggedAndRaisedAsAnEvent) {
  Open();
  Notified seen;
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, &Notified::On, &seen), BRISOMATCAM_S_OK);
  bool applied = false;
  EXPECT_EQ(RestartAround(
                *cam, "putOption", "rotate", [&] { applied = true; }, [] { return BRISOMATCAM_E_OUTOFMEMORY; }),
            BRISOMATCAM_S_OK);
  EXPECT_TRUE(applied);
  EXPECT_TRUE(Eventually([&] { return seen.Count(0x80) == 1; }));
  EXPECT_NE(LogText().find("putOption: rotate, restart failed, 0x8007000e"), std::string::npos);
  Brisomatcam_Close(h);
  h = nullptr;
}

TEST_F(StreamOptions, ACallbackCannotRestartItsOwnStream) {
  Open();
  std::atomic<HRESULT> restart{0}, plain{1};
  std::atomic<bool> asked{false};
  onFrame = [&] {
    if (asked.exchange(true)) return;
    restart = Brisomatcam_put_Option(h, OPTION_ROTATE, 90);
    plain = Brisomatcam_put_Option(h, OPTION_FRAMERATE, 0);
  };
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  ASSERT_TRUE(AwaitFrames(3));
  EXPECT_EQ(restart.load(), BRISOMATCAM_E_WRONG_THREAD);
  EXPECT_EQ(plain.load(), BRISOMATCAM_S_OK);
  int32_t v = -1;
  EXPECT_EQ(Brisomatcam_get_Option(h, OPTION_ROTATE, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 0);  // unchanged
  // The callback runs on the pipeline thread until the stop has joined it.
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  onFrame = nullptr;
}

TEST_F(StreamOptions, TheLibrarysOwnTriggerGivesOneFramePerTrigger) {
  row.row.model.flag &= ~(MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL);
  Open();
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  NextFrames(2);
  ASSERT_EQ(Brisomatcam_put_Option(h, OPTION_TRIGGER, 1), BRISOMATCAM_S_OK);
  EXPECT_NE(LogText().find("putOption: simulated trigger"), std::string::npos);
  // The restart leaves no frame pending: nothing comes without a trigger.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const size_t before = Frames().size();
  const uint32_t reads = cam->GrabCalls();
  for (size_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(Brisomatcam_Trigger(h, 1), BRISOMATCAM_S_OK);
    ASSERT_TRUE(AwaitFrames(before + n));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Frames().size(), before + 3);
  EXPECT_EQ(cam->GrabCalls(), reads + 3);
  // Back to video: frames flow again.
  ASSERT_EQ(Brisomatcam_put_Option(h, OPTION_TRIGGER, 0), BRISOMATCAM_S_OK);
  NextFrames(3);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

TEST_F(StreamOptions, TheMixedTriggerTakesSoftwareTriggers) {
  // A test row with I/O lines and both triggers, over a device that mixes.
  row.row.model.flag |= MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL;
  row.row.model.ioctrol = 2;
  Open();
  cam->SetCaps(CAM_CAP_TRIGGER_MIX);
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  cam->triggerSource = 0;  // an input line
  ASSERT_EQ(Brisomatcam_put_Option(h, OPTION_TRIGGER, 2), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_Trigger(h, 1), BRISOMATCAM_E_UNEXPECTED);  // the line only
  cam->ClearCalls();
  ASSERT_EQ(Brisomatcam_put_Option(h, OPTION_TRIGGER, 3), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->CallsOf(22).size(), 1u);  // the device applies the mode, told the previous one
  EXPECT_EQ(cam->CallsOf(22)[0].args, "2");
  int32_t v = -1;
  EXPECT_EQ(Brisomatcam_get_Option(h, OPTION_TRIGGER, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(cam->triggerMode, 2);
  EXPECT_EQ(cam->triggerMix, 1);
  EXPECT_EQ(Brisomatcam_Trigger(h, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(cam->CallsOf(23).size(), 1u);
  EXPECT_EQ(cam->CallsOf(23)[0].args, "1");
  EXPECT_EQ(cam->started.load(), 1);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// Frames delivered per demosaic method: the raw frame the raw callback saw
// and the delivered image, keyed by sequence number. A frame belongs to a
// method when both its raw callback (before the pipeline runs) and its push
// callback (after) saw that method set: a method change between the two
// could have reached the frame's demosaic.
struct MethodRoad {
  struct Frame {
    std::vector<uint8_t> raw, image;
    int method = -1;
  };
  std::mutex mutex;
  std::map<uint32_t, Frame> frames;
  std::atomic<int> method{-1};  // the method set while the test does not change it, else -1
  size_t rawBytes = 0, imageBytes = 0;

  static uint32_t Seq(const void* p) {
    uint32_t s;
    std::memcpy(&s, p, sizeof s);
    return s;
  }
  static void BRISOMATCAM_CALL OnRaw(const void* data, const BrisomatcamRect*, unsigned, void* ctx) {
    auto* self = static_cast<MethodRoad*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    Frame& f = self->frames[Seq(p)];
    f.raw.assign(p, p + self->rawBytes);
    f.method = self->method.load();
  }
  static void BRISOMATCAM_CALL OnPush(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<MethodRoad*>(ctx);
    if (data == nullptr || header == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    Frame& f = self->frames[header->seq];
    f.image.assign(p, p + self->imageBytes);
    if (self->method.load() != f.method) f.method = -1;
  }
  size_t Count(int m) {
    std::lock_guard<std::mutex> hold(mutex);
    size_t n = 0;
    for (auto& [seq, f] : frames) n += f.method == m && !f.image.empty();
    return n;
  }
};

TEST_F(StreamOptions, EachDemosaicMethodGivesTheReferenceFrames) {
  constexpr uint32_t kW = 64, kH = 48;
  Open();
  MethodRoad road;
  road.rawBytes = kW * kH;
  road.imageBytes = RowStride(kW, 24) * kH;
  ASSERT_EQ(cam->put_RawCallback(&MethodRoad::OnRaw, &road), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_StartPushModeV4(h, &MethodRoad::OnPush, &road, nullptr, nullptr), BRISOMATCAM_S_OK);
  for (int m = 0; m <= 4; ++m) {
    road.method = -1;  // frames around the change belong to no method
    const HRESULT hr = Brisomatcam_put_Option(h, OPTION_DEMOSAIC, m);
    ASSERT_TRUE(hr == BRISOMATCAM_S_OK || hr == BRISOMATCAM_S_FALSE) << m;
    // Frames whose pipeline run starts from here on use method m.
    road.method = m;
    ASSERT_TRUE(Eventually([&] { return road.Count(m) >= 3; })) << m;
  }
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  for (int m = 0; m <= 4; ++m) {
    SCOPED_TRACE(m);
    ASSERT_GE(Brisomatcam_put_Option(h, OPTION_DEMOSAIC, m), 0);
    sim::ReferencePipeline ref(*cam->Layer());
    ASSERT_TRUE(ref.Ready());
    size_t checked = 0;
    for (auto& [seq, f] : road.frames) {
      if (f.method != m || f.image.empty() || f.raw.size() != road.rawBytes) continue;
      std::vector<uint8_t> want = ref.Video(f.raw, kW, kH);
      want.resize(road.imageBytes);
      if (f.image != want) {
        size_t at = 0;
        while (at < want.size() && f.image[at] == want[at]) ++at;
        ADD_FAILURE() << "frame " << seq << ": first difference at byte " << at << " (row " << at / RowStride(kW, 24)
                      << "): " << int(f.image[at]) << " for " << int(want[at]);
      }
      ++checked;
    }
    EXPECT_GE(checked, 3u);
  }
}

}  // namespace
}  // namespace bcam::test
