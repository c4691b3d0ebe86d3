// The device checks of an open: readiness with the session value, then the
// 16-byte answer of the maker's mixing routine. The C2630 family uses its own
// readiness words and mixing routine.
#include <cstring>
#include <random>

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/device/cusb.h"
#include "usb/transport/protocol_constants.h"

namespace bcam {

namespace {

using namespace usbproto;

constexpr int64_t kCheckLimitMs = 2000;
constexpr int64_t kCheckPauseMs = 200;
constexpr int64_t kCheckSettleMs = 10;

uint32_t ClockSeed() { return uint32_t(port::NowNs()); }

uint8_t Rotl8(uint8_t v, unsigned n) { return n ? uint8_t((v << n) | (v >> (8 - n))) : v; }
uint16_t Rotl16(uint16_t v, unsigned n) { return uint16_t((v << n) | (v >> (16 - n))); }

void MixPlain(const uint8_t in[16], uint8_t out[16]) {
  uint8_t cur[16];
  std::memcpy(cur, in, 16);
  for (int pass = 0; pass < 2; ++pass) {
    uint8_t sum = 0;
    for (int i = 0; i < 16; ++i) sum = uint8_t(sum + cur[i]);
    const uint8_t d = uint8_t(kMixSalt[pass] ^ sum);
    uint8_t next[16];
    for (int i = 0; i < 16; ++i)
      next[kMixPermutation[i]] =
          uint8_t(Rotl8(uint8_t(cur[i] ^ kMixMask[pass][i] ^ d), unsigned(i & 7)) + i * kMixStep);
    std::memcpy(cur, next, 16);
  }
  std::memcpy(out, cur, 16);
}

void Mix2630(const uint8_t in[16], uint8_t out[16]) {
  uint8_t key[17];
  for (int i = 0; i < 17; ++i) key[i] = uint8_t(kC2630KeySeed[i] ^ uint8_t(i * 0x35 + 0x11));
  for (int i = 0; i < 16; ++i) out[i] = uint8_t((in[(i * 5 + 3) & 15] ^ key[i]) + key[16] + i);
  for (int i = 1; i < 16; ++i) out[i] = uint8_t(out[i] ^ out[(i + 15) & 15]);
}

// Draws a request code from `codes` less the `reserved` ones; the first
// allowed code with the verbose log bit.
uint8_t DrawCode(const uint8_t* codes, size_t n, const uint8_t* reserved, size_t nReserved) {
  uint8_t allowed[32];
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    bool skip = false;
    for (size_t r = 0; r < nReserved; ++r) skip |= codes[i] == reserved[r];
    if (!skip) allowed[count++] = codes[i];
  }
  if (LogFlagsNow() & LOG_VERBOSE) return allowed[0];
  std::mt19937 rng(ClockSeed());
  return allowed[rng() % count];
}

}  // namespace

HRESULT CUsb::bCheckSelf() { return c2630_ ? bCheckSelf2630() : bCheckSelfPlain(); }
HRESULT CUsb::bCheckCRC() { return c2630_ ? bCheckCRC2630() : bCheckCRCPlain(); }

HRESULT CUsb::bCheckSelfPlain() {
  const int64_t start = port::NowMs();
  for (;;) {
    uint8_t answer[2] = {};
    uint32_t got = 0;
    const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_CHECK_SELF, session_, 0}, answer, 2, &got, true);
    if (hr < 0) return hr;
    if (got >= 1 && answer[0] == kCheckSelfReady) {
      port::SleepMs(kCheckSettleMs);
      return BRISOMATCAM_S_OK;
    }
    if (port::NowMs() - start >= kCheckLimitMs) {
      BCAM_LOG_ERROR("bCheckSelf", "fail");
      return BRISOMATCAM_E_ACCESSDENIED;
    }
    port::SleepMs(kCheckPauseMs);
  }
}

HRESULT CUsb::bCheckSelf2630() {
  std::mt19937 rng(ClockSeed());
  const uint16_t challenge = uint16_t(rng());
  const uint16_t want0 = uint16_t(Rotl16(uint16_t(challenge ^ kC2630Word0Mask), 5) ^ session_);
  const uint16_t want1 = uint16_t(uint16_t(challenge + session_) ^ kC2630Word1Mask);
  const int64_t start = port::NowMs();
  for (;;) {
    uint8_t a[4] = {};
    uint32_t got = 0;
    const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_CHECK_SELF, session_, challenge}, a, 4, &got, true);
    if (hr < 0) return hr;
    if (got == 4 && uint16_t(a[0] | (a[1] << 8)) == want0 && uint16_t(a[2] | (a[3] << 8)) == want1) {
      port::SleepMs(kCheckSettleMs);
      return BRISOMATCAM_S_OK;
    }
    if (port::NowMs() - start >= kCheckLimitMs) return BRISOMATCAM_E_ACCESSDENIED;
    port::SleepMs(kCheckPauseMs);
  }
}

HRESULT CUsb::bWriteChallenge(const uint8_t* bytes, uint32_t length) {
  const uint8_t code = c2630_ ? DrawCode(kChallengeCodes, 32, kC2630ReservedChallengeCodes, 4)
                              : DrawCode(kChallengeCodes, 32, nullptr, 0);
  return VenReq(UsbRequest{USB_OUT, code, 0, 0}, const_cast<uint8_t*>(bytes), length, nullptr, true);
}

namespace {

HRESULT RunAnswerCheck(CUsb& usb, void (*mix)(const uint8_t*, uint8_t*)) {
  std::mt19937 rng(ClockSeed());
  uint8_t challenge[16];
  for (auto& b : challenge) b = uint8_t(rng());
  uint8_t expected[16];
  mix(challenge, expected);
  HRESULT hr = usb.bWriteChallenge(challenge, 16);
  if (hr < 0) return hr;
  uint8_t answer[16] = {};
  const uint8_t code = DrawCode(kAnswerCodes, 32, &kReservedAnswerCode, 1);
  hr = usb.VenReq(UsbRequest{USB_IN, code, 0, 0}, answer, 16, nullptr, true);
  if (hr < 0) return hr;
  if (std::memcmp(answer, expected, 8) != 0 || std::memcmp(answer + 8, expected + 8, 8) != 0) {
    BCAM_LOG_ERROR("bCheckCRC", "fail");
    return BRISOMATCAM_E_CRC;
  }
  return BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT CUsb::bCheckCRCPlain() { return RunAnswerCheck(*this, MixPlain); }
HRESULT CUsb::bCheckCRC2630() { return RunAnswerCheck(*this, Mix2630); }

}  // namespace bcam
