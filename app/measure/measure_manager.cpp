// KjMeasureManager: the list, the selection, the undo targets and the
// commands of the main window (the mouse is in measure_mouse.cpp).
#include "measure/measure_manager.h"

#include <QPainter>
#include <QUndoStack>
#include <cmath>

#include "measure/commands.h"
#include "measure/host_access.h"
#include "measure/look_hash.h"
#include "measure/shape_factory.h"
#include "measure/shapes/scale_shapes.h"

KjMeasureManager::KjMeasureManager() : m_undoStack(new QUndoStack(this)) {
  qRegisterMetaType<eMMsg>("eMMsg");
  // Connected before any outside receiver can be, so a directly connected receiver that reads
  // lookKey already gets the new count.
  connect(this, &KjMeasureManager::postMeasureMsg, this, [this](eMMsg msg) {
    if (msg != MMSG_CURSOR && msg != MMSG_NONE) ++m_revision;
  });
}

KjMeasureManager::~KjMeasureManager() {
  // The history first: its steps delete the shapes they hold (never a
  // listed one), then the list, last first.
  delete m_undoStack;
  // From here on push deletes its command, and the setters that test the stack do nothing.
  m_undoStack = nullptr;
  while (!m_shapes.isEmpty()) delete m_shapes.takeLast();
  delete m_calibShape;
}

// Takes over the command. QUndoStack::push runs its redo at once, so the change is already made on
// return; it also deletes undone steps, together with the shapes they own.
void KjMeasureManager::push(QUndoCommand* command) {
  if (m_undoStack)
    m_undoStack->push(command);
  else
    delete command;
}

void KjMeasureManager::setMeasureMode(eMMode mode) {
  m_mode = mode;
  m_ptCount = 0;
  m_drawState = 0;
  if (mode == MM_SELECT) emit postMeasureMsg(MMSG_SELECTMODE, -1, -1);
}

// m_curShape is the one current shape, while the focused flags may mark several. Null never takes
// the early return, so focusShape(nullptr) always clears the flags and posts.
void KjMeasureManager::focusShape(KjShape* shape) {
  if (shape && shape == m_curShape) return;
  clearFocus();
  m_curShape = shape;
  if (shape) shape->setFocused(true);
  emit postMeasureMsg(MMSG_FOCUS, -1, -1);
}

void KjMeasureManager::focusLast() { focusShape(m_shapes.isEmpty() ? nullptr : m_shapes.last()); }

void KjMeasureManager::setCurShape(KjShape* shape) { focusShape(shape); }

// Clears only the flags; m_curShape stays, and choseShape relies on that to focus it again.
void KjMeasureManager::clearFocus() {
  for (KjShape* shape : m_shapes) shape->setFocused(false);
  if (m_calibShape) m_calibShape->setFocused(false);
}

