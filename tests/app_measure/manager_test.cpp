// The measurement manager: drawing with the line tools, selecting, drags,
// arrow keys, removal and the exact messages it posts, the undo steps of
// every edit, and who deletes a shape once it has left the list.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QUndoStack>
#include <memory>
#include <tuple>
#include <vector>

#include "fake_host.h"
#include "measure/commands.h"
#include "measure/lines.h"
#include "measure/measure_manager.h"

namespace {

using Msg = std::tuple<int, int, int>;

// The messages posted since the last call, without the cursor requests.
class MessageLog {
 public:
  // The spy records from its construction on, so a test creates the log after the setup whose
  // messages it doesn't want to list.
  explicit MessageLog(KjMeasureManager& manager) : spy_(&manager, &KjMeasureManager::postMeasureMsg) {}
  std::vector<Msg> take(bool withCursor = false) {
    std::vector<Msg> out;
    for (const QList<QVariant>& args : spy_) {
      const int msg = args[0].value<eMMsg>();
      // Cursor requests come with plain mouse moves and would clutter the expected lists, so a
      // test that is about them has to ask with withCursor.
      if (msg == MMSG_CURSOR && !withCursor) continue;
      out.emplace_back(msg, args[1].toInt(), args[2].toInt());
    }
    // Clearing makes each call cover just what happened since the previous one, which is why a
    // bare take() serves to discard messages.
    spy_.clear();
    return out;
  }

 private:
  QSignalSpy spy_;
};

// The event carries the type, button and modifiers; its own position stays at the origin, because
// the manager receives the image position as a separate argument.
QMouseEvent Mouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return QMouseEvent(type, QPointF(), button, button, modifiers);
}

// Press and release come at the same point with no move between them, so with the select tool this
// is a selection and not a drag.
void Click(KjMeasureManager& m, const QPointF& p, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent press = Mouse(QEvent::MouseButtonPress, button, modifiers);
  m.mousePress(&press, p);
  QMouseEvent release = Mouse(QEvent::MouseButtonRelease, button, modifiers);
  m.mouseRelease(&release, p);
}

// Two moves, halfway and at the end, make the drag pass through an intermediate position. A
// manager that recorded a step per move would then show up in the step counts of the tests.
void Drag(KjMeasureManager& m, const QPointF& from, const QPointF& to) {
  QMouseEvent press = Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  m.mousePress(&press, from);
  m.mouseMove((from + to) / 2);
  m.mouseMove(to);
  QMouseEvent release = Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  m.mouseRelease(&release, to);
}

// Draws a line of the tool with two clicks and a move between them.
KjShape* DrawLine(KjMeasureManager& m, eMMode tool, const QPointF& a, const QPointF& b) {
  // The tool stays set after the return, so a test that wants to select or drag afterwards
  // switches to MM_SELECT first.
  m.setMeasureMode(tool);
  Click(m, a);
  m.mouseMove((a + b) / 2);
  Click(m, b);
  // Relies on the finished line staying the current shape. The manager keeps ownership of the
  // returned pointer.
  return m.curShape();
}

// Paints the shapes once: the focused ones build their handles.
void PaintOnce(KjMeasureManager& m) {
  // The picture itself is thrown away; the painting matters for what it builds inside the shapes.
  // The painter is declared after the image so that it ends before the image is destroyed.
  QImage image(int(KjShape::m_fW), int(KjShape::m_fH), QImage::Format_RGB32);
  QPainter painter(&image);
  m.paint(painter);
}

// A line that counts its deletions.
class CountedLine : public KjArbLine {
 public:
  // The counter belongs to the test and must outlive every holder of the line, since the
  // destructor writes through the pointer.
  CountedLine(const QPointF& a, const QPointF& b, int* deleted) : deleted_(deleted) {
    setPt(0, a);
    setPt(1, b);
  }
  ~CountedLine() override { ++*deleted_; }

 private:
  int* deleted_;
};

