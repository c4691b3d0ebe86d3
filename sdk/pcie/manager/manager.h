// PciMngr: the process's grabber channels and the cameras answering on them.
//
// Built once over the channels the system lists (fixed for its life); with
// at least one channel its thread runs: 100 ms after creation, then every
// 3000 ms after the end of a pass, it probes every channel that no open
// camera holds (the busy semaphore taken without waiting, register 0x1D0
// read under the channel lock with a 50-ms time-out). A channel whose probe
// fails loses its camera record; one that answers without a record gets one
// (PciCam reads the description, outside the manager lock). A pass that
// changed anything calls the list-changed callback once. Waits run in 16-ms
// steps on the SDK's clock, so the destructor ends the thread within one
// step or one running probe.
//
// Lock order: a channel's busy semaphore, then its channel lock; the manager
// lock is a leaf (held for map walks and for storing or dropping a record,
// never during a probe or a description read).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "pcie/channel/channels.h"
#include "pcie/record/pci_cam.h"

namespace bcam::pcie {

inline constexpr int64_t kFirstPassMs = 100;
inline constexpr int64_t kPassIntervalMs = 3000;
inline constexpr int64_t kManagerStepMs = 16;

class PciMngr {
 public:
  PciMngr(std::function<void()> changed, ChannelMap channels);
  ~PciMngr();
  PciMngr(const PciMngr&) = delete;
  PciMngr& operator=(const PciMngr&) = delete;

  bool Threaded() const { return thread_.joinable(); }
  // The records with a model, in channel-id order.
  void EnumList(std::vector<VaskcamDeviceV2>& list) const;
  // "|<channel id>" (a record with or without description), "sn:<DeviceID>"
  // or "name:<DeviceUserID>" (described records, first in id order).
  std::shared_ptr<PciCam> Find(const std::string& text) const;
  // Gives back the busy semaphore of the record's channel (an open camera's
  // close), under the manager lock.
  void Release(const PciCam& record);

 private:
  struct Entry {
    std::shared_ptr<PciBase> channel;
    std::shared_ptr<PciCam> camera;
  };
  void Run();
  bool Pass();
  void Wait(int64_t ms);

  std::function<void()> changed_;
  std::atomic<bool> running_{true};
  mutable std::mutex lock_;
  std::map<std::string, Entry> map_;
  std::thread thread_;
};

// The channels a new manager is built over: FindChannels unless a test set
// its own source (an empty function restores it).
void SetChannelSource(std::function<void(ChannelMap&)> source);

// The process's back-end: the first call makes the manager (0), every later
// call answers 1 and changes nothing. pcicam_fini ends it (the library's
// unload).
HRESULT pcicam_init(std::function<void()> changed);
void pcicam_fini();
PciMngr* PciManager();

void PciEnumList(std::vector<VaskcamDeviceV2>& list);
std::shared_ptr<PciCam> PciFind(const std::string& text);
// E_NOTIMPL for a camera the back-end knows, E_INVALIDARG otherwise.
HRESULT PciIsBusy(const BrisomatcamChar* id);
// Narrow text of a wide id (a character above 0xff names no camera).
std::string PciNarrow(const BrisomatcamChar* id);

}  // namespace bcam::pcie
