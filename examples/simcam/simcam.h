// simcam: a simulated colour camera on an emulated USB bus, with any host
// program run against it (simcam.cpp: the command line and the camera;
// host_bus_<os>.cpp: the bus and the program).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/road_firmware.h"

namespace bcam::simcam {

// Exit codes of the runner's own failures (a host program's own code is
// passed on; one ended by a signal gives 128 + the signal).
enum : int {
  kExitRunner = 125,       // the runner failed
  kExitCannotRun = 126,    // the program was found but could not start
  kExitNotFound = 127,     // no such program
};

struct HostRun {
  test::RoadFirmware* camera = nullptr;
  std::string modelClass;                 // "KORVE06"
  std::optional<uint32_t> unplugAfter;    // frames sent before the camera leaves the bus
  char** program = nullptr;               // the host's command line, null-terminated
};

// Attaches the camera, runs the program, answers its exit code.
int RunOnBus(const HostRun& run);

// "simcam: " and the text, on the standard error.
void Say(const std::string& text);

}  // namespace bcam::simcam
