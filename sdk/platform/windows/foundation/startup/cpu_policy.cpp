// System services of the CPU policy on Windows: power scheme (powrprof bound
// by name), system times, performance counter, thread priority.
#include <windows.h>

#include "foundation/startup/cpu_policy.h"
#include "platform/windows/system/system_library.h"

namespace bcam {

namespace {

uint64_t FileTimeValue(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

class WindowsHost final : public CpuPolicyHost {
 public:
  bool Sample(SystemTimes* times) override {
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user)) return false;
    *times = {FileTimeValue(idle), FileTimeValue(kernel), FileTimeValue(user)};
    return true;
  }
  uint64_t Counter() override {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return uint64_t(c.QuadPart);
  }
  uint64_t CounterFrequency() override {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return uint64_t(f.QuadPart);
  }
  void YieldSlice() override { Sleep(0); }
  void LowerToIdlePriority() override { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE); }
};

using GetActiveFn = DWORD(WINAPI*)(HKEY, GUID**);
using SetActiveFn = DWORD(WINAPI*)(HKEY, const GUID*);
using ReadFn = DWORD(WINAPI*)(HKEY, const GUID*, const GUID*, const GUID*, ULONG*, BYTE*, DWORD*);
using WriteFn = DWORD(WINAPI*)(HKEY, const GUID*, const GUID*, const GUID*, DWORD);

const GUID* G(const Guid& g) { return reinterpret_cast<const GUID*>(&g); }

class PowrProf final : public PowerScheme {
 public:
  bool Bind() {
    HMODULE m = LoadSystemLibrary(L"powrprof.dll");
    return BindSystemFunction(m, "PowerSetActiveScheme", &setActive_) &&
           BindSystemFunction(m, "PowerGetActiveScheme", &getActive_) &&
           BindSystemFunction(m, "PowerWriteACValueIndex", &writeAc_) &&
           BindSystemFunction(m, "PowerWriteDCValueIndex", &writeDc_) &&
           BindSystemFunction(m, "PowerReadACValue", &readAc_) && BindSystemFunction(m, "PowerReadDCValue", &readDc_);
  }
  bool GetActive(Guid* scheme) override {
    GUID* active = nullptr;
    if (getActive_(nullptr, &active) != ERROR_SUCCESS || !active) return false;
    static_assert(sizeof(Guid) == sizeof(GUID));
    memcpy(scheme, active, sizeof(GUID));
    LocalFree(active);
    return true;
  }
  bool Read(bool pluggedIn, const Guid& scheme, const Guid& subgroup, const Guid& setting, uint32_t* value) override {
    ULONG type = 0;
    DWORD v = 0, size = sizeof(v);
    DWORD r = (pluggedIn ? readAc_ : readDc_)(nullptr, G(scheme), G(subgroup), G(setting), &type,
                                              reinterpret_cast<BYTE*>(&v), &size);
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(v)) return false;
    *value = v;
    return true;
  }
  void Write(bool pluggedIn, const Guid& scheme, const Guid& subgroup, const Guid& setting, uint32_t value) override {
    (pluggedIn ? writeAc_ : writeDc_)(nullptr, G(scheme), G(subgroup), G(setting), value);
  }
  void SetActive(const Guid& scheme) override { setActive_(nullptr, G(scheme)); }

 private:
  SetActiveFn setActive_ = nullptr;
  GetActiveFn getActive_ = nullptr;
  WriteFn writeAc_ = nullptr;
  WriteFn writeDc_ = nullptr;
  ReadFn readAc_ = nullptr;
  ReadFn readDc_ = nullptr;
};

}  // namespace

CpuPolicyHost& SystemCpuPolicyHost() {
  static WindowsHost host;
  return host;
}

PowerScheme* SystemPowerScheme() {
  static PowrProf* scheme = [] {
    auto* p = new PowrProf;  // lives to process exit
    if (p->Bind()) return p;
    delete p;
    return static_cast<PowrProf*>(nullptr);
  }();
  return scheme;
}

}  // namespace bcam
