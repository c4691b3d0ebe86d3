// A worker thread driven by commands: the caller posts a command and waits
// for the worker's reply (CallWorker); the worker takes commands with
// GetRequest (waiting) or CheckRequest (not waiting) and replies to each.
//
// The request event is the SDK's port event, so that a frame wait inside
// the SDK camera can end when a command is posted (RequestEvent). One caller
// at a time (the access lock); the worker is the only reader.
#pragma once

#include "base/com_headers.h"
#include "base/crit_sec.h"
#include "port/event.h"

namespace bcam::dshow {

class CAMThread {
 public:
  CAMThread() = default;
  virtual ~CAMThread();
  CAMThread(const CAMThread&) = delete;
  CAMThread& operator=(const CAMThread&) = delete;

  // Starts the worker (false when one runs or it cannot be started).
  bool Create();
  // Posts `request` and waits for the reply; E_FAIL without a worker.
  DWORD CallWorker(DWORD request);
  // Waits for the worker's end and closes it.
  void Close();
  bool ThreadExists() const { return thread_ != nullptr; }
  // The handle given up: the caller waits for and closes it.
  HANDLE TakeThread();

  DWORD GetRequest();
  bool CheckRequest(DWORD* request);
  void Reply(DWORD result);
  const port::Event& RequestEvent() const { return request_; }

 protected:
  virtual DWORD ThreadProc() = 0;

 private:
  static DWORD WINAPI Entry(void* self);
  HANDLE thread_ = nullptr;
  CCritSec access_;
  port::Event request_{port::Event::Mode::Auto, false};
  port::Event reply_{port::Event::Mode::Auto, false};
  DWORD param_ = 0;
  DWORD result_ = 0;
};

}  // namespace bcam::dshow
