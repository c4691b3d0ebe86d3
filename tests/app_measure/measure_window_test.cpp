// The main window's measurement wiring on an image view: drawn shapes become
// rows, edits in a row change the shape as one undo step, table selections
// reach the view (Escape clears it), the tool bar's codes set the tools, the
// layer switch is stored, column flags from the settings hide columns at the
// start, a double click on a shape opens its property dialog, and the CSV
// export read back by Python's csv module.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include "base/map_loader.h"
#include "base/message_box.h"
#include "base/settings.h"
#include "measure/bar/measure_bar.h"
#include "measure/dialog/info_dialog.h"
#include "measure/items/info_table.h"
#include "measure/items/measure_item.h"
#include "measure/measure_manager.h"
#include "measure/table/measure_info.h"
#include "peers/app_fakes/app_test_support.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "views/image_view.h"

namespace {

// Fixture that builds the real main window with one 640 x 480 grey image view and hands the tests
// its measure manager and table. Shapes are drawn through the manager, and their effect is read
// back from the table, the undo stack, the settings or an exported file.
class MeasureWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored before the window is built, because the column flags are read at the start. Every
    // test of this fixture therefore runs with the kColText column hidden.
    OpenAppSettings()->setValue(QStringLiteral("MeasureState_Text"), false);
    window_ = BuildMainWindow(programFolder_.path(), QLocale(QLocale::English));
    window_->show();
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with the
    // pointers below still null.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    view_ = window_->createImageView(false);
    ASSERT_TRUE(window_->addViewTab(view_, QStringLiteral("Still"), 640, 480, true, 0, QImage::Format_Grayscale8));
    QCoreApplication::processEvents();
    manager_ = view_->getMManager();
    info_ = window_->measureInfo();
  }
  // g_iMulti is a global and outlives the fixture. Without the reset, a test that stops while it
  // is 1 or 2 would change how clicks select in the next test. TearDown also runs after a fatal
  // failure.
  void TearDown() override { g_iMulti = 0; }

  // A line drawn with the line tool by two clicks in image pixels.
  void DrawLine(const QPointF& from, const QPointF& to) {
    // The tool is chosen on each call, so a line can be drawn whatever mode was set before. The
    // manager is not put back into select mode here, so a caller that needs it sets it afterwards,
    // as the double click test does.
    window_->onShapeClicked(ACT_LINE);
    for (const QPointF& p : {from, to}) {
      // The event carries an empty position; the manager gets the image point as its second
      // argument. No zoom or scroll offset takes part, and (10, 10) is stored as exactly (10, 10).
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      manager_->mousePress(&press, p);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      manager_->mouseRelease(&release, p);
    }
  }
  // Indexes into the manager's shape list in ascending order, so a result can be compared with a
  // literal list. The tests use the same numbers as table rows, which relies on both keeping the
  // drawing order.
  QList<int> FocusedShapes() const {
    QList<int> out;
    const QList<KjShape*> shapes = manager_->getShapeListRef();
    for (int i = 0; i < shapes.size(); ++i)
      if (shapes[i]->focused()) out.append(i);
    return out;
  }

  // Members are destroyed in reverse order, so the window goes first while the program folder and
  // the settings folder still exist. Keep these two above window_.
  ScopedSettingsFolder settings_;
  QTemporaryDir programFolder_;
  std::unique_ptr<MainWindow> window_;
  // Plain pointers to objects reached through the window. The fixture does not delete them, and
  // they must not be used once window_ is gone.
  KjImageView* view_ = nullptr;
  KjMeasureManager* manager_ = nullptr;
  KjMeasureInfo* info_ = nullptr;
};

TEST_F(MeasureWindow, TheTableIsABottomTabWithTheStoredColumnFlags) {
  QTabWidget* tabs = window_->bottomTabs();
  const int tab = tabs->indexOf(info_);
  // indexOf gives -1 for a widget that is not a tab, so the test stops before the tab text is
  // asked for with that index.
  ASSERT_GE(tab, 0);
  EXPECT_EQ(tabs->tabText(tab), MapLoader::value("ids_measurement"));
  EXPECT_TRUE(info_->table()->isColumnHidden(KjMeasureInfo::kColText));
  EXPECT_FALSE(info_->table()->isColumnHidden(KjMeasureInfo::kColName));
  EXPECT_TRUE(window_->measureBar()->isEnabled());
  // Export is off while there is no shape. The next test finds it on after two lines have been
  // drawn.
  EXPECT_FALSE(window_->measureBar()->exportAction()->isEnabled());
}

