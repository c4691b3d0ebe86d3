#include "peers/windows_usb/sim_windows_usb.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/windows/usb/device/device_paths.h"
#include "platform/windows/usb/transport/vendor_driver_transport.h"
#include "platform/windows/usb/transport/win_io.h"
#include "platform/windows/usb/transport/win_usb_results.h"
#include "port/clock.h"
#include "peers/winusb_standin/winusb_standin.h"

namespace bcam::winusbtest {

namespace {

using usbsim::SimBulk;
using usbsim::SimFirmware;

void Describe(const UsbDeviceInfo& info, uint8_t* d) {
  const uint8_t bytes[kUsbDeviceDescriptorBytes] = {18,
                                                    1,
                                                    0x00,
                                                    0x02,
                                                    0xFF,
                                                    0,
                                                    0,
                                                    64,
                                                    uint8_t(info.vendorId),
                                                    uint8_t(info.vendorId >> 8),
                                                    uint8_t(info.productId),
                                                    uint8_t(info.productId >> 8),
                                                    uint8_t(info.bcdDevice),
                                                    uint8_t(info.bcdDevice >> 8),
                                                    1,
                                                    2,
                                                    3,
                                                    1};
  std::memcpy(d, bytes, sizeof bytes);
}

DWORD ErrorOf(UsbIoStatus s) {
  switch (s) {
    case UsbIoStatus::Ok:
      return 0;
    case UsbIoStatus::Timeout:
      return ERROR_SEM_TIMEOUT;
    default:
      return ERROR_GEN_FAILURE;
  }
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

class Device final : public SimUsbDevice {
 public:
  Device(SimRoute route, std::wstring fileName, std::shared_ptr<SimFirmware> fw)
      : route(route), fileName(std::move(fileName)), fw(std::move(fw)), worker_([this] { Worker(); }) {}
  ~Device() override {
    Abort(false);
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    cv_.notify_all();
    worker_.join();
  }

  // ---- Test controls ----
  void SetCompleteAtOnce(bool on) override {
    std::lock_guard<std::mutex> lock(m_);
    atOnce_ = on;
  }
  void FailReadStarts(uint32_t n, DWORD error) override {
    std::lock_guard<std::mutex> lock(m_);
    failReads_ = n;
    failReadError_ = error;
  }
  void FailControls(uint32_t n, DWORD error) override {
    std::lock_guard<std::mutex> lock(m_);
    failControls_ = n;
    failControlError_ = error;
  }
  void SetInterfaceState(int32_t state) override {
    std::lock_guard<std::mutex> lock(m_);
    ifaceState_ = state;
  }
  void Kick() override {
    {
      std::lock_guard<std::mutex> lock(m_);
      ++kicks_;
    }
    cv_.notify_all();
  }
  std::vector<Op> Ops() const override {
    std::lock_guard<std::mutex> lock(m_);
    return ops_;
  }
  uint32_t Count(const std::string& what) const override {
    std::lock_guard<std::mutex> lock(m_);
    return uint32_t(std::count_if(ops_.begin(), ops_.end(), [&](const Op& o) { return o.what == what; }));
  }
  uint32_t OpenFiles() const override {
    std::lock_guard<std::mutex> lock(m_);
    return openFiles;
  }
  uint32_t Interfaces() const override {
    std::lock_guard<std::mutex> lock(m_);
    return interfaces;
  }
  uint32_t ReadsStarted() const override {
    std::lock_guard<std::mutex> lock(m_);
    return started_;
  }
  uint32_t ReadsCompletedAtOnce() const override {
    std::lock_guard<std::mutex> lock(m_);
    return completedAtOnce_;
  }
  std::shared_ptr<SimFirmware> Firmware() const override { return fw; }

  // ---- The system's side ----
  void Note(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_);
    ops_.push_back(Op{what, port::NowMs()});
  }

  BOOL StartRead(OVERLAPPED* o, uint8_t endpoint, void* buffer, DWORD length, DWORD* transferred) {
    std::unique_lock<std::mutex> lock(m_);
    ++started_;
    if (failReads_ > 0) {
      --failReads_;
      return Fail(failReadError_);
    }
    if (fw->Gone()) return Fail(ERROR_GEN_FAILURE);
    results_.erase(o);
    ResetEvent(o->hEvent);
    if (atOnce_ && reads_.empty()) {
      lock.unlock();
      std::vector<uint8_t> scratch(length);
      const SimBulk b = fw->BulkIn(endpoint, scratch.data(), length);
      lock.lock();
      if (b.kind == SimBulk::Data) {
        std::copy_n(scratch.data(), b.length, static_cast<uint8_t*>(buffer));
        ++completedAtOnce_;
        if (transferred) *transferred = b.length;
        CompleteLocked(o, 0, b.length);
        return TRUE;
      }
      if (b.kind != SimBulk::Hold) return Fail(ERROR_GEN_FAILURE);
    }
    reads_.push_back(Read{o, endpoint, static_cast<uint8_t*>(buffer), length});
    lock.unlock();
    cv_.notify_all();
    return Fail(ERROR_IO_PENDING);
  }

  BOOL Fetch(OVERLAPPED* o, DWORD* transferred, BOOL wait) {
    std::unique_lock<std::mutex> lock(m_);
    auto it = results_.find(o);
    if (it == results_.end()) {
      if (!wait) return Fail(ERROR_IO_INCOMPLETE);
      cv_.wait(lock, [&] { return results_.count(o) != 0; });
      it = results_.find(o);
    }
    const Result r = it->second;
    results_.erase(it);
    if (transferred) *transferred = r.bytes;
    return r.error ? Fail(r.error) : TRUE;
  }

  // Completes every queued read as cancelled.
  void Abort(bool note) {
    std::deque<Read> cancelled;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (note) ops_.push_back(Op{"abort", port::NowMs()});
      cancelled.swap(reads_);
      ++kicks_;
      for (const Read& r : cancelled) CompleteLocked(r.o, ERROR_OPERATION_ABORTED, 0);
    }
    cv_.notify_all();
  }

