// The operating system's half of the GigE manager and control connections:
// the adapter list, UDP sockets, the readiness wait, the address watch and
// the session word shared by the processes of the host. sdk/gige owns this
// seam; platform/linux/gige and platform/windows/gige implement it (on
// Windows every network call is bound by name at start-up).
//
// Sockets are non-blocking. Addresses are IPv4, kept as four bytes in
// network order; ports in host order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brisomatcam.h"
#include "gige/wire/wire.h"

namespace bcam {

using GigeSocket = intptr_t;
inline constexpr GigeSocket kGigeNoSocket = -1;

struct GigeEndpoint {
  GigeIpv4 ip{};
  uint16_t port = 0;
};

// One usable network adapter as the scan finds it.
struct GigeAdapterInfo {
  GigeIpv4 address{};  // its (first) IPv4 address
  int prefix = 0;      // prefix length of that address (the adapter's subnet)
  GigeMac mac{};
  int ifindex = 0;
  int mtu = 0;
  int speed = 0;  // Mbit/s; 0 unknown
  int xdp = 0;    // XDP attach mode (Linux): 0 off, 2 generic, 4 driver, 8 hardware
  uint32_t devid = 0;
  std::string name;    // interface name (Windows: the adapter's GUID text)
  std::string ip;      // dotted address
  std::string desc;    // description (Windows), ASCII only
  std::string driver;  // Linux
  std::string vendor;  // Linux
  std::string pci;     // PCI location, or empty