TEST(KjMeasureManager, DrawsALineWithTwoClicksAndARubberBand) {
  // In each test the host is declared before the manager and so outlives it.
  FakeMeasureHost host;
  KjMeasureManager m;
  MessageLog log(m);
  m.setMeasureMode(MM_LINE);
  Click(m, {100, 100});
  // The first click already lists the shape: the message with code 4 carries its index, 0.
  EXPECT_EQ(log.take(), (std::vector<Msg>{{1, -1, -1}, {6, -1, -1}, {4, 0, -1}}));
  ASSERT_EQ(m.getShapeListRef().size(), 1);
  KjShape* line = m.curShape();
  EXPECT_EQ(line->type(), SHAPE_ARBLINE);
  EXPECT_EQ(line->name(), QStringLiteral("L1"));
  EXPECT_EQ(m.drawState(), 1);
  m.mouseMove({150, 130});
  EXPECT_EQ(line->getPt(1), QPointF(150, 130));  // the second point follows the mouse
  EXPECT_EQ(log.take(true), (std::vector<Msg>{{2, 2, Qt::CrossCursor}, {1, -1, -1}}));
  Click(m, {200, 100});
  EXPECT_EQ(line->points(), QList<QPointF>({{100, 100}, {200, 100}}));
  EXPECT_EQ(m.drawState(), 0);
  // The add is the one step, so a single undo takes the whole line away.
  EXPECT_EQ(m.undoStack()->count(), 1);  // points while drawing are no steps of their own

  m.undoStack()->undo();
  EXPECT_TRUE(m.getShapeListRef().isEmpty());
  // Nothing was taken since the mouse move, so this list covers the second click as well as the
  // undo.
  EXPECT_EQ(log.take(), (std::vector<Msg>{{1, -1, -1}, {5, 0, -1}, {6, -1, -1}, {1, -1, -1}}));
  m.undoStack()->redo();
  // The redo has to bring back the same object, not an equal one: the undone step kept the shape
  // instead of deleting it.
  EXPECT_EQ(m.getShapeListRef(), QList<KjShape*>({line}));
  EXPECT_EQ(log.take(), (std::vector<Msg>{{6, -1, -1}, {4, 0, -1}}));

  // A click on the image's first pixel is a point like any other.
  KjShape* corner = DrawLine(m, MM_ARROW, {0, 0}, {40, 0});
  // QPointF(0, 0) equals a default-constructed point, so a null point can't serve as the mark for
  // "not placed yet".
  EXPECT_EQ(corner->points(), QList<QPointF>({{0, 0}, {40, 0}}));
  // The listed L1 doesn't count towards the arrow's number, as its prefix differs.
  EXPECT_EQ(corner->name(), QStringLiteral("Ao1"));
}

TEST(KjMeasureManager, RightClicksCancelTheShapeOrReturnToSelect) {
  FakeMeasureHost host;
  KjMeasureManager m;
  MessageLog log(m);
  m.setMeasureMode(MM_HLINE);
  Click(m, {10, 10});
  log.take();
  // The first right click finds a line in progress and drops that line; the second, with nothing
  // in progress, leaves the tool.
  Click(m, {30, 30}, Qt::RightButton);
  EXPECT_TRUE(m.getShapeListRef().isEmpty());
  EXPECT_EQ(m.measureMode(), MM_HLINE);  // the tool stays
  EXPECT_EQ(m.drawState(), 0);
  log.take();
  Click(m, {30, 30}, Qt::RightButton);
  EXPECT_EQ(m.measureMode(), MM_SELECT);
  EXPECT_EQ(log.take(), (std::vector<Msg>{{3, -1, -1}}));
  // The values without a tool draw nothing.
  for (eMMode mode : {MM_NONE, eMMode(23), eMMode(24), eMMode(27)}) {
    m.setMeasureMode(mode);
    Click(m, {50, 50});
    EXPECT_TRUE(m.getShapeListRef().isEmpty()) << mode;
  }
  m.setMeasureMode(MM_SELECT);
  // Just the last message is compared, because the mode changes and clicks of the loop are in the
  // same log.
  EXPECT_EQ(log.take().back(), Msg(3, -1, -1));
}

