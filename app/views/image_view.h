// A still image: a snapshot, a captured frame or an opened file.
#pragma once

#include "views/view.h"

class KjImageView : public KjView {
  Q_OBJECT

 public:
  // `unsaved`: the image is not in a file yet (a snapshot); one opened from a
  // file is not.
  explicit KjImageView(bool unsaved, QWidget* parent = nullptr);
  bool isUnsaved() const { return unsaved_; }

 private:
  bool unsaved_;
};
