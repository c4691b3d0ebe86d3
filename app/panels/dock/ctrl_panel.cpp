// The control dock: construction, layout, enabling, the collapse states and
// the re-layout after the dock bar.
#include "panels/dock/ctrl_panel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "base/settings.h"
#include "base/shell_host.h"
#include "base/style.h"
#include "camera/camera.h"
#include "panels/capture/capture_panel.h"
#include "panels/capture/oem_capture_panel.h"
#include "panels/color/chroma_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/wb/wb_panel.h"

namespace {
// Both widths go through DpiScale before use. The minimum is set on the scroll area and the
// maximum on the dock itself.
constexpr int kDockMinWidth = 320;
constexpr int kDockMaxWidth = 640;
}  // namespace

// The order matters: initSubPanels fills allPanels_, which initPanel then lays out, and
// enablePanels needs the panels made. No camera is open yet, so everything that follows `on`
// starts disabled.
KjCtrlPanel::KjCtrlPanel(QWidget* parent)
    : QWidget(parent),
      sdkTable_(std::make_unique<std::array<VaskcamDeviceV2, kSdkTableSize + 1>>()),
      namTable_(std::make_unique<std::array<VasknamDevice, kNamTableSize + 1>>()) {
  RegisterCameraTypes();
  setObjectName(QStringLiteral("ctrlPanel"));
  initSubPanels();
  initPanel();
  enablePanels(false);
  // Both tables start zeroed (value-initialised above).
  enumCamList(true);
  connect(this, &KjCtrlPanel::eventHotPlug, this, &KjCtrlPanel::onEventHotPlug);
}

KjCtrlPanel::~KjCtrlPanel() { shutdown(); }

// Both the closing window and the destructor come here; the null camera_ left by the first call
// makes the second do nothing. The histogram callback is taken out while hist_ still exists.
void KjCtrlPanel::shutdown() {
  if (!camera_) return;
  hist_->wanted = false;
  camera_->installHistCb(nullptr, nullptr);
  // The links are cut before closeDevice, so what the camera emits while closing does not come
  // back through them to the dock.
  disConnectSignals();
  camera_->closeDevice();
  delete camera_;
  camera_ = nullptr;
  delete infoTimer_;
  infoTimer_ = nullptr;
}

void KjCtrlPanel::initSubPanels() {
  for (size_t i = 0; i < PanelRowCount(); ++i) {
    const PanelRow& row = PanelRows()[i];
    KjPanel* made = row.make(this);
    panels_[size_t(row.role)] = made;
    if (!made) continue;  // a panel this build has not
    if (row.start == PanelStart::Hidden) made->setVisible(false);
    // This call toggles, so it collapses the panel only because a freshly made one is open.
    if (row.start == PanelStart::Collapsed) made->changePanelStatus();
  }
  // These casts are unchecked: the maker in each role's row must build the class named here.
  camListPanel_ = static_cast<KjCamListPanel*>(panel(PanelRole::CamList));
  capturePanel_ = static_cast<KjCapturePanel*>(panel(PanelRole::NCapture));
  expPanel_ = static_cast<KjExpPanel*>(panel(PanelRole::NExp));
  wbPanel_ = static_cast<KjWBPanel*>(panel(PanelRole::TWB));
  chromaPanel_ = static_cast<KjChromaPanel*>(panel(PanelRole::Chroma));
  miscPanel_ = static_cast<KjMiscPanel*>(panel(PanelRole::Misc));
  connect(camListPanel_, &KjCamListPanel::camClicked, this, &KjCtrlPanel::onCamClicked);
  size_t count = 0;
  const PanelRole* shown = ShownPanelOrder(&count);
  // The custom-capture panel, where the build has it, stands in for the
  // normal one from the start.
  KjPanel* oem = panel(PanelRole::OemCapture);
  if (oem) {
    panel(PanelRole::NCapture)->setVisible(false);
    capturePanel_ = static_cast<KjCapturePanel*>(oem);
    // The source reads camera_ at each call, so it follows cameras being opened and closed and
    // gives an empty text while there is none.
    static_cast<KjOemCapturePanel_PIMLAW*>(oem)->temperatureSource = [this] {
      return camera_ ? camera_->tempInfo(false) : QString();
    };
  }
  for (size_t i = 0; i < count; ++i)
    shownPanels_.append(oem && shown[i] == PanelRole::NCapture ? oem : panel(shown[i]));
  const PanelRole* all = AllPanelOrder(&count);
  // Roles without a panel are dropped, so initPanel and reLayoutPanels can use each entry of
  // allPanels_ without a null check.
  for (size_t i = 0; i < count; ++i)
    if (KjPanel* p = panel(all[i])) allPanels_.append(p);
}

