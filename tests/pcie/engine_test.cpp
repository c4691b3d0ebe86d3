// The stream engine over a simulated grabber channel and a stream file of
// the test's own (one end of a sequenced-packet socket pair, so that each
// read gives one message as the driver gives one frame), on a clock that
// moves only when the test moves it.
#if defined(__linux__)
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <deque>

#include "channel_rig.h"
#include "pcie/stream/engine.h"
#include "platform/linux/pcie/stream_file.h"
#include "support/log_capture.h"

namespace bcam::pcietest {
namespace {

using pciesim::Taken;

// The buffers are twice the frame, so a message one byte too long still has room and the bytes
// past the frame can be checked for the 0xCD fill.
constexpr uint32_t kFrame = 64, kCapacity = 128;

struct Delivered {
  bool filled;
  std::vector<uint8_t> bytes;
};

// The channel and its record, the host's buffers and the stream file.
struct EngineRig {
  EngineRig() {
    auto owned = std::make_unique<AreaMedium>(areas, unusedClock);
    channel = std::make_shared<pcie::PciBase>("kjpciedrv0", std::move(owned));
    record = std::make_shared<pcie::PciCam>(channel);
    socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends);
    pcie::SetStreamOpen([this](const std::string& path) {
      paths.push_back(path);
      if (openError != 0) {
        errno = openError;
        return -1;
      }
      // The opener hands out a duplicate, so closing it leaves ends[0] for the destructor to
      // close. A directory opens like a file, but reads of it fail.
      return directory ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : dup(ends[0]);
    });
    for (auto& b : buffers) b.assign(kCapacity, 0xCD);
  }
  // The engine goes first because its thread calls into this rig through the host functions. The
  // opener is taken back as well, since it captures this.
  ~EngineRig() {
    engine.reset();
    pcie::SetStreamOpen(nullptr);
    for (int fd : ends) close(fd);
  }

  pcie::PciStreamHost Host() {
    pcie::PciStreamHost host;
    host.pass = [this] {
      passes.fetch_add(1);
      if (stopped.load()) {
        // Taken on the engine's thread before `left` is set, so whoever sees `left` also sees the
        // codes sent up to the last pass.
        fpgaAtLastPass = Codes();
        left = true;
        return false;
      }
      return true;
    };
    host.stop = [this] { stopped = true; };
    host.get = [this] {
      std::lock_guard<std::mutex> lock(mutex);
      // Counts the calls that find no free buffer too, which shows whether the thread is asking
      // again and again.
      ++gets;
      pcie::StreamSlot slot;
      if (free == 0) return slot;
      --free;
      // `free` is only a count and the buffers go out in turn, 0, 1, 2, 3, 0, so they must come
      // back in the order they were taken. The refill makes bytes that the read did not touch
      // stand out.
      auto& b = buffers[next++ % 4];
      std::fill(b.begin(), b.end(), 0xCD);
      slot.token = &b;
      slot.data = b.data();
      slot.capacity = kCapacity;
      slot.frameBytes = kFrame;
      return slot;
    };
    host.deliver = [this](const pcie::StreamSlot& slot, bool filled) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        auto* b = static_cast<std::vector<uint8_t>*>(slot.token);
        delivered.push_back({filled, *b});
        ++free;
      }
      cv.notify_all();
      // Called without the lock, and after the notify: a test may wake from AwaitDelivered while
      // onDeliver is still running or has not begun.
      if (onDeliver) onDeliver();
    };
    return host;
  }
  // The new thread may call the host before `engine` is assigned; a callback that uses `engine`
  // has to wait until Start has returned.
  void Start(uint8_t rawCode = 0) {
    engine = std::make_unique<pcie::PciEng>(record, channel->ReadPortFn(50), rawCode, Host());
  }
  std::vector<uint8_t> Codes() const {
    std::vector<uint8_t> codes;
    for (const auto& e : sim.Journal())
      if (e.kind == Taken::Fpga) codes.push_back(e.code);
    return codes;
  }
  // Waits in real time, up to ten seconds, because the manual clock does not move by itself.
  // Buffers handed back unfilled count too.
  bool AwaitDelivered(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return delivered.size() >= n; });
  }
  void Send(size_t bytes, uint8_t fill) {
    const std::vector<uint8_t> message(bytes, fill);
    // An empty message is still a message on this kind of socket, so zero bytes can be sent. With
    // MSG_NOSIGNAL a closed peer gives an error here instead of a signal that ends the test
    // process.
    ASSERT_EQ(send(ends[1], message.data(), message.size(), MSG_NOSIGNAL), ssize_t(bytes));
  }

  // The order of the members matters: the clock is in place before the simulator and the channel
  // are made, and the simulator before the areas that refer to it. They are destroyed in reverse.
  port::ManualClock clock{int64_t(1) << 40};
  port::ScopedClock scoped{clock};
  // Only fills the medium's constructor: the medium moves it when a cost per acknowledge poll is
  // set, which no test here does.
  JumpClock unusedClock;
  pciesim::GrabberSim sim{FeatureCamZip()};
  pciesim::SimAreas areas{sim};
  std::shared_ptr<pcie::PciBase> channel;
  std::shared_ptr<pcie::PciCam> record;
  int ends[2] = {-1, -1};
  std::vector<std::string> paths;
  int openError = 0;
  bool directory = false;
  std::array<std::vector<uint8_t>, 4> buffers;
  std::mutex mutex;
  std::condition_variable cv;
  int free = 4, next = 0, gets = 0;
  std::vector<Delivered> delivered;
  std::atomic<bool> stopped{false};
  std::atomic<uint64_t> passes{0};
  std::vector<uint8_t> fpgaAtLastPass;
  std::atomic<bool> left{false};
  std::function<void()> onDeliver;
  std::unique_ptr<pcie::PciEng> engine;
};

