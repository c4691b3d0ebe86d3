// The PCIe camera object: creation, open, post-open programming, the
// stream, flush, stop and close.
#include "models/feature_cam/pci_impl.h"

#include <new>
#include <string>

#include "camera/buffers/frame_stamps.h"
#include "camera/object/impl.h"
#include "foundation/enumeration/open_dispatch.h"
#include "foundation/log/log.h"
#include "foundation/store/implcfg.h"
#include "models/feature_cam/shared_slots.h"
#include "pcie/channel/blocks.h"
#include "pcie/manager/manager.h"
#include "port/thread.h"

namespace bcam {

namespace {

constexpr int64_t kPciBusyWaitMs = 3000;

}  // namespace

// ---- Creation ----------------------------------------------------------

PciImpl::PciImpl(std::shared_ptr<pcie::PciCam> record, const VaskcamModelV2* model)
    : FeatureObject(std::move(record), model) {
  // What one register exchange of the channel moves.
  readBlockLimit = pcie::kMaxReadBytes;
  writeBlockLimit = pcie::kMaxWriteBytes;
}

PciImpl::~PciImpl() {
  DropEngine();
  bClose();
}

HVaskcam new_pcicam(const IdText& wide, const IdText& options) {
  if (pcie::PciManager() == nullptr) return nullptr;
  return OpenFeatureCam(pcie::PciFind(pcie::PciNarrow(wide.c_str())), &PlPci::pci, options, "new_pcicam");
}

void InstallPciOpen() { OpenBackends().pcie = new_pcicam; }

// ---- Register port -------------------------------------------------------

HRESULT PciImpl::WritePort(uint32_t address, const void* data, uint64_t* size) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  if (size == nullptr) return BRISOMATCAM_E_POINTER;
  if (*size > pcie::kMaxWriteBytes) return BRISOMATCAM_E_INVALIDARG;
  return r->Channel()->WritePort(address, data, uint32_t(*size));
}

HRESULT PciImpl::ReadPort(uint32_t address, void* buffer, uint64_t* size) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  if (size == nullptr) return BRISOMATCAM_E_POINTER;
  if (*size > pcie::kMaxReadBytes) return BRISOMATCAM_E_INVALIDARG;
  const int32_t got = r->Channel()->ReadPort(address, buffer, uint32_t(*size), pcie::kProbeTimeoutMs);
  return got < 0 ? got : BRISOMATCAM_S_OK;
}

// ---- Open and close ----------------------------------------------------

HRESULT PciImpl::bOpen(const FrontBufferExchange& exchange) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  const char* id = r->Channel()->Id().c_str();
  const bool taken = r->Channel()->Busy().Take(kPciBusyWaitMs);
  BCAM_LOG_DEBUG("acquire", "%s, id = %s", taken ? "ok" : "busy", id);
  if (!taken) return BRISOMATCAM_E_BUSY;
  busyHeld_ = true;
  FeatureSources s;
  s.camera.description = r->Camera();
  s.camera.read = [this](uint64_t address, void* buffer, uint64_t* size) {
    return ReadPort(uint32_t(address), buffer, size);
  };
  s.camera.write = [this](uint64_t address, const void* data, uint64_t* size) {
    return WritePort(uint32_t(address), data, size);
  };
  s.rawFormatCount = uint32_t(r->Camera()->rawFormats.size());
  features.Attach(std::move(s));
  exchange_ = exchange;
  return BRISOMATCAM_S_OK;
}

void PciImpl::bClose() {
  std::shared_ptr<pcie::PciCam> r;
  {
    std::lock_guard<std::mutex> lock(fieldMutex_);
    r = std::move(record_);
  }
  if (!r) return;
  BCAM_LOG_DEBUG("release", "id = %s", r->Channel()->Id().c_str());
  features.Detach();
  // Only an open that took the channel gives it back.
  if (busyHeld_) {
    if (pcie::PciMngr* m = pcie::PciManager())
      m->Release(*r);
    else
      r->Channel()->Busy().Give();
  }
  busyHeld_ = false;
  exchange_ = FrontBufferExchange{};
}

// ---- Programming -------------------------------------------------------

FeatureTarget PciImpl::Target(const pcie::PciCam& record) const {
  FeatureTarget t{features};
  t.camera = record.Camera().get();
  return t;
}

FeatureFrame PciImpl::Frame() const { return CurrentFeatureFrame(*this, layer); }

HRESULT PciImpl::bPostOpen() {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  const FeatureTarget t = Target(*r);
  HRESULT hr = WritePixelFormat(t, layer->pixelFormat, layer->bayer);
  if (hr < 0) return hr;
  if ((hr = bWriteHwBin(t, SettingsOf(*this))) < 0) return hr;
  return WriteRoi(t, SettingsOf(*this), Frame());
}

HRESULT PciImpl::bSetHighDepth(uint32_t) { return bSetFormatMode(0); }

HRESULT PciImpl::bSetFormatMode(uint8_t) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  if (Engine()) return BRISOMATCAM_S_FALSE;
  const HRESULT hr = WritePixelFormat(Target(*r), layer->pixelFormat, layer->bayer);
  if (hr < 0) BCAM_LOG_ERROR("SetPixelFormat", "hr = 0x%08x", unsigned(hr));
  return hr;
}

HRESULT PciImpl::bSetTrigger(uint8_t) {
  WriteTriggerFeatures(features, *this);
  return BRISOMATCAM_S_OK;
}

