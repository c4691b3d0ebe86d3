// The capture panels and the dock's capture road over the fake SDK: the
// panel's enableUI codes, box signals and shortcuts; the resolution boxes
// filled from the camera's list; a preview change restarting the live view
// at the new size; each snapshot in its own image tab holding the still the
// camera sent; a still that never comes; quick save by the save rules with
// the path in the status bar, and its failure as error 4.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "camera/sdk_camera.h"
#include "app_files/outside_reader.h"
#include "dock_test_support.h"
#include "panels/capture/ncapture_panel.h"
#include "views/image_view.h"
#include "views/video_view.h"

namespace {

QStringList Entries(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

class CapturePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(400, 300);
    auto* layout = new QVBoxLayout(&host_);
    panel_ = new KjNCapturePanel(&host_);
    layout->addWidget(panel_);
    host_.show();
    QApplication::setActiveWindow(&host_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  }
  QWidget host_;
  KjNCapturePanel* panel_ = nullptr;
};

TEST_F(CapturePanel, EnableUiActsOnTheBaseCodesAndIgnoresEveryOther) {
  QWidget* controls[] = {panel_->snapBtn(), panel_->recordBtn(), panel_->snapBox(), panel_->previewBox()};
  EXPECT_FALSE(panel_->snapBtn()->isEnabled());  // both buttons start disabled
  EXPECT_FALSE(panel_->recordBtn()->isEnabled());
  for (QWidget* c : controls) c->setEnabled(true);
  for (int code : {-1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1000}) {
    panel_->enableUI(code, false);
    for (QWidget* c : controls) EXPECT_TRUE(c->isEnabled()) << "code " << code;
  }
  for (int code = 0; code < 4; ++code) {
    panel_->enableUI(code, false);
    for (int other = 0; other < 4; ++other) EXPECT_EQ(controls[other]->isEnabled(), other > code) << code;
  }
  // The base's do-nothing defaults.
  EXPECT_FALSE(panel_->isAutoExp());
  EXPECT_FALSE(panel_->isTriggerMode());
  EXPECT_EQ(panel_->getTriggerTimeValue(), 0);
  EXPECT_EQ(panel_->getCapNum(), 0);
}

TEST_F(CapturePanel, BoxesSignalTheirFirstEntryAndInitComBoxClearsTheChoice) {
  QSignalSpy preview(panel_, &KjCapturePanel::curPrevResIndexChanged);
  QSignalSpy snap(panel_, &KjCapturePanel::curSnapResIndexChanged);
  panel_->appendPreviewRes(QStringLiteral("64 x 48"));
  panel_->appendSnapRes(QStringLiteral("64 x 48"));
  ASSERT_EQ(preview.size(), 1);
  EXPECT_EQ(preview[0][0].toInt(), 0);
  ASSERT_EQ(snap.size(), 1);
  EXPECT_EQ(snap[0][0].toInt(), 0);
  panel_->appendPreviewRes(QStringLiteral("32 x 24"));
  EXPECT_EQ(preview.size(), 1);  // a further entry does not change the choice
  panel_->initComBox();
  ASSERT_EQ(preview.size(), 2);
  EXPECT_EQ(preview[1][0].toInt(), -1);
  ASSERT_EQ(snap.size(), 2);
  EXPECT_EQ(snap[1][0].toInt(), -1);
  EXPECT_EQ(Entries(panel_->previewBox()), QStringList({QStringLiteral("64 x 48"), QStringLiteral("32 x 24")}));
  panel_->setPreviewBoxIndex(1);
  EXPECT_EQ(preview.last()[0].toInt(), 1);
  panel_->clearComBox();
  EXPECT_EQ(panel_->previewBox()->count(), 0);
  EXPECT_EQ(panel_->snapBox()->count(), 0);
}

TEST_F(CapturePanel, F8AndF9StayBoundAfterTheRecordStateChanges) {
  panel_->enableUI(0, true);
  panel_->enableUI(1, true);
  QSignalSpy snaps(panel_, &KjCapturePanel::clickedBtnCapture);
  QSignalSpy records(panel_, &KjCapturePanel::clickedBtnRecord);
  panel_->setRecordState(true);
  EXPECT_EQ(panel_->recordBtn()->text(), QStringLiteral("Stop"));
  panel_->setRecordState(false);
  EXPECT_EQ(panel_->recordBtn()->text(), QStringLiteral("Record"));
  EXPECT_EQ(panel_->recordBtn()->icon().pixmap(45).toImage(),
            QIcon(QStringLiteral(":/images/record_start.png")).pixmap(45).toImage());
  // Through the window system, as a user's key press comes.
  // A shortcut clicks its button as the mouse would, after a short while.
  QTest::keyClick(host_.windowHandle(), Qt::Key_F8);
  QTest::keyClick(host_.windowHandle(), Qt::Key_F9);
  EXPECT_TRUE(snaps.wait(2000) || snaps.size() == 1);
  EXPECT_TRUE(records.size() == 1 || records.wait(2000));
  EXPECT_EQ(snaps.size(), 1);
  EXPECT_EQ(records.size(), 1);
  // Clicks are signalled the same way.
  QTest::mouseClick(panel_->snapBtn(), Qt::LeftButton);
  EXPECT_EQ(snaps.size(), 2);
}

class DockCapture : public DockTest {
 protected:
  // Opens a camera of three resolutions at the first.
  void OpenCamera() {
    FakeSdk& sdk = FakeSdk::instance();
    sdk.setCameras({{"Still Cam", "st-1"}});
    sdk.setResolutions({{64, 48}, {32, 24}, {17, 11}});
    rules_.folder = saves_.path();
    rules_.prefix = QStringLiteral("Quick");
    OpenWindow();
    window_->setImageSaveRules(rules_);
    Click(QStringLiteral("Still Cam"));
    camera_ = qobject_cast<KjUCamera*>(dock_->camera());
    ASSERT_NE(camera_, nullptr);
    panel_ = dock_->capturePanel();
    ASSERT_NE(panel_, nullptr);
    live_ = qobject_cast<KjVideoView*>(window_->videoView());
    ASSERT_NE(live_, nullptr);
  }
  QStringList Titles() const {
    QStringList titles;
    for (int i = 0; i < window_->viewTabs()->count(); ++i)
      titles << window_->viewTabs()->tabBar()->tabData(i).toString();
    return titles;
  }
  void ExpectStill(const KjView* view, uint32_t counter, int w, int h) {
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->image().size(), QSize(w, h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(view->image().pixelColor(x, y), FakeSdk::PixelOf(counter, x, y, w, h)) << x << "," << y;
    }
  }

