// The simulated GigE camera: sockets, control answers, streaming, faults
// and journal.
#include "peers/gige_sim/sim_camera.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "peers/gige_sim/net_bench.h"
#include "peers/gige_sim/sim_bytes.h"
#include "peers/gige_sim/sim_description.h"
#include "port/clock.h"

namespace bcam::gigesim {

namespace {

// Plays the camera's end of three UDP sockets with two threads. The receive thread hands each
// datagram to the handler of its socket, which changes session, profile and stream state under the
// camera mutex. The stream thread sleeps on a condition variable, then turns that state into
// resends, frames and reports. Before sending, the handlers ask the fault script whether a rule
// changes the outcome, and they journal the step. Test calls reach the same state from other
// threads under the same mutex. The constructor opens the sockets before it starts the threads,
// and the destructor joins the threads before it closes the sockets.
constexpr size_t kMinDatagram = 30;
// Larger than the biggest UDP payload over IPv4 (65507 bytes), so a datagram is not cut short on
// receipt.
constexpr size_t kReceiveBuffer = 65536;

// Returns a non-blocking socket bound to `port` on all addresses, or -1 with `error` set.
// Non-blocking matters twice: ReceiveLoop reads until the socket is empty, and SendOn handles a
// full send buffer itself.
int UdpSocket(uint16_t port, std::string& error) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    error = "socket: " + std::string(std::strerror(errno));
    return -1;
  }
  const int one = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  // Makes the kernel attach the arrival interface to each datagram; ReceiveLoop reads it into
  // Peer::ifindex, and SendOn uses it to answer out of the same interface.
  setsockopt(s, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
  // Asks for 8 MiB so that a burst of data packets can queue; the kernel may grant less, and
  // SendOn's retry covers a full buffer.
  const int buffer = 8 << 20;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error = "bind " + std::to_string(port) + ": " + std::strerror(errno);
    close(s);
    return -1;
  }
  return s;
}

// The 12-byte start shared by command replies, events and notifications: magic, session, type,
// then sequence at offset 4 and para at offset 8, both little-endian. Received reads the same
// offsets.
std::vector<uint8_t> Header(uint8_t session, uint8_t type, uint32_t seq, uint32_t para) {
  ByteWriter w;
  w.U8('X');
  w.U8('W');
  w.U8(session);
  w.U8(type);
  w.U32(seq);
  w.U32(para);
  // A member of a local is not moved implicitly on return, so without std::move the bytes would be
  // copied.
  return std::move(w.bytes);
}

std::string Dotted(uint32_t networkOrder) {
  char text[INET_ADDRSTRLEN];
  in_addr a{networkOrder};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// Only `want` is a wildcard. An occurrence that passes kAny as `have`, because the field does not
// apply to it, matches only rules that leave that field at kAny.
bool Matches(uint32_t want, uint32_t have) { return want == kAny || want == have; }

}  // namespace

// On failure error_ is set and no thread runs; the destructor then closes whatever was opened. The
// ports are taken from the profile here once, so a later change of ctrlport or streamport in the
// profile does not move the sockets.
SimGigeCamera::SimGigeCamera(SimCameraOptions options)
    : options_(std::move(options)), profile_(options_.profile), faults_(options_.faults) {
  // One counter per rule, at the same index as in faults_; Fire relies on the two vectors having
  // equal length.
  faultSeen_.assign(faults_.size(), 0);
  loss_.seed(options_.lossSeed);
  {
    // A socket stays in the network namespace it was created in, so only the creation needs to
    // happen inside this scope; the threads started below can use the sockets from outside it.
    ScopedNetns in(options_.netns);
    if (!in.ok()) {
      error_ = "cannot enter namespace " + options_.netns;
      return;
    }
    discovery_ = UdpSocket(kSimDiscoveryPort, error_);
    // Each socket is tried only if the one before it succeeded, so error_ keeps the message of the
    // first failure.
    if (discovery_ >= 0) control_ = UdpSocket(profile_.ctrlport, error_);
    if (control_ >= 0) stream_ = UdpSocket(profile_.streamport, error_);
  }
  int wake[2];
  // The receive thread blocks in poll without a timeout; this pipe is how the destructor gets it
  // out.
  if (error_.empty() && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) error_ = "pipe";
  if (!error_.empty()) return;
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  receiver_ = std::thread([this] { ReceiveLoop(); });
  streamer_ = std::thread([this] { StreamLoop(); });
}

