// A 20-megapixel raw stream from the test GenTL producer, two ways in the
// same run:
//   BM_GentlBareLoop20MP  a bare consumer: EventGetData, then DSQueueBuffer,
//                         nothing copied, over its own copy of the producer;
//   BM_GentlSdk20MP       the same producer set-up opened through the C
//                         interface ('^' id), raw push mode.
// The producer fills each queued buffer with the whole frame (a copy of a
// prepared frame, as a grabber's transfer would) stamped with its frame
// number, so both loops pay the same transfer and the difference is what
// the library adds. Counters: frames per second, frames lost (gaps in the
// stamped numbers) and, on the library's line, the ratio to the bare loop
// measured just before it (goal: at least 0.95, none lost).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "gentl/entry/backend.h"
#include "gentl_sim_control.h"
#include "peers/feature_cam/feature_cam.h"

namespace {

using namespace bcam;

constexpr uint32_t kWidth = 5472, kHeight = 3648;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight;
// These buffers serve the bare loop alone. The library's run announces none here.
constexpr uint32_t kBuffers = 4;
constexpr int kFrames = 360;
// Upper limit on how long either loop waits for its frames, so a stalled stream ends the run with
// fewer frames instead of hanging it.
constexpr auto kDeadline = std::chrono::seconds(60);

using Clock = std::chrono::steady_clock;

// Returns the whole file as bytes; a file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The feature camera with a 5472 x 3648 sensor: its geometry registers are
// kept here, everything else is the simulated camera's.
class BigCamera {
 public:
  BigCamera() : cam_(ReadFile(BCAM_FEATURE_CAM_ZIP)) {
    cam_.PokeText(0x0000, "GB20M");
    cam_.PokeText(0x0030, "SN-BENCH");
    // Eight 32-bit registers overlay the simulated camera's own. Those below 0x110 are read-only,
    // see Write; those from 0x110 up hold what was last written.
    geometry_ = {{0x100, kWidth}, {0x104, kHeight}, {0x108, kWidth}, {0x10C, kHeight},
                 {0x110, kWidth}, {0x114, kHeight}, {0x118, 0},      {0x11C, 0}};
  }
  // The port carries a bare `this`, so the camera must stay at its address for as long as the
  // producer may call it.
  GentlSimPort Face() { return {Read, Write, this}; }
  std::string Url() const {
    char url[96];
    // Location of the camera description in the GenICam form "Local:name;address;length", where
    // address and length are hexadecimal without a 0x prefix.
    std::snprintf(url, sizeof url, "Local:feature_cam.zip;%llx;%zx",
                  (unsigned long long)featurecam::kDescriptionAddress, cam_.Description().size());
    return url;
  }

