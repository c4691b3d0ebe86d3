// KjMeasureManager: drawing, selecting and dragging with the mouse, the
// cursor choice and the arrow-key moves.
#include <QApplication>
#include <QMouseEvent>
#include <QUndoStack>

#include "measure/commands.h"
#include "measure/dialogs/text_edit_dialog.h"
#include "measure/measure_manager.h"
#include "measure/property_editor.h"
#include "measure/shape_factory.h"

namespace {

// Works without an event too: bit 0 of g_iMulti alone counts as Control held.
bool ControlHeld(const QMouseEvent* event) {
  return (g_iMulti & 1) || (event && (event->modifiers() & Qt::ControlModifier));
}

// A null event stands for a left press, so mousePress can be driven by position alone.
Qt::MouseButton ButtonOf(const QMouseEvent* event) { return event ? event->button() : Qt::LeftButton; }

// The rectangle-like kinds, resized by their eight handles.
bool ResizedByHandle(eShapeType type) { return type == SHAPE_RECT || type == SHAPE_ELLIPSE || type == SHAPE_TEXT; }

// Which coordinates of points 0 and 1 a handle of a rectangle-like kind
// moves (0: none, 1: x, 2: y, 3: both), numbered down the left column, the
// top and bottom of the middle one, then down the right column.
struct HandleRow {
  int first;
  int second;
};
// Handle 2 is {1, 2}: point 0 takes the x and point 1 the y. With points (0,0) and (10,10), a drag
// to (-3,14) gives (-3,0) and (10,14).
constexpr HandleRow kHandles[8] = {{3, 0}, {1, 0}, {1, 2}, {2, 0}, {0, 2}, {2, 1}, {0, 1}, {0, 3}};

// `axes` is a bit mask: bit 1 takes x from the mouse, bit 2 takes y, and a clear bit keeps the old
// coordinate.
QPointF Moved(const QPointF& pt, int axes, const QPointF& p) {
  return QPointF(axes & 1 ? p.x() : pt.x(), axes & 2 ? p.y() : pt.y());
}

}  // namespace

// The calibration shape wins over listed shapes, by its body alone. Among the listed ones the
// first in list order wins, by body or label.
KjShape* KjMeasureManager::hitShape(const QPointF& p) {
  if (m_calibShape && m_calibShape->isMoved(p)) return m_calibShape;
  for (KjShape* shape : m_shapes)
    if (shape->isMoved(p) || shape->isLabelMoved(p)) return shape;
  return nullptr;
}

bool KjMeasureManager::anyLabelAt(const QPointF& p) const {
  for (const KjShape* shape : m_shapes)
    if (shape->isLabelMoved(p)) return true;
  return false;
}

bool KjMeasureManager::anyBodyAt(const QPointF& p) {
  if (m_calibShape && m_calibShape->isMoved(p)) return true;
  for (KjShape* shape : m_shapes)
    if (shape->isMoved(p)) return true;
  return false;
}

void KjMeasureManager::mousePress(QMouseEvent* event, const QPointF& p) {
  const Qt::MouseButton button = ButtonOf(event);
  if (button == Qt::LeftButton) {
    if (event) event->accept();
    if (m_mode == MM_SELECT)
      pressSelect(event, p);
    else
      pressDraw(p);
  } else if (button == Qt::RightButton) {
    pressRight();
  }
}

void KjMeasureManager::pressSelect(QMouseEvent* event, const QPointF& p) {
  // The focused shape's handles are tested before the hit test, so a handle lying over another
  // shape starts a resize instead of moving the focus.
  if (m_curShape && m_curShape->isResized(p)) {
    m_resizing = true;
    m_handleIndex = m_curShape->getResizeHandleIndex(p);
    m_curShape->backupPts();
  } else if (KjShape* h = hitShape(p)) {
    if (ControlHeld(event)) {
      // A hit that is not in the list, such as the calibration shape, leaves the current shape as
      // it was. This branch clears no other shape's focus.
      if (indexOf(h) >= 0) m_curShape = h;
      if (m_curShape) m_curShape->setFocused(true);
      emit postMeasureMsg(MMSG_UPDATE, -1, -1);
      emit postMeasureMsg(MMSG_MULTISELECT, indexOf(h), -1);
    } else {
      focusShape(h);
    }
    if (anyLabelAt(p)) {
      m_labelDragging = true;
      m_savedLabelDiff = h->labelDiff();
    }
    // A press can start a label drag and a move at once where a label overlaps a body; mouseMove
    // then serves the label first. The backup covers each editable listed shape because a move
    // shifts them together, and it must be taken before the first move changes the points.
    if (anyBodyAt(p)) {
      m_moving = true;
      for (KjShape* shape : m_shapes)
        if (shape->isEditable()) shape->backupPts();
    }
  } else {
    focusShape(nullptr);
  }
  m_moveAnchor = p;
  m_labelAnchor = p;
}

