#include "panels/camlist/cam_list_panel.h"

#include <functional>

#include <QFrame>
#include <QGroupBox>
#include <QVBoxLayout>

#include "base/map_loader.h"
#include "panels/framework/label.h"
#include "panels/framework/nav_bar.h"

KjCamListPanel::KjCamListPanel(QWidget* parent) : KjPanel(nullptr), hostWidget(parent) {
  qRegisterMetaType<KJCamList>();
  setObjectName(QStringLiteral("camListPanel"));
  initPanel();
}

void KjCamListPanel::initNavBar() {
  m_iconPath = QStringLiteral(":/images/camera.png");
  m_title = MapLoader::value("ids_cameralist");
  navBar = new KjNavBar(initIcon(m_iconPath), m_title, hostWidget);
}

void KjCamListPanel::initGroupBox() {
  bodyLayout_ = new QVBoxLayout;
  addSeparator();
  groupBox = new QGroupBox;
  groupBox->setLayout(bodyLayout_);
}

void KjCamListPanel::addSeparator() {
  auto* line = new QFrame;
  line->setFrameStyle(int(QFrame::HLine) | int(QFrame::Sunken));  // 52
  bodyLayout_->addWidget(line);
}

void KjCamListPanel::addCam(const QString& name, int kind, int index) {
  for (const KJCamList& entry : list_) {
    if (entry.kind == kind && entry.name == name) return;
  }
  list_.append({kind, name, index});
  auto* label = new KjLabel(name, kind, list_.size() - 1, nullptr);
  bodyLayout_->addWidget(label);
  addSeparator();
  connect(label, &KjLabel::onCamClicked, this, &KjCamListPanel::onCamClicked);
}

void KjCamListPanel::clearCamList() {
  // Items go, widgets deleted, nested layouts emptied the same way. A label
  // may be inside its own click (a modal box shown from the click runs the
  // events): widgets are hidden now and deleted once that has returned.
  std::function<void(QLayout*)> empty = [&empty](QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
      if (QWidget* widget = item->widget()) {
        widget->hide();
        widget->deleteLater();
      }
      if (QLayout* inner = item->layout()) empty(inner);
      delete item;
    }
  };
  empty(bodyLayout_);
  addSeparator();
  list_.clear();
}

void KjCamListPanel::onCamClicked(int index) {
  if (index < 0 || index >= list_.size()) return;
  emit camClicked(list_.at(index));
}
