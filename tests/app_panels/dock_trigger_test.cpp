// Triggered and timed capture and recording through the dock and the main
// window over the fake SDK: the trigger panel chosen for a camera with a
// trigger, the mode and the shots reaching the SDK, a sequence saved as
// files holding the frames the camera sent, a time outside the range
// refused with its limits, the I/O lines' settings and their storage, the
// timed capture by frame and by interval, and a recording read back by an
// outside reader.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include "base/map_loader.h"
#include "camera/sdk_camera.h"
#include "dock_test_support.h"
#include "files/save_panel.h"
#include "panels/capture/auto_capture_dialog.h"
#include "panels/capture/trigger_option_dialog.h"
#include "panels/capture/trigger_panel.h"
#include "panels/exposure/exp_panel.h"

namespace {

// The two model flags are separate bits, so a test can OR them together. With both set the panel's
// source list has two entries, software first and external at index 1.
constexpr unsigned long long kDockSw = 0x80000;
constexpr unsigned long long kDockExt = 0x100000;

// The save folder and the rules are members, so they outlive the window, which the base TearDown
// drops before any member is destroyed. The camera and panel pointers are only borrowed from the
// dock: do not use the camera pointer once the camera has left, nor either of them after the
// window is reset.
class DockTrigger : public DockTest {
 protected:
  // Opens "Trig Cam" with the model flags and I/O lines, trigger range
  // 100 µs .. 61.50025 s.
  void OpenCamera(unsigned long long flags, unsigned io = 0) {
    // The fake's camera, flags, I/O lines and range are set before the window is built and the
    // entry clicked, because the click opens the camera with whatever the fake reports by then.
    // The save rules go in after OpenWindow, since they are handed to the window itself.
    FakeSdk& sdk = FakeSdk::instance();
    sdk.setCameras({{"Trig Cam", "tr-1"}});
    sdk.setModelFlags(flags);
    sdk.setIoLines(io);
    FakeExposure range;
    // In microseconds: 61500250 is 61 s, 500 ms and 250 µs, which the refusal's text shows as
    // 1m1s500ms250 plus the unit.
    range.timeMax = 61500250;
    sdk.setExposure(range);
    rules_.folder = saves_.path();
    rules_.prefix = QStringLiteral("Seq");
    OpenWindow();
    window_->resize(1200, 1000);
    window_->setImageSaveRules(rules_);
    Click(QStringLiteral("Trig Cam"));
    // The casts double as checks: another camera class, or a capture panel without a trigger,
    // gives null and fails here rather than at a later use of the pointer.
    camera_ = qobject_cast<KjUCamera*>(dock_->camera());
    ASSERT_NE(camera_, nullptr);
    panel_ = dynamic_cast<KjTriggerPanel*>(dock_->capturePanel());
    ASSERT_NE(panel_, nullptr);
    // The tests click the panel's own buttons, so it has to be unfolded first. The check leaves a
    // panel that is already open as it is.
    if (panel_->isCollapse()) panel_->changePanelStatus();
    Settle();
  }
  // Settles after the release, so calls the click queued have run before the test reads the panel
  // or the fake SDK.
  void Press(QPushButton* b) {
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
    Settle();
  }
  void TriggerMode() {
    // Clicks 5 pixels from the left edge at half height, where the radio's indicator sits. The
    // default position is the widget's centre, which on a wide radio button can lie past its text,
    // where a click does not count.
    QTest::mouseClick(panel_->triggerRadio(), Qt::LeftButton, {}, QPoint(5, panel_->triggerRadio()->height() / 2));
    Settle();
  }
  // Sends frames `counters` and waits until the camera pulled them all.
  void SendFrames(std::initializer_list<uint32_t> counters) {
    FakeSdk& sdk = FakeSdk::instance();
    for (uint32_t c : counters) {
      // The pull count is read before the frame is sent: read afterwards, it could already include
      // this frame's pull and the wait would run out. Sending one frame at a time and settling
      // after each pull keeps the frames apart and in order. A frame not pulled within 5 s ends
      // the helper, and the rest are not sent.
      const int before = sdk.pulls();
      sdk.sendFrame(c);
      ASSERT_TRUE(WaitFor([&] { return sdk.pulls() > before; }, 5000));
      Settle();
    }
  }
  static void ExpectFrame(const QString& path, uint32_t counter) {
    // A missing or unreadable file gives a null image of size 0x0, so it fails the size check
    // before any pixel is read. The loops sample 7 rows (0 to 42) by 8 columns (0 to 63), 56
    // pixels in all. They are compared exactly, which suits PNG because it is lossless; a
    // recording needs a tolerance instead.
    const QImage file(path);
    ASSERT_EQ(file.size(), QSize(64, 48)) << path.toStdString();
    for (int y = 0; y < 48; y += 7)
      for (int x = 0; x < 64; x += 9)
        ASSERT_EQ(file.pixelColor(x, y), FakeSdk::PixelOf(counter, x, y, 64, 48)) << path.toStdString();
  }
  // Answers the next modal dialog with `answer` run inside it.
  static void Answer(const std::function<void(QWidget*)>& answer) {
    // Call this before the click or action that opens the dialog. That call blocks in the dialog's
    // own event loop, and the zero timer fires inside it. If events are processed in between, the
    // timer fires with no modal widget and the assertion fails. The lambda holds its own copy of
    // the function, so the caller's temporary may be gone by then.
    QTimer::singleShot(0, [answer] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      answer(modal);
    });
  }
  // Sorted by name, which is also shot order because the numbers are padded to four digits.
  QStringList Saved() const { return QDir(saves_.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir saves_;
  SSParam rules_;
  KjUCamera* camera_ = nullptr;
  KjTriggerPanel* panel_ = nullptr;
};

TEST_F(DockTrigger, ACameraWithATriggerGetsTheTriggerPanelAndSingleShotsReachTheSdk) {
  OpenCamera(kDockSw | kDockExt);
  EXPECT_TRUE(panel_->isVisible());
  EXPECT_FALSE(dock_->exposurePanel()->isVisible());
  EXPECT_EQ(panel_->sourceCombo()->count(), 2);
  FakeSdk& sdk = FakeSdk::instance();

  TriggerMode();
  ASSERT_TRUE(panel_->isTriggerMode());
  const auto options = sdk.optionsPut();
  ASSERT_FALSE(options.empty());
  // The fake keeps each option put so far, so the last entry is the mode now in force.
  EXPECT_EQ(options.back(), std::make_pair(unsigned(BRISOMATCAM_OPTION_TRIGGER), int(BRISOMATCAM_TRIGGER_SOFTWARE)));

  // A single shot: one trigger of one frame, and the frame shown.
  Press(panel_->singleBtn());
  // The braces make a list holding the one value 1, not a vector of size 1.
  EXPECT_EQ(sdk.triggers(), std::vector<unsigned short>{1});
  SendFrames({41});
  auto* live = qobject_cast<KjVideoView*>(window_->videoView());
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->image().pixelColor(3, 5), FakeSdk::PixelOf(41, 3, 5, 64, 48));
  Press(panel_->singleBtn());  // the stop
  // Continuous runs until stopped.
  Press(panel_->loopBtn());
  // The button that started the run stays enabled because it is also the stop; the other one is
  // locked until then.
  EXPECT_TRUE(panel_->loopBtn()->isEnabled());
  EXPECT_FALSE(panel_->singleBtn()->isEnabled());
  Press(panel_->loopBtn());
  // One entry for each of the four presses: 1 for the single shot, 0 for its stop, 0xffff for the
  // continuous run and 0 for its stop. Had the single shot already ended by itself, the second
  // press would have asked for another 1.
  EXPECT_EQ(sdk.triggers(), (std::vector<unsigned short>{1, 0, 0xffff, 0}));
  EXPECT_TRUE(panel_->singleBtn()->isEnabled());

  // The external source: the SDK's external mode; video mode again: video.
  panel_->sourceCombo()->setCurrentIndex(1);
  Settle();
  EXPECT_EQ(sdk.optionsPut().back(),
            std::make_pair(unsigned(BRISOMATCAM_OPTION_TRIGGER), int(BRISOMATCAM_TRIGGER_EXTERNAL)));
  QTest::mouseClick(panel_->videoRadio(), Qt::LeftButton, {}, QPoint(5, panel_->videoRadio()->height() / 2));
  Settle();
  EXPECT_EQ(sdk.optionsPut().back(),
            std::make_pair(unsigned(BRISOMATCAM_OPTION_TRIGGER), int(BRISOMATCAM_TRIGGER_VIDEO)));
}

// The refusal comes from the panel before anything is sent, so the test compares the fake's record
// of exposure times before and after as well as the box's text.
TEST_F(DockTrigger, ATimeOutsideTheRangeIsRefusedWithItsLimitsAndNothingReachesTheCamera) {
  OpenCamera(kDockSw);
  TriggerMode();
  MessageBoxAnswers answers;
  // A copy taken before the box is changed, so a time sent by the edit itself would show up too,
  // not only one sent by the press.
  const std::vector<unsigned> timesBefore = FakeSdk::instance().timesPut();
  panel_->timeBox(0)->setValue(2);  // 2 minutes and more: above 61.50025 s
  Settle();
  Press(panel_->singleBtn());
  ASSERT_EQ(answers.asked().size(), 1);
  QString text = MapLoader::value("ids_exptimeoutofrange");
  // The text has two %s marks. Replacing the first with the lower limit leaves the second as the
  // next one found, so the order here must be lower, then upper. Parts that are zero are left out:
  // the lower limit is just 100 µs.
  text.replace(text.indexOf(QStringLiteral("%s")), 2, QStringLiteral("100") + MapLoader::value("ids_us"));
  text.replace(text.indexOf(QStringLiteral("%s")), 2, QStringLiteral("1m1s500ms250") + MapLoader::value("ids_us"));
  EXPECT_EQ(answers.asked()[0].text, text);
  // No shot was asked for (the refusal only ends the run that never began).
  for (unsigned short count : FakeSdk::instance().triggers()) EXPECT_EQ(count, 0);
  EXPECT_EQ(FakeSdk::instance().timesPut(), timesBefore);
  EXPECT_EQ(panel_->singleBtn()->text(), MapLoader::value("ids_si"));
  EXPECT_FALSE(panel_->isTriggering());
}

// Follows a sequence from the options dialog to the files, then runs it twice more with rules that
// cannot work. The shot count stays at 3 throughout, so each run ends after three frames whether
// or not they could be saved.
TEST_F(DockTrigger, ASequenceSavedAsFilesHoldsTheFramesTheCameraSentInOrder) {
  OpenCamera(kDockSw);
  TriggerMode();
  panel_->countSpin()->setValue(3);
  // The options dialog: save each frame, by its rules (PNG, "Seq").
  QPushButton* option = panel_->optionBtn();
  Answer([this](QWidget* modal) {
    auto* dlg = qobject_cast<KjTriggerOptionDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->tabWidget->count(), 1);  // no I/O lines
    // Button 2 of the group is the save mode, checked below as TRIGGER_SHOW_SAVE once the dialog
    // has closed.
    dlg->showModeGroup->button(2)->click();
    // Works on a copy, so the fixture's rules keep the prefix "Seq" and only the dialog gets
    // "Shot".
    SSParam rules = rules_;
    rules.prefix = QStringLiteral("Shot");
    dlg->savePanel->setParams(rules);
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
  });
  QTest::mouseClick(option, Qt::LeftButton);
  Settle();
  EXPECT_EQ(window_->triggerShowMode(), TRIGGER_SHOW_SAVE);
  // A file already there keeps its bytes: the next name is another.
  ASSERT_TRUE(WriteFileAs("old", saves_.path(), QStringLiteral("Shot0001.png")));