  QTemporaryDir saves_;
  SSParam rules_;
  KjUCamera* camera_ = nullptr;
  KjCapturePanel* panel_ = nullptr;
  KjVideoView* live_ = nullptr;
};

TEST_F(DockCapture, TheBoxesHoldTheCamerasResolutionsAndAPreviewChangeRestartsAtTheNewSize) {
  OpenCamera();
  const QStringList sizes = {QStringLiteral("64 x 48"), QStringLiteral("32 x 24"), QStringLiteral("17 x 11")};
  EXPECT_EQ(Entries(panel_->previewBox()), sizes);
  EXPECT_EQ(Entries(panel_->snapBox()), sizes);
  EXPECT_EQ(panel_->previewBox()->currentIndex(), 0);
  EXPECT_EQ(panel_->snapBox()->currentIndex(), 0);
  EXPECT_TRUE(panel_->snapBtn()->isEnabled());
  EXPECT_TRUE(panel_->recordBtn()->isEnabled());
  EXPECT_TRUE(panel_->previewBox()->isEnabled());

  FakeSdk& sdk = FakeSdk::instance();
  sdk.sendFrame(1);
  Settle();
  EXPECT_EQ(live_->image().size(), QSize(64, 48));
  // The user picks the smallest preview: the stream restarts at its size.
  panel_->previewBox()->setCurrentIndex(2);
  Settle();
  EXPECT_EQ(sdk.currentResolution(), 2u);
  EXPECT_TRUE(sdk.streaming());
  EXPECT_EQ(camera_->frameWidth(), 17);
  EXPECT_EQ(live_->image().size(), QSize(17, 11));
  const unsigned long long shown = camera_->framesShown();
  sdk.sendFrame(2);
  Settle();
  EXPECT_EQ(camera_->framesShown(), shown + 1);
  for (const QPoint p : {QPoint(0, 0), QPoint(16, 10), QPoint(9, 4)})
    EXPECT_EQ(live_->image().pixelColor(p), FakeSdk::PixelOf(2, p.x(), p.y(), 17, 11));
  EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("statusView"))->text().left(7), QStringLiteral("17 x 11"));
  // Closing keeps the choice for the next open.
  window_->viewTabs()->tabBar()->tabButton(0, QTabBar::RightSide)->setFocus();
  QTest::mouseClick(window_->viewTabs()->tabBar()->tabButton(0, QTabBar::RightSide), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Click(QStringLiteral("Still Cam"));
  EXPECT_EQ(sdk.currentResolution(), 2u);
  EXPECT_EQ(dock_->capturePanel()->previewBox()->currentIndex(), 2);
}

