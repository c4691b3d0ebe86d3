// The camera-list panel: one entry per camera the dock lists, in order; a
// click on a camera's entry asks the dock to open it. An empty list shows
// one entry that is no link (the placeholder).
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include "panels/framework/panel.h"

// One entry of the list, passed by value.
struct KJCamList {
  int kind = 0;   // 0 placeholder (not clickable), 1 SDK, 2 network, 3 UVC camera
  QString name;   // shown in the list
  int index = 0;  // of the device record in the dock's table of that kind
};
Q_DECLARE_METATYPE(KJCamList)

class KjCamListPanel : public KjPanel {
  Q_OBJECT

 public:
  explicit KjCamListPanel(QWidget* parent = nullptr);

  // Appends an entry unless one of the same kind and name is listed.
  void addCam(const QString& name, int kind, int index);
  // Empties the list.
  void clearCamList();
  QList<KJCamList> getCamList() const { return list_; }

 signals:
  void camClicked(KJCamList entry);

 protected:
  void initNavBar() override;
  void initGroupBox() override;

 private slots:
  void onCamClicked(int index);

 private:
  void addSeparator();

  QWidget* hostWidget;
  QList<KJCamList> list_;
  class QVBoxLayout* bodyLayout_ = nullptr;
};
