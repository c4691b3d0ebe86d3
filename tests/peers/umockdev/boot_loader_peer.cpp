/*
 * Plays a camera that restarts into a boot loader and back on an emulated USB bus. One watcher
 * thread polls the plugged firmware's request log; a matching OUT request unplugs the device, and
 * once the set delay has passed on the clock the next one is plugged in. State, current device,
 * firmware and log position share one mutex, while bus calls run outside it so that the getters
 * stay usable during a move.
 */
#include "peers/umockdev/boot_loader_peer.h"

#include <chrono>
#include <cstdio>

#include <atomic>

#include "port/clock.h"

namespace bcam::libusbtest {

namespace {

constexpr uint8_t kSwitchRequest = 0x83, kReturnRequest = 0xE0;
constexpr uint16_t kBootVid = 0x04B4, kBootPid = 0x00E1;

}  // namespace

BootLoaderPeer::BootLoaderPeer(UmockdevCamera& bus, const EmulatedDevice& device, MakeFirmware make, Timing timing)
    : bus_(bus), device_(device), make_(std::move(make)), timing_(timing), now_(device) {
  Plug(device.vendorId, device.productId, make_(nullptr));
  // Starts after the first plug, because Requested dereferences the current firmware, which is
  // null until Plug has stored one.
  watcher_ = std::thread([this] { Watch(); });
}

BootLoaderPeer::~BootLoaderPeer() {
  stop_ = true;
  watcher_.join();
}

BootLoaderPeer::State BootLoaderPeer::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::string BootLoaderPeer::Id() const {
  std::lock_guard<std::mutex> lock(mutex_);
  char id[48];
  std::snprintf(id, sizeof id, "kj-%u-%u-%u-%04x-%04x", now_.bus, now_.port, now_.address, now_.vendorId,
                now_.productId);
  return id;
}

std::shared_ptr<usbsim::SimFirmware> BootLoaderPeer::Firmware() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fw_;
}

std::shared_ptr<usbsim::SimFirmware> BootLoaderPeer::BootFirmware() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bootFw_;
}

namespace {
// Counts moves over all peers, so one peer finishing does not hide another still moving.
std::atomic<int> g_moving{0};
struct MovingHold {
  MovingHold() { g_moving.fetch_add(1); }
  ~MovingHold() { g_moving.fetch_sub(1); }
  MovingHold(const MovingHold&) = delete;
  MovingHold& operator=(const MovingHold&) = delete;
};
}  // namespace

bool BootLoaderPeer::Moving() { return g_moving.load() != 0; }

void BootLoaderPeer::Plug(uint16_t vid, uint16_t pid, std::shared_ptr<usbsim::SimFirmware> fw) {
  const MovingHold hold;
  EmulatedDevice d = device_;
  d.vendorId = vid;
  d.productId = pid;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // fw_ is null only at the first plug, which keeps the given address: 5, then 6 for the boot
    // loader and 7 for the returned camera.
    if (fw_) d.address = uint8_t(now_.address + 1);  // a device that re-enumerates gets a new address
    now_ = d;
    fw_ = fw;
    if (vid == kBootVid && pid == kBootPid) bootFw_ = fw;
    seen_ = 0;
  }
  const std::string sys = bus_.Add(d, std::move(fw));
  std::lock_guard<std::mutex> lock(mutex_);
  sys_ = sys;
}

bool BootLoaderPeer::Requested(uint8_t code) {
  // Fetched before the lock, because Firmware takes the same non-recursive mutex.
  const auto requests = Firmware()->Requests();
  std::lock_guard<std::mutex> lock(mutex_);
  bool found = false;
  for (size_t i = seen_; i < requests.size(); ++i) found |= !requests[i].in && requests[i].request == code;
  // The whole batch counts as read, whatever its codes, so a request triggers one move at most.
  seen_ = requests.size();
  return found;
}

bool BootLoaderPeer::Step() {
  const State state = Now();
  const int64_t now = port::NowMs();
  switch (state) {
    case State::Camera:
    case State::BootLoader: {
      if (!Requested(state == State::Camera ? kSwitchRequest : kReturnRequest)) return false;
      std::string sys;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        sys = sys_;
        state_ = state == State::Camera ? State::Away : State::Returning;
        // The delay runs from before the unplug: with a request noticed at 10000 and appearMs
        // 3000, the boot loader is plugged at the first step from 13000 on.
        since_ = now;
      }
      {
        const MovingHold hold;
        bus_.Unplug(sys);
      }
      return state == State::BootLoader || !timing_.neverAppears;
    }
    case State::Away:
      if (timing_.neverAppears) return false;
      if (now - since_ < timing_.appearMs) return true;
      Plug(kBootVid, kBootPid, std::make_shared<usbsim::SimFirmware>([] {
             usbsim::SimConfig c;
             c.vendorId = kBootVid;
             c.productId = kBootPid;
             return c;
           }()));
      break;
    case State::Returning:
      if (now - since_ < timing_.returnMs) return true;
      Plug(device_.vendorId, device_.productId, make_(BootFirmware().get()));
      break;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Published only after Plug has returned, so whoever waits for this state finds the device
  // already added.
  state_ = state == State::Away ? State::BootLoader : State::Camera;
  return false;
}

void BootLoaderPeer::Watch() {
  while (!stop_.load()) {
    // A move ahead waits on the clock: the clock then moves on for the
    // peer as for any waiter, also after the code under test has stopped
    // waiting (a camera comes back after the update has returned).
    if (Step())
      port::SleepMs(1);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace bcam::libusbtest
