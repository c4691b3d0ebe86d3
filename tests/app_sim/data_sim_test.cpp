// The black level, the precise frame rate and the bandwidth share, which no
// model of the runner has: the in-process simulated camera's row given the
// black-level and precise-frame-rate flags, bound into the loader table
// with the SDK's own functions; what the panels show and set reads back
// from the SDK the same.
#include <gtest/gtest.h>

#include <cstring>

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "app_sim/sim_app_fixture.h"
#include "app_test_support.h"
#include "brisomatcam.h"
#include "camera/sdk_camera.h"
#include "panels/black/blacklevel_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/frame/frame_panel.h"
#include "panels/framework/label.h"
#include "peers/sim/sim_camera.h"
#include "scripted_uvc.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace {

using namespace bcam;

constexpr unsigned long long kBlackLevelFlag = 1ull << 22;
constexpr unsigned long long kPreciseFrameRateFlag = 1ull << 38;

class AppSimData : public SimAppTest {
 protected:
  void SetUp() override {
    row_.row.model.flag |= kBlackLevelFlag | kPreciseFrameRateFlag;
    SimAppTest::SetUp();
  }
  int Option(unsigned option) const {
    int v = -1;
    EXPECT_GE(Brisomatcam_get_Option(opened_, option, &v), 0) << option;
    return v;
  }
};

TEST_F(AppSimData, BlackLevelPreciseFrameRateAndBandwidthReadBackAsThePanelsShow) {
  ASSERT_TRUE(WaitFor([&] { return !dock_->camListPanel()->getCamList().isEmpty(); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 10000));

  auto* level = static_cast<KjBlackLevelPanel*>(dock_->panel(PanelRole::BlackLevel));
  ASSERT_TRUE(level->isVisibleTo(dock_));
  EXPECT_EQ(level->slider()->value(), Option(BRISOMATCAM_OPTION_BLACKLEVEL));
  EXPECT_EQ(level->slider()->maximum(), 31);
  level->slider()->setValue(5);
  EXPECT_EQ(Option(BRISOMATCAM_OPTION_BLACKLEVEL), 5);
  EXPECT_EQ(level->valueLabel()->text(), QStringLiteral("5"));

  auto* frame = static_cast<KjFramePanel*>(dock_->panel(PanelRole::Frame));
  ASSERT_TRUE(frame->isVisibleTo(dock_));
  QSlider* rate = frame->preciseFrameRateSlider;
  ASSERT_FALSE(rate->isHidden());  // the precise form
  EXPECT_EQ(rate->minimum(), Option(BRISOMATCAM_OPTION_MIN_PRECISE_FRAMERATE));
  EXPECT_EQ(rate->maximum(), Option(BRISOMATCAM_OPTION_MAX_PRECISE_FRAMERATE));
  EXPECT_EQ(rate->value(), Option(BRISOMATCAM_OPTION_PRECISE_FRAMERATE));
  const int target = (rate->minimum() + rate->maximum()) / 2;
  rate->setValue(target == rate->value() ? target + 1 : target);
  EXPECT_EQ(Option(BRISOMATCAM_OPTION_PRECISE_FRAMERATE), rate->value());
  EXPECT_EQ(frame->frameRateValueLabel->text(), QString::number(rate->value() / 10.0, 'g', 6));

  ASSERT_FALSE(frame->bandwidthSlider->isHidden());
  EXPECT_EQ(frame->bandwidthSlider->value(), Option(BRISOMATCAM_OPTION_BANDWIDTH));
  frame->bandwidthSlider->setValue(60);
  EXPECT_EQ(Option(BRISOMATCAM_OPTION_BANDWIDTH), 60);
}

}  // namespace
