// The PCIe stream engine's frame rate beside a plain loop of reads on the
// same stream file into one buffer, in the same run: 20-MP 8-bit frames
// from /dev/zero (every read a whole frame), the engine reading into one or
// four host buffers handed straight back. Goal: at least 0.9 of the plain
// loop. /dev/zero is written by the processor, so four buffers (80 MB) also
// measure the caches, which a grabber's DMA does not go through.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "pcie/channel/pci_base.h"
#include "pcie/record/pci_cam.h"
#include "pcie/stream/engine.h"
#include "platform/linux/pcie/stream_file.h"

namespace {

constexpr uint32_t kFrameBytes = 5472 * 3648;  // 20 MP

// A channel that takes every command block and answers no register read (the
// record has no description, so the engine sends no mode block).
class SilentMedium final : public bcam::pcie::RegisterMedium {
 public:
  int32_t WriteCommand(const uint8_t*, uint32_t length) override { return int32_t(length); }
  int32_t ReadArea(uint8_t*, uint32_t, uint32_t) override { return -1; }
};

void PlainReadLoop(benchmark::State& state) {
  const int fd = open("/dev/zero", O_RDONLY | O_CLOEXEC);
  std::vector<uint8_t> buffer(kFrameBytes);
  for (auto _ : state) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    benchmark::DoNotOptimize(n);
  }
  close(fd);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void EngineRoad(benchmark::State& state) {
  bcam::pcie::SetStreamOpen([](const std::string&) { return open("/dev/zero", O_RDONLY | O_CLOEXEC); });
  auto channel = std::make_shared<bcam::pcie::PciBase>("kjpciedrv0", std::make_unique<SilentMedium>());
  auto record = std::make_shared<bcam::pcie::PciCam>(channel);
  std::vector<std::vector<uint8_t>> buffers(size_t(state.range(0)), std::vector<uint8_t>(kFrameBytes));
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::vector<uint8_t>*> free;
  for (auto& b : buffers) free.push_back(&b);
  uint64_t frames = 0;
  bool stop = false;
  bcam::pcie::PciStreamHost host;
  host.pass = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return !stop;
  };
  host.stop = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  };
  host.get = [&] {
    bcam::pcie::StreamSlot slot;
    std::lock_guard<std::mutex> lock(mutex);
    if (free.empty()) return slot;
    auto* b = free.front();
    free.pop_front();
    slot = {b, b->data(), kFrameBytes, kFrameBytes};
    return slot;
  };
  host.deliver = [&](const bcam::pcie::StreamSlot& slot, bool filled) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      free.push_back(static_cast<std::vector<uint8_t>*>(slot.token));
      frames += filled;
    }
    cv.notify_all();
  };
  bcam::pcie::PciEng engine(record, nullptr, 0, host);
  // One iteration per frame: each waits for the next frame delivered.
  uint64_t seen = 0, first = 0;
  {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return frames > 0; });
    seen = first = frames;
  }
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return frames > seen; });
    ++seen;
  }
  state.counters["fps"] = benchmark::Counter(double(seen - first), benchmark::Counter::kIsRate);
  bcam::pcie::SetStreamOpen(nullptr);
}

BENCHMARK(PlainReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineRoad)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
