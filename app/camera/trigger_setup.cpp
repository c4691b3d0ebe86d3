/*
 * Builds two ordered lists from plain values and calls no device itself. TriggerSources picks
 * table rows by the model's two trigger flags and by whether it has I/O lines, and
 * SoftwareSourceIndex searches that same result, so the index and the list cannot disagree.
 * IoControlCalls turns one IOParam into the calls that carry it.
 */
#include "camera/trigger_setup.h"

#include <array>

#include "brisomatcam.h"

namespace {
// The I/O controller's trigger source of the software trigger.
constexpr int kIoSoftwareSource = 5;

constexpr std::array<TriggerSourceEntry, 5> kLineSources = {{
    {"ids_ioctrlii", BRISOMATCAM_TRIGGER_EXTERNAL, 0, false},
    {"ids_ioctrlg0", BRISOMATCAM_TRIGGER_EXTERNAL, 1, false},
    {"ids_ioctrlg1", BRISOMATCAM_TRIGGER_EXTERNAL, 2, false},
    {"ids_ioctrlco", BRISOMATCAM_TRIGGER_EXTERNAL, 3, false},
    {"ids_ioctrlpw", BRISOMATCAM_TRIGGER_EXTERNAL, 4, false},
}};
constexpr TriggerSourceEntry kLineSoftware = {"ids_sw", BRISOMATCAM_TRIGGER_SOFTWARE, kIoSoftwareSource, true};
constexpr TriggerSourceEntry kSoftware = {"ids_sw", BRISOMATCAM_TRIGGER_SOFTWARE, -1, true};
constexpr TriggerSourceEntry kExternal = {"ids_extrigger", BRISOMATCAM_TRIGGER_EXTERNAL, -1, false};
}  // namespace

std::vector<TriggerSourceEntry> TriggerSources(unsigned long long flags, bool ioLines) {
  std::vector<TriggerSourceEntry> list;
  const bool software = (flags & kModelFlagTriggerSoftware) != 0;
  const bool external = (flags & kModelFlagTriggerExternal) != 0;
  if (ioLines) {
    if (external) list.insert(list.end(), kLineSources.begin(), kLineSources.end());
    // With both flags this row lands at position 5, equal to its ioSource. With the software flag
    // alone it sits at 0 and still carries 5, so a list position cannot stand in for ioSource.
    if (software) list.push_back(kLineSoftware);
  } else {
    if (software) list.push_back(kSoftware);
    if (external) list.push_back(kExternal);
  }
  return list;
}

int SoftwareSourceIndex(unsigned long long flags, bool ioLines) {
  const std::vector<TriggerSourceEntry> list = TriggerSources(flags, ioLines);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].software) return int(i);
  // Reached without the software flag, also when the list is empty.
  return -1;
}

std::vector<IoControlCall> IoControlCalls(const IOParam& p) {
  const unsigned line = unsigned(p.lineSelect);
  return {
      {line, 4, p.gpioMode != 0 ? 1 : 0},
      {line, 8, p.outputInverter},
      {line, 10, p.inputActivation},
      {0, 38, p.strobeDuration},
      {line, 12, p.lineSelect == 2 ? p.debouncerTimeG0 : p.debouncerTimeIso},
      {line, 20, p.counterSource},
      {0, 22, p.counterValue},
      {line, 32, p.outputMode},
      {0, 40, p.userValue},
      {0, 34, p.strobeDelayMode},
      {0, 36, p.strobeDelayTime},
      {0, 16, p.triggerDelay},
      {line, 30, p.pulseSource},
  };
}
