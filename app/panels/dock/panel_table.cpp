#include "panels/dock/panel_table.h"

#include <array>

#include "panels/camlist/cam_list_panel.h"
#include "panels/capture/ncapture_panel.h"
#include "panels/exposure/llexp_panel.h"
#include "panels/exposure/nexp_panel.h"
#include "panels/gain/gain_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/power/power_panel.h"
#include "panels/sharp/flip_panel.h"
#include "panels/sharp/sharp_panel.h"
#include "panels/wb/awb_panel.h"
#include "panels/wb/rgbwb_panel.h"
#include "panels/wb/roiwb_panel.h"
#include "panels/wb/twb_panel.h"
#include "panels/color/chroma_panel.h"
#include "panels/color/color_panel.h"

namespace {
KjPanel* MakeCamList(QWidget* dock) { return new KjCamListPanel(dock); }
KjPanel* MakeNCapture(QWidget* dock) { return new KjNCapturePanel(dock); }
KjPanel* MakeNExp(QWidget* dock) { return new KjNExpPanel(dock); }
KjPanel* MakeLLExp(QWidget* dock) { return new KjLLExpPanel(dock); }
KjPanel* MakePower(QWidget* dock) { return new KjPowerPanel(dock); }
KjPanel* MakeGain(QWidget* dock) { return new KjGainPanel(dock); }
KjPanel* MakeTWB(QWidget* dock) { return new KjTWBPanel(dock); }
KjPanel* MakeAWB(QWidget* dock) { return new KjAWBPanel(dock); }
KjPanel* MakeRGBWB(QWidget* dock) { return new KjRGBWBPanel(dock, false); }
KjPanel* MakeRGBWBM(QWidget* dock) { return new KjRGBWBPanel(dock, true); }
KjPanel* MakeROIWB(QWidget* dock) { return new KjROIWBPanel(dock); }
KjPanel* MakeColor(QWidget* dock) { return new KjColorPanel(dock); }
KjPanel* MakeChroma(QWidget* dock) { return new KjChromaPanel(dock, false); }
KjPanel* MakeChromaNeg(QWidget* dock) { return new KjChromaPanel(dock, true); }
KjPanel* MakeFlip(QWidget* dock) { return new KjFlipPanel(dock); }
KjPanel* MakeMisc(QWidget* dock) { return new KjMiscPanel(dock, false); }
KjPanel* MakeMiscNoSharp(QWidget* dock) { return new KjMiscPanel(dock, true); }
KjPanel* MakeSharp(QWidget* dock) { return new KjSharpPanel(dock); }

using PS = PanelStart;
using PE = PanelEnable;
using PG = PanelGroup;
constexpr std::array<PanelRow, 18> kPanelRows = {{
    {PanelRole::CamList, &MakeCamList, PS::Expanded, PE::Never, "PanelCamList", 0, PG::None},
    {PanelRole::NCapture, &MakeNCapture, PS::Expanded, PE::ByCodes, "PanelCapture", 0, PG::Capture},
    {PanelRole::NExp, &MakeNExp, PS::Collapsed, PE::WithOn, "PanelExposure", 1, PG::Exposure},
    {PanelRole::LLExp, &MakeLLExp, PS::Hidden, PE::WithOn, nullptr, 1, PG::Exposure},
    {PanelRole::TWB, &MakeTWB, PS::Collapsed, PE::WithOn, "PanelWb", 1, PG::WhiteBalance},
    {PanelRole::AWB, &MakeAWB, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::RGBWB, &MakeRGBWB, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::RGBWBM, &MakeRGBWBM, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::ROIWB, &MakeROIWB, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::Color, &MakeColor, PS::Collapsed, PE::WithOn, "PanelColor", 1, PG::None},
    {PanelRole::Power, &MakePower, PS::Collapsed, PE::WithOn, "PanelPower", 1, PG::None},
    {PanelRole::Chroma, &MakeChroma, PS::Collapsed, PE::WithOn, "PanelChroma", 1, PG::Chroma},
    {PanelRole::ChromaNeg, &MakeChromaNeg, PS::Hidden, PE::WithOn, nullptr, 1, PG::Chroma},
    {PanelRole::Flip, &MakeFlip, PS::Collapsed, PE::WithOn, "PanelFlip", 1, PG::None},
    {PanelRole::Misc, &MakeMisc, PS::Collapsed, PE::WithOn, "PanelMisc", 1, PG::Misc},
    {PanelRole::MiscNoSharp, &MakeMiscNoSharp, PS::Hidden, PE::WithOn, nullptr, 1, PG::Misc},
    {PanelRole::Gain, &MakeGain, PS::Collapsed, PE::WithOn, "PanelGain", 1, PG::None},
    {PanelRole::Sharp, &MakeSharp, PS::Collapsed, PE::WithOn, "PanelSharp", 1, PG::None},
}};
// The current members after construction stand for their groups.
constexpr std::array<PanelRole, 11> kShownOrder = {
    PanelRole::CamList, PanelRole::NCapture, PanelRole::NExp, PanelRole::TWB,   PanelRole::Color, PanelRole::Power,
    PanelRole::Chroma,  PanelRole::Flip,     PanelRole::Gain, PanelRole::Sharp, PanelRole::Misc};
constexpr std::array<PanelRole, 18> kAllOrder = {
    PanelRole::CamList, PanelRole::NCapture, PanelRole::NExp,       PanelRole::LLExp, PanelRole::TWB,
    PanelRole::AWB,     PanelRole::RGBWB,    PanelRole::RGBWBM,     PanelRole::ROIWB, PanelRole::Color,
    PanelRole::Power,   PanelRole::Chroma,   PanelRole::ChromaNeg,  PanelRole::Flip,  PanelRole::Gain,
    PanelRole::Sharp,   PanelRole::Misc,     PanelRole::MiscNoSharp};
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
