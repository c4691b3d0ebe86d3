/*
 * Opens a whole camera over the simulated device and supplies its parameter layer. OpenSim builds
 * the option store and calls the row's factory, NewSimCamera, which creates the object, builds its
 * pipeline and gives the device a pointer back to the layer so that it can follow the layer's
 * pixel format. Frames then come from the device through ReadFrame and go on to RunPipeline. Layer
 * operations that have no slot in the device are only written to its call log.
 */
#include "peers/sim/sim_camera.h"

#include <new>
#include <string>

#include "camera/buffers/frame_buffers.h"
#include "camera/buffers/frame_stamps.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"

namespace bcam::sim {

#if defined(_WIN32)
#define BCAM_SIM_TEXT(t) L##t
#else
#define BCAM_SIM_TEXT(t) t
#endif

// The requested width and height are not used: the device's own geometry decides the frame size,
// and GrabFrame checks it against the buffer's capacity. A null buffer or a device of another
// class gives -1.
int32_t SimLayer::ReadFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) {
  auto* sim = dynamic_cast<SimDevice*>(device);
  if (sim == nullptr || buffer == nullptr) return -1;
  return sim->GrabFrame(buffer->data, buffer->capacity, &buffer->header, stop);
}

bool SimLayer::RunPipeline(PipelineRun run, uint8_t* data, uint8_t* out, void* second, const CamRect* region,
                           uint8_t bin, uint8_t mode, VaskcamFrameHeader* header) {
  if (!standInPipeline) return PlBase::RunPipeline(run, data, out, second, region, bin, mode, header);
  if (out == nullptr || (run != PipelineRun::Raw8 && run != PipelineRun::Mono8)) return false;
  uint32_t w, h;
  CurrentFrameSize(w, h);
  if (region != nullptr) {
    w = uint32_t(region->right - region->left);
    h = uint32_t(region->bottom - region->top);
  }
  // The input is read as a packed w x h image from its first byte, so with a region or binning it
  // must already hold the cut and binned samples.
  w = BinnedDimension(w, bin);
  h = BinnedDimension(h, bin);
  // 0x28 joins the bits for 90 and 270 degrees; both give the same transposition, and 180 leaves
  // the image upright. A 64 x 48 input becomes 48 x 64, and output pixel x = 2, y = 5 reads sample
  // 2 * 64 + 5 = 133.
  const bool turn = (outputFlags & 0x28) != 0;
  const uint32_t ow = turn ? h : w, oh = turn ? w : h;
  const size_t stride = RowStride(ow, 24);
  for (uint32_t y = 0; y < oh; ++y) {
    uint8_t* row = out + y * stride;
    for (uint32_t x = 0; x < ow; ++x) {
      const uint8_t v = turn ? data[size_t(x) * w + y] : data[size_t(y) * w + x];
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
    }
    for (size_t p = size_t(ow) * 3; p < stride; ++p) row[p] = 0;
  }
  return true;
}

namespace {
// The answer is S_OK whatever happens, even when the device is of another class and nothing is
// noted.
HRESULT NoteLayerCall(PlBase& layer, const char* name, const std::string& args) {
  if (auto* sim = dynamic_cast<SimDevice*>(layer.device)) sim->Note(kSimLayerDeviceCall, name, args);
  return BRISOMATCAM_S_OK;
}
}  // namespace

HRESULT SimLayer::DeviceTimedTriggerNum(uint32_t n) {
  return NoteLayerCall(*this, "SetTimedTriggerNum", std::to_string(n));
}
HRESULT SimLayer::DeviceTimedTrigger(uint32_t index, const DateTime& d) {
  const uint16_t f[9] = {d.year,   d.month,       d.day,         d.hour,      d.minute,
                         d.second, d.millisecond, d.microsecond, d.nanosecond};
  std::string args = std::to_string(index);
  for (uint16_t v : f) args += ", " + std::to_string(v);
  return NoteLayerCall(*this, "SetTimedTrigger", args);
}
HRESULT SimLayer::DeviceSelfTrigger(const VaskcamSelfTrigger& s) {
  return NoteLayerCall(*this, "SetSelfTrigger",
                       std::to_string(s.x) + ", " + std::to_string(s.y) + ", " + std::to_string(s.width) + ", " +
                           std::to_string(s.height));
}
HRESULT SimLayer::DeviceMotorNumber(uint32_t n) { return NoteLayerCall(*this, "SetMotorNumber", std::to_string(n)); }
HRESULT SimLayer::DeviceMotorPos(uint32_t index, int32_t position) {
  return NoteLayerCall(*this, "SetMotorPos", std::to_string(index) + ", " + std::to_string(position));
}
HRESULT SimLayer::DeviceAdOffset(uint16_t offset) {
  return NoteLayerCall(*this, "SetAdOffset", std::to_string(offset));
}

SimRow::SimRow() : res{{64, 48, 30, 1, 1}, {32, 24, 0, 2, 1}}, expo{{100, 2000000, 10000}, {50, 1000000, 5000}} {
  row = ModelRowDefaults();
  row.factory = &NewSimCamera;
  row.model.name = BCAM_SIM_TEXT("SimCam");
  row.model.flag = MODEL_FLAG_RAW8 | MODEL_FLAG_RAW12 | MODEL_FLAG_TRIGGER_SOFTWARE;
  row.model.maxspeed = 2;
  row.model.preview = 2;
  row.model.still = 2;
  row.model.pixelwidth = row.model.pixelheight = 2.4f;
  for (int i = 0; i < 2; ++i) row.model.res[i] = {res[i].width, res[i].height};
  row.model_class = "SimCam";
  row.res = res;
  row.expo = nullptr;
  // Two bytes for each sample of the larger resolution plus 8192 spare: 6144 + 8192 = 14336.
  row.frame_bytes = 64 * 48 * 2 + 8192;
  row.max_width = 64;
  row.max_height = 48;
  row.max_bit_depth = 12;
  row.bayer = 1;
  row.gain_min = 100;
  row.gain_max = 300;
  row.gain_def = 100;
  row.expo_min = 100;
  row.expo_max = 2000000;
  row.expo_def = 10000;
  row.wb_gain[0] = row.wb_gain[1] = row.wb_gain[2] = 256;
  // Indexes 0, 4 and 8 are the diagonal. Each matrix row sums to 1.5 - 0.25 - 0.25 = 1, so grey
  // stays grey.
  for (int i = 0; i < 9; ++i) row.color_matrix[i] = i % 4 == 0 ? 1.5 : -0.25;
}

HVaskcam NewSimCamera(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model) {
  SimConfig config;
  config.width = model->res[0].width;
  config.height = model->res[0].height;
  config.modelFlags = model->flag;
  SimCamera* camera = nullptr;
  try {
    camera = new SimCamera(model, cfg, config, model);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The pipeline the first open builds; the rest of the first open is left
  // to the tests that look at it.
  camera->PLNew(nullptr);
  camera->FollowLayer(static_cast<SimLayer*>(camera));
  // Comes last, so that calls logged while the camera was built do not show up in a test's log.
  camera->ClearCalls();
  return camera->Handle();
}

HVaskcam OpenSim(const SimRow& row, const BrisomatcamChar* options) {
  std::string name;
  for (const BrisomatcamChar* p = row.row.model.name; *p != 0; ++p) name.push_back(static_cast<char>(*p));
  auto* cfg = new Implcfg(CfgModel{name}, options);
  return row.row.factory(nullptr, cfg, row.Model());
}

}  // namespace bcam::sim
