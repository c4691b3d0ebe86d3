// A simulated camera: a test model row whose factory builds a whole camera
// object, Impl<SimDevice, SimLayer>, over a simulated device, as the open of
// a real camera does with a model's own classes.
//
//   SimRow row;                       // a colour USB test model
//   row.row.model.flag |= ...;        // adjust before opening
//   HVaskcam h = OpenSim(row);        // what the row's factory gives
//   SimCamera* cam = SimOf(h);        // the object behind the handle
//   Brisomatcam_Close(h);             // frees everything
//
// The row is an image of a model-table row kept by the test (not entered in
// the process-wide table); it must outlive the cameras opened over it.
#pragma once

#include "camera/object/impl.h"
#include "camera/object/pl_base.h"
#include "foundation/models/table.h"
#include "peers/sim/sim_device.h"

namespace bcam::sim {

// The parameter layer of the simulated camera: frames come from the device's
// frame source and go through the layer's own software pipeline. With
// `standInPipeline` set it stands in for that pipeline on 8-bit frames
// instead: every raw sample becomes one RGB24 pixel (three equal bytes) of
// the output, transposed when `outputFlags` asks for a 90 or 270 degree
// rotation, written over the whole output image.
class SimLayer : public PlBase {
 public:
  using PlBase::PlBase;
  int32_t ReadFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) override;

  bool HasPipeline(bool deep) const override { return standInPipeline ? !deep : PlBase::HasPipeline(deep); }
  bool RunPipeline(PipelineRun run, uint8_t* data, uint8_t* out, void* second, const CamRect* region, uint8_t bin,
                   uint8_t mode, VaskcamFrameHeader* header) override;
  uint32_t PipelineOutputFlags() const override {
    return standInPipeline ? outputFlags : PlBase::PipelineOutputFlags();
  }

  // The device operations no device class has yet: noted in the device's
  // call log (slot -2) and answered S_OK.
  HRESULT DeviceTimedTriggerNum(uint32_t n) override;
  HRESULT DeviceTimedTrigger(uint32_t index, const DateTime& date) override;
  HRESULT DeviceSelfTrigger(const VaskcamSelfTrigger& settings) override;
  HRESULT DeviceMotorNumber(uint32_t n) override;
  HRESULT DeviceMotorPos(uint32_t index, int32_t position) override;
  HRESULT DeviceAdOffset(uint16_t offset) override;

  bool standInPipeline = false;
  uint32_t outputFlags = 0;  // 0x8 = 90, 0x10 = 180, 0x20 = 270 degrees
};

using SimCamera = Impl<SimDevice, SimLayer>;

// A test model: two resolutions (64 x 48 and 32 x 24, frame rates 30 and 0),
// RAW8 and RAW12 formats, software trigger, exposure 100..2000000 us
// (default 10000), gain 100..300, the row's factory NewSimCamera.
struct SimRow {
  SimRow();
  SimRow(const SimRow&) = delete;
  SimRow& operator=(const SimRow&) = delete;
  const VaskcamModelV2* Model() const { return &row.model; }

  ResolutionEntry res[2];
  ExposureLimitEntry expo[2];
  ModelRow row;
};

// The factory of SimRow: a SimCamera whose device geometry is resolution 0,
// with the layer's pipeline built (the first open itself is not run).
HVaskcam NewSimCamera(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model);

// Builds the store from the option text and calls the row's factory.
HVaskcam OpenSim(const SimRow& row, const BrisomatcamChar* options = nullptr);

inline SimCamera* SimOf(HVaskcam h) { return static_cast<SimCamera*>(BaseImpl::FromHandle(h)); }

}  // namespace bcam::sim