TEST(KjMeasureManager, DefaultNamesCountTheListedShapesOfTheirPrefix) {
  FakeMeasureHost host;
  KjMeasureManager m;
  DrawLine(m, MM_LINE, {10, 10}, {50, 10});
  DrawLine(m, MM_VLINE, {10, 100}, {10, 200});
  // The vertical line shares the prefix L with the free line, so one listed L gives number 2.
  EXPECT_EQ(m.curShape()->name(), QStringLiteral("L2"));
  m.choseShape(0, false);
  m.rmShape();
  DrawLine(m, MM_HLINE, {100, 300}, {200, 300});
  // After the removal one L remains in the list, and 1 + 1 gives L2 again.
  EXPECT_EQ(m.curShape()->name(), QStringLiteral("L2"));  // labels only: two L2 now
  EXPECT_EQ(m.getShapeListRef().size(), 2);
}

TEST(KjMeasureManager, ControlClickAddsToTheSelectionAndOneDragMovesBoth) {
  FakeMeasureHost host(400, 300);
  KjMeasureManager m;
  KjShape* a = DrawLine(m, MM_LINE, {10, 10}, {60, 10});
  KjShape* b = DrawLine(m, MM_LINE, {10, 100}, {60, 100});
  m.setMeasureMode(MM_SELECT);
  MessageLog log(m);
  Click(m, {30, 10});  // a alone
  EXPECT_EQ(log.take(), (std::vector<Msg>{{6, -1, -1}}));
  EXPECT_FALSE(b->focused());
  Click(m, {30, 100}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(log.take(), (std::vector<Msg>{{1, -1, -1}, {7, 1, -1}}));
  EXPECT_TRUE(a->focused());
  EXPECT_TRUE(b->focused());
  EXPECT_EQ(m.curShape(), b);

  const int steps = m.undoStack()->count();
  // The right ends lie at x = 60 in a frame 400 wide, so the wanted 970 is cut to 340: 60 becomes
  // 400 and 10 becomes 350. The vertical move of 20 fits and is kept in full.
  Drag(m, {30, 100}, {1000, 120});  // far past the right edge
  EXPECT_EQ(a->getPt(1).x(), 400);  // the rightmost stops at the frame edge
  EXPECT_EQ(b->getPt(1), QPointF(400, 120));
  EXPECT_EQ(a->getPt(0), QPointF(350, 30));
  ASSERT_EQ(m.undoStack()->count(), steps + 1);
  // The count before the drag is the zero-based index of the step the drag added.
  EXPECT_EQ(m.undoStack()->text(steps), QStringLiteral("update pts"));
  m.undoStack()->undo();
  EXPECT_EQ(a->points(), QList<QPointF>({{10, 10}, {60, 10}}));
  EXPECT_EQ(b->points(), QList<QPointF>({{10, 100}, {60, 100}}));
  // The hit regions follow the undo: the old place is hit again.
  m.clearFocus();
  Click(m, {30, 10});
  EXPECT_EQ(m.curShape(), a);
}

TEST(KjMeasureManager, LockedOrHiddenShapesAreNeverHit) {
  FakeMeasureHost host;
  KjMeasureManager m;
  KjShape* h = DrawLine(m, MM_HLINE, {10, 10}, {100, 10});
  KjShape* arb = DrawLine(m, MM_LINE, {10, 50}, {100, 50});
  h->setLocked(true);
  arb->setVisible(false);
  m.setMeasureMode(MM_SELECT);
  MessageLog log(m);
  for (const QPointF& p : {QPointF(50, 10), QPointF(50, 50)}) {
    // A shape is made current before each click, so that the null current shape afterwards is the
    // result of the miss.
    m.setCurShape(arb);
    log.take();
    Click(m, p);
    EXPECT_EQ(m.curShape(), nullptr);
    EXPECT_EQ(log.take(), (std::vector<Msg>{{6, -1, -1}}));
  }
}

TEST(KjMeasureManager, AResizeDragRecordsTheResizedShapeAlone) {
  FakeMeasureHost host;
  KjMeasureManager m;
  KjShape* a = DrawLine(m, MM_LINE, {10, 10}, {60, 10});
  KjShape* b = DrawLine(m, MM_LINE, {10, 100}, {60, 100});
  m.setMeasureMode(MM_SELECT);
  Click(m, {30, 10});
  Click(m, {30, 100}, Qt::LeftButton, Qt::ControlModifier);  // both selected, b focused
  // The press below has to hit a handle, and handles exist only once the focused shape has been
  // painted.
  PaintOnce(m);
  const int steps = m.undoStack()->count();
  Drag(m, {60, 100}, {90, 140});  // b's end handle
  EXPECT_EQ(b->getPt(1), QPointF(90, 140));
  EXPECT_EQ(a->points(), QList<QPointF>({{10, 10}, {60, 10}}));
  ASSERT_EQ(m.undoStack()->count(), steps + 1);
  // This move bypasses the undo stack. Had the resize step also stored a's points, the undo would
  // put a back at (10, 10) instead of leaving it at (15, 15).
  a->moveDiff({5, 5});  // the other shape changes in between
  m.undoStack()->undo();
  EXPECT_EQ(b->getPt(1), QPointF(60, 100));
  EXPECT_EQ(a->getPt(0), QPointF(15, 15));  // left where it is
  // A horizontal line's handle moves only its x.
  KjShape* h = DrawLine(m, MM_HLINE, {200, 200}, {300, 200});
  m.setMeasureMode(MM_SELECT);
  PaintOnce(m);
  // The mouse goes to y = 260, yet the end keeps y = 200 and takes just the new x of 150.
  Drag(m, {200, 200}, {150, 260});
  EXPECT_EQ(h->points(), QList<QPointF>({{150, 200}, {300, 200}}));
}

TEST(KjMeasureManager, ArrowKeysMoveTheSelectionOnePixelAStep) {
  FakeMeasureHost host;
  KjMeasureManager m;
  KjShape* a = DrawLine(m, MM_LINE, {10, 10}, {60, 10});
  KjShape* b = DrawLine(m, MM_LINE, {10, 100}, {60, 100});
  m.choseShape(0, 1);
  const int steps = m.undoStack()->count();
  MessageLog log(m);
  m.move(DIR_RIGHT, 1);
  m.move(DIR_DOWN, 1);
  m.move(DIR_NONE, 1);
  // Two shapes times two keys times two messages make 8; DIR_NONE adds neither a message nor a
  // step.
  EXPECT_EQ(log.take().size(), 8u);  // a refresh for the move and one for the step, per shape and key
  EXPECT_EQ(a->getPt(0), QPointF(11, 11));
  EXPECT_EQ(b->getPt(0), QPointF(11, 101));
  ASSERT_EQ(m.undoStack()->count(), steps + 2);
  // Takes back the down key for both shapes together and leaves the move to the right in place.
  m.undoStack()->undo();
  EXPECT_EQ(a->getPt(0), QPointF(11, 10));
  EXPECT_EQ(b->getPt(0), QPointF(11, 100));
  // With a locked, the two keys still move b, from (11, 100) to (10, 99), while a keeps its place.
  a->setLocked(true);
  m.move(DIR_LEFT, 1);
  m.move(DIR_UP, 1);
  EXPECT_EQ(a->getPt(0), QPointF(11, 10));
  EXPECT_EQ(b->getPt(0), QPointF(10, 99));
}

TEST(KjMeasureManager, DeletingPutsShapesBackInTheirPlacesOnUndo) {
  FakeMeasureHost host;
  KjMeasureManager m;
  QList<KjShape*> shapes;
  // The 10.0 makes the sums double; a plain int variable expression inside the braces would be a
  // narrowing conversion and not compile.
  for (int i = 0; i < 5; ++i) shapes << DrawLine(m, MM_LINE, {10, 10.0 + 40 * i}, {90, 10.0 + 40 * i});
  m.choseShape(1, false);
  m.choseShape(3, true);
  MessageLog log(m);
  m.rmShape();
  // Removal runs from the highest index down, so taking out 3 leaves index 1 valid for whoever
  // follows the messages.
  EXPECT_EQ(log.take(), (std::vector<Msg>{{5, 3, -1}, {5, 1, -1}, {6, -1, -1}, {1, -1, -1}}));
  EXPECT_EQ(m.getShapeListRef(), QList<KjShape*>({shapes[0], shapes[2], shapes[4]}));
  EXPECT_EQ(m.curShape(), shapes[4]);
  m.undoStack()->undo();
  EXPECT_EQ(m.getShapeListRef(), shapes);
  // Putting back runs upwards, 1 before 3, so each index is already the shape's final place when
  // it is inserted.
  EXPECT_EQ(log.take(), (std::vector<Msg>{{6, -1, -1}, {4, 1, -1}, {6, -1, -1}, {4, 3, -1}}));

  // Nothing selected: still one (empty) step.
  m.setCurShape(nullptr);
  // The index is compared and not the count: the undone removal still lies above the index, and
  // the next push drops it. The count therefore stays the same while the index grows by one.
  const int steps = m.undoStack()->index();
  m.rmShape();
  EXPECT_EQ(m.undoStack()->index(), steps + 1);
  EXPECT_EQ(m.getShapeListRef().size(), 5);

  log.take();
  m.rmAllShapes();
  // An index of -1 in the message with code 5 stands for the whole list, so there is one message
  // and not five.
  EXPECT_EQ(log.take(), (std::vector<Msg>{{6, -1, -1}, {5, -1, -1}, {1, -1, -1}}));
  EXPECT_TRUE(m.getShapeListRef().isEmpty());
  m.undoStack()->undo();
  EXPECT_EQ(m.getShapeListRef(), shapes);
  EXPECT_EQ(m.curShape(), shapes[4]);
  const std::vector<Msg> restored = log.take();
  // Five shapes put back, each with its own message, and one closing message for the selection.
  EXPECT_EQ(restored.size(), 6u);
  EXPECT_EQ(restored.front(), Msg(4, 0, -1));
  EXPECT_EQ(restored.back(), Msg(6, -1, -1));

  // An empty list records no delete-all step; a reset empties the history.
  m.reSetMMager();
  EXPECT_TRUE(m.getShapeListRef().isEmpty());
  EXPECT_EQ(m.undoStack()->count(), 0);
  // Unlike rmShape with nothing selected, which pushed an empty step above, this leaves the stack
  // alone.
  m.rmAllShapes();
  EXPECT_EQ(m.undoStack()->count(), 0);
}

TEST(KjMeasureManager, ALabelDragIsOneStepBackToWhereTheLabelWas) {
  FakeMeasureHost host;
  KjMeasureManager m;
  KjShape* line = DrawLine(m, MM_LINE, {100, 300}, {300, 300});
  m.setMeasureMode(MM_SELECT);
  // The label's place is asked of the line rather than written down as numbers, so the test
  // doesn't depend on the label's size.
  const QPointF label = line->getLabelUpdateRect().center();
  MessageLog log(m);
  m.mouseMove(label);
  EXPECT_EQ(log.take(true), (std::vector<Msg>{{2, 1, MCURSOR_LABEL}}));
  m.mouseMove({200, 300});
  EXPECT_EQ(log.take(true), (std::vector<Msg>{{2, 1, MCURSOR_DRAG}}));
  m.mouseMove({200, 200});
  EXPECT_EQ(log.take(true), (std::vector<Msg>{{2, 1, MCURSOR_ARROW}}));
  const int steps = m.undoStack()->count();
  Drag(m, label, label + QPointF(-30, -40));
  // labelDiff is an offset from the label's default place, not a position, so it equals the
  // distance dragged and is null before the first drag.
  EXPECT_EQ(line->labelDiff(), QPointF(-30, -40));
  EXPECT_EQ(line->points(), QList<QPointF>({{100, 300}, {300, 300}}));  // the line stays
  ASSERT_EQ(m.undoStack()->count(), steps + 1);
  m.undoStack()->undo();
  EXPECT_EQ(line->labelDiff(), QPointF());
  m.undoStack()->redo();
  EXPECT_EQ(line->labelDiff(), QPointF(-30, -40));
}

TEST(KjMeasureManager, PropertyStepsPushOnlyChangesAndUndoThem) {
  FakeMeasureHost host;
  KjMeasureManager m;
  KjShape* line = DrawLine(m, MM_LINE, {10, 10}, {50, 10});
  QUndoStack* stack = m.undoStack();
  const int steps = stack->count();
  // Setting the value a shape already has must not push a step, or an undo would appear to do
  // nothing.
  m.setName(line, line->name());
  m.setColor(line, line->color());
  EXPECT_EQ(stack->count(), steps);
  m.setName(line, QStringLiteral("first"));
  m.setName(line, QStringLiteral("second"));
  m.setColor(line, QColor(1, 2, 3));
  // The two renames in a row stay separate steps and are not merged, so the undo below can stop at
  // "first".
  EXPECT_EQ(stack->count(), steps + 3);
  stack->undo();
  stack->undo();
  EXPECT_EQ(line->name(), QStringLiteral("first"));
  EXPECT_NE(line->color(), QColor(1, 2, 3));
  // A text step on a shape without a text changes nothing.
  stack->push(new SetTextCommand(&m, line, QStringLiteral("words")));
  EXPECT_TRUE(line->getText().isNull());
  EXPECT_EQ(line->name(), QStringLiteral("first"));
  // Calls with a null shape have to return without touching it; getting past them is the check.
  m.setName(nullptr, QStringLiteral("x"));
  m.setPts(nullptr, {});
  m._setVisible(nullptr, false);
}

TEST(KjMeasureManager, AnEditedRecordIsOneStepInTheCalibratedUnit) {
  FakeMeasureHost host;
  // The resolution counts pixels per metre, so 0.1 mm in the record becomes 0.1 * 1000 = 100
  // pixels.
  host.resolution = 1e6;  // 1000 pixels per millimetre
  host.unit = UNIT_MM;
  KjMeasureManager m;
  KjShape* line = DrawLine(m, MM_LINE, {10, 10}, {50, 10});
  DrawLine(m, MM_LINE, {10, 80}, {50, 80});
  tagShapeItem item;
  // Filling the record from the shape also sets its index, by which the update finds the shape
  // again.
  line->getInfo(0, &item);
  item.visible = false;
  item.lock = true;
  item.lineWidth = 4;
  item.penStyle = PEN_DASH;
  item.name = QStringLiteral("edge");
  item.start = QPointF(0.1, 0.1);
  item.end = QPointF(0.3, 0.1);
  // A null centre leaves the placing to start and end; further down the two ends are null and the
  // centre decides.
  item.center = QPointF();
  const int steps = m.undoStack()->count();
  m.updateShapeWithInfo(item);
  // The second line was current after drawing, so this shows that the update selects the shape it
  // changes.
  EXPECT_EQ(m.curShape(), line);
  EXPECT_EQ(line->points(), QList<QPointF>({{100, 100}, {300, 100}}));
  EXPECT_FALSE(line->visible());
  EXPECT_TRUE(line->locked());
  EXPECT_EQ(line->penWidth(), 4);
  EXPECT_EQ(line->penStyle(), PEN_DASH);
  EXPECT_EQ(line->name(), QStringLiteral("edge"));
  ASSERT_EQ(m.undoStack()->count(), steps + 1);
  EXPECT_EQ(m.undoStack()->text(steps), QStringLiteral("update info"));
  m.undoStack()->undo();
  EXPECT_EQ(line->points(), QList<QPointF>({{10, 10}, {50, 10}}));
  EXPECT_TRUE(line->visible());
  EXPECT_FALSE(line->locked());
  EXPECT_EQ(line->penStyle(), PEN_SOLID);
  // A centre moves the shape there; a record naming no shape does nothing.
  line->getInfo(0, &item);
  item.start = item.end = QPointF();
  item.center = QPointF(0.5, 0.5);
  m.updateShapeWithInfo(item);
  EXPECT_EQ(line->getCenterPt(), QPointF(500, 500));
  // The list holds two shapes, so 7 lies past its end and the later -1 before its start.
  item.index = 7;
  const int before = m.undoStack()->count();
  m.updateShapeWithInfo(item);
  item.index = -1;
  m.updateShapeWithInfo(item);
  EXPECT_EQ(m.undoStack()->count(), before);
}

TEST(KjMeasureManager, FlipsCopiesAndTakenListsKeepTheShapes) {
  FakeMeasureHost host(1000, 800);
  KjMeasureManager m;
  KjShape* line = DrawLine(m, MM_ARROW, {10, 20}, {110, 20});
  // With nothing selected the flips still mirror the line, so they don't depend on the selection.
  m.setCurShape(nullptr);
  MessageLog log(m);
  m.hFlip();
  m.vFlip();
  // Mirroring maps x to width - 1 - x and y to height - 1 - y: 10 becomes 989, 110 becomes 889 and
  // 20 becomes 779.
  EXPECT_EQ(line->points(), QList<QPointF>({{989, 779}, {889, 779}}));
  EXPECT_EQ(log.take(), (std::vector<Msg>{{1, -1, -1}, {1, -1, -1}}));

  QList<KjShape*> copies;
  // This call fills the list with new objects, whereas getShapeListRef gives the manager's own
  // pointers.
  m.getShapeList(copies);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_NE(copies[0], line);
  EXPECT_EQ(copies[0]->type(), SHAPE_ARROW);
  EXPECT_EQ(copies[0]->points(), line->points());
  EXPECT_EQ(copies[0]->name(), line->name());
  EXPECT_EQ(copies[0]->getExternPt(0), line->getExternPt(0));
  KjMeasureManager still;
  still.addExifShapes(copies);  // owned by the still's manager from now on
  EXPECT_EQ(still.getShapeListRef(), copies);
  // Shapes taken over this way are no user edit, so no undo can remove them.
  EXPECT_EQ(still.undoStack()->count(), 0);
  QList<tagShapeItem> items;
  still.getShapeItemList(items);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].length, QStringLiteral("100"));
}

