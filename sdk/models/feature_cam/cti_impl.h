// The camera object of a camera behind a GenTL producer.
//
//   CtiImpl  the device half (Cam) over the producer's device: open (the
//            interface's busy semaphore, the exclusive device open, the
//            remote-device port), the programming after the first open
//            (pixel format, binning, region), the stream through a CtiEng
//            writing into the core's front buffers (handed back by
//            bRequeue), close. Its settings are the shared feature map
//            (FeatureSlots), with the producer's path, vendor and
//            transport type among the named values.
//   PlCti    the parameter layer: the grab priority reaches the engine.
//   ImplCti  FeatureImpl<CtiImpl, PlCti> (feature_open.h), built by
//            new_cticam.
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
#include "gentl/discovery/records.h"
#include "gentl/stream/engine.h"
#include "models/feature_cam/feature_object.h"
#include "models/feature_cam/writers.h"
#include "tl/access/feature_access.h"
#include "usb/device/cam.h"

namespace bcam {

class Implcfg;

class CtiImpl : public FeatureObject<CtiCam, CtiEng> {
 public:
  CtiImpl(std::shared_ptr<CtiCam> record, const VaskcamModelV2* model);
  ~CtiImpl() override;

  HRESULT bOpen(const FrontBufferExchange& exchange) override;
  HRESULT bPostOpen() override;
  void bClose() override;
  HRESULT bStream(FrontBuffer* buffers, int32_t count) override;
  HRESULT bRequeue(FrontBuffer* const* buffers, uint32_t count) override;
  HRESULT bSetBinning() override;

  // "ctipath" (a null out answers 1), "vendor", "tltype".
  HRESULT TransportNamedValue(const std::string& name, void* out, uint32_t size) override;

  // The stop: "AcquisitionStop" on a CoaXPress interface, the engine dropped.
  void StopEngine() override;
  void SetEnginePriority(int32_t level);

 private:
  bool Cxp(const CtiCam& record) const { return record.Interface()->tltype == "CXP"; }
  FeatureTarget Target(const CtiCam& record) const override;
  void onframe(FrontBuffer* buffer);

  std::vector<FrontBuffer*> announced_;  // the engine's buffers by index
  DEV_HANDLE device_ = nullptr;
  PORT_HANDLE port_ = nullptr;
};

class PlCti : public PlBase {
 public:
  using PlBase::PlBase;
  ~PlCti() override = default;
  CtiImpl* cti = nullptr;  // set by ImplCti
  void SetPriority(int32_t priority) override;
};

// The factory of a GenTL id ("^<module>^<device>", "sn:", "name:"): the
// camera's handle, or null when the back-end does not run or knows no such
// camera.
HVaskcam new_cticam(const IdText& id, const IdText& options);
// Makes new_cticam the open path of GenTL ids.
void InstallCtiOpen();

}  // namespace bcam