  QSignalSpy saved(dock_, &KjCtrlPanel::saveDone);
  Press(panel_->sequenceBtn());
  EXPECT_EQ(FakeSdk::instance().triggers(), std::vector<unsigned short>{3});
  // One frame more than the three asked for: 7, 8 and 9 are saved, while 10 arrives after the
  // sequence has ended and must leave no file.
  SendFrames({7, 8, 9, 10});
  // Shot0001 is the file written beforehand, so the frames take the numbers 2 to 4.
  const QStringList expected = {QStringLiteral("Shot0001.png"), QStringLiteral("Shot0002.png"),
                                QStringLiteral("Shot0003.png"), QStringLiteral("Shot0004.png")};
  ASSERT_EQ(Saved(), expected);
  ExpectFrame(saves_.filePath(expected[1]), 7);
  ExpectFrame(saves_.filePath(expected[2]), 8);
  ExpectFrame(saves_.filePath(expected[3]), 9);
  QFile old(saves_.filePath(expected[0]));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old"));
  EXPECT_EQ(window_->statusBar()->currentMessage(), saves_.filePath(expected[3]));
  // The end of the sequence put the panel back.
  EXPECT_FALSE(panel_->isTriggering());
  EXPECT_EQ(panel_->sequenceBtn()->text(), MapLoader::value("ids_sq"));
  EXPECT_TRUE(panel_->singleBtn()->isEnabled());

