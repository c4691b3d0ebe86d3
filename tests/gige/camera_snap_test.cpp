// Stills of a GigE camera through the C interface, in the test namespaces:
// a camera streaming raw frames asked for processed stills gives still
// records that equal the references of the frames it sent (found by their
// trailer sequence), while the video stream goes on with every other frame
// and the camera is never stopped; by pull and by push. Beside it: a region
// set through put_Roi, a snap at another resolution, a raw still of a
// camera whose own processor makes the stream, a stop while a still waits,
// and the refused arguments.
#if defined(__linux__)
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera_fixture.h"
#include "foundation/models/table.h"
#include "peers/gige_sim/sim_frames.h"
#include "support/whole_road.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::WaitUntil;

constexpr unsigned kSnapCurrent = 0xFFFFFFFFu;

SimCameraProfile StillCamera() {
  SimCameraProfile p = SimColourCamera();
  for (SimResolution& r : p.res) r.resfmts.clear();
  return p;
}

// What one stream gave: video frame sequences and stills (sequence, bytes).
struct StillRun {
  std::vector<uint32_t> video;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> stills;
  std::vector<std::string> faults;
};

// Video frames are the raw frames the camera sent; every sequence is either
// video or a still, none twice, none left out between the first and the
// last.
std::string StillRunDifference(const StillRun& run) {
  std::set<uint32_t> all(run.video.begin(), run.video.end());
  if (all.size() != run.video.size()) return "a video frame came twice";
  for (size_t i = 1; i < run.video.size(); ++i)
    if (run.video[i] <= run.video[i - 1]) return "video out of order at " + std::to_string(run.video[i]);
  for (const auto& s : run.stills)
    if (!all.insert(s.first).second) return "frame " + std::to_string(s.first) + " both video and still";
  if (all.empty()) return "nothing";
  const uint32_t first = *all.begin(), last = *all.rbegin();
  if (last - first + 1 != all.size())
    return "frames left out between " + std::to_string(first) + " and " + std::to_string(last);
  return {};
}

