/*
 * Carries out undo and redo of shape changes through the manager, and settles who deletes a shape.
 * Commands that take shapes out remove them first and then call holdUnlisted; those that put
 * shapes back call releaseAll first. Keeping to that order means a listed shape is not also held,
 * and so not deleted, by the same command.
 */
#include "measure/commands.h"

KjCommand::~KjCommand() { qDeleteAll(held_); }

void KjCommand::holdUnlisted(const QList<KjShape*>& shapes) {
  held_.clear();
  for (KjShape* shape : shapes)
    if (shape && manager_->indexOf(shape) < 0 && !held_.contains(shape)) held_.append(shape);
}

void AddShapeCommand::undo() {
  manager_->_rmShape(shape_);
  holdUnlisted({shape_});
}

void AddShapeCommand::redo() {
  // Pushing a command on a QUndoStack calls redo, so this is also how the shape is first added;
  // held_ is still empty then.
  releaseAll();
  manager_->_addShape(shape_, -1);
}

RemoveShapeCommand::RemoveShapeCommand(KjMeasureManager* manager, const QList<KjShape*>& shapes,
                                       const QList<int>& indexes, QUndoCommand* parent)
    : KjCommand(manager, nullptr, parent), indexes_(indexes) {
  shapes_ = shapes;
}

void RemoveShapeCommand::undo() {
  releaseAll();
  // Shapes and indexes are paired by position, so both lists must be given in the same order.
  for (int i = 0; i < shapes_.size() && i < indexes_.size(); ++i) manager_->_addShape(shapes_[i], indexes_[i]);
}

void RemoveShapeCommand::redo() {
  manager_->_rmShape(indexes_);
  holdUnlisted(shapes_);
}

RemoveAllShapesCommand::RemoveAllShapesCommand(KjMeasureManager* manager, const QList<KjShape*>& shapes,
                                               QUndoCommand* parent)
    : KjCommand(manager, nullptr, parent) {
  shapes_ = shapes;
}

void RemoveAllShapesCommand::undo() {
  releaseAll();
  manager_->_addAllShapes(shapes_);
}

void RemoveAllShapesCommand::redo() {
  manager_->_rmAllShapes();
  holdUnlisted(shapes_);
}

// The Read functions supply the old value when a KjValueCommand is built, so the command must be
// created before the change is applied. A null shape gives a neutral value.
bool ReadVisible(const KjMeasureManager*, const KjShape* shape) { return shape && shape->visible(); }
bool ReadLock(const KjMeasureManager*, const KjShape* shape) { return shape && shape->locked(); }
QString ReadName(const KjMeasureManager*, const KjShape* shape) { return shape ? shape->name() : QString(); }
QColor ReadColor(const KjMeasureManager*, const KjShape* shape) { return shape ? shape->color() : QColor(); }
int ReadWidth(const KjMeasureManager*, const KjShape* shape) { return shape ? shape->penWidth() : 0; }
ePenStyle ReadStyle(const KjMeasureManager*, const KjShape* shape) { return shape ? shape->penStyle() : PEN_SOLID; }
QString ReadText(const KjMeasureManager*, const KjShape* shape) { return shape ? shape->getText() : QString(); }
QList<QPointF> ReadBackupPts(const KjMeasureManager*, const KjShape* shape) {
  return shape ? shape->backupPoints() : QList<QPointF>();
}
QPointF ReadSavedLabelDiff(const KjMeasureManager* manager, const KjShape*) { return manager->savedLabelDiff(); }
