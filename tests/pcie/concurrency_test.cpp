// Probes, feature writes and FPGA commands from several threads at once:
// every block reaches the grabber whole (its checksums and its journal), and
// every thread reads back what it wrote.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "channel_rig.h"
#include "pcie/channel/blocks.h"

namespace bcam::pcietest {
namespace {

using pciesim::Taken;

struct Mix {
  std::atomic<int> wrong{0};
  std::atomic<int> fpga{0};
};

// One thread's share: a presence probe, a write of its own register, a read
// of it back, and an FPGA command, `rounds` times.
void Hammer(pcie::PciBase& channel, int thread, int rounds, Mix& mix) {
  const uint32_t reg = 0x0610 + 16 * uint32_t(thread);  // SequencerExposureTime[thread], big-endian
  for (int i = 0; i < rounds; ++i) {
    uint8_t probe[8] = {};
    if (channel.ReadPort(0x1D0, probe, 8, 50) != 24 || probe[5] != 0x20) ++mix.wrong;
    const uint32_t value = 1000 + uint32_t(thread * 100000 + i);
    const uint8_t be[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    if (channel.WritePort(reg, be, 4) != 0) ++mix.wrong;
    uint8_t back[4] = {};
    if (channel.ReadPort(reg, back, 4, 50) != 20 || std::memcmp(back, be, 4) != 0) ++mix.wrong;
    if (channel.WriteFPGA(i % 2 ? pcie::kFpgaStreamEnd : pcie::kFpgaStreamStart) != 28) ++mix.wrong;
    ++mix.fpga;
  }
}

void RunThreads(pcie::PciBase& channel, int threads, int rounds, Mix& mix) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(Hammer, std::ref(channel), t, rounds, std::ref(mix));
  for (std::thread& t : pool) t.join();
}

TEST(PcieConcurrency, BlocksFromSeveralThreadsNeverMix) {
  ChannelRig rig;
  rig.clock.SetStepMs(5);
  Mix mix;
  constexpr int kThreads = 4, kRounds = 300;
  RunThreads(*rig.channel, kThreads, kRounds, mix);
  EXPECT_EQ(mix.wrong.load(), 0);
  int fpga = 0, requests = 0;
  for (const pciesim::SimEntry& e : rig.sim.Journal()) {
    ASSERT_NE(e.kind, Taken::Refused);
    if (e.kind == Taken::Fpga) {
      ++fpga;
      EXPECT_TRUE(e.code == pcie::kFpgaStreamStart || e.code == pcie::kFpgaStreamEnd);
      EXPECT_EQ(e.bytes,
                std::vector<uint8_t>(std::begin(pcie::kFpgaCommandParams), std::end(pcie::kFpgaCommandParams)));
    } else {
      ++requests;
    }
  }
  EXPECT_EQ(fpga, kThreads * kRounds);
  EXPECT_EQ(requests, 3 * kThreads * kRounds);
  EXPECT_EQ(rig.channel->Requests(), uint32_t(3 * kThreads * kRounds));
}

}  // namespace
}  // namespace bcam::pcietest
