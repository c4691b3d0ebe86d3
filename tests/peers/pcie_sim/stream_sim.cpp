/*
 * Sends the simulated camera's frames over a local socket pair, one message per frame. The Run
 * thread captures and sends while the grabber streams, and Drop, called when the stream ends,
 * empties what was not read. Both take sendMutex_, and Run checks Streaming() under it, so no
 * frame of a stopped stream slips in after the emptying.
 */
#include "peers/pcie_sim/stream_sim.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace bcam::pciesim {

StreamSim::StreamSim(GrabberSim& sim) : sim_(sim) {
  socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends_);
  // 4 MiB are requested because a message has to fit into the send buffer whole.
  const int buffer = 4 << 20;
  setsockopt(ends_[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  sim_.OnStreamEnd([this] { Drop(); });
  thread_ = std::thread([this] { Run(); });
}

void StreamSim::Drop() {
  std::lock_guard<std::mutex> guard(sendMutex_);
  uint8_t scrap[64];  // a message read short is dropped whole
  while (recv(ends_[0], scrap, sizeof scrap, MSG_DONTWAIT) >= 0) {
  }
}

StreamSim::~StreamSim() {
  // The hook goes first, as it refers to this object; the sockets close only after the thread that
  // sends on them has ended.
  sim_.OnStreamEnd(nullptr);
  quit_ = true;
  thread_.join();
  for (int fd : ends_)
    if (fd >= 0) close(fd);
}

// The caller owns the duplicate and closes it; ends_[0] stays open for Drop.
int StreamSim::Open() { return dup(ends_[0]); }

void StreamSim::CutNext(uint32_t frames, uint32_t bytes) {
  // Stored before the frame count, which Run checks first, so a cut finds its length already set.
  cutBytes_ = bytes;
  cutFrames_ = frames;
}

int64_t StreamSim::Find(const uint8_t* data, size_t size) const {
  std::lock_guard<std::mutex> guard(mutex_);
  for (const auto& [n, bytes] : sent_)
    if (bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0) return int64_t(n);
  return -1;
}

std::vector<uint8_t> StreamSim::SentFrame(uint32_t n) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = sent_.find(n);
  return it == sent_.end() ? std::vector<uint8_t>{} : it->second;
}

void StreamSim::Run() {
  uint32_t counter = 0;
  while (!quit_) {
    if (!sim_.Streaming() || silent_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    std::vector<uint8_t> bytes = sim_.Capture(counter).bytes;
    const bool cut = cutFrames_.load() > 0;
    if (cut) {
      bytes.resize(std::min<size_t>(bytes.size(), cutBytes_.load()));
      cutFrames_.fetch_sub(1);
    } else {
      std::lock_guard<std::mutex> guard(mutex_);
      // Recorded before sending, so a reader can look a frame up as soon as it arrives. Cut frames
      // are not recorded.
      sent_[counter] = bytes;
    }
    // Waits while the SDK has not read what it was sent; a frame the stop
    // overtakes is not sent.
    for (bool sent = false; !sent && !quit_;) {
      {
        std::lock_guard<std::mutex> send_guard(sendMutex_);
        if (!sim_.Streaming()) break;
        const ssize_t n = send(ends_[1], bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        // Only a full buffer is retried; another error would repeat for ever, so it ends the loop.
        sent = n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS);
      }
      if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ++counter;
    sentCount_.fetch_add(1);
  }
}

}  // namespace bcam::pciesim
