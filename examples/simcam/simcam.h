// simcam: a simulated camera on an emulated USB bus, with any host program
// run against it. simcam.cpp: the command line, the camera and the plug
// schedule; host_bus_<os>.cpp: the bus and the program (RunHost); on
// Windows serve_windows.cpp: the camera inside the program's process.
//
// The camera films its scene through the sensor model (peers/sensor_model):
// the scene covers the sensor, the window takes its part, exposure and gain
// act on it, and the model's default look brings the scene back in its own
// colours at the reference exposure (the model's default time and gain);
// --raw sends the scene's samples as the raw samples instead. With
// --grabber (Linux) the camera is instead the simulated feature camera
// behind a simulated PCIe frame grabber (host_grabber_linux.cpp).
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
  std::string scene;                      // a PNG file, or empty: the test scene
  std::optional<uint32_t> unplugAfter;    // frames sent before the camera leaves the bus
  std::optional<uint32_t> replugAfterMs;  // then the time until it comes back
  std::vector<usbsim::SimBulkFault> faults;
  test::FilmOptions film;
  bool grabber = false;            // the PCIe grabber's camera in place of the USB camera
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

// The PCIe grabber's camera and the program (Linux; needs root).
int RunGrabberHost(const Options& options, char** program);

// The program (argv, null-terminated) as a child process with `preload` as
// its LD_PRELOAD; -1 when it cannot be started (said). Linux.
int StartProgram(char** program, const std::string& preload);
// Waits for the child started so, passing terminations on; its exit code
// as a shell gives it.
int WaitProgram(int child);
// LD_PRELOAD with the emulated bus's library first (Linux).
std::string BusPreload();

// Before anything else: on Linux the runner itself runs with the emulated
// bus's preload library in front (it re-executes itself once with it), so
// that the bus's events reach the program's USB library as the kernel's do;
// elsewhere nothing. Answers only when nothing had to change (or the
// re-execution failed, which it says).
void EnterBus(char** argv);

// "simcam: " and the text, on the standard error.
void Say(const std::string& text);

// The plug schedule of a camera: runs `unplug` once the firmware has sent
// `frames` frames and then, when `replugMs` is set, `replug` that many
// milliseconds later, unless it is destroyed first (it polls the frame
// counter every 5 ms). The actions run on its own thread.
class PlugSchedule {
 public:
  PlugSchedule(const usbsim::SimFirmware& firmware, uint32_t frames, std::function<void()> unplug,
               std::optional<uint32_t> replugMs = std::nullopt, std::function<void()> replug = {});
  ~PlugSchedule();
  PlugSchedule(const PlugSchedule&) = delete;
  PlugSchedule& operator=(const PlugSchedule&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace bcam::simcam