void KjCtrlPanel::initPanel() {
  scrollArea_ = new QScrollArea(this);
  scrollArea_->setObjectName(QStringLiteral("dockScrollArea"));
  auto* inner = new QWidget;
  panelLayout_ = new QVBoxLayout(inner);
  for (KjPanel* p : allPanels_) panelLayout_->addWidget(p);
  // The stretch takes the spare height and keeps the panels at the top. It stays last because
  // reLayoutPanels inserts at index 0.
  panelLayout_->addStretch(1);
  panelLayout_->setSizeConstraint(QLayout::SetMinimumSize);
  panelLayout_->setContentsMargins(1, 1, 1, 1);
  panelLayout_->setSpacing(1);
  inner->setContentsMargins(0, 0, 0, 0);
  // The scroll area takes ownership of `inner`, which was made without a parent.
  scrollArea_->setWidget(inner);
  scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollArea_->setWidgetResizable(true);
  scrollArea_->setMinimumWidth(DpiScale(kDockMinWidth));
  scrollArea_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  connect(scrollArea_->verticalScrollBar(), &QScrollBar::valueChanged, inner, qOverload<>(&QWidget::repaint));
  auto* own = new QVBoxLayout(this);
  own->addWidget(scrollArea_);
  own->setContentsMargins(1, 1, 1, 1);
  setMaximumWidth(DpiScale(kDockMaxWidth));
}

void KjCtrlPanel::enablePanels(bool on) {
  // 1: the current capture panel's controls by their codes.
  if (capturePanel_) {
    capturePanel_->enableUI(0, on);
    capturePanel_->enableUI(1, on);
    capturePanel_->enableUI(2, on && camera_ && camera_->stillMatchesPreview());
    for (int code : {3, 4, 9, 6, 7, 8, 15, 16}) capturePanel_->enableUI(code, on);
  }
  // A group's rows stand for its current member, enabled once. The
  // correction panels follow the capture panel's trigger mode instead.
  const bool triggerMode = capturePanel_ && capturePanel_->isTriggerMode();
  // Rows of one group resolve to the same panel: with two Exposure rows, both give expPanel_, and
  // the first with an enabling rule decides. A row without such a rule is not recorded, so a later
  // one can still decide.
  QList<KjPanel*> done;
  for (size_t i = 0; i < PanelRowCount(); ++i) {
    const PanelRow& row = PanelRows()[i];
    KjPanel* p = groupPanel(row);
    if (!p || done.contains(p)) continue;
    if (row.enable == PanelEnable::WithOn)
      p->setEnable(on);
    else if (row.enable == PanelEnable::UnlessTriggerMode)
      p->setEnable(!triggerMode);
    else
      continue;
    done.append(p);
  }
}

KjPanel* KjCtrlPanel::groupPanel(const PanelRow& row) const {
  switch (row.group) {
    case PanelGroup::Capture:
      return capturePanel_;
    case PanelGroup::Exposure:
      return expPanel_;
    case PanelGroup::WhiteBalance:
      return wbPanel_;
    case PanelGroup::Chroma:
      return chromaPanel_;
    case PanelGroup::Misc:
      return miscPanel_;
    case PanelGroup::None:
    default:
      return panel(row.role);
  }
}

void KjCtrlPanel::savePanelsStatus() {
  for (size_t i = 0; i < PanelRowCount(); ++i) {
    const PanelRow& row = PanelRows()[i];
    // The key belongs to the row, but the value is the state of the group's current member: 1
    // collapsed, 0 open.
    if (row.statusKey) cfgWrite(kPanelStatusGroup, row.statusKey, groupPanel(row)->isCollapse() ? 1 : 0);
  }
}

void KjCtrlPanel::loadPanelsStatus() {
  for (size_t i = 0; i < PanelRowCount(); ++i) {
    const PanelRow& row = PanelRows()[i];
    if (!row.statusKey) continue;
    KjPanel* p = groupPanel(row);
    const bool collapsed = cfgRead(kPanelStatusGroup, row.statusKey, row.statusDefault, 0, 1) != 0;
    // changePanelStatus toggles, so it runs only on a difference: a saved 1 collapses an open
    // panel, while an unconditional call would reopen one already collapsed.
    if (p->isCollapse() != collapsed) p->changePanelStatus();
  }
  enablePanels(true);
}

void KjCtrlPanel::reLayoutPanels() {
  // Walking backwards while inserting at index 0 restores the order: for A, B, C the layout goes
  // C, then B C, then A B C.
  for (auto it = allPanels_.crbegin(); it != allPanels_.crend(); ++it) panelLayout_->insertWidget(0, *it);
  for (auto it = shownPanels_.crbegin(); it != shownPanels_.crend(); ++it) (*it)->setVisible(true);
}

void KjCtrlPanel::closeView(eViewType type) {
  if (type == VIEW_VIDEO) {
    closeDevice();
  } else if (type == VIEW_PROCESS) {
    // Closing this view leaves the camera open, so the host is told whether there is one.
    if (ShellHost* host = CurrentShellHost()) host->resetAdvStatus(camera_ != nullptr);
  }
}

void KjCtrlPanel::onProcess(eAdvMode mode) {
  if (camera_) camera_->doProcess(mode);
}