TEST_F(MeasureWindow, DrawnShapesBecomeRowsAndRowEditsAreUndoSteps) {
  DrawLine({10, 10}, {110, 10});
  DrawLine({10, 50}, {10, 150});
  ASSERT_EQ(info_->shapeItems().size(), 2);
  EXPECT_TRUE(window_->measureBar()->exportAction()->isEnabled());
  EXPECT_EQ(info_->getShapeItem(0).start, QPointF(10, 10));
  EXPECT_EQ(info_->getShapeItem(1).end, QPointF(10, 150));
  QUndoStack* stack = manager_->undoStack();
  // The same pointer is read by all the `changed` checks, so the shape object has to survive every
  // undo and redo below.
  KjShape* first = manager_->getShapeListRef()[0];
  const QString oldName = first->name();

  // Name, colour, style, visibility and start point: one step each.
  struct Edit {
    int column;
    std::function<void(KjMeasureItem*)> apply;
    // Evaluated twice per edit: true after the edit, false after its undo. An entry must therefore
    // set a value the shape does not already have, or the second check fails.
    std::function<bool()> changed;
  };
  // One entry per editable column. The colour entry expects index 15 of its box to be blue, and
  // the style entry uses PEN_DOT both as the box index and as the pen style read back.
  const std::vector<Edit> kEdits = {
      {KjMeasureInfo::kColName,
       [](KjMeasureItem* c) {
         auto* base = static_cast<InfoBaseItem*>(c->editor());
         base->setEditState(true);
         // Selecting all makes the typed text replace the old name instead of adding to it; Return
         // then commits the edit.
         base->lineEdit()->selectAll();
         QTest::keyClicks(base->lineEdit(), QStringLiteral("edge"));
         QTest::keyClick(base->lineEdit(), Qt::Key_Return);
       },
       [&] { return first->name() == QStringLiteral("edge"); }},
      {KjMeasureInfo::kColLineColor,
       [](KjMeasureItem* c) { static_cast<QComboBox*>(c->editor())->setCurrentIndex(15); },
       [&] { return first->color() == QColor(QStringLiteral("blue")); }},
      {KjMeasureInfo::kColLineStyle,
       [](KjMeasureItem* c) { static_cast<QComboBox*>(c->editor())->setCurrentIndex(PEN_DOT); },
       [&] { return first->penStyle() == PEN_DOT; }},
      {KjMeasureInfo::kColVisible, [](KjMeasureItem* c) { static_cast<QPushButton*>(c->editor())->click(); },
       [&] { return !first->visible(); }},
      {KjMeasureInfo::kColStart,
       [](KjMeasureItem* c) {
         // Just the x half of the point editor is used. The start (10, 10) must become (30, 10),
         // which also shows that y is carried over.
         InfoBaseItem* x = static_cast<InfoPointItem*>(c->editor())->xItem();
         x->setEditState(true);
         x->lineEdit()->selectAll();
         QTest::keyClicks(x->lineEdit(), QStringLiteral("30"));
         QTest::keyClick(x->lineEdit(), Qt::Key_Return);
       },
       [&] { return first->getPt(0) == QPointF(30, 10); }},
  };
  for (const Edit& edit : kEdits) {
    SCOPED_TRACE(edit.column);
    const int steps = stack->index();
    // A copy of the row from before the edit. All five fields are compared after the undo, so an
    // edit that also disturbs another of them is noticed.
    const tagShapeItem before = info_->getShapeItem(0);
    edit.apply(info_->cell(0, edit.column));
    EXPECT_TRUE(edit.changed());
    // The index is compared because the count would not grow. With n steps done, the first edit
    // makes the count n + 1 and its undo leaves it there; the next push drops that undone step, so
    // the count is n + 1 again while the index moves from n to n + 1.
    EXPECT_EQ(stack->index(), steps + 1);
    stack->undo();
    EXPECT_FALSE(edit.changed());
    const tagShapeItem after = info_->getShapeItem(0);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.color, before.color);
    EXPECT_EQ(after.start, before.start);
    EXPECT_EQ(after.visible, before.visible);
    EXPECT_EQ(after.penStyle, before.penStyle);
    // One more round trip, ending undone, so that the next edit starts from the shape as it was
    // drawn.
    stack->redo();
    stack->undo();
  }
  EXPECT_EQ(first->name(), oldName);
}

