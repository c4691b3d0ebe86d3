// A simulated camera for the update sequence: one device (flash zones, the
// boot loader, the firmware requests, the LED) seen through UpdateCamera
// objects, and a host whose camera list follows the device across its
// re-enumerations into and out of the boot loader. Times run on the
// injectable clock.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capi/update/update.h"
#include "port/clock.h"

namespace bcam::updatetest {

#if defined(_WIN32)
// Pasting works on the argument as written, so it has to be a string literal; a macro name would
// not be expanded first.
#define UPD_ID(s) L##s
#else
#define UPD_ID(s) s
#endif

// The state that outlives the camera objects. Each object holds it by shared pointer, so flash
// contents, faults and the event list carry on while the camera is closed, re-enumerated and
// opened again.
struct SimUpdateDevice {
  // What the camera is.
  std::string modelName = "AB 12(USB3.0)";
  std::string hwVersion = "1.5";
  bool older = true;  // older command set: flash route, LED
  bool network = false;
  int openStatus = 0;
  // Faults.
  int corruptWrites = 0;     // the next n block writes store a wrong byte
  bool busyForever = false;  // fw_Busy never answers 0
  bool bootNeverAppears = false;
  int64_t bootAppearMs = 3000;  // after the switch request
  int64_t bootLeaveMs = 2000;   // after the return request
  bool failWriteMem = false;
  // State.
  std::map<unsigned, std::vector<uint8_t>> zones;
  bool inBoot = false;
  // Far in the past, so the camera is listed from the start: at clock 0 a million milliseconds
  // have passed, more than bootLeaveMs.
  int64_t switchedAtMs = -1000000;
  std::vector<uint8_t> iic, named, programmed;
  HRESULT programResult = 0;
  // One list for all objects of the device, so a test can check the order of steps across a close
  // and a reopen.
  std::vector<std::string> events;  // "led 2 500", "enter 1", "open boot", "close", ...
  int objects = 0;                  // objects alive
  // Counts openings and never goes down, unlike objects, which returns to 0 once every camera
  // object is destroyed.
  int opened = 0;
  int blockWrites = 0;

  // A zone comes into being at its first use as 0x100000 bytes of 0xFF, the erased state.
  std::vector<uint8_t>& Zone(unsigned zone) {
    auto& z = zones[zone];
    if (z.empty()) z.assign(0x100000, 0xFF);
    return z;
  }
  // The delays run from the last switch. After a switch at 10000 with bootAppearMs 3000 the normal
  // id is gone at once and the boot loader is listed from 13000; in between the list is empty.
  bool BootListed() const { return inBoot && !bootNeverAppears && port::NowMs() - switchedAtMs >= bootAppearMs; }
  bool NormalListed() const { return !inBoot && port::NowMs() - switchedAtMs >= bootLeaveMs; }
};

// One object plays both the camera and its update interface. The boot_ flag is fixed at
// construction, so an object opened before a switch keeps its old role, and the other role needs a
// new object from the host.
class SimUpdateCamera final : public UpdateCamera, public IUpdate {
 public:
  SimUpdateCamera(std::shared_ptr<SimUpdateDevice> d, bool boot) : d_(std::move(d)), boot_(boot) {
    ++d_->objects;
    // From here on d_ is used, because the parameter has been moved from.
    ++d_->opened;
    d_->events.push_back(boot ? "open boot" : "open");
  }
  ~SimUpdateCamera() override {
    --d_->objects;
    d_->events.push_back(boot_ ? "close boot" : "close");
  }