// m_ptCount is the index of the next point to fix. For a three-point tool, press one creates the
// shape with point 0 and sets the count to 1, press two fixes point 1, and press three makes the
// count 3 and ends the drawing. Between presses, mouseMove writes the point at that index.
void KjMeasureManager::pressDraw(const QPointF& p) {
  eShapeType type;
  int points = 0;
  if (!ToolShape(m_mode, &type, &points)) return;
  const bool open = points == 0;
  // Curve and point start a new shape on each press, whatever the draw state; the other tools do
  // so only when no drawing is under way.
  if (m_mode == MM_CURVE || m_mode == MM_POINT || m_drawState == 0) {
    KjShape* shape = KjShapeFactory::createShape(type);
    if (!shape) return;
    _setPt(shape, 0, p);
    push(new AddShapeCommand(this, shape));
    if (m_mode == MM_POINT) return;
    m_ptCount = 1;
    m_drawState = 1;
    return;
  }
  if (!m_curShape) return;
  _setPt(m_curShape, m_ptCount, p);
  ++m_ptCount;
  // Open kinds have no last point here: a polygon ends with a right press, a curve with the mouse
  // release.
  if (!open && m_ptCount == points) {
    m_drawState = 0;
    m_ptCount = 0;
    if (type == SHAPE_TEXT) askText(m_curShape);
  }
}

// Cancelling relies on the AddShapeCommand from pressDraw still being the top step of the undo
// stack, since undo() takes back whatever is there.
void KjMeasureManager::askText(KjShape* shape) {
  TextEditDialog dialog(QString(), QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) {
    // The new box goes again; its step stays on the stack, undone.
    if (m_undoStack) m_undoStack->undo();
    return;
  }
  if (dialog.getTextString() != shape->getText()) {
    shape->setText(dialog.getTextString());
    emit postMeasureMsg(MMSG_UPDATE, -1, -1);
  }
}

void KjMeasureManager::pressRight() {
  switch (m_mode) {
    case MM_SELECT:
      focusShape(nullptr);
      return;
    case MM_POLYGON:
      // With no polygon under way the right press leaves the tool, through backToSelect below.
      if (m_drawState == 0) break;
      // Only the point that follows the mouse is dropped: without a move
      // after the last click there is none.
      if (m_curShape && m_curShape->ptCount() > m_ptCount) m_curShape->popBackPt();
      if (m_curShape) emit postMeasureMsg(MMSG_UPDATE, -1, -1);
      // The polygon stays as a finished shape. After three clicks and a move it held four points
      // against a count of 3, and the one following the mouse has been dropped.
      m_drawState = 0;
      m_ptCount = 0;
      return;
    case MM_NONE:
    case MM_POINT:
      break;
    default: {
      eShapeType type;
      int points = 0;
      if (!ToolShape(m_mode, &type, &points)) break;
      // A half-drawn shape is taken back by undoing its add step while the tool stays active; a
      // second right press then returns to selecting.
      if (m_curShape && m_drawState == 1) {
        if (m_undoStack) m_undoStack->undo();
        m_drawState = 0;
        m_ptCount = 0;
        return;
      }
      break;
    }
  }
  backToSelect();
}

void KjMeasureManager::backToSelect() {
  m_mode = MM_SELECT;
  m_drawState = 0;
  m_ptCount = 0;
  emit postMeasureMsg(MMSG_SELECTMODE, -1, -1);
}

