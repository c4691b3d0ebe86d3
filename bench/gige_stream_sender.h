// The camera side of the GigE receive benchmarks: a sender that is not the
// limit. Frames of a fixed size are cut into data packets and sent from the
// camera namespace of a NetBench to one receive socket, or round four of
// them in blocks of 64 packets (block k to socket k mod 4, as a four-socket
// camera sends), with the packets of each frame in order on each socket.
//
// Speed: every receive socket is fed by `lanes` threads, each with a socket
// of its own bound to the one camera port (SO_REUSEPORT, so that a receive
// socket connected to the camera takes them all). A lane sends whole
// frames (lane l the frames l, l + lanes, ...); a frame starts only when
// the frame `window` before it is out, so that at most `window` frames are
// open at the receiver. Each lane sends bursts of consecutive datagrams in
// one call: one buffer cut by UDP segmentation offload where the system
// has it, else sendmmsg. On a veth pair the receiving side's kernel work
// runs on the sending thread unless receive packet steering moves it to
// other CPUs (the benchmark does), so that a lane sends alone.
//
// Threads: the lanes are made at construction and serve Send(); Send() is
// called from one thread at a time.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bcam::gigebench {

struct SenderOptions {
  std::string netns;  // namespace of the sending sockets
  std::string ip;     // the camera's address there
  uint32_t frameBytes = 0;
  uint32_t dsize = 1408;  // payload bytes of a full data packet
  uint8_t session = 7;
  int sockets = 1;           // receive sockets served: 1, or 4 (blocks of 64 packets round them)
  int lanes = 2;             // sending threads per receive socket
  uint32_t window = 3;       // frames open at the receiver at most
  std::vector<int> cpus;     // CPUs the lanes are pinned to, round robin; empty: not pinned
  bool segmentation = true;  // UDP segmentation offload where the system has it
};

struct SendReport {
  uint64_t packets = 0;  // datagrams sent
  double seconds = 0;
  double pps = 0;          // packets a second of the whole sending
  double cpuSeconds = 0;   // CPU time of the lanes (with the receiving kernel work a veth runs on them)
  bool segmented = false;  // bursts went out as segmented buffers
};

class StreamSender {
 public:
  explicit StreamSender(const SenderOptions& options);
  ~StreamSender();
  StreamSender(const StreamSender&) = delete;
  StreamSender& operator=(const StreamSender&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  uint16_t Port() const { return port_; }
  uint32_t PacketsPerFrame() const { return packets_; }

  // Waits up to `ms` for a receiver's start packet on the camera port: the
  // receive sockets are its source and, for four sockets, the three ports
  // that follow its extra regions.
  bool WaitStart(int64_t ms, std::vector<sockaddr_in>& to);
  // Sends frames `first` .. `first + frames - 1` to `to` (one address per
  // receive socket) at `rate` packets a second in all (0: as fast as the
  // lanes go).
  SendReport Send(const std::vector<sockaddr_in>& to, uint32_t first, uint32_t frames, double rate);
  // Reads and drops what receivers sent back (acknowledgements, requests).
  void Drain();

 private:
  struct Lane;
  struct Job {
    std::vector<sockaddr_in> to;
    uint32_t first = 0, frames = 0;
    double ratePerLane = 0;
    uint64_t generation = 0;
  };
  void Run(Lane& lane);
  void SendFrame(Lane& lane, const Job& job, uint32_t index);
  void Pace(Lane& lane);
  bool Burst(Lane& lane, const sockaddr_in& to, uint32_t from, uint32_t count);
  uint32_t DatagramBytes(uint32_t pno) const;

  SenderOptions options_;
  std::string error_;
  uint16_t port_ = 0;
  uint32_t packets_ = 0;
  std::vector<std::unique_ptr<Lane>> lanes_;

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job job_;
  uint32_t busy_ = 0;
  bool quit_ = false;
  std::unique_ptr<std::atomic<uint8_t>[]> finished_;  // per frame of the job: receive sockets done
  std::atomic<bool> segmentation_{true};
};

// CPU time of the calling thread and of the whole process, in seconds.
double ThreadCpuSeconds();
double ProcessCpuSeconds();
// The CPUs this process may run on.
std::vector<int> AllowedCpus();
// Pins the calling thread (or thread `tid`) to one CPU; false when refused.
bool PinTo(int cpu, int tid = 0);
// The ids of this process's threads.
std::vector<int> ThreadIds();

}  // namespace bcam::gigebench
