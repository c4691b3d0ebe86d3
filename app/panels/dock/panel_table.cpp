/*
 * Describes the dock's panels as constant tables and hands them out through four small functions.
 * Each row ties a role to a function that builds its panel, along with how the panel starts, when
 * it is enabled, its status key and the group it shares with alternatives. Code that walks the
 * rows and calls each function with the dock gets the panels in construction order. Two further
 * lists give roles in display order, one with a single member for each group and one with every
 * role. The tables are never changed, so the pointers handed out stay valid for the whole run.
 */
#include "panels/dock/panel_table.h"

#include <array>
#include <cstring>

#include "base/identity.h"

#include "panels/af/af_panel.h"
#include "panels/black/bb_panel.h"
#include "panels/black/blacklevel_panel.h"
#include "panels/camlist/cam_list_panel.h"
#include "panels/capture/ncapture_panel.h"
#include "panels/capture/oem_capture_panel.h"
#include "panels/capture/trigger_panel.h"
#include "panels/correction/correction_panel.h"
#include "panels/exposure/llexp_panel.h"
#include "panels/exposure/nexp_panel.h"
#include "panels/format/bitdepth_panel.h"
#include "panels/format/bps_panel.h"
#include "panels/format/hbinning_panel.h"
#include "panels/frame/frame_panel.h"
#include "panels/frame/sample_panel.h"
#include "panels/gain/gain_panel.h"
#include "panels/hist/hist_panel.h"
#include "panels/light/light_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/power/power_panel.h"
#include "panels/sharp/flip_panel.h"
#include "panels/sharp/sharp_panel.h"
#include "panels/thermal/heat_panel.h"
#include "panels/thermal/tec_panel.h"
#include "panels/wb/awb_panel.h"
#include "panels/wb/rgbwb_panel.h"
#include "panels/wb/roiwb_panel.h"
#include "panels/wb/twb_panel.h"
#include "panels/color/chroma_panel.h"
#include "panels/color/color_panel.h"