TEST_F(DockCapture, EachSnapshotOpensItsOwnTabWithTheStillAtTheStillResolution) {
  OpenCamera();
  FakeSdk& sdk = FakeSdk::instance();
  panel_->snapBox()->setCurrentIndex(1);
  QTest::mouseClick(panel_->snapBtn(), Qt::LeftButton);
  Settle();
  QSignalSpy clicked(panel_, &KjCapturePanel::clickedBtnCapture);
  QTest::keyClick(window_->windowHandle(), Qt::Key_F8);
  ASSERT_TRUE(clicked.wait(2000));
  Settle();
  EXPECT_EQ(sdk.snaps(), std::vector<unsigned>({1, 1}));
  ASSERT_EQ(Titles(), QStringList({QStringLiteral("Still Cam"), QStringLiteral("Image 1"), QStringLiteral("Image 2")}));
  auto* first = qobject_cast<KjImageView*>(window_->viewTabs()->widget(1));
  auto* second = qobject_cast<KjImageView*>(window_->viewTabs()->widget(2));
  ExpectStill(first, FakeSdk::kStillCounter, 32, 24);
  ExpectStill(second, FakeSdk::kStillCounter + 1, 32, 24);
  EXPECT_EQ(window_->currentView(), live_);  // the live view stays current
  // The live view goes on.
  sdk.sendFrame(5);
  Settle();
  EXPECT_EQ(live_->image().pixelColor(3, 3), FakeSdk::PixelOf(5, 3, 3, 64, 48));

  // A snapshot tab saved by the rules holds the still.
  window_->viewTabs()->setCurrentIndex(2);
  const QString text = window_->saveCurrentImage();
  const QString path = saves_.filePath(QStringLiteral("Quick0001.png"));
  EXPECT_EQ(text, QStringLiteral("Saved to ") + path);
  QImage saved(path);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB888), second->image());
}

TEST_F(DockCapture, AStillThatNeverComesEndsTheSnapshotWithTheErrorAndTheDockStaysUsable) {
  OpenCamera();
  MessageBoxAnswers answers;
  FakeSdk& sdk = FakeSdk::instance();
  sdk.holdStills(true);
  camera_->setStillTimeout(50);
  QTest::mouseClick(panel_->snapBtn(), Qt::LeftButton);
  EXPECT_TRUE(camera_->stillPending());
  QTest::mouseClick(panel_->snapBtn(), Qt::LeftButton);  // one at a time
  EXPECT_EQ(sdk.snaps().size(), 1u);
  QTest::qWait(150);
  Settle();
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The image could not be captured."));
  EXPECT_EQ(window_->viewTabs()->count(), 1);
  EXPECT_EQ(dock_->camera(), camera_);
  // The next snapshot works.
  sdk.holdStills(false);
  QTest::mouseClick(panel_->snapBtn(), Qt::LeftButton);
  Settle();
  ASSERT_EQ(window_->viewTabs()->count(), 2);
  ExpectStill(qobject_cast<KjView*>(window_->viewTabs()->widget(1)), FakeSdk::kStillCounter + 1, 64, 48);
}

TEST_F(DockCapture, QuickSaveWritesTheLastFrameByTheRulesAndShowsThePath) {
  OpenCamera();
  FakeSdk& sdk = FakeSdk::instance();
  QSignalSpy saved(dock_, &KjCtrlPanel::saveDone);
  QStringList paths;
  for (uint32_t counter : {11u, 12u}) {
    sdk.sendFrame(counter);
    Settle();
    window_->quickSaveAction()->trigger();
    ASSERT_EQ(saved.size(), paths.size() + 1);
    paths << saved.last()[0].toString();
    EXPECT_EQ(window_->statusBar()->currentMessage(), paths.last());
    QImage file(paths.last());
    ASSERT_EQ(file.size(), QSize(64, 48)) << paths.last().toStdString();
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(20, 30)})
      EXPECT_EQ(file.pixelColor(p), FakeSdk::PixelOf(counter, p.x(), p.y(), 64, 48));
  }
  EXPECT_EQ(paths, QStringList({saves_.filePath(QStringLiteral("Quick0001.png")),
                                saves_.filePath(QStringLiteral("Quick0002.png"))}));

  // Rules naming a folder under a regular file: error 4, no saveDone.
  MessageBoxAnswers answers;
  ASSERT_TRUE(WriteFileAs("x", saves_.path(), QStringLiteral("plain")));
  SSParam bad = rules_;
  bad.folder = saves_.filePath(QStringLiteral("plain/sub"));
  window_->setImageSaveRules(bad);
  window_->quickSaveAction()->trigger();
  EXPECT_EQ(saved.size(), 2);
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The image could not be captured."));
  // A folder that does not exist yet is made.
  SSParam fresh = rules_;
  fresh.folder = saves_.filePath(QStringLiteral("new/day"));
  fresh.fileType = QStringLiteral("fits");
  window_->setImageSaveRules(fresh);
  window_->quickSaveAction()->trigger();
  ASSERT_EQ(saved.size(), 3);
  EXPECT_EQ(saved.last()[0].toString(), saves_.filePath(QStringLiteral("new/day/Quick0001.fits")));
  EXPECT_TRUE(QFileInfo::exists(saved.last()[0].toString()));
}

}  // namespace

