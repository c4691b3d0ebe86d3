/*
 * Plays the part of a camera SDK: the static functions put into the loader's table answer from one
 * shared instance that tests script and query. After bind() a test sets the script, the
 * application opens and starts through the table, and sendFrame or Snap queues an image and raises
 * an event whose callback pulls it. The script, queues and records are mostly kept under mutex_,
 * the callback pointers under callbackMutex_. No code here holds mutex_ while it raises an event,
 * because the callback may call straight back into functions that lock it.
 */
#include "fake_sdk.h"

#include <cstring>
#include <thread>

#include "sdk/lib_loader.h"

namespace {
constexpr unsigned kImageEvent = 0x4;
constexpr unsigned kStillEvent = 0x5;
constexpr size_t kQueueDepth = 4;  // as the SDK, frames beyond it replace the oldest
}  // namespace

// The table holds plain function pointers without a context, so the static entries reach their
// state through this one object, built at first use.
FakeSdk& FakeSdk::instance() {
  static FakeSdk fake;
  return fake;
}

HVaskcam FakeSdk::Handle() { return reinterpret_cast<HVaskcam>(&instance()); }

// Must come before the script calls of a test, since it sets the camera list, sizes, refusals and
// look options back to their defaults.
void FakeSdk::bind() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    cameras_.clear();
    lookOptions_.clear();
    optionsPut_.clear();
    triggers_.clear();
    ioCalls_.clear();
    refusedOption_ = 0;
    answerCount_ = -1;
    refuseOpen_ = refuseStart_ = false;
    width_ = 64;
    height_ = 48;
    frames_.clear();
    stills_.clear();
    resolutions_.clear();
    resolution_ = 0;
    snaps_.clear();
    optionsBeforeStart_.clear();
    openedId_.clear();
    open_ = false;
  }
  opens_ = closes_ = pulls_ = imageEvents_ = 0;
  temperature_ = 215;
  holdStills_ = false;
  maxBitDepth_ = 8;
  exposureScript_ = FakeExposure();
  // A zero flag word makes EnumCamera leave the records' model pointer null.
  model_ = VaskcamModelV2{};
  SdkFunctions table;
  table.DllEnumCamera = &EnumCamera;
  table.Open = &Open;
  table.Close = &Close;
  table.StartPullModeWithCallback = &Start;
  table.Stop = &Stop;
  table.PullImageV4 = &PullV4;
  table.put_Option = &PutOption;
  table.get_Option = &GetOption;
  table.get_Size = &GetSize;
  table.get_eSize = &GetESize;
  table.put_eSize = &PutESize;
  table.get_FrameRate = &GetFrameRate;
  table.get_ResolutionNumber = &GetResolutionNumber;
  table.get_Resolution = &GetResolution;
  table.Snap = &Snap;
  table.get_MaxBitDepth = &GetMaxBitDepth;
  table.get_Temperature = &GetTemperature;
  table.HotPlug = &HotPlug;
  bindExposure(table);
  bindTrigger(table);
  // Handed over last, when bindExposure and bindTrigger have had their turn at the table.
  KJLibLoader::instance().useSdk(table);
}

// The keys decide which extra options GetOption answers; PutOption changes the value of a listed
// key but never adds one.
void FakeSdk::setLookOptions(std::map<unsigned, int> options) {
  std::lock_guard<std::mutex> hold(mutex_);
  lookOptions_ = std::move(options);
}

std::vector<std::pair<unsigned, int>> FakeSdk::optionsPut() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return optionsPut_;
}

// -1 stands for an option that was not scripted, so a stored -1 looks the same.
int FakeSdk::lookOption(unsigned option) const {
  std::lock_guard<std::mutex> hold(mutex_);
  const auto it = lookOptions_.find(option);
  return it == lookOptions_.end() ? -1 : it->second;
}

void FakeSdk::setCameras(std::vector<FakeSdkCamera> cameras) {
  std::lock_guard<std::mutex> hold(mutex_);
  cameras_ = std::move(cameras);
}

void FakeSdk::setSize(int width, int height) {
  std::lock_guard<std::mutex> hold(mutex_);
  width_ = width;
  height_ = height;
}

// The max keeps an image one pixel wide or high from dividing by zero. In a 64 x 48 frame with
// counter 1000, pixel (32, 24) is red 32 * 255 / 63 = 129, green 24 * 255 / 47 = 130 and blue 1000
// mod 256 = 232.
QColor FakeSdk::PixelOf(uint32_t counter, int x, int y, int width, int height) {
  return QColor(x * 255 / std::max(width - 1, 1), y * 255 / std::max(height - 1, 1), int(counter % 256));
}

