// The auto-exposure controller on a pipeline, in a closed loop with a scene
// whose brightness follows the exposure time and gain the camera applied,
// one frame late; and its single rules on hand-set states.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "pipeline/exposure/ae_controller.h"
#include "pipeline/exposure/anti_flicker.h"
#include "pipeline/exposure/auto_exposure.h"
#include "pipeline/pipeline_fixture.h"

namespace bcam::test {
namespace {

constexpr int32_t kSide = 40;

bool HasLine(const LogCapture& log, const std::string& text) {
  for (const std::string& line : log.Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// A camera with a pipeline whose controller runs on uniform frames of the
// scene's brightness: brightness = min(255, scale x time x gain / 100) for
// the time and gain the camera applied, which the frames show from the
// second frame after the change on.
class AeLoop {
 public:
  AeLoop(uint8_t policy, uint8_t frequency, double scale, uint32_t time, uint16_t gain)
      : row_(MakeRow(0)), scale_(scale) {
    row_->ae_step = 3;
    config_ = MakeConfig(*row_, PIXELFORMAT_RAW8, kPlOutputRgb24, kSide, kSide);
    config_.exposureRange = range_;
    config_.callbacks.exposure = [this](int16_t g) { Apply(g); };
    config_.callbacks.event = [this](uint32_t code, uint32_t, const void*) { events.push_back(code); };
    p_ = NewPipeline<uint8_t>(config_);
    PlSettings& s = p_->settings;
    s.aeEnable = 1;
    s.aeTarget = 120;
    s.aePolicy = policy;
    s.lightFrequency = frequency;
    s.aeThreshold = s.aeThldTrigger = 5;
    s.expoTime = time;
    s.aGain = gain;
    p_->ae.threshold = 5;
    p_->ae.timeMin = 1000;
    p_->ae.timeMax = 350000;
    p_->ae.gainMin = 100;
    p_->ae.gainMax = 300;
    p_->expoTime = time;
    p_->aGain = int16_t(gain);
    shown_ = applied_ = {time, gain};
  }

  Pipeline<uint8_t>& P() { return *p_; }
  int32_t Brightness() const { return int32_t(std::min(255.0, scale_ * shown_.time * shown_.gain / 100.0)); }
  void SetScale(double scale) { scale_ = scale; }

  // One frame through the hook; the events it raised.
  std::vector<uint32_t> Frame() {
    events.clear();
    const std::vector<uint8_t> frame(size_t(kSide) * kSide, uint8_t(Brightness()));
    PL_AutoExposure(*p_, frame.data(), nullptr, nullptr, 0);
    shown_ = applied_;  // the frame after this one shows what was applied now
    return events;
  }

  size_t changes = 0;
  std::vector<uint32_t> events;

 private:
  struct Applied {
    uint32_t time;
    uint32_t gain;
  };
  void Apply(int16_t gain) {
    ++changes;
    const PlSettings& s = p_->settings;
    applied_ = {AntiFlickerExpoTime(s.expoTime, s.lightFrequency, p_->expoMax, nullptr), uint32_t(uint16_t(gain))};
  }

  std::unique_ptr<ModelRow> row_;
  uint32_t range_[3] = {100, 1000000, 10000};
  PLConfigTV7 config_;
  PipelinePtr<uint8_t> p_;
  double scale_;
  Applied shown_{}, applied_{};
};

// Runs until the first event 13; the frame count, or -1.
int RunToStable(AeLoop& loop, int frames) {
  for (int i = 0; i < frames; ++i)
    for (uint32_t e : loop.Frame())
      if (e == 13) return i;
  return -1;
}

struct LoopCase {
  uint8_t policy;
  double scale;
  uint32_t time;
  uint16_t gain;
};

// Scenes each policy can reach at every light frequency: time only at
// 50000 us (a whole number of periods at 50 and 60 Hz); time first between
// two periods, so that its gain stage finishes; gain only at 250; gain first
// at the shortest time.
constexpr LoopCase kLoops[] = {
    {0, 0.0024, 10000, 100},
    {1, 0.0027, 10000, 100},
    {2, 0.0024, 20000, 100},
    {3, 0.006, 10000, 100},
};

TEST(AeClosedLoop, EveryPolicyAndLightFrequencyConvergesAndStays) {
  for (const LoopCase& c : kLoops) {
    for (uint8_t frequency : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
      SCOPED_TRACE(testing::Message() << "policy " << int(c.policy) << ", frequency " << int(frequency));
      AeLoop loop(c.policy, frequency, c.scale, c.time, c.gain);
      ASSERT_GE(RunToStable(loop, 300), 0) << "brightness " << loop.Brightness();
      EXPECT_LT(std::abs(loop.Brightness() - 120), 5);
      EXPECT_EQ(loop.P().ae.stable, 1);
      const size_t changes = loop.changes;
      for (int i = 0; i < 30; ++i) EXPECT_EQ(loop.Frame(), (std::vector<uint32_t>{13}));
      EXPECT_EQ(loop.changes, changes);
      if (frequency != 2 && c.policy != 2) {
        // A whole number of light periods (60 Hz: k x 25000 / 3).
        const uint32_t t = loop.P().settings.expoTime;
        const uint32_t k = frequency == 1 ? (t + 5000) / 10000 : (t * 3 + 12500) / 25000;
        EXPECT_EQ(t, frequency == 1 ? k * 10000 : k * 25000 / 3);
      }
    }
  }
}

TEST(AeClosedLoop, FollowsAStepOfTheScene) {
  AeLoop loop(1, 1, 0.0027, 10000, 100);
  ASSERT_GE(RunToStable(loop, 300), 0);
  loop.SetScale(0.0027 * 2.5);  // the light comes up
  for (int i = 0; i < 3; ++i) loop.Frame();
  EXPECT_EQ(loop.P().ae.stable, 0);
  ASSERT_GE(RunToStable(loop, 300), 0);
  EXPECT_LT(std::abs(loop.Brightness() - 120), 5);
  loop.SetScale(0.0027 / 3);  // and goes down
  ASSERT_GE(RunToStable(loop, 300), 0);
  EXPECT_LT(std::abs(loop.Brightness() - 120), 5);
}

TEST(AeClosedLoop, OnceModeEndsWithStableOrUnstable) {
  {
    AeLoop loop(1, 1, 0.0027, 10000, 100);
    loop.P().settings.aeEnable = 2;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 300 && seen.empty(); ++i) seen = loop.Frame();
    EXPECT_EQ(seen, (std::vector<uint32_t>{13}));
    EXPECT_EQ(loop.P().settings.aeEnable, 0);
  }
  // Too dark for the longest time at the highest gain, and too bright for
  // the shortest at the lowest.
  for (double scale : {0.000001, 1.0}) {
    AeLoop loop(1, 1, scale, 10000, 100);
    loop.P().settings.aeEnable = 2;
    std::vector<uint32_t> seen;
    for (int i = 0; i < 300 && seen.empty(); ++i) seen = loop.Frame();
    EXPECT_EQ(seen, (std::vector<uint32_t>{14})) << scale;
    EXPECT_EQ(loop.P().settings.aeEnable, 0);
    EXPECT_TRUE(loop.Frame().empty());  // off now
  }
}

// ---- Single rules on a hand-set state ----

struct StepFixture {
  PlSettings s{};
  PlAeControl ae;
  AeEnvironment env;
  StepFixture() {
    s.aeEnable = 1;
    s.aeTarget = 120;
    s.aePolicy = 0;
    s.lightFrequency = 2;
    s.aeThreshold = s.aeThldTrigger = 5;
    s.expoTime = 20000;
    s.aGain = 100;
    ae.threshold = 5;
    ae.timeMin = 1000;
    ae.timeMax = 100000;
    ae.gainMin = 100;
    ae.gainMax = 400;
    ae.step = 100;  // settled
    env.exposureLimit = 1000000;
    env.settleFrames = 3;
  }
  int Step(int32_t b) { return AeControllerStep(s, ae, env, b); }
};

TEST(AeStep, WithinTheThresholdIsStableAndChangesNothing) {
  for (int32_t b : {116, 120, 124}) {
    StepFixture f;
    EXPECT_EQ(f.Step(b), kAeStepStable) << b;
    EXPECT_EQ(f.s.expoTime, 20000u);
    EXPECT_EQ(f.s.aGain, 100);
  }
  StepFixture f;
  EXPECT_EQ(f.Step(125), kAeStepTaken);
  // Brightness 0 counts as 1: a target of 5 with threshold 5 is met by 1.
  StepFixture dark;
  dark.s.aeTarget = 5;
  EXPECT_EQ(dark.Step(0), kAeStepStable);
}

TEST(AeStep, OverExposureStartsAbove230) {
  for (int32_t b : {230, 231}) {
    StepFixture f;
    f.s.overExposure = 0;
    f.s.aePolicy = 1;
    f.s.aGain = 200;
    f.ae.threshold = 9;  // in use after convergence; over-exposure returns to 5
    LogCapture log;
    EXPECT_EQ(f.Step(b), kAeStepTaken);
    const bool over = b > 230;
    EXPECT_EQ(HasLine(log, "AutoExposure: over exposure, nBri = 231"), over);
    if (over) {
      // Policy 0 of over-exposure: straight down to the shortest time and lowest gain.
      EXPECT_EQ(f.s.expoTime, 1000u);
      EXPECT_EQ(f.s.aGain, 100);
      EXPECT_EQ(f.ae.threshold, 5);
    } else {
      // A plain step: the gain folded into the time first.
      EXPECT_EQ(f.s.expoTime, 40000u);
      EXPECT_EQ(f.s.aGain, 100);
    }
  }
}

TEST(AeStep, FramesOfTheOldSettingsAreSkippedUntilTheStepCount) {
  StepFixture f;
  f.ae.step = 0;  // the hook has just reported a change
  EXPECT_EQ(f.Step(60), kAeStepSkipped);
  EXPECT_EQ(f.Step(60), kAeStepSkipped);
  EXPECT_EQ(f.Step(60), kAeStepTaken);  // the third frame shows the new settings
  EXPECT_EQ(f.s.expoTime, 40000u);
  // A model without a step uses the next frame.
  StepFixture g;
  g.env.settleFrames = 0;
  g.ae.step = 0;
  EXPECT_EQ(g.Step(60), kAeStepTaken);
}

TEST(AeStep, FullDampingKeepsTheOldValuesAndOnlyRequantises) {
  StepFixture f;
  f.s.expoTimeDamp = 1000;
  f.s.lightFrequency = 1;
  f.s.expoTime = 20000;
  EXPECT_EQ(f.Step(60), kAeStepTaken);
  EXPECT_EQ(f.s.expoTime, 20000u);
  StepFixture half;
  half.s.expoTimeDamp = 500;
  EXPECT_EQ(half.Step(60), kAeStepTaken);
  EXPECT_EQ(half.s.expoTime, 30000u);  // halfway to the undamped 40000
}

TEST(AeStep, ATimeOffThePeriodGridIsSnappedFirst) {
  StepFixture f;
  f.s.lightFrequency = 1;
  f.s.expoTime = 23000;
  EXPECT_EQ(f.Step(60), kAeStepTaken);
  EXPECT_EQ(f.s.expoTime, 20000u);
  EXPECT_EQ(f.ae.status, 0);
}

TEST(AeQuantisation, FiftyAndSixtyHertz) {
  EXPECT_EQ(AntiFlickerExpoTime(14999, 1, 1000000, nullptr), 10000u);
  EXPECT_EQ(AntiFlickerExpoTime(15000, 1, 1000000, nullptr), 20000u);
  EXPECT_EQ(AntiFlickerExpoTime(15000, 1, 19999, nullptr), 10000u);
  for (uint32_t t : {2u, 100u, 4166u}) EXPECT_EQ(AntiFlickerExpoTime(t, 0, 1000000, nullptr), 8333u) << t;
  for (uint32_t k = 1; k <= 12; ++k) {
    const uint32_t exact = k * 25000 / 3;
    EXPECT_EQ(AntiFlickerExpoTime(exact, 0, 1000000, nullptr), exact) << k;
    EXPECT_EQ(AntiFlickerExpoTime(exact + 3000, 0, 1000000, nullptr), exact) << k;
  }
}

}  // namespace
}  // namespace bcam::test
