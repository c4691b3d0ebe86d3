// The namespaces, veth pairs and loss rules of the GigE test network.
#include "peers/gige_sim/net_bench.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

extern char** environ;

namespace bcam::gigesim {

namespace {

namespace fs = std::filesystem;

// Starts the name of each namespace made here; SweepStale finds leftovers by it, so makers and
// sweep must share it.
constexpr const char* kPrefix = "bcamgige-";

// Collects bytes until end of file. An interrupted read is retried; another error ends the loop
// and returns what has arrived so far.
std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return out;
}

// Identifies a namespace by the device and inode of its /proc file. An unknown id equals nothing,
// not even another unknown one, so a failed lookup can't pass as a match; callers that need
// certainty test `known` themselves.
struct NamespaceId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
  bool operator==(const NamespaceId& o) const { return known && o.known && dev == o.dev && ino == o.ino; }
};

// stat follows the /proc link to the namespace object, so two paths to one namespace give equal
// ids.
NamespaceId NamespaceOf(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) return NamespaceId{};
  return NamespaceId{st.st_dev, st.st_ino, true};
}

// The namespace the program started in, taken while it loads (on its first
// thread, before any test moves a thread): the machine's own, seen from
// here.
const NamespaceId g_startNamespace = NamespaceOf("/proc/self/ns/net");

// The interfaces of the calling thread's namespace that are neither the
// loopback nor a veth, from `ip -d -o link show` (a child process starts in
// the namespace of the thread that starts it; the link kind is shown by the
// details and needs no ioctl an emulator might not carry).
std::vector<std::string> OtherInterfaces(std::string& error) {
  std::string out;
  if (RunProgram({"ip", "-d", "-o", "link", "show"}, &out) != 0) {
    error = "cannot list the interfaces: " + out;
    return {};
  }
  std::vector<std::string> others;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    start = end + 1;
    // One interface a line, "<index>: <name>...". Other lines are ip's
    // own messages (such as "Error: Peer netns reference is invalid.",
    // printed while another process removes a namespace), no interface.
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const size_t a = line.find(": ");
    if (a == std::string::npos) continue;
    // The name ends at ':' or, for a veth, at the '@' before its peer: "5: h0@if4: ..." gives
    // "h0".
    const size_t b = line.find_first_of(":@", a + 2);
    const std::string name = line.substr(a + 2, b - a - 2);
    if (name != "lo" && line.find(" veth ") == std::string::npos) others.push_back(name);
  }
  return others;
}

// The socket serves just to carry the ioctl. The name is looked up in the calling thread's
// namespace, so the caller must have entered the right one. Answers an empty string on failure.
std::string MacOf(const char* name) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return std::string();
  ifreq req{};
  std::snprintf(req.ifr_name, sizeof req.ifr_name, "%s", name);
  const int rc = ioctl(s, SIOCGIFHWADDR, &req);
  close(s);
  if (rc != 0) return std::string();
  const auto* m = reinterpret_cast<const unsigned char*>(req.ifr_hwaddr.sa_data);
  // Six pairs of digits and five colons make 17 characters, plus the terminator.
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Removes the namespaces that test programs which have ended left behind.
void SweepStale() {
  // With the error code, a missing /run/netns gives an empty loop instead of an exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/run/netns", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    // <prefix><h|c><pid>-<n>
    const long pid = std::strtol(name.c_str() + std::strlen(kPrefix) + 1, nullptr, 10);
    // Signal 0 sends nothing and just tests whether the process exists. ESRCH alone counts as
    // ended; a refusal for lack of permission means the owner is alive, and its namespace stays.
    if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH) RunProgram({"ip", "netns", "del", name});
  }
}

std::atomic<unsigned> g_benchCount{0};

}  // namespace

// Runs the child to its end and blocks meanwhile. Both output streams share one pipe, so their
// text arrives interleaved. A child ended by a signal answers -1, like one that could not be
// started.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe ends are close-on-exec; the duplicates on 1 and 2 are not, so the child keeps just
  // those.
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before the read, or ReadAll would wait for an end of file that
  // can't come.
  close(pipefd[1]);
  // Reading comes before waitpid: a child that fills the pipe would block and not exit while the
  // parent waited for it.
  const std::string text = ReadAll(pipefd[0]);
  close(pipefd[0]);
  if (output != nullptr) *output = text;
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The checks run once per process and the answer is kept, so later changes to the machine aren't
// noticed. The last check really makes a namespace, since being root doesn't prove that it is
// permitted.
std::string NetBenchUnavailable() {
  static std::once_flag once;
  static std::string reason;
  std::call_once(once, [] {
    if (geteuid() != 0) {
      reason = "GigE network tests need root (they make network namespaces)";
      return;
    }
    if (RunProgram({"ip", "-V"}) != 0) {
      reason = "GigE network tests need the ip tool (iproute2)";
      return;
    }
    // The process id sits where SweepStale looks for it ("p4321-probe" gives 4321), so a probe
    // left by a program that died is swept later.
    const std::string probe = std::string(kPrefix) + "p" + std::to_string(getpid()) + "-probe";
    std::string out;
    if (RunProgram({"ip", "netns", "add", probe}, &out) != 0) {
      reason = "cannot make a network namespace: " + out;
      return;
    }
    RunProgram({"ip", "netns", "del", probe});
  });
  return reason;
}