unsigned FakeSdk::EnumCamera(VaskcamDeviceV2* table) {
  FakeSdk& f = instance();
  std::lock_guard<std::mutex> hold(f.mutex_);
  unsigned n = 0;
  for (const FakeSdkCamera& c : f.cameras_) {
    // The caller's table needs room for as many records as are scripted, up to 128; cameras after
    // that are not written.
    if (n >= 128) break;
    VaskcamDeviceV2& r = table[n++];
    // Zeroing first also supplies the terminator, as the copies below stop one byte short of the
    // field's end.
    std::memset(&r, 0, sizeof r);
    if (f.model_.flag != 0) r.model = &f.model_;
    if (c.terminated) {
      std::strncpy(r.displayname, c.name.c_str(), sizeof r.displayname - 1);
      std::strncpy(r.id, c.id.c_str(), sizeof r.id - 1);
    } else {
      // Fills the whole field with the first character and no terminator: a name "Cam" becomes 'C'
      // in every byte, so a reader has to bound its read by the field size.
      std::memset(r.displayname, c.name.empty() ? 'N' : c.name[0], sizeof r.displayname);
      std::memset(r.id, c.id.empty() ? 'I' : c.id[0], sizeof r.id);
    }
  }
  return f.answerCount_ >= 0 ? unsigned(f.answerCount_) : n;
}

// Answers null when refused, when a camera is already open, or when the id is null or matches no
// listed camera. Entries with unterminated fields can be listed but not opened.
HVaskcam FakeSdk::Open(const BrisomatcamChar* id) {
  FakeSdk& f = instance();
  std::lock_guard<std::mutex> hold(f.mutex_);
  if (f.refuseOpen_ || f.open_ || id == nullptr) return nullptr;
  bool listed = false;
  for (const FakeSdkCamera& c : f.cameras_) listed |= c.terminated && c.id == id;
  if (!listed) return nullptr;
  f.open_ = true;
  f.openedId_ = id;
  f.upsideDown_ = f.byteOrder_ = 1;
  f.rgb_ = 0;
  // This record starts anew with each open, whereas optionsPut_ goes on growing until the next
  // bind.
  f.optionsBeforeStart_.clear();
  f.frames_.clear();
  // Runs with mutex_ held, which is not recursive, so resetExposure must not lock it again.
  f.resetExposure();
  ++f.opens_;
  return Handle();
}

void FakeSdk::Close(HVaskcam h) {
  if (h != Handle()) return;
  // Called before mutex_ is taken, because Stop locks it too. Once it returns, no pull callback is
  // running or will be called until another start.
  Stop(h);
  FakeSdk& f = instance();
  std::lock_guard<std::mutex> hold(f.mutex_);
  f.open_ = false;
  ++f.closes_;
}

// A refused start returns before the callback is stored, so streaming() does not turn true through
// it.
HRESULT FakeSdk::Start(HVaskcam h, BrisomatcamPullCallback callback, void* ctx) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  {
    std::lock_guard<std::mutex> hold(f.mutex_);
    if (f.refuseStart_) return BRISOMATCAM_E_FAIL;
    f.started_ = true;
  }
  std::lock_guard<std::mutex> hold(f.callbackMutex_);
  f.pull_ = callback;
  f.pullCtx_ = ctx;
  return BRISOMATCAM_S_OK;
}

// The two locks are taken one after the other, never together: a running callback holds
// callbackMutex_ and may be waiting for mutex_ in PullV4, so holding both here would deadlock. For
// the same reason it must not be called from inside the callback.
HRESULT FakeSdk::Stop(HVaskcam h) {
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  FakeSdk& f = instance();
  {
    std::lock_guard<std::mutex> hold(f.mutex_);
    f.started_ = false;
  }
  std::lock_guard<std::mutex> hold(f.callbackMutex_);  // waits for a call that runs
  f.pull_ = nullptr;
  f.pullCtx_ = nullptr;
  return BRISOMATCAM_S_OK;
}

bool FakeSdk::streaming() const {
  // The mutex is not declared mutable, hence the cast. The call waits while a callback runs.
  std::lock_guard<std::mutex> hold(const_cast<std::mutex&>(callbackMutex_));
  return pull_ != nullptr;
}

bool FakeSdk::hotPlugRegistered() const {
  std::lock_guard<std::mutex> hold(const_cast<std::mutex&>(callbackMutex_));
  return hotPlug_ != nullptr;
}

