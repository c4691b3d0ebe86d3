// The GigE settings as connections and stream engines apply them.
#include "gige/net/settings.h"

#include <algorithm>
#include <cstdint>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "gige/wire/wire.h"

namespace bcam {

// Read at every call, so a change of the flag also affects time-outs and limits computed later for
// existing connections.
bool GigeLenient() { return (LogFlagsNow() & LOG_LENIENT) != 0; }

uint16_t GigeControlTimeoutMs() {
  const uint16_t t = Settings().GvcpTimeout;
  return t != 0 ? t : kGigeDefaultTimeoutMs;
}

uint16_t GigeControlRetry() {
  const uint16_t r = Settings().GvcpRetry;
  return r >= 2 ? r : kGigeDefaultRetry;
}

uint32_t GigeCommandTimeoutMs(uint32_t extraMs, uint16_t timeoutMs) {
  return (extraMs + timeoutMs) * (GigeLenient() ? 2u : 1u);
}

uint32_t GigeRetryLimit(uint16_t retry) { return uint32_t(retry) * (GigeLenient() ? 2u : 1u); }

uint32_t GigeWaitTimeMs(uint16_t retry, uint32_t commandTimeoutMs) {
  // `commandTimeoutMs` comes in already doubled in lenient mode, so both factors grow: the
  // defaults give 4 x 15 + 15 = 75 ms, lenient 8 x 30 + 15 = 255 ms.
  return GigeRetryLimit(retry) * commandTimeoutMs + kGigeWaitSlackMs;
}

uint16_t GigeCommandCopies(uint32_t para, bool cameraTakesCopies) {
  const uint16_t trigger = Settings().GvcpResendTrigger;
  return para == GIGE_PARA_RESEND_TRIGGER && cameraTakesCopies && trigger >= 2 ? trigger : 1;
}

uint32_t GigeStallLimitMs() { return Settings().GvspBlock + kGigeStallBaseMs; }

bool GigeStallDisconnects() { return Settings().GvspBlock == 0; }

uint32_t GigeDefaultWaitPercent() { return Settings().GvspWaitPercent; }

uint32_t GigeForwardLostWindow() { return Settings().GvspForwardLost; }

bool GigeCatchup() { return Settings().GvspCatchup; }

int32_t GigeProgressTick(uint32_t fsize, uint32_t dsize) {
  // Widened to 64 bits so that negating the smallest 32-bit value cannot overflow.
  const int64_t setting = Settings().GvspTick01ms;
  if (setting < 0) return int32_t(std::min<int64_t>(-setting, INT32_MAX));
  if (dsize == 0) return 1;
  // Both divisions round down: 1,000,000 bytes in packets of 1,400 are 714, and 714 / 100 gives 7.
  // Frames under 100 packets would give 0 and are raised to 1.
  const int64_t tick = int64_t(fsize / dsize) / (setting != 0 ? setting : 100);
  return int32_t(std::clamp<int64_t>(tick, 1, INT32_MAX));
}

bool GigeWifiAllowed(std::string_view options) {
  if (Settings().SupportWifi) return true;
  while (!options.empty()) {
    const size_t semi = options.find(';');
    // Words must match exactly, including case and spaces: "a;wifi" matches, "a; wifi" does not.
    if (options.substr(0, semi) == "wifi") return true;
    // The last word has no separator; npos + 1 would wrap to 0 and the loop would never advance.
    if (semi == std::string_view::npos) break;
    options.remove_prefix(semi + 1);
  }
  return false;
}

}  // namespace bcam
