// The 16-bit runs through the camera object: a test-only 12-bit unit over
// the simulated firmware, colour and monochrome, streams by pull and by push
// in each of its 16-bit and 8-bit output forms and as raw output, and snaps
// a still at its largest resolution while streaming; every frame is checked
// against the scene its sensor drew (support/whole_road.h).
#include <gtest/gtest.h>

#include "scene/deep_unit.h"
#include "support/whole_road.h"

namespace bcam::scenetest {
namespace {

struct DeepCase {
  bool mono;
  std::vector<unsigned> outputs;
  friend void PrintTo(const DeepCase& c, std::ostream* os) { *os << (c.mono ? "monochrome" : "colour"); }
};

class DeepRoad : public testing::TestWithParam<DeepCase> {};

TEST_P(DeepRoad, FramesEqualTheReferencesOfTheSensorsFrames) {
  DeepUnit unit(GetParam().mono);
  ASSERT_NE(unit.Open(), nullptr);
  test::HostSdk sdk = test::HostSdk::Linked();
  test::RoadPlan plan;
  plan.scene.scene = unit.scene;
  plan.outputs = GetParam().outputs;
  plan.frames = 3;
  test::DriveWholeRoad(sdk, unit.h, unit.row.Model(), plan);
}

INSTANTIATE_TEST_SUITE_P(Units, DeepRoad,
                         testing::Values(DeepCase{false, {BRISOMATCAM_RGB_RGB48, BRISOMATCAM_RGB_RGB24}},
                                         DeepCase{true, {BRISOMATCAM_RGB_RGB24, BRISOMATCAM_RGB_GRAY16}}),
                         [](const testing::TestParamInfo<DeepCase>& info) {
                           return std::string(info.param.mono ? "Mono12" : "Colour12");
                         });

}  // namespace
}  // namespace bcam::scenetest
