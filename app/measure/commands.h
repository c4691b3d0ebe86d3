// The undo commands of the measurement shapes. Each records what it needs
// and calls back the manager's undo targets; none sets a text and none
// merges. A command that takes shapes out of the manager's list (the add's
// undo, the removals' redo) holds them until a later undo or redo puts them
// back, and deletes those it still holds when the stack deletes it.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUndoCommand>

#include "measure/measure_manager.h"

class KjCommand : public QUndoCommand {
 public:
  ~KjCommand() override;

 protected:
  KjCommand(KjMeasureManager* manager, KjShape* shape, QUndoCommand* parent)
      : QUndoCommand(parent), manager_(manager), shape_(shape) {}
  // Holds every shape of `shapes` that is no longer listed by the manager;
  // releases them all.
  void holdUnlisted(const QList<KjShape*>& shapes);
  void releaseAll() { held_.clear(); }

  KjMeasureManager* manager_;
  KjShape* shape_;
  QList<KjShape*> shapes_;

 private:
  QList<KjShape*> held_;
};

class AddShapeCommand : public KjCommand {
 public:
  AddShapeCommand(KjMeasureManager* manager, KjShape* shape, QUndoCommand* parent = nullptr)
      : KjCommand(manager, shape, parent) {}
  void undo() override;
  void redo() override;
};

class RemoveShapeCommand : public KjCommand {
 public:
  RemoveShapeCommand(KjMeasureManager* manager, const QList<KjShape*>& shapes, const QList<int>& indexes,
                     QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;

 private:
  QList<int> indexes_;
};

class RemoveAllShapesCommand : public KjCommand {
 public:
  RemoveAllShapesCommand(KjMeasureManager* manager, const QList<KjShape*>& shapes, QUndoCommand* parent = nullptr);
  void undo() override;
  void redo() override;
};

// A command that sets one value of a shape: the old value is read when it
// is built, the new one given; undo and redo call `Apply`.
template <typename T, T (*Read)(const KjMeasureManager*, const KjShape*),
          void (KjMeasureManager::*Apply)(KjShape*, const T&)>
class KjValueCommand : public KjCommand {
 public:
  KjValueCommand(KjMeasureManager* manager, KjShape* shape, const T& value, QUndoCommand* parent = nullptr)
      : KjCommand(manager, shape, parent), old_(Read(manager, shape)), new_(value) {}
  void undo() override { (manager_->*Apply)(shape_, old_); }
  void redo() override { (manager_->*Apply)(shape_, new_); }

 private:
  T old_;
  T new_;
};

bool ReadVisible(const KjMeasureManager*, const KjShape* shape);
bool ReadLock(const KjMeasureManager*, const KjShape* shape);
QString ReadName(const KjMeasureManager*, const KjShape* shape);
QColor ReadColor(const KjMeasureManager*, const KjShape* shape);
int ReadWidth(const KjMeasureManager*, const KjShape* shape);
ePenStyle ReadStyle(const KjMeasureManager*, const KjShape* shape);
QString ReadText(const KjMeasureManager*, const KjShape* shape);
// The backup points taken before the live change.
QList<QPointF> ReadBackupPts(const KjMeasureManager*, const KjShape* shape);
// The offset saved when the label drag began.
QPointF ReadSavedLabelDiff(const KjMeasureManager* manager, const KjShape*);

#define KJ_VALUE_COMMAND(Name, T, Read, Apply)                             \
  class Name : public KjValueCommand<T, &Read, &KjMeasureManager::Apply> { \
   public:                                                                 \
    using KjValueCommand::KjValueCommand;                                  \
  }
KJ_VALUE_COMMAND(SetVisibleCommand, bool, ReadVisible, _setVisible);
KJ_VALUE_COMMAND(SetLockCommand, bool, ReadLock, _setLock);
KJ_VALUE_COMMAND(SetNameCommand, QString, ReadName, _setName);
KJ_VALUE_COMMAND(SetColorCommand, QColor, ReadColor, _setColor);
KJ_VALUE_COMMAND(SetWidthCommand, int, ReadWidth, _setWidth);
KJ_VALUE_COMMAND(SetStyleCommand, ePenStyle, ReadStyle, _setStyle);
KJ_VALUE_COMMAND(SetTextCommand, QString, ReadText, _setText);
KJ_VALUE_COMMAND(SetPtsCommand, QList<QPointF>, ReadBackupPts, _setPts);
KJ_VALUE_COMMAND(SetLabelDiffCommand, QPointF, ReadSavedLabelDiff, _setLabelDiff);
#undef KJ_VALUE_COMMAND