  // Rules whose folder cannot be made: said once for the run, not per frame.
  MessageBoxAnswers answers;
  // "plain" is a regular file, so no folder "plain/sub" can be made beneath it and each save of
  // the run fails.
  ASSERT_TRUE(WriteFileAs("x", saves_.path(), QStringLiteral("plain")));
  SSParam bad = rules_;
  bad.folder = saves_.filePath(QStringLiteral("plain/sub"));
  window_->setImageSaveRules(bad);
  Press(panel_->sequenceBtn());
  SendFrames({20, 21, 22});
  // Three failed saves but a single box, and the run still ends after its third frame.
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The image could not be captured."));
  EXPECT_FALSE(panel_->isTriggering());
  // Rules that make no name at all: warning 1, once.
  SSParam none = rules_;
  none.folder.clear();
  window_->setImageSaveRules(none);
  Press(panel_->sequenceBtn());
  SendFrames({23, 24, 25});
  // The list of boxes grows over the whole test, so 2 means one more for this run.
  ASSERT_EQ(answers.asked().size(), 2);
  EXPECT_EQ(answers.asked()[1].text, QStringLiteral("Failed to make path"));
}

// Opens the options dialog twice, first cancelled and then accepted, and compares the I/O calls
// the fake recorded around each. Here the source list has six entries, where the same flags
// without I/O lines give two.
TEST_F(DockTrigger, TheIoLinesSettingsReachTheCameraAndAreKeptAfterOkButNotAfterCancel) {
  OpenCamera(kDockSw | kDockExt, 2);
  EXPECT_EQ(panel_->sourceCombo()->count(), 6);
  TriggerMode();
  FakeSdk& sdk = FakeSdk::instance();
  // Trigger mode chose the line controller's software source (5).
  ASSERT_FALSE(sdk.ioCalls().empty());
  EXPECT_EQ(sdk.ioCalls().back(), (FakeSdk::IoCall{0, 14, 5}));
  // Marks where the dialog's calls begin: Cancel must leave the count unchanged, and the calls
  // made by OK are cut out from this point.
  const size_t before = sdk.ioCalls().size();
  // Cancel: nothing stored, nothing sent.
  Answer([](QWidget* modal) {
    auto* dlg = qobject_cast<KjTriggerOptionDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->triggerDelayBox->setValue(4444);
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
  });
  QTest::mouseClick(panel_->optionBtn(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(sdk.ioCalls().size(), before);
  EXPECT_EQ(window_->ioParam(), IOParam());

  Answer([](QWidget* modal) {
    auto* dlg = qobject_cast<KjTriggerOptionDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->tabWidget->count(), 2);
    EXPECT_EQ(dlg->triggerDelayBox->value(), 0);  // the stored value again
    // The line has to be chosen before the debouncer time is entered, because that time belongs to
    // the chosen line. Index 2 is stored below under the G0 key, while the ISO key stays 0.
    dlg->lineSelectBox->setCurrentIndex(2);
    dlg->debouncerBox->setValue(321);
    dlg->triggerDelayBox->setValue(5555);
    dlg->userValueBox->setValue(9);
    dlg->counterValueBox->setValue(1000);
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
  });
  QTest::mouseClick(panel_->optionBtn(), Qt::LeftButton);
  Settle();
  // One copy supplies both ends of the range below, so the two iterators belong to the same
  // vector.
  const std::vector<FakeSdk::IoCall> all = sdk.ioCalls();
  const std::vector<FakeSdk::IoCall> calls(all.begin() + long(before), all.end());
  ASSERT_EQ(calls.size(), 13u);
  // The order in which OK sends the settings, by call type. The entered values show up at three
  // places: the debouncer time at index 4 (type 12), the counter value at 6 (type 22) and the
  // trigger delay at 11 (type 16). Adding or moving a call shifts these indexes.
  const std::vector<unsigned> types = {4, 8, 10, 38, 12, 20, 22, 32, 40, 34, 36, 16, 30};
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].type, types[i]) << i;
  // The first field is 2 here, the line chosen in the dialog; the delay and the counter value are
  // sent with 0.
  EXPECT_EQ(calls[4], (FakeSdk::IoCall{2, 12, 321}));
  EXPECT_EQ(calls[11], (FakeSdk::IoCall{0, 16, 5555}));
  EXPECT_EQ(calls[6], (FakeSdk::IoCall{0, 22, 1000}));

  // The counter's reset.
  auto* dlg = window_->triggerOptionDialog();
  // The reset acts at once, without OK, and even though the dialog has been closed.
  dlg->resetButton->click();
  EXPECT_EQ(sdk.ioCalls().back(), (FakeSdk::IoCall{0, 24, 0}));

  // The settings are written when the window closes.
  window_.reset();
  // Reads the file through a fresh object after the window is gone. The base TearDown resets the
  // window again, which does nothing on an empty pointer.
  QSettings stored(AppSettingsFile(), QSettings::IniFormat);
  EXPECT_EQ(stored.value(QStringLiteral("DebouncerTime_G0")).toInt(), 321);
  EXPECT_EQ(stored.value(QStringLiteral("DebouncerTime_ISO")).toInt(), 0);
  EXPECT_EQ(stored.value(QStringLiteral("TriggerDelay")).toInt(), 5555);
  EXPECT_EQ(stored.value(QStringLiteral("UserValue")).toInt(), 9);
  EXPECT_EQ(stored.value(QStringLiteral("CounterValue")).toInt(), 1000);
  EXPECT_EQ(stored.value(QStringLiteral("Trigger_ShowMode")).toInt(), 0);
}

