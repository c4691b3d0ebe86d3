// FeatureObject<R, E>: the device half that the GenTL and PCIe camera
// objects (cti_impl.h, pci_impl.h) share over the feature map
// (FeatureSlots): the camera record R and the stream engine E as shared
// pointers under one leaf lock (`fieldMutex_`), copied by every operation
// so that a concurrent stop or close frees nothing in use; the core's
// front-buffer exchange, the busy mark of the record's semaphore, the
// engine's gate and the frame count. The camera description is the
// record's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/sync/pause_gate.h"
#include "models/feature_cam/feature_slots.h"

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

  // The frames delivered since creation.
  uint32_t FrameCount() const { return frameCount_.load(); }
  std::shared_ptr<E> Engine() const {
    std::lock_guard<std::mutex> lock(fieldMutex_);
    return engine_;
  }

 protected:
  std::shared_ptr<R> Record() const {
    std::lock_guard<std::mutex> lock(fieldMutex_);
    return record_;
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
