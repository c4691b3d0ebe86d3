// The GenTL camera object: creation, open, post-open programming, the
// stream, the hand-back of front buffers, stop and close.
#include "models/feature_cam/cti_impl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "camera/buffers/frame_header.h"
#include "camera/buffers/frame_stamps.h"
#include "camera/object/impl.h"
#include "foundation/enumeration/open_dispatch.h"
#include "foundation/log/log.h"
#include "foundation/store/implcfg.h"
#include "models/feature_cam/feature_open.h"
#include "models/feature_cam/shared_slots.h"
#include "gentl/api/hresult.h"
#include "gentl/discovery/ports.h"
#include "gentl/entry/backend.h"
#include "gentl/entry/lookup.h"
#include "port/thread.h"

namespace bcam {

namespace {

// How long bOpen waits for another holder of the interface before it answers E_BUSY.
constexpr int64_t kBusyWaitMs = 3000;

// The producer's device id of a "^<module>^<device>" identifier: the text
// after a '^' at or after its second character, else the whole id.
std::string ProducerDeviceId(const std::string& id) {
  // Starting at index 1 skips the leading '^': "^modA^dev1" is cut at index 5 and gives "dev1".
  const size_t at = id.size() > 1 ? id.find('^', 1) : std::string::npos;
  return at == std::string::npos ? id : id.substr(at + 1);
}

}  // namespace

// ---- Creation ----------------------------------------------------------

CtiImpl::CtiImpl(std::shared_ptr<CtiCam> record, const VaskcamModelV2* model)
    : FeatureObject(std::move(record), model) {}

HRESULT CtiImpl::TransportNamedValue(const std::string& name, void* out, uint32_t size) {
  const bool path = name == "ctipath", vendor = name == "vendor", tltype = name == "tltype";
  if (!path && !vendor && !tltype) return BRISOMATCAM_E_NOTIMPL;
  // Answered before the record is looked at, so a caller can ask for this name without a buffer,
  // even on a closed camera. The other two names answer E_POINTER for a null output.
  if (path && out == nullptr) return 1;
  const std::shared_ptr<CtiCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if (path) {
    // The producer's path as wide characters, cut to the output.
    const auto native = r->Module()->Path().native();
    const size_t capacity = size / sizeof(BrisomatcamChar);
    const size_t n = std::min(native.size(), capacity - 1);
    auto* text = static_cast<BrisomatcamChar*>(out);
    for (size_t i = 0; i < n; ++i) text[i] = BrisomatcamChar(native[i]);
    text[n] = 0;
    return BRISOMATCAM_S_OK;
  }
  const std::string text = vendor ? r->Module()->vendor() : r->Interface()->tltype;
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  static_cast<char*>(out)[n] = 0;
  return BRISOMATCAM_S_OK;
}

CtiImpl::~CtiImpl() {
  // The engine goes first: it was built on device_ and its callbacks point into this object, while
  // bClose closes device_.
  DropEngine();
  bClose();
}

HVaskcam new_cticam(const IdText& wide, const IdText& options) {
  if (CtiManager() == nullptr) return nullptr;
  const std::string id = CtiNarrow(wide.c_str());
  // The member pointer names the field that links the parameter layer to its device half;
  // PlCti::SetPriority forwards through it.
  return OpenFeatureCam(CtiFind(id), &PlCti::cti, options, "new_cticam");
}

void InstallCtiOpen() { OpenBackends().gentl = new_cticam; }

// ---- Open and close ----------------------------------------------------

HRESULT CtiImpl::bOpen(const FrontBufferExchange& exchange) {
  const std::shared_ptr<CtiCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  const char* id = r->Identifier().c_str();
  const bool taken = r->Interface()->busy.Acquire(kBusyWaitMs);
  BCAM_LOG_DEBUG("acquire", "%s, id = %s", taken ? "ok" : "busy", id);
  if (!taken) return BRISOMATCAM_E_BUSY;
  // Set at once, because the failure returns below do not release the interface themselves: bClose
  // does it when this flag is set.
  busyHeld_ = true;
  const CtiFunctions& f = r->Module()->Functions();
  const std::string deviceId = ProducerDeviceId(r->Identifier());
  GC_ERROR err = f.IFOpenDevice(r->Interface()->handle, deviceId.c_str(), DEVICE_ACCESS_EXCLUSIVE, &device_);
  if (err != GC_ERR_SUCCESS || device_ == nullptr) {
    BCAM_LOG_DEBUG("bOpen", "IFOpenDevice, err = %d, id = %s", int(err), id);
    // Success without a handle has no producer error to translate, so it gets a failure of its
    // own.
    if (err == GC_ERR_SUCCESS) return BRISOMATCAM_E_FAIL;
    // A failed open may have left something in the handle, and bClose would pass any non-null
    // value to DevClose.
    device_ = nullptr;
    return cti_hresult(err);
  }
  // On failure device_ stays open and is left to bClose; only port_ is cleared.
  if ((err = f.DevGetPort(device_, &port_)) != GC_ERR_SUCCESS) {
    BCAM_LOG_DEBUG("bOpen", "DevGetPort, err = %d, id = %s", int(err), id);
    port_ = nullptr;
    return cti_hresult(err);
  }
  if (r->Module()->Vendor().magewell && Cxp(*r)) r->ConnectionConfig(port_);
  FeatureSources s;
  // There are two register spaces: the camera's features go through the remote port port_, the
  // device module's features through the device handle itself, which GenTL also accepts as a port.
  s.camera = DescribedPorts{r->Camera(), CtiReadPort(f, port_), CtiWritePort(f, port_)};
  s.rawFormatCount = uint32_t(r->Camera()->rawFormats.size());
  s.mirrored = true;
  s.module = DescribedPorts{r->DeviceModule(), CtiReadPort(f, device_), CtiWritePort(f, device_)};
  s.magewell = r->Module()->Vendor().magewell;
  features.Attach(std::move(s));
  exchange_ = exchange;
  return BRISOMATCAM_S_OK;
}

// Each step clears what it has given back, so a second pass, as from the destructor after an
// explicit close, closes and releases nothing twice.
void CtiImpl::bClose() {
  const std::shared_ptr<CtiCam> r = TakeRecord();
  if (!r) return;
  // Detached before the device closes, since the ports attached in bOpen were built on device_ and
  // port_.
  features.Detach();
  if (device_ != nullptr) {
    port_ = nullptr;
    r->Module()->Functions().DevClose(device_);
    device_ = nullptr;
  }
  // Only an open that took the interface gives it back: a refused open
  // leaves the holder's count alone.
  if (busyHeld_) r->Module()->release(r->Identifier());
  busyHeld_ = false;
  exchange_ = FrontBufferExchange{};
}

// ---- Programming -------------------------------------------------------

FeatureTarget CtiImpl::Target(const CtiCam& record) const {
  FeatureTarget t{features};
  // The target holds raw pointers into the record, so callers keep their shared_ptr to it for as
  // long as they use the target.
  t.camera = record.Camera().get();
  t.module = record.DeviceModule().get();
  t.moduleWrite = CtiWritePort(record.Module()->Functions(), device_);
  t.gentl = true;
  t.activeSilicon = record.Module()->Vendor().activeSilicon;
  // The two vendor flags exclude each other in the target: with both set in the record, only
  // activeSilicon is passed on.
  t.magewell = record.Module()->Vendor().magewell && !t.activeSilicon;
  return t;
}

HRESULT CtiImpl::bPostOpen() {
  const std::shared_ptr<CtiCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  const FeatureTarget t = Target(*r);
  // The result of this write is not checked; the programming goes on with the camera's own
  // setting.
  if (r->Module()->Vendor().magewell && r->Interface()->tltype == "CL" && t.module != nullptr)
    WriteEnumEntry(t.moduleWrite, t.module, "CLCameraType", "AreaScan", 0);
  // Pixel format, binning and region follow in this order and the first failure ends the sequence,
  // so a refused format leaves binning and region unwritten.
  HRESULT hr = WritePixelFormat(t, layer->pixelFormat, layer->bayer);
  if (hr < 0) return hr;
  if ((hr = bWriteHwBin(t, SettingsOf(*this))) < 0) return hr;
  return WriteRoi(t, SettingsOf(*this), Frame());
}

HRESULT CtiImpl::bSetBinning() {
  const std::shared_ptr<CtiCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  return SetHwBin(Target(*r), SettingsOf(*this), Frame());
}

// ---- Stream ------------------------------------------------------------

HRESULT CtiImpl::bStream(FrontBuffer* buffers, int32_t count) {
  // A count of 0 is the stop request, whatever the buffers are.
  if (count == 0) {
    StopEngine();
    return BRISOMATCAM_S_OK;
  }
  const std::shared_ptr<CtiCam> r = Record();
  if (!r) return BRISOMATCAM_E_UNEXPECTED;
  std::shared_ptr<CtiEng> engine = Engine();
  // An engine that already exists is kept: a repeated start ignores the new buffers and only
  // reports the engine's status.
  if (!engine) {
    if (buffers == nullptr || count < 0) return BRISOMATCAM_E_INVALIDARG;
    // On CoaXPress the camera is started before the engine is built, so a refused start returns
    // with no engine to undo. StopEngine sends the matching stop.
    if (Cxp(*r)) {
      const HRESULT hr = features.put_command("AcquisitionStart");
      if (hr < 0) return hr;
    }
    // announced_ and list are filled in the same order, because the engine reports a frame by its
    // index and the frame callback looks that index up in announced_. Both keep pointers into the
    // caller's array, which must stay in place while the stream runs.
    announced_.clear();
    std::vector<CtiStreamBuffer> list;
    for (int32_t i = 0; i < count; ++i) {
      announced_.push_back(&buffers[i]);
      list.push_back(CtiStreamBuffer{buffers[i].data, buffers[i].capacity, &buffers[i]});
    }
    // The callbacks of an earlier stream may have left the gate stopped, so it is reset before the
    // new engine can ask it.
    gate_.Reset();
    CtiStreamHost host;
    host.pass = [this] { return gate_.Check(); };
    host.stop = [this] { gate_.Stop(); };
    host.left = [this] { gate_.Stop(); };
    host.frame = [this](uint32_t index) { onframe(announced_[index]); };
    host.event = [this](uint32_t event) { bEvtCallbackData(event, nullptr, 0); };
    engine = std::make_shared<CtiEng>(*r->Module(), device_, r->Identifier(), list, std::move(host));
    // Each buffer carries its producer handle from here on; bRequeue reads it back to queue the
    // buffer again.
    for (size_t i = 0; i < engine->Handles().size(); ++i) announced_[i]->driverData = engine->Handles()[i];
    {
      std::lock_guard<std::mutex> lock(fieldMutex_);
      // Stored even when its status is a failure, so later starts answer that same status until a
      // stop drops the engine.
      engine_ = engine;
    }
    if (engine->Status() >= 0) engine->priority(layer->grabPriority);
  }
  const HRESULT status = engine->Status();
  BCAM_LOG_DEBUG("bEng", "hr = 0x%08x", unsigned(status));
  // A running stream answers 1 rather than S_OK; callers should test for negative values, not for
  // equality with S_OK.
  return status < 0 ? status : 1;
}

// Runs on the engine's thread. The buffer is acquired first and handed over by done last, because
// auto exposure still works on it in between.
void CtiImpl::onframe(FrontBuffer* buffer) {
  const uint32_t count = ++frameCount_;
  if (exchange_.acquire) exchange_.acquire(buffer);
  if (LogVerboseOn()) LogFrameLine("onframe", count, buffer->header);
  layer->RunAutoExposure(buffer);
  if (exchange_.done) exchange_.done(buffer, true);
}

HRESULT CtiImpl::bRequeue(FrontBuffer* const* buffers, uint32_t count) {
  const std::shared_ptr<CtiEng> engine = Engine();
  const std::shared_ptr<CtiCam> r = Record();
  if (!engine || !r) return BRISOMATCAM_E_UNEXPECTED;
  if (count != 0 && buffers == nullptr) return BRISOMATCAM_E_POINTER;
  const CtiFunctions& f = r->Module()->Functions();
  for (uint32_t i = 0; i < count; ++i) {
    // The first failure ends the loop: if the second of three buffers fails, the first is already
    // queued and the third is never tried.
    const GC_ERROR err = f.DSQueueBuffer(engine->Stream(), static_cast<BUFFER_HANDLE>(buffers[i]->driverData));
    if (err != GC_ERR_SUCCESS) {
      BCAM_LOG_DEBUG("cycle", "DSAnnounceBuffer, err = %d, id = %s", int(err), r->Identifier().c_str());
      return cti_hresult(err);
    }
  }
  return BRISOMATCAM_S_OK;
}

void CtiImpl::StopEngine() {
  const std::shared_ptr<CtiCam> r = Record();
  // Sent while the engine still exists, and its result is ignored so that a camera that refuses
  // the command cannot keep the engine from being dropped.
  if (r && Cxp(*r)) features.put_command("AcquisitionStop");
  FeatureObject::StopEngine();
}

void CtiImpl::SetEnginePriority(int32_t level) {
  // The local shared_ptr keeps the engine alive through the call even if another thread stops the
  // stream.
  if (const std::shared_ptr<CtiEng> engine = Engine()) engine->priority(level);
}

void PlCti::SetPriority(int32_t priority) {
  PlBase::SetPriority(priority);
  // Without a running engine nothing is forwarded; bStream gives layer->grabPriority to each new
  // engine that starts well.
  if (cti != nullptr) cti->SetEnginePriority(priority);
}

}  // namespace bcam
