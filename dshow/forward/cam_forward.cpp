#include "forward/cam_forward.h"

#include <cmath>
#include <cstdio>

#include "capi/open/export_frame.h"
#include "filter/camera_filter.h"
#include "filter/camera_pin.h"
#include "foundation/log/log.h"

namespace bcam::dshow {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The settings slots that answer a number rather than a status: 0 without
// a camera.
constexpr bool AnswersNumber(int slot) {
  return slot == IcamSlot::get_MaxSpeed || slot == IcamSlot::get_ResolutionNumber ||
         slot == IcamSlot::get_MaxBitDepth || slot == IcamSlot::get_Field;
}

constexpr HRESULT NoCamera(int slot) { return AnswersNumber(slot) ? 0 : E_UNEXPECTED; }

bool SameId(REFIID iid, const Guid& id) { return ::IsEqualGUID(iid, reinterpret_cast<const GUID&>(id)) != 0; }

}  // namespace

#define BCAM_DSHOW_FORWARD_DEF(slot, type, name, params, args) \
  type BRISOMATCAM_CALL ForwardedICam::name params {           \
    ICam* cam = Target();                                      \
    return cam ? cam->name args : NoCamera(slot);              \
  }
BCAM_ICAM_SETTING_SLOTS(BCAM_DSHOW_FORWARD_DEF)
#undef BCAM_DSHOW_FORWARD_DEF

ICam* CamForwarder::Target() {
  HVaskcam camera = filter_->Camera();
  return camera ? CamOf(camera) : nullptr;
}

template <class I>
I* CamForwarder::Sub(const Guid& iid) {
  HVaskcam camera = filter_->Camera();
  return camera ? SubInterface<I>(camera, iid) : nullptr;
}

void* CamForwarder::Find(REFIID iid) {
  if (SameId(iid, IID_ICam)) return static_cast<FilterICam*>(this);
  if (SameId(iid, IID_IInternal)) return static_cast<IInternal*>(this);
  if (SameId(iid, IID_IStillImage)) return static_cast<IStillImage*>(this);
  if (SameId(iid, IID_ISerialNumber)) return static_cast<ISerialNumber*>(this);
  if (SameId(iid, IID_IVersion)) return static_cast<IVersion*>(this);
  if (SameId(iid, IID_IST4)) return static_cast<IST4*>(this);
  if (presets_ && SameId(iid, IID_IPreset)) return static_cast<IPreset*>(this);
  return nullptr;
}

HRESULT CamForwarder::QueryInterface(const Guid& iid, void** out) {
  return owner_->QueryInterface(reinterpret_cast<const IID&>(iid), out);
}
uint32_t CamForwarder::AddRef() { return owner_->AddRef(); }
uint32_t CamForwarder::Release() { return owner_->Release(); }

HRESULT CamForwarder::put_LevelRange(const unsigned short* low, const unsigned short* high) {
  if (!low || !high) return E_POINTER;
  return ForwardedICam::put_LevelRange(low, high);
}

HRESULT CamForwarder::get_LevelRange(unsigned short* low, unsigned short* high) {
  if (!low || !high) return E_POINTER;
  return ForwardedICam::get_LevelRange(low, high);
}

HRESULT CamForwarder::get_TempTint(int* temp, int* tint) {
  if (!temp || !tint) return E_POINTER;
  return ForwardedICam::get_TempTint(temp, tint);
}

HRESULT CamForwarder::put_VignetAmountInt(int amount) {
  return ForwardedICam::put_VignetAmount(double(amount) * kPi / 180 * 0.6);
}

// Rounded to the nearest: truncation would read 99 back from the 100 just
// written (the degrees do not survive the radians exactly).
HRESULT CamForwarder::get_VignetAmountInt(int* amount) {
  double radians = 0;
  const HRESULT hr = ForwardedICam::get_VignetAmount(&radians);
  if (SUCCEEDED(hr) && amount) *amount = int(std::lround(radians * 180 / (0.6 * kPi)));
  return hr;
}

HRESULT CamForwarder::put_VignetMidPointInt(int midPoint) {
  return ForwardedICam::put_VignetMidPoint(double(midPoint) / 100 * 0.25);
}

HRESULT CamForwarder::get_VignetMidPointInt(int* midPoint) {
  double mid = 0;
  const HRESULT hr = ForwardedICam::get_VignetMidPoint(&mid);
  if (SUCCEEDED(hr) && midPoint) *midPoint = int(mid * 100 * 4);
  return hr;
}

template <class F>
HRESULT CamForwarder::WithPinsPaused(F change) {
  CCameraPin* pins[] = {filter_->PreviewPin(), filter_->StillPin()};
  for (CCameraPin* pin : pins)
    if (pin) pin->PauseThread();
  const HRESULT hr = change();
  for (CCameraPin* pin : pins)
    if (pin) pin->RunThread();
  return hr;
}