TEST(KjMeasureManager, EveryShapeIsDeletedOnceByTheListOrTheStepHoldingIt) {
  struct Scenario {
    const char* name;
    void (*run)(KjMeasureManager&, QList<KjShape*>&);
  };
  const Scenario scenarios[] = {
      {"undone add, then a push",
       [](KjMeasureManager& m, QList<KjShape*>& s) {
         // The undo leaves the second line with its add step. The push then drops that undone
         // step, which has to delete the line with it.
         m.undoStack()->undo();
         m.undoStack()->push(new SetNameCommand(&m, s[0], QStringLiteral("x")));
       }},
      {"removed, then history cleared",
       [](KjMeasureManager& m, QList<KjShape*>&) {
         m.choseShape(0, 1);
         m.rmShape();
         // The removed lines belong to the removal step by now, so clearing the history is what
         // deletes them.
         m.undoStack()->clear();
       }},
      {"removed, undone, redone",
       [](KjMeasureManager& m, QList<KjShape*>&) {
         m.choseShape(1, false);
         m.rmShape();
         m.undoStack()->undo();
         m.undoStack()->redo();
       }},
      {"reset", [](KjMeasureManager& m, QList<KjShape*>&) { m.reSetMMager(); }},
      {"delete all undone, then everything dropped",
       [](KjMeasureManager& m, QList<KjShape*>&) {
         m.rmAllShapes();
         m.undoStack()->undo();
         // The undo handed the lines back to the list, so the undone step must not delete them a
         // second time.
         m.rmAllObjects();
       }},
      {"undone twice, redone once, manager gone",
       [](KjMeasureManager& m, QList<KjShape*>&) {
         m.undoStack()->undo();
         m.undoStack()->undo();
         // The first line is back in the list and the second is still held by its undone step, so
         // the manager's end has to reach both.
         m.undoStack()->redo();
       }},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    FakeMeasureHost host;
    int deleted = 0;
    {
      KjMeasureManager m;
      QList<KjShape*> shapes;
      for (int i = 0; i < 2; ++i) {
        shapes << new CountedLine({10, 10.0 + 50 * i}, {90, 10.0 + 50 * i}, &deleted);
        // Pushing runs the step at once, which puts the line in the list.
        m.undoStack()->push(new AddShapeCommand(&m, shapes.back()));
      }
      scenario.run(m, shapes);
    }
    // Checked after the inner block, when the manager and its undo stack are gone: a smaller count
    // means a leak, a larger one a double deletion.
    EXPECT_EQ(deleted, 2);
  }
}

}  // namespace
