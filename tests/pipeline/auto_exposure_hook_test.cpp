// The auto-exposure hook against a scripted controller: nothing while off,
// the idle and call branches, the settling counter and the events.
#include <gtest/gtest.h>

#include <vector>

#include "pipeline/exposure/auto_exposure.h"
#include "pipeline_fixture.h"

namespace bcam::test {
namespace {

struct Script {
  struct Step {
    uint32_t time;
    uint16_t gain;
    int32_t status;
    int event;
  };
  std::vector<Step> steps;
  size_t next = 0;
  int runs = 0;
};

TEST(AutoExposureHook, IdleAndCallBranches) {
  auto row = MakeRow(0);
  row->ae_step = 3;
  PLConfigTV7 c = MakeConfig(*row, PIXELFORMAT_RAW8, kPlOutputRgb24, 8, 4);
  std::vector<int16_t> applied;
  std::vector<uint32_t> events;
  c.callbacks.exposure = [&](int16_t g) { applied.push_back(g); };
  c.callbacks.event = [&](uint32_t code, uint32_t, const void*) { events.push_back(code); };
  auto p = NewPipeline<uint8_t>(c);
  Script script;
  Pipeline<uint8_t>& pl = *p;
  p->aeController = [&script, &pl](const uint8_t*, const PlRect*, const VaskcamFrameHeader*, uint32_t) {
    ++script.runs;
    const Script::Step s = script.steps[script.next++];
    std::lock_guard<std::mutex> lock(pl.ae.lock);
    pl.settings.expoTime = s.time;
    pl.settings.aGain = s.gain;
    pl.ae.status = s.status;
    return s.event;
  };
  const std::vector<uint8_t> frame(32, 0);

  // Off: the controller is not asked and nothing is logged.
  p->settings.aeEnable = 0;
  {
    LogCapture log;
    PL_AutoExposure(*p, frame.data(), nullptr, nullptr, 0);
    EXPECT_EQ(script.runs, 0);
    EXPECT_TRUE(log.Lines().empty());
  }

  p->settings.aeEnable = 1;
  p->expoTime = 1000;
  p->aGain = 100;
  script.steps = {{1000, 100, 1, 0}, {2000, 150, 1, 0}, {2000, 150, 0, kAeEventStable}};
  LogCapture log;
  PL_AutoExposure(*p, frame.data(), nullptr, nullptr, 0);  // unchanged: idle, no callback
  EXPECT_TRUE(applied.empty());
  p->ae.step = 5;
  PL_AutoExposure(*p, frame.data(), nullptr, nullptr, 0);  // changed: the camera is told
  EXPECT_EQ(applied, (std::vector<int16_t>{150}));
  EXPECT_EQ(p->expoTime, 2000u);
  EXPECT_EQ(p->ae.step, 0);
  PL_AutoExposure(*p, frame.data(), nullptr, nullptr, 0);  // idle, the controller came to rest
  EXPECT_EQ(p->ae.step, 2);                             // the next frame is usable
  EXPECT_EQ(applied.size(), 1u);
  EXPECT_EQ(events, (std::vector<uint32_t>{13}));
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "PL_AutoExposure: idle, 1000, 100");
  EXPECT_EQ(lines[1], "PL_AutoExposure: call, new = 2000, 150, old = 1000, 100");

  // A correction capture keeps the controller out.
  p->dfcCapture = 1;
  PL_AutoExposure(*p, frame.data(), nullptr, nullptr, 0);
  EXPECT_EQ(script.runs, 3);
}

}  // namespace
}  // namespace bcam::test
