// GMngr: the GigE manager of a process.
//
// It finds the usable adapters, opens their sockets, broadcasts discovery
// every second, turns the replies into control connections (GCam) in its
// device map, drops cameras that fall silent, follows address changes,
// sends the identity writes to cameras that are not opened (its own
// queue), and runs the one thread that does all control I/O.
//
// Threads: the loop thread (every socket, time-out and discovery, the
// list-change callback), the address watch (only counts changes and wakes
// the loop), and any thread that finds, lists or queues. Locks: the
// manager mutex guards the device map, the manager's queue and the
// callback; it is never held while a connection's mutex or a result's
// mutex is taken, nor while the callback runs. The adapter list belongs to
// the loop thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gige/net/adapter.h"
#include "gige/control/cam.h"
#include "gige/net/net.h"
#include "gige/net/queue.h"

namespace bcam {

class GMngr final : public GQueue, private GigeLoopLink {
 public:
  struct Options {
    bool wifi = false;
  };
  GMngr(Options options, std::function<void()> callback);
  ~GMngr();
  GMngr(const GMngr&) = delete;
  GMngr& operator=(const GMngr&) = delete;

  // Installs a list-change callback when none is; false otherwise.
  bool AddCallback(std::function<void()> callback);

  // The camera an id names (see GigeFind); empty when none.
  std::shared_ptr<GCam> Find(const std::string& id) const;
  // One record per camera of the device map, in map order.
  void EnumList(std::vector<VaskcamDeviceV2>& records) const;
  std::vector<std::shared_ptr<GCam>> Cameras() const;
  // The adapter entries now (a copy; test and diagnostic use).
  std::vector<GigeAdapterInfo> Adapters() const;
  // The current value of the session counter.
  uint32_t SessionCounter() const;

  HRESULT SendPutUnopened(const GCmdPtr& cmd, GCam& cam) override;

 private:
  void Wake() override;
  uint8_t NextSession() override;

  void Loop();
  void InitLoop();
  void Broadcast();
  void ReadAdapter(GAdapter& a, uint32_t now);
  void Discovery(const std::shared_ptr<GAdapter>& a, const GigeEndpoint& from, const uint8_t* body, size_t n,
                 uint32_t now);
  void Redescribe(const std::shared_ptr<GCam>& cam, const std::shared_ptr<GAdapter>& a, const GigeEndpoint& from,
                  const uint8_t* body, size_t n, const std::vector<uint8_t>& changed);
  // Swaps the records that Redescribe made for their old ones.
  void ApplyReplacements();
  void OnManagerReply(const GigeReceived& r, const GigeEndpoint& from, uint32_t now);
  void NextManagerCommand(uint32_t now);
  void SendManagerCommand(GCmd& cmd);
  void ManagerTimeout(uint32_t now);
  void NotifyProc();
  void CleanAdapters(bool retry);
  void CallBack();
  bool AddAdapter(GigeAdapterInfo info, const char* tag);
  // Copies the open adapters for Adapters() (after each change of the list).
  void PublishAdapters();

  const Options options_;
  std::atomic<bool> running_{true};
  mutable std::mutex mutex_;
  std::function<void()> callback_;
  bool hasCallback_ = false;
  GigeSocket wake_ = kGigeNoSocket;
  std::vector<std::shared_ptr<GAdapter>> adapters_;  // loop thread
  mutable std::mutex adaptersCopyMutex_;
  std::vector<GigeAdapterInfo> adaptersCopy_;
  std::map<std::string, std::shared_ptr<GCam>> devices_;
  std::vector<std::weak_ptr<GCam>> made_;  // every connection made, for detaching
  // Changed descriptions waiting for the next round (loop thread).
  struct Replacement {
    std::shared_ptr<GCam> old;
    std::shared_ptr<GCam> fresh;
  };
  std::vector<Replacement> replacements_;
  std::atomic<uint32_t> notify_{0};
  std::unique_ptr<gigeos::SharedWord> shared_;
  uint32_t localWord_ = 0;
  uint32_t* sessionWord_ = &localWord_;
  std::unique_ptr<gigeos::AddressWatch> watch_;
  std::thread loop_;
};

}  // namespace bcam
