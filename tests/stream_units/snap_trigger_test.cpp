// Snap, still grab and trigger on the camera object without streaming
// threads: the argument rules, the order of the snap queue and its service,
// the still grab's failure path, device and emulated triggers, and the
// trigger-synchronous wait (served, cancelled, timed out on the test clock).
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "camera/buffers/frame_buffers.h"
#include "camera/snap/trigger.h"
#include "foundation/models/flags.h"
#include "object/object_fixture.h"
#include "port/clock.h"

namespace bcam::test {
namespace {

void BRISOMATCAM_CALL NoPull(unsigned, void*) {}

class SnapTest : public ObjectTest {
 protected:
  void Start() {
    cam->started = 1;
    cam->running = 1;
    cam->eventLoop = 1;
  }
  sim::SimDevice& Device() { return *static_cast<sim::SimDevice*>(cam); }
};

TEST_F(SnapTest, SnapArgumentsAreCheckedBeforeAnythingIsQueued) {
  EXPECT_EQ(cam->snap(-1, 0, 0, 0), BRISOMATCAM_E_INVALIDARG);  // even when stopped
  EXPECT_EQ(cam->snap(-1, 1, 0, 0), BRISOMATCAM_E_UNEXPECTED);
  Start();
  cam->triggerMode = 1;
  EXPECT_EQ(cam->snap(-1, 1, 0, 0), BRISOMATCAM_E_UNEXPECTED);
  cam->triggerMode = 0;
  EXPECT_EQ(cam->snap(2, 1, 0, 0), BRISOMATCAM_E_INVALIDARG);  // two still resolutions
  EXPECT_EQ(cam->snapQueue.Size(), 0u);
  EXPECT_EQ(cam->snap(-1, 3, 0, 7), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->snap(1, 1, 1, 8), BRISOMATCAM_S_OK);
  cam->stillResolution = 1;
  EXPECT_EQ(cam->snap(int(0xEEEEEEEE), 1, 0, 9), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->snapQueue.Size(), 3u);
  EXPECT_TRUE(cam->snapQueue.Pending());
}

TEST(SnapModels, WithoutStillResolutionsOnlyTheCurrentOneIsServed) {
  sim::SimRow row;
  row.row.model.still = 0;
  HVaskcam h = sim::OpenSim(row);
  ASSERT_NE(h, nullptr);
  sim::SimCamera* cam = sim::SimOf(h);
  cam->started = 1;
  EXPECT_EQ(cam->snap(1, 1, 0, 0), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(cam->snap(int(0xEEEEEEEE), 1, 0, 0), BRISOMATCAM_S_OK);  // the current one
  EXPECT_EQ(cam->snap(0, 1, 0, 0), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h);
}

TEST_F(SnapTest, ServiceTakesRequestsInOrderAndPutsPartlyServedOnesBack) {
  Start();
  ASSERT_EQ(cam->snap(-1, 2, 0, 1), BRISOMATCAM_S_OK);  // from the stream
  ASSERT_EQ(cam->snap(1, 1, 0, 2), BRISOMATCAM_S_OK);   // another resolution: still grab
  ASSERT_EQ(cam->snap(-1, 1, 1, 3), BRISOMATCAM_S_OK);  // raw from the stream (no ISP)

  FrontBuffer f;
  EXPECT_FALSE(cam->SnapProcess());
  EXPECT_EQ(cam->snapInService.request.tag, 1u);
  EXPECT_EQ(cam->SnapMarkFrame(&f), 1);
  EXPECT_NE(f.header.flag & FRAME_FLAG_STILL, 0u);
  cam->SnapPutBack();  // one frame still owed: back to the head
  EXPECT_FALSE(cam->SnapProcess());
  EXPECT_EQ(cam->snapInService.request.tag, 1u);
  EXPECT_EQ(cam->snapInService.request.count, 1u);
  EXPECT_EQ(cam->SnapMarkFrame(&f), 1);
  EXPECT_FALSE(cam->snapInService.active);
  EXPECT_EQ(cam->SnapMarkFrame(&f), 0);  // nothing in service

  EXPECT_TRUE(cam->SnapProcess());  // tag 2 needs a still grab
  EXPECT_EQ(cam->snapInService.request.tag, 2u);
  EXPECT_EQ(cam->SnapMarkFrame(&f), 0);
  cam->RunDueStillGrab();                              // the model has no still grab of its own: a fatal still result
  EXPECT_EQ(cam->grabGate.State(), PauseGate::kStop);  // the threads were stopped
  EXPECT_EQ(cam->grabResult.load(), -1);
  EXPECT_EQ(cam->Back().Size(BackBuffers::StillData), 1u);  // the still buffer is kept for the next one

  EXPECT_FALSE(cam->SnapProcess());
  EXPECT_EQ(cam->snapInService.request.tag, 3u);
  EXPECT_EQ(cam->SnapMarkFrame(&f), 2);  // raw
  EXPECT_FALSE(cam->snapQueue.Pending());
}

TEST_F(SnapTest, ProcessingModeDecidesBetweenStreamAndStillGrab) {
  Start();
  SnapRequest raw{};
  raw.raw = 1;
  EXPECT_EQ(cam->RequestModeValue(raw), 1);  // no ISP on this model
  EXPECT_EQ(cam->StreamModeValue(), 1);
}

TEST_F(SnapTest, DeviceTriggerRules) {
  EXPECT_EQ(cam->Trigger(1), BRISOMATCAM_E_UNEXPECTED);  // not started
  Start();
  EXPECT_EQ(cam->Trigger(1), BRISOMATCAM_E_UNEXPECTED);  // video mode
  cam->triggerMode = 2;
  cam->triggerSource = 1;
  EXPECT_EQ(cam->Trigger(1), BRISOMATCAM_E_UNEXPECTED);  // external only
  cam->triggerMix = 1;
  EXPECT_EQ(cam->Trigger(2), BRISOMATCAM_S_OK);
  cam->triggerMix = 0;
  cam->triggerSource = 5;
  EXPECT_EQ(cam->Trigger(3), BRISOMATCAM_S_OK);
  auto calls = Device().CallsOf(23);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, "2");
  EXPECT_EQ(calls[1].args, "3");
  Device().FailSlot(23, BRISOMATCAM_E_FAIL);
  EXPECT_EQ(cam->Trigger(1), BRISOMATCAM_E_FAIL);
}

TEST(TriggerModels, SingleTriggerModelsTakeOneAtATime) {
  sim::SimRow row;
  row.row.model.flag |= MODEL_FLAG_TRIGGER_SINGLE;
  HVaskcam h = sim::OpenSim(row);
  sim::SimCamera* cam = sim::SimOf(h);
  cam->started = 1;
  cam->triggerMode = 1;
  EXPECT_EQ(cam->Trigger(2), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam->Trigger(1), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h);
}

TEST(TriggerModels, EmulatedTriggerSetsThePendingCountAndItsEvent) {
  sim::SimRow row;
  row.row.model.flag &= ~MODEL_FLAG_TRIGGER_SOFTWARE;
  HVaskcam h = sim::OpenSim(row);
  sim::SimCamera* cam = sim::SimOf(h);
  cam->started = 1;
  cam->triggerMode = 1;
  cam->callbacks.pull = NoPull;  // pull mode: a trigger discards the queued frames
  BackBuffer queued;
  queued.data = AllocFrame(64);
  cam->Back().push_backbuffer(BackBuffers::Video, queued);
  ASSERT_NE(cam->SoftwareTriggerEvent(), nullptr);
  EXPECT_EQ(cam->Trigger(3), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->pendingTriggers.load(), 3);
  EXPECT_TRUE(cam->SoftwareTriggerEvent()->Wait(0));
  EXPECT_EQ(cam->Trigger(0xFFFF), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->pendingTriggers.load(), kTriggerContinuous);
  EXPECT_EQ(cam->Trigger(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->pendingTriggers.load(), 0);
  EXPECT_EQ(cam->Back().Size(BackBuffers::Video), 0u);
  EXPECT_EQ(cam->Back().Size(BackBuffers::Free), 1u);
  EXPECT_TRUE(static_cast<sim::SimDevice*>(cam)->CallsOf(23).empty());
  Brisomatcam_Close(h);
}

TEST(TriggerSyncWait, AutomaticWaitFromExposure) {
  EXPECT_EQ(TriggerSyncWaitMs(250, 10000, 102, 4000), 250u);
  EXPECT_EQ(TriggerSyncWaitMs(0, 10000, 102, 4000), 4010u);
  EXPECT_EQ(TriggerSyncWaitMs(0, 0xFFFFFFFF, 0xFFFF, 5), 2814706816u + 5);
}

class TriggerSyncTest : public SnapTest {
 protected:
  void SetUp() override {
    SnapTest::SetUp();
    Start();
    cam->triggerMode = 1;
    cam->callbacks.pull = NoPull;
  }
  std::future<HRESULT> Run(unsigned waitMs) {
    return std::async(std::launch::async, [this, waitMs] { return cam->trigger_sync(waitMs, pixels, 24, 0, &header); });
  }
  port::ManualClock clock;
  port::ScopedClock scoped{clock};
  uint8_t pixels[64 * 48 * 3];
  VaskcamFrameHeader header{};
};

TEST_F(TriggerSyncTest, RefusesWithoutDataPullModeOrSoftwareTrigger) {
  EXPECT_EQ(cam->trigger_sync(0, nullptr, 24, 0, nullptr), BRISOMATCAM_E_POINTER);
  cam->callbacks.push1 = [](const void*, const BrisomatcamBitmapInfoHeader*, int, void*) {};
  EXPECT_EQ(cam->trigger_sync(0, pixels, 24, 0, nullptr), BRISOMATCAM_E_UNEXPECTED);
  cam->callbacks.push1 = nullptr;
  cam->triggerMode = 0;
  EXPECT_EQ(cam->trigger_sync(0, pixels, 24, 0, nullptr), BRISOMATCAM_E_UNEXPECTED);
  cam->triggerMode = 1;
  cam->running = 0;
  EXPECT_EQ(cam->trigger_sync(0, pixels, 24, 0, nullptr), BRISOMATCAM_E_UNEXPECTED);
}

TEST_F(TriggerSyncTest, TheNextFrameServesTheWaiter) {
  auto result = Run(kTriggerSyncForever);
  clock.AwaitWaiters(1);
  BackBuffer r;
  r.data = AllocFrame(RowStride(64, 24) * 48);
  std::memset(r.data, 0x3C, RowStride(64, 24) * 48);
  r.header.width = 64;
  r.header.height = 48;
  r.header.seq = 41;
  cam->Back().push_backbuffer(BackBuffers::Video, r);
  EXPECT_TRUE(TriggerSyncTakeFrame(*cam));  // instead of event 4
  EXPECT_EQ(result.get(), BRISOMATCAM_S_OK);
  EXPECT_EQ(header.seq, 41u);
  EXPECT_EQ(pixels[0], 0x3C);
  EXPECT_EQ(Device().CallsOf(23).size(), 1u);  // one trigger
  EXPECT_FALSE(TriggerSyncTakeFrame(*cam));    // disarmed
}

TEST_F(TriggerSyncTest, StopCancelsTheWait) {
  auto result = Run(kTriggerSyncForever);
  clock.AwaitWaiters(1);
  TriggerSyncCancel(*cam);  // as the thread stop does
  EXPECT_EQ(result.get(), kTriggerSyncCancelled);
}

TEST_F(TriggerSyncTest, ZeroCountTriggerCancelsTheWait) {
  auto result = Run(kTriggerSyncForever);
  clock.AwaitWaiters(1);
  EXPECT_EQ(cam->Trigger(0), BRISOMATCAM_S_OK);
  EXPECT_EQ(result.get(), kTriggerSyncCancelled);
}

TEST_F(TriggerSyncTest, TimeOutOnTheClockAnswersRpcTimeout) {
  auto result = Run(500);
  clock.AwaitWaiters(1);
  clock.AdvanceMs(499);
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  clock.AdvanceMs(1);
  EXPECT_EQ(result.get(), HRESULT(0x8001011F));
  EXPECT_FALSE(TriggerSyncTakeFrame(*cam));  // the next frame raises its event again
}

}  // namespace
}  // namespace bcam::test