// Each thread needs its own wake-up: the condition variable for the stream thread, a byte in the
// pipe for the receive thread. The descriptors are closed only after both joins, since until then
// the threads may still use them.
SimGigeCamera::~SimGigeCamera() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that the stream thread cannot test quit_, miss the notification and
    // then go to sleep.
    quit_ = true;
  }
  streamWake_.notify_all();
  if (wakeWrite_ >= 0) {
    const char byte = 'q';
    (void)!write(wakeWrite_, &byte, 1);
  }
  if (receiver_.joinable()) receiver_.join();
  if (streamer_.joinable()) streamer_.join();
  for (int fd : {discovery_, control_, stream_, wakeRead_, wakeWrite_})
    if (fd >= 0) close(fd);
}

// ---- Receiving ---------------------------------------------------------

// The journal entry of a received datagram: sender, length and, when it
// carries the magic, session, type and (from 12 bytes) sequence and para.
SimJournalEntry SimGigeCamera::Received(SimEvent kind, const uint8_t* d, size_t n, const Peer& from) {
  // `type` stays 0 without the magic or below 4 bytes. The socket handlers take 0 as "not ours"
  // and return, so past that test they may read d[2] and d[3].
  SimJournalEntry e{kind};
  e.fromIp = Dotted(from.addr);
  e.fromPort = from.port;
  e.ifindex = from.ifindex;
  e.length = uint32_t(n);
  if (n >= 4 && d[0] == 'X' && d[1] == 'W') {
    e.session = d[2];
    e.type = d[3];
  }
  if (n >= 12) {
    e.seq = Le32(d + 4);
    e.para = Le32(d + 8);
  }
  return e;
}

void SimGigeCamera::ReceiveLoop() {
  std::vector<uint8_t> buffer(kReceiveBuffer);
  pollfd fds[4] = {{discovery_, POLLIN, 0}, {control_, POLLIN, 0}, {stream_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 4, -1) < 0 && errno != EINTR) return;
    if (fds[3].revents != 0) return;
    for (int i = 0; i < 3; ++i) {
      if ((fds[i].revents & POLLIN) == 0) continue;
      // Empties the socket before going back to poll; recvmsg fails with EAGAIN once nothing is
      // left, which ends this loop.
      for (;;) {
        sockaddr_in from{};
        char control[128];
        iovec iov{buffer.data(), buffer.size()};
        // Built afresh for each datagram because recvmsg overwrites the name and control lengths
        // in it.
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fds[i].fd, &msg, 0);
        if (n < 0) break;
        Peer peer{from.sin_addr.s_addr, ntohs(from.sin_port), 0};
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
          if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            // Copied out rather than cast, since the control buffer is a plain char array without
            // the alignment of in_pktinfo.
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            peer.ifindex = info.ipi_ifindex;
          }
        }
        const uint8_t* d = buffer.data();
        if (i == 0)
          OnDiscoverySocket(d, size_t(n), peer);
        else if (i == 1)
          OnControl(d, size_t(n), peer);
        else
          OnStream(d, size_t(n), peer);
      }
    }
  }
}

