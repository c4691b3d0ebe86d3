// The "Histogram" section: the live histogram of the camera's processed
// image with the level range drawn over it, the level-range mode, the
// channel shown and edited, and the low and high levels dragged on the
// plot or typed. The histograms come through HistogramHandOver.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"
#include "pages/colour/histogram_handover.h"
#include "histogram/histogram_levels.h"
#include "settings/control_helpers.h"

namespace bcam::twain {

using winshared::kChannelGray;
using winshared::kChannelRgb;
using winshared::LevelRange;

enum HistogramPageControl : int {
  kHistogramDisplay = 1021,
  kChannelList = 1024,
  kLowEdit = 1041,
  kLowUpDown = 1447,
  kHighUpDown = 1448,
  kHighEdit = 1449,
  kLevelModeList = 1452,
};
constexpr int kHistogramPageDialog = 127;
constexpr UINT kTypedLowMessage = WM_APP + 3;
constexpr UINT kTypedHighMessage = WM_APP + 4;

class CHistogramPage final : public CBasePage<CHistogramPage> {
 public:
  static const int kControls[];
  explicit CHistogramPage(CDevice* device) : CBasePage(kHistogramPageDialog, kControls, device) {}
  ~CHistogramPage() override;
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CHistogramPage>> Messages();

  // For the tests: the plot inside the display's client area.
  RECT plot() const { return plot_; }
  const HistogramHandOver* handOver() const { return handOver_; }

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnVScroll(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnTyped(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnHistogram(UINT, WPARAM, LPARAM, bool&);
  static LRESULT CALLBACK DisplayProc(HWND, UINT, WPARAM, LPARAM);

  HVaskcam camera() const;
  bool v2() const;
  void InstallCallback(int flags);
  void RebuildModes();
  void RebuildChannels();
  bool ReadLevels();
  void WriteLevels();
  void ShowLevels();
  void EnableLevelControls(bool on);
  void ModeChosen();
  void OncePass();
  void ApplyField(bool low);
  void Draw(HDC dc);
  void Redraw();
  int HitLine(POINT p);
  void Drop(int x);

  bool colour_ = true;
  bool gray_ = false;
  bool oncePending_ = false;
  int dragging_ = 0;  // 1 the low line, 2 the high line
  int dragX_ = 0;
  int channel_ = kChannelRgb;
  LevelRange levels_;
  HistogramSet shown_;
  HistogramHandOver* handOver_ = &HistogramHandOver::Instance();
  HWND display_ = nullptr;
  WNDPROC displayPrevious_ = nullptr;
  RECT plot_ = {};
  int band_ = 0;
  int tick_ = 2;
  HFONT font_ = nullptr;
  winshared::EditSubclassRecord lowRecord_, highRecord_;
};

}  // namespace bcam::twain