// Goes straight to the dock instead of through the dialog, with a delay that differs from zero, so
// the empty call list comes from the missing I/O lines and not from unchanged settings.
TEST_F(DockTrigger, WithoutIoLinesNoLineSettingIsSent) {
  OpenCamera(kDockSw);
  IOParam p;
  p.triggerDelay = 10;
  dock_->setIOControlParams(p);
  EXPECT_TRUE(FakeSdk::instance().ioCalls().empty());
}

TEST_F(DockTrigger, TimedCaptureOfEveryFrameSavesFiveShotsAndTheActionReturns) {
  OpenCamera(kDockSw);
  QAction* action = window_->autoCaptureAction();
  ASSERT_TRUE(action->isEnabled());
  Answer([this](QWidget* modal) {
    auto* dlg = dynamic_cast<KjAutoCaptureDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->everyFrameRadio->setChecked(true);
    dlg->shotCountBox->setValue(5);
    SSParam rules = rules_;
    rules.prefix = QStringLiteral("Lapse");
    dlg->savePanel->setParams(rules);
    dlg->accept();
  });
  action->trigger();
  Settle();
  EXPECT_TRUE(camera_->isAutoCapturing());
  EXPECT_TRUE(action->property("running").toBool());
  // Seven frames for five shots: 50 to 54 are saved, and 55 and 56 come after the run has ended by
  // itself.
  SendFrames({50, 51, 52, 53, 54, 55, 56});
  const QStringList files = Saved();
  ASSERT_EQ(files.size(), 5) << files.join(QLatin1Char(' ')).toStdString();
  for (int i = 0; i < 5; ++i) {
    // The shot number is padded to four digits, so i = 0 gives Lapse0001.png.
    EXPECT_EQ(files[i], QStringLiteral("Lapse%1.png").arg(i + 1, 4, 10, QLatin1Char('0')));
    ExpectFrame(saves_.filePath(files[i]), 50 + uint32_t(i));
  }
  EXPECT_FALSE(camera_->isAutoCapturing());
  EXPECT_FALSE(action->property("running").toBool());
}