// The binning alone: the grabber takes no Camera Link pixel size.
HRESULT PciImpl::bSetBinning() {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  return bWriteHwBin(Target(*r), SettingsOf(*this));
}

HRESULT PciImpl::bWriteRoi(const CamRect&) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  const HRESULT hr = WriteRoi(Target(*r), SettingsOf(*this), Frame());
  if (hr < 0) return hr;
  bEvtCallback();
  return BRISOMATCAM_S_OK;
}

HRESULT PciImpl::bCalcRoiN(const CamRect* list, uint32_t count, CamRect* combined) {
  return CalcRoiOfList(list, count, combined);
}

CamRect* PciImpl::bAdjustRoi(CamRect* out, const CamRect* requested) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  return AdjustRoiOf(r ? r->Camera().get() : nullptr, out, requested, Frame());
}

uint64_t PciImpl::GetCaps() {
  uint64_t caps = (modelFlags >> 40) & CAM_CAP_DEVICE_DEFECT;
  if (const std::shared_ptr<pcie::PciCam> r = Record()) caps |= r->Camera()->FeatureCaps();
  return caps;
}

HRESULT PciImpl::bFlush() {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  if (const std::shared_ptr<pcie::PciEng> engine = Engine()) {
    BCAM_LOG_DEBUG("flush", "%s", "");
    engine->Flush();
  }
  return features.put_command("Flush");
}

// ---- Stream ------------------------------------------------------------

HRESULT PciImpl::HookStartStream(unsigned resolution, HRESULT) {
  layer->InitPipeLineStep1(uint8_t(resolution));
  bSetTrigger(triggerMode);
  return BRISOMATCAM_S_OK;
}

HRESULT PciImpl::HookStopStream() {
  StopStream();
  return BRISOMATCAM_S_OK;
}

pcie::StreamSlot PciImpl::TakeSlot() {
  pcie::StreamSlot slot;
  FrontBuffer* b = exchange_.acquire ? exchange_.acquire(nullptr) : nullptr;
  if (b == nullptr) return slot;
  uint32_t w = 0, h = 0;
  layer->CurrentFrameSize(w, h);
  if (b->roiFlag) {
    w = uint32_t(b->roi.right - b->roi.left);
    h = uint32_t(b->roi.bottom - b->roi.top);
  }
  slot.token = b;
  slot.data = b->data;
  slot.capacity = b->capacity;
  slot.frameBytes = PlBase::CalcFrameBytes(b, w, h) - b->trailerLength;
  return slot;
}

void PciImpl::Deliver(const pcie::StreamSlot& slot, bool filled) {
  auto* b = static_cast<FrontBuffer*>(slot.token);
  if (filled) {
    const uint32_t count = ++frameCount_;
    if (LogVerboseOn()) LogFrameLine("onframe", count, b->header);
    layer->RunAutoExposure(b);
  }
  if (exchange_.done) exchange_.done(b, filled);
}

HRESULT PciImpl::bStream(FrontBuffer* buffers, int32_t count) {
  if (count == 0) {
    StopStream();
    return BRISOMATCAM_S_OK;
  }
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  std::shared_ptr<pcie::PciEng> engine = Engine();
  if (!engine) {
    if (buffers == nullptr || count < 0) return BRISOMATCAM_E_INVALIDARG;
    gate_.Reset();
    pcie::PciStreamHost host;
    host.pass = [this] { return gate_.Check(); };
    host.stop = [this] { gate_.Stop(); };
    host.get = [this] { return TakeSlot(); };
    host.deliver = [this](const pcie::StreamSlot& slot, bool filled) { Deliver(slot, filled); };
    const PortReadFn read = [this](uint64_t address, void* buffer, uint64_t* size) {
      return ReadPort(uint32_t(address), buffer, size);
    };
    engine = std::make_shared<pcie::PciEng>(r, read, layer->pixelFormat, std::move(host));
    {
      std::lock_guard<std::mutex> lock(fieldMutex_);
      engine_ = engine;
    }
    if (engine->Status() >= 0) SetEnginePriority(layer->grabPriority);
  }
  const HRESULT status = engine->Status();
  BCAM_LOG_DEBUG("bEng", "hr = 0x%08x", unsigned(status));
  return status;
}

bool PciImpl::interrupt_grab(bool enter) {
  const std::shared_ptr<pcie::PciEng> engine = Engine();
  return InterruptGate(gate_, engine != nullptr, engine && engine->OnEngineThread(), enter);
}

void PciImpl::StopStream() {
  std::shared_ptr<pcie::PciEng> engine;
  {
    std::lock_guard<std::mutex> lock(fieldMutex_);
    engine = std::move(engine_);
  }
  if (engine) BCAM_LOG_DEBUG("StopStream", "%p", static_cast<void*>(engine.get()));
  engine.reset();
  BCAM_LOG_DEBUG("StopStream", "sfalse");
}

void PciImpl::SetEnginePriority(int32_t level) {
  const std::shared_ptr<pcie::PciEng> engine = Engine();
  if (!engine || level < 0 || level > 3) return;
  port::SetThreadPriorityLevel(engine->NativeThread(), level);
}

void PlPci::SetPriority(int32_t priority) {
  PlBase::SetPriority(priority);
  if (pci != nullptr) pci->SetEnginePriority(priority);
}

}  // namespace bcam
