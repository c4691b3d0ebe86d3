// The stream fixture of the GigE network tests: the simulated camera found
// through the manager, its stream opened and started into front buffers of
// the test, and every delivered frame compared with the frame the camera
// sent (its frame functions), trailer included.
#pragma once
#if defined(__linux__)
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "camera/buffers/front_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "foundation/config/dll_cfg.h"
#include "gige/admission/flags.h"
#include "manager_fixture.h"
#include "peers/gige_sim/sim_frames.h"

namespace bcam::test {

using namespace gigesim;

inline constexpr int64_t kStreamMs = 10000;

class GigeStreamNet : public GigeManagerNet {
 protected:
  // The widest forward-scan window (5 ms): a frame is stale only well after
  // its last packet, also on a slow (sanitized) build.
  void SetUp() override { Settings().GvspForwardLost = 50; }
  void TearDown() override {
    Settings().GvspForwardLost = saved_.GvspForwardLost;
    if (cam_) {
      cam_->stop();
      cam_->close();
    }
    cam_.reset();
    store_.fini_frontbuffer();
    GigeManagerNet::TearDown();
  }

  // Finds, opens and starts the stream of the camera at resolution `res`.
  void OpenAndStart(SimGigeCamera& sim, uint8_t res, uint32_t waitPercent, uint32_t buffers = 8) {
    sim_ = &sim;
    profile_ = sim.Profile();
    cam_ = Find("~" + profile_.sid.text);
    ASSERT_TRUE(cam_);
    const GigeResDesc& r = cam_->Description().res[res];
    FrontBufferSizeInput size;
    size.modelFlags = MODEL_FLAG_GIGE;
    size.width = size.width0 = r.width;
    size.height = size.height0 = r.height;
    store_.frontEndLength = buffers;
    ASSERT_EQ(store_.init_frontbuffer(size, 0, false), int(buffers));
    store_.prepareFrame = [](FrontBuffer* b) {
      b->data = b->allocation;
      b->pixelFormat = 0;
    };
    const GigeFrameCallbacks frames = GigeFrameCallbacksOf({[this] { return store_.free_count(); },
                                                            [this](FrontBuffer* b) { return store_.get_front(b); },
                                                            [this](FrontBuffer* b, uint32_t n, bool) { Done(b, n); }});
    ASSERT_EQ(cam_->open(nullptr, frames,
                         [this](uint32_t e, int32_t, const uint8_t*, size_t) {
                           std::lock_guard<std::mutex> lock(mutex_);
                           events_.push_back(e);
                         }),
              0);
    GigeStartArgs args;
    args.res = res;
    args.width = r.width;
    args.height = r.height;
    args.waitPercent = waitPercent;
    args.bufferCount = buffers;
    ASSERT_EQ(cam_->start(args), 1);
    ASSERT_EQ(cam_->start(args), 1) << "a second start keeps the running engine";
    // The connection's first poll of the engine: lost packets are counted.
    cam_->Engine()->Progress(0);
  }

  void Done(FrontBuffer* b, uint32_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (n == 0) {
      ++dropped_;
    } else {
      const std::vector<uint8_t> want = FrameBytes(profile_, sim_->Stream(), uint32_t(b->tag));
      if (want.size() != n || !std::equal(want.begin(), want.end(), b->data)) bad_.push_back(uint32_t(b->tag));
      if (b->trailerLength != profile_.extrabytes) bad_.push_back(uint32_t(b->tag));
      tags_.push_back(uint32_t(b->tag));
    }
    store_.return_free(b);
  }
  size_t Frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tags_.size();
  }
  bool WaitFrames(size_t n, int64_t ms = kStreamMs) {
    return WaitUntil([&] { return Frames() >= n; }, ms);
  }
  // Stops the stream; the statistics the connection kept.
  StreamStats StopStream() {
    EXPECT_EQ(cam_->stop(), 0);
    EXPECT_EQ(cam_->stop(), 1) << "nothing left to stop";
    GigeStreamStats bytes{};
    EXPECT_EQ(cam_->Query("stat", sizeof bytes, bytes.data()), int(sizeof bytes));
    return GigeStatsOf(bytes);
  }
  std::vector<uint32_t> Tags() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tags_;
  }
  std::vector<uint32_t> Bad() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bad_;
  }
  std::vector<uint32_t> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  int Dropped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
  }
  // The resend ranges the camera was asked for, frame by frame.
  std::map<uint32_t, std::vector<std::array<uint32_t, 3>>> Resends() const {
    std::map<uint32_t, std::vector<std::array<uint32_t, 3>>> out;
    for (const SimJournalEntry& e : sim_->Journal(SimEvent::Resend))
      out[e.frame].push_back({e.first, e.last, e.length});
    return out;
  }

  FrontBufferImpl store_;
  std::shared_ptr<GCam> cam_;
  SimGigeCamera* sim_ = nullptr;
  SimCameraProfile profile_;
  const DllSettings saved_ = Settings();

 private:
  std::mutex mutex_;
  std::vector<uint32_t> tags_;
  std::vector<uint32_t> bad_;
  std::vector<uint32_t> events_;
  int dropped_ = 0;
};

}  // namespace bcam::test

#endif  // __linux__
