// The calibration dialog, the scale-bar dialog, the calibration edit and read
// dialogs and the calibration page: the figures they show, what they refuse
// and what they hand over.
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "measure/calibration/calib_edit_dialog.h"
#include "measure/calibration/calib_manager_panel.h"
#include "measure/calibration/calibration_dialog.h"
#include "measure/calibration/read_calib_dialog.h"
#include "measure/calibration/scale_bar_dialog.h"

namespace {

// The tests fill in the calibration dialogs' fields, press their buttons and check the figures
// shown, the notices raised and the records handed over. Two calibrations serve as the existing
// ones throughout, so "10X" and "40X" are the names that can clash. A MessageBoxAnswers object on
// the stack records the message boxes raised during its life and supplies the listed answers, so
// it has to exist before the click that raises one. Resolutions are in pixels per metre and are
// shown with two decimals.
const QList<Calibration> kTwo = {{QStringLiteral("10X"), 5234600.0, 2}, {QStringLiteral("40X"), 20000.0, 3}};

// A full-width form of an ASCII text.
QString FullWidth(const QString& ascii) {
  QString wide;
  // Full-width forms lie 0xFEE0 above printable ASCII, so '1' (0x31) becomes 0xFF11. The space is
  // outside that row and has its own character, 0x3000.
  for (QChar c : ascii) wide += c == QLatin1Char(' ') ? QChar(0x3000) : QChar(c.unicode() + 0xFEE0);
  return wide;
}

struct DialogRun {
  explicit DialogRun(bool withApply = true) : dialog(new KjCalibrationDlg(kTwo, withApply, nullptr)) {
    // The tests read result() and the fields after the dialog has closed, and the destructor
    // deletes it. Deletion on close would leave a dangling pointer and a second delete.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  ~DialogRun() { delete dialog; }
  KjCalibrationDlg* dialog;
};

TEST(CalibrationDialog, ShowsTheResolutionOfTheTypedLength) {
  // unitEntry is the index in the unit box: 1 for um, 2 for mm, 5 for inch. The pixel length is
  // rounded to two decimals before the division: 523.456 becomes 523.46, and 523.46 / 0.0001 m
  // gives 5234600.00, where the unrounded length would give 5234560.00. One inch gives 523.46 /
  // 0.0254 = 20608.66.
  const struct {
    const char* what;
    double pixels;
    int unitEntry;
    QString actual;
    const char* pixelText;
    const char* resolutionText;
    bool ok;
  } kCases[] = {
      {"100 um", 523.456, 1, QStringLiteral("100"), "523.46", "5234600.00", true},
      {"1 inch", 523.456, 5, QStringLiteral("1"), "523.46", "20608.66", true},
      {"100 mm", 523.456, 2, QStringLiteral("100"), "523.46", "5234.60", true},
      {"full-width digits", 523.456, 1, FullWidth(QStringLiteral("100")), "523.46", "5234600.00", true},
      {"0", 523.456, 1, QStringLiteral("0"), "523.46", "inf", false},
      {"letters", 523.456, 1, QStringLiteral("abc"), "523.46", "inf", false},
      {"negative", 523.456, 1, QStringLiteral("-100"), "523.46", "-5234600.00", false},
      {"a line of no length", 0.0, 1, QStringLiteral("100"), "", "0.00", false},
      {"0 over a line of no length", 0.0, 1, QStringLiteral("0"), "", "nan", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DialogRun run;
    // The line's length has to come first, because a changed length empties the typed one.
    run.dialog->onLengthChanged(c.pixels);
    // With a name present, OK depends on the lengths alone.
    run.dialog->magnifyBox()->setEditText(QStringLiteral("20X"));
    run.dialog->unitBox()->setCurrentIndex(c.unitEntry);
    run.dialog->actualEdit()->setText(c.actual);
    EXPECT_EQ(run.dialog->pixelEdit()->text(), QLatin1String(c.pixelText));
    // Text that is no number counts as 0, and the quotient is shown as it comes: 523.46 / 0 is inf
    // and 0 / 0 is nan. The field therefore shows a figure even where OK is disabled.
    EXPECT_EQ(run.dialog->resolutionEdit()->text(), QLatin1String(c.resolutionText));
    EXPECT_EQ(run.dialog->okButton()->isEnabled(), c.ok);
  }
}

TEST(CalibrationDialog, AUnitChangeKeepsTheLengthAndANewLineEmptiesIt) {
  DialogRun run;
  QSignalSpy applied(run.dialog, &KjCalibrationDlg::calibrationApply);
  run.dialog->applyButton()->click();
  ASSERT_EQ(applied.size(), 1);
  EXPECT_EQ(applied[0][0].toDouble(), 0.0);  // Apply before any length
  run.dialog->onLengthChanged(523.456);
  run.dialog->magnifyBox()->setEditText(QStringLiteral("20X"));
  run.dialog->unitBox()->setCurrentIndex(1);
  run.dialog->actualEdit()->setText(QStringLiteral("100"));
  const double micro = run.dialog->resolution();
  run.dialog->unitBox()->setCurrentIndex(2);
  // The typed 100 now means mm, a length 1000 times as long, so the resolution falls from 5234600
  // to 5234.6.
  EXPECT_NEAR(run.dialog->resolution(), micro / 1000, 1e-6);
  run.dialog->applyButton()->click();
  EXPECT_NEAR(applied[1][0].toDouble(), micro / 1000, 1e-6);
  // The same length again changes nothing; another one empties the fields.
  run.dialog->onLengthChanged(523.456 + 1e-7);
  // Lengths are compared with a tolerance. Under an exact comparison the extra 1e-7 would count as
  // a new line and empty the fields.
  EXPECT_TRUE(run.dialog->okButton()->isEnabled());
  run.dialog->onLengthChanged(600);
  EXPECT_EQ(run.dialog->pixelEdit()->text(), QStringLiteral("600.00"));
  EXPECT_TRUE(run.dialog->resolutionEdit()->text().isEmpty());
  EXPECT_TRUE(run.dialog->actualEdit()->text().isEmpty());
  EXPECT_FALSE(run.dialog->okButton()->isEnabled());
  // No magnification name: OK stays disabled.
  run.dialog->actualEdit()->setText(QStringLiteral("100"));
  run.dialog->magnifyBox()->setEditText(QString());
  EXPECT_FALSE(run.dialog->okButton()->isEnabled());
}

TEST(CalibrationDialog, RefusesAnExistingNameAndHandsOverANewOne) {
  DialogRun run;
  QSignalSpy complete(run.dialog, &KjCalibrationDlg::calibrationComplete);
  run.dialog->onLengthChanged(523.456);
  run.dialog->unitBox()->setCurrentIndex(1);
  run.dialog->actualEdit()->setText(QStringLiteral("100"));
  run.dialog->magnifyBox()->setEditText(QStringLiteral("10X"));
  {
    MessageBoxAnswers answers;
    run.dialog->okButton()->click();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("The magnification \"10X\" exists already."));
    EXPECT_EQ(answers.asked()[0].buttons, unsigned(KjMessageBox::kOk));
  }
  // result() is 0 both for an open dialog and for a rejected one, so the empty spy below is what
  // shows that nothing was handed over.
  EXPECT_EQ(run.dialog->result(), 0);
  EXPECT_TRUE(complete.isEmpty());
  // Names are compared with regard to case, so "10x" is free although "10X" exists.
  run.dialog->magnifyBox()->setEditText(QStringLiteral("10x"));
  run.dialog->okButton()->click();
  ASSERT_EQ(complete.size(), 1);
  const auto made = complete[0][0].value<Calibration>();
  EXPECT_EQ(made.name, QStringLiteral("10x"));
  EXPECT_DOUBLE_EQ(made.resolution, 5234600.0);
  // The record's unit is one above the box's index: entry 1 (um) is stored as 2.
  EXPECT_EQ(made.unit, 2);
}

TEST(CalibrationDialog, CancelHandsOverTheEmptyRecord) {
  DialogRun run(false);
  // Without the apply option there is no button at all, so the accessor gives null.
  EXPECT_EQ(run.dialog->applyButton(), nullptr);
  QSignalSpy complete(run.dialog, &KjCalibrationDlg::calibrationComplete);
  run.dialog->cancelButton()->click();
  // Cancel emits the same signal as OK. A receiver can tell them apart by the name, which is empty
  // here and which OK requires.
  ASSERT_EQ(complete.size(), 1);
  const auto made = complete[0][0].value<Calibration>();
  EXPECT_TRUE(made.name.isEmpty());
  EXPECT_EQ(made.resolution, 1.0);
  EXPECT_EQ(made.unit, 0);
}

TEST(ScaleBarDialog, AcceptsAPositiveLengthOnly) {
  const struct {
    QString text;
    bool accepted;
  } kCases[] = {{QStringLiteral("0"), false}, {QStringLiteral("-5"), false}, {QStringLiteral("abc"), false},
                {QString(), false},           {QStringLiteral("0.5"), true}, {FullWidth(QStringLiteral("50")), true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.toStdString());
    KjScaleBarDlg dialog(true, 2, nullptr);
    MessageBoxAnswers answers;
    dialog.lengthEdit()->setText(c.text);
    // The button acts on the press, so the result is checked before the release. A full click is
    // not needed.
    QTest::mousePress(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    EXPECT_EQ(answers.asked().size(), c.accepted ? 0 : 1);
    if (!c.accepted) EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_inputv"));
    // Ends the press begun above, so that no button is left held down when the next dialog is
    // tried.
    QTest::mouseRelease(dialog.okButton(), Qt::LeftButton);
  }
  KjScaleBarDlg dialog(true, 2, nullptr);
  dialog.lengthEdit()->setText(FullWidth(QStringLiteral("50")));
  EXPECT_EQ(dialog.getLength(), 50.0f);
  EXPECT_EQ(dialog.getUnit(), 2);
  EXPECT_EQ(dialog.unitBox()->count(), 7);
  // Cancel acts on the press.
  QTest::mousePress(dialog.cancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  QTest::mouseRelease(dialog.cancelButton(), Qt::LeftButton);
  KjScaleBarDlg pixels(false, 4, nullptr);
  EXPECT_EQ(pixels.unitBox(), nullptr);
  // Without a unit box the unit is 0, and the 4 passed in is ignored.
  EXPECT_EQ(pixels.getUnit(), 0);
}

TEST(CalibEditDialog, ChecksTheNameAndTheResolution) {
  // A notice that begins with "ids_" is a key to look up in MapLoader; others are the literal
  // text. The first three rows must all yield the resolution 12.5, which the accepted branch
  // checks for each of them.
  const struct {
    const char* what;
    QString name;
    QString resolution;
    const char* notice;  // null: accepted
  } kCases[] = {
      {"its own name", QStringLiteral("10X"), QStringLiteral("12.5"), nullptr},
      {"a new name", QStringLiteral("20X"), QStringLiteral("12.5"), nullptr},
      {"full-width resolution", QStringLiteral("10X"), FullWidth(QStringLiteral("12.50")), nullptr},
      {"another's name", QStringLiteral("40X"), QStringLiteral("12.5"), "The magnification \"40X\" exists already."},
      {"no name", QString(), QStringLiteral("12.5"), "ids_inputv"},
      {"resolution 0", QStringLiteral("10X"), QStringLiteral("0"), "ids_inputv"},
      {"negative resolution", QStringLiteral("10X"), QStringLiteral("-3"), "ids_inputv"},
      {"letters", QStringLiteral("10X"), QStringLiteral("abc"), "ids_inputv"},
      {"empty resolution", QStringLiteral("10X"), QString(), "ids_inputv"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The list passed in contains the edited record itself. Its own name "10X" must therefore be
    // let through, while "40X", which belongs to the other record, is refused.
    KjCalibEditDlg dialog(kTwo[0], kTwo, nullptr);
    EXPECT_EQ(dialog.resolutionEdit()->text(), QStringLiteral("5234600.00"));
    // The stored unit 2 is shown as entry 1, the reverse of the step the calibration dialog makes
    // when it builds a record.
    EXPECT_EQ(dialog.unitBox()->currentIndex(), 1);
    MessageBoxAnswers answers;
    dialog.magnificationBox()->setEditText(c.name);
    dialog.resolutionEdit()->setText(c.resolution);
    dialog.okButton()->click();
    if (!c.notice) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_TRUE(answers.asked().isEmpty());
      EXPECT_EQ(dialog.getCalibration().resolution, 12.5);
      EXPECT_EQ(dialog.getCalibration().name, c.name);
    } else {
      EXPECT_NE(dialog.result(), QDialog::Accepted);
      ASSERT_EQ(answers.asked().size(), 1);
      const QString expected = QString::fromUtf8(c.notice).startsWith(QLatin1String("ids_"))
                                   ? MapLoader::value(c.notice)
                                   : QString::fromUtf8(c.notice);
      EXPECT_EQ(answers.asked()[0].text, expected);
    }
  }
}

TEST(ReadCalibDialog, AppliesACalibrationOrATypedResolution) {
  KjReadCalibDlg dialog(kTwo, 1234.5, nullptr);
  // Entry 0 stands for a typed resolution and the calibrations follow, so index 2 is kTwo[1].
  EXPECT_EQ(dialog.magnificationBox()->count(), 3);
  EXPECT_EQ(dialog.resolutionEdit()->text(), QStringLiteral("1234.50"));
  dialog.magnificationBox()->setCurrentIndex(2);
  EXPECT_EQ(dialog.resolutionEdit()->text(), QStringLiteral("20000.00"));
  // The figure belongs to the chosen calibration, so it is locked until entry 0 is chosen again.
  EXPECT_FALSE(dialog.resolutionEdit()->isEnabled());
  dialog.magnificationBox()->setCurrentIndex(0);
  // Going back to entry 0 unlocks the field but keeps the last figure; the initial 1234.50 does
  // not return.
  EXPECT_EQ(dialog.resolutionEdit()->text(), QStringLiteral("20000.00"));
  EXPECT_TRUE(dialog.resolutionEdit()->isEnabled());
  {
    MessageBoxAnswers answers;
    dialog.resolutionEdit()->setText(QStringLiteral("abc"));
    dialog.okButton()->click();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_inputv"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
  }
  // Unlike the edit dialog, this one accepts 0. Only the text that is no number was refused above.
  dialog.resolutionEdit()->setText(QStringLiteral("0"));
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosenResolution(), 0.0);
  KjReadCalibDlg chosen(kTwo, 1234.5, nullptr);
  chosen.magnificationBox()->setCurrentIndex(1);
  chosen.okButton()->click();
  // The value is the calibration's own, taken without anything being typed.
  EXPECT_EQ(chosen.chosenResolution(), 5234600.0);
}

TEST(CalibManagerPanel, EditsDeletesAndClearsWithConfirmation) {
  KjCalibManagerPanel page;
  page.setCalibrations({});
  EXPECT_EQ(page.table()->rowCount(), 0);
  EXPECT_FALSE(page.clearButton()->isEnabled());
  EXPECT_FALSE(page.editButton()->isEnabled());
  page.setCalibrations(kTwo);
  ASSERT_EQ(page.table()->rowCount(), 2);
  EXPECT_EQ(page.table()->item(0, 1)->text(), QStringLiteral("5234600.00"));
  // Filling the table selects its last row, here row 1 of two.
  EXPECT_TRUE(page.table()->item(1, 0)->isSelected());
  EXPECT_TRUE(page.clearButton()->isEnabled());
  // Clear, cancelled: every row stays.
  {
    MessageBoxAnswers answers({KjMessageBox::kCancel});
    page.clearButton()->click();
    EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_deleteallitem"));
  }
  EXPECT_EQ(page.calibrations().size(), 2);
  // Delete the first row.
  page.table()->setCurrentCell(0, 0);
  // setCurrentCell moves the current cell but sends no itemClicked, which normally comes from the
  // mouse, so the test emits it to act as a user's click.
  emit page.table()->itemClicked(page.table()->item(0, 0));
  EXPECT_TRUE(page.deleteButton()->isEnabled());
  {
    MessageBoxAnswers answers({KjMessageBox::kOk});
    page.deleteButton()->click();
    EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_deleteitem"));
  }
  ASSERT_EQ(page.calibrations().size(), 1);
  // The list must lose the same row as the table; after row 0 goes, "40X" moves up to index 0.
  EXPECT_EQ(page.calibrations()[0].name, QStringLiteral("40X"));
  page.table()->setCurrentCell(0, 0);
  {
    MessageBoxAnswers answers({KjMessageBox::kOk});
    page.deleteButton()->click();
  }
  EXPECT_TRUE(page.calibrations().isEmpty());
  // Deleting the last row has to disable Clear just as an empty list does at the start.
  EXPECT_FALSE(page.clearButton()->isEnabled());
  page.editCalibration();  // no row: nothing
  page.setCalibrations(kTwo);
  {
    MessageBoxAnswers answers({KjMessageBox::kOk});
    page.clearButton()->click();
  }
  EXPECT_TRUE(page.calibrations().isEmpty());
  // Clear empties both the list and the table, so both are checked.
  EXPECT_EQ(page.table()->rowCount(), 0);
}

}  // namespace
