// GDrv: the stream engine of a camera whose adapter the packet driver
// serves. The driver takes the camera's stream datagrams off the adapter,
// puts frames together in the application's front buffers, acknowledges
// and asks for resends itself, and reports finished frames in the message
// area the two share; the engine binds it, runs one loop that waits for the
// driver's messages, hands used front buffers back, forwards options and
// reads the driver's statistics.
//
// Threads: the loop thread owns the message area between wait requests;
// application threads hand buffers back (driver major 3 and below: under
// handMutex_, through queue 0; 4 and up: through one of four queues claimed
// by compare-exchange), set options and read statistics. handMutex_ is a
// leaf lock.
#pragma once

#include <array>
#include <deque>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gige/driver/device.h"
#include "gige/driver/records.h"
#include "gige/stream/gate.h"
#include "gige/stream/geng.h"

namespace bcam {

// The probe: the driver opened, the adapter selected and the version read
// and checked for the camera; null (logged) when the socket engines serve.
std::unique_ptr<GigeDriverDevice> ChkDrv(const GigeStreamSetup& setup, GigeDriverVersion& version);

class GDrv final : public GEng {
 public:
  GDrv(GigeStreamSetup setup, const GigeStartArgs& args, std::unique_ptr<GigeDriverDevice> device,
       GigeDriverVersion version);
  ~GDrv() override;

  void Stop() override;
  // The driver's acknowledgement count.
  uint32_t Progress(uint32_t elapsedMs) override;
  HRESULT HandBack(FrontBuffer* const* list, uint32_t count) override;
  void Option(uint32_t para, int32_t value) override;
  int Query(const char* name, uint32_t length, void* out) override;
  GigeStreamStats Stats() override;
  bool InterruptGrab(bool enter) override;

  const GigeDriverVersion& Version() const { return version_; }
  // The bind record as sent (tests).
  const std::vector<uint8_t>& BindRecord() const { return bind_; }

 private:
  bool OpenSockets();
  HRESULT Bind(const GigeStartArgs& args);
  void PutDrv(uint32_t id, int32_t value);
  void loop();
  void OnFrameMessage(const GigeDriverMessage& m);
  void OnMessage(const GigeDriverMessage& m);
  HRESULT Cycle(int queue, FrontBuffer* b);
  bool ReadStats(StreamStats& out);
  // The index of the registered buffer at `address`, or -1.
  int Registered(uint64_t address) const;

  std::unique_ptr<GigeDriverDevice> device_;
  const GigeDriverVersion version_;
  std::array<GigeSocket, 4> sockets_{kGigeNoSocket, kGigeNoSocket, kGigeNoSocket, kGigeNoSocket};
  std::array<GigeEndpoint, 4> local_{};
  int socketCount_ = 0;
  alignas(16) std::array<uint8_t, kGigeDriverAreaBytes> area_{};
  std::vector<GigeFrameSlot> buffers_;  // the front buffers the driver holds
  // Each buffer's tag: its index until the driver reports it, then the
  // driver's reference, handed back with it.
  std::deque<std::atomic<uint64_t>> references_;
  std::vector<uint8_t> bind_;
  std::mutex handMutex_;
  std::array<std::atomic<bool>, 4> queues_{};
  GigeStreamGate gate_{1};
  std::thread thread_;
  std::atomic<std::thread::id> threadId_{};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> loopDone_{false};
  std::mutex statsMutex_;     // leaf lock
  StreamStats lastStats_;     // what the driver last reported (a failed read keeps it)
  bool waitFailing_ = false;  // loop thread's: a run of failed wait requests is logged once
  int priority_ = -1;         // loop thread's
};

}  // namespace bcam
