// Frames taken on a host's thread straight into its sample (pull_ax, the
// capture filter's preview path): each written sample is the pipeline's own
// output for the raw frame the device sent, and none of the stream's frames
// goes to the camera's pipeline thread; a sample that does not fit is never
// written; the wait ends at the host's wake event and at a stop.
#include "stream/stream_fixture.h"

#include <cstring>
#include <map>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "peers/sim/reference_pipeline.h"
#include "port/event.h"

namespace bcam::test {
namespace {

constexpr uint32_t kAxW = 62, kAxH = 46;  // rows of RGB24 pixels need padding

// The raw frame the delivery saw last (on the caller's thread).
struct LastRaw {
  std::vector<uint8_t> raw;
  size_t bytes = size_t(kAxW) * kAxH;
  static void BRISOMATCAM_CALL On(const void* data, const BrisomatcamRect*, unsigned, void* ctx) {
    auto* self = static_cast<LastRaw*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    self->raw.assign(p, p + self->bytes);
  }
};

uint32_t AxSeqOf(const std::vector<uint8_t>& raw) {
  uint32_t seq = 0;
  std::memcpy(&seq, raw.data(), sizeof seq);
  return seq;
}

class AxPull : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    row.res[0] = {kAxW, kAxH, 30, 1, 1};
    row.row.model.res[0] = {kAxW, kAxH};
  }
  void OpenAx() {
    Open();
    cam->axPull = 1;
    ASSERT_EQ(cam->put_RawCallback(&LastRaw::On, &last), BRISOMATCAM_S_OK);
  }
  // pull_ax until a frame was written (1 answered meanwhile), bounded.
  HRESULT PullOne(AxSample& s, uint64_t* stamp) {
    HRESULT hr = 1;
    for (int i = 0; i < 2000 && hr == 1; ++i) hr = cam->pull_ax(s, nullptr, stamp);
    return hr;
  }
  LastRaw last;
};

TEST_F(AxPull, SamplesAreThePipelinesOutputAndNoneIsLost) {
  OpenAx();
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  sim::ReferencePipeline ref(*cam->Layer());
  ASSERT_TRUE(ref.Ready());
  const size_t bytes = RowStride(kAxW, 24) * kAxH;
  std::vector<uint8_t> sample(bytes + 16, 0xA5);
  AxSample s{sample.data(), uint32_t(bytes), kAxW, kAxH};
  std::vector<uint32_t> seqs;
  for (int i = 0; i < 6; ++i) {
    uint64_t stamp = 0;
    ASSERT_EQ(PullOne(s, &stamp), 0) << i;
    std::vector<uint8_t> want = ref.Video(last.raw, kAxW, kAxH);
    want.resize(bytes);
    EXPECT_EQ(std::vector<uint8_t>(sample.begin(), sample.begin() + bytes), want) << i;
    for (size_t k = bytes; k < sample.size(); ++k) ASSERT_EQ(sample[k], 0xA5) << "past the sample, " << i;
    seqs.push_back(AxSeqOf(last.raw));
  }
  for (size_t i = 1; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], seqs[i - 1] + 1) << "frame lost before " << i;
  EXPECT_EQ(cam->pipelineFrames.load(), seqs.size()) << "the pipeline thread ran none";
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// A sample that the frame does not fit is not written: too short, or made
// for another size; the raw option's frame the same, with "bad buffer size".
TEST_F(AxPull, AFrameThatDoesNotFitIsNotWritten) {
  const size_t bytes = RowStride(kAxW, 24) * kAxH;
  const struct {
    const char* what;
    bool raw;
    uint32_t length, w, h;
  } cases[] = {
      {"a sample one byte short", false, uint32_t(bytes - 1), kAxW, kAxH},
      {"a sample of another size", false, uint32_t(bytes), kAxW - 2, kAxH},
      {"a raw frame into a smaller sample", true, kAxW * kAxH - 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAx();
    if (c.raw) ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
    ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
    std::vector<uint8_t> sample(bytes + 16, 0xA5);
    AxSample s{sample.data(), c.length, c.w, c.h};
    EXPECT_EQ(PullOne(s, nullptr), BRISOMATCAM_E_FAIL);
    for (uint8_t b : sample) ASSERT_EQ(b, 0xA5);
    EXPECT_NE(LogText().find("pull_ax: bad buffer size, " + std::to_string(c.length)), std::string::npos);
    ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
    Brisomatcam_Close(h);
    h = nullptr;
  }
}

TEST_F(AxPull, RawFramesAreCopiedAsTheDeviceSentThem) {
  OpenAx();
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  std::vector<uint8_t> sample(kAxW * kAxH, 0);
  AxSample s{sample.data(), kAxW * kAxH, 0, 0};
  ASSERT_EQ(PullOne(s, nullptr), 0);
  uint32_t first = 0;
  std::memcpy(&first, sample.data(), 4);
  ASSERT_EQ(PullOne(s, nullptr), 0);
  uint32_t second = 0;
  std::memcpy(&second, sample.data(), 4);
  EXPECT_EQ(second, first + 1);
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// No frame (a device that sends none): the wait ends at the wake event
// and at the stop (1); after a stop every pull answers 1 at once; after a
// grab error E_FAIL.
TEST_F(AxPull, TheWaitEndsAtTheWakeEventAndAStop) {
  OpenAx();
  cam->BlockFrom(0);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  std::vector<uint8_t> sample(RowStride(kAxW, 24) * kAxH);
  AxSample s{sample.data(), uint32_t(sample.size()), kAxW, kAxH};
  port::Event wake(port::Event::Mode::Manual, true);
  EXPECT_EQ(cam->pull_ax(s, &wake, nullptr), 1);
  std::atomic<HRESULT> waited{-7};
  std::thread host([&] { waited = cam->pull_ax(s, nullptr, nullptr); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(waited.load(), -7) << "waits for a frame";
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  host.join();
  EXPECT_EQ(waited.load(), 1);
  EXPECT_EQ(cam->pull_ax(s, nullptr, nullptr), 1);
  cam->grabResult = -1;
  EXPECT_EQ(cam->pull_ax(s, nullptr, nullptr), BRISOMATCAM_E_FAIL);
}

}  // namespace
}  // namespace bcam::test