TEST(PcieEngine, ModeBlockByRawFormatThenStartAndAfterTheThreadTheEnd) {
  struct Row {
    uint8_t code, bits;
  };
  // `bits` is the third byte expected in the mode block. Codes 20 and 255 give 8, the same as code
  // 0.
  for (const Row& r : {Row{0, 8}, Row{2, 12}, Row{12, 12}, Row{19, 10}, Row{7, 24}, Row{20, 8}, Row{255, 8}}) {
    SCOPED_TRACE(int(r.code));
    EngineRig rig;
    rig.sim.ClearJournal();
    rig.Start(r.code);
    // A start that works leaves a positive status, 28, the same answer that concurrency_test
    // expects from WriteFPGA.
    EXPECT_EQ(rig.engine->Status(), 28);
    EXPECT_EQ(rig.paths, (std::vector<std::string>{"/dev/kjpciedrv0_c2h_0"}));
    const auto journal = rig.sim.Journal();
    ASSERT_EQ(journal.size(), 2u);
    // The feature camera has neither DeviceTapGeometry nor ClConfiguration:
    // both 0, and nothing read for them.
    EXPECT_EQ(journal[0].code, 0);
    EXPECT_EQ(journal[0].bytes, (std::vector<uint8_t>{0x04, 0, r.bits, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(journal[1].code, 14);
    rig.engine.reset();
    EXPECT_EQ(rig.Codes(), (std::vector<uint8_t>{0, 14, 12}));
    EXPECT_EQ(rig.fpgaAtLastPass, (std::vector<uint8_t>{0, 14})) << "12 before the thread ended";
  }
}

TEST(PcieEngine, AStreamFileThatDoesNotOpenFailsTheStartAndStillEnds) {
  struct Row {
    int error;
    HRESULT status;
  };
  // The low half of most results is a Win32 code: 2 not found, 5 access denied, 0xAA busy, 0x57
  // invalid parameter. EIO gives the general failure, E_FAIL.
  for (const Row& r :
       {Row{ENOENT, HRESULT(0x80070002)}, Row{ENODEV, HRESULT(0x80070002)}, Row{EACCES, HRESULT(0x80070005)},
        Row{EBUSY, HRESULT(0x800700AA)}, Row{EINVAL, HRESULT(0x80070057)}, Row{EIO, HRESULT(0x80004005)}}) {
    SCOPED_TRACE(r.error);
    EngineRig rig;
    rig.openError = r.error;
    rig.sim.ClearJournal();
    test::LogCapture log;
    rig.Start();
    EXPECT_EQ(rig.engine->Status(), r.status);
    rig.engine.reset();
    EXPECT_EQ(rig.passes.load(), 0u) << "no thread";
    // The mode and start commands went out although the file did not open, so the end command must
    // still follow them.
    EXPECT_EQ(rig.Codes(), (std::vector<uint8_t>{0, 14, 12}));
    const std::string line = "PciEng: errno = " + std::to_string(r.error) + ", kjpciedrv0";
    const auto lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
  }
}

TEST(PcieEngine, OnlyAReadOfTheWholeFrameIsAFrame) {
  EngineRig rig;
  rig.Start();
  rig.Send(kFrame, 0x11);
  rig.Send(0, 0);
  rig.Send(kFrame - 1, 0x22);
  rig.Send(kFrame + 1, 0x33);
  rig.Send(kFrame, 0x44);
  // Five messages give five deliveries, because a buffer whose read was no frame is handed back as
  // well, unfilled.
  ASSERT_TRUE(rig.AwaitDelivered(5));
  rig.engine->Lost();
  std::vector<bool> filled;
  for (const auto& d : rig.delivered) filled.push_back(d.filled);
  EXPECT_EQ(filled, (std::vector<bool>{true, false, false, false, true}));
  // The fill after byte 64 must survive: nothing is written past the frame.
  std::vector<uint8_t> first(kCapacity, 0xCD), last(kCapacity, 0xCD);
  std::fill_n(first.begin(), kFrame, 0x11);
  std::fill_n(last.begin(), kFrame, 0x44);
  EXPECT_EQ(rig.delivered[0].bytes, first);
  EXPECT_EQ(rig.delivered[4].bytes, last);
  EXPECT_EQ(rig.engine->Lost(), 2u) << "the short and the long read; the empty one is the driver's time-out";
}

TEST(PcieEngine, WithoutAFreeBufferTheThreadWaitsOnTheClock) {
  EngineRig rig;
  rig.free = 0;
  rig.Start();
  rig.clock.AwaitWaiters(1);
  // The thread already sleeps on the manual clock; the real pause gives a thread that wrongly
  // polls time to raise `gets` above 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    std::lock_guard<std::mutex> lock(rig.mutex);
    EXPECT_EQ(rig.gets, 1);
    rig.free = 1;
  }
  // Sent before the clock moves, so the frame is already waiting when the thread wakes and gets
  // its buffer.
  rig.Send(kFrame, 0x55);
  rig.clock.AdvanceMs(pcie::kNoBufferWaitMs);
  ASSERT_TRUE(rig.AwaitDelivered(1));
  EXPECT_TRUE(rig.delivered[0].filled);
}

TEST(PcieEngine, FailingReadsHandTheirBuffersBackAndWaitBetween) {
  EngineRig rig;
  rig.directory = true;  // every read fails with EISDIR
  test::LogCapture log;
  rig.Start();
  for (size_t n = 1; n <= 3; ++n) {
    ASSERT_TRUE(rig.AwaitDelivered(n));
    // Once the thread waits on the clock, another read can only follow the advance below; a read
    // made too early would show as delivery n + 1 during the pause.
    rig.clock.AwaitWaiters(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
      std::lock_guard<std::mutex> lock(rig.mutex);
      EXPECT_EQ(rig.delivered.size(), n) << "a read before the back-off ended";
      EXPECT_FALSE(rig.delivered.back().filled);
      EXPECT_EQ(rig.free, 4) << "every buffer handed back";
    }
    rig.clock.AdvanceMs(pcie::kFailedReadWaitMs);
  }
  rig.engine.reset();
  const auto lines = log.Lines();
  // At least three reads failed with the same error, yet it is logged once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "loop: errno = " + std::to_string(EISDIR)), 1);
}

TEST(PcieEngine, AStopDuringASilentStreamAndADestructionOnTheEnginesThreadBothEnd) {
  {
    EngineRig rig;
    rig.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    rig.engine.reset();  // returns although no frame ever comes
    EXPECT_EQ(rig.Codes().back(), 12);
    ASSERT_EQ(rig.delivered.size(), 1u) << "the held buffer goes back";
    EXPECT_FALSE(rig.delivered[0].filled);
  }
  {
    EngineRig rig;
    std::mutex ended;
    // Runs on the engine's own thread, which cannot join itself, so the destruction has to finish
    // without waiting for that thread.
    rig.onDeliver = [&] {
      std::lock_guard<std::mutex> lock(ended);
      rig.engine.reset();
    };
    {
      // The engine is destroyed on its thread only once it is made and kept.
      std::lock_guard<std::mutex> lock(ended);
      rig.Start();
    }
    rig.Send(kFrame, 0x66);
    ASSERT_TRUE(rig.AwaitDelivered(1));
    // The rig must outlive the detached thread, which still calls the host. `left` marks its last
    // pass; the wait gives up after 5000 steps of at least a millisecond.
    for (int i = 0; i < 5000 && !rig.left; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the detached thread's last steps
    // Taking the lock waits for the reset inside onDeliver to be over before the engine pointer is
    // read.
    std::lock_guard<std::mutex> lock(ended);
    EXPECT_EQ(rig.Codes(), (std::vector<uint8_t>{0, 14, 12}));
    EXPECT_EQ(rig.engine, nullptr);
  }
}

}  // namespace
}  // namespace bcam::pcietest
#endif  // __linux__