  // ---- UpdateCamera ----
  HRESULT OpenStatus(int* status) override {
    *status = d_->openStatus;
    return 0;
  }
  HRESULT ModelName(char* name) override {
    std::strcpy(name, boot_ ? "FwUpdater" : d_->modelName.c_str());
    return 0;
  }
  HRESULT HwVersion(char* text) override {
    std::strcpy(text, d_->hwVersion.c_str());
    return 0;
  }
  // For "bootloader" the value is an int and the argument is unused. For "enum" the argument is
  // the size of the caller's buffer, and the result is the number of bytes copied.
  HRESULT ReadNamed(const char* key, void* value, int argument) override {
    if (std::strcmp(key, "bootloader") == 0) {
      *static_cast<int*>(value) = boot_ ? 1 : 0;
      return 0;
    }
    if (std::strcmp(key, "enum") == 0) {
      const size_t n = std::min(d_->named.size(), size_t(argument));
      std::memcpy(value, d_->named.data(), n);
      return HRESULT(n);
    }
    return BRISOMATCAM_E_NOTIMPL;
  }
  // The event is recorded before the key is judged, so refused requests appear in the list too.
  HRESULT WriteNamed(const char* key, const void* data, int value) override {
    d_->events.push_back(std::string("named ") + key);
    // Only the normal camera can switch to the boot loader, and only the boot loader can switch
    // back. The time stamp starts the delay after which the other id is listed.
    if (std::strcmp(key, "bootloader") == 0 && !boot_) {
      d_->inBoot = true;
      d_->switchedAtMs = port::NowMs();
      return 0;
    }
    if (std::strcmp(key, "rebootloader") == 0 && boot_) {
      d_->inBoot = false;
      d_->switchedAtMs = port::NowMs();
      return 0;
    }
    if (std::strcmp(key, "enum") == 0) {
      // Here value is the number of bytes. ReadNamed with the same key returns them.
      d_->named.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + value);
      return 0;
    }
    if (std::strcmp(key, "reloadflash") == 0 && d_->network) return 0;
    return BRISOMATCAM_E_NOTIMPL;
  }
  HRESULT PutLed(unsigned short led, unsigned short state, unsigned short period) override {
    // Calling it with 1, 2 and 500 records "led 1 2 500".
    d_->events.push_back("led " + std::to_string(led) + " " + std::to_string(state) + " " + std::to_string(period));
    return 0;
  }
  // The interface is this object itself, so the pointer is good only while the camera exists.
  IUpdate* Update() override { return this; }
  // Has to come before fw_Program, which reports progress only if a callback is set.
  void SetProgramProgress(BrisomatcamProgressCallback progress, void* user) override {
    progress_ = progress;
    user_ = user;
  }
  bool IsNetwork() override { return d_->network; }
  // The boot loader never counts as older, whatever the camera behind it is.
  bool OlderCommandSet() override { return d_->older && !boot_; }

  // ---- IUpdate ----
  HRESULT BRISOMATCAM_CALL QueryInterface(const Guid&, void**) override { return BRISOMATCAM_E_NOINTERFACE; }
  // The count is a constant and frees nothing; the lifetime belongs to the owner of the
  // UpdateCamera.
  uint32_t BRISOMATCAM_CALL AddRef() override { return 2; }
  uint32_t BRISOMATCAM_CALL Release() override { return 2; }
  // A refused write changes neither the zone nor blockWrites.
  HRESULT BRISOMATCAM_CALL fw_WriteMem(unsigned zone, const void* data, unsigned length, unsigned address) override {
    if (d_->failWriteMem) return BRISOMATCAM_E_GEN_FAILURE;
    auto& z = d_->Zone(zone);
    const size_t at = Byte(address);
    if (at + length > z.size()) return BRISOMATCAM_E_INVALIDARG;
    std::memcpy(z.data() + at, data, length);
    ++d_->blockWrites;
    // The call still returns success, so the wrong byte shows only when the block is read back.
    // With corruptWrites 1 the first write is damaged and a repeat of it is stored correctly.
    if (d_->corruptWrites > 0) {
      --d_->corruptWrites;
      z[at] ^= 0x5A;
    }
    return 0;
  }
  HRESULT BRISOMATCAM_CALL fw_Busy(unsigned) override { return d_->busyForever ? BRISOMATCAM_E_PENDING : 0; }
  // A network camera has no programming mode, as the library's object.
  HRESULT BRISOMATCAM_CALL fw_Enter(unsigned value) override {
    if (d_->network) return BRISOMATCAM_E_NOTIMPL;
    d_->events.push_back("enter " + std::to_string(value));
    return 0;
  }
  HRESULT BRISOMATCAM_CALL fw_Device(unsigned, unsigned, unsigned) override {
    d_->events.push_back("reset");
    return 0;
  }
  HRESULT BRISOMATCAM_CALL fw_Leave() override {
    if (d_->network) return BRISOMATCAM_E_NOTIMPL;
    d_->events.push_back("restart");
    return 0;
  }
  HRESULT BRISOMATCAM_CALL fw_ReadMem(unsigned zone, void* buffer, unsigned length, unsigned address) override {
    auto& z = d_->Zone(zone);
    const size_t at = Byte(address);
    // A read past the end answers 0 bytes instead of an error code, so the caller has to compare
    // the count with the length it asked for.
    if (at + length > z.size()) return 0;
    std::memcpy(buffer, z.data() + at, length);
    return HRESULT(length);
  }
  HRESULT BRISOMATCAM_CALL fw_Erase(unsigned zone, unsigned sector) override {
    auto& z = d_->Zone(zone);
    // A network camera erases the whole zone and the sector only shows up in the event. Otherwise
    // one sector of 0x10000 bytes is erased: sector 3 covers 0x30000 to 0x3FFFF. A zone holds 16
    // of them, so the sector must be below 16.
    if (d_->network)
      std::fill(z.begin(), z.end(), 0xFF);
    else
      std::fill_n(z.begin() + size_t(sector) * 0x10000, 0x10000, 0xFF);
    d_->events.push_back("erase " + std::to_string(zone) + " " + std::to_string(sector));
    return 0;
  }
  HRESULT BRISOMATCAM_CALL fw_Write(unsigned length, const void* image) override {
    d_->iic.assign(static_cast<const uint8_t*>(image), static_cast<const uint8_t*>(image) + length);
    return HRESULT(length);
  }
  HRESULT BRISOMATCAM_CALL fw_Read(unsigned length, void* image) override {
    // Returns at most what the last fw_Write stored, so a shorter count means that less was
    // written than is asked for.
    const size_t n = std::min<size_t>(length, d_->iic.size());
    std::memcpy(image, d_->iic.data(), n);
    return HRESULT(n);
  }
  HRESULT BRISOMATCAM_CALL fw_Program(unsigned action, const void* image, unsigned length) override {
    d_->events.push_back("program " + std::to_string(action));
    // The image is kept and the progress runs to 99 even when programResult is a failure, so a
    // test can look at both in that case.
    d_->programmed.assign(static_cast<const uint8_t*>(image), static_cast<const uint8_t*>(image) + length);
    if (progress_)
      for (int p : {1, 50, 99}) progress_(p, user_);
    return d_->programResult;
  }

