// A simulated GigE camera on the test network (Linux), written from the
// wire format as a camera's firmware would be.
//
// It lives in the "cam" namespace of a NetBench, with three UDP sockets
// bound to any address: discovery (59018), control (`ctrlport`) and stream
// (`streamport`).
//   - Discovery requests and identity writes (paras 0 and 1 to port 59018,
//     checked against the camera's MAC) are answered by broadcast to the
//     requester's port, out of the interface the request came in on.
//   - Control: 'O' opens a session (or answers 'B' when another session
//     holds the camera), 'C' closes it; the source port of 'O' and of each
//     keepalive is where control replies go, unicast. Puts and gets of the
//     open session are answered 'R' (or 'r' with a status), gets with the
//     last value put or the para's default; events ('E') and notifications
//     ('N') go to the same place and their acknowledgements are recorded.
//   - Stream: 'S' starts sending frames from the stream socket to the
//     requester (four-socket cameras: blocks of 64 packets round the four
//     host ports), with a frame report 'A' after each frame and again every
//     `reportIntervalMs` while no frame goes out; the camera runs at most
//     `bufferFrames` frames ahead of the host's acknowledgement ('A') and
//     resends what a request ('L', one range or eight; (0, 0) in the
//     one-range form is the whole frame) names; 'T' stops.
// A fault script (event-based: the n-th matching command, packet or frame)
// drops, holds, falsifies or replaces what the camera sends, and a seeded
// random loss drops data datagrams. Everything received and done goes into
// a journal that tests read and wait on; an entry is made before the answer
// it records goes out, so a test that has the answer finds the entry.
//
// Threads: one receive thread (all three sockets) and one stream thread.
// Lock order: the camera mutex, then the journal mutex.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "peers/gige_sim/sim_frames.h"
#include "peers/gige_sim/sim_profile.h"

namespace bcam::gigesim {

inline constexpr uint32_t kAny = 0xffffffffu;
inline constexpr uint16_t kSimDiscoveryPort = 59018;

enum class SimEvent : uint8_t {
  DiscoveryRequest,
  DiscoveryReply,
  IdentityWrite,  // para 0 or 1 to port 59018; `answered` when the MAC matched
  Open,
  Close,
  Command,  // a put or a get of the session
  Keepalive,
  EventAck,  // 'A' on the control port
  EventSent,
  NotificationSent,
  Start,
  Stop,
  StreamAck,       // the host's acknowledgement, frame = ackfno
  Resend,          // frame, first, last of one range
  FrameSent,       // frame, last = packets
  DropReportSent,  // frame
  Ignored,         // a datagram the camera does not take
};

struct SimJournalEntry {
  SimEvent kind;
  int64_t timeMs = 0;
  std::string fromIp;
  uint16_t fromPort = 0;
  int ifindex = 0;
  uint8_t type = 0;
  uint8_t session = 0;
  uint32_t seq = 0;
  uint32_t para = 0;
  int32_t val[4] = {0, 0, 0, 0};
  std::vector<uint8_t> body;  // command bytes from 12 on, as received
  uint32_t length = 0;        // datagram length
  uint32_t frame = 0;
  uint32_t first = 0;
  uint32_t last = 0;
  bool answered = false;
};

// One rule of the fault script. It matches the occurrences of `on` whose
// para, frame and packet fit (kAny matches all), lets the first `skip` pass
// and acts on the next `times` (kAny: all).
struct SimFault {
  enum class On { Discovery, Open, Command, Frame, Packet };
  enum class Do {
    NoReply,      // Discovery, Open, Command: the datagram is not answered
    HoldReply,    // Command: the reply waits for ReleaseHeld()
    StaleReply,   // Command: answered with the sequence number of the command before
    StatusReply,  // Command: answered 'r' with `status`
    Busy,         // Open: answered 'B'
    Silence,      // any: from here the camera sends nothing until SetSilent(false)
    SkipFrame,    // Frame: the frame is not sent and not reported
    DropReport,   // Frame: not sent; a drop report 'D' goes out in place of it
    Drop,         // Packet: left out of the first sending; resends carry it
    LoseForever,  // Packet: never sent, not even on request
    Oversize,     // Packet: a datagram of `size` bytes goes out before it
  };
  On on;
  Do action;
  uint32_t para = kAny;
  uint32_t frame = kAny;
  uint32_t packet = kAny;
  uint32_t skip = 0;
  uint32_t times = 1;
  int32_t status = 0;
  uint32_t size = 0;
};

struct SimCameraOptions {
  SimCameraProfile profile = SimColourCamera();
  std::string netns;                // namespace of the sockets (required)
  uint32_t bufferFrames = 4;        // frames sent ahead of the host's acknowledgement
  uint32_t frameIntervalMs = 0;     // 0: as fast as pacing allows
  bool freeRun = true;              // false: a frame goes out per Trigger()
  uint32_t reportIntervalMs = 100;  // frame report repeated while no frame goes out
  uint32_t lossPer10000 = 0;        // seeded random loss of data datagrams
  uint32_t lossSeed = 1;
  std::vector<SimFault> faults;
};

// A put or get as the camera read it, for a command hook.
struct SimCommand {
  uint8_t type;
  uint8_t session;
  uint32_t seq;
  uint32_t para;
  int32_t val[4];
  std::vector<uint8_t> body;
};

struct SimReply {
  bool withStatus = false;  // 'r' instead of 'R'
  int32_t status = 0;
  std::vector<uint8_t> payload;
};

class SimGigeCamera {
 public:
  explicit SimGigeCamera(SimCameraOptions options);
  ~SimGigeCamera();
  SimGigeCamera(const SimGigeCamera&) = delete;
  SimGigeCamera& operator=(const SimGigeCamera&) = delete;