  bool Reset() {
    Note("reset");
    if (fw->Gone()) return false;
    fw->ResetPipe();
    Kick();
    return true;
  }

  BOOL Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, void* data, DWORD length,
               DWORD* transferred) {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (failControls_ > 0) {
        --failControls_;
        return Fail(failControlError_);
      }
    }
    const UsbSetup setup{requestType, request, value, index, uint16_t(length)};
    const usbsim::SimXfer x = fw->Control(setup, static_cast<uint8_t*>(data));
    if (transferred) *transferred = x.length;
    return x.status == UsbIoStatus::Ok ? TRUE : Fail(ErrorOf(x.status));
  }

  // The vendor driver's device-control requests (completed at once).
  BOOL DriverRequest(DWORD code, const uint8_t* in, DWORD inBytes, uint8_t* out, DWORD outBytes, DWORD* transferred) {
    DWORD n = 0;
    BOOL ok = TRUE;
    switch (code) {
      case IOCTL_VASKCAM_DESCRIPTOR:
        if (outBytes < 18) return Fail(ERROR_INSUFFICIENT_BUFFER);
        Describe(fw->Info(), out);
        n = 18;
        break;
      case IOCTL_VASKCAM_CONTROL: {
        if (inBytes < kVaskcamControlRecordBytes || in[1] != 2) return Fail(ERROR_INVALID_PARAMETER);
        const uint8_t type = in[0] ? 0xC0 : 0x40;
        ok = Control(type, in[4], uint16_t(in[6] | in[7] << 8), uint16_t(in[8] | in[9] << 8), out, outBytes, &n);
        break;
      }
      case IOCTL_VASKCAM_RESET_PORT:
        Note("reset-port");
        break;
      case IOCTL_VASKCAM_RESET_PIPE:
        if (!Reset()) return Fail(ERROR_GEN_FAILURE);
        break;
      case IOCTL_VASKCAM_ABORT_PIPE:
        Abort(true);
        break;
      case IOCTL_VASKCAM_SELECT_ALTERNATE:
        if (inBytes != 2 || in[0] != 0 || in[1] != 1) return Fail(ERROR_INVALID_PARAMETER);
        Note("alternate");
        break;
      case IOCTL_VASKCAM_INTERFACE_DONE:
        Note("interface-done");
        break;
      case IOCTL_VASKCAM_INTERFACE_STATE: {
        if (outBytes < 4) return Fail(ERROR_INSUFFICIENT_BUFFER);
        std::lock_guard<std::mutex> lock(m_);
        std::memcpy(out, &ifaceState_, 4);
        n = 4;
        break;
      }
      case IOCTL_VASKCAM_REMOVED:
        if (outBytes < 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
        out[0] = fw->Gone() ? 1 : 0;
        n = 1;
        break;
      case IOCTL_VASKCAM_PIPE_READ: {
        if (inBytes < 4) return Fail(ERROR_INVALID_PARAMETER);
        const SimBulk b = fw->BulkIn(uint8_t((in[0] + 1) | 0x80), out, outBytes);
        if (b.kind != SimBulk::Data) return Fail(ERROR_GEN_FAILURE);
        n = b.length;
        break;
      }
      case IOCTL_VASKCAM_PIPE_WRITE:
        if (fw->Gone()) return Fail(ERROR_GEN_FAILURE);
        n = outBytes;
        break;
      default:
        return Fail(ERROR_INVALID_FUNCTION);
    }
    if (transferred) *transferred = n;
    return ok;
  }

  bool BusyNow() const {
    std::lock_guard<std::mutex> lock(m_);
    return completing_ || !results_.empty() || (!reads_.empty() && !parked_);
  }
  void ForgetResults() {
    std::lock_guard<std::mutex> lock(m_);
    results_.clear();
  }

  const SimRoute route;
  const std::wstring fileName;
  const std::shared_ptr<SimFirmware> fw;
  uint32_t openFiles = 0;   // guarded by m_ (through the registry's calls)
  uint32_t interfaces = 0;  // guarded by m_
  std::mutex& Mutex() const { return m_; }

 private:
  struct Read {
    OVERLAPPED* o;
    uint8_t endpoint;
    uint8_t* buffer;
    DWORD length;
  };
  struct Result {
    DWORD error;
    DWORD bytes;
  };

  void CompleteLocked(OVERLAPPED* o, DWORD error, DWORD bytes) {
    o->Internal = error;
    o->InternalHigh = bytes;
    results_[o] = Result{error, bytes};
    SetEvent(o->hEvent);
    cv_.notify_all();
  }

  // Serves the oldest read; the firmware is asked without the lock, and the
  // read leaves the queue only when it completes (an abort in between
  // completes it instead).
  void Worker() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      cv_.wait(lock, [&] { return quit_ || !reads_.empty(); });
      if (quit_) return;
      const Read r = reads_.front();
      const uint64_t kicks = kicks_;
      completing_ = true;
      lock.unlock();
      std::vector<uint8_t> scratch(r.length);
      const SimBulk b = fw->BulkIn(r.endpoint, scratch.data(), r.length);
      lock.lock();
      completing_ = false;
      if (reads_.empty() || reads_.front().o != r.o) continue;
      if (b.kind == SimBulk::Hold) {
        parked_ = true;
        cv_.wait(lock, [&] { return quit_ || kicks_ != kicks; });
        parked_ = false;
        continue;
      }
      reads_.pop_front();
      if (b.kind == SimBulk::Data) {
        std::copy_n(scratch.data(), b.length, r.buffer);
        CompleteLocked(r.o, 0, b.length);
      } else {
        CompleteLocked(r.o, ERROR_GEN_FAILURE, 0);
      }
    }
  }

  mutable std::mutex m_;
  std::condition_variable cv_;
  bool atOnce_ = false;
  uint32_t failReads_ = 0;
  DWORD failReadError_ = 0;
  uint32_t failControls_ = 0;
  DWORD failControlError_ = 0;
  int32_t ifaceState_ = 1;
  std::vector<Op> ops_;
  uint32_t started_ = 0;
  uint32_t completedAtOnce_ = 0;
  std::deque<Read> reads_;
  std::map<OVERLAPPED*, Result> results_;
  bool parked_ = false;
  bool completing_ = false;
  bool quit_ = false;
  uint64_t kicks_ = 0;
  std::thread worker_;
};

