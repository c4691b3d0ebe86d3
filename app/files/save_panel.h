// KjSavePanel: the save rules as controls (folder, sub-folder mode, prefix,
// name rule, start number, increment, file type), and the next file name
// they make (getFileName moves the start number on).
#pragma once

#include <QWidget>

#include "files/save_rules.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class KjSavePanel : public QWidget {
  Q_OBJECT

 public:
  // `video`: rules of video files (false: of images).
  explicit KjSavePanel(bool video, QWidget* parent = nullptr);

  void setParams(const SSParam& rules);
  SSParam getParams() const;
  // The next file name by the rules (empty when they make none).
  QString getFileName();

 private:
  bool video_;
  QLineEdit* folder_ = nullptr;
  QComboBox* subFolder_ = nullptr;
  QLineEdit* prefix_ = nullptr;
  QComboBox* nameRule_ = nullptr;
  QSpinBox* start_ = nullptr;
  QSpinBox* increment_ = nullptr;
  QComboBox* fileType_ = nullptr;
};
