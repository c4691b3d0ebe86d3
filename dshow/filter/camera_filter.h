// CCamera: the capture filter over one SDK camera. One object per filter
// instance; filters of the same camera id share one opened camera through
// OpenedCameraMap. The preview pin's streaming thread starts the camera
// (StartStreaming) and the last pin's thread end stops it.
//
// Locks, in order: the filter's state lock (CSource), the camera lock
// (cameraLock_: the active-pin count and the camera's start and stop). The
// opened-camera map's lock is taken only at construction and destruction.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "base/source.h"
#include "port/event.h"
#include "filter/class_ids.h"
#include "filter/opened_cameras.h"
#include "filter/page_hooks.h"
#include "filter/sample_times.h"

namespace bcam::dshow {

class CCameraPin;

class CCamera : public CSource,
                public ISpecifyPropertyPages,
                public IAMFilterMiscFlags,
                public IAdvanced,
                public IAMVideoControl,
                public IFilterPages {
 public:
  // `outer`: an outer unknown, or (below kPositionLimit) the camera position
  // for the generic class. `result` receives the construction's failure.
  CCamera(int index, IUnknown* outer, HRESULT* result);
  ~CCamera() override;
  BCAM_DSHOW_UNKNOWN

  // The generic class's creation with a camera position of its own.
  static CCamera* CreateAt(unsigned position, HRESULT* result);

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* state) override;
  // ISpecifyPropertyPages: the camera's pages (E_UNEXPECTED without one).
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;
  // IAMFilterMiscFlags
  ULONG STDMETHODCALLTYPE GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }
  // IAdvanced
  HRESULT STDMETHODCALLTYPE get_CameraTime(int* on) override;
  HRESULT STDMETHODCALLTYPE put_CameraTime(int on) override;
  // IAMVideoControl: the still trigger (the mode's trigger bit on the still
  // pin releases one still sample).
  HRESULT STDMETHODCALLTYPE GetCaps(IPin* pin, LONG* flags) override;
  HRESULT STDMETHODCALLTYPE SetMode(IPin* pin, LONG mode) override;
  HRESULT STDMETHODCALLTYPE GetMode(IPin* pin, LONG* mode) override;
  HRESULT STDMETHODCALLTYPE GetCurrentActualFrameRate(IPin*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMaxAvailableFrameRate(IPin*, LONG, SIZE, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFrameRateList(IPin*, LONG, SIZE, LONG*, LONGLONG**) override { return E_NOTIMPL; }
  // IFilterPages
  HRESULT STDMETHODCALLTYPE get_EventWindow(HWND* window, UINT* message) override;
  HRESULT STDMETHODCALLTYPE put_EventWindow(HWND window, UINT message) override;
  HVaskcam STDMETHODCALLTYPE CameraHandle() override { return Camera(); }
  HRESULT STDMETHODCALLTYPE get_TempTint(int* on) override;

  // The pins' streaming threads: the first start starts the camera (false
  // when it does not start), the last end stops it.
  bool StartStreaming();
  void StopStreaming();

  HVaskcam Camera() const { return holder_ ? holder_->camera : nullptr; }
  HWrapper* Holder() const { return holder_.get(); }
  // The RGB24 type of preview resolution `i`: the current output size for the
  // current resolution when `currentSize`, else the resolution's.
  HRESULT BuildMediaType(int i, bool currentSize, CMediaType* mt);
  // The current output size (the region's when one is set).
  HRESULT OutputSize(uint32_t& w, uint32_t& h);
  bool CameraTimeOn() const { return cameraTime_ != 0; }
  SampleClock& Clock() { return clock_; }
  // Set to release one still sample (auto-reset: triggers while the still
  // pin is not waiting count as one).
  port::Event& StillTrigger() { return stillTrigger_; }
  CCameraPin* PreviewPin() const { return preview_; }
  CCameraPin* StillPin() const { return still_; }
  const std::wstring& CameraId() const { return cameraId_; }

 private:
  CCamera(int index, IUnknown* outer, unsigned position, HRESULT* result);
  void CreatePins(unsigned position, HRESULT* result);
  void OpenCamera(HRESULT* result);
  static void BRISOMATCAM_CALL CameraEventCallback(unsigned event, void* ctx);

  int index_;
  bool tempTint_ = true;
  std::atomic<HWND> eventWindow_{nullptr};
  std::atomic<UINT> eventMessage_{0};
  CCameraPin* preview_ = nullptr;
  CCameraPin* still_ = nullptr;
  port::Event stillTrigger_{port::Event::Mode::Auto, false};
  unsigned position_ = 0;
  std::atomic<int> cameraTime_{1};
  int activePins_ = 0;
  CCritSec cameraLock_;
  SampleClock clock_;
  std::wstring cameraId_;
  std::wstring modelName_;
  std::shared_ptr<HWrapper> holder_;
};

// The host-family prefix of executables whose preview samples carry host
// clock times from the start.
inline constexpr wchar_t kHostClockPrefix[] = L"hostclock";

}  // namespace bcam::dshow