void SimGigeCamera::OnDiscoverySocket(const uint8_t* d, size_t n, const Peer& from) {
  SimJournalEntry e = Received(SimEvent::Ignored, d, n, from);
  if (e.type == 0) {
    Record(e);
    return;
  }
  // The length test comes first because para lies at bytes 8 to 11. Puts of other paras fall
  // through and are journalled as ignored.
  if (d[3] == 'P' && n >= 12 && (Le32(d + 8) == 0 || Le32(d + 8) == 1)) {
    OnIdentityWrite(d, n, from);
    return;
  }
  if (d[3] != 'B') {
    Record(e);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  e.kind = SimEvent::DiscoveryRequest;
  const SimFault* f = Fire(SimFault::On::Discovery, kAny, kAny, kAny);
  if (f != nullptr && f->action == SimFault::Do::Silence) silent_ = true;
  // Any rule that fires here suppresses the reply, whatever its action; Silence also mutes what
  // follows.
  e.answered = f == nullptr && !silent_;
  Record(e);
  if (!e.answered) return;
  SimJournalEntry r{SimEvent::DiscoveryReply};
  r.fromIp = e.fromIp;
  r.fromPort = from.port;
  r.ifindex = from.ifindex;
  Record(r);
  SendTo(discovery_, from, EncodeDiscoveryReply(profile_), true);
}

// Applies the write only if it names the MAC the camera has now; otherwise it is journalled
// unanswered and the profile stays as it was. The caller has checked that the 12 header bytes are
// there.
void SimGigeCamera::OnIdentityWrite(const uint8_t* d, size_t n, const Peer& from) {
  SimJournalEntry e = Received(SimEvent::IdentityWrite, d, n, from);
  e.body.assign(d + 12, d + n);
  std::function<void(const SimJournalEntry&)> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto& mac = profile_.mac;
    // Body of para 0: the new MAC in bytes 0 to 5, the current one in bytes 6 to 11, hence at
    // least 12 bytes.
    if (e.para == 0 && e.body.size() >= 12 && std::equal(mac.begin(), mac.end(), e.body.begin() + 6)) {
      std::copy_n(e.body.begin(), 6, profile_.mac.begin());
      // Body of para 1: 4 bytes for ipblock1, the MAC at 4 to 9, 4 bytes for ipblock2 at 10 to 13
      // and ipcfg at 14, hence at least 15 bytes. Both blocks are cleared first, so nothing of the
      // old address survives beyond the 4 bytes written.
      e.answered = true;
    } else if (e.para == 1 && e.body.size() >= 15 && std::equal(mac.begin(), mac.end(), e.body.begin() + 4)) {
      profile_.ipblock1 = {};
      profile_.ipblock2 = {};
      std::copy_n(e.body.begin(), 4, profile_.ipblock1.begin());
      std::copy_n(e.body.begin() + 10, 4, profile_.ipblock2.begin());
      profile_.ipcfg = e.body[14];
      e.answered = true;
    }
    // Copied so that it can run without the mutex; called under it, a hook that used Profile() or
    // SetName() would deadlock.
    hook = identityHook_;
  }
  // The test hears of the write (and may move the camera's address) before
  // the answer goes out.
  if (e.answered && hook) hook(e);
  Record(e);
  // Taken again because SendTo reads silent_.
  std::lock_guard<std::mutex> lock(mutex_);
  if (e.answered) SendTo(discovery_, from, Header(0, 'R', e.seq, e.para), true);
}

