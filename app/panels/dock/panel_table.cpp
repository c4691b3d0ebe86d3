#include "panels/dock/panel_table.h"

#include <array>

#include "panels/camlist/cam_list_panel.h"

namespace {
KjPanel* MakeCamList(QWidget* dock) { return new KjCamListPanel(dock); }

constexpr std::array<PanelRow, 1> kPanelRows = {{
    {PanelRole::CamList, &MakeCamList, PanelStart::Expanded, PanelEnable::Never, "PanelCamList", 0},
}};
constexpr std::array<PanelRole, 1> kShownOrder = {PanelRole::CamList};
constexpr std::array<PanelRole, 1> kAllOrder = {PanelRole::CamList};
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
