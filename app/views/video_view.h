// The live view: the frames of the open camera.
#pragma once

#include "views/view.h"

class KjVideoView : public KjView {
  Q_OBJECT

 public:
  explicit KjVideoView(QWidget* parent = nullptr);
};
