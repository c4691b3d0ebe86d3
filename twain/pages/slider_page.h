// The engine of the pages that are a row of sliders over camera values
// (colour, white balance, black balance): each row a slider, the text that
// shows its value, its range and default. A page kind says how the values
// reach the camera and what its buttons do; the engine sets the ranges,
// moves the sliders, shows the values and routes the messages.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"

namespace bcam::twain {

struct SliderRow {
  int slider;
  int value;  // the text beside it
  int low, high, def;
  bool hundredths;  // shown as "%.2f" of value / 100
};

class CSliderPage : public CBasePage<CSliderPage> {
 public:
  CSliderPage(int dialogId, const int* controls, CDevice* device, std::span<const SliderRow> rows)
      : CBasePage(dialogId, controls, device), rows_(rows) {}
  static std::span<const winshared::MessageEntry<CSliderPage>> Messages();

 protected:
  HVaskcam camera() const;
  // A colour camera (get_MonoMode answers non-zero).
  bool colour() const;
  int Pos(size_t row) const;
  // Slider and value text of `row` to `v`.
  void Show(size_t row, int v);
  void SetMaximum(size_t row, int high);
  void EnableRow(size_t row, bool on);
  void Broadcast(WPARAM reason);
  // The user moved the slider of `row` to `pos`.
  virtual void Moved(size_t row, int pos) = 0;
  // A push button or check box of the page; false: not the page's.
  virtual bool Command(int id) = 0;
  // After the ranges are set at the dialog's initialisation.
  virtual void Initialised() {}

  std::span<const SliderRow> rows_;

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnHScroll(UINT, WPARAM, LPARAM, bool&);
};

}  // namespace bcam::twain