// Steps the capture timer by hand, so the test need not wait out the interval. Each step saves the
// newest frame the camera has pulled by then.
TEST_F(DockTrigger, TimedCaptureByIntervalTakesAShotAtEachTimerStep) {
  OpenCamera(kDockSw);
  QAction* action = window_->autoCaptureAction();
  Answer([this](QWidget* modal) {
    auto* dlg = dynamic_cast<KjAutoCaptureDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    dlg->intervalBox->setValue(5);
    dlg->shotCountBox->setValue(2);
    SSParam rules = rules_;
    rules.prefix = QStringLiteral("Tick");
    dlg->savePanel->setParams(rules);
    dlg->accept();
  });
  action->trigger();
  Settle();
  QTimer* timer = camera_->autoCaptureTimer();
  ASSERT_NE(timer, nullptr);
  // The dialog takes seconds and the timer milliseconds: 5 becomes 5000.
  EXPECT_EQ(timer->interval(), 5000);
  // Frames alone take no shot.
  SendFrames({60, 61});
  EXPECT_TRUE(Saved().isEmpty());
  // Fires the timer's signal by name, since QTimer::timeout is a private signal that code outside
  // cannot emit. The direct connection runs the handler before the call returns.
  QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
  Settle();
  SendFrames({62});
  // The second of two shots ends the run and the camera gives up its timer, so the local pointer
  // must not be used after this.
  QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
  Settle();
  ASSERT_EQ(Saved(), QStringList({QStringLiteral("Tick0001.png"), QStringLiteral("Tick0002.png")}));
  // Frames 60 and 61 had both arrived before the first step, so the first shot holds the newer
  // one, 61. Frame 62 came between the steps and fills the second.
  ExpectFrame(saves_.filePath(QStringLiteral("Tick0001.png")), 61);
  ExpectFrame(saves_.filePath(QStringLiteral("Tick0002.png")), 62);
  EXPECT_FALSE(camera_->isAutoCapturing());
  EXPECT_EQ(camera_->autoCaptureTimer(), nullptr);
  // A click during a run stops it without a dialog.
}

