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

// The models whose sensor the simulated firmware plays and films, by model
// class: the rows of the simulated cameras with a sensor model.
std::vector<const char*> FilmedModels() {
  std::vector<const char*> out;
  for (const test::SimModel& m : test::kSimModels)
    if (test::SimModelFilms(m)) out.push_back(m.modelClass);
  return out;
}

// Ranges of the sensor's options.
constexpr double kMaxDark = 255, kMaxFixedPattern = 127, kMaxNoise = 64;
constexpr uint32_t kMaxHotPixels = 10000;
constexpr uint32_t kMaxReplugMs = 600000;

// Long options without a letter.
enum : int {
  kOptRaw = 256,
  kOptDark,
  kOptFixedPattern,
  kOptHotPixels,
  kOptListHotPixels,
  kOptNoise,
  kOptSeed,
  kOptReplug,
  kOptGrabber
};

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
      "Attaches a simulated camera to an emulated USB bus and runs PROGRAM against it;\n"
      "ends with PROGRAM's exit code.\n"
      "\n"
      "  -m, --model CLASS        the camera model (default CKORVE06; see --list-models)\n"
      "  -s, --scene FILE.png     the camera films this picture in place of the test scene\n"
      "                           (colour patches); the frame counter stays in the frame's corner\n"
      "      --raw                the scene's samples are the raw samples, whatever the exposure\n"
      "                           and gain (else the sensor model: at the model's default exposure\n"
      "                           and gain the picture comes back in its own colours)\n"
      "      --dark LEVEL         a dark offset of LEVEL (8-bit levels, 0 to 255) on every sample\n"
      "      --fixed-pattern AMP  a fixed offset pattern of up to AMP levels (0 to 127)\n"
      "      --hot-pixels N       N pixels that read full scale (0 to 10000), at seeded places\n"
      "      --list-hot-pixels    list their places for each resolution and end\n"
      "      --noise SIGMA        shot noise and read noise of SIGMA levels (0 to 64)\n"
      "      --seed N             the seed of the pattern, the hot pixels and the noise (default 1)\n"
      "  -u, --unplug-after N     the camera leaves the bus once it has sent N frames\n"
      "      --replug-after MS    and comes back MS milliseconds later (0 to 600000)\n"
      "  -f, --fault KIND@FRAME   a fault in the frame pipe at device frame FRAME (from 0), in\n"
      "                           block 0 or KIND@FRAME.BLOCK; KIND is one of\n",
      out);
  for (const FaultName& f : kFaults) std::fprintf(out, "                             %-9s %s\n", f.name, f.what);
  std::fputs(
      "      --grabber            the camera is a simulated PCIe frame grabber's (channel\n"
      "                           kjpciedrv0, the feature camera FC2000C; Linux, root); of the\n"
      "                           camera options only --raw and --scene apply\n"
      "      --list-models        list the models and what they offer, and end\n"
      "  -h, --help               show this help\n"
      "\n"
      "The emulated bus carries about 23 MB/s: CKORVE06 at 800x600 RAW8 fits it at full rate.\n",
      out);
}

// What a model offers, from its row.
std::string Offers(const ModelRow& row) {
  std::string out = row.model.flag & MODEL_FLAG_MONO ? "mono" : "colour";
  out += row.model.flag & MODEL_FLAG_RAW12   ? ", 8 or 12 bits"
         : row.model.flag & MODEL_FLAG_RAW10 ? ", 8 or 10 bits"
                                             : ", 8 bits";
  if (row.model.flag & MODEL_FLAG_RGB888) out += ", RGB888";
  if (row.model.flag & MODEL_FLAG_BINSKIP) out += ", bin/skip";
  if (row.model.flag & MODEL_FLAG_TEC) out += ", cooler";
  if (row.model.flag & MODEL_FLAG_TRIGGER_SOFTWARE) out += ", trigger";
  return out + "; reference exposure " + std::to_string(row.expo_def) + " us at gain " + std::to_string(row.gain_def);
}

void ListModels() {
  for (const char* cls : FilmedModels()) {
    const VaskcamModelV2* m = ModelOfClass(cls);
    if (m == nullptr) continue;
    std::printf("C%s  %s  0547:%04x ", cls, NarrowName(m->name).c_str(), unsigned(RowOf(m)->pid[0]));
    for (unsigned i = 0; i < m->preview; ++i) std::printf(" %ux%u", m->res[i].width, m->res[i].height);
    std::printf("  %s\n", Offers(*RowOf(m)).c_str());
  }
}

// The hot pixels of each resolution of the model, as the sensor places them.
void ListHotPixels(const Options& o) {
  const VaskcamModelV2* m = ModelOfClass(o.modelClass);
  test::RoadFirmware camera(o.productId);
  const sensormodel::SensorModel model(camera.Spec(o.film));
  for (unsigned i = 0; i < m->preview; ++i) {
    std::printf("%ux%u:", m->res[i].width, m->res[i].height);
    for (const auto& [x, y] : model.HotPixels(m->res[i].width, m->res[i].height)) std::printf(" %u,%u", x, y);
    std::printf("\n");
  }
}

