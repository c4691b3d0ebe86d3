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

// The longest bOpen waits for the channel's busy semaphore before it answers E_BUSY.
constexpr int64_t kPciBusyWaitMs = 3000;

}  // namespace

// ---- Creation ----------------------------------------------------------

PciImpl::PciImpl(std::shared_ptr<pcie::PciCam> record, const VaskcamModelV2* model)
    : FeatureObject(std::move(record), model) {
  // What one register exchange of the channel moves.
  readBlockLimit = pcie::kMaxReadBytes;
  writeBlockLimit = pcie::kMaxWriteBytes;
}

// The engine goes first because its callbacks hold a bare this and its reads look the record up
// through ReadPort, while bClose takes the record away.
PciImpl::~PciImpl() {
  DropEngine();
  bClose();
}

HVaskcam new_pcicam(const IdText& wide, const IdText& options) {
  // Without a running manager there is nothing to search, so the caller gets a null handle.
  if (pcie::PciManager() == nullptr) return nullptr;
  return OpenFeatureCam(pcie::PciFind(pcie::PciNarrow(wide.c_str())), &PlPci::pci, options, "new_pcicam");
}

void InstallPciOpen() { OpenBackends().pcie = new_pcicam; }

// ---- Register port -------------------------------------------------------

HRESULT PciImpl::WritePort(uint32_t address, const void* data, uint64_t* size) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  if (size == nullptr) return BRISOMATCAM_E_POINTER;
  // Compared as 64 bits before the cast below, so an oversized length is refused instead of
  // wrapping to a small one.
  if (*size > pcie::kMaxWriteBytes) return BRISOMATCAM_E_INVALIDARG;
  return r->Channel()->WritePort(address, data, uint32_t(*size));
}

HRESULT PciImpl::ReadPort(uint32_t address, void* buffer, uint64_t* size) {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  if (size == nullptr) return BRISOMATCAM_E_POINTER;
  if (*size > pcie::kMaxReadBytes) return BRISOMATCAM_E_INVALIDARG;
  // A negative result is an error code and passes through unchanged. Zero or more becomes S_OK,
  // and *size stays as the caller gave it.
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
  // Both adapters capture a bare this, so they must not be called once the object is gone; bClose
  // detaches them. They fetch the record on every call instead of keeping it, so a call without a
  // record answers E_UNEXPECTED.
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
  // With no record left, as when the destructor follows an explicit close, there is nothing to
  // detach or give back.
  const std::shared_ptr<pcie::PciCam> r = TakeRecord();
  if (!r) return;
  BCAM_LOG_DEBUG("release", "id = %s", r->Channel()->Id().c_str());
  features.Detach();
  // Only an open that took the channel gives it back.
  if (busyHeld_) {
    // If the manager is already gone, the semaphore is given back directly on the channel, which
    // is still reachable through r.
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

// Stops at the first negative result. S_FALSE from the format or binning writer means the camera
// offers no choice there, which is not an error, so the next step still runs.
HRESULT PciImpl::bPostOpen() {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  const FeatureTarget t = Target(*r);
  HRESULT hr = WritePixelFormat(t, layer->pixelFormat, layer->bayer);
  if (hr < 0) return hr;
  if ((hr = bWriteHwBin(t, SettingsOf(*this))) < 0) return hr;
  return WriteRoi(t, SettingsOf(*this), Frame());
}

// The binning alone: the grabber takes no Camera Link pixel size.
HRESULT PciImpl::bSetBinning() {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  return bWriteHwBin(Target(*r), SettingsOf(*this));
}

HRESULT PciImpl::bFlush() {
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  // The engine is flushed before the camera gets its command; without an engine the command alone
  // is sent.
  if (const std::shared_ptr<pcie::PciEng> engine = Engine()) {
    BCAM_LOG_DEBUG("flush", "%s", "");
    engine->Flush();
  }
  return features.put_command("Flush");
}

// ---- Stream ------------------------------------------------------------

pcie::StreamSlot PciImpl::TakeSlot() {
  pcie::StreamSlot slot;
  FrontBuffer* b = exchange_.acquire ? exchange_.acquire(nullptr) : nullptr;
  if (b == nullptr) return slot;
  uint32_t w = 0, h = 0;
  layer->CurrentFrameSize(w, h);
  // A buffer that carries its own region is sized by that region, not by the layer's current frame
  // size.
  if (b->roiFlag) {
    w = uint32_t(b->roi.right - b->roi.left);
    h = uint32_t(b->roi.bottom - b->roi.top);
  }
  slot.token = b;
  slot.data = b->data;
  slot.capacity = b->capacity;
  // The trailer length is taken off, so the size the engine is given covers the frame without its
  // trailer.
  slot.frameBytes = PlBase::CalcFrameBytes(b, w, h) - b->trailerLength;
  return slot;
}

// Hands a slot's buffer back to the core. Logging and auto exposure read the buffer, so they come
// before done, after which it belongs to the core again. An unfilled buffer goes back uncounted
// and unmeasured.
void PciImpl::Deliver(const pcie::StreamSlot& slot, bool filled) {
  auto* b = static_cast<FrontBuffer*>(slot.token);
  if (filled) {
    const uint32_t count = ++frameCount_;
    if (LogVerboseOn()) LogFrameLine("onframe", count, b->header);
    layer->RunAutoExposure(b);
  }
  if (exchange_.done) exchange_.done(b, filled);
}

// A count of 0 stops the engine, even without a record. Another count starts one if none exists,
// and otherwise just reports the status of the existing one. The buffers argument is only tested
// for null: the engine gets its buffers one by one through TakeSlot.
HRESULT PciImpl::bStream(FrontBuffer* buffers, int32_t count) {
  if (count == 0) {
    StopEngine();
    return BRISOMATCAM_S_OK;
  }
  const std::shared_ptr<pcie::PciCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  std::shared_ptr<pcie::PciEng> engine = Engine();
  if (!engine) {
    if (buffers == nullptr || count < 0) return BRISOMATCAM_E_INVALIDARG;
    // Reset before the engine exists, because its pass callback asks this gate and an earlier run
    // may have left it stopped.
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
      // The engine is stored even if its status is negative; while it stays there, later calls
      // make no new one and report that status.
      std::lock_guard<std::mutex> lock(fieldMutex_);
      engine_ = engine;
    }
    // Applied after the engine is stored, because SetEnginePriority finds it through Engine() and
    // does nothing while there is none.
    if (engine->Status() >= 0) SetEnginePriority(layer->grabPriority);
  }
  const HRESULT status = engine->Status();
  BCAM_LOG_DEBUG("bEng", "hr = 0x%08x", unsigned(status));
  return status;
}

void PciImpl::SetEnginePriority(int32_t level) {
  const std::shared_ptr<pcie::PciEng> engine = Engine();
  // Levels outside 0 to 3 are ignored without an error.
  if (!engine || level < 0 || level > 3) return;
  port::SetThreadPriorityLevel(engine->NativeThread(), level);
}

void PlPci::SetPriority(int32_t priority) {
  PlBase::SetPriority(priority);
  // pci is null until ImplPci sets it; the base class has taken the value by then in either case.
  if (pci != nullptr) pci->SetEnginePriority(priority);
}

}  // namespace bcam
