// The frame records a host window takes from the camera object's queues and
// gives back (take_frame, take_stillframe, return_frame, free_frame): on the
// queues of a simulated camera before it streams, where the test alone moves
// records, and while it streams in pull mode, where returned records are
// what the pipeline refills.
#include <gtest/gtest.h>

#include "camera/buffers/frame_records.h"
#include "stream/stream_fixture.h"

namespace bcam::test {
namespace {

BackBuffer Record(uint32_t seq, char kind = 'B') {
  BackBuffer r;
  r.data = AllocFrame(64);
  r.header.width = 4;
  r.header.height = 2;
  r.header.seq = seq;
  r.kind = kind;
  return r;
}

TEST_F(StreamTest, FrameRecordsMoveOldestFirstAndBackToThePool) {
  Open();
  BackBuffers& back = cam->Back();
  ASSERT_EQ(back.Size(BackBuffers::Free), 0u);

  // An empty queue: the taken record has no pixels, whatever it held.
  BackBuffer taken = Record(99);
  uint8_t* stale = taken.data;
  take_frame(back, taken);
  EXPECT_EQ(taken.data, nullptr);
  EXPECT_EQ(taken.header.width, 0u);
  EXPECT_EQ(taken.header.seq, 0u);
  FreeFrame(stale);

  // Two frames queued between two takes come out one per take, oldest first.
  back.push_backbuffer(BackBuffers::Video, Record(1));
  back.push_backbuffer(BackBuffers::Video, Record(2));
  take_frame(back, taken);
  ASSERT_NE(taken.data, nullptr);
  EXPECT_EQ(taken.header.seq, 1u);
  EXPECT_EQ(back.Size(BackBuffers::Video), 1u);

  // Given back: to the pool, the caller's record cleared.
  uint8_t* buffer = taken.data;
  EXPECT_EQ(return_frame(back, taken), 0);
  EXPECT_EQ(taken.data, nullptr);
  EXPECT_EQ(back.Size(BackBuffers::Free), 1u);
  {
    std::lock_guard<std::mutex> hold(back.mutex);
    EXPECT_EQ(back.queue(BackBuffers::Free).back().data, buffer) << "the buffer is reused, not reallocated";
  }
  // A cleared record adds nothing.
  BackBuffer empty;
  EXPECT_EQ(return_frame(back, empty), 0);
  EXPECT_EQ(back.Size(BackBuffers::Free), 1u);

  take_frame(back, taken);
  EXPECT_EQ(taken.header.seq, 2u);
  return_frame(back, taken);
  EXPECT_EQ(back.Size(BackBuffers::Free), 2u);

  // A still is taken from the still queue and ended by releasing its buffer.
  back.push_backbuffer(BackBuffers::Still, Record(7, 'S'));
  BackBuffer still;
  take_frame(back, still);
  EXPECT_EQ(still.data, nullptr) << "a still is not a preview frame";
  take_stillframe(back, still);
  ASSERT_NE(still.data, nullptr);
  EXPECT_EQ(still.header.seq, 7u);
  EXPECT_EQ(free_frame(still), 0);
  EXPECT_EQ(still.data, nullptr);
  EXPECT_EQ(back.Size(BackBuffers::Still), 0u);
  EXPECT_EQ(back.Size(BackBuffers::StillData), 0u);
  EXPECT_EQ(back.Size(BackBuffers::Free), 2u);
}

TEST_F(StreamTest, ReturnedRecordsKeepThePreviewRunning) {
  Open();
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  BackBuffers& back = cam->Back();
  // Many more frames than the pool holds: each one drawn, then given back
  // when the next arrives, as the acquisition window does.
  BackBuffer held;
  uint32_t previous = 0;
  for (int i = 0; i < 40; ++i) {
    BackBuffer next;
    ASSERT_TRUE(Eventually([&] {
      take_frame(back, next);
      return next.data != nullptr;
    })) << i;
    EXPECT_EQ(next.header.width, 64u);
    EXPECT_EQ(next.header.height, 48u);
    if (i > 0) EXPECT_GT(next.header.seq, previous);
    previous = next.header.seq;
    return_frame(back, held);
    held = next;
  }
  return_frame(back, held);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
