// The GigE control protocol on the wire: every datagram the host builds for
// discovery and control, and the reading of what cameras send back.
//
// Every datagram begins with 'X','W', a session byte and a type letter; most
// go on with a 32-bit sequence number and a 32-bit para (command number,
// event id or notification id) at bytes 4 and 8, then a body that depends on
// type and para. Datagrams shorter than 30 bytes go out zero-padded to 30
// bytes (GigeDatagram::WireLength). Receivers drop datagrams of 3 bytes or
// less and those without the magic, silently.
//
// The builders write into a caller's GigeDatagram and allocate nothing; the
// readers return views into the received bytes and never read past `n`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace bcam {

inline constexpr uint8_t kGigeMagic0 = 'X';
inline constexpr uint8_t kGigeMagic1 = 'W';
inline constexpr uint16_t kGigeDiscoveryPort = 59018;
inline constexpr size_t kGigeMinDatagram = 30;
// Receive buffers, and the largest datagram the host builds.
inline constexpr size_t kGigeMaxDatagram = 1500;
inline constexpr size_t kGigeHeaderSize = 12;

// Packet types.
enum : uint8_t {
  GIGE_TYPE_DISCOVERY = 'B',  // host: discovery request; camera: its description
  GIGE_TYPE_OPEN = 'O',
  GIGE_TYPE_CLOSE = 'C',
  GIGE_TYPE_PUT = 'P',
  GIGE_TYPE_GET = 'G',
  GIGE_TYPE_ACK = 'A',  // host: event or stream acknowledgement; camera: frame report
  GIGE_TYPE_REPLY = 'R',
  GIGE_TYPE_REPLY_STATUS = 'r',
  GIGE_TYPE_EVENT = 'E',
  GIGE_TYPE_NOTIFY = 'N',
  GIGE_TYPE_START = 'S',
  GIGE_TYPE_STOP = 'T',
  GIGE_TYPE_RESEND = 'L',
  GIGE_TYPE_DROP = 'D',  // camera: drop report
};

// Paras with a fixed role in the protocol. Paras from 0x20000000 on are the
// connection's own and never go on the wire; open and close go as their
// short packets.
enum : uint32_t {
  GIGE_PARA_NEW_MAC = 0,      // identity write to an unopened camera
  GIGE_PARA_IP_SETTINGS = 1,  // identity write to an unopened camera
  GIGE_PARA_KEEPALIVE = 62,
  GIGE_PARA_RESEND_TRIGGER = 0x2029,
  GIGE_PARA_OPEN = 0x10000000,
  GIGE_PARA_CLOSE = 0x10000001,
  GIGE_PARA_PRESTART = 0x10000002,
  GIGE_PARA_INTERNAL_FIRST = 0x20000000,
};

// Byte a camera answers in its open reply when another session holds it.
inline constexpr uint8_t kGigeOpenBusy = 'B';

// The notification ids: values the camera pushes and the host caches.
inline constexpr uint32_t kGigeNotificationIds[] = {34, 4131, 4132, 4133, 4148, 4127};
bool GigeIsNotificationId(uint32_t id);

// One datagram to send. `length` counts the meaningful bytes; the bytes from
// `length` to WireLength() are zero.
struct GigeDatagram {
  std::array<uint8_t, kGigeMaxDatagram> bytes;
  uint32_t length = 0;

  uint32_t WireLength() const { return length < kGigeMinDatagram ? uint32_t(kGigeMinDatagram) : length; }
  const uint8_t* data() const { return bytes.data(); }
};

// 'X','W',session,type and zeros: open, close, stream stop; 'B' with session
// 0 is the discovery request.
void BuildGigeShort(uint8_t session, uint8_t type, GigeDatagram& out);
inline void BuildGigeDiscovery(GigeDatagram& out) { BuildGigeShort(0, GIGE_TYPE_DISCOVERY, out); }
// The 12-byte keepalive: 'X','W',session,'P', seq 0, para 62.
void BuildGigeKeepalive(uint8_t session, GigeDatagram& out);
// The acknowledgement of an 'E' or 'N' datagram: its first 12 bytes with the
// type replaced by 'A'. `received` holds at least 12 bytes.
void BuildGigeEventAck(const uint8_t* received, GigeDatagram& out);