// Five shots are asked for and only two frames come, so the sequence is still running when the
// camera disappears from the list.
TEST_F(DockTrigger, ACameraThatLeavesDuringASequenceLeavesThePanelAtRest) {
  OpenCamera(kDockSw);
  TriggerMode();
  panel_->countSpin()->setValue(5);
  Press(panel_->sequenceBtn());
  ASSERT_TRUE(panel_->isTriggering());
  SendFrames({1, 2});
  // Set up before the camera is taken away, because its loss raises a message box.
  MessageBoxAnswers answers;
  FakeSdk::instance().setCameras({});
  Relist();
  EXPECT_EQ(dock_->camera(), nullptr);
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The camera was disconnected."));
  EXPECT_FALSE(panel_->isTriggering());
  EXPECT_EQ(panel_->sequenceBtn()->text(), MapLoader::value("ids_sq"));
}

// ffprobe's frame count of a video, and its frame n as RGB (ffmpeg).
int ProbedFrames(const QString& path, QString* codec) {
  // Has ffprobe decode and count the frames instead of relying on the header. The output is one
  // line such as "mjpeg,4", split into codec and count. Returns -1 and leaves the codec untouched
  // if the tool is not installed, fails, takes over 60 s or prints anything but two fields.
  QProcess probe;
  probe.start(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
       QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
       QStringLiteral("stream=codec_name,nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
  if (!probe.waitForFinished(60000) || probe.exitCode() != 0) return -1;
  const QStringList parts = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().split(QLatin1Char(','));
  if (parts.size() != 2) return -1;
  *codec = parts[0];
  return parts[1].toInt();
}
QImage DecodedFrame(const QString& path, int n, int w, int h) {
  // Frames are counted from 0. The comma inside eq() is escaped because ffmpeg would otherwise
  // take it as the start of the next filter. On failure the result is a null image, which the
  // caller's size check catches.
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
                QStringLiteral("select=eq(n\\,%1)").arg(n), QStringLiteral("-frames:v"), QStringLiteral("1"),
                QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                QStringLiteral("-")});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
  const QByteArray out = ffmpeg.readAllStandardOutput();
  // Raw RGB has no header, so the byte count is the only check on the size: 64 x 48 x 3 = 9216. It
  // also keeps the image below from reading past the buffer.
  if (out.size() != w * h * 3) return {};
  // The rows are packed, so the stride is given; by default QImage expects rows aligned to 4
  // bytes. The copy is needed because the image only points into the buffer, which ends with this
  // function.
  return QImage(reinterpret_cast<const uchar*>(out.constData()), w, h, w * 3, QImage::Format_RGB888).copy();
}