// Handles open, close, keepalive and event acknowledgement itself under the mutex and passes other
// puts and gets to OnCommand. An empty `reply` at the end means nothing is sent.
void SimGigeCamera::OnControl(const uint8_t* d, size_t n, const Peer& from) {
  SimJournalEntry e = Received(SimEvent::Ignored, d, n, from);
  if (e.type == 0) {
    Record(e);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  std::vector<uint8_t> reply;
  Peer to;
  switch (d[3]) {
    case 'O': {
      e.kind = SimEvent::Open;
      const SimFault* f = Fire(SimFault::On::Open, kAny, kAny, kAny);
      if (f != nullptr && f->action == SimFault::Do::Silence) silent_ = true;
      // Session 0 means the camera is free. With session 5 open, an open from 7 is busy, while
      // another open from 5 succeeds and moves the reply address to its sender.
      const bool busy = (f != nullptr && f->action == SimFault::Do::Busy) || (session_ != 0 && session_ != d[2]);
      // Leaves before the session is taken, so an unanswered open does not occupy the camera.
      if (f != nullptr && f->action == SimFault::Do::NoReply) break;
      reply = {'X', 'W', d[2], 'O', uint8_t(busy ? 'B' : 0)};
      to = from;
      if (!busy) {
        session_ = d[2];
        replyTo_ = from;
      }
      break;
    }
    case 'C':
      e.kind = SimEvent::Close;
      if (session_ != 0 && d[2] == session_) {
        reply = {'X', 'W', d[2], 'C'};
        // The answer goes to the address of the last open or keepalive, which need not be the
        // sender of this close.
        to = replyTo_;
        session_ = 0;
        // Closing the session also ends the stream, without a stop packet.
        streaming_ = false;
      }
      break;
    case 'A':
      e.kind = SimEvent::EventAck;
      break;
    case 'P':
    case 'G':
      // A keepalive is a put of para 62 with sequence 0. It gets no reply; for the open session it
      // makes its sender the new reply address.
      if (d[3] == 'P' && n >= 12 && e.para == 62 && e.seq == 0) {
        e.kind = SimEvent::Keepalive;
        if (session_ != 0 && d[2] == session_) replyTo_ = from;
        break;
      }
      // OnCommand locks the mutex itself, and a std::mutex must not be locked twice by one thread.
      lock.unlock();
      OnCommand(d, n, from);
      return;
    default:
      break;
  }
  e.answered = !reply.empty() && !silent_;
  Record(e);
  if (!reply.empty()) SendTo(control_, to, reply);
}

// Works in three steps: copy the hook and session under the mutex, run the hook without it, then
// lock again to build the reply. The session cannot change in between, since only this receive
// thread writes session_.
void SimGigeCamera::OnCommand(const uint8_t* d, size_t n, const Peer& from) {
  SimJournalEntry e = Received(SimEvent::Command, d, n, from);
  if (n < 12) {
    e.kind = SimEvent::Ignored;
    Record(e);
    return;
  }
  SimCommand cmd{d[3], d[2], Le32(d + 4), Le32(d + 8), {0, 0, 0, 0}, std::vector<uint8_t>(d + 12, d + n)};
  for (int i = 0; i < 4; ++i)
    if (n >= size_t(16 + 4 * i)) cmd.val[i] = int32_t(Le32(d + 12 + 4 * i));
  std::copy(cmd.val, cmd.val + 4, e.val);
  e.body = cmd.body;

  std::function<bool(const SimCommand&, SimReply&)> hook;
  uint8_t session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hook = commandHook_;
    session = session_;
  }
  if (session == 0 || cmd.session != session) {
    Record(e);  // not for the open session: not answered
    return;
  }
  SimReply reply;
  const bool hooked = hook && hook(cmd, reply);

  std::lock_guard<std::mutex> lock(mutex_);
  if (!hooked) {
    if (cmd.type == 'P') {
      // Stored before the fault script is asked, so a put whose reply is withheld still takes
      // effect. A put handled by the hook is not stored. Closing the session does not clear the
      // map, so a later session reads the same values.
      values_[cmd.para] = cmd;
    } else {
      uint32_t v = 0;
      // Para 82 is read from the profile even if it was put before. Other paras give the first
      // value of the last put, then the profile's default, then 0.
      if (cmd.para == 82) {
        v = profile_.takesCopies;
      } else if (auto it = values_.find(cmd.para); it != values_.end()) {
        v = uint32_t(it->second.val[0]);
      } else {
        for (const SimPara& p : profile_.para)
          if (p.id == cmd.para) v = uint32_t(p.def);
      }
      ByteWriter w;
      w.U32(v);
      reply.payload = std::move(w.bytes);
    }
  }
  const SimFault* f = Fire(SimFault::On::Command, cmd.para, kAny, kAny);
  uint32_t seq = cmd.seq;
  if (f != nullptr) {
    switch (f->action) {
      case SimFault::Do::NoReply:
        Record(e);
        return;
      case SimFault::Do::Silence:
        silent_ = true;
        break;
      case SimFault::Do::StaleReply:
        // Unsigned, so a command with sequence 0 is answered with 0xffffffff.
        seq = cmd.seq - 1;
        break;
      case SimFault::Do::StatusReply:
        reply.withStatus = true;
        reply.status = f->status;
        break;
      default:
        break;
    }
  }
  std::vector<uint8_t> bytes = Header(session, reply.withStatus ? 'r' : 'R', seq, cmd.para);
  // The status word comes between the 12-byte header and the payload.
  if (reply.withStatus) {
    ByteWriter w;
    w.U32(uint32_t(reply.status));
    bytes.insert(bytes.end(), w.bytes.begin(), w.bytes.end());
  }
  bytes.insert(bytes.end(), reply.payload.begin(), reply.payload.end());
  e.answered = !silent_;
  Record(e);
  if (f != nullptr && f->action == SimFault::Do::HoldReply)
    held_.push_back(HeldReply{control_, replyTo_, std::move(bytes)});
  else
    SendTo(control_, replyTo_, bytes);
}

