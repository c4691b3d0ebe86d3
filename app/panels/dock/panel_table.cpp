#include "panels/dock/panel_table.h"

#include <array>

#include "panels/camlist/cam_list_panel.h"
#include "panels/capture/ncapture_panel.h"

namespace {
KjPanel* MakeCamList(QWidget* dock) { return new KjCamListPanel(dock); }
KjPanel* MakeNCapture(QWidget* dock) { return new KjNCapturePanel(dock); }

constexpr std::array<PanelRow, 2> kPanelRows = {{
    {PanelRole::CamList, &MakeCamList, PanelStart::Expanded, PanelEnable::Never, "PanelCamList", 0},
    {PanelRole::NCapture, &MakeNCapture, PanelStart::Expanded, PanelEnable::ByCodes, "PanelCapture", 0},
}};
constexpr std::array<PanelRole, 2> kShownOrder = {PanelRole::CamList, PanelRole::NCapture};
constexpr std::array<PanelRole, 2> kAllOrder = {PanelRole::CamList, PanelRole::NCapture};
}  // namespace

const PanelRow* PanelRows() { return kPanelRows.data(); }
size_t PanelRowCount() { return kPanelRows.size(); }

const PanelRole* ShownPanelOrder(size_t* count) {
  *count = kShownOrder.size();
  return kShownOrder.data();
}

const PanelRole* AllPanelOrder(size_t* count) {
  *count = kAllOrder.size();
  return kAllOrder.data();
}
