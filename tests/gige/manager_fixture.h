// The test network for the GigE manager (Linux): the namespaces of a
// NetBench, a sysfs fixture in which the host veths read as physical
// adapters (the scan skips virtual ones), simulated cameras in the camera
// namespace and a manager made on the test thread in the host namespace
// (its threads start there too).
#pragma once
#if defined(__linux__)

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gige/control/cam.h"
#include "gige/control/manager.h"
#include "peers/gige_sim/net_bench.h"
#include "peers/gige_sim/sim_camera.h"
#include "platform/linux/gige/net/linux.h"
#include "port/clock.h"
#include "support/library_copy.h"
#include "support/log_capture.h"

namespace bcam::test {

inline constexpr int64_t kFindMs = 3000;

// Polls `pred` every 5 ms until it holds or `timeoutMs` passed.
inline bool WaitUntil(const std::function<bool()>& pred, int64_t timeoutMs) {
  const int64_t end = port::NowMs() + timeoutMs;
  while (!pred()) {
    if (port::NowMs() >= end) return pred();
    port::SleepMs(5);
  }
  return true;
}

// A record text as narrow text.
inline std::string Text(const BrisomatcamChar* s) {
  std::string out;
  for (; *s != 0; ++s) out.push_back(char(*s));
  return out;
}

// A second simulated camera beside the stock one: its own identity and ports.
inline gigesim::SimCameraOptions SecondCamera() {
  gigesim::SimCameraOptions o;
  o.profile.sid = "sim-0002";
  o.profile.sn = "SIM0002";
  o.profile.mac = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x02};
  o.profile.ctrlport = 59021;
  o.profile.streamport = 59031;
  return o;
}

class GigeManagerNet : public testing::Test {
 protected:
  void Start(const gigesim::NetBenchOptions& options = {}, bool physical = true) {
    if (const std::string why = gigesim::NetBenchUnavailable(); !why.empty()) GTEST_SKIP() << why;
    bench_ = std::make_unique<gigesim::NetBench>(options);
    ASSERT_TRUE(bench_->ok()) << bench_->error();
    host_ = std::make_unique<gigesim::ScopedNetns>(bench_->HostNs());
    ASSERT_TRUE(host_->ok());
    ASSERT_EQ(gigesim::RequireTestNamespace(), "");
    bench_->WriteSysfsFixture(root_.path().string(), physical);
    probe_.root = root_.path().string();
    // Only here, inside the test namespace, does the adapter scan see
    // adapters (the test programs' main gives it an empty tree).
    previousProbe_ = &GigeProbe();
    SetGigeProbe(&probe_);
  }
  void TearDown() override {
    manager_.reset();
    log_.reset();  // after the manager's threads, which read the log flags
    cameras_.clear();
    if (previousProbe_ != nullptr) SetGigeProbe(previousProbe_);
    host_.reset();
    bench_.reset();
  }
  gigesim::SimGigeCamera& Camera(gigesim::SimCameraOptions o = {}) {
    o.netns = bench_->CamNs();
    cameras_.push_back(std::make_unique<gigesim::SimGigeCamera>(std::move(o)));
    EXPECT_TRUE(cameras_.back()->ok()) << cameras_.back()->error();
    return *cameras_.back();
  }
  // The log lines from here on; make it before the manager.
  LogCapture& Log() {
    log_ = std::make_unique<LogCapture>();
    return *log_;
  }
  GMngr& Manager() {
    manager_ = std::make_unique<GMngr>(GMngr::Options{}, [this] { ++callbacks_; });
    return *manager_;
  }
  std::shared_ptr<GCam> Find(const std::string& id, int64_t timeoutMs = kFindMs) {
    std::shared_ptr<GCam> cam;
    WaitUntil([&] { return (cam = manager_->Find(id)) != nullptr; }, timeoutMs);
    return cam;
  }
  // A second address (10.77.0.3) on the camera side for a spoofer, and the
  // port the manager's discovery goes out from (where replies are heard).
  uint16_t SpooferReady(const gigesim::SimGigeCamera& cam) {
    EXPECT_EQ(bench_->Ip(gigesim::NetSide::Cam, {"addr", "add", "10.77.0.3/24", "dev", "c0"}), 0);
    const auto requests = cam.Journal(gigesim::SimEvent::DiscoveryRequest);
    return requests.empty() ? 0 : requests[0].fromPort;
  }
  static std::string HostIp(int adapter = 0) { return gigesim::NetBench::Address(gigesim::NetSide::Host, adapter); }
  static std::string CamIp(int adapter = 0) { return gigesim::NetBench::Address(gigesim::NetSide::Cam, adapter); }

  TempDir root_;
  FixtureProbe probe_;
  const SystemProbe* previousProbe_ = nullptr;
  std::unique_ptr<gigesim::NetBench> bench_;
  std::unique_ptr<gigesim::ScopedNetns> host_;
  std::vector<std::unique_ptr<gigesim::SimGigeCamera>> cameras_;
  std::unique_ptr<LogCapture> log_;
  std::unique_ptr<GMngr> manager_;
  std::atomic<int> callbacks_{0};
};

}  // namespace bcam::test

#endif  // __linux__
