/*
 * Reads, compares and only then checks the clock, so at least one read happens whatever the limit,
 * and a match that arrives late still passes.
 */
#include "models/chip_id_poll.h"

#include "foundation/log/log.h"
#include "port/clock.h"

namespace bcam {

HRESULT PollChipId(const ChipIdCheck& c, const ChipIdReader& read) {
  const int64_t start = port::NowMs();
  // Stays 0xffff in the time-out log when no read succeeded.
  uint16_t last = 0xffff;
  for (;;) {
    if (c.pauseBeforeRead) port::SleepMs(c.pauseMs);
    uint16_t value = 0;
    const bool ok = read(value) >= 0;
    if (ok) last = value;
    // Does not look at ok, so under the lenient flag even a failed read passes, after one attempt.
    if ((LogFlagsNow() & LOG_LENIENT) && c.passOnLenient) return BRISOMATCAM_S_OK;
    // Only the read value is masked; an expected id with bits outside the mask can never match.
    if (ok && ((value & c.mask) == c.expected || (c.alsoExpected != 0 && (value & c.mask) == c.alsoExpected)))
      return BRISOMATCAM_S_OK;
    const int64_t elapsed = port::NowMs() - start;
    // At exactly limitMs elapsed, the inclusive form stops while the other goes round once more.
    const bool over = c.limitInclusive ? elapsed >= c.limitMs : elapsed > c.limitMs;
    if (ok && c.longForm && LogDebugOn() && !(over && c.quietLast)) {
      if (c.alsoExpected != 0)
        LogPrintf("%s: chipid mismatch, chipid = 0x%04hx, id = 0x%04hx, 0x%04x", c.name, value, c.expected,
                  unsigned(c.alsoExpected));
      else
        LogPrintf("%s: chipid mismatch, chipid = 0x%04hx, id = 0x%04hx", c.name, value, c.expected);
    }
    if (over) break;
    if (!c.pauseBeforeRead) port::SleepMs(c.pauseMs);
    if (c.missPauseMs != 0) port::SleepMs(c.missPauseMs);
  }
  if (LogErrorOn()) {
    if (c.longForm && c.alsoExpected != 0)
      LogPrintf("%s: chipid timeout, chipid = 0x%04hx, id = 0x%04hx, 0x%04x", c.name, last, c.expected,
                unsigned(c.alsoExpected));
    else if (c.longForm)
      LogPrintf("%s: chipid timeout, chipid = 0x%04hx, id = 0x%04hx", c.name, last, c.expected);
    else
      LogPrintf("%s: chipid timeout, chipid = 0x%04hx", c.name, last);
  }
  return kChipIdFailed;
}

}  // namespace bcam
