// The Linux camera-object hooks: the CPU latency request held while cameras
// stream (through a file of the test's own instead of the latency device),
// and the debugger time-out read from a status file of the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "brisomatcam.h"
#include "camera/buffers/frame_buffers.h"
#include "camera/stream/stream_cpu_policy.h"
#include "platform/linux/system/cpu_latency.h"
#include "platform/linux/system/debugger_timeout.h"
#include "peers/sim/sim_camera.h"
#include "support/library_copy.h"
#include "peers/sim/sim_device.h"

namespace bcam::libusbtest {
namespace {

constexpr uint64_t kNoCpuPolicyFlag = 0x2000000;  // the model bit that keeps a camera out

class CpuLatency : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.path() / "latency";
    test::WriteFile(file_, "");
    SetCpuLatencyDevicePath(file_.native());
  }
  void TearDown() override { SetCpuLatencyDevicePath(""); }
  // The value written through the request file ("" while none).
  std::string Written() const { return test::ReadFile(file_); }
  static std::string Value(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }
  void Rewind() const { test::WriteFile(file_, ""); }

  test::TempDir dir_;
  std::filesystem::path file_;
};

// Two cameras A (20) and B (100), started and stopped in every order: the
// first to start writes its value, the request lasts until the last stop.
TEST_F(CpuLatency, HeldFromTheFirstStartToTheLastStopInEveryOrder) {
  const int a = 0, b = 0;
  struct Order {
    const void* first;
    const void* stopFirst;
  } orders[] = {{&a, &a}, {&a, &b}, {&b, &a}, {&b, &b}};
  for (const Order& o : orders) {
    Rewind();
    const void* second = o.first == &a ? &b : &a;
    const void* stopSecond = o.stopFirst == &a ? &b : &a;
    auto latency = [&](const void* cam) { return cam == &a ? 20 : 100; };
    StreamCpuPolicy(o.first, true, 0, latency(o.first));
    EXPECT_TRUE(CpuLatencyHeld());
    StreamCpuPolicy(second, true, 0, latency(second));
    EXPECT_EQ(Written(), Value(latency(o.first)));  // the second start writes nothing
    StreamCpuPolicy(o.stopFirst, false, 0, latency(o.stopFirst));
    EXPECT_TRUE(CpuLatencyHeld());
    EXPECT_EQ(CpuLatencyUsers(), 1);
    StreamCpuPolicy(stopSecond, false, 0, latency(stopSecond));
    EXPECT_FALSE(CpuLatencyHeld());
    EXPECT_EQ(CpuLatencyUsers(), 0);
  }
}

TEST_F(CpuLatency, ExcludedCamerasAndUnmatchedStopsChangeNothing) {
  const int a = 0, b = 0, c = 0;
  StreamCpuPolicy(&a, true, kNoCpuPolicyFlag, 0);
  StreamCpuPolicy(&b, true, 0, -1);
  EXPECT_FALSE(CpuLatencyHeld());
  EXPECT_EQ(Written(), "");
  StreamCpuPolicy(&c, true, 0, 0);
  EXPECT_EQ(Written(), Value(0));
  // A stop of a camera that never started, and a second start of one that
  // did, leave the request of the streaming camera alone.
  StreamCpuPolicy(&a, false, 0, 0);
  StreamCpuPolicy(&b, false, 0, 0);
  StreamCpuPolicy(&c, true, 0, 0);
  EXPECT_TRUE(CpuLatencyHeld());
  EXPECT_EQ(CpuLatencyUsers(), 1);
  StreamCpuPolicy(&c, false, 0, 0);
  EXPECT_FALSE(CpuLatencyHeld());
  StreamCpuPolicy(&c, false, 0, 0);
  EXPECT_EQ(CpuLatencyUsers(), 0);
}

// The first start of one camera overlapping the last stop of another, on two
// threads: the request is held exactly while one of them streams.
TEST_F(CpuLatency, StartOverlappingTheLastStopKeepsTheRequest) {
  for (int i = 0; i < 300; ++i) {
    CpuLatencyStream(true, 0, 5);
    std::thread stop([] { CpuLatencyStream(false, 0, 5); });
    std::thread start([] { CpuLatencyStream(true, 0, 7); });
    stop.join();
    start.join();
    ASSERT_TRUE(CpuLatencyHeld()) << i;
    ASSERT_EQ(CpuLatencyUsers(), 1);
    CpuLatencyStream(false, 0, 7);
    ASSERT_FALSE(CpuLatencyHeld());
  }
}

