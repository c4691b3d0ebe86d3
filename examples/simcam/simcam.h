// simcam: a simulated colour camera on an emulated USB bus, with any host
// program run against it. simcam.cpp: the command line, the camera and the
// frame watcher; host_bus_<os>.cpp: the bus and the program (RunHost); on
// Windows serve_windows.cpp: the camera inside the program's process.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/road_firmware.h"

namespace bcam::simcam {

// Exit codes of the runner's own failures (a host program's own code is
// passed on; one ended by a signal gives 128 + the signal).
enum : int {
  kExitUsage = 2,        // a bad command line
  kExitRunner = 125,     // the runner failed
  kExitCannotRun = 126,  // the program was found but could not start
  kExitNotFound = 127,   // no such program
};

struct Options {
  std::string modelClass;  // "KORVE06"
  uint16_t productId = 0;
  std::string scene;                    // a PNG file, or empty: the test scene
  std::optional<uint32_t> unplugAfter;  // frames sent before the camera leaves the bus
  std::vector<usbsim::SimBulkFault> faults;
  std::vector<std::string> given;  // the runner's options as given
};

// Parses the runner's options, up to the program's name. Answers -1 with
// `program` the index of the program's name in argv, else the exit code
// (help and lists printed, errors said).
int ParseOptions(int argc, char** argv, Options& options, int& program);

// The camera of the options; null with `error` set when it cannot be made.
std::unique_ptr<test::RoadFirmware> MakeCamera(const Options& options, std::string& error);

// Attaches the camera, runs the program (argv from `program`, null-
// terminated), answers its exit code.
int RunHost(const Options& options, char** program);

// "simcam: " and the text, on the standard error.
void Say(const std::string& text);

// Runs `action` once the firmware has sent `frames` frames, unless it is
// destroyed first (polls the firmware's frame counter every 5 ms).
class FrameWatcher {
 public:
  FrameWatcher(const usbsim::SimFirmware& firmware, uint32_t frames, std::function<void()> action);
  ~FrameWatcher();
  FrameWatcher(const FrameWatcher&) = delete;
  FrameWatcher& operator=(const FrameWatcher&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace bcam::simcam