// Refuses when either the thread's or the starting namespace can't be identified. The interface
// check comes after the identity checks and catches a separate namespace that holds a real
// adapter.
std::string RequireTestNamespace() {
  // setns moves one thread, so the path must name the calling thread; /proc/self would show the
  // main thread's namespace.
  const NamespaceId here = NamespaceOf("/proc/thread-self/ns/net");
  if (!here.known || !g_startNamespace.known) return "refusing to run: the network namespace cannot be told";
  if (here == g_startNamespace || here == NamespaceOf("/proc/1/ns/net"))
    return "refusing to run: this thread is in the machine's own network namespace";
  std::string error;
  const std::vector<std::string> others = OtherInterfaces(error);
  if (!error.empty()) return "refusing to run: " + error;
  if (!others.empty()) return "refusing to run: interface " + others.front() + " is not a veth";
  return std::string();
}

ScopedNetns::ScopedNetns(const std::string& name) {
  previous_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  const int fd = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  // The move is made just when the old namespace could be opened, as there would be no way back
  // otherwise.
  if (previous_ >= 0 && fd >= 0) ok_ = setns(fd, CLONE_NEWNET) == 0;
  if (fd >= 0) close(fd);
}

// Must run on the thread that constructed the object, because setns acts on the calling thread.
// The open descriptor has kept the earlier namespace reachable until here.
ScopedNetns::~ScopedNetns() {
  if (previous_ < 0) return;
  if (ok_) setns(previous_, CLONE_NEWNET);
  close(previous_);
}

// Leaves both names empty when the network is unavailable, so the destructor has nothing to
// delete.
NetBench::NetBench(const NetBenchOptions& options) {
  error_ = NetBenchUnavailable();
  if (!error_.empty()) return;
  SweepStale();
  // Process id and counter keep names apart between programs and between benches of one program:
  // process 4321 first makes "bcamgige-h4321-0" and "bcamgige-c4321-0".
  const std::string tag = std::to_string(getpid()) + "-" + std::to_string(g_benchCount.fetch_add(1));
  hostNs_ = std::string(kPrefix) + "h" + tag;
  camNs_ = std::string(kPrefix) + "c" + tag;
  // Make can fail without a message, since SetMtu reports just a bool; the general text then makes
  // ok() false.
  if (!Make(options) && error_.empty()) error_ = "cannot make the test network";
}

// Also cleans up after a Make that stopped halfway. Removing a namespace takes its veth ends
// along, so the links need no step of their own.
NetBench::~NetBench() {
  if (!hostNs_.empty()) RunProgram({"ip", "netns", "del", hostNs_});
  if (!camNs_.empty()) RunProgram({"ip", "netns", "del", camNs_});
}

// Stops at the first failing step and leaves what exists to the destructor. The helper puts the
// whole command and its output into error_.
bool NetBench::Make(const NetBenchOptions& options) {
  std::string out;
  auto run = [&](const std::vector<std::string>& argv) {
    if (RunProgram(argv, &out) == 0) return true;
    error_ = "failed:";
    for (const std::string& a : argv) error_ += " " + a;
    error_ += ": " + out;
    return false;
  };
  if (!run({"ip", "netns", "add", hostNs_}) || !run({"ip", "netns", "add", camNs_})) return false;
  if (!run({"ip", "-n", hostNs_, "link", "set", "lo", "up"}) || !run({"ip", "-n", camNs_, "link", "set", "lo", "up"}))
    return false;
  const int count = options.secondAdapter ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    const std::string h = Interface(NetSide::Host, i), c = Interface(NetSide::Cam, i);
    // Both ends are created directly in their namespaces, so neither appears in the machine's own.
    if (!run({"ip", "-n", hostNs_, "link", "add", h, "type", "veth", "peer", "name", c, "netns", camNs_})) return false;
    adapters_ = i + 1;
    if (!SetMtu(i, i == 0 ? options.mtu : options.secondMtu)) return false;
    if (!run({"ip", "-n", hostNs_, "addr", "add", Address(NetSide::Host, i) + "/24", "dev", h}) ||
        !run({"ip", "-n", camNs_, "addr", "add", Address(NetSide::Cam, i) + "/24", "dev", c}) ||
        !run({"ip", "-n", hostNs_, "link", "set", h, "up"}) || !run({"ip", "-n", camNs_, "link", "set", c, "up"}))
      return false;
  }
  return true;
}

std::string NetBench::Interface(NetSide side, int adapter) {
  return (side == NetSide::Host ? "h" : "c") + std::to_string(adapter);
}