  // Whether `other` lies in this adapter's subnet.
  bool OnSubnet(const GigeIpv4& other) const;
  // The fields by which a rescan recognises an unchanged adapter.
  bool SameAs(const GigeAdapterInfo& o) const;
};

// A dotted IPv4 text; false when it is not one.
bool GigeParseIp(const std::string& text, GigeIpv4& out);

// "%.1fG" of speed / 1000 from 1000 Mbit/s on, "%dM" above 0, else "".
std::string GigeSpeedText(int speedMbps);

namespace gigeos {

// Once per process, before the manager starts: binds the network functions
// (Windows) and probes what the receive paths may use (Linux: recvmmsg, the
// socket buffer ceiling, the AF_XDP preconditions), each logged.
// E_NOTIMPL when the system cannot carry the back-end.
HRESULT Startup();

// The usable adapters now (logged as "enum_adapter"), without sockets.
std::vector<GigeAdapterInfo> ScanAdapters(bool wifiAllowed);
// Writes the adapter's line when it joins the manager's list (`tag`
// "initloop" or "notifyproc").
void LogAdapter(const char* tag, const GigeAdapterInfo& a);

// The adapter's sockets: `send` bound to its address (broadcasts allowed),
// `receive` the socket its cameras' replies arrive on (Linux: bound to the
// broadcast address at the port of `send`; Windows: `send` itself). False
// (both closed) on failure, logged.
bool OpenAdapterSockets(const GigeAdapterInfo& a, GigeSocket& send, GigeSocket& receive);

// A loopback socket connected to itself: a byte sent on it makes it
// readable. kGigeNoSocket on failure.
GigeSocket OpenWakeSocket();
void SendWake(GigeSocket wake);
// Reads what is waiting on a readable wake socket.
void DrainWake(GigeSocket wake);

// A UDP socket bound to `local` at port 0 (SO_BROADCAST when asked);
// kGigeNoSocket on failure, logged with `tag`.
GigeSocket OpenUdp(const GigeIpv4& local, bool broadcast, const char* tag);
// The port a socket is bound to; 0 when unknown.
uint16_t LocalPort(GigeSocket s);
// Connects a UDP socket; 0, or the system's error number.
int Connect(GigeSocket s, const GigeEndpoint& to);
// The error a connect gives for a peer that no route reaches.
bool IsUnreachable(int error);
// Bytes sent, or -1 with the system's error number in `error`.
int Send(GigeSocket s, const uint8_t* d, size_t n, int& error);
int SendTo(GigeSocket s, const uint8_t* d, size_t n, const GigeEndpoint& to, int& error);
// One waiting datagram: its length, or -1 when none waits (or on failure).
// A datagram longer than `capacity` is cut to it.
int Receive(GigeSocket s, uint8_t* buffer, size_t capacity, GigeEndpoint* from);
void Close(GigeSocket& s);

// ---- Stream sockets ----
// One datagram slot of a stream receive call.
// With `rest` the datagram is split: its first `capacity` bytes go to
// `data`, the next `restCapacity` bytes to `rest` (StreamSplitsDatagrams).
struct RecvSlot {
  uint8_t* data = nullptr;
  uint32_t capacity = 0;
  uint32_t length = 0;     // bytes received (at most capacity + restCapacity)
  bool truncated = false;  // the datagram was longer than the slot and was cut
  uint8_t* rest = nullptr;
  uint32_t restCapacity = 0;
  // Set by a bypass carrying several sockets' flows: the receive socket the
  // datagram was sent to (-1: the socket of the call).
  int source = -1;
};
// A stream socket: non-blocking, bound to `local` at a system-chosen port
// (read back into `bound`), connected to `camera` so that only its
// datagrams arrive, and, when `bufferMiB` > 0, given that receive buffer
// (logged; Linux reads it back and warns when the system granted less).
// Logged as "rsock". On failure kGigeNoSocket with the system's error as
// an HRESULT in `status`.
GigeSocket OpenStreamSocket(const GigeIpv4& local, const GigeEndpoint& camera, int bufferMiB, GigeEndpoint& bound,
                            HRESULT& status);
// Receives what waits on a stream socket into `slots` with one call
// (several datagrams only where the batched call exists): the slots
// filled, 0 when nothing waits, -1 on failure with the system's error in
// `error`. A datagram longer than its slot is cut and marked truncated.
int ReceiveStream(GigeSocket s, std::span<RecvSlot> slots, int& error);
// Most datagrams one ReceiveStream call takes: RecvMmsg (at most 64) where
// the batched call was bound at start-up, else 1.
uint32_t StreamBatchLimit();
// The system's error number for a datagram larger than its buffer.
int MessageTooLongError();
// Whether ReceiveStream splits a datagram over two places (a slot's `rest`).
bool StreamSplitsDatagrams();

// A stream taken off the adapter before the system's UDP stack (AF_XDP on
// Linux; no other system has one). An engine makes it beside its stream
// socket before the start packet goes out; its receive thread then steps it
// until it engages (the camera's datagrams come through its ring from then
// on, the socket keeps what passed before) or gives up (the socket alone
// carries the stream). Used by that one thread; destroyed after it ended,
// which takes everything it set up off the adapter.
class StreamBypass {
 public:
  virtual ~StreamBypass() = default;
  // Advances the set-up; true once the ring carries the stream.
  virtual bool Step() = 0;
  // As ReceiveStream, from the ring: the UDP payloads of the flow's
  // datagrams.
  virtual int Receive(std::span<RecvSlot> slots, int& error) = 0;
  // The descriptor to wait on for the ring (kGigeNoSocket before it engages).
  virtual GigeSocket Waitable() const = 0;
  // Datagrams of the flow the ring held that were not whole (dropped).
  virtual uint64_t Malformed() const = 0;
};
// The bypass of the flows `camera` -> `locals[i]` (one receive socket, or
// four) on `adapter` for datagrams of at most `packetSize` UDP payload
// bytes, `buffers` of them in flight; null when the system has none or its
// set-up failed (logged). With several flows the ring marks each datagram
// with the index of its socket (RecvSlot::source).
std::unique_ptr<StreamBypass> OpenStreamBypass(const GigeAdapterInfo& adapter, const GigeEndpoint& camera,
                                               std::span<const GigeEndpoint> locals, uint32_t packetSize,
                                               uint32_t buffers);

// Waits at most `timeoutMs` of real time until one of `sockets` can be
// read; sets readable[i] for each that can. Sockets equal to
// kGigeNoSocket are skipped. Any number of sockets.
void WaitReadable(std::span<const GigeSocket> sockets, std::span<uint8_t> readable, int timeoutMs);

// The manager loop's thread runs at the highest priority the system gives.
void RaiseLoopPriority();
// Gives up the rest of the time slice (between copies of one command).
void YieldSlice();

// Watches the system's adapter addresses and links on a thread of its own:
// `changed` runs on that thread after each change; `global` when another
// process signals the system-wide stop event (Windows). Stop() ends and
// joins the thread.
class AddressWatch {
 public:
  virtual ~AddressWatch() = default;
  virtual void Stop() = 0;
};
std::unique_ptr<AddressWatch> StartAddressWatch(std::function<void()> changed, std::function<void()> global);

// The 32-bit session counter shared by every process of the host that
// loads the library; it is only changed by atomic read-modify-write.
class SharedWord {
 public:
  virtual ~SharedWord() = default;
  virtual uint32_t* Word() = 0;
};
// Null (with the reason in `error`) when the shared object cannot be had.
std::unique_ptr<SharedWord> OpenSessionWord(std::string& error);

}  // namespace gigeos
}  // namespace bcam
