// The "Auto Exposure" options dialog both deliverables open from their
// exposure pages: the policy (exposure only without a gain), the maximum
// exposure time and gain, the converging threshold and the peak mode of the
// brightness calculation with its percentage (kept in the user settings
// also while peak mode is off). Nothing is written before "OK"; a field out
// of its range is refused with a message and keeps the dialog open. Each
// deliverable brings its dialog template's control ids and its way to the
// camera.
#pragma once

#include <span>

#include "ui/window.h"

namespace bcam::winshared {

struct AutoExposureControls {
  int policy, maxTime, maxTimeUpDown, maxTimeRange;
  int maxGain, maxGainUpDown, maxGainRange;
  int threshold, thresholdUpDown, thresholdRange;
  int peakEnable, peakDisable, percent, percentUpDown;
  int tips, defaults;
};

// The camera calls of the dialog; failures return negative codes.
class AutoExposureCamera {
 public:
  virtual HRESULT GetMaxTimeGain(unsigned* timeUs, unsigned short* gain) = 0;
  virtual HRESULT PutMaxTimeGain(unsigned timeUs, unsigned short gain) = 0;
  virtual HRESULT GetOption(unsigned option, int* value) = 0;
  virtual HRESULT PutOption(unsigned option, int value) = 0;

 protected:
  ~AutoExposureCamera() = default;
};

// The user setting that keeps the peak-mode percentage.
inline constexpr wchar_t kAePercentSetting[] = L"AePercent";

class CAutoExposureDlg : public DialogImpl<CAutoExposureDlg> {
 public:
  // `translate`: the dialog's texts into `langId` at initialisation.
  CAutoExposureDlg(const AutoExposureControls& ids, LANGID langId, void (*translate)(HWND, LANGID), bool hasGain,
                   AutoExposureCamera& camera)
      : ids_(ids), langId_(langId), translate_(translate), hasGain_(hasGain), camera_(camera) {}
  static std::span<const MessageEntry<CAutoExposureDlg>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  void Defaults();
  void Ok();
  bool Field(int id, long lo, long hi, long& value);

  const AutoExposureControls& ids_;
  LANGID langId_;
  void (*translate_)(HWND, LANGID);
  bool hasGain_;
  AutoExposureCamera& camera_;
};

}  // namespace bcam::winshared
