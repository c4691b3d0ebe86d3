// The GigE camera object: creation, open, the frame and event paths, start
// and stop, close, the capability word and the answers from the camera's
// description.
#include "models/gige_impl.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "camera/buffers/frame_header.h"
#include "camera/buffers/frame_stamps.h"
#include "camera/stream/gige_front_buffers.h"
#include "camera/object/impl.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/enumeration/open_dispatch.h"
#include "gige/control/backend.h"
#include "gige/control/cam.h"
#include "gige/stream/sizes.h"
#include "gige/admission/trailer.h"
#include "models/unit_slots.h"
#include "port/clock.h"
#include "port/event.h"

namespace bcam {

namespace {

constexpr uint32_t kParaPause = 8;
constexpr uint32_t kParaIsp = 61;
// A still grab looks at its stop event this often while it waits for the
// stream's next frame; without a stop event it waits once, this long.
constexpr int64_t kStillStopPollMs = 20;
constexpr int64_t kStillWaitMs = 2000;

// An id with a character above 0xff is refused whole. Cutting characters to a byte could turn it
// into another camera's id: U+0141 would become 0x41, the letter A.
std::string Narrow(const IdText& id) {
  std::string out;
  for (BrisomatcamChar c : id) {
    if (uint32_t(c) > 0xff) return std::string(1, '\0');  // matches no camera
    out.push_back(char(c));
  }
  return out;
}

bool HexDigit(char c, uint8_t& v) {
  if (c >= '0' && c <= '9')
    v = uint8_t(c - '0');
  else if (c >= 'a' && c <= 'f')
    v = uint8_t(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F')
    v = uint8_t(c - 'A' + 10);
  else
    return false;
  return true;
}

// The six bytes of a "mac:" id's 12 hex digits (':' and '-' between them
// are skipped); false for anything else.
bool ParseMacId(const std::string& id, GigeMac& mac) {
  // rfind with position 0 tests only the start of the text, so it is a prefix check.
  if (id.rfind("mac:", 0) != 0) return false;
  std::string digits;
  for (size_t i = 4; i < id.size(); ++i)
    if (id[i] != ':' && id[i] != '-') digits.push_back(id[i]);
  if (digits.size() != 12) return false;
  for (size_t i = 0; i < 6; ++i) {
    uint8_t hi, lo;
    // Each pair of digits makes one byte, '2' and 'b' giving 2 << 4 | 11 = 0x2b. A bad digit
    // returns with the earlier bytes of mac already written, so the caller must not use mac after
    // false.
    if (!HexDigit(digits[2 * i], hi) || !HexDigit(digits[2 * i + 1], lo)) return false;
    mac[i] = uint8_t(hi << 4 | lo);
  }
  return true;
}

// The camera of an id: the back-end's find, then for "mac:" ids the camera
// of that MAC.
std::shared_ptr<GCam> FindCamera(const std::string& id) {
  GMngr* m = GigeManager();
  if (m == nullptr) return nullptr;
  // The id as given has priority; the MAC scan runs only when the back-end does not know it.
  if (std::shared_ptr<GCam> cam = GigeFind(id)) return cam;
  GigeMac mac;
  if (!ParseMacId(id, mac)) return nullptr;
  for (const std::shared_ptr<GCam>& cam : GigeCameras())
    if (cam->Description().mac == mac) return cam;
  return nullptr;
}

// The black-level multiplier of the model's deepest format.
uint16_t BlackLevelScale(uint64_t f) {
  if (f & MODEL_FLAG_RAW16) return 256;
  if (f & MODEL_FLAG_RAW14) return 64;
  if (f & (MODEL_FLAG_RAW12 | MODEL_FLAG_RAW12PACK)) return 16;
  if (f & MODEL_FLAG_RAW11) return 8;
  if (f & (MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK)) return 4;
  return 1;
}

}  // namespace

// ---- Creation ----------------------------------------------------------

GImpl::GImpl(std::shared_ptr<GCam> cam, const VaskcamModelV2* model, Implcfg* cfg)
    : Cam(model, model != nullptr ? model->flag : 0, nullptr),
      cam_(std::move(cam)),
      desc_(cam_ ? &cam_->Description() : nullptr),
      caps_(desc_ != nullptr ? GigeCaps(*desc_, modelFlags) : 0),
      cfg_(cfg) {}

GImpl::~GImpl() = default;

// Joins the device half and the layer half in one object. The constructor links the two with plain
// pointers, which is enough because both halves live and die together, then copies the defaults of
// the camera's description into the layer and installs the frame callbacks before FirstOpen runs.
class ImplG final : public Impl<GImpl, PlGige> {
 public:
  ImplG(const VaskcamModelV2* model, Implcfg* cfg, std::shared_ptr<GCam> cam)
      : Impl<GImpl, PlGige>(model, cfg, std::move(cam), model, cfg) {
    GImpl& device = *this;
    PlGige& layer = *this;
    device.layer = &layer;
    layer.gige = &device;
    const GigeDescription& d = device.Connection()->Description();
    const uint64_t f = model->flag;
    if (f & MODEL_FLAG_LIGHTSOURCE) {
      const GigeParaDesc* p = d.FindPara(33);
      layer.lightSource = p != nullptr ? uint16_t(p->def) : 0;
    }
    if (f & MODEL_FLAG_BLACKLEVEL) {
      const GigeParaDesc* p = d.FindPara(18);
      // The description's default is multiplied up to the deepest format: a default of 10 on a
      // 12-bit model is stored as 160. A missing parameter gives 0.
      layer.blackLevel = uint16_t(uint16_t(p != nullptr ? p->def : 0) * BlackLevelScale(f));
    }
    std::copy(std::begin(d.ccm), std::end(d.ccm), layer.colorMatrix);
    layer.descriptionAux[0] = d.aux1;
    layer.descriptionAux[1] = d.aux2;
    layer.descriptionAux[2] = d.aux3;
    // At most 31 characters are taken, which with the closing zero makes 32. An empty or longer
    // serial leaves the layer's fields as they were.
    if (!d.sn.empty() && d.sn.size() < 32) {
      std::copy(d.sn.begin(), d.sn.end(), layer.serialNumber);
      layer.serialNumber[d.sn.size()] = 0;
      layer.serialNumberLength = int32_t(d.sn.size());
    }
    // Network cameras fill front buffers from their receive threads: each
    // buffer is prepared when taken, and a real-time stream without a
    // trigger keeps only the newest frame.
    prepareFrame = [&layer](FrontBuffer* b) { layer.PrepareFrame(b); };
    // The condition is evaluated on each call, so a change of real-time mode or trigger takes
    // effect without installing the callback again.
    dropOlderOnPut = [&layer, &device] { return layer.realTime != 0 && device.triggerMode == 0; };
    AttachIo(static_cast<CIo*>(&device));
    FirstOpen();
  }
  ~ImplG() override = default;
};

// Looks up the camera, builds its configuration and then the object, and returns the object's
// handle. Null stands for every failure: no manager, no matching camera, a camera without a model,
// or no memory.
HVaskcam new_gcam(const IdText& wide, const IdText& options) {
  if (GigeManager() == nullptr) return nullptr;
  const std::string id = Narrow(wide);
  std::shared_ptr<GCam> cam = FindCamera(id);
  if (!cam || cam->Model() == nullptr) return nullptr;
  const GigeDescription& d = cam->Description();
  BCAM_LOG_DEBUG("new_gcam", "sid = %s, oem = %s, model = %s", d.sid.c_str(), d.oem.c_str(), d.model.c_str());
  // Fetched before cam is moved into the object below.
  const VaskcamModelV2* model = cam->Model();
  std::string name;
  for (const BrisomatcamChar* c = model->name; c != nullptr && *c != 0; ++c) name.push_back(char(*c));
  auto* cfg = new (std::nothrow) Implcfg(CfgModel{name}, options.c_str());
  if (cfg == nullptr) return nullptr;
  auto* object = new (std::nothrow) ImplG(model, cfg, std::move(cam));
  if (object == nullptr) {
    // With no object made, nothing else holds cfg, so it is freed here.
    delete cfg;
    BCAM_LOG_ERROR("new_gcam", "out of memory");
    return nullptr;
  }
  BCAM_LOG_DEBUG("new_gcam", "h = %p", static_cast<void*>(object->Handle()));
  return object->Handle();
}

HRESULT GigeIsBusy(const IdText& wide) {
  if (GigeManager() == nullptr) return BRISOMATCAM_E_INVALIDARG;
  const std::shared_ptr<GCam> cam = FindCamera(Narrow(wide));
  if (!cam) return BRISOMATCAM_E_INVALIDARG;
  // Any non-zero answer counts as busy.
  return cam->Query("busy", 0, nullptr) != 0 ? kGigeBusy : 0;
}

void InstallGigeOpen() { OpenBackends().gige = new_gcam; }

// ---- Open and close ----------------------------------------------------

HRESULT GImpl::bOpen(const FrontBufferExchange& exchange) {
  // Stored before the camera is opened, because the callbacks installed below end in OnFrame,
  // which uses exchange_.acquire and exchange_.done. The callbacks hold a bare this, so the object
  // must outlive them.
  exchange_ = exchange;
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  GigeFrontBufferCalls calls;
  calls.freeCount = exchange_.freeCount;
  calls.acquire = exchange_.acquire;
  calls.done = [this](FrontBuffer* b, uint32_t length, bool driver) { OnFrame(b, length, driver); };
  return C()->open(
      cfg_, GigeFrameCallbacksOf(std::move(calls)),
      [this](uint32_t event, int32_t, const uint8_t* data, size_t length) { OnEvent(event, data, length); });
}

void GImpl::bClose() {
  if (C() == nullptr) return;
  // The camera is closed while cam_ still holds it, and only then released. desc_ refers to that
  // camera's description, so it is cleared too; from then on the getters that test desc_ answer 0
  // or an empty list.
  C()->close();
  cam_.reset();
  desc_ = nullptr;
}

void GImpl::OnEvent(uint32_t event, const uint8_t* data, size_t length) {
  bEvtCallbackData(event, data, uint32_t(length));
}

// Takes each filled buffer through one path: correct a driver frame's length, decode the trailer
// into the header, offer the frame to a waiting still, run auto exposure, and pass it on. Once the
// buffer is ours, every way out calls exchange_.done exactly once, with false when the application
// is not to get the frame.
void GImpl::OnFrame(FrontBuffer* b, uint32_t length, bool driver) {
  const GigeDescription* d = desc_;
  if (d == nullptr || layer == nullptr) {
    if (exchange_.done) exchange_.done(b, false);
    return;
  }
  if (driver) {
    // The packet driver filled a buffer it holds: one the application still
    // has (or one reported twice) is not free, and is not handed out again.
    if (!exchange_.acquire || exchange_.acquire(b) != b) {
      BCAM_LOG_ERROR("OnFrame", "driver frame in a buffer not free, %p", static_cast<void*>(b));
      // done is not called here, since the buffer still belongs to whoever holds it.
      return;
    }
    const uint8_t r = layer->resolutionIndex < model->preview ? layer->resolutionIndex : 0;
    const uint32_t w = GigeBinned(model->res[r].width, binH), h = GigeBinned(model->res[r].height, binV);
    // The trailer is taken off the frame size so that image counts picture bytes alone; the
    // correction below then returns the length and trailer length that the rest of the method
    // uses.
    const uint32_t image = PlBase::CalcFrameBytes(b, w, h) - b->trailerLength;
    uint32_t trailer = 0;
    length = GigeFixExtrabytes(length, image, d->extrabytes, uint32_t(b->tag), &trailer);
    b->trailerLength = trailer;
  }
  // A length of 0, whether reported or left by the correction above, means there is no usable
  // frame.
  if (length == 0) {
    exchange_.done(b, false);
    return;
  }
  FrameHeader& info = b->header;
  // The trailer is the last part of the data: with a length of 1000064 and a trailer of 64 it
  // begins at offset 1000000. The second test keeps the unsigned subtraction from wrapping when
  // the trailer is longer than the frame.
  if (b->trailerLength != 0 && b->trailerLength <= length) {
    GigeTrailerValues values;
    DecodeGigeTrailer(d->frameinfo, d->tsclock, b->data + (length - b->trailerLength), b->trailerLength, ParseGps, info,
                      values);
    // The mean and peak values end the full frame header.
    if (values.hasMean) info.chunkH = values.mean;
    if (values.hasPeak) info.chunkI = values.peak;
  }
  if (LogVerboseOn()) {
    if (info.flag & FRAME_FLAG_POSITION) {
      char start[kUtcTextSize], end[kUtcTextSize];
      FormatUtcNs(info.utcstart, start, sizeof start);
      FormatUtcNs(info.utcend, end, sizeof end);
      LogPrintf(
          "%s: len = %u, seq = %u, ts = %llu, utcstart = %s, utcend = %s, longitude = %.6f, latitude = %.6f, "
          "altitude = %.3f, satellite = %hu",
          "onframe", length, info.seq, static_cast<unsigned long long>(info.timestamp), start, end,
          info.longitude / 1e6, info.latitude / 1e6, info.altitude / 1e3, info.satellite);
    } else if (info.flag & FRAME_FLAG_FOCUS) {
      LogPrintf("%s: len = %u, seq = %u, ts = %llu, fv = %llu, lum = %u", "onframe", length, info.seq,
                static_cast<unsigned long long>(info.timestamp), static_cast<unsigned long long>(info.fv), info.lum);
    } else if (info.flag & (FRAME_FLAG_SEQ | FRAME_FLAG_TIMESTAMP)) {
      LogPrintf("%s: len = %u, seq = %u, ts = %llu", "onframe", length, info.seq,
                static_cast<unsigned long long>(info.timestamp));
    } else {
      LogPrintf("%s: len = %u", "onframe", length);
    }
  }
  // A frame copied for a still does not reach the application as a stream frame as well; its
  // buffer goes straight back.
  if (TakeForStill(b, length)) {
    exchange_.done(b, false);
    return;
  }
  // Auto exposure runs here only if the camera does not do its own. It reads the buffer, so it has
  // to come before done gives the buffer away.
  if ((GetCaps() & CAM_CAP_DEVICE_AE) == 0) layer->RunAutoExposure(b);
  exchange_.done(b, true);
}

// ---- Stills of the running stream --------------------------------------

bool GImpl::TakeForStill(const FrontBuffer* b, uint32_t length) {
  // The lock is held through the copy, so TakeStreamFrame cannot withdraw the record while it is
  // being written.
  std::lock_guard<std::mutex> lock(still_.mutex);
  FrontBuffer* record = still_.record;
  // The first frame wins: once done is set, later frames pass to the application until the waiter
  // has collected the still.
  if (record == nullptr || still_.done) return false;
  if (record->data == nullptr || length > record->capacity) {
    BCAM_LOG_ERROR("TakeStreamFrame", "too long, len = %u, capacity = %u", length,
                   record->data != nullptr ? record->capacity : 0u);
    // A frame that does not fit stays an ordinary stream frame, and the still goes on waiting for
    // another one.
    return false;
  }
  std::memcpy(record->data, b->data, length);
  record->trailerLength = b->trailerLength;
  record->tag = b->tag;
  record->header = b->header;
  still_.done = true;
  still_.taken.notify_all();
  return true;
}

// Borrows the next frame of the running stream: it posts record under the lock, waits for
// TakeForStill to fill it, and withdraws it. The result is 1 with a frame, 0 when the wait ended
// without one, and negative when the call could not start.
int32_t GImpl::TakeStreamFrame(FrontBuffer* record, port::Event* stop) {
  if (record == nullptr) return BRISOMATCAM_E_POINTER;
  if (C() == nullptr || !C()->Engine()) {
    BCAM_LOG_ERROR("TakeStreamFrame", "not streaming");
    return BRISOMATCAM_E_UNEXPECTED;
  }
  {
    std::lock_guard<std::mutex> lock(still_.mutex);
    // The record and the cleared flag are set together under the lock, so a frame arriving right
    // afterwards, even before the wait begins, is already caught and seen by the predicate.
    still_.record = record;
    still_.done = false;
  }
  interrupt_grab(false);
  bool got = false;
  {
    std::unique_lock<std::mutex> lock(still_.mutex);
    const auto done = [this] { return still_.done; };
    // Setting the stop event does not signal still_.taken, so with an event the wait is cut into
    // short slices and the event is looked at between them. That branch has no time limit of its
    // own; it ends with a frame or with the event.
    if (stop == nullptr) {
      port::WaitFor(still_.taken, lock, kStillWaitMs, done);
    } else {
      while (!still_.done && !stop->IsSet()) port::WaitFor(still_.taken, lock, kStillStopPollMs, done);
    }
    got = still_.done;
    // Cleared under the same lock that TakeForStill copies under, so once this block ends no frame
    // thread writes to the caller's buffer and the caller may reuse it, also after a wait that
    // gave nothing.
    still_.record = nullptr;
    still_.done = false;
  }
  interrupt_grab(true);
  return got ? 1 : 0;
}

void GImpl::StreamFrameSize(uint32_t& width, uint32_t& height) const {
  width = streamWidth_;
  height = streamHeight_;
}

HRESULT GImpl::HookGrabStill(void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                             uint8_t* pixelFormat, VaskcamFrameHeader* header) {
  return GrabUnitStill(layer, output, raw, isp, bits, abortEvent, resolution, pixelFormat, header);
}

// ---- Start and stop ----------------------------------------------------

HRESULT GImpl::HookStartStream(unsigned resolution, HRESULT) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  layer->InitPipeLineStep1(uint8_t(resolution));
  // Sends the stored trigger mode again as part of the start. Its result and that of the processor
  // setting are not looked at; the caller gets only the result of the last write.
  bSetTrigger(triggerMode);
  if (modelFlags & MODEL_FLAG_ISP) C()->putval(kParaIsp, 1);
  return C()->putval(kParaPause, 0);
}

HRESULT GImpl::HookStopStream() {
  if (C() != nullptr) C()->stop();
  return BRISOMATCAM_S_OK;
}

HRESULT GImpl::bPreStart() {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return C()->putval(GIGE_PARA_PRESTART, 1);
}

uint32_t GImpl::CurrentWaitPercent() {
  return GigeWaitPercent(waitOverride_, triggerMode, layer != nullptr && layer->realTime != 0,
                         Settings().GvspWaitPercent);
}

// Collects the geometry, regions and buffers of a stream into one argument block and starts the
// camera with it. A count of 0 is the request to stop.
HRESULT GImpl::bStream(FrontBuffer* buffers, int32_t count) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (count == 0) return C()->stop();
  // An index past the model's preview sizes falls back to row 0, which keeps the reads of
  // model->res inside the table. OnFrame and bAdjustRoi use the same rule, so all three work from
  // the same size.
  const uint8_t r = layer->resolutionIndex < model->preview ? layer->resolutionIndex : 0;
  GigeStartArgs args;
  args.res = r;
  args.width = GigeBinned(model->res[r].width, binH);
  args.height = GigeBinned(model->res[r].height, binV);
  args.pixfmt = layer->pixelFormat;
  args.waitPercent = CurrentWaitPercent();
  args.roi = GigeRoi{roiDevice.left, roiDevice.top, roiDevice.right, roiDevice.bottom};
  std::vector<GigeRoi> extra;
  for (const CamRect& e : roiList) extra.push_back(GigeRoi{e.left, e.top, e.right, e.bottom});
  args.rois = extra;
  args.firstBuffer = buffers;
  args.bufferCount = uint32_t(count);
  // A packet driver writes into the buffers themselves: each is named by
  // its index in the tag until the driver reports it.
  std::vector<GigeFrameSlot> slots;
  for (int32_t i = 0; i < count; ++i) {
    FrontBuffer& b = buffers[i];
    b.tag = uint64_t(i);
    // The driver's own mapping of the buffer comes first, then the allocation, and data only if
    // both are null.
    uint8_t* image = b.driverData != nullptr ? static_cast<uint8_t*>(b.driverData) : b.allocation;
    slots.push_back(GigeFrameSlot{&b, image != nullptr ? image : b.data, b.capacity});
  }
  args.buffers = slots;
  const HRESULT hr = C()->start(args);
  // A failed start returns before the stream size is stored, so StreamFrameSize keeps its earlier
  // answer.
  if (hr < 0) return hr;
  // An empty rectangle means the whole binned frame. A region from 100,50 to 740,530 makes the
  // stream size 640 x 480.
  const bool region = args.roi.right > args.roi.left && args.roi.bottom > args.roi.top;
  streamWidth_ = region ? uint32_t(args.roi.right - args.roi.left) : args.width;
  streamHeight_ = region ? uint32_t(args.roi.bottom - args.roi.top) : args.height;
  SendRealtimeOption();
  EngineOption(GIGE_ENGINE_PRIORITY, layer->grabPriority);
  return hr;
}

