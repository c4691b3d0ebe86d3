// KjNCapturePanel: the normal capture panel: the snapshot and record
// buttons and the two resolution boxes, nothing else. It keeps every
// virtual operation of KjCapturePanel as it is; its collapse emits nothing.
#pragma once

#include "panels/capture/capture_panel.h"

class KjNCapturePanel : public KjCapturePanel {
  Q_OBJECT

 public:
  explicit KjNCapturePanel(QWidget* parent = nullptr);

 protected:
  void initNavBar() override;
  void initGroupBox() override;
};