namespace {
// These builders share one signature so that their addresses can sit in the constexpr table. Each
// makes a new panel on every call and keeps no record of it.
KjPanel* MakeCamList(QWidget* dock) { return new KjCamListPanel(dock); }
KjPanel* MakeNCapture(QWidget* dock) { return new KjNCapturePanel(dock); }
KjPanel* MakeTrigger(QWidget* dock) { return new KjTriggerPanel(dock); }
// The custom-capture panel exists only in the "Pimlaw" build.
KjPanel* MakeOemCapture(QWidget* dock) {
  // The match is exact, including case. On a mismatch the builder returns null, the only one here
  // that can, so code that builds from the rows must expect a role without a panel.
  if (std::strcmp(get__APP_ORG_NAME(), kOemCaptureOrganisation) != 0) return nullptr;
  return new KjOemCapturePanel_PIMLAW(dock);
}
// The two exposure panels form one group; this one starts collapsed and the other hidden, so this
// one stands for the group at first.
KjPanel* MakeNExp(QWidget* dock) { return new KjNExpPanel(dock); }
KjPanel* MakeLLExp(QWidget* dock) { return new KjLLExpPanel(dock); }
KjPanel* MakePower(QWidget* dock) { return new KjPowerPanel(dock); }
KjPanel* MakeGain(QWidget* dock) { return new KjGainPanel(dock); }
// First of the five white-balance members and the one current after construction. The dock also
// falls back to it for a network camera that reports none of the white-balance bits.
KjPanel* MakeTWB(QWidget* dock) { return new KjTWBPanel(dock); }
KjPanel* MakeAWB(QWidget* dock) { return new KjAWBPanel(dock); }
// RGBWB and RGBWBM are one class told apart by the flag, but they are separate panels with
// separate roles, so both exist at once and the dock switches between them by visibility.
KjPanel* MakeRGBWB(QWidget* dock) { return new KjRGBWBPanel(dock, false); }
KjPanel* MakeRGBWBM(QWidget* dock) { return new KjRGBWBPanel(dock, true); }
KjPanel* MakeROIWB(QWidget* dock) { return new KjROIWBPanel(dock); }
KjPanel* MakeColor(QWidget* dock) { return new KjColorPanel(dock); }
KjPanel* MakeChroma(QWidget* dock) { return new KjChromaPanel(dock, false); }
// The same class as the plain chroma panel with the flag set. The dock picks this member for
// camera kinds 4 and 5.
KjPanel* MakeChromaNeg(QWidget* dock) { return new KjChromaPanel(dock, true); }
KjPanel* MakeFlip(QWidget* dock) { return new KjFlipPanel(dock); }
KjPanel* MakeMisc(QWidget* dock) { return new KjMiscPanel(dock, false); }
// Made without the sharpness part for camera kind 1, where the panel from MakeSharp carries that
// control instead.
KjPanel* MakeMiscNoSharp(QWidget* dock) { return new KjMiscPanel(dock, true); }
KjPanel* MakeSharp(QWidget* dock) { return new KjSharpPanel(dock); }
KjPanel* MakeHist(QWidget* dock) { return new KjHistPanel(dock); }
KjPanel* MakeBB(QWidget* dock) { return new KjBBPanel(dock); }
KjPanel* MakeBlackLevel(QWidget* dock) { return new KjBlackLevelPanel(dock); }
KjPanel* MakeFrame(QWidget* dock) { return new KjFramePanel(dock); }
KjPanel* MakeSample(QWidget* dock) { return new KjSamplePanel(dock); }
KjPanel* MakeBitdepth(QWidget* dock) { return new KjBitdepthPanel(dock); }
KjPanel* MakeHBinning(QWidget* dock) { return new KjHBinningPanel(dock); }
KjPanel* MakeBps(QWidget* dock) { return new KjBpsPanel(dock); }
// This panel and the next two are the only ones whose rows use UnlessTriggerMode, so a change to
// that rule touches just these three.
KjPanel* MakeDfc(QWidget* dock) { return new KjDfcPanel(dock); }
KjPanel* MakeFfc(QWidget* dock) { return new KjFfcPanel(dock); }
KjPanel* MakeFpnc(QWidget* dock) { return new KjFpncPanel(dock); }
KjPanel* MakeTec(QWidget* dock) { return new KjTecPanel(dock); }
KjPanel* MakeHeat(QWidget* dock) { return new KjHeatPanel(dock); }
// Place in the table and place on screen are separate: this panel is built 32nd but comes fourth
// in the shown order and seventh in the full one.
KjPanel* MakeAf(QWidget* dock) { return new KjAfPanel(dock); }
// Built last of all, yet twelfth in the shown order.
KjPanel* MakeLight(QWidget* dock) { return new KjLightPanel(dock); }

using PS = PanelStart;
using PE = PanelEnable;
using PG = PanelGroup;
// In construction order. A group's status key is on its first row and
// stands for whichever member is current.
constexpr std::array<PanelRow, 35> kPanelRows = {{
    {PanelRole::CamList, &MakeCamList, PS::Expanded, PE::Never, "PanelCamList", 0, PG::None},
    {PanelRole::NCapture, &MakeNCapture, PS::Expanded, PE::ByCodes, "PanelCapture", 0, PG::Capture},
    {PanelRole::Trigger, &MakeTrigger, PS::Hidden, PE::ByCodes, nullptr, 0, PG::Capture},
    {PanelRole::OemCapture, &MakeOemCapture, PS::Expanded, PE::ByCodes, nullptr, 0, PG::Capture},
    {PanelRole::NExp, &MakeNExp, PS::Collapsed, PE::WithOn, "PanelExposure", 1, PG::Exposure},
    {PanelRole::LLExp, &MakeLLExp, PS::Hidden, PE::WithOn, nullptr, 1, PG::Exposure},
    {PanelRole::TWB, &MakeTWB, PS::Collapsed, PE::WithOn, "PanelWb", 1, PG::WhiteBalance},
    {PanelRole::AWB, &MakeAWB, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::RGBWB, &MakeRGBWB, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::RGBWBM, &MakeRGBWBM, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::ROIWB, &MakeROIWB, PS::Hidden, PE::WithOn, nullptr, 1, PG::WhiteBalance},
    {PanelRole::BlackLevel, &MakeBlackLevel, PS::Collapsed, PE::WithOn, "PanelBlacklevel", 1, PG::None},
    {PanelRole::BlackBalance, &MakeBB, PS::Collapsed, PE::WithOn, "PanelBb", 1, PG::None},
    {PanelRole::Color, &MakeColor, PS::Collapsed, PE::WithOn, "PanelColor", 1, PG::None},
    {PanelRole::Power, &MakePower, PS::Collapsed, PE::WithOn, "PanelPower", 1, PG::None},
    {PanelRole::Frame, &MakeFrame, PS::Collapsed, PE::WithOn, "PanelFrameSpeed", 1, PG::None},
    {PanelRole::Chroma, &MakeChroma, PS::Collapsed, PE::WithOn, "PanelChroma", 1, PG::Chroma},
    {PanelRole::ChromaNeg, &MakeChromaNeg, PS::Hidden, PE::WithOn, nullptr, 1, PG::Chroma},
    {PanelRole::Flip, &MakeFlip, PS::Collapsed, PE::WithOn, "PanelFlip", 1, PG::None},
    {PanelRole::Sample, &MakeSample, PS::Collapsed, PE::WithOn, "PanelSample", 1, PG::None},
    {PanelRole::Bitdepth, &MakeBitdepth, PS::Collapsed, PE::WithOn, "PanelBitdepth", 1, PG::None},
    {PanelRole::Hist, &MakeHist, PS::Collapsed, PE::WithOn, "PanelHist", 1, PG::None},
    {PanelRole::Dfc, &MakeDfc, PS::Collapsed, PE::UnlessTriggerMode, "PanelDfc", 1, PG::None},
    {PanelRole::Ffc, &MakeFfc, PS::Collapsed, PE::UnlessTriggerMode, "PanelFfc", 1, PG::None},
    {PanelRole::Fpnc, &MakeFpnc, PS::Collapsed, PE::UnlessTriggerMode, "PanelFpnc", 1, PG::None},
    {PanelRole::Tec, &MakeTec, PS::Collapsed, PE::WithOn, "PanelTec", 1, PG::None},
    {PanelRole::Heat, &MakeHeat, PS::Collapsed, PE::WithOn, "PanelHeat", 1, PG::None},
    {PanelRole::Misc, &MakeMisc, PS::Collapsed, PE::WithOn, "PanelMisc", 1, PG::Misc},
    {PanelRole::MiscNoSharp, &MakeMiscNoSharp, PS::Hidden, PE::WithOn, nullptr, 1, PG::Misc},
    {PanelRole::Gain, &MakeGain, PS::Collapsed, PE::WithOn, "PanelGain", 1, PG::None},
    {PanelRole::Sharp, &MakeSharp, PS::Collapsed, PE::WithOn, "PanelSharp", 1, PG::None},
    {PanelRole::Af, &MakeAf, PS::Collapsed, PE::WithOn, "PanelAf", 1, PG::None},
    {PanelRole::Bps, &MakeBps, PS::Collapsed, PE::WithOn, "PanelBps", 1, PG::None},
    {PanelRole::HBinning, &MakeHBinning, PS::Collapsed, PE::WithOn, "PanelHBinning", 1, PG::None},
    {PanelRole::Light, &MakeLight, PS::Collapsed, PE::WithOn, "PanelLight", 1, PG::None},
}};
// The current members after construction stand for their groups.
constexpr std::array<PanelRole, 26> kShownOrder = {
    PanelRole::CamList,  PanelRole::NCapture,   PanelRole::NExp,  PanelRole::Af,     PanelRole::BlackBalance,
    PanelRole::HBinning, PanelRole::BlackLevel, PanelRole::TWB,   PanelRole::Color,  PanelRole::Power,
    PanelRole::Bps,      PanelRole::Light,      PanelRole::Frame, PanelRole::Chroma, PanelRole::Flip,
    PanelRole::Sample,   PanelRole::Bitdepth,   PanelRole::Hist,  PanelRole::Dfc,    PanelRole::Ffc,
    PanelRole::Fpnc,     PanelRole::Gain,       PanelRole::Tec,   PanelRole::Heat,   PanelRole::Sharp,
    PanelRole::Misc};
// Names each of the 35 roles once, with the members of a group next to each other. The shown order
// is not simply this list with members left out: there HBinning comes before TWB, here it follows
// all the white-balance members. A new panel therefore needs its place chosen in each list. The
// array sizes are written by hand: too many entries fail to compile, but too few leave zeroed ones
// at the end, so raise the size only together with the entries.
constexpr std::array<PanelRole, 35> kAllOrder = {
    PanelRole::CamList, PanelRole::NCapture,  PanelRole::Trigger,  PanelRole::OemCapture, PanelRole::NExp,
    PanelRole::LLExp,   PanelRole::Af,        PanelRole::TWB,      PanelRole::AWB,        PanelRole::RGBWB,
    PanelRole::RGBWBM,  PanelRole::ROIWB,     PanelRole::HBinning, PanelRole::BlackLevel, PanelRole::BlackBalance,
    PanelRole::Color,   PanelRole::Power,     PanelRole::Bps,      PanelRole::Light,      PanelRole::Frame,
    PanelRole::Chroma,  PanelRole::ChromaNeg, PanelRole::Flip,     PanelRole::Sample,     PanelRole::Bitdepth,
    PanelRole::Hist,    PanelRole::Dfc,       PanelRole::Ffc,      PanelRole::Fpnc,       PanelRole::Gain,
    PanelRole::Tec,     PanelRole::Heat,      PanelRole::Sharp,    PanelRole::Misc,       PanelRole::MiscNoSharp};
}  // namespace

// Points at the first row; valid indexes run from 0 to PanelRowCount() - 1. The rows are in
// construction order, not sorted by role, so a role cannot be used as an index.
const PanelRow* PanelRows() { return kPanelRows.data(); }
// Counts rows, not panels built: the custom-capture row is included even when its builder returns
// null.
size_t PanelRowCount() { return kPanelRows.size(); }

// Gives the 26 roles that stand for the dock after construction. The nine left out are the later
// members of the groups, the same nine whose rows have no status key. The count is written without
// a check, so the pointer must not be null.
const PanelRole* ShownPanelOrder(size_t* count) {
  *count = kShownOrder.size();
  // The list is fixed and does not follow later switches: it names TWB even when another
  // white-balance member is current.
  return kShownOrder.data();
}

// Works like ShownPanelOrder but covers every role, hidden group members included, so a caller can
// reach whichever member is current. It needs a valid count pointer too, and sets it to 35.
const PanelRole* AllPanelOrder(size_t* count) {
  *count = kAllOrder.size();
  return kAllOrder.data();
}
