// The exposure page's modal dialogs: "Exposure Time" (an exact time typed in
// milliseconds) and "Auto Exposure" (policy, limits, threshold and the peak
// mode of the brightness calculation).
#pragma once

#include <span>

#include "camera/object/icam.h"
#include "ui/window.h"

namespace bcam::dshow {

class CExposurePropertyPage;

inline constexpr int kExposureTimeDialog = 143;
inline constexpr int kAutoExposureDialog = 148;
inline constexpr wchar_t kAePercentSetting[] = L"AePercent";

class CExposureTimeDlg : public winshared::DialogImpl<CExposureTimeDlg> {
 public:
  CExposureTimeDlg(LANGID langId, CExposurePropertyPage& page) : langId_(langId), page_(page) {}
  static std::span<const winshared::MessageEntry<CExposureTimeDlg>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnVScroll(UINT, WPARAM, LPARAM, bool&);
  void Ok();

  LANGID langId_;
  CExposurePropertyPage& page_;
};

class CAutoExposureDlg : public winshared::DialogImpl<CAutoExposureDlg> {
 public:
  CAutoExposureDlg(LANGID langId, bool hasGain, ICam* camera) : langId_(langId), hasGain_(hasGain), camera_(camera) {}
  static std::span<const winshared::MessageEntry<CAutoExposureDlg>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  void Defaults();
  void Ok();
  bool Field(int id, long lo, long hi, long& value);

  LANGID langId_;
  bool hasGain_;
  ICam* camera_;
};

}  // namespace bcam::dshow
