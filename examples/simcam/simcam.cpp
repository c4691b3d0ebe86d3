// The command line of the simulated-camera runner and the camera it builds.
#include "simcam.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image_scene.h"

namespace bcam::simcam {

namespace {

// The models whose sensor the simulated firmware plays, by model class.
constexpr const char* kModels[] = {"KORVE06", "KORVE07", "KORVE08"};

// Frame-pipe faults by name.
struct FaultName {
  const char* name;
  usbsim::SimFaultKind kind;
  const char* what;
};
constexpr FaultName kFaults[] = {
    {"refuse", usbsim::SimFaultKind::RefuseBlock, "a zero-length block in place of the block"},
    {"short", usbsim::SimFaultKind::ShortBlock, "the block one byte short"},
    {"stall", usbsim::SimFaultKind::Stall, "the frame pipe stalls"},
    {"nopacket", usbsim::SimFaultKind::NoPacket, "nothing comes until the pipe is reset"},
    {"gone", usbsim::SimFaultKind::Gone, "the device stops answering"},
};

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string NarrowName(const BrisomatcamChar* text) {
  std::string out;
  for (; *text; ++text) out.push_back(char(*text));
  return out;
}

const VaskcamModelV2* ModelOfClass(const std::string& cls) {
  for (const VaskcamModelV2** m = ModelList(); *m; ++m)
    if (RowOf(*m)->model_class != nullptr && cls == RowOf(*m)->model_class) return *m;
  return nullptr;
}

void Usage(FILE* out) {
  std::fputs(
      "Usage: simcam [options] -- PROGRAM [ARGUMENTS...]\n"
      "Attaches a simulated colour camera to an emulated USB bus and runs PROGRAM against it;\n"
      "ends with PROGRAM's exit code.\n"
      "\n"
      "  -m, --model CLASS        the camera model (default CKORVE06; see --list-models)\n"
      "  -s, --scene FILE.png     the camera films this picture, scaled to each frame, in place\n"
      "                           of the test scene (colour patches); the frame counter stays\n"
      "  -u, --unplug-after N     the camera leaves the bus once it has sent N frames\n"
      "  -f, --fault KIND@FRAME   a fault in the frame pipe at device frame FRAME (from 0), in\n"
      "                           block 0 or KIND@FRAME.BLOCK; KIND is one of\n",
      out);
  for (const FaultName& f : kFaults) std::fprintf(out, "                             %-9s %s\n", f.name, f.what);
  std::fputs(
      "      --list-models        list the models and end\n"
      "  -h, --help               show this help\n"
      "\n"
      "The emulated bus carries about 23 MB/s: CKORVE06 at 800x600 RAW8 fits it at full rate.\n",
      out);
}

void ListModels() {
  for (const char* cls : kModels) {
    const VaskcamModelV2* m = ModelOfClass(cls);
    if (m == nullptr) continue;
    std::printf("C%s  %s  0547:%04x ", cls, NarrowName(m->name).c_str(), unsigned(RowOf(m)->pid[0]));
    for (unsigned i = 0; i < m->preview; ++i) std::printf(" %ux%u", m->res[i].width, m->res[i].height);
    std::printf("\n");
  }
}

bool ParseUnsigned(const char* text, uint32_t& out) {
  char* end = nullptr;
  errno = 0;
  const unsigned long v = std::strtoul(text, &end, 10);
  if (errno || end == text || *end || text[0] == '-' || v > 0xFFFFFFFFul) return false;
  out = uint32_t(v);
  return true;
}

// KIND@FRAME or KIND@FRAME.BLOCK.
bool ParseFault(const std::string& text, usbsim::SimBulkFault& out) {
  const size_t at = text.find('@');
  if (at == std::string::npos) return false;
  const std::string kind = text.substr(0, at), where = text.substr(at + 1);
  const size_t dot = where.find('.');
  out.block = 0;
  if (!ParseUnsigned(where.substr(0, dot).c_str(), out.frame)) return false;
  if (dot != std::string::npos && !ParseUnsigned(where.substr(dot + 1).c_str(), out.block)) return false;
  for (const FaultName& f : kFaults)
    if (kind == f.name) {
      out.kind = f.kind;
      return true;
    }
  return false;
}

}  // namespace

void Say(const std::string& text) {
  std::fprintf(stderr, "simcam: %s\n", text.c_str());
  std::fflush(stderr);
}

int ParseOptions(int argc, char** argv, Options& o, int& program) {
  static const option kLong[] = {
      {"model", required_argument, nullptr, 'm'},
      {"scene", required_argument, nullptr, 's'},
      {"unplug-after", required_argument, nullptr, 'u'},
      {"fault", required_argument, nullptr, 'f'},
      {"list-models", no_argument, nullptr, 'L'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  std::string modelName = "CKORVE06";
  opterr = 0;
  optind = 1;
  int c;
  // '+': the options end at the program's name.
  while ((c = getopt_long(argc, argv, "+:m:s:u:f:h", kLong, nullptr)) != -1) {
    switch (c) {
      case 'm':
        modelName = optarg;
        break;
      case 's':
        o.scene = optarg;
        break;
      case 'u': {
        uint32_t n = 0;
        if (!ParseUnsigned(optarg, n))
          return Say(std::string("--unplug-after wants a frame count: ") + optarg), kExitUsage;
        o.unplugAfter = n;
        break;
      }
      case 'f': {
        usbsim::SimBulkFault fault{};
        if (!ParseFault(optarg, fault))
          return Say(std::string("--fault wants KIND@FRAME[.BLOCK]: ") + optarg), kExitUsage;
        o.faults.push_back(fault);
        break;
      }
      case 'L':
        ListModels();
        return 0;
      case 'h':
        Usage(stdout);
        return 0;
      case ':':
        return Say(std::string(argv[optind - 1]) + " wants a value (see --help)"), kExitUsage;
      default:
        return Say(std::string("unknown option ") + argv[optind - 1] + " (see --help)"), kExitUsage;
    }
  }
  if (optind >= argc) return Say("no program to run (simcam [options] -- PROGRAM [ARGUMENTS...])"), kExitUsage;
  o.given.assign(argv + 1, argv + optind);
  if (!o.given.empty() && o.given.back() == "--") o.given.pop_back();
  program = optind;

  std::string cls = Upper(modelName);
  if (cls.size() > 1 && cls[0] == 'C' && ModelOfClass(cls) == nullptr) cls.erase(0, 1);
  const VaskcamModelV2* model = nullptr;
  for (const char* known : kModels)
    if (cls == known) model = ModelOfClass(known);
  if (model == nullptr) return Say("no simulated model " + modelName + " (see --list-models)"), kExitUsage;
  o.modelClass = cls;
  o.productId = RowOf(model)->pid[0];
  return -1;
}

std::unique_ptr<test::RoadFirmware> MakeCamera(const Options& o, std::string& error) {
  auto camera = std::make_unique<test::RoadFirmware>(o.productId);
  if (camera->model == nullptr) {
    error = "the model table lacks C" + o.modelClass;
    return nullptr;
  }
  if (!o.scene.empty()) {
    Picture picture;
    if (!ReadPng(o.scene, picture, error)) {
      error = "cannot read " + o.scene + ": " + error;
      return nullptr;
    }
    camera->SetScene(std::make_shared<ImageScene>(RowOf(camera->model)->bayer, std::move(picture)));
  }
  for (const usbsim::SimBulkFault& f : o.faults) camera->firmware->AddFault(f);
  return camera;
}

FrameWatcher::FrameWatcher(const usbsim::SimFirmware& firmware, uint32_t frames, std::function<void()> action)
    : thread_([this, &firmware, frames, action = std::move(action)] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
          if (firmware.CurrentFrame() >= frames) {
            action();
            return;
          }
          cv_.wait_for(lock, std::chrono::milliseconds(5));
        }
      }) {}

FrameWatcher::~FrameWatcher() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

}  // namespace bcam::simcam