void GImpl::EngineOption(uint32_t option, int32_t value) {
  if (C() != nullptr) C()->putval(option, value);
}

void GImpl::SendRealtimeOption() {
  if (!Settings().DrelkdrvRealtime) return;
  // The same condition as dropOlderOnPut: real-time handling applies only without a trigger. It
  // depends on two settings, so the option is worked out afresh on each call; with
  // DrelkdrvRealtime off nothing is sent.
  EngineOption(GIGE_ENGINE_REALTIME, layer->realTime != 0 && triggerMode == 0 ? 1 : 0);
}

HRESULT GImpl::bRequeue(FrontBuffer* const* buffers, uint32_t count) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  // The shared pointer held here keeps the engine alive through the call, even if the stream is
  // stopped on another thread meanwhile.
  const std::shared_ptr<GigeStreamEngine> engine = C()->Engine();
  if (!engine) return BRISOMATCAM_E_UNEXPECTED;
  return engine->HandBack(buffers, count);
}

bool GImpl::interrupt_grab(bool enter) {
  if (C() == nullptr) return false;
  const std::shared_ptr<GigeStreamEngine> engine = C()->Engine();
  return engine ? engine->InterruptGrab(enter) : false;
}

int64_t GImpl::GetExtraFrontBuffers() { return C() != nullptr ? C()->ExtraFrontBuffers() : 0; }