namespace {

// Empty when `deep` holds the fake's 16-bit samples of frame `counter`.
std::string DeepDifference(const QImage& deep, uint32_t counter) {
  if (deep.format() != QImage::Format_RGBX64) return "not a deep image";
  for (int y = 0; y < deep.height(); ++y) {
    const auto* row = reinterpret_cast<const quint16*>(deep.constScanLine(y));
    for (int x = 0; x < deep.width(); ++x)
      for (int c = 0; c < 3; ++c)
        if (row[4 * x + c] != FakeSdk::DeepSampleOf(counter, x, y, deep.width(), deep.height(), c))
          return "(" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
  }
  return {};
}

// RGB48: the GUI thread pulls 64-bit frames and keeps them for files while
// the live view shows the top eight of their twelve bits; a snapshot's tab
// keeps the deep still, and its 16-bit PNG (read by OpenCV) holds the
// pulled samples, as does the quick save's; RGB24 again gives 8-bit files.
TEST_F(DockCapture, RGB48KeepsTheTwelveBitSamplesForFilesWhileTheViewShowsTheirTopBits) {
  FakeSdk& sdk = FakeSdk::instance();
  sdk.setMaxBitDepth(12);
  OpenCamera();
  EXPECT_EQ(camera_->currentParam()[ParamId::BitDepth].max, 12);  // the deepest bit depth
  camera_->onCurFormatIndexChanged(1);
  ASSERT_TRUE(camera_->deepOutput());
  EXPECT_TRUE(sdk.streaming());
  sdk.sendFrame(21);
  Settle();
  const QImage deep = camera_->lastFrame();
  EXPECT_EQ(DeepDifference(deep, 21), "");
  ASSERT_EQ(live_->image().format(), QImage::Format_RGB888);
  for (const QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(30, 7)})
    EXPECT_EQ(live_->image().pixelColor(p), FakeSdk::PixelOf(21, p.x(), p.y(), 64, 48));

  QTest::mouseClick(panel_->snapBtn(), Qt::LeftButton);
  Settle();
  ASSERT_EQ(window_->viewTabs()->count(), 2);
  auto* tab = qobject_cast<KjImageView*>(window_->viewTabs()->widget(1));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(DeepDifference(tab->fileImage(), FakeSdk::kStillCounter), "");
  EXPECT_EQ(tab->image().pixelColor(5, 9), FakeSdk::PixelOf(FakeSdk::kStillCounter, 5, 9, 64, 48));
  window_->viewTabs()->setCurrentIndex(1);
  ASSERT_FALSE(window_->saveCurrentImage().isEmpty());
  const ReadBack still = ReadWithOutsideReader(QStringLiteral("cv2"), saves_.filePath(QStringLiteral("Quick0001.png")));
  EXPECT_EQ(DifferenceTo(still, tab->fileImage()), "");

  window_->quickSaveAction()->trigger();
  const ReadBack quick = ReadWithOutsideReader(QStringLiteral("cv2"), saves_.filePath(QStringLiteral("Quick0002.png")));
  EXPECT_EQ(DifferenceTo(quick, deep), "");

  camera_->onCurFormatIndexChanged(0);
  EXPECT_FALSE(camera_->deepOutput());
  sdk.sendFrame(22);
  Settle();
  window_->quickSaveAction()->trigger();
  const ReadBack eight = ReadWithOutsideReader(QStringLiteral("pil"), saves_.filePath(QStringLiteral("Quick0003.png")));
  EXPECT_EQ(eight.bytes, 1);
  EXPECT_EQ(DifferenceTo(eight, camera_->lastFrame()), "");
}

}  // namespace
