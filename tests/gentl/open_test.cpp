// The open of a GenTL camera object: one open camera per interface, a
// second open refused after three seconds on the clock, and a refused open
// that gives back nothing it did not take.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "discovery_fixture.h"
#include "models/feature_cam/cti_impl.h"
#include "port/clock.h"

namespace bcam::test {
namespace {

TEST(GentlOpen, ASecondOpenOfTheInterfaceIsBusyAfterThreeSecondsAndARefusedOneReleasesNothing) {
  port::ManualClock clock;
  port::ScopedClock scoped(clock);
  Bench b;
  b.Interface("IF0", "CXP");
  b.Camera(0, "devA", UniqueModel("OpenCam"), "C", "SN1");
  b.Load();
  b.Pass();
  const std::shared_ptr<CtiCam> record = CtiFind(b.Manager(), "^0^devA");
  ASSERT_TRUE(record);

  auto first = std::make_unique<CtiImpl>(record, record->Model());
  ASSERT_EQ(first->bOpen(FrontBufferExchange()), BRISOMATCAM_S_OK);
  EXPECT_EQ(b.Sim().Calls({"IFOpenDevice(IF0, devA"}).back(), "IFOpenDevice(IF0, devA, 4)");

  {
    CtiImpl second(record, record->Model());
    auto open = std::async(std::launch::async, [&] { return second.bOpen(FrontBufferExchange()); });
    // The clock moves a millisecond at a time until the open gives up (for
    // as long as it takes: the open's thread may start its wait late on a
    // loaded machine); it started at 0, so the time it answered is at least
    // its wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; open.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
                    std::chrono::steady_clock::now() < end;
         ++i) {
      clock.AdvanceMs(1);
      if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(open.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_GE(port::NowMs(), 3000);
    EXPECT_EQ(open.get(), BRISOMATCAM_E_BUSY);
  }  // the refused object closes here
  EXPECT_EQ(record->Interface()->busy.Count(), 0) << "the first camera still holds the interface";

  first.reset();
  EXPECT_EQ(record->Interface()->busy.Count(), 1);
  CtiImpl third(record, record->Model());
  EXPECT_EQ(third.bOpen(FrontBufferExchange()), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