 private:
  // Offsets count bytes on network cameras and boot loaders, else 256-byte pages.
  size_t Byte(unsigned offset) const { return (d_->network || boot_) ? offset : size_t(offset) * 256; }

  std::shared_ptr<SimUpdateDevice> d_;
  bool boot_;
  BrisomatcamProgressCallback progress_ = nullptr;
  void* user_ = nullptr;
};

// The ids as the system lists them: device paths on Windows (the boot
// loader's in upper case), libusb ids elsewhere.
#if defined(_WIN32)
inline const BrisomatcamChar* kSimNormalId = L"\\\\?\\usb#vid_0547&pid_1234#1";
// The part after the last # differs from the normal id as well, so the boot loader cannot be found
// under the camera's old path.
inline const BrisomatcamChar* kSimBootId = L"\\\\?\\USB#VID_04B4&PID_00E1#2";
#else
inline const BrisomatcamChar* kSimNormalId = "kj-1-3-7-0547-1234";
inline const BrisomatcamChar* kSimBootId = "kj-1-3-9-04b4-00e1";
#endif

class SimUpdateHost final : public UpdateHost {
 public:
  explicit SimUpdateHost(std::shared_ptr<SimUpdateDevice> d) : d_(std::move(d)) {}
  // Each attempt is recorded with the id as given, including attempts that find nothing. A device
  // that is not listed at the moment gives a null pointer.
  std::unique_ptr<UpdateCamera> Open(const IdString& id) override {
    opens.push_back(id);
    // Cuts off everything from the first semicolon. Without one, find returns npos and substr
    // keeps the whole id.
    const IdString bare = id.substr(0, id.find(BrisomatcamChar(';')));
    if (bare == kSimNormalId && d_->NormalListed()) return std::make_unique<SimUpdateCamera>(d_, false);
    if (bare == kSimBootId && d_->BootListed()) return std::make_unique<SimUpdateCamera>(d_, true);
    return nullptr;
  }
  // Follows the clock at the moment of the call, so repeated calls see the device vanish and come
  // back.
  std::vector<IdString> List() override {
    std::vector<IdString> ids;
    if (d_->NormalListed()) ids.emplace_back(kSimNormalId);
    if (d_->BootListed()) ids.emplace_back(kSimBootId);
    return ids;
  }
  std::vector<IdString> opens;

 private:
  std::shared_ptr<SimUpdateDevice> d_;
};

}  // namespace bcam::updatetest