// The word is worked out once in the constructor; a closed camera reports no capabilities.
uint64_t GImpl::GetCaps() { return desc_ != nullptr ? caps_ : 0; }

// ---- ROI ---------------------------------------------------------------

HRESULT GImpl::bWriteRoi(const CamRect&) {
  // The ROI goes to the camera in the next start packet.
  bEvtCallback();
  return BRISOMATCAM_S_OK;
}

HRESULT GImpl::bCalcRoiN(const CamRect* list, uint32_t count, CamRect* combined) {
  if (list == nullptr || combined == nullptr) return BRISOMATCAM_E_POINTER;
  if (desc_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const GigeRoiSteps steps = GigeMultiRoiSteps(*desc_);
  *combined = CamRect{};
  return CalcRoiN(combined, list, count, steps.x, steps.y, steps.width, steps.height);
}

CamRect* GImpl::bAdjustRoi(CamRect* out, const CamRect* requested) {
  if (out == nullptr) return out;
  // Without a description, a request or a layer the answer is an empty rectangle, not the request
  // unchanged.
  if (desc_ == nullptr || requested == nullptr || layer == nullptr) {
    *out = CamRect{};
    return out;
  }
  // The region is aligned against the size of the current resolution, with row 0 standing in for
  // an index past the preview sizes.
  const uint8_t r = layer->resolutionIndex < model->preview ? layer->resolutionIndex : 0;
  const GigeRect a =
      GigeAlignRoi(*desc_, GigeRect{requested->left, requested->top, requested->right, requested->bottom},
                   model->res[r].width, model->res[r].height);
  *out = CamRect{a.left, a.top, a.right, a.bottom};
  return out;
}

// ---- Answers from the description --------------------------------------

GigeTimingState GImpl::Timing() {
  GigeTimingState s;
  s.res = layer->resolutionIndex;
  s.pixfmt = layer->pixelFormat;
  s.overclock = layer->overclock;
  s.bandwidth = layer->bandwidth;
  s.lowNoise = layer->GetLowNoise() != 0;
  s.maxBitDepth = RowOf(model)->max_bit_depth;
  // An all-zero roi means no region is set, and the state's width and height then keep their
  // initial values.
  if (!(roi == CamRect{})) {
    s.roiWidth = uint32_t(roi.right - roi.left);
    s.roiHeight = uint32_t(roi.bottom - roi.top);
  }
  return s;
}

uint32_t GImpl::GetMaxFrameRate() { return desc_ != nullptr ? GigeMaxFrameRate(*desc_, Timing()) : 0; }
uint32_t GImpl::GetMinFrameRate() { return desc_ != nullptr ? GigeMinFrameRate(*desc_, Timing()) : 0; }

CamWordList* GImpl::GetIspTable(CamWordList* table) {
  if (table == nullptr) return table;
  // The count is cleared before the description is looked at, so a closed camera gives an empty
  // table and not old contents. At most 32 words are copied.
  table->count = 0;
  if (desc_ == nullptr) return table;
  const size_t n = std::min<size_t>(desc_->ispoffset.size(), 32);
  std::copy_n(desc_->ispoffset.begin(), n, table->word);
  table->count = uint16_t(n);
  return table;
}

namespace {
// Copies at most 8 codes: a source of 11 gives the first 8 and a count of 8. Entries past the
// count are left untouched, so readers must go by the count.
template <typename List, typename Source>
List* CopyList(List* list, const Source& from) {
  if (list == nullptr) return list;
  const size_t n = std::min<size_t>(from.size(), 8);
  for (size_t i = 0; i < n; ++i) list->code[i] = from[i];
  list->count = uint16_t(n);
  return list;
}
}  // namespace

CamFormatList* GImpl::GetExcludedFormats(uint8_t resolution, CamFormatList* list) {
  static const std::vector<uint8_t> kNone;
  // A resolution the description does not list gives an empty list, the same answer as one with
  // nothing excluded.
  if (desc_ == nullptr || resolution >= desc_->res.size()) return CopyList(list, kNone);
  return CopyList(list, desc_->res[resolution].resfmts);
}

CamFormatList* GImpl::GetExtraFormats(CamFormatList* list) {
  static const std::vector<uint8_t> kNone;
  return CopyList(list, desc_ != nullptr ? desc_->pixfmts : kNone);
}

void GImpl::GetLanes(CamByteList* list) {
  if (list == nullptr) return;
  list->count = 0;
  if (desc_ == nullptr) return;
  const size_t n = std::min<size_t>(desc_->auxlist2.size(), 8);
  std::copy_n(desc_->auxlist2.begin(), n, list->value);
  list->count = uint16_t(n);
}

uint8_t GImpl::GetOverClockMax() {
  // A camera whose description lacks this parameter reports a maximum of 0.
  const GigeParaDesc* p = desc_ != nullptr ? desc_->FindPara(63) : nullptr;
  return p != nullptr ? uint8_t(p->max) : 0;
}

int32_t GImpl::GetGpsStatus() {
  // Both must hold before the camera is asked: the parameter is listed, and the frame info has the
  // entry with id 13. Otherwise the answer is 0, while a read that fails gives all ones, so the
  // two cases can be told apart.
  if (desc_ == nullptr || !GigeListed(*desc_, 92)) return 0;
  const bool gps = std::any_of(desc_->frameinfo.begin(), desc_->frameinfo.end(),
                               [](const GigeFrameInfoEntry& e) { return e.id == 13; });
  if (!gps) return 0;
  int32_t v = 0;
  return C()->getval(92, &v) >= 0 ? v : int32_t(0xFFFFFFFF);
}

// ---- The layer ---------------------------------------------------------

void GImpl::StoreDefectCache(const uint8_t* bytes, uint32_t length) {
  if (C() == nullptr) return;
  C()->DefectCache(bytes, length);
}

void PlGige::OnDefectArea(const uint8_t* bytes, uint32_t count) {
  if (gige != nullptr) gige->StoreDefectCache(bytes, count);
}

void PlGige::SetPriority(int32_t priority) {
  // The base class gets the value first, and the engine is told as well if a device is linked.
  // bStream sends layer->grabPriority again after each successful start.
  PlBase::SetPriority(priority);
  if (gige != nullptr) gige->EngineOption(GIGE_ENGINE_PRIORITY, priority);
}

int32_t PlGige::ReadFrame(FrontBuffer* buffer, uint32_t, uint32_t, port::Event* stop) {
  // The two size arguments are ignored, because the frame comes from the running stream at
  // whatever size bStream started it.
  return gige != nullptr ? gige->TakeStreamFrame(buffer, stop) : BRISOMATCAM_E_UNEXPECTED;
}

void PlGige::StillFrameSize(uint8_t, uint32_t& width, uint32_t& height) const {
  // Both sizes are zeroed first, so a layer without a device answers 0 x 0.
  width = height = 0;
  if (gige != nullptr) gige->StreamFrameSize(width, height);
}

const char* PlGige::RawStillRefusal() const {
  // A null result means a raw still is allowed; otherwise the text is the reason for refusing it.
  return (model->flag & MODEL_FLAG_ISP) != 0 && IspAllowed() ? "the camera's own processor makes the stream" : nullptr;
}

void PlGige::SetRealtime(int32_t mode) {
  // SendRealtimeOption takes the mode from layer->realTime and not from an argument, so the base
  // call has to come first.
  PlBase::SetRealtime(mode);
  if (gige != nullptr) gige->SendRealtimeOption();
}

}  // namespace bcam