// Simulated cameras opened with their own latency values stream through the
// C interface: the value is held while they stream and released at the last
// stop, in both stop orders.
TEST_F(CpuLatency, SimulatedCamerasHoldTheirRequestWhileTheyStream) {
  sim::SimRow row;
  for (bool firstStopsFirst : {true, false}) {
    Rewind();
    HVaskcam a = sim::OpenSim(row, "cpulatency=20");
    HVaskcam b = sim::OpenSim(row, "cpulatency=100");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto pull = [](unsigned, void*) {};
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(a, pull, nullptr), BRISOMATCAM_S_OK);
    EXPECT_TRUE(CpuLatencyHeld());
    EXPECT_EQ(Written(), Value(20));
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(b, pull, nullptr), BRISOMATCAM_S_OK);
    EXPECT_EQ(Written(), Value(20));
    EXPECT_EQ(CpuLatencyUsers(), 2);
    EXPECT_EQ(Brisomatcam_Stop(firstStopsFirst ? a : b), BRISOMATCAM_S_OK);
    EXPECT_TRUE(CpuLatencyHeld());
    EXPECT_EQ(Brisomatcam_Stop(firstStopsFirst ? b : a), BRISOMATCAM_S_OK);
    EXPECT_FALSE(CpuLatencyHeld());
    Brisomatcam_Close(a);
    Brisomatcam_Close(b);
    EXPECT_EQ(CpuLatencyUsers(), 0);
  }
  // A camera opened with a negative value never takes part.
  HVaskcam c = sim::OpenSim(row, "cpulatency=-1");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                c, [](unsigned, void*) {}, nullptr),
            BRISOMATCAM_S_OK);
  EXPECT_FALSE(CpuLatencyHeld());
  Brisomatcam_Close(c);
}

// Frame memory of this build (front buffers, work buffers) starts on a
// 1024-byte boundary.
TEST(LinuxFrameMemory, AlignedTo1024Bytes) {
  for (size_t bytes : {size_t(1), size_t(1000), size_t(64 * 48 * 2), size_t(5 << 20)}) {
    uint8_t* p = AllocFrame(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 1024, 0u) << bytes;
    p[bytes - 1] = 1;
    FreeFrame(p);
  }
}

// A device part that keeps the named values it is given.
class NamedValueDevice final : public sim::SimDevice {
 public:
  HRESULT PutNamedValue(const char* name, const char* text, int32_t number) override {
    name_ = name ? name : "";
    textGiven_ = text != nullptr;
    number_ = number;
    return 0x00000007;  // an answer of its own, handed back unchanged
  }
  std::string name_;
  bool textGiven_ = true;
  int32_t number_ = -1;
};

TEST(DebuggerTimeout, ModesAndTheTracerOfTheStatusFile) {
  test::TempDir dir;
  const auto status = dir.path() / "status";
  struct Case {
    const char* file;  // nullptr: no file
    uint32_t mode;
    int32_t flag;
  } cases[] = {
      {"Name:\tx\nTracerPid:\t0\nUid:\t0\n", kGigeTimeoutAutomatic, 0},
      {"Name:\tx\nTracerPid:\t4242\nUid:\t0\n", kGigeTimeoutAutomatic, 1},
      {"Name:\tx\nTracerPid:\t4242\n", kGigeTimeoutNormal, 0},
      {"Name:\tx\nTracerPid:\t0\n", kGigeTimeoutLong, 1},
      {"Name:\tx\nTracerPid:\n", kGigeTimeoutAutomatic, 0},
      {"Name:\tx\nTracerPid:\tnone\n", kGigeTimeoutAutomatic, 0},
      {"Name:\tx\n", kGigeTimeoutAutomatic, 0},
      {nullptr, kGigeTimeoutAutomatic, 0},
      {"TracerPid:\t17\n", 9, 1},  // unknown modes are automatic
  };
  for (const Case& c : cases) {
    std::filesystem::remove(status);
    if (c.file) test::WriteFile(status, c.file);
    SetProcStatusPathForTest(status.native());
    NamedValueDevice device;
    EXPECT_EQ(SetGigeTimeoutForDebugger(device, c.mode), 0x00000007);
    EXPECT_EQ(device.name_, "gigetimeout");
    EXPECT_FALSE(device.textGiven_);
    EXPECT_EQ(device.number_, c.flag) << (c.file ? c.file : "(none)") << " mode " << c.mode;
  }
  SetProcStatusPathForTest("");
  // This process runs without a tracer (unless a debugger watches the test).
  EXPECT_EQ(TracerAttached(),
            std::string(test::ReadFile("/proc/self/status")).find("TracerPid:\t0\n") == std::string::npos);
}

}  // namespace
}  // namespace bcam::libusbtest