// A change of the bit depth resizes every frame the pins take: neither pin
// is inside a pull meanwhile. The camera's answer is returned.
HRESULT CamForwarder::put_BitDepth(int deep) {
  ICam* cam = Target();
  if (!cam) return E_UNEXPECTED;
  if (cam->get_MaxBitDepth() <= 8) return S_OK;
  int current = 0;
  const HRESULT read = cam->get_BitDepth(&current);
  if (FAILED(read)) return read;
  if ((current != 0) == (deep != 0)) return S_OK;
  const HRESULT hr = WithPinsPaused([&] { return cam->put_BitDepth(deep); });
  if (FAILED(hr)) BCAM_LOG_ERROR("put_BitDepth", "camera answered 0x%08lx", static_cast<unsigned long>(hr));
  return hr;
}

// While the preview pin is connected the region may move but keep its size:
// the connected type's rows stay what the samples hold.
HRESULT CamForwarder::put_Roi(unsigned x, unsigned y, unsigned width, unsigned height) {
  ICam* cam = Target();
  if (!cam) return E_UNEXPECTED;
  CCameraPin* preview = filter_->PreviewPin();
  if (!preview || !preview->IsConnected()) return cam->put_Roi(x, y, width, height);
  unsigned ox = 0, oy = 0, w = 0, h = 0;
  if (FAILED(cam->get_Roi(&ox, &oy, &w, &h))) return E_UNEXPECTED;
  if (x == 0 && y == 0 && width == 0) {
    int fw = 0, fh = 0;
    const HRESULT hr = cam->get_Size(&fw, &fh);
    if (FAILED(hr)) return hr;
    width = unsigned(fw);
    height = unsigned(fh);
  }
  if (width != w || height != h) {
    BCAM_LOG_ERROR("put_Roi", "%ux%u while connected at %ux%u", width, height, w, h);
    return E_UNEXPECTED;
  }
  return cam->put_Roi(x, y, width, height);
}

#define BCAM_DSHOW_SUB_CALL(I, name, params, args, none) \
  HRESULT CamForwarder::name params {                    \
    I* sub = Sub<I>(IID_##I);                            \
    return sub ? sub->name args : (none);                \
  }

BCAM_DSHOW_SUB_CALL(IInternal, get_DefaultFrameRate, (), (), 0)
BCAM_DSHOW_SUB_CALL(IInternal, get_ResFrameRate, (unsigned index), (index), 0)
BCAM_DSHOW_SUB_CALL(IInternal, put_HistogramCallback, (BrisomatcamHistogramCallback callback, void* ctx, int flags),
                    (callback, ctx, flags), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IInternal, put_ModeExpoTime, (int trigger, unsigned time), (trigger, time), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IInternal, get_ModeExpoTime, (int trigger, unsigned* time), (trigger, time), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IInternal, put_LutFlags, (int flags), (flags), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IInternal, get_LutFlags, (int* flags), (flags), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IStillImage, put_StillSize, (int width, int height), (width, height), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IStillImage, get_StillSize, (int* width, int* height), (width, height), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IStillImage, put_eStillSize, (unsigned index), (index), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IStillImage, get_eStillSize, (unsigned* index), (index), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IStillImage, get_StillResolutionNumber, (), (), 0)
BCAM_DSHOW_SUB_CALL(IStillImage, get_StillResolution, (unsigned index, int* width, int* height), (index, width, height),
                    E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(ISerialNumber, get_SerialNumber, (char* serial), (serial), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IVersion, get_FwVersion, (char* version), (version), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IVersion, get_HwVersion, (char* version), (version), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IVersion, get_ProductionDate, (char* date), (date), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IVersion, get_FpgaVersion, (char* version), (version), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IVersion, get_Revision, (unsigned short* revision), (revision), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IPreset, get_PresetCount, (), (), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IPreset, get_PresetModelName, (BrisomatcamChar * name), (name), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IPreset, get_Preset, (unsigned index, void* record), (index, record), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IPreset, add_Preset, (const BrisomatcamChar* name), (name), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IPreset, update_Preset, (unsigned index), (index), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IPreset, put_Presets, (const void* records, unsigned count), (records, count), E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IST4, ST4PlusGuide, (unsigned direction, unsigned durationMs), (direction, durationMs),
                    E_UNEXPECTED)
BCAM_DSHOW_SUB_CALL(IST4, ST4PlusGuideState, (), (), E_UNEXPECTED)
#undef BCAM_DSHOW_SUB_CALL

// A preset may change the bit depth: on a deep camera the pins pause.
HRESULT CamForwarder::apply_Preset(int index) {
  IPreset* sub = Sub<IPreset>(IID_IPreset);
  if (!sub) return E_UNEXPECTED;
  ICam* cam = Target();
  if (cam->get_MaxBitDepth() <= 8) return sub->apply_Preset(index);
  return WithPinsPaused([&] { return sub->apply_Preset(index); });
}

HRESULT CamForwarder::get_ModelName(char* name) {
  if (!name) return E_POINTER;
  const std::wstring& model = filter_->ModelName();
  if (model.empty()) return E_UNEXPECTED;
  std::snprintf(name, kModelNameBytes, "%.63ls", model.c_str());
  return S_OK;
}

}  // namespace bcam::dshow
