#include "panels/dock/panel_table.h"

#include <array>

#include "panels/camlist/cam_list_panel.h"
#include "panels/capture/ncapture_panel.h"
#include "panels/exposure/llexp_panel.h"
#include "panels/exposure/nexp_panel.h"
#include "panels/gain/gain_panel.h"
#include "panels/power/power_panel.h"

namespace {
KjPanel* MakeCamList(QWidget* dock) { return new KjCamListPanel(dock); }
KjPanel* MakeNCapture(QWidget* dock) { return new KjNCapturePanel(dock); }
KjPanel* MakeNExp(QWidget* dock) { return new KjNExpPanel(dock); }
KjPanel* MakeLLExp(QWidget* dock) { return new KjLLExpPanel(dock); }
KjPanel* MakePower(QWidget* dock) { return new KjPowerPanel(dock); }
KjPanel* MakeGain(QWidget* dock) { return new KjGainPanel(dock); }

using PS = PanelStart;
using PE = PanelEnable;
using PG = PanelGroup;
constexpr std::array<PanelRow, 6> kPanelRows = {{
    {PanelRole::CamList, &MakeCamList, PS::Expanded, PE::Never, "PanelCamList", 0, PG::None},
    {PanelRole::NCapture, &MakeNCapture, PS::Expanded, PE::ByCodes, "PanelCapture", 0, PG::Capture},
    {PanelRole::NExp, &MakeNExp, PS::Collapsed, PE::WithOn, "PanelExposure", 1, PG::Exposure},
    {PanelRole::LLExp, &MakeLLExp, PS::Hidden, PE::WithOn, nullptr, 1, PG::Exposure},
    {PanelRole::Power, &MakePower, PS::Collapsed, PE::WithOn, "PanelPower", 1, PG::None},
    {PanelRole::Gain, &MakeGain, PS::Collapsed, PE::WithOn, "PanelGain", 1, PG::None},
}};
// The current members after construction stand for their groups.
constexpr std::array<PanelRole, 5> kShownOrder = {PanelRole::CamList, PanelRole::NCapture, PanelRole::NExp,
                                                  PanelRole::Power, PanelRole::Gain};
constexpr std::array<PanelRole, 6> kAllOrder = {PanelRole::CamList, PanelRole::NCapture, PanelRole::NExp,
                                                PanelRole::LLExp,   PanelRole::Power,    PanelRole::Gain};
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
