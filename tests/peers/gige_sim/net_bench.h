// The test network of the GigE tests (Linux): two network namespaces, "host"
// (the SDK side) and "cam" (the simulated cameras), joined by one veth pair
// or two (a second adapter), with an MTU per test and optional random loss
// by nftables, made by the test and removed with it.
//
// Nothing of a GigE test may run in the machine's own namespace: discovery
// broadcasts there would leave the machine. A test enters the host
// namespace on its thread (ScopedNetns; threads it starts afterwards are in
// it too) and checks it with RequireTestNamespace before it sends anything.
// The namespaces need root and the `ip` and `nft` tools; NetBenchUnavailable
// tells why they cannot be made, for a test to skip.
//
// Addresses: adapter i (0 or 1) is 10.(77+i).0.1/24 on host interface "h<i>"
// and 10.(77+i).0.2/24 on camera interface "c<i>".
#pragma once

#include <string>
#include <vector>

namespace bcam::gigesim {

// Runs a program (found on PATH) with its arguments, no shell; the exit
// status (-1 when it could not run). `output` receives stdout and stderr.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Empty when test namespaces can be made here, else the reason.
std::string NetBenchUnavailable();

// Empty when the calling thread is in a network namespace other than the
// machine's own (the one this program started in, or that of process 1)
// whose interfaces are all loopback or veth; else the reason.
std::string RequireTestNamespace();

// Moves the calling thread into a named namespace (/run/netns/<name>) and
// back into the one it came from on destruction.
class ScopedNetns {
 public:
  explicit ScopedNetns(const std::string& name);
  ~ScopedNetns();
  ScopedNetns(const ScopedNetns&) = delete;
  ScopedNetns& operator=(const ScopedNetns&) = delete;
  bool ok() const { return ok_; }

 private:
  int previous_ = -1;
  bool ok_ = false;
};

struct NetBenchOptions {
  int mtu = 1500;
  bool secondAdapter = false;
  int secondMtu = 1500;
};

enum class NetSide { Host, Cam };

class NetBench {
 public:
  explicit NetBench(const NetBenchOptions& options = {});
  ~NetBench();
  NetBench(const NetBench&) = delete;
  NetBench& operator=(const NetBench&) = delete;

  // False (with the reason in error()) when the network could not be made.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  const std::string& HostNs() const { return hostNs_; }
  const std::string& CamNs() const { return camNs_; }
  const std::string& Ns(NetSide side) const { return side == NetSide::Host ? hostNs_ : camNs_; }
  static std::string Interface(NetSide side, int adapter);
  static std::string Address(NetSide side, int adapter);  // dotted, no prefix
  // Interface index of an interface of a side (0 when unknown).
  int Ifindex(NetSide side, int adapter) const;

  // `ip -n <ns> <args...>`; the exit status.
  int Ip(NetSide side, const std::vector<std::string>& args, std::string* output = nullptr) const;
  bool SetMtu(int adapter, int mtu);
  // Random loss of `per10000` UDP datagrams: received by the host
  // interface (netdev ingress hook) or sent by the camera interface (egress
  // hook). 0 removes the rule.
  bool SetLoss(NetSide side, int adapter, unsigned per10000);

  // A fixture root for the adapter scan's sysfs reads: <root>/sys/class/net/
  // <if>/{speed,mtu,type,operstate,address} for the host interfaces, and,
  // unless `physical`, <root>/sys/devices/virtual/net/<if> (what marks an
  // interface as virtual).
  void WriteSysfsFixture(const std::string& root, bool physical, int speedMbps = 1000) const;

 private:
  bool Make(const NetBenchOptions& options);
  std::string hostNs_;
  std::string camNs_;
  int adapters_ = 0;
  std::string error_;
};

}  // namespace bcam::gigesim
