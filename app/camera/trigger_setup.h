// What triggered capture is made of on the camera side: the trigger-source
// list a model offers (one table, read by the trigger panel for its box and
// by the SDK camera for what an index means), the settings of the I/O lines
// (IOParam) and what the application does with each frame of a sequence.
#pragma once

#include <vector>

// One entry of the trigger-source box: its text id, the SDK's trigger mode
// (BRISOMATCAM_TRIGGER_*), the I/O controller's trigger source (-1: none),
// whether it is the software source.
struct TriggerSourceEntry {
  const char* textId;
  int sdkMode;
  int ioSource;
  bool software;
};

// The model flag bits of triggering.
inline constexpr unsigned long long kModelFlagTriggerSoftware = 1ull << 19;
inline constexpr unsigned long long kModelFlagTriggerExternal = 1ull << 20;

// The entries a model offers, in box order: with I/O lines the five line
// sources (external-trigger flag) and then the software source (software
// flag); without, the software source and then the external trigger.
std::vector<TriggerSourceEntry> TriggerSources(unsigned long long flags, bool ioLines);
// The index of the software source in that list, or -1.
int SoftwareSourceIndex(unsigned long long flags, bool ioLines);

// What happens with each frame of a sequence run.
// A stored value outside the three (an old or hand-edited setting) is kept as read.
enum eTriggerShowMode : int { TRIGGER_SHOW_LIVE = 0, TRIGGER_SHOW_TAB = 1, TRIGGER_SHOW_SAVE = 2 };

// The settings of the I/O lines (times in microseconds; indexes are the
// positions in the trigger options dialog's boxes).
struct IOParam {
  int lineSelect = 0;  // 0 isolated input, 1 isolated output, 2 GPIO0, 3 GPIO1
  int gpioMode = 0;    // 0 input, 1 output
  int reserved = 0;
  int outputInverter = 0;
  int inputActivation = 0;  // 0 rising, 1 falling, 2 high, 3 low
  int debouncerTimeIso = 0;
  int debouncerTimeG0 = 0;
  int triggerDelay = 0;
  int outputMode = 0;
  int strobeDelayMode = 0;
  int strobeDelayTime = 0;
  int strobeDuration = 0;
  int userValue = 0;
  int counterSource = 0;
  int counterValue = 0;
  int pulseSource = 0;
  bool operator==(const IOParam&) const = default;
};

// One IoControl call of an IOParam: (line, type code, value).
struct IoControlCall {
  unsigned line;
  unsigned type;
  int value;
};
// The calls that hand `p` to the camera, in the order the camera takes them.
std::vector<IoControlCall> IoControlCalls(const IOParam& p);
// The counter's reset.
inline constexpr IoControlCall kResetCounterCall = {0, 24, 0};