void SimGigeCamera::OnStream(const uint8_t* d, size_t n, const Peer& from) {
  SimJournalEntry e = Received(SimEvent::Ignored, d, n, from);
  if (e.type == 0) {
    Record(e);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  switch (d[3]) {
    case 'S': {
      const bool four = (profile_.flags & SimBit(48)) != 0;
      SimStreamSetup s;
      if (!ParseStartPacket(d, n, four, s)) break;
      e.kind = SimEvent::Start;
      e.frame = s.length;
      // A repeated start from the same address and port must not reset the counters below, or the
      // running stream would begin again at frame 1. A start from elsewhere takes the stream over.
      if (streaming_ && from.port == streamPeers_[0].port && from.addr == streamPeers_[0].addr) {
        e.answered = false;  // the same stream asked again
        break;
      }
      setup_ = s;
      dsize_ = DsizeOfMtuClass(s.mtuClass);
      streamPeers_[0] = from;
      // Every stream peer has the requester's address. Only the ports differ: with four sockets
      // they come from the start packet, otherwise the sender's port is repeated.
      for (int i = 0; i < 3; ++i) streamPeers_[i + 1] = Peer{from.addr, four ? s.ports[i] : from.port, from.ifindex};
      streaming_ = true;
      nextFrame_ = 1;
      lastSent_ = 0;
      ackfno_ = 0;
      // Frames and requests of the previous stream must go, since frame numbers start at 1 again
      // and would be mistaken for new ones.
      sent_.clear();
      resends_.clear();
      // 0 stands for "no frame sent yet" and lets StreamLoop send the first one without waiting
      // for the frame interval.
      lastFrameMs_ = 0;
      lastReportMs_ = port::NowMs();
      e.answered = true;
      streamWake_.notify_all();
      break;
    }
    case 'T':
      e.kind = SimEvent::Stop;
      streaming_ = false;
      break;
    case 'A':
      if (n < 8) break;
      e.kind = SimEvent::StreamAck;
      e.frame = Le32(d + 4);
      ackfno_ = e.frame;
      streamWake_.notify_all();
      break;
    case 'L': {
      if (n < 16) break;
      e.kind = SimEvent::Resend;
      e.frame = Le32(d + 4);
      std::vector<std::array<uint32_t, 2>> ranges;
      // Eight pairs of 4-byte numbers from offset 8 end at byte 72. A pair with both numbers
      // 0xffffffff is an empty slot.
      if (n >= 72) {
        for (int i = 0; i < 8; ++i) {
          const uint32_t a = Le32(d + 8 + 8 * i), b = Le32(d + 12 + 8 * i);
          if (a != 0xffffffffu || b != 0xffffffffu) ranges.push_back({a, b});
        }
      } else {
        ranges.push_back({Le32(d + 8), Le32(d + 12)});
        // The single-range form of (0, 0) asks for the whole frame.
        if (ranges[0][0] == 0 && ranges[0][1] == 0) ranges[0][1] = kAny;
      }
      for (const auto& r : ranges) {
        SimJournalEntry one = e;
        one.first = r[0];
        // Turns the whole-frame marker back into 0, so the journal shows the (0, 0) that was
        // received.
        one.last = r[1] == kAny ? 0 : r[1];
        one.answered = streaming_;
        Record(one);
        if (streaming_) resends_.push_back({e.frame, r[0], r[1]});
      }
      streamWake_.notify_all();
      // Each range already has its own entry; leaving the switch with break would journal the
      // request once more.
      return;
    }
    default:
      break;
  }
  Record(e);
}

// ---- Streaming ---------------------------------------------------------

void SimGigeCamera::StreamLoop() {
  // Holds the mutex except while waiting and during the sends in SendFrame. Resends go first, then
  // at most one frame per pass, so a resend request waits for no more than the frame in progress.
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    int64_t waitMs = port::kWaitForever;
    if (streaming_) {
      while (!resends_.empty()) {
        const auto r = resends_.front();
        resends_.pop_front();
        Resend(r[0], r[1], r[2]);
      }
      const int64_t now = port::NowMs();
      const bool released = options_.freeRun || triggers_ > 0;
      // With bufferFrames 4 and nothing acknowledged, frames 1 to 4 go out; frame 5 waits until
      // frame 1 is acknowledged.
      const bool paced = nextFrame_ <= ackfno_ + options_.bufferFrames;
      const int64_t due = lastFrameMs_ + options_.frameIntervalMs;
      if (released && paced && (options_.frameIntervalMs == 0 || lastFrameMs_ == 0 || now >= due)) {
        SendFrame(lock, nextFrame_++);
        // SendFrame released the mutex, so all state has to be read again before deciding to wait.
        continue;
      }
      if (now - lastReportMs_ >= int64_t(options_.reportIntervalMs)) {
        // Still streaming but no frame to send: tell the newest frame again.
        if (!silent_) SendRaw(streamPeers_[0], Report('A', setup_.session, lastSent_), true);
        lastReportMs_ = now;
      }
      // Sleeps until the next report is due, or until the next frame if only the interval holds it
      // back. A missing trigger or acknowledgement sets no deadline, as its arrival wakes the
      // thread.
      waitMs = lastReportMs_ + options_.reportIntervalMs - now;
      if (released && paced && options_.frameIntervalMs != 0) waitMs = std::min<int64_t>(waitMs, due - now);
      waitMs = std::max<int64_t>(waitMs, 1);
    }
    // Values as this pass saw them; the wait ends when one of them differs. The mutex has been
    // held since they were read, so no change can slip in between.
    const uint32_t ack = ackfno_, trig = triggers_;
    const bool streaming = streaming_;
    const size_t pending = resends_.size();
    port::WaitFor(streamWake_, lock, waitMs, [&] {
      return quit_ || ackfno_ != ack || triggers_ != trig || streaming_ != streaming || resends_.size() != pending;
    });
  }
}