TEST_F(MeasureWindow, TableSelectionsReachTheViewAndEscapeClearsIt) {
  // Four horizontal lines at y = 20, 50, 80 and 110, giving rows 0 to 3.
  for (int i = 0; i < 4; ++i) DrawLine({10.0, 20.0 + 30 * i}, {200.0, 20.0 + 30 * i});
  info_->onCellSingleClicked(info_->table()->model()->index(1, 3));
  EXPECT_EQ(FocusedShapes(), QList<int>({1}));
  g_iMulti = 1;
  info_->onCellSingleClicked(info_->table()->model()->index(3, 3));
  EXPECT_EQ(FocusedShapes(), QList<int>({1, 3}));
  // With 1 a click adds its row, with 2 it selects the range from the anchor. The adding click on
  // row 3 did not move the anchor: from row 1 the range is 1 to 2 and row 3 drops out, while from
  // row 3 it would be 2 to 3.
  g_iMulti = 2;
  info_->onCellSingleClicked(info_->table()->model()->index(2, 3));  // anchor 1 from the plain click
  EXPECT_EQ(FocusedShapes(), QList<int>({1, 2}));
  g_iMulti = 0;
  QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so events on the stack are fine and
  // the focus can be read right after. Control is released before Escape is sent, so Escape
  // arrives as a plain key.
  QApplication::sendEvent(window_.get(), &control);
  QApplication::sendEvent(window_.get(), &a);
  QApplication::sendEvent(window_.get(), &controlUp);
  EXPECT_EQ(FocusedShapes(), QList<int>({0, 1, 2, 3}));
  QApplication::sendEvent(window_.get(), &escape);
  EXPECT_TRUE(FocusedShapes().isEmpty());
}

TEST_F(MeasureWindow, BarCodesSetTheToolsAndTheLayerSwitchIsStored) {
  // Indexed by the tool bar's code, so the order must follow eActType. The 24 entries match the
  // loop bound below; a new code needs a change in both places.
  const eMMode kModes[] = {MM_SELECT,    MM_POINT,      MM_ANGLE,         MM_ANGLE4PT,     MM_ARROW,    MM_LINE,
                           MM_HLINE,     MM_VLINE,      MM_PARALLEL,      MM_TWOPARALLELS, MM_VERTICAL, MM_VERTICAL4PT,
                           MM_ARC,       MM_CURVE,      MM_RECT,          MM_ELLIPSE,      MM_CIRCLE,   MM_CIRCLE2PT,
                           MM_CIRCLE3PT, MM_TWOCIRCLES, MM_TWOCIRCLES3PT, MM_ANNULUS,      MM_POLYGON,  MM_TEXT};
  KjMeasureBar* bar = window_->measureBar();
  for (int code = 0; code < 24; ++code) {
    emit bar->clicked(eActType(code));
    EXPECT_EQ(manager_->measureMode(), kModes[code]) << code;
  }
  // A sub-tool from the line menu reaches the manager.
  for (KjAction* tool : bar->toolActions())
    if (tool->subMenu() && tool->actType() == ACT_LINE) tool->subGroup()->actions()[1]->trigger();
  // The loop ended with code 23 and left MM_TEXT set, so MM_HLINE can come only from the triggered
  // sub-tool. If no line tool with a sub-menu were found, nothing would be triggered and this
  // check would fail.
  EXPECT_EQ(manager_->measureMode(), MM_HLINE);

  bar->layerAction()->trigger();
  EXPECT_FALSE(window_->saveWithLayer());
  EXPECT_FALSE(OpenAppSettings()->value(QStringLiteral("MeasureWithLayer")).toBool());
}

TEST_F(MeasureWindow, ADoubleClickOnAShapeOpensItsPropertiesAndOkWithoutChangeLeavesTheHistory) {
  DrawLine({10, 10}, {110, 10});
  window_->onShapeClicked(ACT_SELECT);
  QUndoStack* stack = manager_->undoStack();
  const int steps = stack->count();
  auto doubleClick = [&](const QString& name) {
    // The dialog is modal and blocks inside mouseDoubleClick, so its answer is queued first and
    // runs in the dialog's own event loop. An empty name leaves the field untouched, which is the
    // case without a change.
    QTimer::singleShot(0, [name] {
      auto* dialog = qobject_cast<InfoDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (!name.isEmpty()) dialog->nameEdit()->setText(name);
      dialog->okButton()->click();
    });
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // (60, 10) is the middle of the line from (10, 10) to (110, 10).
    manager_->mouseDoubleClick(&event, QPointF(60, 10));
  };
  doubleClick(QString());
  EXPECT_EQ(stack->count(), steps);
  doubleClick(QStringLiteral("renamed"));
  EXPECT_EQ(stack->count(), steps + 1);
  EXPECT_EQ(manager_->getShapeListRef()[0]->name(), QStringLiteral("renamed"));
  EXPECT_EQ(info_->getShapeItem(0).name, QStringLiteral("renamed"));
}

