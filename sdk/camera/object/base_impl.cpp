// The camera object's construction and destruction, its identity
// (QueryInterface, AddRef, Release) and the model-record queries.
#include "camera/object/base_impl.h"

#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr uint32_t kMinQueueLength = 2;
constexpr uint32_t kMaxQueueLength = 1024;

uint32_t QueueLength(uint32_t value, uint32_t def) {
  return value >= kMinQueueLength && value <= kMaxQueueLength ? value : def;
}

}  // namespace

BaseImpl::BaseImpl(const VaskcamModelV2* model, Implcfg* cfg) : model_(model), cfg_(cfg), back_(*this) {
  // The trigger-synchronous wait and the front store are built (state 0,
  // lists empty, events as the store declares them); the queue lengths come
  // from the process-wide defaults.
  frontEndLength = QueueLength(Settings().FrontEnd, kDefaultFrontEnd);
  backEndLength = QueueLength(Settings().BackEnd, kDefaultBackEnd);

  const uint64_t flags = model_ != nullptr ? model_->flag : 0;
  useCallbackThread = (flags & MODEL_FLAGS_NETWORK) != 0 ? 1 : 0;
  busyGate_.Reset();
  if (LogDebugOn()) LogPrintf("BaseImpl");
  if ((flags & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL)) == 0)
    softwareTrigger_ = std::make_unique<port::Event>(port::Event::Mode::Auto, false);
}

BaseImpl::~BaseImpl() {
  if (LogDebugOn()) LogPrintf("~BaseImpl");
  DestroyLensController();  // normally gone at close already
  softwareTrigger_.reset();
  delete cfg_;  // closes its registry key, frees its tree
  cfg_ = nullptr;
  back_.free_backbuffer();
  snapQueue.Clear();
  FreeFrame(pushOutput);
  pushOutput = nullptr;
  FreeFrame(scratch);
  scratch = nullptr;
  fini_frontbuffer();
}

void BaseImpl::LinkParts(Cam* device, CUsb* usbDevice, PlBase* layer) {
  device_ = device;
  usbDevice_ = usbDevice;
  layer_ = layer;
  FrontBufferImpl::device = device;
}

const ModelRow& BaseImpl::Row() const { return *RowOf(model_); }

HRESULT BaseImpl::Unsupported(const char* name) {
  BCAM_LOG_DEBUG(name, "notimpl");
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT BRISOMATCAM_CALL BaseImpl::QueryInterface(const Guid& iid, void** out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_ICam)
    *out = static_cast<ICam*>(this);
  else if (iid == IID_IStillImage)
    *out = static_cast<IStillImage*>(this);
  else if (iid == IID_ISerialNumber)
    *out = static_cast<ISerialNumber*>(this);
  else if (iid == IID_IInternal)
    *out = static_cast<IInternal*>(this);
  else if (iid == IID_IPreset)
    *out = static_cast<IPreset*>(this);
  else if (iid == IID_IVersion)
    *out = static_cast<IVersion*>(this);
  else if (iid == IID_IST4)
    *out = static_cast<IST4*>(this);
  else if (iid == IID_IUpdate)
    *out = static_cast<IUpdate*>(this);
  return *out != nullptr ? BRISOMATCAM_S_OK : BRISOMATCAM_E_NOINTERFACE;
}

// Camera objects are not reference counted: they live from open to close.
uint32_t BRISOMATCAM_CALL BaseImpl::AddRef() { return 2; }
uint32_t BRISOMATCAM_CALL BaseImpl::Release() { return 2; }

const VaskcamModelV2* BRISOMATCAM_CALL BaseImpl::query_Model() { return model_; }

HRESULT BRISOMATCAM_CALL BaseImpl::get_ModelFlags(uint64_t* flags) {
  if (flags == nullptr) return BRISOMATCAM_E_POINTER;
  *flags = model_->flag;
  return BRISOMATCAM_S_OK;
}

// Kept for old hosts: these do nothing.
HRESULT BRISOMATCAM_CALL BaseImpl::DllPullImagePtr(void* data, int bits, void* info) { return 0; }
HRESULT BRISOMATCAM_CALL BaseImpl::DllPutImagePtr(const void* data, int bits, const void* info) { return 0; }

HRESULT BRISOMATCAM_CALL BaseImpl::SwitchStillRes(unsigned resolution, int enter, int raw) { return BRISOMATCAM_S_OK; }

HRESULT BRISOMATCAM_CALL BaseImpl::GrabStill(void* output, void* raw, int isp, int bits, void* abortEvent,
                                             unsigned resolution, uint8_t* pixelFormat, VaskcamFrameHeader* header) {
  if (pixelFormat != nullptr) *pixelFormat = kPixelFormatNone;
  if (header != nullptr) *header = VaskcamFrameHeader{};
  return -1;
}

}  // namespace bcam