// An index outside the list keeps the current shape and focuses it again. With `keep`, the flags
// already set stay, which builds up a multiple selection.
void KjMeasureManager::choseShape(const int& index, const bool& keep) {
  if (!keep) clearFocus();
  if (index >= 0 && index < m_shapes.size()) m_curShape = m_shapes[index];
  if (m_curShape) m_curShape->setFocused(true);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

// The type of the second argument picks the overload: choseShape(2, true) adds one row,
// choseShape(2, 5) takes a range.
void KjMeasureManager::choseShape(const int& first, const int& last) {
  clearFocus();
  if (first >= 0 && last >= 0) {
    // The ends may come in either order: 5 and 2 focus rows 2 to 5. An index past the list stands
    // for the current shape, and m_curShape itself does not change.
    for (int i = std::min(first, last); i <= std::max(first, last); ++i) {
      KjShape* shape = i < m_shapes.size() ? m_shapes[i] : m_curShape;
      if (shape) shape->setFocused(true);
    }
  }
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::rmShape() {
  QList<KjShape*> shapes;
  QList<int> indexes;
  // The walk keeps the indexes ascending and in step with the shapes; _rmShape(QList<int>) needs
  // that order.
  for (int i = 0; i < m_shapes.size(); ++i) {
    if (!m_shapes[i]->focused()) continue;
    shapes.append(m_shapes[i]);
    indexes.append(i);
  }
  push(new RemoveShapeCommand(this, shapes, indexes));
}

void KjMeasureManager::rmAllShapes() {
  if (!m_shapes.isEmpty()) push(new RemoveAllShapesCommand(this, m_shapes));
}

void KjMeasureManager::reSetMMager() {
  rmAllShapes();
  // The removal step just pushed owns the shapes, so clearing the history deletes them; pointers
  // to them are invalid from here.
  if (m_undoStack) m_undoStack->clear();
}

void KjMeasureManager::rmAllObjects() {
  // The steps go first, while the listed shapes they may point to still exist.
  if (m_undoStack) m_undoStack->clear();
  delete m_calibShape;
  m_calibShape = nullptr;
  qDeleteAll(m_shapes);
  m_shapes.clear();
  m_curShape = nullptr;
  m_drawState = 0;
  m_ptCount = 0;
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

// An unchanged value pushes nothing, so it leaves no empty undo step; setColor and setText follow
// the same rule.
void KjMeasureManager::setName(KjShape* shape, const QString& name) {
  if (shape && m_undoStack && shape->name() != name) push(new SetNameCommand(this, shape, name));
}

void KjMeasureManager::setColor(KjShape* shape, const QColor& color) {
  if (shape && m_undoStack && shape->color() != color) push(new SetColorCommand(this, shape, color));
}

void KjMeasureManager::setText(KjShape* shape, const QString& text) {
  if (shape && m_undoStack && shape->getText() != text) push(new SetTextCommand(this, shape, text));
}

// Unlike the setters above, this pushes a step even when the points are equal.
void KjMeasureManager::setPts(KjShape* shape, const QList<QPointF>& points) {
  if (shape && m_undoStack) push(new SetPtsCommand(this, shape, points));
}

void KjMeasureManager::updateShapeWithInfo(const tagShapeItem& item) {
  if (item.index < 0 || item.index >= m_shapes.size()) return;
  KjShape* s = m_shapes[item.index];
  if (s != m_curShape) focusShape(s);
  if (!m_undoStack) return;
  // The macro makes the whole record one undo step. Nothing may return before endMacro, or later
  // pushes would land in the open macro.
  m_undoStack->beginMacro(QStringLiteral("update info"));
  if (item.visible != s->visible()) push(new SetVisibleCommand(this, s, item.visible));
  if (item.lock != s->locked()) push(new SetLockCommand(this, s, item.lock));
  setName(s, item.name);
  s->setShownLabels(item.shownLabels);
  if (item.lineWidth != s->penWidth()) push(new SetWidthCommand(this, s, item.lineWidth));
  setColor(s, item.color);
  if (ePenStyle(item.penStyle) != s->penStyle()) push(new SetStyleCommand(this, s, ePenStyle(item.penStyle)));
  setText(s, item.text);
  // Must come before _setPt and moveDiff, which change the points in place.
  s->backupPts();
  // The record is in units, the shape in pixels: at ratio 0.5 a start of (100, 40) is pixel (200,
  // 80).
  const double ratio = CurrentUnitRatio();
  // The record carries the centre the shape had: only an edited centre
  // moves the shape, else a new start or end would be moved back.
  const bool centreEdited = !item.center.isNull() && !(item.center == s->getCenterPt() * ratio);
  // A point of exactly (0, 0) counts as not given. Once either end is given both are written, so
  // the other then goes to the origin.
  if (!item.start.isNull() || !item.end.isNull()) {
    _setPt(s, 0, item.start / ratio);
    _setPt(s, 1, item.end / ratio);
  }
  if (centreEdited) {
    // The centre is read again here because new end points may have moved it; the shift is only
    // what remains to the edited centre.
    s->moveDiff(item.center / ratio - s->getCenterPt());
    emit postMeasureMsg(MMSG_UPDATE, -1, -1);
  }
  // The points are already in the shape; this records them as the macro's last step.
  setPts(s, s->points());
  m_undoStack->endMacro();
}

void KjMeasureManager::updateAll() { emit postMeasureMsg(MMSG_UPDATE, 0, -1); }

// Changes the shapes directly, with no undo step; the calibration line flips too, since it lies on
// the same image.
void KjMeasureManager::hFlip() {
  for (KjShape* shape : m_shapes) shape->hFlip();
  if (m_calibShape) m_calibShape->hFlip();
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::vFlip() {
  for (KjShape* shape : m_shapes) shape->vFlip();
  if (m_calibShape) m_calibShape->vFlip();
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::enableCalibration(bool on) {
  if (!on) {
    // The pointers are dropped before focusShape, whose clearFocus would otherwise touch the
    // deleted line.
    if (m_curShape == m_calibShape) m_curShape = nullptr;
    delete m_calibShape;
    m_calibShape = nullptr;
    focusShape(nullptr);
    return;
  }
  if (m_calibShape) return;
  m_calibShape = KjShapeFactory::createShape(SHAPE_CALIBRATION);
  if (!m_calibShape) return;
  const QPointF c = CurrentVisibleCenter();
  // Whole pixels: a visible width of 1001 gives 300, so around x = 500 the line runs from 200 to
  // 800.
  const double d = std::trunc(0.3 * CurrentVisibleWidth());
  m_calibShape->setPt(0, QPointF(c.x() - d, c.y()));
  m_calibShape->setPt(1, QPointF(c.x() + d, c.y()));
  focusShape(m_calibShape);
}

void KjMeasureManager::setScaleBar(double length, eUnit unit) {
  const MeasureHost* host = CurrentMeasureHost();
  const double ratio = px2UnitRatio(host ? host->getResolution() : 0, unit);
  auto* bar = new KjScaleBar;
  // The ratio is units per pixel and the bar keeps pixels: 100 units at 0.5 make a bar of 200
  // pixels.
  bar->setBarLength(length / ratio);
  bar->setPt(0, QPointF(KjShape::m_fW / 2, KjShape::m_fH / 2));
  push(new AddShapeCommand(this, bar));
}

void KjMeasureManager::paint(QPainter& painter) {
  paintShapes(painter);
  reportCalibration();
}

// Later shapes cover earlier ones, and the calibration line lies beneath them all.
void KjMeasureManager::paintShapes(QPainter& painter) {
  if (m_calibShape) m_calibShape->paintShape(painter);
  for (KjShape* shape : m_shapes) shape->paintShape(painter);
}

void KjMeasureManager::reportCalibration() {
  if (m_calibShape) emit calibrationLengthChanged(m_calibShape->getLength());
}

// Shape addresses are hashed, so putting another shape in the same place changes the key. The key
// therefore means something only within the running process.
quint64 KjMeasureManager::lookKey() const {
  LookHash hash;
  hash.add(m_revision).add(quint64(m_shapes.size()));
  for (const KjShape* shape : m_shapes) {
    hash.add(quint64(reinterpret_cast<quintptr>(shape)));
    shape->addLook(hash);
  }
  if (m_calibShape) m_calibShape->addLook(hash.add(quint64(reinterpret_cast<quintptr>(m_calibShape))));
  return hash.value();
}

void KjMeasureManager::addExifShapes(const QList<KjShape*>& shapes) { _addAllShapes(shapes); }

// Shapes the factory cannot copy are skipped, so positions in `out` may differ from list indexes.
// Pointers already in `out` are dropped, not deleted.
void KjMeasureManager::getShapeList(QList<KjShape*>& out) const {
  out.clear();
  for (const KjShape* shape : m_shapes)
    if (KjShape* copy = KjShapeFactory::copyShape(shape)) out.append(copy);
}

void KjMeasureManager::getShapeItemList(QList<tagShapeItem>& out) const {
  out.clear();
  for (int i = 0; i < m_shapes.size(); ++i) {
    tagShapeItem item;
    // The list position goes in as the record's index, by which updateShapeWithInfo finds the
    // shape again; it holds only until the list changes.
    m_shapes[i]->getInfo(i, &item);
    out.append(item);
  }
}

void KjMeasureManager::_addShape(KjShape* shape, int index) {
  if (!shape) return;
  // Only a null name is filled in; a name set to an empty string stays. A shape added again by
  // redo keeps the name it got the first time.
  if (shape->name().isNull()) {
    const QString prefix = typeToShortString(shape->type());
    // Counts by prefix, not by type, so types sharing a prefix share the numbering: with two such
    // shapes listed, the next gets 3.
    int same = 0;
    for (const KjShape* other : m_shapes)
      if (typeToShortString(other->type()) == prefix) ++same;
    shape->setName(QStringLiteral("%1%2").arg(prefix).arg(same + 1));
  }
  // -1 or an index at or past the end appends, and the message then carries the real position.
  if (index >= 0 && index < m_shapes.size()) {
    m_shapes.insert(index, shape);
  } else {
    m_shapes.append(shape);
    index = int(m_shapes.size()) - 1;
  }
  focusShape(shape);
  emit postMeasureMsg(MMSG_ADDED, index, -1);
}

void KjMeasureManager::_addAllShapes(const QList<KjShape*>& shapes) {
  if (shapes.isEmpty()) return;
  // The list is complete before the first message, so a receiver handling row 0 can already read
  // every row.
  m_shapes = shapes;
  for (int i = 0; i < m_shapes.size(); ++i) emit postMeasureMsg(MMSG_ADDED, i, -1);
  focusLast();
}

// Only takes the shape out of the list; deleting it is left to its owner. The selection then moves
// to the last shape left.
void KjMeasureManager::_rmShape(KjShape* shape) {
  if (!shape) return;
  const int index = indexOf(shape);
  if (index >= 0) m_shapes.removeAt(index);
  if (m_curShape == shape) m_curShape = nullptr;
  emit postMeasureMsg(MMSG_REMOVED, index, -1);
  focusLast();
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_rmShape(QList<int> indexes) {
  if (indexes.isEmpty()) return;
  // Back to front, so the indexes still to come stay valid: for 1 and 3, row 3 goes first and 1
  // still names the same shape. Receivers can drop their rows in the order of the messages.
  for (int k = int(indexes.size()) - 1; k >= 0; --k) {
    const int index = indexes[k];
    if (index >= 0 && index < m_shapes.size()) {
      if (m_shapes[index] == m_curShape) m_curShape = nullptr;
      m_shapes.removeAt(index);
    }
    emit postMeasureMsg(MMSG_REMOVED, index, -1);
  }
  focusLast();
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

// Clears the pointers without deleting the shapes, which the removing step needs for its undo.
void KjMeasureManager::_rmAllShapes() {
  m_shapes.clear();
  m_curShape = nullptr;
  emit postMeasureMsg(MMSG_FOCUS, -1, -1);
  emit postMeasureMsg(MMSG_REMOVED, -1, -1);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setPt(KjShape* shape, int i, const QPointF& p) {
  if (!shape) return;
  // An equal point posts nothing. An index equal to the point count skips the test and goes on to
  // setPt.
  if (i >= 0 && i < shape->ptCount() && shape->getPt(i) == p) return;
  shape->setPt(i, p);
  shape->adjustLabel();
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setPts(KjShape* shape, const QList<QPointF>& points) {
  if (!shape) return;
  // Ascending order lets setPt append points the shape lacks. Points beyond the end of the given
  // list stay as they are.
  for (int i = 0; i < points.size(); ++i) shape->setPt(i, points[i]);
  if (shape->isEditable()) shape->setRegionDirty();
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setText(KjShape* shape, const QString& text) {
  if (!shape || shape->getText() == text) return;
  shape->setText(text);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setVisible(KjShape* shape, const bool& visible) {
  if (!shape) return;
  shape->setVisible(visible);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setLock(KjShape* shape, const bool& lock) {
  if (!shape) return;
  shape->setLocked(lock);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setName(KjShape* shape, const QString& name) {
  if (!shape) return;
  shape->setName(name);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setColor(KjShape* shape, const QColor& color) {
  if (!shape) return;
  shape->setColor(color);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::_setWidth(KjShape* shape, const int& width) {
  if (!shape) return;
  shape->setPenWidth(width);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

// An equal style posts nothing, as in _setText; the setters for name, color and width post on
// every call.
void KjMeasureManager::_setStyle(KjShape* shape, const ePenStyle& style) {
  if (!shape || shape->penStyle() == style) return;
  shape->setPenStyle(style);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

// Posts even for an equal offset, which raises the revision and so changes lookKey.
void KjMeasureManager::_setLabelDiff(KjShape* shape, const QPointF& diff) {
  if (!shape) return;
  shape->setLabelDiff(diff);
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}
