// The "Exposure Time" dialog both deliverables open from their exposure
// pages: an exact time typed in milliseconds (three decimals), the up-down
// arrows stepping it in microseconds, the range shown beside it. The time
// the sensor really uses is shown first when the camera gives one. Nothing
// is written before "OK"; an empty, invalid or out-of-range time is refused
// with a message and keeps the dialog open. Each deliverable brings its
// dialog template's control ids and its exposure page.
#pragma once

#include <cstdint>
#include <span>

#include "ui/window.h"

namespace bcam::winshared {

struct ExposureTimeControls {
  int time, upDown, range;
};

// What the dialog reads from and sets on the exposure page.
class ExposureTimePage {
 public:
  virtual uint32_t MinTime() const = 0;
  virtual uint32_t MaxTime() const = 0;
  // The time the page keeps (shown when the camera gives no real time).
  virtual uint32_t StoredTime() const = 0;
  // The time the sensor really uses; failures return negative codes.
  virtual HRESULT GetRealTime(unsigned* us) = 0;
  // A time the user chose: stored, sent, shown on the page.
  virtual void SetTime(uint32_t us) = 0;

 protected:
  ~ExposureTimePage() = default;
};

class CExposureTimeDlg : public DialogImpl<CExposureTimeDlg> {
 public:
  // `translate`: the dialog's texts into `langId` at initialisation.
  CExposureTimeDlg(const ExposureTimeControls& ids, LANGID langId, void (*translate)(HWND, LANGID),
                   ExposureTimePage& page)
      : ids_(ids), langId_(langId), translate_(translate), page_(page) {}
  static std::span<const MessageEntry<CExposureTimeDlg>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnVScroll(UINT, WPARAM, LPARAM, bool&);
  void ShowTyped(double us);
  void Ok();

  const ExposureTimeControls& ids_;
  LANGID langId_;
  void (*translate_)(HWND, LANGID);
  ExposureTimePage& page_;
};

}  // namespace bcam::winshared
