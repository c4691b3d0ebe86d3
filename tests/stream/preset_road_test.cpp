// Presets on a streaming camera, through the C interface and the camera's
// preset interface: a CKORVE06 over the simulated firmware, in RGB-gain
// mode at its default resolution. A preset captured with white-balance
// gains, black levels and exposure settings of its own, applied after they
// changed, brings the frames back to the references of the raw frames with
// those gains and levels, and every one of those settings reads back; the
// reset to defaults gives the frames of the default settings.
#include <gtest/gtest.h>

#include "camera/object/base_impl.h"
#include "camera/object/icam.h"
#include "camera/object/interface_ids.h"
#include "foundation/config/option_ids.h"
#include "stream/korve_scene_road.h"

namespace bcam::test {
namespace {

// The settings a case sets and reads back.
struct Settings {
  std::array<int, 3> wbGain;  // offsets, -127..127
  std::array<unsigned short, 3> black;
  unsigned expoTime;
  unsigned short gain;
  unsigned short target;
  unsigned short speed;
  int hz;
};

void Put(HVaskcam h, const Settings& s) {
  ASSERT_EQ(Brisomatcam_put_WhiteBalanceGain(h, s.wbGain.data()), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_put_BlackBalance(h, s.black.data()), BRISOMATCAM_S_OK);
  ASSERT_GE(Brisomatcam_put_ExpoTime(h, s.expoTime), 0);
  ASSERT_GE(Brisomatcam_put_ExpoAGain(h, s.gain), 0);
  ASSERT_GE(Brisomatcam_put_AutoExpoTarget(h, s.target), 0);
  ASSERT_GE(Brisomatcam_put_Speed(h, s.speed), 0);
  ASSERT_GE(Brisomatcam_put_HZ(h, s.hz), 0);
}

void ExpectReadBack(HVaskcam h, const Settings& s) {
  int gains[3] = {};
  ASSERT_EQ(Brisomatcam_get_WhiteBalanceGain(h, gains), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::vector<int>(gains, gains + 3), std::vector<int>(s.wbGain.begin(), s.wbGain.end()));
  unsigned short black[3] = {};
  ASSERT_EQ(Brisomatcam_get_BlackBalance(h, black), BRISOMATCAM_S_OK);
  EXPECT_EQ(std::vector<unsigned short>(black, black + 3), std::vector<unsigned short>(s.black.begin(), s.black.end()));
  unsigned t = 0;
  unsigned short g = 0, target = 0, speed = 0;
  int hz = -1;
  EXPECT_EQ(Brisomatcam_get_ExpoTime(h, &t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, s.expoTime);
  EXPECT_EQ(Brisomatcam_get_ExpoAGain(h, &g), BRISOMATCAM_S_OK);
  EXPECT_EQ(g, s.gain);
  EXPECT_EQ(Brisomatcam_get_AutoExpoTarget(h, &target), BRISOMATCAM_S_OK);
  EXPECT_EQ(target, s.target);
  EXPECT_EQ(Brisomatcam_get_Speed(h, &speed), BRISOMATCAM_S_OK);
  EXPECT_EQ(speed, s.speed);
  EXPECT_EQ(Brisomatcam_get_HZ(h, &hz), BRISOMATCAM_S_OK);
  EXPECT_EQ(hz, s.hz);
}

class PresetRoad : public KorveSceneRoad {
 protected:
  // The road of the scene with the settings' levels off the raw samples and
  // their gains on them, times the model's own gains.
  RoadScene With(const Settings& s) const {
    RoadScene road = road_;
    const std::array<uint32_t, 3> levels = {s.black[0], s.black[1], s.black[2]};
    road.scene = std::make_shared<LevelledScene>(scene_, levels);
    const ModelRow& row = *RowOf(model_);
    for (int c = 0; c < 3; ++c) road.look.wbGain[c] = row.wb_gain[c] * (s.wbGain[size_t(c)] + 128);
    return road;
  }
  // The last of a few frames delivered from now on are the reference's
  // (a frame in flight when the settings changed may carry the old ones).
  std::string SettledFramesAre(const RoadScene& road) {
    sink_.Arm(6);
    if (!sink_.Await()) return "no frames";
    const std::vector<uint8_t> want = ReferenceBytes(road);
    std::lock_guard<std::mutex> lock(sink_.mutex);
    for (size_t i = 3; i < sink_.frames.size(); ++i)
      if (sink_.frames[i] != want) return "frame " + std::to_string(i) + ": " + AgainstReference(sink_.frames[i], road);
    return {};
  }
  IPreset* Presets() {
    void* out = nullptr;
    EXPECT_EQ(reinterpret_cast<ICam*>(h_)->QueryInterface(IID_IPreset, &out), BRISOMATCAM_S_OK);
    return static_cast<IPreset*>(out);
  }

  std::shared_ptr<usbsim::SimScene> scene_;
};

std::vector<BrisomatcamChar> Text(const std::string& s) {
  std::vector<BrisomatcamChar> t(s.begin(), s.end());
  t.push_back(0);
  return t;
}

TEST_F(PresetRoad, ApplyingAPresetAndTheDefaultsGiveTheFramesOfTheirSettings) {
  const ModelRow& row = *RowOf(FindModelByPid(0x6801));
  scene_ = std::make_shared<HalvesScene>(row.bayer, std::array<uint32_t, 3>{170, 140, 110},
                                         std::array<uint32_t, 3>{80, 110, 140});
  const HVaskcam h = Open(scene_, 1, row.default_res);
  ASSERT_EQ(Brisomatcam_put_AutoExpoEnable(h, 0), BRISOMATCAM_S_OK);
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  IPreset* presets = Presets();
  ASSERT_NE(presets, nullptr);

  const Settings lab = {{-40, 0, -20}, {10, 6, 14}, 30000, 200, 90, 2, 1};
  const Settings other = {{0, -30, 0}, {0, 0, 0}, 12000, 120, 150, 4, 0};
  Put(h, lab);
  ASSERT_EQ(presets->add_Preset(Text("lab").data()), 0);
  EXPECT_EQ(presets->get_PresetCount(), 1);
  Put(h, other);
  EXPECT_EQ(SettledFramesAre(With(other)), "");

  ASSERT_EQ(presets->apply_Preset(0), BRISOMATCAM_S_OK);
  ExpectReadBack(h, lab);
  EXPECT_EQ(SettledFramesAre(With(lab)), "");

  // The defaults: neutral gains, no levels, the model's exposure, gain,
  // target and speed, the default light frequency; still streaming.
  ASSERT_EQ(Brisomatcam_put_Option(h, OPTION_FACTORY, 0), BRISOMATCAM_S_OK);
  EXPECT_EQ(object_->started.load(), 1);
  const Settings defaults = {{0, 0, 0}, {0, 0, 0}, row.expo_def, row.gain_def, 120, row.speed_def, 2};
  ExpectReadBack(h, defaults);
  EXPECT_EQ(SettledFramesAre(With(defaults)), "");
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