// ---- The registry of devices, open files and WinUSB interfaces ----

struct Interface {
  Device* device;
  HANDLE file;
};

struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<Device>> devices;
  std::map<HANDLE, Device*> files;
  std::set<Interface*> interfaces;
};

// Never destroyed: a program that ends with devices in it (the runner's
// camera, served inside a host) would join worker threads that the process
// exit has already ended.
Registry& Reg() {
  static Registry& r = *new Registry;
  return r;
}

Device* FileDevice(HANDLE h) {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  auto it = Reg().files.find(h);
  return it == Reg().files.end() ? nullptr : it->second;
}

Interface* InterfaceOf(WINUSB_INTERFACE_HANDLE h) {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  auto* i = static_cast<Interface*>(h);
  return Reg().interfaces.count(i) ? i : nullptr;
}

// ---- File seam ----

HANDLE WINAPI SimCreateFile(LPCWSTR name, DWORD, DWORD share, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  Registry& reg = Reg();
  std::lock_guard<std::mutex> lock(reg.mutex);
  for (auto& d : reg.devices) {
    if (d->fileName != name) continue;
    std::lock_guard<std::mutex> dl(d->Mutex());
    if (d->openFiles > 0 && share == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE token = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!token) return INVALID_HANDLE_VALUE;
    ++d->openFiles;
    reg.files[token] = d.get();
    return token;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

BOOL WINAPI SimCloseHandle(HANDLE h) {
  Device* d = nullptr;
  {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    auto it = Reg().files.find(h);
    if (it == Reg().files.end()) return Fail(ERROR_INVALID_HANDLE);
    d = it->second;
    Reg().files.erase(it);
    std::lock_guard<std::mutex> dl(d->Mutex());
    --d->openFiles;
  }
  d->ForgetResults();
  return ::CloseHandle(h);
}

BOOL WINAPI SimDeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inBytes, LPVOID out, DWORD outBytes,
                               LPDWORD transferred, LPOVERLAPPED o) {
  Device* d = FileDevice(h);
  if (!d || d->route != SimRoute::VendorDriver) return Fail(ERROR_INVALID_FUNCTION);
  const BOOL ok = d->DriverRequest(code, static_cast<const uint8_t*>(in), inBytes, static_cast<uint8_t*>(out), outBytes,
                                   transferred);
  if (ok && o && o->hEvent) SetEvent(o->hEvent);
  return ok;
}

BOOL WINAPI SimReadFile(HANDLE h, LPVOID buffer, DWORD length, LPDWORD transferred, LPOVERLAPPED o) {
  Device* d = FileDevice(h);
  if (!d || d->route != SimRoute::VendorDriver || !o) return Fail(ERROR_INVALID_FUNCTION);
  return d->StartRead(o, 0x81, buffer, length, transferred);
}

BOOL WINAPI SimGetOverlappedResult(HANDLE h, LPOVERLAPPED o, LPDWORD transferred, BOOL wait) {
  Device* d = FileDevice(h);
  if (!d) return Fail(ERROR_INVALID_HANDLE);
  return d->Fetch(o, transferred, wait);
}

const WinIo kSimIo{&SimCreateFile, &SimDeviceIoControl, &SimReadFile, &SimGetOverlappedResult, &SimCloseHandle};

// ---- WinUSB stand-in table ----

BOOL WINAPI SimInitialize(HANDLE file, PWINUSB_INTERFACE_HANDLE out) {
  Device* d = FileDevice(file);
  if (!d || d->route != SimRoute::WinUsb) return Fail(ERROR_NOT_SUPPORTED);
  auto* i = new Interface{d, file};
  {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    Reg().interfaces.insert(i);
  }
  {
    std::lock_guard<std::mutex> dl(d->Mutex());
    ++d->interfaces;
  }
  *out = i;
  return TRUE;
}

BOOL WINAPI SimFree(WINUSB_INTERFACE_HANDLE h) {
  Interface* i = InterfaceOf(h);
  if (!i) return Fail(ERROR_INVALID_HANDLE);
  {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    Reg().interfaces.erase(i);
  }
  {
    std::lock_guard<std::mutex> dl(i->device->Mutex());
    --i->device->interfaces;
  }
  delete i;
  return TRUE;
}

BOOL WINAPI SimWinUsbOverlapped(WINUSB_INTERFACE_HANDLE h, LPOVERLAPPED o, LPDWORD n, BOOL wait) {
  Interface* i = InterfaceOf(h);
  return i ? i->device->Fetch(o, n, wait) : Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI SimAbortPipe(WINUSB_INTERFACE_HANDLE h, UCHAR) {
  Interface* i = InterfaceOf(h);
  if (!i) return Fail(ERROR_INVALID_HANDLE);
  i->device->Abort(true);
  return TRUE;
}

BOOL WINAPI SimResetPipe(WINUSB_INTERFACE_HANDLE h, UCHAR) {
  Interface* i = InterfaceOf(h);
  if (!i) return Fail(ERROR_INVALID_HANDLE);
  return i->device->Reset() ? TRUE : Fail(ERROR_BAD_COMMAND);
}

BOOL WINAPI SimControlTransfer(WINUSB_INTERFACE_HANDLE h, WINUSB_SETUP_PACKET s, PUCHAR buffer, ULONG length,
                               PULONG transferred, LPOVERLAPPED) {
  Interface* i = InterfaceOf(h);
  if (!i) return Fail(ERROR_INVALID_HANDLE);
  if (length != s.Length) return Fail(ERROR_INVALID_PARAMETER);
  DWORD n = 0;
  const BOOL ok = i->device->Control(s.RequestType, s.Request, s.Value, s.Index, buffer, length, &n);
  if (transferred) *transferred = n;
  return ok;
}

BOOL WINAPI SimReadPipe(WINUSB_INTERFACE_HANDLE h, UCHAR pipe, PUCHAR buffer, ULONG length, PULONG transferred,
                        LPOVERLAPPED o) {
  Interface* i = InterfaceOf(h);
  if (!i || !o) return Fail(ERROR_INVALID_PARAMETER);
  DWORD n = 0;
  const BOOL ok = i->device->StartRead(o, pipe, buffer, length, &n);
  if (transferred) *transferred = n;
  return ok;
}

BOOL WINAPI SimWritePipe(WINUSB_INTERFACE_HANDLE h, UCHAR, PUCHAR, ULONG length, PULONG transferred, LPOVERLAPPED) {
  Interface* i = InterfaceOf(h);
  if (!i) return Fail(ERROR_INVALID_HANDLE);
  if (i->device->fw->Gone()) return Fail(ERROR_GEN_FAILURE);
  if (transferred) *transferred = length;
  return TRUE;
}

BOOL WINAPI SimSetPipePolicy(WINUSB_INTERFACE_HANDLE h, UCHAR pipe, ULONG type, ULONG length, PVOID value) {
  Interface* i = InterfaceOf(h);
  if (!i) return Fail(ERROR_INVALID_HANDLE);
  uint32_t v = 0;
  std::memcpy(&v, value, std::min<ULONG>(length, 4));
  i->device->Note("policy " + std::to_string(pipe) + " " + std::to_string(type) + " " + std::to_string(length) + " " +
                  std::to_string(v));
  return TRUE;
}

BOOL WINAPI SimGetDescriptor(WINUSB_INTERFACE_HANDLE h, UCHAR type, UCHAR, USHORT, PUCHAR buffer, ULONG length,
                             PULONG transferred) {
  Interface* i = InterfaceOf(h);
  if (!i) return Fail(ERROR_INVALID_HANDLE);
  if (type != 1 || length < 18) return Fail(ERROR_INVALID_PARAMETER);
  Describe(i->device->fw->Info(), buffer);
  if (transferred) *transferred = 18;
  return TRUE;
}

const SimWinUsbTable kTable{
    &SimInitialize,      &SimFree,     &SimWinUsbOverlapped, &SimAbortPipe,     &SimResetPipe,
    &SimControlTransfer, &SimReadPipe, &SimWritePipe,        &SimSetPipePolicy, &SimGetDescriptor};

SimWinUsbInstallFn StandInInstall() {
  HMODULE m = LoadLibraryExW(L"WinUsb.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return m ? reinterpret_cast<SimWinUsbInstallFn>(reinterpret_cast<void*>(GetProcAddress(m, "SimWinUsbInstall")))
           : nullptr;
}

}  // namespace

SimWindowsUsb::SimWindowsUsb() {
  SetWinIo(&kSimIo);
  if (SimWinUsbInstallFn install = StandInInstall()) {
    install(&kTable);
    standIn_ = true;
  }
}

SimWindowsUsb::~SimWindowsUsb() {
  if (SimWinUsbInstallFn install = StandInInstall()) install(nullptr);
  SetWinIo(nullptr);
  std::vector<std::unique_ptr<Device>> devices;
  {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    devices.swap(Reg().devices);
    Reg().files.clear();
    for (Interface* i : Reg().interfaces) delete i;
    Reg().interfaces.clear();
  }
}

SimUsbDevice& SimWindowsUsb::Add(SimRoute route, const std::wstring& path, std::shared_ptr<SimFirmware> firmware) {
  const std::wstring name = route == SimRoute::WinUsb ? WinUsbFileName(path) : VendorDriverDeviceName(path);
  auto d = std::make_unique<Device>(route, name, std::move(firmware));
  Device* raw = d.get();
  std::lock_guard<std::mutex> lock(Reg().mutex);
  Reg().devices.push_back(std::move(d));
  return *raw;
}

bool SimWindowsUsb::Busy() {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  for (const auto& d : Reg().devices)
    if (d->BusyNow()) return true;
  return false;
}

}  // namespace bcam::winusbtest
