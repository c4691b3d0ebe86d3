// GCam: the control connection of one discovered GigE camera.
//
// It holds the camera's identity and description, a unicast control socket
// connected to the camera and a broadcast one, and a command queue. The
// camera object's threads queue commands (put, get and their forms) and
// wait for their results; the manager loop sends them, retries, matches
// replies, keeps the session alive, takes events and notifications and
// checks for a camera that went away (the hooks at the end).
//
// Control commands to an opened camera on its adapter's subnet go unicast;
// the broadcast socket carries them only for a camera outside the subnet
// (logged when the connection is made). Replies are read on the unicast
// socket alone, which, being connected, hears only the camera's address.
//
// Locks: the connection mutex guards the queue, the notification table,
// the callbacks and the engine pointer; it is a leaf lock (never held while
// the manager mutex or a result's mutex is taken). The pending lock guards
// the command on the wire, which a caller sends itself when none is
// pending; it is taken before the connection mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "gige/net/adapter.h"
#include "gige/admission/camera_check.h"
#include "gige/stream/engine.h"
#include "gige/net/queue.h"
#include "gige/net/settings.h"

namespace bcam {

class Implcfg;
class GCam;

// What a connection needs of the manager loop that serves it.
class GigeLoopLink {
 public:
  virtual void Wake() = 0;
  // The next session id from the counter the host's processes share.
  virtual uint8_t NextSession() = 0;
  // Queues a command for an unopened camera on the manager's own queue and
  // waits for it.
  virtual HRESULT SendPutUnopened(const GCmdPtr& cmd, GCam& cam) = 0;

 protected:
  ~GigeLoopLink() = default;
};

class GCam : public GQueue {
 public:
  GCam(GigeLoopLink& link, std::shared_ptr<GAdapter> adapter, const GigeAdmission& admission,
       const VaskcamModelV2* model);
  ~GCam();
  GCam(const GCam&) = delete;
  GCam& operator=(const GCam&) = delete;

  // ---- Identity ----
  const GigeDescription& Description() const { return desc_; }
  const std::string& Sid() const { return desc_.sid; }
  const std::string& Sn() const { return desc_.sn; }
  const std::string& Ip() const { return desc_.ip; }
  std::string Name() const;
  const std::shared_ptr<GAdapter>& Adapter() const { return adapter_; }
  const VaskcamModelV2* Model() const { return model_; }
  int Hsize() const { return hsize_; }
  int Dsize() const { return dsize_; }
  VaskcamDeviceV2 Record() const;
  // A new user name from a discovery reply: the display name follows.
  void Rename(const std::string& name);
  // The reply body this record was made from, without the user name.
  const std::vector<uint8_t>& Body() const { return body_; }
  // The last changed body the checks refused (manager loop only), so that
  // a refusal is logged once per change.
  std::vector<uint8_t>& RefusedBody() { return refusedBody_; }
  bool Unreachable() const { return unreachable_; }
  uint8_t Session() const { return session_.load(); }
  // Whether control traffic goes unicast (the camera is on the adapter's subnet).
  bool Unicast() const { return unicast_; }
  const Implcfg* Config() const { return config_; }
  // The defect table a camera object read, kept for later opens in this
  // process (empty: none).
  void DefectCache(const uint8_t* bytes, size_t length);
  std::vector<uint8_t> DefectCached() const;
  int32_t ExtraFrontBuffers() const { return 4; }

  // ---- Operations of the camera object ----
  HRESULT open(const Implcfg* config, GigeFrameCallbacks frames, GigeEventSink onevent);
  void close();
  // 1 when an engine runs, else the engine's failure.
  HRESULT start(const GigeStartArgs& args);
  // 0 when an engine was stopped, 1 when none ran.
  HRESULT stop();
  // The running engine (buffers handed back, options, interrupt_grab), or null.
  std::shared_ptr<GigeStreamEngine> Engine() const;
  HRESULT put(const GCmdPtr& cmd, bool wait, uint32_t extra);
  HRESULT get(uint32_t para, const int32_t (&values)[4], std::vector<uint8_t>* out, uint16_t replymax, uint32_t extra);
  HRESULT putdata(uint32_t para, const uint8_t* data, size_t length, uint32_t extra);
  // One waited put of `values` with `length` payload bytes (never chunked).
  HRESULT putblock(uint32_t para, const int32_t (&values)[4], const uint8_t* data, size_t length, uint32_t extra);
  HRESULT putval(uint32_t para, int32_t value);
  HRESULT putvals(uint32_t para, const int32_t (&values)[4]);
  HRESULT getval(uint32_t para, int32_t* out);
  HRESULT getvalarg(uint32_t para, int32_t value, int32_t* out);
  int Query(const char* name, uint32_t length, void* out);
  // The frame callables given at open (for the stream engines).
  GigeFrameCallbacks Frames() const;
  GigeStreamStats SavedStats() const;