class GigeSnap : public test::GigeCameraNet {
 protected:
  // Opens the stock camera (a frame every 20 ms, so that a loaded host under
  // the thread sanitizer still pulls every one; `edit` applied), raw
  // output in RGB24 otherwise; the model and the streaming resolution.
  void OpenRaw(const std::function<void(SimCameraOptions&)>& edit = {}) {
    SimCameraOptions o;
    o.profile = StillCamera();
    o.frameIntervalMs = 20;
    if (edit) edit(o);
    ASSERT_NE(Open(std::move(o)), nullptr);
    VaskcamDeviceV2 list[16];
    ASSERT_EQ(Brisomatcam_EnumV2(list), 1);
    model_ = list[0].model;
    ASSERT_EQ(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_RAW, 1), 0);
    ASSERT_EQ(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_RGB, BRISOMATCAM_RGB_RGB24) >= 0, true);
    unsigned res = 0;
    ASSERT_EQ(Brisomatcam_get_eSize(h_, &res), 0);
    res_ = res;
  }
  void StartPull() {
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                  h_, [](unsigned, void*) {}, nullptr),
              0);
  }
  void Film() {
    ASSERT_TRUE(WaitUntil([&] { return sim_->Streaming(); }, 3000));
    stream_ = sim_->Stream();
    road_.scene = std::make_shared<SimFilm>(FilmOf(sim_->Profile(), stream_));
    road_.look = test::DefaultLook(*RowOf(model_));
    const std::array<uint32_t, 2> size = FrameSize(sim_->Profile(), stream_);
    w_ = size[0];
    h_px_ = size[1];
  }
  // A still's pixels against the references of frame `seq`.
  std::string StillDifference(uint32_t seq, const uint8_t* data) {
    const test::DeliveredFrame d{data, w_, h_px_, test::PaddedRowBytes(w_, 3, 1), BRISOMATCAM_RGB_RGB24};
    return test::scenecheck::Compare<uint8_t, uint8_t>(road_, d, seq, 0);
  }
  bool VideoMatches(uint32_t seq, const uint8_t* data) {
    const std::vector<uint8_t> want = road_.scene->Frame(seq, w_, h_px_);
    return std::equal(want.begin(), want.end(), data);
  }
  // Pulls video and stills until `stills` stills and `after` more video
  // frames came after the last of them.
  void PullUntil(StillRun& run, size_t stills, size_t after) {
    std::vector<uint8_t> image(size_t(model_->res[0].width) * model_->res[0].height * 4);
    size_t videoAtLastStill = run.video.size();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((run.stills.size() < stills || run.video.size() < videoAtLastStill + after) &&
           std::chrono::steady_clock::now() < end) {
      VaskcamFrameInfoV4 info{};
      if (Brisomatcam_PullImageV4(h_, image.data(), 1, 24, 0, &info) == 0) {
        if (info.width != w_ || info.height != h_px_ || !(info.flag & BRISOMATCAM_FRAMEINFO_FLAG_STILL))
          run.faults.push_back("still record " + std::to_string(info.width) + "x" + std::to_string(info.height));
        run.stills.emplace_back(info.seq, std::vector<uint8_t>(image.begin(), image.begin() + StillBytes()));
        videoAtLastStill = run.video.size();
        continue;
      }
      if (Brisomatcam_PullImageV4(h_, image.data(), 0, 0, 0, &info) == 0) {
        if (!VideoMatches(info.seq, image.data())) run.faults.push_back("video " + std::to_string(info.seq));
        run.video.push_back(info.seq);
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  size_t StillBytes() const { return test::PaddedRowBytes(w_, 3, 1) * h_px_; }
  void ExpectStillsMatch(const StillRun& run) {
    for (const std::string& f : run.faults) ADD_FAILURE() << f;
    for (const auto& [seq, bytes] : run.stills) EXPECT_EQ(StillDifference(seq, bytes.data()), "") << "still " << seq;
    EXPECT_EQ(StillRunDifference(run), "");
  }
  void ExpectNeverStopped() {
    // One stream started (a start packet the host sends again while the
    // stream runs asks for the same stream).
    const std::vector<SimJournalEntry> starts = sim_->Journal(SimEvent::Start);
    EXPECT_EQ(std::count_if(starts.begin(), starts.end(), [](const SimJournalEntry& e) { return e.answered; }), 1);
    EXPECT_TRUE(sim_->Journal(SimEvent::Stop).empty()) << "the stream went on";
  }

  const VaskcamModelV2* model_ = nullptr;
  unsigned res_ = 0;
  SimStreamSetup stream_;
  test::RoadScene road_;
  uint32_t w_ = 0, h_px_ = 0;
};

TEST_F(GigeSnap, ProcessedStillsOfARawStreamAreTheReferencesOfTheFramesTaken) {
  OpenRaw();
  if (HasFatalFailure()) return;
  StartPull();
  Film();
  StillRun run;
  PullUntil(run, 0, 2);
  ASSERT_EQ(Brisomatcam_Snap(h_, res_), 0);
  PullUntil(run, 1, 2);
  ASSERT_EQ(run.stills.size(), 1u);
  ASSERT_EQ(Brisomatcam_SnapN(h_, kSnapCurrent, 3), 0);
  PullUntil(run, 4, 3);
  ASSERT_EQ(run.stills.size(), 4u);
  ExpectNeverStopped();
  ASSERT_EQ(Brisomatcam_Stop(h_), 0);
  ExpectStillsMatch(run);
}

// Push: the still comes to the same callback with the snap argument set.
struct SnapPushSink {
  size_t videoBytes = 0, stillBytes = 0;
  std::mutex mutex;
  std::condition_variable cv;
  StillRun run;
  std::vector<std::vector<uint8_t>> videoImages;
  static void BRISOMATCAM_CALL Frame(const void* data, const VaskcamFrameHeader* header, int snap, void* ctx) {
    auto* self = static_cast<SnapPushSink*>(ctx);
    if (data == nullptr || header == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (snap != 0) {
      self->run.stills.emplace_back(header->seq, std::vector<uint8_t>(p, p + self->stillBytes));
    } else {
      self->run.video.push_back(header->seq);
      self->videoImages.emplace_back(p, p + self->videoBytes);
    }
    self->cv.notify_all();
  }
  bool Await(size_t stills, size_t video) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20),
                       [&] { return run.stills.size() >= stills && run.video.size() >= video; });
  }
};

TEST_F(GigeSnap, PushedStillsComeWithTheSnapFlagAndTheStreamGoesOn) {
  OpenRaw();
  if (HasFatalFailure()) return;
  SnapPushSink sink;
  ASSERT_EQ(Brisomatcam_StartPushModeV4(h_, &SnapPushSink::Frame, &sink, nullptr, nullptr), 0);
  Film();
  {
    std::lock_guard<std::mutex> lock(sink.mutex);
    sink.videoBytes = size_t(w_) * h_px_;
    sink.stillBytes = StillBytes();
  }
  ASSERT_TRUE(sink.Await(0, 2));
  ASSERT_EQ(Brisomatcam_SnapN(h_, res_, 3), 0);
  size_t videoNow;
  {
    std::lock_guard<std::mutex> lock(sink.mutex);
    videoNow = sink.run.video.size();
  }
  ASSERT_TRUE(sink.Await(3, videoNow + 3));
  ExpectNeverStopped();
  ASSERT_EQ(Brisomatcam_Stop(h_), 0);
  std::lock_guard<std::mutex> lock(sink.mutex);
  for (size_t i = 0; i < sink.run.video.size(); ++i)
    if (!sink.videoImages[i].empty() && sink.videoImages[i].size() == sink.videoBytes)
      EXPECT_TRUE(VideoMatches(sink.run.video[i], sink.videoImages[i].data())) << "video " << sink.run.video[i];
  ExpectStillsMatch(sink.run);
}

