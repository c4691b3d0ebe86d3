// The round trip of a waited GigE put (not run by CI; needs root for its
// network namespaces): the manager and a control connection in the "host"
// namespace, the simulated camera in the "cam" namespace, joined by a veth.
// Beside it, in the same run and over the same veth, a bare UDP echo of a
// 30-byte datagram between two plain sockets. Reports the median of each
// and their ratio (goal: the put within 2x of the echo, not the 5 ms period
// of the manager loop).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "gige/control/cam.h"
#include "gige/control/manager.h"
#include "gige_bench_net.h"
#include "peers/gige_sim/net_bench.h"
#include "peers/gige_sim/sim_camera.h"
#include "platform/linux/gige/net/linux.h"
#include "port/clock.h"

namespace {

using namespace bcam;
using namespace bcam::gigesim;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kEchoPort = 59099;

int Udp(const std::string& ip, uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return fd;
}

void BM_GigePutRoundTrip(benchmark::State& state) {
  GigeBenchNet net;
  if (!net.Start(state, "/tmp/gige-bench-XXXXXX")) return;
  NetBench& bench = net.net();
  SimCameraOptions o;
  o.netns = bench.CamNs();
  SimGigeCamera cam(o);

  // The echo peer in the camera namespace.
  int echo;
  {
    ScopedNetns in(bench.CamNs());
    echo = Udp(NetBench::Address(NetSide::Cam, 0), kEchoPort);
  }
  std::atomic<bool> quit{false};
  std::thread echoer([&] {
    uint8_t b[64];
    pollfd p{echo, POLLIN, 0};
    while (!quit) {
      if (poll(&p, 1, 50) <= 0) continue;
      sockaddr_in from{};
      socklen_t n = sizeof from;
      const ssize_t got = recvfrom(echo, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (got > 0) sendto(echo, b, size_t(got), 0, reinterpret_cast<sockaddr*>(&from), n);
    }
  });

  std::vector<double> puts, echoes;
  {
    ScopedNetns in(bench.HostNs());
    if (!RequireTestNamespace().empty()) {
      state.SkipWithError("not in the test namespace");
    } else {
      GMngr manager(GMngr::Options{}, {});
      std::shared_ptr<GCam> c;
      for (int i = 0; i < 600 && !(c = manager.Find("~sim-0001")); ++i) port::SleepMs(5);
      const int host = Udp(NetBench::Address(NetSide::Host, 0), 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(kEchoPort);
      inet_pton(AF_INET, NetBench::Address(NetSide::Cam, 0).c_str(), &to.sin_addr);
      connect(host, reinterpret_cast<sockaddr*>(&to), sizeof to);
      if (!c || c->open(nullptr, {}, {}) != 0) {
        state.SkipWithError("the simulated camera did not open");
      } else {
        int32_t value = 0;
        uint8_t datagram[30] = {'X', 'W'};
        for (auto _ : state) {
          auto t0 = Clock::now();
          if (c->putval(12, ++value) != 0) state.SkipWithError("a put failed");
          auto t1 = Clock::now();
          send(host, datagram, sizeof datagram, 0);
          pollfd p{host, POLLIN, 0};
          if (poll(&p, 1, 1000) > 0) recv(host, datagram, sizeof datagram, 0);
          auto t2 = Clock::now();
          puts.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
          echoes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        }
        c->close();
      }
      close(host);
    }
  }
  quit = true;
  echoer.join();
  close(echo);
  const double put = Median(puts), udp = Median(echoes);
  state.counters["put_median_us"] = put;
  state.counters["echo_median_us"] = udp;
  state.counters["put_to_echo"] = udp > 0 ? put / udp : 0;
}
BENCHMARK(BM_GigePutRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