void KjMeasureManager::mouseMove(const QPointF& p) {
  setMeasureCursor(p);
  // A locked or absent current shape stops drawing and dragging alike, but the cursor has been
  // updated by then.
  if (!m_curShape || !m_curShape->isEditable()) return;
  // These are set by a move and not by the press, so a plain click leaves them false and
  // mouseRelease records no step.
  m_dragMoved = m_moving || m_resizing;
  m_labelMoved = m_labelDragging;
  if (m_mode != MM_SELECT) {
    if (m_drawState != 1 || m_mode == MM_POINT) return;
    // Writes the point after the last fixed one without counting it, so the next move overwrites
    // it. A curve counts it at once, which makes each move add a point.
    _setPt(m_curShape, m_ptCount, p);
    if (m_mode == MM_CURVE) ++m_ptCount;
    return;
  }
  if (m_resizing) {
    const eShapeType type = m_curShape->type();
    if (ResizedByHandle(type))
      _resize(m_curShape, m_handleIndex, p);
    else if (type != SHAPE_POINT && type != SHAPE_CURVE && int(type) <= int(SHAPE_CALIBRATION))
      _setPt(m_curShape, m_handleIndex, p);
  } else if (m_labelDragging) {
    // Adds the distance since the previous move, so the anchor must advance each time: from 10 to
    // 12 to 15 adds 2, then 3.
    m_curShape->setLabelDiff(m_curShape->labelDiff() + p - m_labelAnchor);
    m_labelAnchor = p;
    m_curShape->adjustLabel();
    emit postMeasureMsg(MMSG_UPDATE, -1, -1);
  } else if (m_moving) {
    const QPointF d = p - m_moveAnchor;
    m_moveAnchor = p;
    // The calibration shape is handled apart from m_shapes and moves by the same distance as the
    // listed shapes.
    if (m_calibShape && m_calibShape->isEditable()) {
      m_calibShape->moveDiff(d);
      emit postMeasureMsg(MMSG_UPDATE, -1, -1);
    }
    for (KjShape* shape : m_shapes) {
      if (!shape->isEditable()) continue;
      shape->moveDiff(d);
      emit postMeasureMsg(MMSG_UPDATE, -1, -1);
    }
  }
}

void KjMeasureManager::_resize(KjShape* shape, int handle, const QPointF& p) {
  if (!shape) return;
  // A handle index outside 0 to 7 changes no point, and the label is still adjusted.
  if (handle >= 0 && handle < 8) {
    const HandleRow& row = kHandles[handle];
    const QPointF p0 = shape->getPt(0), p1 = shape->getPt(1);
    if (row.first) shape->setPt(0, Moved(p0, row.first, p));
    if (row.second) shape->setPt(1, Moved(p1, row.second, p));
  }
  shape->adjustLabel();
  emit postMeasureMsg(MMSG_UPDATE, -1, -1);
}

void KjMeasureManager::mouseRelease(QMouseEvent* event, const QPointF& p) {
  if (m_mode == MM_CURVE) {
    m_drawState = 0;
    m_ptCount = 0;
  } else if (m_mode == MM_SELECT) {
    if (event) event->accept();
    if (m_moving) {
      for (KjShape* shape : m_shapes)
        if (shape->isEditable()) shape->setRegionDirty();
      if (m_calibShape && m_calibShape->isEditable()) m_calibShape->setRegionDirty();
    }
    if (m_curShape && m_dragMoved) {
      if (m_calibShape) {
        for (int i = 0; i < m_calibShape->ptCount(); ++i) m_calibShape->setPt(i, m_calibShape->getPt(i));
        if (m_calibShape->isEditable()) m_calibShape->setRegionDirty();
        emit postMeasureMsg(MMSG_UPDATE, -1, -1);
      }
      // A resize changes the focused shape alone; a move every editable one.
      QList<KjShape*> changed;
      // During a resize the calibration shape, not being in the list, yields an empty `changed`
      // and so no undo step.
      if (m_resizing) {
        if (indexOf(m_curShape) >= 0) changed.append(m_curShape);
      } else {
        for (KjShape* shape : m_shapes)
          if (shape->isEditable()) changed.append(shape);
      }
      if (m_resizing && m_curShape->isEditable()) m_curShape->setRegionDirty();
      bool opened = false;
      for (KjShape* shape : changed) {
        // The macro makes one undo step of several shapes. It opens with the first shape, so an
        // empty list leaves no empty step; without an undo stack setPts still runs.
        if (!opened && m_undoStack) {
          m_undoStack->beginMacro(QStringLiteral("update pts"));
          opened = true;
        }
        setPts(shape, shape->points());
      }
      if (opened) m_undoStack->endMacro();
    }
    // The label already sits at its new offset; the command records it. The offset saved at the
    // press is reset only after this push.
    if (m_curShape && m_labelMoved && m_undoStack)
      push(new SetLabelDiffCommand(this, m_curShape, m_curShape->labelDiff()));
    m_savedLabelDiff = QPointF();
    // The flags must be cleared before setMeasureCursor below, which reads them and would
    // otherwise show a drag cursor.
    m_moving = m_resizing = m_labelDragging = m_dragMoved = m_labelMoved = false;
    m_handleIndex = -1;
  } else if (event) {
    event->accept();
  }
  setMeasureCursor(p);
}

