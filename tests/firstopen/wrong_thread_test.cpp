// Operations that stop or restart the stream refuse the camera's own
// threads: the wrong-thread guard seen from a push callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "peers/sim/sim_camera.h"

namespace bcam::test {
namespace {

// Holds 1 until a callback has stored its result; the wait loop in the test ends on any other
// value.
std::atomic<int64_t> g_inside{1};

void BRISOMATCAM_CALL OnFrame(const void*, const VaskcamFrameHeader*, int, void* ctx) {
  // ctx is the BaseImpl given to the start call, so the guard is asked on the thread delivering
  // the frame; each later frame overwrites the result.
  g_inside.store(static_cast<BaseImpl*>(ctx)->CheckWrongThread());
}

TEST(WrongThread, RefusedInsideTheFrameCallbackOnlyWhileRunning) {
  sim::SimRow row;
  HVaskcam h = sim::OpenSim(row);
  ASSERT_NE(h, nullptr);
  BaseImpl* cam = BaseImpl::FromHandle(h);
  EXPECT_EQ(cam->CheckWrongThread(), BRISOMATCAM_S_OK);
  g_inside.store(1);
  ASSERT_EQ(Brisomatcam_StartPushModeV4(h, &OnFrame, cam, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->CheckWrongThread(), BRISOMATCAM_S_OK) << "the caller's own thread";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // If no frame arrives, the loop gives up after 20 seconds and the 1 left in g_inside fails the
  // check below instead of hanging the test.
  while (g_inside.load() == 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(g_inside.load(), int64_t(BRISOMATCAM_E_WRONG_THREAD));
  Brisomatcam_Stop(h);
  Brisomatcam_Close(h);
}

}  // namespace
}  // namespace bcam::test