HRESULT FakeSdk::PullV4(HVaskcam h, void* data, int still, int bits, int rowPitch, VaskcamFrameInfoV4* info) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  const bool deep = f.rgb_ == 5;
  // The asked depth must match the chosen output: 64 bits with RGB option 5, otherwise 24.
  if (bits != (deep ? 64 : 24)) return BRISOMATCAM_E_INVALIDARG;
  std::deque<Frame>& queue = still ? f.stills_ : f.frames_;
  if (queue.empty()) return BRISOMATCAM_E_PENDING;
  // Copied, because the entry is popped before its pixels are written.
  const Frame frame = queue.front();
  if (info) {
    std::memset(info, 0, sizeof *info);
    info->width = uint32_t(frame.width);
    info->height = uint32_t(frame.height);
    info->seq = frame.counter;
  }
  if (data == nullptr) return BRISOMATCAM_S_OK;  // a query: the frame stays
  queue.pop_front();
  // Counts live frames actually taken; queries and stills are left out.
  if (!still) ++f.pulls_;
  if (deep) {
    const size_t pitch = rowPitch > 0 ? size_t(rowPitch) : size_t(frame.width) * 8;
    for (int y = 0; y < frame.height; ++y) {
      // With upsideDown_ set, image row 0 goes to the last row of the buffer. The swapped index
      // below puts blue first when byteOrder_ is set.
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(data) +
                                              pitch * size_t(f.upsideDown_ ? frame.height - 1 - y : y));
      for (int x = 0; x < frame.width; ++x) {
        for (int k = 0; k < 3; ++k)
          row[x * 4 + k] = DeepSampleOf(frame.counter, x, y, frame.width, frame.height, f.byteOrder_ ? 2 - k : k);
        row[x * 4 + 3] = 0;
      }
    }
    return BRISOMATCAM_S_OK;
  }
  // Without a pitch from the caller, rows are rounded up to a multiple of 4 bytes: width 50 gives
  // 150, padded to 152; width 64 gives 192, unchanged.
  const size_t pitch = rowPitch > 0 ? size_t(rowPitch) : (size_t(frame.width) * 3 + 3) & ~size_t(3);
  for (int y = 0; y < frame.height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(data) + pitch * size_t(f.upsideDown_ ? frame.height - 1 - y : y);
    for (int x = 0; x < frame.width; ++x) {
      const QColor c = PixelOf(frame.counter, x, y, frame.width, frame.height);
      const uint8_t rgb[3] = {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())};
      for (int k = 0; k < 3; ++k) row[x * 3 + k] = rgb[f.byteOrder_ ? 2 - k : k];
    }
  }
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutOption(HVaskcam h, unsigned option, int value) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  // Both records are made before any check, so a refused option still shows up in them.
  if (!f.started_) f.optionsBeforeStart_.emplace_back(option, value);
  f.optionsPut_.emplace_back(option, value);
  // Option 0 cannot be refused, as 0 in refusedOption_ means that none is.
  if (option != 0 && option == f.refusedOption_) return BRISOMATCAM_E_UNEXPECTED;
  if (auto it = f.lookOptions_.find(option); it != f.lookOptions_.end()) {
    it->second = value;
    return BRISOMATCAM_S_OK;
  }
  if (option == BRISOMATCAM_OPTION_UPSIDE_DOWN) f.upsideDown_ = value;
  if (option == BRISOMATCAM_OPTION_BYTEORDER) f.byteOrder_ = value;
  if (option == BRISOMATCAM_OPTION_CG) {
    if (value < 0 || value > 2) return BRISOMATCAM_E_INVALIDARG;
    f.exposure_.cg = value;
    f.cgPut_.push_back(value);
  }
  if (option == BRISOMATCAM_OPTION_RGB) {
    // The output format can change only while stopped, and value 5 needs a bit depth above 8.
    if (f.started_ || (value == 5 && f.maxBitDepth_ <= 8)) return BRISOMATCAM_E_UNEXPECTED;
    f.rgb_ = value;
  }
  // Options unknown to the fake are accepted too, though GetOption answers E_NOTIMPL for them.
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetOption(HVaskcam h, unsigned option, int* value) {
  FakeSdk& f = instance();
  if (h != Handle() || value == nullptr) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  if (option == BRISOMATCAM_OPTION_UPSIDE_DOWN)
    *value = f.upsideDown_;
  else if (option == BRISOMATCAM_OPTION_BYTEORDER)
    *value = f.byteOrder_;
  else if (option == BRISOMATCAM_OPTION_CG)
    *value = f.exposure_.cg;
  else if (auto it = f.lookOptions_.find(option); it != f.lookOptions_.end())
    *value = it->second;
  else
    return BRISOMATCAM_E_NOTIMPL;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetSize(HVaskcam h, int* width, int* height) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  *width = f.width_;
  *height = f.height_;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetESize(HVaskcam h, unsigned* index) {
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(instance().mutex_);
  *index = instance().resolution_;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutESize(HVaskcam h, unsigned index) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  // Without a resolution list any index is accepted and the size stays as it was.
  if (f.resolutions_.empty()) return BRISOMATCAM_S_OK;
  if (index >= f.resolutions_.size()) return BRISOMATCAM_E_INVALIDARG;
  f.resolution_ = index;
  // Applies to frames queued from now on; those already queued keep the size they were made with.
  f.width_ = f.resolutions_[index].first;
  f.height_ = f.resolutions_[index].second;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetResolutionNumber(HVaskcam h) {
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(instance().mutex_);
  return HRESULT(instance().resolutions_.size());
}

HRESULT FakeSdk::GetResolution(HVaskcam h, unsigned index, int* width, int* height) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  if (index >= f.resolutions_.size()) return BRISOMATCAM_E_INVALIDARG;
  *width = f.resolutions_[index].first;
  *height = f.resolutions_[index].second;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::Snap(HVaskcam h, unsigned index) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  {
    std::lock_guard<std::mutex> hold(f.mutex_);
    if (!f.started_) return BRISOMATCAM_E_UNEXPECTED;
    if (!f.resolutions_.empty() && index >= f.resolutions_.size()) return BRISOMATCAM_E_INVALIDARG;
    const int w = f.resolutions_.empty() ? f.width_ : f.resolutions_[index].first;
    const int hgt = f.resolutions_.empty() ? f.height_ : f.resolutions_[index].second;
    // Taken before the snapshot is recorded, so the first still gets 1000 and the second 1001. A
    // held-back snapshot uses up a number as well.
    const uint32_t counter = kStillCounter + uint32_t(f.snaps_.size());
    f.snaps_.push_back(index);
    if (f.holdStills_) return BRISOMATCAM_S_OK;
    f.stills_.push_back({counter, w, hgt});
  }
  // Raised after mutex_ is released, so the callback can pull the still. Snap returns only when
  // that callback has, and so must not be called from within one.
  f.raise(kStillEvent);
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetMaxBitDepth(HVaskcam h) { return h == Handle() ? HRESULT(instance().maxBitDepth_) : 8; }

quint16 FakeSdk::DeepSampleOf(uint32_t counter, int x, int y, int width, int height, int c) {
  const QColor pixel = PixelOf(counter, x, y, width, height);
  const int v = c == 0 ? pixel.red() : c == 1 ? pixel.green() : pixel.blue();
  // The largest sample is 255 * 16 + 15 = 4095, the top of twelve bits. A value of 129 at (32, 24)
  // gives 2064 + 56 mod 16 = 2072.
  return quint16(v * 16 + (x + y) % 16);
}

void FakeSdk::setResolutions(std::vector<std::pair<int, int>> sizes) {
  std::lock_guard<std::mutex> hold(mutex_);
  resolutions_ = std::move(sizes);
  resolution_ = 0;
  // An empty list leaves the frame size alone.
  if (!resolutions_.empty()) {
    width_ = resolutions_[0].first;
    height_ = resolutions_[0].second;
  }
}

std::vector<unsigned> FakeSdk::snaps() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return snaps_;
}

unsigned FakeSdk::currentResolution() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return resolution_;
}