void KjMeasureManager::mouseDoubleClick(QMouseEvent* event, const QPointF& p) {
  if (m_mode != MM_SELECT) return;
  if (event) event->accept();
  // The shape's property dialog; an accepted change goes in as one step.
  KjShape* shape = hitShape(p);
  const int index = indexOf(shape);
  // The calibration shape can be hit but has no list index, so it opens no dialog.
  if (!shape || index < 0) return;
  tagShapeItem item;
  shape->getInfo(index, &item);
  if (EditShapeProperties(&item)) updateShapeWithInfo(item);
}

void KjMeasureManager::move(eDirection direction, int step) {
  // Indexed by the direction value: 1 left, 2 right, 3 up, 4 down, with y growing downwards.
  // Direction 3 with step 5 gives (0,-5). Entry 0 just fills the slot that the range check
  // rejects.
  static const QPointF kSteps[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  if (int(direction) < 1 || int(direction) > 4) return;
  const QPointF d = kSteps[direction] * step;
  bool opened = false;
  for (KjShape* shape : m_shapes) {
    if (!shape->isEditable()) continue;
    if (!opened && m_undoStack) {
      m_undoStack->beginMacro(QStringLiteral("update pts"));
      opened = true;
    }
    // The backup has to precede moveDiff, because setPts is handed the points after the move.
    shape->backupPts();
    shape->moveDiff(d);
    emit postMeasureMsg(MMSG_UPDATE, -1, -1);
    setPts(shape, shape->points());
  }
  if (opened) m_undoStack->endMacro();
}

// The message's second argument tells how to read the third: 2 goes with a Qt cursor shape, 1 with
// an MCURSOR code. A drag under way outranks what lies under the mouse, so the resize branch still
// applies when the mouse slips off the handle.
void KjMeasureManager::setMeasureCursor(const QPointF& p) {
  if (m_mode != MM_SELECT) {
    emit postMeasureMsg(MMSG_CURSOR, 2, Qt::CrossCursor);
    return;
  }
  const bool onHandle = m_curShape && m_curShape->isResized(p);
  if (!m_labelDragging && !m_moving && (onHandle || m_resizing)) {
    emit postMeasureMsg(MMSG_CURSOR, 2, getCursor(m_curShape, p));
  } else if (m_resizing || (m_moving && m_labelDragging)) {
    emit postMeasureMsg(MMSG_CURSOR, 1, MCURSOR_ARROW);
  } else if (!m_moving && (m_labelDragging || anyLabelAt(p))) {
    emit postMeasureMsg(MMSG_CURSOR, 1, MCURSOR_LABEL);
  } else if (m_moving || anyBodyAt(p)) {
    emit postMeasureMsg(MMSG_CURSOR, 1, MCURSOR_DRAG);
  } else {
    emit postMeasureMsg(MMSG_CURSOR, 1, MCURSOR_ARROW);
  }
}

int KjMeasureManager::getCursor(KjShape* shape, const QPointF& p) const {
  if (!shape || !ResizedByHandle(shape->type())) return Qt::SizeAllCursor;
  const QPointF p0 = shape->getPt(0), p1 = shape->getPt(1);
  // True when the diagonal from point 0 to point 1 rises to the right on screen. For (0,10) and
  // (10,0) the product is 10 * -10 = -100, so handle 0, at the lower left, gets the "/" cursor.
  // Dragging a corner past its opposite flips the sign and with it the cursors.
  const bool s = (p0.y() - p1.y()) * (p0.x() - p1.x()) < 0;
  switch (shape->getResizeHandleIndex(p)) {
    case 0:
    case 7:
      return s ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
    case 2:
    case 5:
      return s ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    case 1:
    case 6:
      return Qt::SizeHorCursor;
    case 3:
    case 4:
      return Qt::SizeVerCursor;
    default:
      return Qt::SizeAllCursor;
  }
}
