// The dock's panel table: each panel the dock builds, in construction
// order, with how it starts and the key under which its collapse state is
// kept; the shown-panel order and the all-panel (layout) order of the
// roles. Data only: a panel added to the dock adds a row and its places.
#pragma once

#include <cstddef>

class KjPanel;
class QWidget;

enum class PanelRole {
  CamList,
  NCapture,    // the normal capture panel
  Trigger,     // the capture panel of a camera with a trigger
  OemCapture,  // the custom-capture panel (only in the "Pimlaw" build: else none)
  NExp,        // the normal exposure panel
  LLExp,       // the low-light exposure panel
  TWB,         // the white-balance members: temperature and tint,
  AWB,         // auto and temperature,
  RGBWB,       // gains,
  RGBWBM,      // gains with mode radios,
  ROIWB,       // gains with a region mode
  Color,
  Power,
  Chroma,     // colour or grey
  ChromaNeg,  // colour, grey or negative
  Flip,
  Misc,         // with its own sharpness slider
  MiscNoSharp,  // without (the sharpness panel is in use)
  Gain,
  Sharp,
  Hist,
  BlackBalance,
  BlackLevel,
  Frame,
  Sample,
  Bitdepth,
  HBinning,
  Bps,
  Dfc,   // dark-field correction (the application's own)
  Ffc,   // flat-field correction
  Fpnc,  // fixed-pattern correction
  Tec,   // cooling and the fan
  Heat,
  Af,  // autofocus and zoom
  Light,
  Count,
};

// The group whose current member a row's status key and enabling apply to
// (None: the row's own panel).
enum class PanelGroup { None, Capture, Exposure, WhiteBalance, Chroma, Misc };

// How a panel starts: shown and expanded, hidden, or collapsed.
enum class PanelStart { Expanded, Hidden, Collapsed };
// What enablePanels does with a panel: never disabled, enabled with the
// dock's argument, (the capture panels) its controls by enableUI codes, or
// (the correction panels) enabled unless the capture panel is in trigger mode.
enum class PanelEnable { Never, WithOn, ByCodes, UnlessTriggerMode };

struct PanelRow {
  PanelRole role;
  KjPanel* (*make)(QWidget* dock);
  PanelStart start;
  PanelEnable enable;
  const char* statusKey;  // in "PanelStatus"; null: not kept
  int statusDefault;      // 1 collapsed, 0 expanded
  PanelGroup group;
};

const PanelRow* PanelRows();
size_t PanelRowCount();
// The roles of the shown-panel list after construction, and of the
// all-panel list (the order on screen).
const PanelRole* ShownPanelOrder(size_t* count);
const PanelRole* AllPanelOrder(size_t* count);

// The organisation name of the build that has the custom-capture panel.
inline constexpr char kOemCaptureOrganisation[] = "Pimlaw";

// The settings group of the collapse states.
inline constexpr char kPanelStatusGroup[] = "PanelStatus";
