// FeatureObject<R, E>: the device half that the GenTL and PCIe camera
// objects (cti_impl.h, pci_impl.h) share over the feature map
// (FeatureSlots):
//
//   - the camera record R and the stream engine E as shared pointers under
//     one leaf lock (`fieldMutex_`), copied by every operation so that a
//     concurrent stop or close frees nothing in use; the core's
//     front-buffer exchange, the busy mark of the record's semaphore, the
//     engine's gate and the frame count;
//   - the camera description and the capability word (the model's device
//     defect bit and the description's feature bits) of the record;
//   - the programming slots over the record's feature target (Target, the
//     object's own): the pixel format (not while an engine streams: S_FALSE),
//     the depth as a pixel-format write, the trigger features, the region
//     (then the object's event) and its rules;
//   - the start hook (the layer's first pipeline step, then the trigger),
//     the stop hook (StopEngine: the engine dropped, logged) and the hold
//     of the engine's gate.
//
// Without a record the slots answer E_UNEXPECTED.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/sync/pause_gate.h"
#include "foundation/log/log.h"
#include "models/feature_cam/feature_slots.h"
#include "models/feature_cam/shared_slots.h"
#include "models/feature_cam/writers.h"

namespace bcam {

template <class R, class E>
class FeatureObject : public FeatureSlots {
 public:
  FeatureObject(std::shared_ptr<R> record, const VaskcamModelV2* model)
      : FeatureSlots(model, model != nullptr ? model->flag : 0, nullptr), record_(std::move(record)) {}

  std::shared_ptr<const TLCamXml> Description() const override {
    const std::shared_ptr<R> r = Record();
    return r ? r->Camera() : nullptr;
  }
  bool IsOpen() override { return Record() != nullptr; }
  uint64_t GetCaps() override {
    uint64_t caps = (modelFlags >> 40) & CAM_CAP_DEVICE_DEFECT;
    if (const std::shared_ptr<R> r = Record()) caps |= r->Camera()->FeatureCaps();
    return caps;
  }
  bool interrupt_grab(bool enter) override {
    const std::shared_ptr<E> engine = Engine();
    return InterruptGate(gate_, engine != nullptr, engine && engine->OnEngineThread(), enter);
  }

  HRESULT bSetHighDepth(uint32_t) override { return bSetFormatMode(0); }
  HRESULT bSetFormatMode(uint8_t) override {
    const std::shared_ptr<R> r = Record();
    if (!r) return BRISOMATCAM_E_UNEXPECTED;
    if (Engine()) return BRISOMATCAM_S_FALSE;
    const HRESULT hr = WritePixelFormat(Target(*r), layer->pixelFormat, layer->bayer);
    if (hr < 0) BCAM_LOG_ERROR("SetPixelFormat", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  HRESULT bSetTrigger(uint8_t) override {
    WriteTriggerFeatures(features, *this);
    return BRISOMATCAM_S_OK;
  }
  HRESULT bWriteRoi(const CamRect&) override {
    const std::shared_ptr<R> r = Record();
    if (!r) return BRISOMATCAM_E_UNEXPECTED;
    const HRESULT hr = WriteRoi(Target(*r), SettingsOf(*this), Frame());
    if (hr < 0) return hr;
    bEvtCallback();
    return BRISOMATCAM_S_OK;
  }
  HRESULT bCalcRoiN(const CamRect* list, uint32_t count, CamRect* combined) override {
    return CalcRoiOfList(list, count, combined);
  }
  CamRect* bAdjustRoi(CamRect* out, const CamRect* requested) override {
    const std::shared_ptr<R> r = Record();
    return AdjustRoiOf(r ? r->Camera().get() : nullptr, out, requested, Frame());
  }

  // The start and stop hooks of the joined camera object.
  HRESULT HookStartStream(unsigned resolution, HRESULT) {
    layer->InitPipeLineStep1(uint8_t(resolution));
    bSetTrigger(triggerMode);
    return BRISOMATCAM_S_OK;
  }
  HRESULT HookStopStream() {
    StopEngine();
    return BRISOMATCAM_S_OK;
  }
  // The stop: the engine dropped.
  virtual void StopEngine() {
    std::shared_ptr<E> engine;
    {
      std::lock_guard<std::mutex> lock(fieldMutex_);
      engine = std::move(engine_);
    }
    if (engine) BCAM_LOG_DEBUG("StopStream", "%p", static_cast<void*>(engine.get()));
    engine.reset();
    BCAM_LOG_DEBUG("StopStream", "sfalse");
  }

  // The frames delivered since creation.
  uint32_t FrameCount() const { return frameCount_.load(); }
  std::shared_ptr<E> Engine() const {
    std::lock_guard<std::mutex> lock(fieldMutex_);
    return engine_;
  }

 protected:
  // The feature target of the object's programming on `record`.
  virtual FeatureTarget Target(const R& record) const = 0;
  FeatureFrame Frame() const { return CurrentFeatureFrame(*this, layer); }

  std::shared_ptr<R> Record() const {
    std::lock_guard<std::mutex> lock(fieldMutex_);
    return record_;
  }
  // Takes the record out of its field (the close's first step).
  std::shared_ptr<R> TakeRecord() {
    std::lock_guard<std::mutex> lock(fieldMutex_);
    return std::move(record_);
  }
  // Takes the engine out of its field and frees it outside the lock (the
  // first step of the object's destruction, before its close).
  void DropEngine() {
    std::shared_ptr<E> engine;
    {
      std::lock_guard<std::mutex> lock(fieldMutex_);
      engine = std::move(engine_);
    }
    engine.reset();
  }

  mutable std::mutex fieldMutex_;  // guards record_ and engine_ (the pointers)
  std::shared_ptr<R> record_;
  std::shared_ptr<E> engine_;
  FrontBufferExchange exchange_;
  bool busyHeld_ = false;  // this object took the record's busy semaphore
  PauseGate gate_;
  std::atomic<uint32_t> frameCount_{0};
};

}  // namespace bcam
