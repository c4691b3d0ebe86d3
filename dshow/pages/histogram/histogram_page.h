// The "Histogram" page: the histogram of the camera's output per colour
// channel or of the three together, and the camera's output level range
// (black and white points) set by dragging the two markers on the plot, by
// typing the left and right values, automatically, or back to the
// defaults. Histograms and the camera's monochrome-output switch arrive
// through the page's mail (histogram_post.h).
#pragma once

#include "histogram/histogram_levels.h"
#include "histogram/histogram_plot.h"
#include "pages/mui_page.h"
#include "settings/control_helpers.h"

namespace bcam::dshow {

class CHistogramPropertyPage : public CMuiPropertyPage {
 public:
  explicit CHistogramPropertyPage(IUnknown* outer);
  ~CHistogramPropertyPage() override;
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDeactivate() override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The plot's messages.
  LRESULT OnControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void InitPage() override;

 private:
  void InitDialog();
  // Stops the callbacks and frees what is still on its way to the dialog.
  void StopMail();
  void RequestHistogram();
  void ReadGreyOnly();
  void RebuildChannels();
  // The camera's level range; 0 and 255 throughout when it cannot be read.
  winshared::LevelRange ReadLevels(bool* read = nullptr) const;
  void WriteLevels(const winshared::LevelRange& levels);
  void RefreshEdits();
  void Repaint();
  void Paint(HDC target);
  int HitMarker(POINT p) const;
  bool MarkerDraggable() const;
  void Typed(bool left);
  void Command(int id, int code);

  int channel_ = winshared::kChannelRgb;
  bool greyOnly_ = false;
  bool colourCamera_ = true;
  float counts_[4][256] = {};  // as delivered: gray, red, green, blue
  int dpi_ = 96;
  int strip_ = 0;
  int d2_ = 2;
  HFONT font_ = nullptr;
  RECT plot_ = {};
  winshared::HistogramDrag drag_;
  HWND plotWindow_ = nullptr;
  WNDPROC plotPrevious_ = nullptr;
  winshared::EditSubclassRecord leftRecord_, rightRecord_;
};

}  // namespace bcam::dshow