  // ---- Manager loop ----
  GigeSocket UnicastSocket() const { return unicastSock_; }
  uint32_t LastSeen() const { return lastseen_.load(); }
  void Seen(uint32_t now) { lastseen_.store(now); }
  void NextCommand(uint32_t now);
  // One datagram of the unicast socket.
  void OnRead(const uint8_t* d, size_t n, uint32_t now);
  // The simulated control loss (GvcpLost) of a received datagram.
  bool LoseDatagram();
  // The time-out checks; true when the camera is to leave the device list.
  bool Timeout(uint32_t now);
  // Event delivery through the gate (main loop, or the address watch).
  void DeliverEvent(uint32_t event, int32_t value, const uint8_t* data, size_t n);
  // Marks the camera disconnected and raises event 129 once.
  void Disconnect(const char* tag);
  // The manager is going away: every waiter ends with E_UNEXPECTED and
  // later operations answer it.
  void Detach();

 private:
  GigeLoopLink* Link() const { return link_.load(std::memory_order_acquire); }
  GCmdPtr NewCommand(uint8_t type, uint32_t para) const;
  void Queue(const GCmdPtr& cmd, bool coalesce);
  // Sends the front command from the caller's thread when none is pending,
  // else wakes the loop.
  void Dispatch(GigeLoopLink& link);
  void Keepalive(uint32_t now);
  void TakeNext(uint32_t now);
  void req(GCmd& cmd);
  void res(GCmd& cmd, const GigeReceived& r, const uint8_t* d, size_t n);
  void Notify(uint32_t id, uint32_t value);
  void Acknowledge(const uint8_t* d);
  bool SendDatagram(GigeSocket s, const GigeDatagram& d);
  // The identity writes of an unopened camera (paras 0 and 1).
  HRESULT putIdentity(uint32_t para, const uint8_t* data, size_t length, uint32_t extra);

  std::atomic<GigeLoopLink*> link_;
  const std::shared_ptr<GAdapter> adapter_;
  const int hsize_;
  const int dsize_;
  const VaskcamModelV2* const model_;
  GigeDescription desc_;  // `name` changes under mutex_
  VaskcamDeviceV2 record_;
  const std::vector<uint8_t> body_;
  std::vector<uint8_t> refusedBody_;

  GigeSocket unicastSock_ = kGigeNoSocket;
  GigeSocket broadcastSock_ = kGigeNoSocket;
  bool unreachable_ = false;
  bool unicast_ = false;

  // Guards `pending` between the manager loop and a caller that sends a
  // command itself (Dispatch). Taken before mutex_; never held while events
  // are delivered.
  std::mutex pendingMutex_;
  mutable std::mutex mutex_;
  std::map<uint32_t, int32_t> notifications_;
  const Implcfg* config_ = nullptr;
  GigeFrameCallbacks frames_;
  GigeEventSink onevent_;
  std::shared_ptr<GigeStreamEngine> engine_;
  GigeStreamStats stats_{};
  std::vector<uint8_t> defectCache_;

  std::atomic<uint32_t> lastseen_;
  std::atomic<uint32_t> keepaliveTime_{0};
  std::atomic<uint32_t> lastack_{0};
  std::atomic<uint32_t> engtick_{0};
  uint32_t lastEventSeq_ = 0;
  std::atomic<bool> disconnected_{false};
  std::atomic<bool> cmdseq_{false};
  bool cmdseqProbe_ = true;
  std::atomic<uint8_t> session_{0};
  std::atomic<uint8_t> keepaliveSession_{0};
  std::atomic<bool> engineRuns_{false};
  GigeLossGate loss_;
  std::mt19937 random_;
  GigeEventGate gate_;
};

}  // namespace bcam
