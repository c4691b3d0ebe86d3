// Library-emulated trigger while streaming (a trigger mode on a model
// without its own software or external trigger): no frame is read without a
// trigger, exactly one per trigger, and a continuous trigger reads on.
#include "stream/stream_fixture.h"

#include "foundation/models/flags.h"

namespace bcam::test {
namespace {

class EmulatedTrigger : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    row.row.model.flag &= ~(MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL);
    Open();
    cam->triggerMode = 1;
    ASSERT_TRUE(cam->EmulatedTrigger());
    ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  }
  // No read beyond `n` happens while the grab thread idles (bounded look,
  // real time).
  void ExpectNoFurtherRead(uint32_t n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(cam->GrabCalls(), n);
    EXPECT_EQ(Frames().size(), n);
  }
};

TEST_F(EmulatedTrigger, ExactlyOneFramePerTriggerAndNoneWithout) {
  ExpectNoFurtherRead(0);
  uint32_t total = 0;
  for (unsigned short count : {1, 1, 3, 2}) {
    ASSERT_EQ(Brisomatcam_Trigger(h, count), BRISOMATCAM_S_OK);
    total += count;
    ASSERT_TRUE(AwaitFrames(total)) << total;
    ExpectNoFurtherRead(total);
  }
  const std::vector<Delivered> got = Frames();
  for (uint32_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].seq, i);  // each read frame delivered once
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

TEST_F(EmulatedTrigger, ContinuousTriggerReadsOnUntilTheNextTrigger) {
  ASSERT_EQ(Brisomatcam_Trigger(h, 0xFFFF), BRISOMATCAM_S_OK);
  ASSERT_TRUE(AwaitFrames(30));
  ASSERT_EQ(Brisomatcam_Trigger(h, 0), BRISOMATCAM_S_OK);  // no more frames
  ASSERT_TRUE(Eventually([&] {
    const uint32_t n = cam->GrabCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return cam->GrabCalls() == n;
  }));
  ExpectNoFurtherRead(cam->GrabCalls());
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
