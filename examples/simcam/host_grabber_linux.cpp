// The runner's PCIe grabber on Linux (--grabber): the simulated grabber with
// the simulated feature camera behind its channel kjpciedrv0, presented as
// the driver presents its files:
//   - the register file /dev/kjpciedrv0_user, a node of a umockdev testbed
//     (the program's preload library shows it as a character device); the
//     program maps it, and the grabber answers in the same window from a
//     thread of the runner's;
//   - the stream file /dev/kjpciedrv0_c2h_0, a link in the testbed's /dev to
//     the file "c2h_0" of a FUSE file system that the runner mounts in a
//     mount namespace of its own (so the mount goes with the runner): each
//     read gives one frame of the camera while the grabber streams.
// Needs root (the namespace and the mount).
//
// Threads: the main thread waits for the program; the window's responder
// answers the register exchanges; the FUSE loop serves the stream file.
#include <sched.h>
#include <sys/mount.h>
#include <umockdev.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "peers/pcie_sim/fuse_host.h"
#include "peers/pcie_sim/grabber_sim.h"
#include "peers/pcie_sim/sim_areas.h"
#include "peers/pcie_sim/window_responder.h"
#include "image_scene.h"
#include "simcam.h"

namespace bcam::simcam {

namespace {

constexpr const char* kChannel = "kjpciedrv0";
constexpr uint8_t kBayer = 1;  // the feature camera's mosaic

std::string DescriptionZip() {
  std::ifstream in(BCAM_FEATURE_CAM_ZIP, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream file's mount point, removed again at the end.
struct MountDir {
  char path[32] = "/tmp/simcam_grabber_XXXXXX";
  bool made = false;
  MountDir() { made = mkdtemp(path) != nullptr; }
  ~MountDir() {
    if (made) rmdir(path);
  }
};

struct Testbed {
  UMockdevTestbed* bed = umockdev_testbed_new();
  ~Testbed() { g_object_unref(bed); }
  std::string Root() const {
    gchar* root = umockdev_testbed_get_root_dir(bed);
    std::string out = root;
    g_free(root);
    return out;
  }
};

}  // namespace

int RunGrabberHost(const Options& options, char** program) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Say(std::string("--grabber needs a mount namespace of its own (run it as root): ") + std::strerror(errno)),
           kExitRunner;
  const std::string zip = DescriptionZip();
  if (zip.empty()) return Say(std::string("cannot read the camera's description ") + BCAM_FEATURE_CAM_ZIP), kExitRunner;
  pciesim::GrabberSim grabber(zip, options.film.raw);
  // The test scene in 8-bit samples (the camera's format at the SDK's
  // defaults), or the user's picture.
  std::shared_ptr<const usbsim::SimScene> scene = std::make_shared<usbsim::SimScene>(kBayer, 8);
  if (!options.scene.empty()) {
    Picture picture;
    std::string why;
    if (!ReadPng(options.scene, picture, why)) return Say("cannot read " + options.scene + ": " + why), kExitUsage;
    scene = std::make_shared<ImageScene>(kBayer, std::move(picture));
  }
  grabber.SetScene(scene);
  pciesim::SimAreas areas(grabber);
  MountDir dir;
  if (!dir.made) return Say(std::string("cannot make a directory: ") + std::strerror(errno)), kExitRunner;
  // Mounted before the testbed exists: the FUSE device is the system's.
  pciesim::FuseHost stream(areas, dir.path);
  if (!stream.Error().empty()) return Say("cannot serve the stream file: " + stream.Error()), kExitRunner;

  Testbed testbed;
  const std::string record = std::string("P: /devices/kjpcie0\nN: ") + kChannel +
                             "_user=" + std::string(2 * pciesim::kAreaBytes, '0') + "\nE: SUBSYSTEM=kjpcie\n";
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed.bed, record.c_str(), &error)) {
    Say(std::string("cannot make the register file: ") + (error != nullptr ? error->message : "?"));
    if (error != nullptr) g_error_free(error);
    return kExitRunner;
  }
  const std::string devDir = testbed.Root() + "/dev/";
  pciesim::WindowResponder window(grabber, devDir + kChannel + "_user");
  if (!window.Error().empty()) return Say("cannot answer in the register window: " + window.Error()), kExitRunner;
  const std::string streamFile = std::string(dir.path) + "/c2h_0";
  if (symlink(streamFile.c_str(), (devDir + kChannel + "_c2h_0").c_str()) != 0)
    return Say(std::string("cannot link the stream file: ") + std::strerror(errno)), kExitRunner;

  std::printf("simcam: simulated FC2000C behind the PCIe grabber's channel %s, id |%s\n", kChannel, kChannel);
  std::fflush(stdout);
  const int child = StartProgram(program, BusPreload());
  if (child < 0) return kExitRunner;
  return WaitProgram(child);
}

}  // namespace bcam::simcam
