// The camera interfaces a host reaches through the filter and its pins: the
// SDK camera's ICam (its settings slots, put_Size to put_Binning, in the
// SDK's order) and its sub-interfaces, each call forwarded to the camera the
// filter holds. The IUnknown of every one of them is the owning COM object's
// (the filter's or the pin's): its reference count and its QueryInterface.
//
// A few calls are answered here instead of one to one: null checks, the
// vignetting units, the bit-depth change with the pins paused, the region
// whose size is locked while the preview pin is connected, the model name.
#pragma once

#include "base/com_headers.h"
#include "camera/object/icam.h"

namespace bcam::dshow {

class CCamera;

// The model name's buffer of ISerialNumber: 63 characters and the terminator.
inline constexpr int kModelNameBytes = 64;

// The filter's ICam: slots 0 to 157 of the SDK's.
class FilterICam : public IUnknownLike {
 public:
  BCAM_ICAM_SETTING_SLOTS(BCAM_DECLARE_PURE_SLOT)

 protected:
  ~FilterICam() = default;
};

#define BCAM_DSHOW_FORWARD_DECL(slot, type, name, params, args) type BRISOMATCAM_CALL name params override;

// Every settings slot forwarded by the one rule: the camera's answer, or
// without a camera E_UNEXPECTED (0 from the methods that answer a number).
class ForwardedICam : public FilterICam {
 public:
  BCAM_ICAM_SETTING_SLOTS(BCAM_DSHOW_FORWARD_DECL)

 protected:
  ~ForwardedICam() = default;
  virtual ICam* Target() = 0;
};

class CamForwarder final : public ForwardedICam,
                           public IInternal,
                           public IStillImage,
                           public ISerialNumber,
                           public IVersion,
                           public IPreset,
                           public IST4 {
 public:
  // `owner`: the COM object whose IUnknown these interfaces share;
  // `presets`: whether IPreset is offered (the filter only).
  CamForwarder(CCamera* filter, IUnknown* owner, bool presets) : filter_(filter), owner_(owner), presets_(presets) {}

  // The forwarded interface for `iid` (no reference added), or null.
  void* Find(REFIID iid);
  bool HasCamera() { return Target() != nullptr; }

  HRESULT BRISOMATCAM_CALL QueryInterface(const Guid& iid, void** out) override;
  uint32_t BRISOMATCAM_CALL AddRef() override;
  uint32_t BRISOMATCAM_CALL Release() override;

  // Answered here rather than one to one.
  HRESULT BRISOMATCAM_CALL put_LevelRange(const unsigned short* low, const unsigned short* high) override;
  HRESULT BRISOMATCAM_CALL get_LevelRange(unsigned short* low, unsigned short* high) override;
  HRESULT BRISOMATCAM_CALL get_TempTint(int* temp, int* tint) override;
  HRESULT BRISOMATCAM_CALL put_VignetAmountInt(int amount) override;
  HRESULT BRISOMATCAM_CALL get_VignetAmountInt(int* amount) override;
  HRESULT BRISOMATCAM_CALL put_VignetMidPointInt(int midPoint) override;
  HRESULT BRISOMATCAM_CALL get_VignetMidPointInt(int* midPoint) override;
  HRESULT BRISOMATCAM_CALL put_BitDepth(int deep) override;
  HRESULT BRISOMATCAM_CALL put_Roi(unsigned x, unsigned y, unsigned width, unsigned height) override;

  // IInternal
  HRESULT BRISOMATCAM_CALL get_DefaultFrameRate() override;
  HRESULT BRISOMATCAM_CALL get_ResFrameRate(unsigned index) override;
  HRESULT BRISOMATCAM_CALL put_HistogramCallback(BrisomatcamHistogramCallback callback, void* ctx, int flags) override;
  HRESULT BRISOMATCAM_CALL put_ModeExpoTime(int trigger, unsigned time) override;
  HRESULT BRISOMATCAM_CALL get_ModeExpoTime(int trigger, unsigned* time) override;
  HRESULT BRISOMATCAM_CALL put_LutFlags(int flags) override;
  HRESULT BRISOMATCAM_CALL get_LutFlags(int* flags) override;
  // IStillImage
  HRESULT BRISOMATCAM_CALL put_StillSize(int width, int height) override;
  HRESULT BRISOMATCAM_CALL get_StillSize(int* width, int* height) override;
  HRESULT BRISOMATCAM_CALL put_eStillSize(unsigned index) override;
  HRESULT BRISOMATCAM_CALL get_eStillSize(unsigned* index) override;
  HRESULT BRISOMATCAM_CALL get_StillResolutionNumber() override;
  HRESULT BRISOMATCAM_CALL get_StillResolution(unsigned index, int* width, int* height) override;
  // ISerialNumber (the model name is the filter's: at most 63 characters
  // and the terminator, 64 bytes)
  HRESULT BRISOMATCAM_CALL get_SerialNumber(char* serial) override;
  HRESULT BRISOMATCAM_CALL get_ModelName(char* name) override;
  // IVersion
  HRESULT BRISOMATCAM_CALL get_FwVersion(char* version) override;
  HRESULT BRISOMATCAM_CALL get_HwVersion(char* version) override;
  HRESULT BRISOMATCAM_CALL get_ProductionDate(char* date) override;
  HRESULT BRISOMATCAM_CALL get_FpgaVersion(char* version) override;
  HRESULT BRISOMATCAM_CALL get_Revision(unsigned short* revision) override;
  // IPreset (applying a preset on a deep camera pauses the pins)
  HRESULT BRISOMATCAM_CALL get_PresetCount() override;
  HRESULT BRISOMATCAM_CALL get_PresetModelName(BrisomatcamChar* name) override;
  HRESULT BRISOMATCAM_CALL get_Preset(unsigned index, void* record) override;
  HRESULT BRISOMATCAM_CALL add_Preset(const BrisomatcamChar* name) override;
  HRESULT BRISOMATCAM_CALL apply_Preset(int index) override;
  HRESULT BRISOMATCAM_CALL update_Preset(unsigned index) override;
  HRESULT BRISOMATCAM_CALL put_Presets(const void* records, unsigned count) override;
  // IST4
  HRESULT BRISOMATCAM_CALL ST4PlusGuide(unsigned direction, unsigned durationMs) override;
  HRESULT BRISOMATCAM_CALL ST4PlusGuideState() override;

 protected:
  ICam* Target() override;

 private:
  template <class I>
  I* Sub(const Guid& iid);
  // Both pins' threads paused around `change` (preview first).
  template <class F>
  HRESULT WithPinsPaused(F change);

  CCamera* filter_;
  IUnknown* owner_;
  bool presets_;
};

}  // namespace bcam::dshow
