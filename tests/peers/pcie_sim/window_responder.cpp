/*
 * Plays the device side of a shared register window: a polling thread reads command blocks out of
 * the mapped file, hands them to the GrabberSim and writes its answers back. Each pass first
 * publishes an answer that has come due, then looks at the command area, then sleeps. At most one
 * answer waits at a time. Window bytes go through atomic loads and stores, since the other user of
 * the mapping may touch them meanwhile.
 */
#include "peers/pcie_sim/window_responder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "port/clock.h"

namespace bcam::pciesim {

namespace {

void Store(uint8_t* to, const uint8_t* from, size_t count) {
  for (size_t i = 0; i < count; ++i) __atomic_store_n(to + i, from[i], __ATOMIC_RELAXED);
}

void Load(uint8_t* to, const uint8_t* from, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = __atomic_load_n(from + i, __ATOMIC_ACQUIRE);
}

}  // namespace

WindowResponder::WindowResponder(GrabberSim& sim, const std::string& file) : sim_(sim) {
  const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error_ = "open " + file + ": " + std::strerror(errno);
    return;
  }
  void* window = mmap(nullptr, kAreaBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (window == MAP_FAILED) {
    error_ = "mmap " + file + ": " + std::strerror(errno);
    return;
  }
  window_ = static_cast<uint8_t*>(window);
  // Started last, because Run uses window_ without testing it; after a failed open or mmap no
  // thread exists.
  thread_ = std::thread([this] { Run(); });
}

WindowResponder::~WindowResponder() {
  quit_ = true;
  // Run touches the window until it ends, so the join must come before munmap.
  if (thread_.joinable()) thread_.join();
  if (window_) munmap(window_, kAreaBytes);
}

void WindowResponder::Poke(uint32_t offset, const std::vector<uint8_t>& bytes) {
  Store(window_ + offset, bytes.data(), bytes.size());
}

std::vector<uint8_t> WindowResponder::Peek(uint32_t offset, uint32_t count) const {
  std::vector<uint8_t> bytes(count);
  Load(bytes.data(), window_ + offset, count);
  return bytes;
}

// Needs at least 16 bytes, as the size less 16 is unsigned; Run passes 24 or more.
bool WindowResponder::Sealed(const std::vector<uint8_t>& b) const {
  const uint16_t ccd = WordSum(b.data() + 8, 8);
  const uint16_t scd = WordSum(b.data() + 16, b.size() - 16, ccd);
  return uint16_t(b[2] << 8 | b[3]) == uint16_t(~ccd) && uint16_t(b[4] << 8 | b[5]) == uint16_t(~scd);
}

void WindowResponder::Run() {
  std::vector<uint8_t> taken, previous;
  std::optional<SimAnswer> pending;
  while (!quit_.load()) {
    if (pending && port::NowMs() >= pending->dueMs) {
      const size_t replyBytes = std::min<size_t>(pending->reply.size(), kReadAck);
      Store(window_ + kReplyArea, pending->reply.data(), replyBytes);
      uint32_t ack;
      std::memcpy(&ack, pending->ack, 4);
      __atomic_store_n(reinterpret_cast<uint32_t*>(window_ + pending->ackOffset), ack, __ATOMIC_RELEASE);
      pending.reset();
    }
    uint8_t head[16];
    Load(head, window_ + kCommandArea, sizeof head);
    std::vector<uint8_t> block;
    if (head[0] == 0x01 && head[1] == 0x00) {
      // Bytes 12 and 13 count what follows the first 16 bytes, high byte first: 0x00 0x0C gives 16
      // + 12 = 28.
      const size_t length = 16 + size_t(head[12] << 8 | head[13]);
      if (length >= 24 && length <= kWriteAck - kCommandArea) {
        block.resize(length);
        Load(block.data(), window_ + kCommandArea, length);
        if (block != taken && Sealed(block)) {
          taken = block;
          // A new answer replaces one still waiting; if Take gives none, the waiting one stays.
          if (auto answer = sim_.Take(block.data(), block.size(), port::NowMs())) pending = std::move(answer);
        }
      }
    } else if (head[0] == 0x05 && head[1] == 0x05) {
      block.resize(28);
      Load(block.data(), window_ + kCommandArea, block.size());
      // `taken` serves both kinds of block, so an FPGA block in between lets an identical register
      // request be taken again.
      if (block == previous && block != taken) {
        taken = block;
        sim_.Take(block.data(), block.size(), port::NowMs());
      }
    }
    previous = std::move(block);
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

}  // namespace bcam::pciesim