std::string NetBench::Address(NetSide side, int adapter) {
  return "10." + std::to_string(77 + adapter) + ".0." + (side == NetSide::Host ? "1" : "2");
}

// Indexes belong to a namespace, so the calling thread enters the side's namespace for the lookup
// and is moved back on return.
int NetBench::Ifindex(NetSide side, int adapter) const {
  ScopedNetns in(Ns(side));
  return in.ok() ? int(if_nametoindex(Interface(side, adapter).c_str())) : 0;
}

int NetBench::Ip(NetSide side, const std::vector<std::string>& args, std::string* output) const {
  std::vector<std::string> argv = {"ip", "-n", Ns(side)};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, output);
}

// Sets the host end first; if that fails, the camera end is not touched.
bool NetBench::SetMtu(int adapter, int mtu) {
  const std::string m = std::to_string(mtu);
  return Ip(NetSide::Host, {"link", "set", Interface(NetSide::Host, adapter), "mtu", m}) == 0 &&
         Ip(NetSide::Cam, {"link", "set", Interface(NetSide::Cam, adapter), "mtu", m}) == 0;
}

// Either side drops datagrams travelling from camera to host: the camera's as they leave, the
// host's as they arrive. The table name carries the adapter number, so adapters lose
// independently.
bool NetBench::SetLoss(NetSide side, int adapter, unsigned per10000) {
  const std::string table = "bcamloss" + std::to_string(adapter);
  const std::string& ns = Ns(side);
  auto nft = [&ns](std::vector<std::string> words) {
    std::vector<std::string> argv = {"ip", "netns", "exec", ns, "nft"};
    argv.insert(argv.end(), words.begin(), words.end());
    return RunProgram(argv) == 0;
  };
  // The old table goes first so that a new rate replaces the earlier one. The result is ignored
  // because deletion fails when no table exists yet.
  nft({"delete", "table", "netdev", table});
  if (per10000 == 0) return true;
  const std::string dev = Interface(side, adapter);
  const std::string hook = side == NetSide::Host ? "ingress" : "egress";
  // The rule draws a number from 0 to 9999 and drops the datagram when it is below per10000: 250
  // loses about 2.5 percent. No shell is involved, so the braces and the semicolon reach nft as
  // plain words.
  return nft({"add", "table", "netdev", table}) &&
         nft({"add", "chain", "netdev", table, "loss", "{", "type", "filter", "hook", hook, "device", dev, "priority",
              "0", ";", "}"}) &&
         nft({"add", "rule", "netdev", table, "loss", "meta", "l4proto", "udp", "numgen", "random", "mod", "10000", "<",
              std::to_string(per10000), "drop"});
}

// Covers just the adapters that Make created. MAC and MTU are read from the live interfaces, while
// speed, type and state are fixed text.
void NetBench::WriteSysfsFixture(const std::string& root, bool physical, int speedMbps) const {
  const fs::path sys = fs::path(root) / "sys";
  for (int i = 0; i < adapters_; ++i) {
    const std::string name = Interface(NetSide::Host, i);
    std::string mac, mtu;
    {
      ScopedNetns in(hostNs_);
      mac = MacOf(name.c_str());
    }
    std::string out;
    Ip(NetSide::Host, {"-o", "link", "show", name}, &out);
    const size_t at = out.find(" mtu ");
    // Skips the five characters of " mtu " and takes the text up to the next space: " mtu 1500
    // qdisc" gives "1500".
    if (at != std::string::npos) mtu = out.substr(at + 5, out.find(' ', at + 5) - at - 5);
    const fs::path dir = sys / "class" / "net" / name;
    Write(dir / "speed", std::to_string(speedMbps) + "\n");
    Write(dir / "mtu", mtu + "\n");
    Write(dir / "type", "1\n");
    Write(dir / "operstate", "up\n");
    Write(dir / "address", mac + "\n");
    if (!physical) {
      fs::create_directories(sys / "devices" / "virtual" / "net" / name);
      continue;
    }
    // A PCI network function with its driver link and link state.
    const std::string pci = "0000:0" + std::to_string(i + 1) + ":00.0";
    // Adapter 0 becomes function 0000:01:00.0 and adapter 1 becomes 0000:02:00.0, so each has its
    // own device directory.
    const fs::path dev = sys / "devices" / "pci0000:00" / pci;
    Write(dev / "vendor", "0x8086\n");
    Write(dev / "device", "0x10d3\n");
    fs::create_directories(sys / "bus" / "pci" / "drivers" / "e1000e");
    std::error_code ec;
    // With the error code, links that exist from an earlier call on the same root don't throw.
    fs::create_directory_symlink(sys / "bus" / "pci" / "drivers" / "e1000e", dev / "driver", ec);
    fs::create_directory_symlink(dev, dir / "device", ec);
    const fs::path bus = sys / "bus" / "pci" / "devices" / pci;
    Write(bus / "current_link_speed", "2.5 GT/s PCIe\n");
    Write(bus / "current_link_width", "1\n");
  }
}

}  // namespace bcam::gigesim