SimGigeCamera::Target SimGigeCamera::CurrentTarget() const {
  Target t;
  std::copy(std::begin(streamPeers_), std::end(streamPeers_), t.peers);
  t.four = (profile_.flags & SimBit(48)) != 0;
  t.session = setup_.session;
  t.dsize = dsize_;
  t.hsizemode = profile_.hsizemode;
  return t;
}

// Called and left with the mutex held, but releases it for the actual sends so that
// acknowledgements and commands are still handled during a long frame. What the sends need is
// therefore copied or decided beforehand.
void SimGigeCamera::SendFrame(std::unique_lock<std::mutex>& lock, uint32_t frame) {
  // The trigger and the frame number are used up even if a rule then drops the frame, so the host
  // sees a gap in the numbering.
  if (!options_.freeRun && triggers_ > 0) --triggers_;
  lastFrameMs_ = port::NowMs();
  lastReportMs_ = lastFrameMs_;
  const Target target = CurrentTarget();
  if (const SimFault* f = Fire(SimFault::On::Frame, kAny, frame, kAny)) {
    if (f->action == SimFault::Do::DropReport) {
      SimJournalEntry e{SimEvent::DropReportSent};
      e.frame = frame;
      Record(e);
      if (!silent_) SendRaw(target.peers[0], Report('D', target.session, frame), true);
    }
    if (f->action == SimFault::Do::DropReport || f->action == SimFault::Do::SkipFrame) return;
  }
  SentFrame sf{frame, std::make_shared<const std::vector<uint8_t>>(FrameBytes(profile_, setup_, frame)), {}};
  const uint32_t total = PacketCount(sf.bytes->size(), target.dsize);
  // The plan of the first sending, made under the lock (the fault script).
  std::vector<uint8_t> skip(total, 0);
  std::vector<uint32_t> oversize(total, 0);
  for (uint32_t p = 0; p < total; ++p) {
    if (const SimFault* f = Fire(SimFault::On::Packet, kAny, frame, p)) {
      if (f->action == SimFault::Do::Drop) skip[p] = 1;
      if (f->action == SimFault::Do::LoseForever) {
        skip[p] = 1;
        sf.lostForever.insert(p);
      }
      if (f->action == SimFault::Do::Oversize) oversize[p] = f->size;
    }
  }
  // Stored before the first packet leaves, so that an early resend request finds the frame. The
  // copy shares the pixel bytes through the shared_ptr, and `sf` stays valid if the queue is
  // cleared while the mutex is free.
  sent_.push_back(sf);
  while (sent_.size() > options_.bufferFrames + 8) sent_.pop_front();
  // SendRaw does not look at silent_, so the callers must; the value is read here while the mutex
  // is still held.
  const bool silent = silent_;
  lock.unlock();
  if (!silent) {
    for (uint32_t p = 0; p < total; ++p) {
      if (oversize[p] != 0) {
        std::vector<uint8_t> big = DataPacket(target.hsizemode, target.session, frame, p, *sf.bytes, target.dsize);
        // Starts as the normal packet and is filled up with 0x5a to the size in the rule. The
        // proper packet follows unless it is skipped too.
        big.resize(oversize[p], 0x5a);
        SendRaw(target.PeerOf(p), big, false);
      }
      if (skip[p] == 0) SendPacket(target, sf, p);
    }
  }
  SimJournalEntry e{SimEvent::FrameSent};
  e.frame = frame;
  // Counts the packets of the complete frame, including those a rule or the random loss held back.
  e.last = total;
  Record(e);
  if (!silent) SendRaw(target.peers[0], Report('A', target.session, frame), true);
  lock.lock();
  lastSent_ = frame;
}

// Serves only frames still in sent_; skipped and long-past frames are passed over. An inverted
// range sends nothing, and the clamp to total - 1 also keeps the loop from running on to
// 0xffffffff.
void SimGigeCamera::Resend(uint32_t frame, uint32_t first, uint32_t last) {
  auto it = std::find_if(sent_.begin(), sent_.end(), [frame](const SentFrame& f) { return f.frame == frame; });
  if (it == sent_.end() || silent_) return;
  const Target target = CurrentTarget();
  const uint32_t total = PacketCount(it->bytes->size(), target.dsize);
  last = std::min(last, total - 1);  // kAny: the whole frame
  for (uint32_t p = first; p <= last; ++p)
    if (it->lostForever.count(p) == 0) SendPacket(target, *it, p);
}

