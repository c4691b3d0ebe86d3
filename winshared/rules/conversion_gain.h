// Conversion gain as the pages of both deliverables offer it: three radio
// buttons (controls 1034, 1035, 1036) whose `OPTION_CG` value and label
// depend on the kind of conversion gain the model has, and the pixel formats
// that fix the gain. Which kind a page shows is each deliverable's own rule.
#pragma once

#include <cstdint>

namespace bcam::winshared {

// Model flag bits of conversion gain.
inline constexpr uint64_t kGainSelectableFlag = uint64_t(1) << 26;  // high and low
inline constexpr uint64_t kGainHdrModeFlag = uint64_t(1) << 35;     // a third mode "HDR"
inline constexpr uint64_t kGainMiddleModeFlag = uint64_t(1) << 56;  // a middle mode "MCG"

enum class GainKind : uint8_t { None, TwoWay, WithHdr, ThreeLevel };

inline constexpr int kGainButtonIds[3] = {1034, 1035, 1036};

struct GainButtons {
  bool enabled[3];
  int value[3];  // `OPTION_CG` of the enabled ones
  const wchar_t* label[3];
};

// The buttons of a kind: HCG 1 and LCG 0; with HDR 2 as the third; the
// three-level kind HCG 1, MCG 2, LCG 0. None: all disabled.
const GainButtons& GainButtonsOf(GainKind kind);
// The button of `kind` that shows `value`, -1 when none does.
int GainButtonOfValue(GainKind kind, int value);

// HDR pixel formats: codes 14 to 18.
constexpr bool IsHdrPixelFormat(unsigned format) { return format >= 14 && format <= 18; }

}  // namespace bcam::winshared