// A number from 0 to `max` (fractions allowed).
bool ParseLevel(const char* text, double max, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno || end == text || *end || !(v >= 0 && v <= max)) return false;
  out = v;
  return true;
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
      {"raw", no_argument, nullptr, kOptRaw},
      {"dark", required_argument, nullptr, kOptDark},
      {"fixed-pattern", required_argument, nullptr, kOptFixedPattern},
      {"hot-pixels", required_argument, nullptr, kOptHotPixels},
      {"list-hot-pixels", no_argument, nullptr, kOptListHotPixels},
      {"noise", required_argument, nullptr, kOptNoise},
      {"seed", required_argument, nullptr, kOptSeed},
      {"unplug-after", required_argument, nullptr, 'u'},
      {"replug-after", required_argument, nullptr, kOptReplug},
      {"fault", required_argument, nullptr, 'f'},
      {"grabber", no_argument, nullptr, kOptGrabber},
      {"list-models", no_argument, nullptr, 'L'},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  std::string modelName = "CKORVE06";
  bool listHot = false;
  std::vector<std::string> usbOnly;  // options given that only the USB camera takes
  opterr = 0;
  optind = 1;
  int c;
  // A value of an option out of its range, said by the option's name.
  auto refuse = [](const char* name, const char* wants) {
    Say(std::string(name) + " wants " + wants + ": " + optarg);
    return int(kExitUsage);
  };
  // '+': the options end at the program's name.
  while ((c = getopt_long(argc, argv, "+:m:s:u:f:h", kLong, nullptr)) != -1) {
    switch (c) {
      case 'm':
        modelName = optarg;
        usbOnly.push_back("--model");
        break;
      case 's':
        o.scene = optarg;
        break;
      case kOptGrabber:
        o.grabber = true;
        break;
      case kOptRaw:
        o.film.raw = true;
        break;
      case kOptDark:
        usbOnly.push_back("--dark");
        if (!ParseLevel(optarg, kMaxDark, o.film.dark)) return refuse("--dark", "a level of 0 to 255");
        break;
      case kOptFixedPattern:
        usbOnly.push_back("--fixed-pattern");
        if (!ParseLevel(optarg, kMaxFixedPattern, o.film.fixedPattern))
          return refuse("--fixed-pattern", "an amplitude of 0 to 127");
        break;
      case kOptHotPixels:
        usbOnly.push_back("--hot-pixels");
        if (!ParseUnsigned(optarg, o.film.hotPixels) || o.film.hotPixels > kMaxHotPixels)
          return refuse("--hot-pixels", "a count of 0 to 10000");
        break;
      case kOptListHotPixels:
        listHot = true;
        break;
      case kOptNoise:
        usbOnly.push_back("--noise");
        if (!ParseLevel(optarg, kMaxNoise, o.film.noise)) return refuse("--noise", "a sigma of 0 to 64");
        break;
      case kOptSeed: {
        usbOnly.push_back("--seed");
        uint32_t seed = 0;
        if (!ParseUnsigned(optarg, seed)) return refuse("--seed", "a number of 0 to 4294967295");
        o.film.seed = seed;
        break;
      }
      case 'u': {
        usbOnly.push_back("--unplug-after");
        uint32_t n = 0;
        if (!ParseUnsigned(optarg, n)) return refuse("--unplug-after", "a frame count");
        o.unplugAfter = n;
        break;
      }
      case kOptReplug: {
        uint32_t ms = 0;
        if (!ParseUnsigned(optarg, ms) || ms > kMaxReplugMs)
          return refuse("--replug-after", "milliseconds of 0 to 600000");
        o.replugAfterMs = ms;
        break;
      }
      case 'f': {
        usbOnly.push_back("--fault");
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
  if (o.replugAfterMs && !o.unplugAfter) return Say("--replug-after needs --unplug-after"), kExitUsage;
  if (o.grabber) {
#if defined(_WIN32)
    return Say("--grabber runs on Linux only"), kExitUsage;
#endif
    if (!usbOnly.empty()) return Say("--grabber takes no " + usbOnly.front() + " (see --help)"), kExitUsage;
    if (listHot) return Say("--grabber takes no --list-hot-pixels (see --help)"), kExitUsage;
  } else {
    std::string cls = Upper(modelName);
    if (cls.size() > 1 && cls[0] == 'C' && ModelOfClass(cls) == nullptr) cls.erase(0, 1);
    const VaskcamModelV2* model = nullptr;
    for (const char* known : FilmedModels())
      if (cls == known) model = ModelOfClass(known);
    if (model == nullptr) return Say("no simulated model " + modelName + " (see --list-models)"), kExitUsage;
    o.modelClass = cls;
    o.productId = RowOf(model)->pid[0];
    if (listHot) {
      ListHotPixels(o);
      return 0;
    }
  }
  if (optind >= argc) return Say("no program to run (simcam [options] -- PROGRAM [ARGUMENTS...])"), kExitUsage;
  o.given.assign(argv + 1, argv + optind);
  if (!o.given.empty() && o.given.back() == "--") o.given.pop_back();
  program = optind;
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
  if (!camera->Film(o.film)) {
    error = "no sensor model for C" + o.modelClass;
    return nullptr;
  }
  for (const usbsim::SimBulkFault& f : o.faults) camera->firmware->AddFault(f);
  return camera;
}

PlugSchedule::PlugSchedule(const usbsim::SimFirmware& firmware, uint32_t frames, std::function<void()> unplug,
                           std::optional<uint32_t> replugMs, std::function<void()> replug)
    : thread_([this, &firmware, frames, unplug = std::move(unplug), replugMs, replug = std::move(replug)] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_ && firmware.CurrentFrame() < frames) cv_.wait_for(lock, std::chrono::milliseconds(5));
        if (done_) return;
        lock.unlock();
        unplug();
        if (!replugMs || !replug) return;
        lock.lock();
        if (cv_.wait_for(lock, std::chrono::milliseconds(*replugMs), [this] { return done_; })) return;
        lock.unlock();
        replug();
      }) {}

PlugSchedule::~PlugSchedule() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

}  // namespace bcam::simcam