void SimGigeCamera::SendPacket(const Target& target, const SentFrame& f, uint32_t pno) {
  // A draw from 0 to 9999 below the limit loses the packet: 250 means 2.5 percent. Resends pass
  // here too and can be lost again, while reports and oversize datagrams bypass it.
  if (options_.lossPer10000 != 0 && std::uniform_int_distribution<uint32_t>(0, 9999)(loss_) < options_.lossPer10000)
    return;
  SendRaw(target.PeerOf(pno), DataPacket(target.hsizemode, target.session, f.frame, pno, *f.bytes, target.dsize),
          false);
}

std::vector<uint8_t> SimGigeCamera::Report(uint8_t type, uint8_t session, uint32_t frame) {
  ByteWriter w;
  w.U8('X');
  w.U8('W');
  w.U8(session);
  w.U8(type);
  w.U32(frame);
  return std::move(w.bytes);
}

// ---- Sending -----------------------------------------------------------

void SimGigeCamera::SendTo(int socket, const Peer& to, std::vector<uint8_t> bytes, bool broadcast) {
  // The mutex must be held for this test. The caller is not told that nothing went out, so
  // handlers work out `answered` themselves.
  if (silent_) return;
  if (bytes.size() < kMinDatagram) bytes.resize(kMinDatagram, 0);
  SendOn(socket, to, bytes, broadcast);
}

void SimGigeCamera::SendRaw(const Peer& to, std::vector<uint8_t> bytes, bool pad) {
  if (pad && bytes.size() < kMinDatagram) bytes.resize(kMinDatagram, 0);
  SendOn(stream_, to, bytes, false);
}

// With `broadcast` only the port and interface of `to` are used. A full buffer is waited out for
// up to 100 rounds of 10 ms, about a second; after that, or on another error, the datagram is
// dropped without notice.
void SimGigeCamera::SendOn(int socket, const Peer& to, const std::vector<uint8_t>& bytes, bool broadcast) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(to.port);
  a.sin_addr.s_addr = broadcast ? htonl(INADDR_BROADCAST) : to.addr;
  iovec iov{const_cast<uint8_t*>(bytes.data()), bytes.size()};
  // Control messages are written through a cmsghdr pointer, so the buffer needs that type's
  // alignment.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr msg{};
  msg.msg_name = &a;
  msg.msg_namelen = sizeof a;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  if (to.ifindex != 0) {
    // Out of the interface the peer spoke on (the limited broadcast has no
    // route of its own).
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = to.ifindex;
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (sendmsg(socket, &msg, 0) >= 0) return;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) return;
    pollfd p{socket, POLLOUT, 0};
    poll(&p, 1, 10);
  }
}

// ---- Faults and journal ------------------------------------------------

const SimFault* SimGigeCamera::Fire(SimFault::On on, uint32_t para, uint32_t frame, uint32_t packet) {
  // Returns the first rule that acts. Each matching rule passed on the way counts the occurrence,
  // but rules after the returned one do not see it. The pointer refers into faults_, which
  // AddFault may reallocate, so it is good only while the mutex is held.
  for (size_t i = 0; i < faults_.size(); ++i) {
    const SimFault& f = faults_[i];
    if (f.on != on || !Matches(f.para, para) || !Matches(f.frame, frame) || !Matches(f.packet, packet)) continue;
    const uint32_t seen = faultSeen_[i]++;
    if (seen < f.skip) continue;
    // With skip 2 and times 1, occurrences 0 and 1 pass, 2 acts and later ones pass again. The
    // test above ensures seen >= skip, so the subtraction cannot wrap.
    if (f.times != kAny && seen - f.skip >= f.times) continue;
    return &f;
  }
  return nullptr;
}

void SimGigeCamera::Record(SimJournalEntry e) const {
  // Takes only the journal mutex, so it may be called with or without the camera mutex.
  e.timeMs = port::NowMs();
  {
    std::lock_guard<std::mutex> lock(journalMutex_);
    journal_.push_back(std::move(e));
  }
  journalChanged_.notify_all();
}

// ---- Test controls -----------------------------------------------------

SimCameraProfile SimGigeCamera::Profile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return profile_;
}

void SimGigeCamera::SetName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  profile_.name = name;
}

void SimGigeCamera::SetVersions(const std::string& fwver, const std::string& fpgaver) {
  std::lock_guard<std::mutex> lock(mutex_);
  profile_.fwver = fwver;
  profile_.fpgaver = fpgaver;
}

