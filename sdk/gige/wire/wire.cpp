// Building and reading the datagrams of the GigE control protocol.
#include "gige/wire/wire.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "gige/wire/bytes.h"

namespace bcam {

namespace {

// Zeroes the first max(length, 30) bytes and writes the 4-byte lead-in.
void Begin(GigeDatagram& out, uint8_t session, uint8_t type, uint32_t length) {
  std::memset(out.bytes.data(), 0, std::max<size_t>(length, kGigeMinDatagram));
  out.bytes[0] = kGigeMagic0;
  out.bytes[1] = kGigeMagic1;
  out.bytes[2] = session;
  out.bytes[3] = type;
  out.length = length;
}

void PutSeqPara(GigeDatagram& out, uint32_t seq, uint32_t para) {
  GigeStore32(&out.bytes[4], seq);
  GigeStore32(&out.bytes[8], para);
}

bool IsFamily4005(uint32_t para) { return (para & 0xff00ffffu) == 0x4005u; }
bool IsFamily4004(uint32_t para) { return (para & 0xff00ffffu) == 0x4004u; }

// Fixed-size bodies: the datagram length and where the payload starts.
struct FixedBody {
  uint32_t length;
  uint32_t payloadAt;
  bool lengthByte;  // a payload length byte sits just before the payload
  uint32_t maxPayload;
};

bool FixedBodyOf(const GigeCommandFields& cmd, FixedBody& body) {
  const uint32_t p = cmd.para;
  if (cmd.type == GIGE_TYPE_PUT && (p == 2 || p == 58 || p == 59)) {
    body = {1300, 21, true, 1300 - 21};
  } else if (cmd.type == GIGE_TYPE_PUT && (p == 16392 || p == 16401)) {
    body = {1300, 20, false, 1300 - 20};
  } else if (p == 5) {
    body = {1040, 16, false, 1024};
  } else if (IsFamily4005(p)) {
    body = {1044, 20, false, 1024};
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool GigeIsNotificationId(uint32_t id) {
  return std::find(std::begin(kGigeNotificationIds), std::end(kGigeNotificationIds), id) !=
         std::end(kGigeNotificationIds);
}

void BuildGigeShort(uint8_t session, uint8_t type, GigeDatagram& out) { Begin(out, session, type, 4); }

void BuildGigeKeepalive(uint8_t session, GigeDatagram& out) {
  Begin(out, session, GIGE_TYPE_PUT, kGigeHeaderSize);
  PutSeqPara(out, 0, GIGE_PARA_KEEPALIVE);
}

void BuildGigeEventAck(const uint8_t* received, GigeDatagram& out) {
  Begin(out, received[2], GIGE_TYPE_ACK, kGigeHeaderSize);
  std::memcpy(&out.bytes[4], received + 4, 8);
}

bool BuildGigeCommand(const GigeCommandFields& cmd, GigeDatagram& out) {
  if (cmd.para == GIGE_PARA_OPEN || cmd.para == GIGE_PARA_CLOSE) {
    BuildGigeShort(cmd.session, cmd.para == GIGE_PARA_OPEN ? GIGE_TYPE_OPEN : GIGE_TYPE_CLOSE, out);
    return true;
  }
  if (cmd.para >= GIGE_PARA_INTERNAL_FIRST) return false;
  const size_t n = cmd.payload != nullptr ? cmd.payloadLength : 0;
  FixedBody body;
  if (FixedBodyOf(cmd, body)) {
    if (n > body.maxPayload) return false;
    Begin(out, cmd.session, GIGE_TYPE_PUT, body.length);
    PutSeqPara(out, cmd.seq, cmd.para);
    GigeStore32(&out.bytes[12], uint32_t(cmd.val[0]));
    if (cmd.para != 5) GigeStore32(&out.bytes[16], uint32_t(cmd.val[1]));
    if (body.lengthByte) out.bytes[20] = uint8_t(n);
    if (n != 0) std::memcpy(&out.bytes[body.payloadAt], cmd.payload, n);
    return true;
  }
  if (n == 0) {
    Begin(out, cmd.session, cmd.type, 28);
    PutSeqPara(out, cmd.seq, cmd.para);
    for (int i = 0; i < 4; ++i) GigeStore32(&out.bytes[12 + 4 * i], uint32_t(cmd.val[i]));
    return true;
  }
  const uint32_t at = cmd.val[1] == 0 ? 12 : 14;
  if (n > kGigeMaxDatagram - at) return false;
  Begin(out, cmd.session, cmd.type, uint32_t(at + n));
  PutSeqPara(out, cmd.seq, cmd.para);
  if (at == 14) {
    out.bytes[12] = uint8_t(cmd.val[0]);
    out.bytes[13] = uint8_t(cmd.val[1]);
  }
  std::memcpy(&out.bytes[at], cmd.payload, n);
  return true;
}

bool BuildGigeUnopenedPut(uint32_t seq, uint32_t para, const uint8_t* payload, size_t length, GigeDatagram& out) {
  if (payload == nullptr) length = 0;
  if (length > kGigeMaxDatagram - kGigeHeaderSize) return false;
  Begin(out, 0, GIGE_TYPE_PUT, uint32_t(kGigeHeaderSize + length));
  PutSeqPara(out, seq, para);
  if (length != 0) std::memcpy(&out.bytes[kGigeHeaderSize], payload, length);
  return true;
}

std::array<uint8_t, 12> GigeNewMacPayload(const GigeMac& newMac, const GigeMac& currentMac) {
  std::array<uint8_t, 12> p{};
  std::copy(newMac.begin(), newMac.end(), p.begin());
  std::copy(currentMac.begin(), currentMac.end(), p.begin() + 6);
  return p;
}

std::array<uint8_t, 15> GigeIpSettingsPayload(const GigeIpv4& first, const GigeMac& currentMac, const GigeIpv4& second,
                                              uint8_t ipcfg) {
  std::array<uint8_t, 15> p{};
  std::copy(first.begin(), first.end(), p.begin());
  std::copy(currentMac.begin(), currentMac.end(), p.begin() + 4);
  std::copy(second.begin(), second.end(), p.begin() + 10);
  p[14] = ipcfg;
  return p;
}

GigeReceived ParseGigeDatagram(const uint8_t* d, size_t n) {
  GigeReceived r;
  if (n <= 3 || d[0] != kGigeMagic0 || d[1] != kGigeMagic1) return r;
  r.session = d[2];
  r.type = d[3];
  if (n >= 8) r.seq = GigeLoad32(d + 4);
  if (n >= 12) r.para = GigeLoad32(d + 8);
  auto payloadFrom = [&](size_t at) {
    r.payload = d + at;
    r.payloadLength = n - at;
  };
  switch (r.type) {
    case GIGE_TYPE_DISCOVERY:
      if (n < 5) return GigeReceived{};
      r.kind = GigeReceivedKind::Discovery;
      payloadFrom(4);
      break;
    case GIGE_TYPE_REPLY:
      if (n < 12) return GigeReceived{};
      r.kind = GigeReceivedKind::Reply;
      payloadFrom(12);
      break;
    case GIGE_TYPE_REPLY_STATUS:
      if (n < 16) return GigeReceived{};
      r.kind = GigeReceivedKind::ReplyStatus;
      r.status = int32_t(GigeLoad32(d + 12));
      payloadFrom(16);
      break;
    case GIGE_TYPE_OPEN:
      r.kind = GigeReceivedKind::Open;
      if (n >= 5) r.openStatus = d[4];
      break;
    case GIGE_TYPE_CLOSE:
      r.kind = GigeReceivedKind::Close;
      break;
    case GIGE_TYPE_EVENT:
      if (n < 12) return GigeReceived{};
      r.kind = GigeReceivedKind::Event;
      payloadFrom(12);
      break;
    case GIGE_TYPE_NOTIFY:
      if (n < 28) return GigeReceived{};
      r.kind = GigeReceivedKind::Notification;
      r.value = GigeLoad32(d + 12);
      break;
    default:
      return GigeReceived{};
  }
  return r;
}

bool ParseGigeReport(const uint8_t* d, size_t n, uint8_t* type, uint32_t* frame) {
  if (n < 8 || d[0] != kGigeMagic0 || d[1] != kGigeMagic1) return false;
  if (d[3] != GIGE_TYPE_ACK && d[3] != GIGE_TYPE_DROP) return false;
  if (type != nullptr) *type = d[3];
  if (frame != nullptr) *frame = GigeLoad32(d + 4);
  return true;
}

std::span<const uint8_t> GigeGetReplyValue(uint32_t para, const uint8_t* payload, size_t n, uint32_t limit) {
  if (payload == nullptr) return {};
  if (para == 2 || para == 58 || para == 59) {
    if (n != 1288) return {};
    return {payload + 9, payload[8]};
  }
  if (para == 4) {
    if (n != 1028) return {};
    return {payload + 4, 1024};
  }
  if (para == 16393) {
    if (n != 1288) return {};
    return {payload + 8, 1280};
  }
  if (para == 16400) {
    if (n != 1288) return {};
    const uint32_t length = GigeLoad32(payload);
    if (length > limit || length > 1280) return {};
    return {payload + 8, length};
  }
  if (IsFamily4004(para)) {
    if (n != 1032) return {};
    return {payload + 8, 1024};
  }
  return {payload, n};
}

bool GigeAcceptEvent(uint32_t& last, uint32_t seq, uint32_t evt, const char* sid) {
  if (seq > last) {
    BCAM_LOG_DEBUG("onread", "evt, sid = %s, seq = 0x%08x, evt = 0x%x", sid, seq, evt);
    last = seq;
    return true;
  }
  BCAM_LOG_DEBUG("onread", "evt seq lag, sid = %s, seq = 0x%08x (<= 0x%08x), evt = 0x%x", sid, seq, last, evt);
  return false;
}

}  // namespace bcam