TEST_F(DockTrigger, ARecordingHoldsTheFramesSentInOrderAndEndsWithItsPath) {
  OpenCamera(kDockSw);
  // OpenCamera has already given the window the prefix "Seq", so the changed rules must be handed
  // over again before recording starts.
  rules_.prefix = QStringLiteral("Clip");
  window_->setImageSaveRules(rules_);
  QSignalSpy saved(dock_, &KjCtrlPanel::saveDone);
  QPushButton* record = panel_->recordBtn();
  ASSERT_TRUE(record->isEnabled());
  QTest::mouseClick(record, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(camera_->isRecording());
  EXPECT_TRUE(camera_->recordInfo().startsWith(MapLoader::value("ids_recording")));
  EXPECT_FALSE(panel_->previewBox()->isEnabled());
  // The counters are 60 apart, far more than the tolerance of 10 used below, so a swapped or
  // repeated frame cannot pass as JPEG loss.
  const std::vector<uint32_t> sent = {30, 90, 150, 210};
  for (uint32_t c : sent) SendFrames({c});
  QTest::mouseClick(record, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(camera_->isRecording());
  // Stopping announces one finished file, with its path as the signal's first argument.
  ASSERT_EQ(saved.size(), 1);
  const QString path = saved[0][0].toString();
  EXPECT_EQ(path, saves_.filePath(QStringLiteral("Clip0001.avi")));
  EXPECT_EQ(window_->statusBar()->currentMessage(), path);
  QString codec;
  EXPECT_EQ(ProbedFrames(path, &codec), int(sent.size()));
  EXPECT_EQ(codec, QStringLiteral("mjpeg"));
  // Each decoded frame is the one sent, within the JPEG's loss: its blue
  // carries the counter.
  for (size_t n = 0; n < sent.size(); ++n) {
    SCOPED_TRACE(n);
    const QImage frame = DecodedFrame(path, int(n), 64, 48);
    ASSERT_EQ(frame.size(), QSize(64, 48));
    for (const QPoint p : {QPoint(8, 8), QPoint(32, 24), QPoint(56, 40)}) {
      const QColor want = FakeSdk::PixelOf(sent[n], p.x(), p.y(), 64, 48);
      const QColor got = frame.pixelColor(p);
      EXPECT_NEAR(got.red(), want.red(), 10);
      EXPECT_NEAR(got.green(), want.green(), 10);
      EXPECT_NEAR(got.blue(), want.blue(), 10);
    }
  }
  EXPECT_TRUE(panel_->previewBox()->isEnabled());
}

// One list of message boxes covers both halves: entry 0 is the recording that could not start,
// entry 1 the one cut short.
TEST_F(DockTrigger, ARecordingThatCannotStartOrLosesItsCameraSaysSoAndLeavesAWholeFile) {
  OpenCamera(kDockSw);
  MessageBoxAnswers answers;
  ASSERT_TRUE(WriteFileAs("x", saves_.path(), QStringLiteral("plain")));
  SSParam bad = rules_;
  // The folder's parent is a regular file, so it cannot be made and the recording has nowhere to
  // go.
  bad.folder = saves_.filePath(QStringLiteral("plain/sub"));
  window_->setImageSaveRules(bad);
  QTest::mouseClick(panel_->recordBtn(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(camera_->isRecording());
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_recordfail1"));

  // The camera leaves during a recording: the file so far is whole.
  rules_.prefix = QStringLiteral("Cut");
  window_->setImageSaveRules(rules_);
  QTest::mouseClick(panel_->recordBtn(), Qt::LeftButton);
  Settle();
  ASSERT_TRUE(camera_->isRecording());
  SendFrames({5, 6});
  FakeSdk::instance().raise(0x81);  // the device is gone
  Settle();
  EXPECT_GE(answers.asked().size(), 2);
  // The size is tested again because EXPECT_GE does not stop the test, and reading entry 1 of a
  // shorter list would be out of range. Further boxes may follow the second.
  EXPECT_TRUE(answers.asked().size() >= 2 && answers.asked()[1].text == MapLoader::value("ids_recordfail1"));
  QString codec;
  // Both frames sent before the loss can be read back, so the file was properly finished although
  // nobody pressed stop.
  EXPECT_EQ(ProbedFrames(saves_.filePath(QStringLiteral("Cut0001.avi")), &codec), 2);
}

}  // namespace
