// The once-only start of the GenTL back-end and its process-wide manager.
//
// `cticam_init` (producer list or null, list-changed callback):
//   E_NOTIMPL while `DisableCti` is set (not counted as a call); 1 on every
//   call after the first; otherwise the number of producer files taken (the
//   caller's texts up to the first null or empty one, else the search of
//   GENICAM_GENTL64_PATH), and with at least one the manager is made and its
//   thread started. 0 means no manager, for the life of the process.
// `cticam_fini` (the library's unload): destroys the manager and clears the
//   pointer, so that later callers see no GenTL back-end.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "brisomatcam.h"
#include "gentl/loading/manager.h"

namespace bcam {

// The state behind the two calls; the process has one (CtiProcess(), never
// destroyed: the library's unload ends it), a test may make its own (ended
// with the object).
class CtiBackEnd {
 public:
  CtiBackEnd() = default;
  ~CtiBackEnd() { Fini(); }
  CtiBackEnd(const CtiBackEnd&) = delete;
  CtiBackEnd& operator=(const CtiBackEnd&) = delete;

  HRESULT Init(const BrisomatcamChar* const* producers, std::function<void()> callback);
  void Fini();
  // Hands the manager over (the pointer cleared), for an end without teardown.
  CtiMngr* Release();
  CtiMngr* Manager() const { return manager_.load(std::memory_order_acquire); }

 private:
  std::atomic<uint32_t> calls_{0};
  std::atomic<CtiMngr*> manager_{nullptr};
};

CtiBackEnd& CtiProcess();

HRESULT cticam_init(const BrisomatcamChar* const* producers, std::function<void()> callback);
void cticam_fini();
// The process's manager, or null.
CtiMngr* CtiManager();

}  // namespace bcam
