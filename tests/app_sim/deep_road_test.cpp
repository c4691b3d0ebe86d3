// The application over the in-process simulated camera (tests/peers/sim),
// bound into the loader table with the SDK's own functions: after the
// switch to RGB48 the 12-bit frames the simulated device sends go through
// the SDK's pipeline to the GUI thread's 64-bit pull; a snapshot's 16-bit
// PNG and a quick save's, read back by an outside reader, hold exactly what
// a reference pipeline makes of a frame the device sent.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app_files/outside_reader.h"
#include "app_test_support.h"
#include "brisomatcam.h"
#include "camera/sdk_camera.h"
#include "panels/capture/capture_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/framework/label.h"
#include "peers/sim/reference_pipeline.h"
#include "peers/sim/sim_camera.h"
#include "scripted_uvc.h"
#include "sdk/lib_loader.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "views/view.h"

namespace {

using namespace bcam;

const sim::SimRow* g_row = nullptr;
HVaskcam g_opened = nullptr;

unsigned EnumSim(VaskcamDeviceV2* table) {
  std::memset(&table[0], 0, sizeof table[0]);
  std::strcpy(table[0].displayname, "SimCam");
  std::strcpy(table[0].id, "sim-1");
  table[0].model = g_row->Model();
  return 1;
}

HVaskcam OpenSim(const BrisomatcamChar*) {
  g_opened = sim::OpenSim(*g_row);
  if (g_opened != nullptr) sim::SimOf(g_opened)->SetReadWait(20000);  // 50 frames a second
  return g_opened;
}

// The SDK's exports; the list and the open give the simulated camera.
SdkFunctions SimTable() {
  SdkFunctions t;
#define SIM_BIND(name) t.name = &::Brisomatcam_##name;
  BRISOMATLITE_SDK_PREFIXED(SIM_BIND)
#undef SIM_BIND
  t.DllEnumCamera = &EnumSim;
  t.Open = &OpenSim;
  t.HotPlug = nullptr;
  return t;
}

// What the simulated device sends as frame `seq` at 12 bits: its stamp in
// 16-bit words, each kept to its low 12 bits.
std::vector<uint8_t> SentFrame(uint32_t seq, uint32_t w, uint32_t h) {
  std::vector<uint8_t> raw(size_t(w) * h * 2);
  sim::SimDevice::Stamp(raw.data(), raw.size(), seq);
  for (size_t i = 1; i < raw.size(); i += 2) raw[i] &= 0x0F;
  return raw;
}

// A pipeline output of RGB64 pixels (R, G, B, a fourth sample) as the image
// a file of it must hold.
QImage Rgb64Image(const std::vector<uint8_t>& out, int w, int h) {
  QImage image(w, h, QImage::Format_RGBX64);
  const size_t stride = RowStride(uint32_t(w), 64);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
    std::memcpy(row, out.data() + y * stride, size_t(w) * 8);
    for (int x = 0; x < w; ++x) row[4 * x + 3] = 0xFFFF;
  }
  return image;
}

class AppSimDeep : public ::testing::Test {
 protected:
  void SetUp() override {
    g_row = &row_;
    KJLibLoader::instance().useSdk(SimTable());
    ScriptedUvc::install();
    rules_.folder = saves_.path();
    rules_.prefix = QStringLiteral("Quick");
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->setImageSaveRules(rules_);
    dock_ = window_->ctrlPanel();
  }
  void TearDown() override {
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetUvcManagerFactory({});
    g_opened = nullptr;
    g_row = nullptr;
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

  // The frame of the device's sent frames that `back` holds, as the given
  // run of the camera's pipeline makes it; -1 when none does (then `why`
  // is the difference to the last frame tried).
  int SentFrameHeld(const ReadBack& back, bool still, std::string& why) const {
    sim::SimCamera* cam = sim::SimOf(g_opened);
    sim::ReferencePipeline ref(*cam->Layer());
    const uint32_t w = row_.res[0].width, h = row_.res[0].height;
    const uint32_t sent = cam->GrabCalls();
    for (uint32_t seq = 0; seq < sent; ++seq) {
      const std::vector<uint8_t> raw = SentFrame(seq, w, h);
      const std::vector<uint8_t> out = still ? ref.Still(raw, w, h, 64) : ref.Video(raw, w, h);
      why = DifferenceTo(back, Rgb64Image(out, int(w), int(h)));
      if (why.empty()) return int(seq);
    }
    return -1;
  }

  sim::SimRow row_;
  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  QTemporaryDir saves_;
  SSParam rules_;
  std::unique_ptr<MainWindow> window_;
  KjCtrlPanel* dock_ = nullptr;
};

TEST_F(AppSimDeep, RGB48StillAndQuickSaveWriteThe12BitFramesTheDeviceSentAs16BitPng) {
  ASSERT_TRUE(WaitFor([&] { return !dock_->camListPanel()->getCamList().isEmpty(); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(g_opened, nullptr);
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 10000));
  camera->onCurFormatIndexChanged(1);
  ASSERT_TRUE(camera->deepOutput());
  sim::SimCamera* cam = sim::SimOf(g_opened);
  // The device sends 12-bit samples in 16-bit words, and they come through.
  EXPECT_EQ(cam->FrameBytes(), 64u * 48 * 2);
  const unsigned long long before = camera->framesShown();
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= before + 3; }, 10000))
      << "no frame after the switch to 12 bits";
  ASSERT_EQ(camera->lastFrame().format(), QImage::Format_RGBX64);

  // A snapshot at the still resolution, saved from its tab.
  KjCapturePanel* panel = dock_->capturePanel();
  panel->snapBox()->setCurrentIndex(0);
  QTest::mouseClick(panel->snapBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return window_->viewTabs()->count() == 2; }, 10000)) << "no still tab";
  window_->viewTabs()->setCurrentIndex(1);
  const QString stillPath = saves_.filePath(QStringLiteral("Quick0001.png"));
  ASSERT_EQ(window_->saveCurrentImage(), QStringLiteral("Saved to ") + stillPath);
  // Quick save: the last frame pulled.
  window_->quickSaveAction()->trigger();
  const QString quickPath = saves_.filePath(QStringLiteral("Quick0002.png"));

  const struct {
    const QString& path;
    bool still;
  } files[] = {{stillPath, true}, {quickPath, false}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.path.toStdString());
    const ReadBack back = ReadWithOutsideReader(QStringLiteral("cv2"), file.path);
    ASSERT_EQ(back.error, QString());
    EXPECT_EQ(back.bytes, 2);
    std::string why;
    EXPECT_GE(SentFrameHeld(back, file.still, why), 0) << why;
  }
  camera->closeDevice();
}

}  // namespace