void SimGigeCamera::ChangeProfile(const std::function<void(SimCameraProfile&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Runs under the camera mutex: `change` must not call methods of the camera that lock it.
  change(profile_);
}

void SimGigeCamera::SetSilent(bool silent) {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_ = silent;
}

void SimGigeCamera::AddFault(const SimFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(fault);
  faultSeen_.push_back(0);
}

void SimGigeCamera::ReleaseHeld() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each reply goes to the address that was current when it was held. If the camera is silent now,
  // the replies are lost, since the list is cleared either way.
  for (const HeldReply& h : held_) SendTo(h.socket, h.to, h.bytes);
  held_.clear();
}

void SimGigeCamera::Trigger(uint32_t count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    triggers_ += count;
  }
  streamWake_.notify_all();
}

void SimGigeCamera::SetCommandHook(std::function<bool(const SimCommand&, SimReply&)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A command already in progress has its own copy of the old hook and may still call it after
  // this returns.
  commandHook_ = std::move(hook);
}

void SimGigeCamera::SetIdentityHook(std::function<void(const SimJournalEntry&)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  identityHook_ = std::move(hook);
}

bool SimGigeCamera::SendEventWithSeq(uint32_t seq, uint32_t id, const std::vector<uint8_t>& data) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (session_ == 0 || replyTo_.port == 0) return false;
  // Kept so that the next SendEvent continues from here: after sequence 10 it uses 11. A call
  // refused above leaves the counter alone.
  eventSeq_ = seq;
  std::vector<uint8_t> bytes = Header(session_, 'E', seq, id);
  bytes.insert(bytes.end(), data.begin(), data.end());
  SimJournalEntry e{SimEvent::EventSent};
  e.seq = seq;
  e.para = id;
  e.body = data;
  Record(e);
  SendTo(control_, replyTo_, bytes);
  return true;
}

bool SimGigeCamera::SendEvent(uint32_t id, const std::vector<uint8_t>& data) {
  uint32_t seq;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seq = eventSeq_ + 1;
  }
  // Called after the lock is released, because SendEventWithSeq takes the same mutex.
  return SendEventWithSeq(seq, id, data);
}

bool SimGigeCamera::SendNotification(uint32_t id, uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (session_ == 0 || replyTo_.port == 0) return false;
  std::vector<uint8_t> bytes = Header(session_, 'N', 0, id);
  ByteWriter w;
  w.U32(value);
  bytes.insert(bytes.end(), w.bytes.begin(), w.bytes.end());
  // Header and value make 16 bytes; zeros bring the body to 28, and SendTo then pads the datagram
  // to 30.
  bytes.resize(28, 0);
  SimJournalEntry e{SimEvent::NotificationSent};
  e.para = id;
  e.val[0] = int32_t(value);
  Record(e);
  SendTo(control_, replyTo_, bytes);
  return true;
}

uint8_t SimGigeCamera::Session() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_;
}

bool SimGigeCamera::Streaming() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return streaming_;
}

SimStreamSetup SimGigeCamera::Stream() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return setup_;
}

uint32_t SimGigeCamera::LastFrameSent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastSent_;
}

std::vector<SimJournalEntry> SimGigeCamera::Journal() const {
  std::lock_guard<std::mutex> lock(journalMutex_);
  return journal_;
}

std::vector<SimJournalEntry> SimGigeCamera::Journal(SimEvent kind) const {
  std::vector<SimJournalEntry> out;
  std::lock_guard<std::mutex> lock(journalMutex_);
  for (const SimJournalEntry& e : journal_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

bool SimGigeCamera::WaitJournal(const std::function<bool(const std::vector<SimJournalEntry>&)>& pred,
                                int64_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(journalMutex_);
  // `pred` runs with the journal mutex held, so it must use the vector it is given and not call
  // Journal().
  return port::WaitFor(journalChanged_, lock, timeoutMs, [&] { return pred(journal_); });
}

// Entries already present count too. To wait for a new one, call ClearJournal() before the action
// that causes it.
bool SimGigeCamera::WaitFor(SimEvent kind, int64_t timeoutMs, uint32_t para) const {
  return WaitJournal(
      [&](const std::vector<SimJournalEntry>& j) {
        return std::any_of(j.begin(), j.end(),
                           [&](const SimJournalEntry& e) { return e.kind == kind && Matches(para, e.para); });
      },
      timeoutMs);
}

void SimGigeCamera::ClearJournal() {
  std::lock_guard<std::mutex> lock(journalMutex_);
  journal_.clear();
}

}  // namespace bcam::gigesim