  // False when the sockets could not be made (see error()).
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The profile as it stands (identity writes and renames change it).
  SimCameraProfile Profile() const;
  void SetName(const std::string& name);
  // The firmware and FPGA versions that discovery reports from now on.
  void SetVersions(const std::string& fwver, const std::string& fpgaver);
  // Any other change of what discovery reports from now on (new firmware
  // with another description, say).
  void ChangeProfile(const std::function<void(SimCameraProfile&)>& change);
  void SetSilent(bool silent);
  void AddFault(const SimFault& fault);
  // Sends the replies held by HoldReply rules.
  void ReleaseHeld();
  // Releases `count` frames of a camera that does not run free.
  void Trigger(uint32_t count = 1);
  // Answers puts and gets before the camera's own handling; returns true
  // when it filled the reply.
  void SetCommandHook(std::function<bool(const SimCommand&, SimReply&)> hook);
  // Told of every identity write whose MAC matched (paras 0 and 1).
  void SetIdentityHook(std::function<void(const SimJournalEntry&)> hook);

  // To the open session's reply address; false when none.
  bool SendEvent(uint32_t id, const std::vector<uint8_t>& data);
  bool SendEventWithSeq(uint32_t seq, uint32_t id, const std::vector<uint8_t>& data);
  bool SendNotification(uint32_t id, uint32_t value);

  uint8_t Session() const;
  bool Streaming() const;
  // The start packet of the running (or last) stream.
  SimStreamSetup Stream() const;
  uint32_t LastFrameSent() const;

  std::vector<SimJournalEntry> Journal() const;
  std::vector<SimJournalEntry> Journal(SimEvent kind) const;
  // Waits (on the SDK's clock) until `pred` holds for the journal, at most
  // `timeoutMs`; returns pred's last answer.
  bool WaitJournal(const std::function<bool(const std::vector<SimJournalEntry>&)>& pred, int64_t timeoutMs) const;
  // Waits until an entry of `kind` (and, unless kAny, para `para`) exists.
  bool WaitFor(SimEvent kind, int64_t timeoutMs, uint32_t para = kAny) const;
  void ClearJournal();

