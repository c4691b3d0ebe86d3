// A camera on the emulated bus that restarts into its boot loader, as a
// firmware update drives it: the switch request (0x83 OUT) takes the camera
// off the bus (the "remove" uevent first) and, `appearMs` later on the
// injectable clock, the boot loader (04b4:00e1) appears at the camera's port
// under the next address with a firmware of its own; the return request
// (0xE0 OUT) to the boot loader takes it off and, `returnMs` later, the
// camera comes back under the next address with a fresh firmware of its
// product, made from what the boot loader took. A watcher thread follows
// the requests and the clock; while the peer has a move of its own ahead
// (appearing, coming back) it waits on the clock, so that the clock moves
// on for it even when no code under test waits: a manual clock's pump must
// outlive the peer.
#pragma once

#include <chrono>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "peers/umockdev/umockdev_camera.h"
#include "peers/usb_sim/sim_firmware.h"

namespace bcam::libusbtest {

class BootLoaderPeer {
 public:
  // The camera's firmware: `bootLoader` is the firmware of the boot loader
  // it comes back from (its requests carry the image written), null at the
  // first plug.
  using MakeFirmware = std::function<std::shared_ptr<usbsim::SimFirmware>(const usbsim::SimFirmware* bootLoader)>;
  struct Timing {
    int64_t appearMs = 3000;
    int64_t returnMs = 2000;
    bool neverAppears = false;
  };
  enum class State { Camera, Away, BootLoader, Returning };

  // Plugs the camera (`device`, firmware from `make`) into `bus`.
  BootLoaderPeer(UmockdevCamera& bus, const EmulatedDevice& device, MakeFirmware make, Timing timing);
  ~BootLoaderPeer();
  BootLoaderPeer(const BootLoaderPeer&) = delete;
  BootLoaderPeer& operator=(const BootLoaderPeer&) = delete;

  State Now() const;
  // The device on the bus now (or last), as an id "kj-bus-port-address-vid-pid".
  std::string Id() const;
  std::shared_ptr<usbsim::SimFirmware> Firmware() const;
  // The firmware of the last boot loader that appeared (null: none yet).
  std::shared_ptr<usbsim::SimFirmware> BootFirmware() const;
  // True while some peer takes a device off the bus or plugs one in: a clock
  // pump given this as its busy test holds the clock meanwhile, so a waiter's
  // time-out does not run out while the emulated bus is still changing.
  static bool Moving();

 private:
  void Watch();
  // True when the peer has a move on the clock ahead.
  bool Step();
  // The request `code` (OUT) among the firmware's requests from `seen` on.
  bool Requested(uint8_t code);
  void Plug(uint16_t vid, uint16_t pid, std::shared_ptr<usbsim::SimFirmware> fw);

  UmockdevCamera& bus_;
  EmulatedDevice device_;
  MakeFirmware make_;
  Timing timing_;
  mutable std::mutex mutex_;
  State state_ = State::Camera;
  EmulatedDevice now_;
  std::string sys_;
  std::shared_ptr<usbsim::SimFirmware> fw_, bootFw_;
  size_t seen_ = 0;
  int64_t since_ = 0;
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

// Waits in real time (at most 10 s) until the peer is in `state`.
inline bool AwaitPeerState(const BootLoaderPeer& peer, BootLoaderPeer::State state) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (peer.Now() != state && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return peer.Now() == state;
}

}  // namespace bcam::libusbtest
