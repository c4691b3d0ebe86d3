// The source filter and its push pins: each CSourceStream owns a streaming
// thread that runs while the filter is paused or running, created when the
// pin becomes active and ended when it becomes inactive.
//
// Locks, in order: the filter's state lock (CSource), then a pin's thread
// access lock (CAMThread). The streaming thread never takes the state lock
// while the host waits for its reply.
#pragma once

#include <vector>

#include "base/am_thread.h"
#include "base/base_filter.h"
#include "base/base_pin.h"

namespace bcam::dshow {

class CSourceStream;

class CSource : public CBaseFilter {
 public:
  CSource(const wchar_t* name, IUnknown* outer, REFCLSID clsid);
  ~CSource() override;
  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  // The pin joins the filter's list (at construction of the pin).
  void AddPin(CSourceStream* pin);
  CCritSec* StateLock() { return &stateLock_; }

 protected:
  void DeletePins();

 private:
  CCritSec stateLock_;
  std::vector<CSourceStream*> pins_;
};

class CSourceStream : public CBaseOutputPin, public CAMThread {
 public:
  enum Command : DWORD { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };
  CSourceStream(const wchar_t* objectName, HRESULT* result, CSource* filter, const wchar_t* name);
  ~CSourceStream() override;

  HRESULT Active() override;
  HRESULT Inactive() override;

 protected:
  // One sample filled (the loop's fill step); S_FALSE ends the stream.
  virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
  virtual HRESULT OnThreadCreate() { return S_OK; }
  virtual HRESULT OnThreadDestroy() { return S_OK; }
  virtual HRESULT OnThreadStartPlay() { return S_OK; }
  // The loop while paused or running: returns at a stop command (S_FALSE)
  // or with the stream's end.
  virtual HRESULT DoBufferProcessingLoop();
  DWORD ThreadProc() override;
  CSource* Source() const { return source_; }

 private:
  CSource* source_;
};

}  // namespace bcam::dshow