TEST_F(GigeSnap, AStillOfARegionHoldsTheRegionsPixelsAtItsSize) {
  OpenRaw();
  if (HasFatalFailure()) return;
  constexpr uint32_t kX = 96, kY = 64, kW = 160, kH = 120;
  ASSERT_EQ(Brisomatcam_put_Roi(h_, kX, kY, kW, kH), 0);
  StartPull();
  Film();
  ASSERT_EQ(w_, kW);
  ASSERT_EQ(h_px_, kH);
  StillRun run;
  PullUntil(run, 0, 1);
  ASSERT_EQ(Brisomatcam_Snap(h_, res_), 0);
  PullUntil(run, 1, 2);
  ASSERT_EQ(run.stills.size(), 1u);
  ASSERT_EQ(Brisomatcam_Stop(h_), 0);
  ExpectStillsMatch(run);
}

TEST_F(GigeSnap, RefusedSnapsLeaveTheStreamGoingOn) {
  OpenRaw();
  if (HasFatalFailure()) return;
  ASSERT_GE(model_->preview, 2u);
  ASSERT_EQ(Brisomatcam_SnapN(h_, res_, 1), BRISOMATCAM_E_UNEXPECTED) << "not started";
  StartPull();
  Film();
  EXPECT_EQ(Brisomatcam_Snap(h_, res_ == 0 ? 1 : 0), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_SnapN(h_, res_, 0), BRISOMATCAM_E_INVALIDARG);
  StillRun run;
  PullUntil(run, 0, 4);
  EXPECT_EQ(run.video.size(), 4u);
  EXPECT_TRUE(run.stills.empty());
  EXPECT_EQ(StillRunDifference(run), "");
  ExpectNeverStopped();
  ASSERT_GE(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_TRIGGER, 1), 0);
  EXPECT_EQ(Brisomatcam_Snap(h_, res_), BRISOMATCAM_E_UNEXPECTED) << "trigger mode";
  ASSERT_EQ(Brisomatcam_Stop(h_), 0);
}

// The camera's own processor makes the stream: a raw still is refused
// with its code (the camera is not switched), and the stream goes on.
TEST_F(GigeSnap, ARawStillOfACameraThatProcessesItsStreamIsRefused) {
  OpenRaw([](SimCameraOptions& o) {
    o.profile.flags |= MODEL_FLAG_ISP;
    o.profile.model = "GSIM-ISP";  // a row of its own: rows are made once per model text
  });
  if (HasFatalFailure()) return;
  ASSERT_EQ(Brisomatcam_put_Option(h_, BRISOMATCAM_OPTION_RAW, 0), 0);
  StartPull();
  Film();
  sim_->ClearJournal();
  EXPECT_EQ(Brisomatcam_SnapR(h_, res_, 1), BRISOMATCAM_E_NOTIMPL);
  std::vector<uint8_t> image(size_t(w_) * h_px_ * 4);
  for (int i = 0; i < 3; ++i) {
    VaskcamFrameInfoV4 info{};
    HRESULT hr = BRISOMATCAM_E_PENDING;
    ASSERT_TRUE(
        WaitUntil([&] { return (hr = Brisomatcam_PullImageV4(h_, image.data(), 0, 24, 0, &info)) == 0; }, 3000));
  }
  for (const SimJournalEntry& e : Commands()) EXPECT_NE(e.para, 61u) << "the camera's processor stays as it is";
  EXPECT_TRUE(sim_->Journal(SimEvent::Stop).empty());
  ASSERT_EQ(Brisomatcam_Stop(h_), 0);
}

// A camera that sends nothing: the still waits until the stop ends it, and
// the camera closes.
TEST_F(GigeSnap, AStopWhileAStillWaitsEndsBoth) {
  OpenRaw([](SimCameraOptions& o) { o.freeRun = false; });
  if (HasFatalFailure()) return;
  StartPull();
  ASSERT_TRUE(WaitUntil([&] { return sim_->Streaming(); }, 3000));
  ASSERT_EQ(Brisomatcam_Snap(h_, res_), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Brisomatcam_Stop(h_), 0);
  EXPECT_TRUE(sim_->WaitFor(SimEvent::Stop, 3000));
  std::vector<uint8_t> image(size_t(model_->res[0].width) * model_->res[0].height * 4);
  VaskcamFrameInfoV4 info{};
  EXPECT_NE(Brisomatcam_PullImageV4(h_, image.data(), 1, 24, 0, &info), 0) << "no still";
  Brisomatcam_Close(h_);
  h_ = nullptr;
  EXPECT_TRUE(sim_->WaitFor(SimEvent::Close, 3000));
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
