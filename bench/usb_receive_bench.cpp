// The asynchronous USB receive of the Linux build (not run by CI): a
// 20-megapixel 12-bit camera (16-bit samples) read frame by frame through
// CUsb::UsbGrabFrame over the libusb transport, on an in-process back-end
// with libusb's signatures. The back-end's device is infinitely fast and
// writes only a stamp per block (the kernel's DMA costs the host nothing),
// so the figures are the host's own cost: completions, the copy of every
// block into the frame and the resubmission. Frames per second and CPU per
// frame (process CPU time per iteration), against a plain memcpy of the
// same bytes.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/models/table.h"
#include "platform/linux/usb/transport/libusb_transport.h"
#include "port/event.h"
#include "support/cam_default_rows.h"
#include "usb/device/cusb.h"
#include "peers/usb_sim/sim_firmware.h"

namespace {

using namespace bcam;

constexpr uint32_t kW = 5472, kH = 3648;         // 20 megapixels
constexpr uint32_t kFrameBytes = kW * kH * 2;    // 12-bit samples in 16 bits
constexpr uint32_t kBlock = 0x100000;            // 1 MiB transfers
constexpr uint32_t kBuffers = kUsbMaxReadSlots;  // 26 in flight

// ---- The in-process back-end ----

struct FakeCamera {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<libusb_transfer*> queue;  // submitted, in submission order
  bool interrupted = false;
  uint32_t offset = 0;  // bytes of the current frame already sent
  uint32_t frame = 0;
  std::unique_ptr<usbsim::SimFirmware> firmware;  // answers the open sequence
};

FakeCamera* camera = nullptr;
// Stand-ins for libusb's opaque objects.
int fakeContext, fakeDevice, fakeHandle;

libusb_context* Ctx() { return reinterpret_cast<libusb_context*>(&fakeContext); }
libusb_device* Dev() { return reinterpret_cast<libusb_device*>(&fakeDevice); }
libusb_device_handle* Handle() { return reinterpret_cast<libusb_device_handle*>(&fakeHandle); }

int Init(libusb_context** ctx) {
  *ctx = Ctx();
  return 0;
}
void Exit(libusb_context*) {}
ssize_t GetDeviceList(libusb_context*, libusb_device*** list) {
  *list = new libusb_device* [2] { Dev(), nullptr };
  return 1;
}
void FreeDeviceList(libusb_device** list, int) { delete[] list; }
uint8_t Bus(libusb_device*) { return 1; }
uint8_t Port(libusb_device*) { return 3; }
uint8_t Address(libusb_device*) { return 7; }
int Descriptor(libusb_device*, libusb_device_descriptor* d) {
  *d = libusb_device_descriptor{};
  d->idVendor = 0x0547;
  d->idProduct = 0x1234;
  d->bcdDevice = 0x0100;
  return 0;
}
int Open(libusb_device*, libusb_device_handle** h) {
  *h = Handle();
  return 0;
}
void Close(libusb_device_handle*) {}
libusb_device* GetDevice(libusb_device_handle*) { return Dev(); }
int AutoDetach(libusb_device_handle*, int) { return 0; }
int Interface(libusb_device_handle*, int) { return 0; }
int Control(libusb_device_handle*, uint8_t type, uint8_t request, uint16_t value, uint16_t index, unsigned char* data,
            uint16_t length, unsigned int) {
  const usbsim::SimXfer x = camera->firmware->Control(UsbSetup{type, request, value, index, length}, data);
  if (x.status == UsbIoStatus::Ok) return int(x.length);
  return x.status == UsbIoStatus::Stall ? LIBUSB_ERROR_PIPE : LIBUSB_ERROR_IO;
}
int Bulk(libusb_device_handle*, unsigned char, unsigned char*, int, int*, unsigned int) {
  return LIBUSB_ERROR_NOT_SUPPORTED;
}
libusb_transfer* AllocTransfer(int) { return static_cast<libusb_transfer*>(std::calloc(1, sizeof(libusb_transfer))); }
void FreeTransfer(libusb_transfer* t) { std::free(t); }
int Submit(libusb_transfer* t) {
  std::lock_guard<std::mutex> hold(camera->mutex);
  camera->queue.push_back(t);
  camera->cv.notify_one();
  return 0;
}
int Cancel(libusb_transfer*) { return LIBUSB_ERROR_NOT_FOUND; }  // every transfer completes at once
int HandleEvents(libusb_context*, timeval* tv, int*) {
  std::deque<libusb_transfer*> ready;
  {
    std::unique_lock<std::mutex> lock(camera->mutex);
    camera->cv.wait_for(lock, std::chrono::microseconds(tv ? tv->tv_sec * 1000000 + tv->tv_usec : 100000),
                        [] { return !camera->queue.empty() || camera->interrupted; });
    camera->interrupted = false;
    ready.swap(camera->queue);
  }
  // The camera's blocks: full ones, then the frame's short or empty end.
  for (libusb_transfer* t : ready) {
    const uint32_t remaining = kFrameBytes - camera->offset;
    uint32_t length = std::min<uint32_t>(uint32_t(t->length), remaining);
    if (length) std::memcpy(t->buffer, &camera->frame, 4);
    if (length == uint32_t(t->length)) {
      camera->offset += length;
    } else {
      camera->offset = 0;
      ++camera->frame;
    }
    t->status = LIBUSB_TRANSFER_COMPLETED;
    t->actual_length = int(length);
    t->callback(t);
  }
  return 0;
}
void Interrupt(libusb_context*) {
  std::lock_guard<std::mutex> hold(camera->mutex);
  camera->interrupted = true;
  camera->cv.notify_all();
}
int ClearHalt(libusb_device_handle*, unsigned char) { return 0; }
int Reset(libusb_device_handle*) { return 0; }
unsigned char* DevMemAlloc(libusb_device_handle*, size_t) { return nullptr; }  // ordinary buffers
int DevMemFree(libusb_device_handle*, unsigned char*, size_t) { return 0; }

const LibusbApi kFakeLibusb = {
    &Init,       &Exit,      &GetDeviceList, &FreeDeviceList, &Bus,        &Port,      &Address,
    &Descriptor, &Open,      &Close,         &GetDevice,      &AutoDetach, &Interface, &Interface,
    &Control,    &Bulk,      &AllocTransfer, &FreeTransfer,   &Submit,     &Cancel,    &HandleEvents,
    &Interrupt,  &ClearHalt, &Reset,         &DevMemAlloc,    &DevMemFree,
};

class BenchUsb : public testing::PureSlotStubs<CUsb> {
 public:
  explicit BenchUsb(const ModelRow* row)
      : PureSlotStubs(&resolution, 1, &row->model, nullptr, "kj-1-3-7-0547-1234", kBuffers, false) {}
  uint8_t resolution = 0;
};

void BM_UsbAsyncReceive(benchmark::State& state) {
  FakeCamera fake;
  usbsim::SimConfig config;
  config.productId = 0x1234;
  fake.firmware = std::make_unique<usbsim::SimFirmware>(config);
  camera = &fake;
  const UsbTransportFactory previous = SetUsbTransportFactory([](const IdText& path) -> std::unique_ptr<UsbTransport> {
    return std::make_unique<LibusbTransport>(path, kFakeLibusb);
  });
  ModelRow row = ModelRowDefaults();
  row.usb_block_size = kBlock;
  row.field_count = 1;
  {
    BenchUsb usb(&row);
    if (usb.bOpenUSB(true, false) < 0) {
      state.SkipWithError("open failed");
    } else {
      std::vector<uint8_t> frame(kFrameBytes);
      port::Event stop(port::Event::Mode::Manual);
      uint64_t frames = 0;
      for (auto _ : state) {
        if (usb.UsbGrabFrame(frame.data(), &stop, kFrameBytes, 3000) != USB_GRAB_FRAME) {
          state.SkipWithError("frame lost");
          break;
        }
        benchmark::DoNotOptimize(frame.data());
        ++frames;
      }
      state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
      state.counters["grab_retries"] = double(usb.grabRetryCount.load());
      state.SetBytesProcessed(int64_t(frames) * kFrameBytes);
    }
  }
  SetUsbTransportFactory(previous);
  camera = nullptr;
}
BENCHMARK(BM_UsbAsyncReceive)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The reference: one plain copy of a frame's bytes.
void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 1), to(kFrameBytes);
  uint64_t frames = 0;
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    ++frames;
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(frames) * kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