// The file read back by Python's csv module: 13 columns, the header without
// the label title, a name with a comma and one with a double quote intact.
TEST_F(MeasureWindow, TheCsvExportReadsBackWithThirteenColumns) {
  DrawLine({10, 10}, {110, 10});
  DrawLine({10, 50}, {10, 150});
  DrawLine({20, 60}, {90, 160});
  manager_->setName(manager_->getShapeListRef()[0], QStringLiteral("edge, left"));
  manager_->setName(manager_->getShapeListRef()[1], QStringLiteral("the \"gap\""));
  window_->updateMMInfoItem(true);
  // A copy of the third row, so the change needs updateShapeItem to reach the table. The expected
  // text below has two data rows: a hidden shape is left out of the export.
  tagShapeItem hidden = info_->getShapeItem(2);
  hidden.visible = false;
  info_->updateShapeItem(hidden);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("shapes.csv"));
  ASSERT_TRUE(window_->exportMeasureCsv(path));
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  ASSERT_FALSE(python.isEmpty());
  QProcess reader;
  // The arguments go to the process as a list without a shell, so the path stays one argument and
  // arrives as sys.argv[1]. The newline='' setting lets the csv module see the line ends as
  // written.
  reader.start(python, {QStringLiteral("-c"),
                        QStringLiteral("import csv,sys,json\n"
                                       "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                                       "print(json.dumps(rows))"),
                        path});
  ASSERT_TRUE(reader.waitForFinished(30000));
  const QByteArray out = reader.readAllStandardOutput();
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  // A multi-argument arg() call takes at most nine strings, so the 13 titles are filled in as nine
  // and then four. json.dumps escapes characters outside ASCII, so this plain comparison relies on
  // ASCII titles.
  const QString expected =
      QStringLiteral(R"j([["%1", "%2", "%3", "%4", "%5", "%6", "%7", "%8", "%9", "%10", "%11", "%12", "%13"], )j")
          .arg(MapLoader::value("ids_type"), MapLoader::value("ids_name"), MapLoader::value("ids_text"),
               MapLoader::value("ids_sheet2"), MapLoader::value("ids_sheet7"), MapLoader::value("ids_sheet8"),
               MapLoader::value("ids_sheet3"), MapLoader::value("ids_perimeter"), MapLoader::value("ids_sheet4"))
          .arg(MapLoader::value("ids_sheet5"), MapLoader::value("ids_angle"), MapLoader::value("ids_sheet9"),
               MapLoader::value("ids_width"));
  // The first line runs from (10, 10) to (110, 10), giving the centre (60, 10) and the length 100
  // in the tenth column. The raw strings need the j delimiter because the points contain a bracket
  // followed by a quote, which would end a plain raw string.
  const QString lineType = MapLoader::value("ids_line");
  EXPECT_EQ(
      QString::fromUtf8(out).trimmed(),
      expected + QStringLiteral(R"j(["%1", "edge, left", "", "(60.00,10.00)", "(10.00,10.00)", "(110.00,10.00)", )j"
                                R"j("", "", "", "100", "", "", ""], )j"
                                R"j(["%1", "the \"gap\"", "", "(10.00,100.00)", "(10.00,50.00)", )j"
                                R"j("(10.00,150.00)", "", "", "", "100", "", "", ""]])j")
                     .arg(lineType));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The header and two data rows end in one line feed each, which makes three; the hidden shape
  // adds none.
  EXPECT_EQ(file.readAll().count('\n'), 3);  // "\n" line ends, no "\r"
}

TEST_F(MeasureWindow, AnExportThatCannotBeWrittenSaysSoAndLeavesNoFile) {
  DrawLine({10, 10}, {110, 10});
  QTemporaryDir dir;
  // The folder "missing" does not exist, so the file cannot be opened for writing. The last check
  // also shows that the export did not create that folder.
  const QString path = dir.filePath(QStringLiteral("missing/shapes.csv"));
  MessageBoxAnswers answers;
  EXPECT_FALSE(window_->exportMeasureCsv(path));
  ASSERT_EQ(answers.asked().size(), 1);
  EXPECT_EQ(answers.asked()[0].text, MapLoader::value("ids_exportcsvfail"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The rows are in the unit of the bar's unit box once the image view has a
// resolution; without one they stay in pixels.
TEST_F(MeasureWindow, RowsFollowTheUnitBoxOfACalibratedView) {
  DrawLine({10, 10}, {110, 10});
  window_->measureBar()->setUnitIndex(UNIT_MM);
  EXPECT_EQ(window_->getUnit().first, 0);
  view_->setResolution(1e4);  // 10 pixels per millimetre
  // UNIT_MM was already chosen before the view had a resolution. Going through UNIT_UM makes the
  // second choice a real change of the box, after which the rows are expected in millimetres: 110
  // pixels / 10 = 11.
  window_->measureBar()->setUnitIndex(UNIT_UM);
  window_->measureBar()->setUnitIndex(UNIT_MM);
  EXPECT_EQ(window_->getUnit().first, int(UNIT_MM));
  EXPECT_EQ(info_->getShapeItem(0).start, QPointF(1, 1));
  EXPECT_EQ(info_->getShapeItem(0).end, QPointF(11, 1));
}

}  // namespace