HRESULT FakeSdk::GetFrameRate(HVaskcam h, unsigned* frames, unsigned* timeMs, unsigned* total) {
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  *frames = 25;
  *timeMs = 1000;
  *total = unsigned(instance().pulls_);
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetTemperature(HVaskcam h, short* temperature) {
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  *temperature = instance().temperature_;
  return BRISOMATCAM_S_OK;
}

void FakeSdk::HotPlug(BrisomatcamHotPlugCallback callback, void* ctx) {
  FakeSdk& f = instance();
  std::lock_guard<std::mutex> hold(f.callbackMutex_);
  f.hotPlug_ = callback;
  f.hotPlugCtx_ = ctx;
}

void FakeSdk::sendFrame(uint32_t counter) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    frames_.push_back({counter, width_, height_});
    // Unpulled frames 1 to 5 leave 2 to 5 in the queue. Stills have no such limit.
    if (frames_.size() > kQueueDepth) frames_.pop_front();
  }
  ++imageEvents_;
  raise(kImageEvent);
}

// The join makes this synchronous although the callback sees a foreign thread. The caller must
// hold neither mutex; with no callback set the event is lost, but a queued image stays.
void FakeSdk::raise(unsigned event) {
  std::thread([this, event] {
    std::lock_guard<std::mutex> hold(callbackMutex_);
    if (pull_) pull_(event, pullCtx_);
  }).join();
}

void FakeSdk::raiseHotPlug() {
  std::thread([this] {
    std::lock_guard<std::mutex> hold(callbackMutex_);
    if (hotPlug_) hotPlug_(hotPlugCtx_);
  }).join();
}

std::vector<std::pair<unsigned, int>> FakeSdk::optionsBeforeStart() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return optionsBeforeStart_;
}

std::string FakeSdk::openedId() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return openedId_;
}
