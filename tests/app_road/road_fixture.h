// The fixture of the roads through the runner's simulated camera: the SDK
// the runner built bound into the loader table, the main window, opening
// the listed camera once it shows frames (or with a steady picture), waiting
// for frames and reading the scene's patches off the live view.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include <QCheckBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "camera/sdk_camera.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/framework/label.h"
#include "peers/usb_sim/sim_scene.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "views/video_view.h"

using ScenePatches = std::array<bcam::usbsim::SceneColour, bcam::usbsim::SimScene::kPatches>;

class SimRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = LoadLibraries(QFileInfo(QStringLiteral(APP_SDK_FILE)).absolutePath());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->resize(1400, 1000);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    dock_ = window_->ctrlPanel();
  }
  void TearDown() override { window_.reset(); }

  // A click on the listed camera; it once it shows frames.
  KjUCamera* OpenListed() {
    KjUCamera* camera = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] {
          for (KjLabel* label : dock_->camListPanel()->findChildren<KjLabel*>()) {
            if (!label->isHidden() && label->text().startsWith(QStringLiteral("Brisomat"))) {
              QTest::mouseClick(label, Qt::LeftButton);
              camera = qobject_cast<KjUCamera*>(dock_->camera());
              return camera != nullptr;
            }
          }
          return false;
        },
        10000));
    if (!camera) return nullptr;
    EXPECT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 30000));
    return camera;
  }
  // The listed camera, the live view at 100 % and auto exposure off: the
  // picture holds still between two looks.
  KjUCamera* OpenSteady() {
    KjUCamera* camera = OpenListed();
    if (!camera) return nullptr;
    if (auto* view = qobject_cast<KjVideoView*>(window_->videoView())) view->setScale(1.0);
    if (dock_->exposurePanel()->isAutoExp()) dock_->exposurePanel()->aeCheckBox()->click();
    EXPECT_FALSE(dock_->exposurePanel()->isAutoExp());
    return camera;
  }
  const SdkFunctions& sdk() const { return KJLibLoader::instance().sdk(); }
  HVaskcam handle() const { return qobject_cast<KjUCamera*>(dock_->camera())->handle(); }
  // Frames shown after now, so that a change the SDK took is in them.
  void WaitFrames(unsigned n) {
    auto* camera = qobject_cast<KjUCamera*>(dock_->camera());
    const unsigned long long before = camera->framesShown();
    ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= before + n; }, 60000));
  }

  // The live view's picture as 24-bit RGB, and a scene view of such a
  // picture (rows top-down, R, G, B), which must outlive the view.
  QImage LiveImage() const {
    auto* view = qobject_cast<KjVideoView*>(window_->videoView());
    return view ? view->image().convertToFormat(QImage::Format_RGB888) : QImage();
  }
  static bcam::usbsim::SceneView SceneOf(const QImage& rgb) {
    return {
        rgb.constBits(), uint32_t(rgb.width()), uint32_t(rgb.height()), size_t(rgb.bytesPerLine()), 3, 1, false, false};
  }
  // The scene's patches as a 24-bit RGB picture shows them.
  static ScenePatches PatchesOf(const QImage& rgb) {
    const bcam::usbsim::SceneView seen = SceneOf(rgb);
    ScenePatches out{};
    for (unsigned i = 0; i < bcam::usbsim::SimScene::kPatches; ++i) out[i] = bcam::usbsim::ReadScenePatch(seen, i);
    return out;
  }
  // The patches of the live view's picture, read after mirroring it back.
  ScenePatches ReadLive(bool mirrorX = false, bool mirrorY = false) const {
    return PatchesOf(LiveImage().mirrored(mirrorX, mirrorY));
  }

  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  std::unique_ptr<MainWindow> window_;
  KjCtrlPanel* dock_ = nullptr;
};
