// The runner on Linux: the camera on a umockdev testbed, the host program a
// child process with umockdev's preload library in front, so that its
// libusb finds the emulated bus; its ioctls reach the camera through the
// testbed's socket, answered on the testbed's thread in this process. The
// runner runs with the same preload library (EnterBus), which the
// testbed's events need to find their device.
//
// The bus claims interfaces exclusively, as the kernel does: a second
// opener of the camera (another program, or a replug of a camera the
// program holds open) is told the device is busy. A camera unplugged by the
// plug schedule leaves as a real one does (the "remove" event, then the
// device); one plugged back in is a fresh camera of the same options at the
// same place on the bus, so it keeps its id.
//
// Threads: the main thread waits for the child; the plug schedule (when
// asked for) unplugs and replugs the device; the testbed's thread answers
// the ioctls.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "peers/umockdev/umockdev_camera.h"
#include "simcam.h"

namespace bcam::simcam {

namespace {

constexpr const char* kPreload = "libumockdev-preload.so.0";

pid_t g_child = -1;

void ForwardSignal(int sig) {
  if (g_child > 0) kill(g_child, sig);
}

// The child's exit code as a shell gives it.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kExitRunner;
}

bool Preloaded() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, kPreload) != nullptr;
}

// LD_PRELOAD with the bus's library first.
std::string WithPreload() {
  std::string preload = kPreload;
  if (const char* more = std::getenv("LD_PRELOAD"); more != nullptr && *more) preload += std::string(":") + more;
  return preload;
}

}  // namespace

std::string BusPreload() { return Preloaded() ? std::string(std::getenv("LD_PRELOAD")) : WithPreload(); }

void EnterBus(char** argv) {
  if (Preloaded()) return;
  setenv("LD_PRELOAD", WithPreload().c_str(), 1);
  execv("/proc/self/exe", argv);
  Say(std::string("cannot run with the emulated bus's library: ") + std::strerror(errno));
}

int StartProgram(char** program, const std::string& preload) {
  const pid_t child = fork();
  if (child < 0) {
    Say(std::string("cannot start a process: ") + std::strerror(errno));
    return -1;
  }
  if (child == 0) {
    setenv("LD_PRELOAD", preload.c_str(), 1);
    execvp(program[0], program);
    const int e = errno;
    std::fprintf(stderr, "simcam: cannot run %s: %s\n", program[0], std::strerror(e));
    _exit(e == ENOENT ? kExitNotFound : kExitCannotRun);
  }
  // Interrupts from the terminal reach the program as well; the runner
  // waits for it to end, and passes a termination on.
  g_child = child;
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  signal(SIGTERM, ForwardSignal);
  signal(SIGHUP, ForwardSignal);
  return child;
}

int WaitProgram(int child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      Say(std::string("cannot wait for the program: ") + std::strerror(errno));
      return kExitRunner;
    }
  }
  return ExitCodeOf(status);
}

int RunHost(const Options& options, char** program) {
#if defined(BCAM_SIMCAM_GRABBER)
  if (options.grabber) return RunGrabberHost(options, program);
#else
  if (options.grabber) return Say("--grabber is not built here (it needs libfuse3)"), kExitUsage;
#endif
  std::string error;
  const std::unique_ptr<test::RoadFirmware> camera = MakeCamera(options, error);
  if (!camera) return Say(error), kExitUsage;
  // The device's descriptor carries the firmware's revision: a camera's
  // command set follows it.
  const libusbtest::EmulatedDevice device{1, 3, 7, 0x0547, options.productId, camera->firmware->Info().bcdDevice};
  std::unique_ptr<libusbtest::UmockdevCamera> bus;
  std::string syspath;
  std::unique_ptr<test::RoadFirmware> replugged;  // the camera plugged back in
  try {
    bus = std::make_unique<libusbtest::UmockdevCamera>();
    bus->SetClaimExclusive(true);
    syspath = bus->Add(device, camera->firmware);
  } catch (const std::exception& e) {
    Say(std::string("cannot make the emulated bus: ") + e.what());
    return kExitRunner;
  }
  char id[64];
  std::snprintf(id, sizeof id, "kj-%u-%u-%u-%04x-%04x", device.bus, device.port, device.address, device.vendorId,
                device.productId);
  std::printf("simcam: simulated C%s on the emulated USB bus, id %s\n", options.modelClass.c_str(), id);
  std::fflush(stdout);

  const int child = StartProgram(program, BusPreload());
  if (child < 0) return kExitRunner;
  int code = kExitRunner;
  {
    // The camera stops answering and leaves the bus with its remove event;
    // a fresh one comes back at the same place.
    std::optional<PlugSchedule> plug;
    if (options.unplugAfter)
      plug.emplace(
          *camera->firmware, *options.unplugAfter,
          [&] {
            bus->Unplug(syspath);
            Say("the camera left the bus after " + std::to_string(*options.unplugAfter) + " frames");
          },
          options.replugAfterMs,
          [&] {
            std::string why;
            replugged = MakeCamera(options, why);
            if (!replugged) return Say("cannot make the camera again: " + why);
            try {
              bus->Add(device, replugged->firmware);
            } catch (const std::exception& e) {
              return Say(std::string("cannot plug the camera back in: ") + e.what());
            }
            Say("the camera is back on the bus");
          });
    code = WaitProgram(child);
  }
  return code;
}

}  // namespace bcam::simcam
