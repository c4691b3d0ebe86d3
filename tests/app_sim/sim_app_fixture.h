// The fixture of the application over the in-process simulated camera
// (tests/peers/sim): one camera "SimCam" listed by the SDK's own functions
// bound into the loader table, the main window, and the open by a click.
// A test adjusts row_ (the model's flags) before SetUp binds it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "brisomatcam.h"
#include "camera/sdk_camera.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/label.h"
#include "peers/sim/sim_camera.h"
#include "scripted_uvc.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"
#include "shell/startup.h"

class SimAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Current() = this;
    KJLibLoader::instance().useSdk(Table());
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
    Current() = nullptr;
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

  bcam::sim::SimRow row_;
  HVaskcam opened_ = nullptr;  // the handle the SDK's open gave
  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  std::unique_ptr<MainWindow> window_;
  KjCtrlPanel* dock_ = nullptr;

 private:
  static SimAppTest*& Current() {
    static SimAppTest* current = nullptr;
    return current;
  }
  static unsigned Enum(VaskcamDeviceV2* table) {
    std::memset(&table[0], 0, sizeof table[0]);
    std::strcpy(table[0].displayname, "SimCam");
    std::strcpy(table[0].id, "sim-1");
    table[0].model = Current()->row_.Model();
    return 1;
  }
  static HVaskcam Open(const BrisomatcamChar*) {
    HVaskcam h = bcam::sim::OpenSim(Current()->row_);
    if (h != nullptr) bcam::sim::SimOf(h)->SetReadWait(20000);  // 50 frames a second
    Current()->opened_ = h;
    return h;
  }
  // The SDK's exports; the list and the open give the simulated camera.
  static SdkFunctions Table() {
    SdkFunctions t;
#define SIM_APP_BIND(name) t.name = &::Brisomatcam_##name;
    BRISOMATLITE_SDK_PREFIXED(SIM_APP_BIND)
#undef SIM_APP_BIND
    t.DllEnumCamera = &Enum;
    t.Open = &Open;
    t.HotPlug = nullptr;
    return t;
  }
};