 private:
  struct Peer {
    uint32_t addr = 0;  // network order
    uint16_t port = 0;  // host order
    int ifindex = 0;
  };
  struct HeldReply {
    int socket;
    Peer to;
    std::vector<uint8_t> bytes;
  };
  struct SentFrame {
    uint32_t frame;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    std::set<uint32_t> lostForever;  // packets never sent, not even on request
  };
  // Where and how the running stream goes, copied under the lock for the
  // sends made without it.
  struct Target {
    Peer peers[4];
    bool four = false;
    uint8_t session = 0;
    uint32_t dsize = 1408;
    uint8_t hsizemode = 0;
    const Peer& PeerOf(uint32_t pno) const { return peers[four ? (pno / 64) % 4 : 0]; }
  };

  static SimJournalEntry Received(SimEvent kind, const uint8_t* d, size_t n, const Peer& from);
  void ReceiveLoop();
  void StreamLoop();
  void OnDiscoverySocket(const uint8_t* d, size_t n, const Peer& from);
  void OnControl(const uint8_t* d, size_t n, const Peer& from);
  void OnStream(const uint8_t* d, size_t n, const Peer& from);
  void OnCommand(const uint8_t* d, size_t n, const Peer& from);
  void OnIdentityWrite(const uint8_t* d, size_t n, const Peer& from);

  // Held with mutex_.
  const SimFault* Fire(SimFault::On on, uint32_t para, uint32_t frame, uint32_t packet);
  // Pads to 30 bytes; nothing while silent.
  void SendTo(int socket, const Peer& to, std::vector<uint8_t> bytes, bool broadcast = false);
  Target CurrentTarget() const;
  void SendFrame(std::unique_lock<std::mutex>& lock, uint32_t frame);
  void Resend(uint32_t frame, uint32_t first, uint32_t last);
  // Stream thread only (the loss source is its own).
  void SendPacket(const Target& target, const SentFrame& f, uint32_t pno);
  static std::vector<uint8_t> Report(uint8_t type, uint8_t session, uint32_t frame);
  // Sends on the stream socket, padded to 30 bytes when `pad`.
  void SendRaw(const Peer& to, std::vector<uint8_t> bytes, bool pad);
  void SendOn(int socket, const Peer& to, const std::vector<uint8_t>& bytes, bool broadcast);
  void Record(SimJournalEntry e) const;

  SimCameraOptions options_;
  std::string error_;
  int discovery_ = -1;
  int control_ = -1;
  int stream_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;

  mutable std::mutex mutex_;
  std::condition_variable streamWake_;
  SimCameraProfile profile_;
  std::vector<SimFault> faults_;
  std::vector<uint32_t> faultSeen_;
  std::vector<HeldReply> held_;
  std::function<bool(const SimCommand&, SimReply&)> commandHook_;
  std::function<void(const SimJournalEntry&)> identityHook_;
  std::map<uint32_t, SimCommand> values_;  // last put of each para
  bool silent_ = false;
  uint8_t session_ = 0;
  Peer replyTo_;
  uint32_t eventSeq_ = 0;
  bool streaming_ = false;
  SimStreamSetup setup_;
  Peer streamPeers_[4];
  uint32_t dsize_ = 1408;
  uint32_t nextFrame_ = 1;
  uint32_t lastSent_ = 0;
  uint32_t ackfno_ = 0;
  uint32_t triggers_ = 0;
  int64_t lastFrameMs_ = 0;
  int64_t lastReportMs_ = 0;
  std::deque<SentFrame> sent_;
  std::deque<std::array<uint32_t, 3>> resends_;
  std::mt19937 loss_;
  bool quit_ = false;

  mutable std::mutex journalMutex_;
  mutable std::condition_variable journalChanged_;
  mutable std::vector<SimJournalEntry> journal_;

  std::thread receiver_;
  std::thread streamer_;
};

}  // namespace bcam::gigesim
