// The control dock's tests: a main window over the fake SDK, the scripted
// UVC manager and, when a test asks, the network library's stand-in.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "base/message_box.h"
#include "fake_sdk.h"
#include "nam_sim.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/label.h"
#include "scripted_uvc.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"
#include "shell/startup.h"

// The stand-in's own exports, from the library the loader opened.
struct NamSim {
  void (*Reset)() = nullptr;
  void (*Add)(const char*, const char*, unsigned) = nullptr;
  void (*Remove)(const char*) = nullptr;
  void (*AnswerCount)(int, int) = nullptr;
  void (*RefuseOpen)(int) = nullptr;
  void (*Fire)(unsigned, unsigned) = nullptr;
  int (*OpenCount)() = nullptr;
};

class DockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeSdk::instance().bind();
    uvc_ = ScriptedUvc::install();
    KJLibLoader::instance().useNam(nullptr);
  }
  void TearDown() override {
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KJLibLoader::instance().useNam(nullptr);
    SetUvcManagerFactory({});
  }

  // Loads the stand-in as the network library (before the window).
  void LoadNamSim() {
    ASSERT_TRUE(
        CopyFileAs(QStringLiteral(APP_NAM_SIM), programFolder_.path(), QLatin1String(KJLibLoader::kNamFileName)));
    ASSERT_TRUE(KJLibLoader::instance().loadNam(programFolder_.path()).isEmpty());
    const QByteArray path =
        (programFolder_.path() + QLatin1Char('/') + QLatin1String(KJLibLoader::kNamFileName)).toLocal8Bit();
    void* lib = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    nam_.Reset = reinterpret_cast<void (*)()>(dlsym(lib, "NamsimTest_Reset"));
    nam_.Add = reinterpret_cast<void (*)(const char*, const char*, unsigned)>(dlsym(lib, "NamsimTest_Add"));
    nam_.Remove = reinterpret_cast<void (*)(const char*)>(dlsym(lib, "NamsimTest_Remove"));
    nam_.AnswerCount = reinterpret_cast<void (*)(int, int)>(dlsym(lib, "NamsimTest_AnswerCount"));
    nam_.RefuseOpen = reinterpret_cast<void (*)(int)>(dlsym(lib, "NamsimTest_RefuseOpen"));
    nam_.Fire = reinterpret_cast<void (*)(unsigned, unsigned)>(dlsym(lib, "NamsimTest_Fire"));
    nam_.OpenCount = reinterpret_cast<int (*)()>(dlsym(lib, "NamsimTest_OpenCount"));
    ASSERT_NE(nam_.OpenCount, nullptr);
    nam_.Reset();
    dlclose(lib);  // the loader keeps it loaded
  }

  void OpenWindow() {
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    dock_ = window_->ctrlPanel();
  }

  // Lets queued calls run (the fakes' threads queue them).
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // The SDK's hot-plug callback from its thread, and its handling.
  void Relist() {
    FakeSdk::instance().raiseHotPlug();
    Settle();
  }

  QStringList Names() const {
    QStringList names;
    for (const KJCamList& e : dock_->camListPanel()->getCamList()) names << e.name;
    return names;
  }
  QList<int> Kinds() const {
    QList<int> kinds;
    for (const KJCamList& e : dock_->camListPanel()->getCamList()) kinds << e.kind;
    return kinds;
  }
  // The label of the listed entry `name` (a visible one).
  KjLabel* LabelOf(const QString& name) const {
    for (KjLabel* label : dock_->camListPanel()->findChildren<KjLabel*>()) {
      if (label->text() == name && !label->isHidden()) return label;
    }
    return nullptr;
  }
  // A real click on the entry `name`.
  void Click(const QString& name) {
    KjLabel* label = LabelOf(name);
    ASSERT_NE(label, nullptr) << name.toStdString();
    QTest::mouseClick(label, Qt::LeftButton);
    Settle();
  }

  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  ScriptedUvc* uvc_ = nullptr;
  NamSim nam_;
  std::unique_ptr<MainWindow> window_;
  KjCtrlPanel* dock_ = nullptr;
};
