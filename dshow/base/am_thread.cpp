/*
 * Runs a derived class's ThreadProc on its own thread and hands it commands through two events.
 * Each side stores its value before setting its event: CallWorker writes param_ and then wakes the
 * worker, and Reply writes result_ and then releases the caller.
 */
#include "base/am_thread.h"

namespace bcam::dshow {

CAMThread::~CAMThread() { Close(); }

DWORD WINAPI CAMThread::Entry(void* self) { return static_cast<CAMThread*>(self)->ThreadProc(); }

bool CAMThread::Create() {
  CAutoLock lock(&access_);
  if (thread_) return false;
  // A signal left over from an earlier worker would otherwise pass for a new command or an early
  // reply.
  request_.Reset();
  reply_.Reset();
  DWORD id = 0;
  thread_ = ::CreateThread(nullptr, 0, &CAMThread::Entry, this, 0, &id);
  return thread_ != nullptr;
}

DWORD CAMThread::CallWorker(DWORD request) {
  CAutoLock lock(&access_);
  if (!thread_) return DWORD(E_FAIL);
  param_ = request;
  request_.Set();
  // A worker that ended (its stream failed) replies no more.
  while (!reply_.Wait(50)) {
    // IsSet is checked after the thread's end, so a reply given just before it exited is still
    // collected by the next Wait.
    if (::WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0 && !reply_.IsSet()) return DWORD(E_FAIL);
  }
  return result_;
}

void CAMThread::Close() {
  HANDLE t = TakeThread();
  if (!t) return;
  ::WaitForSingleObject(t, INFINITE);
  ::CloseHandle(t);
}

HANDLE CAMThread::TakeThread() {
  HANDLE t = thread_;
  thread_ = nullptr;
  return t;
}

DWORD CAMThread::GetRequest() {
  request_.Wait();
  return param_;
}

bool CAMThread::CheckRequest(DWORD* request) {
  if (!request_.Wait(0)) return false;
  if (request) *request = param_;
  return true;
}

void CAMThread::Reply(DWORD result) {
  result_ = result;
  reply_.Set();
}

}  // namespace bcam::dshow
