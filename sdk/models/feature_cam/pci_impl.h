// The camera object of a camera behind the SDK's own PCIe frame grabber, the
// twin of the GenTL one (cti_impl.h) over the same writers and feature
// access:
//
//   PciImpl  the device half (Cam) over the camera record: open (the
//            channel's busy semaphore, 3 s), the programming after the
//            first open (pixel format, binning, region), the stream through
//            a PciEng reading into the core's front buffers, flush, close
//            (the semaphore given back under the manager's lock). Every
//            feature write goes to the camera description only, through
//            the channel's register port (low 32 bits of the address).
//   PlPci    the parameter layer: the grab priority reaches the engine.
//   ImplPci  FeatureImpl<PciImpl, PlPci> (feature_open.h), built by
//            new_pcicam.
//
// Threads: the caller's threads open, start, stop and close; the engine's
// thread delivers frames through the core's exchange. The engine and record
// fields are FeatureObject's (feature_object.h).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/object/pl_base.h"
#include "camera/sync/pause_gate.h"
#include "foundation/ids/camera_id.h"
#include "models/feature_cam/feature_object.h"
#include "models/feature_cam/writers.h"
#include "pcie/record/pci_cam.h"
#include "pcie/stream/engine.h"
#include "tl/access/feature_access.h"
#include "usb/device/cam.h"

namespace bcam {

// The camera settings are the feature map the GenTL twin shares
// (FeatureSlots); the flush is the object's own.
class PciImpl : public FeatureObject<pcie::PciCam, pcie::PciEng> {
 public:
  PciImpl(std::shared_ptr<pcie::PciCam> record, const VaskcamModelV2* model);
  ~PciImpl() override;

  HRESULT bOpen(const FrontBufferExchange& exchange) override;
  HRESULT bPostOpen() override;
  void bClose() override;
  HRESULT bStream(FrontBuffer* buffers, int32_t count) override;
  HRESULT bFlush() override;
  HRESULT bSetBinning() override;

  void SetEnginePriority(int32_t level);

  // The register port of the feature operations (the PCIe port adapters
  // pass the low 32 bits of the address).
  HRESULT WritePort(uint32_t address, const void* data, uint64_t* size);
  HRESULT ReadPort(uint32_t address, void* buffer, uint64_t* size);

 private:
  FeatureTarget Target(const pcie::PciCam& record) const override;
  pcie::StreamSlot TakeSlot();
  void Deliver(const pcie::StreamSlot& slot, bool filled);
};

class PlPci : public PlBase {
 public:
  using PlBase::PlBase;
  ~PlPci() override = default;
  PciImpl* pci = nullptr;  // set by ImplPci
  void SetPriority(int32_t priority) override;
};

// The factory of a '|' id (or "sn:", "name:"): the camera's handle, or null
// when the back-end does not run, knows no such camera, or the camera has
// no description.
HVaskcam new_pcicam(const IdText& id, const IdText& options);
// Makes new_pcicam the open path of '|' ids.
void InstallPciOpen();

}  // namespace bcam