// A command of a control connection: a put or a get with four value words
// and an optional payload.
struct GigeCommandFields {
  uint8_t type = GIGE_TYPE_PUT;
  uint8_t session = 0;
  uint32_t seq = 0;
  uint32_t para = 0;
  int32_t val[4] = {0, 0, 0, 0};
  const uint8_t* payload = nullptr;
  size_t payloadLength = 0;
};

// Builds the datagram of a command, choosing the body by para: open (para
// 0x10000000) and close (0x10000001) give their 4-byte packets; paras 2, 58,
// 59 and 16392, 16401 (puts) and 5 and the 0x4005 family give their fixed
// bodies; every other para gives the 28-byte value form without payload, or
// the payload form. False (out untouched) for an internal para or a payload
// that does not fit its body: 1279 bytes for paras 2, 58, 59; 1280 for 16392
// and 16401; 1024 for para 5 and the 0x4005 family; the datagram limit
// otherwise.
bool BuildGigeCommand(const GigeCommandFields& cmd, GigeDatagram& out);

// A put to a camera that is not opened, sent by the manager: 'X','W',0,'P',
// seq, para, then the payload. False when the payload does not fit.
bool BuildGigeUnopenedPut(uint32_t seq, uint32_t para, const uint8_t* payload, size_t length, GigeDatagram& out);

using GigeMac = std::array<uint8_t, 6>;
using GigeIpv4 = std::array<uint8_t, 4>;  // network order

// Identity-writing payloads: para 0 (the new MAC, then the camera's current
// MAC) and para 1 (first address, current MAC, second address, the
// address-configuration byte).
std::array<uint8_t, 12> GigeNewMacPayload(const GigeMac& newMac, const GigeMac& currentMac);
std::array<uint8_t, 15> GigeIpSettingsPayload(const GigeIpv4& first, const GigeMac& currentMac, const GigeIpv4& second,
                                              uint8_t ipcfg);

// What a camera sent on a control or adapter socket.
enum class GigeReceivedKind : uint8_t {
  None,          // not ours, too short for its type, or a type the host does not read here
  Discovery,     // 'B': payload = the description body from byte 4
  Reply,         // 'R': payload from byte 12
  ReplyStatus,   // 'r': status at 12, payload from byte 16
  Open,          // 'O': status byte at 4 when present
  Close,         // 'C'
  Event,         // 'E': event data from byte 12
  Notification,  // 'N': value at 12
};

struct GigeReceived {
  GigeReceivedKind kind = GigeReceivedKind::None;
  uint8_t session = 0;
  uint8_t type = 0;
  uint32_t seq = 0;     // 0 when the datagram ends before byte 8
  uint32_t para = 0;    // 0 when it ends before byte 12
  int32_t status = 0;   // 'r'
  int openStatus = -1;  // 'O': byte 4, -1 when the datagram ends before it
  uint32_t value = 0;   // 'N'
  const uint8_t* payload = nullptr;
  size_t payloadLength = 0;
};

// Reads one datagram of `n` bytes. Minimum lengths: 'B' 5, 'O' and 'C' 4,
// 'R' 12, 'E' 12, 'r' 16, 'N' 28; shorter ones are None.
GigeReceived ParseGigeDatagram(const uint8_t* d, size_t n);

// A camera report on a stream socket: 'A' (frame report) or 'D' (drop
// report) with the frame number at byte 4, at least 8 bytes. False for
// anything else.
bool ParseGigeReport(const uint8_t* d, size_t n, uint8_t* type, uint32_t* frame);

// The value a get reply carries, by para: paras 2, 58 and 59 a length byte at
// 8 and the value from 9 (1288-byte payloads); para 4 bytes 4..1027 (1028);
// para 16393 bytes 8..1287 (1288); para 16400 a 32-bit length at 0 and the
// value from 8 (1288), the length at most `limit`; the 0x4004 family bytes
// 8..1031 (1032); every other para the whole payload. Empty when the payload
// is not of its para's size or its length does not fit.
std::span<const uint8_t> GigeGetReplyValue(uint32_t para, const uint8_t* payload, size_t n, uint32_t limit);

// Event order of a connection: an event is delivered only when its sequence
// is above the last delivered one (unsigned); `last` then moves on. Logs the
// delivery or the lag (tag "onread") for camera `sid`.
bool GigeAcceptEvent(uint32_t& last, uint32_t seq, uint32_t evt, const char* sid);

}  // namespace bcam
