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

const sim::SimRow* g_dataRow = nullptr;
HVaskcam g_dataOpened = nullptr;
constexpr unsigned long long kBlackLevelFlag = 1ull << 22;
constexpr unsigned long long kPreciseFrameRateFlag = 1ull << 38;

unsigned EnumDataSim(VaskcamDeviceV2* table) {
  std::memset(&table[0], 0, sizeof table[0]);
  std::strcpy(table[0].displayname, "SimCam");
  std::strcpy(table[0].id, "sim-1");
  table[0].model = g_dataRow->Model();
  return 1;
}

HVaskcam OpenDataSim(const BrisomatcamChar*) {
  g_dataOpened = sim::OpenSim(*g_dataRow);
  if (g_dataOpened != nullptr) sim::SimOf(g_dataOpened)->SetReadWait(20000);
  return g_dataOpened;
}

SdkFunctions DataSimTable() {
  SdkFunctions t;
#define DATA_SIM_BIND(name) t.name = &::Brisomatcam_##name;
  BRISOMATLITE_SDK_PREFIXED(DATA_SIM_BIND)
#undef DATA_SIM_BIND
  t.DllEnumCamera = &EnumDataSim;
  t.Open = &OpenDataSim;
  t.HotPlug = nullptr;
  return t;
}

class AppSimData : public ::testing::Test {
 protected:
  void SetUp() override {
    row_.row.model.flag |= kBlackLevelFlag | kPreciseFrameRateFlag;
    g_dataRow = &row_;
    KJLibLoader::instance().useSdk(DataSimTable());
    ScriptedUvc::install();
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    dock_ = window_->ctrlPanel();
  }
  void TearDown() override {
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetUvcManagerFactory({});
    g_dataOpened = nullptr;
    g_dataRow = nullptr;
  }
  KjUCamera* OpenByClick() {
    for (KjLabel* label : dock_->camListPanel()->findChildren<KjLabel*>()) {
      if (label->text() == QStringLiteral("SimCam") && !label->isHidden()) {
        QTest::mouseClick(label, Qt::LeftButton);
        return qobject_cast<KjUCamera*>(dock_->camera());
      }
    }
    return nullptr;
  }
  int Option(unsigned option) const {
    int v = -1;
    EXPECT_GE(Brisomatcam_get_Option(g_dataOpened, option, &v), 0) << option;
    return v;
  }

  sim::SimRow row_;
  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  std::unique_ptr<MainWindow> window_;
  KjCtrlPanel* dock_ = nullptr;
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
