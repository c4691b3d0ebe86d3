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
#include "app_sim/sim_app_fixture.h"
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

class AppSimDeep : public SimAppTest {
 protected:
  void SetUp() override {
    SimAppTest::SetUp();
    rules_.folder = saves_.path();
    rules_.prefix = QStringLiteral("Quick");
    window_->setImageSaveRules(rules_);
  }

  // The frame of the device's sent frames that `back` holds, as the given
  // run of the camera's pipeline makes it; -1 when none does (then `why`
  // is the difference to the last frame tried).
  int SentFrameHeld(const ReadBack& back, bool still, std::string& why) const {
    sim::SimCamera* cam = sim::SimOf(opened_);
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

  QTemporaryDir saves_;
  SSParam rules_;
};

TEST_F(AppSimDeep, RGB48StillAndQuickSaveWriteThe12BitFramesTheDeviceSentAs16BitPng) {
  ASSERT_TRUE(WaitFor([&] { return !dock_->camListPanel()->getCamList().isEmpty(); }, 5000));
  KjUCamera* camera = OpenByClick();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(opened_, nullptr);
  ASSERT_TRUE(WaitFor([&] { return camera->framesShown() >= 2; }, 10000));
  camera->onCurFormatIndexChanged(1);
  ASSERT_TRUE(camera->deepOutput());
  sim::SimCamera* cam = sim::SimOf(opened_);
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