 private:
  // Serves a geometry register from the map and passes other accesses to the simulated camera,
  // under one lock. On return `size` holds the byte count the camera reported.
  static GC_ERROR Read(void* ctx, uint64_t address, void* buffer, size_t* size) {
    auto* self = static_cast<BigCamera*>(ctx);
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Only a read of exactly four bytes at a register's own address is answered here; another
    // length or an address inside a register goes to the simulated camera.
    if (auto it = self->geometry_.find(address); it != self->geometry_.end() && *size == 4) {
      const uint32_t v = it->second;
      // Registers travel most significant byte first: a width of 5472 (0x1560) is sent as 00 00 15
      // 60.
      const uint8_t be[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
      std::memcpy(buffer, be, 4);
      return GC_ERR_SUCCESS;
    }
    uint64_t n = *size;
    const HRESULT hr = self->cam_.Read(address, buffer, &n);
    *size = size_t(n);
    return hr >= 0 ? GC_ERR_SUCCESS : GC_ERR_INVALID_ADDRESS;
  }
  // Counterpart of Read: the same exact match on address and length decides whether the map or the
  // simulated camera takes the value.
  static GC_ERROR Write(void* ctx, uint64_t address, const void* buffer, size_t* size) {
    auto* self = static_cast<BigCamera*>(ctx);
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (auto it = self->geometry_.find(address); it != self->geometry_.end() && *size == 4) {
      // 0x100 to 0x10C keep their constructed values; a write to them is refused before the map is
      // touched.
      if (address < 0x110) return GC_ERR_ACCESS_DENIED;
      const auto* b = static_cast<const uint8_t*>(buffer);
      it->second = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
      return GC_ERR_SUCCESS;
    }
    uint64_t n = *size;
    const HRESULT hr = self->cam_.Write(address, buffer, &n);
    *size = size_t(n);
    return hr >= 0 ? GC_ERR_SUCCESS : GC_ERR_ACCESS_DENIED;
  }

  std::mutex mutex_;
  featurecam::FeatureCam cam_;
  std::map<uint64_t, uint32_t> geometry_;
};

// The frame every buffer receives, stamped with its number.
struct Frames {
  std::vector<uint8_t> image = std::vector<uint8_t>(kFrameBytes);
  Frames() {
    // The sum wraps at 256, and i >> 12 moves the pattern on by one every 4096 bytes: byte 0 is 0,
    // byte 4096 is 28672 + 1, stored as 1.
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + (i >> 12));
  }
  // Producer callback that writes one frame and returns its length. A buffer too small for the
  // whole frame is left untouched and 0 is returned.
  static size_t Fill(void* ctx, uint64_t frame, void* buffer, size_t capacity) {
    const auto* self = static_cast<const Frames*>(ctx);
    if (capacity < kFrameBytes) return 0;
    std::memcpy(buffer, self->image.data(), kFrameBytes);
    // The stamp replaces the first eight pixels, so it has to come after the image copy, which
    // would otherwise overwrite it. Stamp() reads it back in the same host byte order.
    std::memcpy(buffer, &frame, sizeof frame);
    return kFrameBytes;
  }
};

uint64_t Stamp(const void* data) {
  uint64_t n = 0;
  std::memcpy(&n, data, sizeof n);
  return n;
}

// A copy of the test producer, loaded and set up with the big camera.
class Producer {
 public:
  // Copies the producer into a new folder under the given name and loads that copy. The loader
  // tells libraries apart by file, so each copy gets its own global state. If loading or the
  // symbol lookup fails, sim_ stays null and callers must see that through Ready() before using
  // Get().
  explicit Producer(const char* name) {
    char pattern[] = "/tmp/gentl-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    file_ = dir_ / name;
    std::filesystem::copy_file(BCAM_GENTL_SIM_FILE, file_);
    handle_ = dlopen(file_.c_str(), RTLD_NOW);
    auto get =
        handle_ != nullptr ? reinterpret_cast<PGentlSimGetControl>(dlsym(handle_, "GentlSimGetControl")) : nullptr;
    sim_ = get != nullptr ? get() : nullptr;
    if (sim_ == nullptr) return;
    sim_->reset();
    sim_->addInterface("if0", "CXP", nullptr);
    sim_->addDevice(0, "dev", camera_.Url().c_str(), nullptr, camera_.Face());
    sim_->setFrames(Frames::Fill, &frames_);
  }
  // The library is unloaded in the body, before camera_ and frames_ are destroyed, because it was
  // given pointers to both. The error_code overload keeps a failed removal from throwing out of
  // the destructor.
  ~Producer() {
    if (handle_ != nullptr) dlclose(handle_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool Ready() const { return sim_ != nullptr; }
  const std::filesystem::path& File() const { return file_; }
  // Looks a function up by name; the cast is unchecked, so the type given must match the name.
  template <class Fn>
  Fn Get(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }

 private:
  std::filesystem::path dir_, file_;
  void* handle_ = nullptr;
  const GentlSimControl* sim_ = nullptr;
  BigCamera camera_;
  Frames frames_;
};

// Passed from the bare loop to the library's run. It stays 0 when the bare loop was filtered out
// or skipped, and then no ratio is reported.
double g_bareFps = 0;

// Turns a frame count and a duration into counters; a zero duration gives 0 fps instead of a
// division by zero. 360 frames in 3 s are 120 fps, or about 2395 MB/s at 19,961,856 bytes a frame.
void Count(benchmark::State& state, int frames, Clock::duration took, uint64_t lost) {
  const double fps = took.count() > 0 ? frames / std::chrono::duration<double>(took).count() : 0;
  state.counters["fps"] = fps;
  state.counters["frames"] = frames;
  state.counters["frames_lost"] = double(lost);
  state.counters["MB_per_s"] = fps * double(kFrameBytes) / 1e6;
}

// Walks the GenTL hierarchy by hand: library, system, interface, device, stream. Each handle comes
// from the level above.
void BM_GentlBareLoop20MP(benchmark::State& state) {
  Producer p("bare.cti");
  if (!p.Ready()) return state.SkipWithError("no producer");
  p.Get<PGCInitLib>("GCInitLib")();
  TL_HANDLE tl = nullptr;
  IF_HANDLE iface = nullptr;
  DEV_HANDLE dev = nullptr;
  p.Get<PTLOpen>("TLOpen")(&tl);
  bool8_t changed = 0;
  // The lists are updated before an interface or device is opened by id, since GenTL finds ids in
  // the list of the last update.
  p.Get<PTLUpdateInterfaceList>("TLUpdateInterfaceList")(tl, &changed, 0);
  p.Get<PTLOpenInterface>("TLOpenInterface")(tl, "if0", &iface);
  p.Get<PIFUpdateDeviceList>("IFUpdateDeviceList")(iface, &changed, 0);
  if (p.Get<PIFOpenDevice>("IFOpenDevice")(iface, "dev", DEVICE_ACCESS_EXCLUSIVE, &dev) != GC_ERR_SUCCESS)
    return state.SkipWithError("no device");
  char streamId[256] = {};
  size_t size = sizeof streamId;
  p.Get<PDevGetDataStreamID>("DevGetDataStreamID")(dev, 0, streamId, &size);
  DS_HANDLE ds = nullptr;
  p.Get<PDevOpenDataStream>("DevOpenDataStream")(dev, streamId, &ds);
  EVENT_HANDLE event = nullptr;
  // Registered before acquisition starts, so the first filled buffer already has an event to
  // report it.
  p.Get<PGCRegisterEvent>("GCRegisterEvent")(ds, EVENT_NEW_BUFFER, &event);
  const auto queue = p.Get<PDSQueueBuffer>("DSQueueBuffer");
  const auto wait = p.Get<PEventGetData>("EventGetData");
  std::vector<std::vector<uint8_t>> memory(kBuffers, std::vector<uint8_t>(kFrameBytes));
  // The address of each vector is announced as the buffer's user pointer and comes back with the
  // event, so `memory` must not be resized while the stream is open. Queuing before the start
  // gives the producer somewhere to put its first frames.
  for (auto& m : memory) {
    BUFFER_HANDLE b = nullptr;
    p.Get<PDSAnnounceBuffer>("DSAnnounceBuffer")(ds, m.data(), m.size(), &m, &b);
    queue(ds, b);
  }
  p.Get<PDSStartAcquisition>("DSStartAcquisition")(ds, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
  int frames = 0;
  uint64_t lost = 0, next = 0;
  Clock::duration took{};
  for (auto _ : state) {
    frames = 0;
    const Clock::time_point start = Clock::now();
    while (frames < kFrames && Clock::now() - start < kDeadline) {
      EVENT_NEW_BUFFER_DATA data{};
      size_t n = sizeof data;
      // The short 20 ms wait lets the loop check the deadline again even when no frame arrives.
      if (wait(event, &data, &n, 20) != GC_ERR_SUCCESS) continue;
      const uint64_t stamp =
          Stamp(data.pUserPointer ? static_cast<std::vector<uint8_t>*>(data.pUserPointer)->data() : memory[0].data());
      // A gap in the stamps counts as loss: expecting 5 and getting 7 adds 2, and 8 is expected
      // next. As `next` starts at 0, frames missing before the first one received count too.
      lost += stamp - next;
      next = stamp + 1;
      ++frames;
      // Requeue only after the stamp has been read; from here on the producer may overwrite the
      // buffer.
      queue(ds, data.BufferHandle);
    }
    took = Clock::now() - start;
  }
  // Teardown runs from the inside out: stream, device, interface, system, library.
  p.Get<PDSStopAcquisition>("DSStopAcquisition")(ds, ACQ_STOP_FLAGS_DEFAULT);
  p.Get<PGCUnregisterEvent>("GCUnregisterEvent")(ds, EVENT_NEW_BUFFER);
  p.Get<PDSClose>("DSClose")(ds);
  p.Get<PDevClose>("DevClose")(dev);
  p.Get<PIFClose>("IFClose")(iface);
  p.Get<PTLClose>("TLClose")(tl);
  p.Get<PGCCloseLib>("GCCloseLib")();
  Count(state, frames, took, lost);
  g_bareFps = state.counters["fps"];
}

// State shared by the push callback and the waiting benchmark. The first frame only sets the time
// and number the later ones are measured against, so frames missing before it are not counted as
// lost.
struct Received {
  std::mutex mutex;
  std::condition_variable cv;
  int frames = 0;
  uint64_t next = 0, lost = 0;
  bool wrongSize = false;
  Clock::time_point first, last;
  static void BRISOMATCAM_CALL Push(const void* data, const VaskcamFrameInfoV2* info, int, void* ctx) {
    auto* self = static_cast<Received*>(ctx);
    const uint64_t stamp = data != nullptr ? Stamp(data) : self->next;
    std::lock_guard<std::mutex> lock(self->mutex);
    if (info == nullptr || info->width != kWidth || info->height != kHeight) self->wrongSize = true;
    // Timing starts at the first frame, as the bare loop's starts with a stream already running.
    if (self->frames == 0)
      self->first = Clock::now();
    else
      self->lost += stamp - self->next;
    self->next = stamp + 1;
    self->last = Clock::now();
    ++self->frames;
    self->cv.notify_all();
  }
};

// Converts character by character without decoding, which is enough for the ASCII path and id used
// here.
std::basic_string<BrisomatcamChar> Wide(const std::string& s) { return {s.begin(), s.end()}; }

void BM_GentlSdk20MP(benchmark::State& state) {
  Producer p("sdk.cti");
  if (!p.Ready()) return state.SkipWithError("no producer");
  const auto path = p.File().native();
  const std::basic_string<BrisomatcamChar> wide = Wide(path);
  const BrisomatcamChar* list[] = {wide.c_str(), nullptr};
  Brisomatcam_CtiEnable(nullptr, nullptr, list);
  static VaskcamDeviceV2 devices[128];
  // Polls until a camera is listed, sleeping 5 ms between tries, so at most about 10 s of sleep.
  // If none appears the code goes on, and the check after opening reports it.
  for (int i = 0; i < 2000 && Brisomatcam_EnumV2(devices) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  HVaskcam h = Brisomatcam_Open(Wide("^0^dev").c_str());
  if (h == nullptr) return state.SkipWithError("the camera did not open");
  Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1);
  int ae = -1;
  Brisomatcam_get_AutoExpoEnable(h, &ae);
  // The variable's presence is what counts, whatever its value. The assignment inside the call
  // makes the counter below show 0 as well.
  if (std::getenv("GENTL_BENCH_NO_AE") != nullptr) Brisomatcam_put_AutoExpoEnable(h, ae = 0);
  state.counters["auto_exposure"] = ae;
  Received r;
  Clock::duration took{};
  for (auto _ : state) {
    // After SkipWithError the loop must be left; the break still reaches the close below.
    if (Brisomatcam_StartPushModeV3(h, Received::Push, &r, nullptr, nullptr) < 0) {
      state.SkipWithError("no stream");
      break;
    }
    {
      // More than 360 frames are awaited because the time runs from the first frame to the last:
      // 361 frames span 360 intervals. The block releases the mutex before the stop, so a callback
      // waiting for it can finish.
      std::unique_lock<std::mutex> lock(r.mutex);
      r.cv.wait_for(lock, kDeadline, [&] { return r.frames > kFrames; });
      took = r.last - r.first;
    }
    Brisomatcam_Stop(h);
  }
  Brisomatcam_Close(h);
  // The back-end lets the producer go before this copy of it is removed.
  cticam_fini();
  if (r.wrongSize) state.SkipWithError("a frame of another size");
  Count(state, r.frames - 1, took, r.lost);
  if (g_bareFps > 0) state.counters["ratio_to_bare"] = state.counters["fps"] / g_bareFps;
}

// Benchmarks run in the order registered, so the bare loop must stay first for its rate to be
// there for the ratio. One iteration suffices because each body handles its several hundred frames
// itself. Wall time is reported, as CPU time would leave out the waiting for frames.
BENCHMARK(BM_GentlBareLoop20MP)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GentlSdk20MP)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
