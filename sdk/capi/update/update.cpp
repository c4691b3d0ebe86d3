// The steps of the firmware update (see firmware_update.h).
#include "capi/update/update.h"

#include <cstdio>
#include <cstring>

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/transport/device_id.h"

namespace bcam {

namespace {

constexpr uint16_t kBootVid = 0x04B4, kBootPid = 0x00E1;
constexpr unsigned kZoneSensor = 0, kZoneMain = 255;
constexpr int64_t kStepMs = 10;
constexpr int64_t kBootWaitMs = 10000;
constexpr int64_t kReloadMs = 60000;
constexpr int kAttempts = 5;
// How long a written block may keep the device busy before the update gives
// up on it.
constexpr int64_t kBusyLimitMs = 3000;

constexpr BrisomatcamChar kUpdateOption[] = {';', 'u', 'p', 'd', 'a', 't', 'e', 'f', 'w', '=', 0};

bool IsBootLoaderId(const IdString& id) {
  uint16_t vid = 0, pid = 0;
  return UsbDeviceIdVidPid(id.c_str(), &vid, &pid) && vid == kBootVid && pid == kBootPid;
}

// One update: the package, the current camera object and the progress.
struct Update {
  UpdateHost& host;
  const FirmwarePackage& pkg;
  std::unique_ptr<UpdateCamera> cam;
  BrisomatcamProgressCallback callback;
  void* ctx;
  double p = 0;

  void Report() {
    if (!callback) return;
    const int whole = p >= 100 ? 100 : int(p);
    callback(whole, ctx);
  }
  void Add(double points) {
    p += points;
    Report();
  }
  bool BootLoader() {
    if (!cam) return false;
    // The USB device answers the key with its result, a network device may
    // write it: either 1 means the boot loader.
    int value = 0;
    const HRESULT hr = cam->ReadNamed("bootloader", &value, 0);
    return hr == 1 || (hr >= 0 && value == 1);
  }
  IUpdate* Up() { return cam ? cam->Update() : nullptr; }
  // Programming mode on or off. A camera that has none (a network camera
  // answers E_NOTIMPL) takes its flash as it is.
  HRESULT ProgrammingMode(unsigned on) {
    const HRESULT hr = Up()->fw_Enter(on);
    return hr == BRISOMATCAM_E_NOTIMPL ? BRISOMATCAM_S_OK : hr;
  }

  HRESULT EraseRegion(unsigned zone, uint32_t length, double weight);
  HRESULT WriteRegion(bool noReadBack, unsigned zone, const uint8_t* image, uint32_t length, double weight);
  HRESULT WriteNamedBlock(const uint8_t* image, uint32_t length, double w);
  HRESULT WriteFirmwareRequests(const uint8_t* image, uint32_t length, double w);
  HRESULT EnterBootLoader(double weight);
  HRESULT LeaveBootLoader(double weight);
  HRESULT WritePackage();
  HRESULT WriteImages(bool older, bool boot, bool* fpgaWritten, bool* fwWritten);
};

HRESULT Update::EraseRegion(unsigned zone, uint32_t length, double weight) {
  IUpdate* up = Up();
  if (cam->IsNetwork()) {
    const HRESULT hr = up->fw_Erase(zone, 0);
    if (hr < 0) return hr;
    Add(length * weight);
    return BRISOMATCAM_S_OK;
  }
  const uint32_t n = length ? ((length - 1) >> 16) + 1 : 0;
  if (n == 0) return BRISOMATCAM_S_OK;
  const HRESULT hr = up->fw_Erase(zone, 0);
  if (hr < 0) return hr;
  Add(length * weight / n);
  for (uint32_t s = 1; s < n; ++s) {
    port::SleepMs(kStepMs);
    up->fw_Erase(zone, s % 256);  // a failed erase shows in the read-back
    Add(length * weight / n);
  }
  return BRISOMATCAM_S_OK;
}

HRESULT Update::WriteRegion(bool noReadBack, unsigned zone, const uint8_t* image, uint32_t length, double weight) {
  const double d = noReadBack ? 1.0 : 0.5;
  const bool boot = BootLoader();
  uint32_t block = 4096, step = 16;
  if (cam->IsNetwork())
    block = step = 1024;
  else if (boot)
    block = step = 512;
  IUpdate* up = Up();
  const uint32_t whole = length / block, rest = length % block;
  const uint32_t blocks = whole + (rest ? 1 : 0);
  for (uint32_t k = 0; k < blocks; ++k) {
    const uint32_t n = k < whole ? block : rest;
    const HRESULT hr = WriteBlockChecked(up, noReadBack, boot, zone, image + uint64_t(k) * block, n, k * step, block);
    if (hr < 0) return hr;
    Add(n * weight * d);
  }
  if (boot) {
    port::SleepMs(100);
    return BRISOMATCAM_S_OK;
  }
  if (noReadBack) {
    if (cam->WriteNamed("reloadflash", nullptr, 1) >= 0) {
      const int64_t start = port::NowMs();
      while (port::NowMs() - start < kReloadMs) {
        port::SleepMs(1000);
        Add(1.0 / 60);
      }
    }
    return BRISOMATCAM_S_OK;
  }
  std::vector<uint8_t> back(size_t(blocks) * block, 0);
  for (uint32_t k = 0; k < blocks; ++k) {
    port::SleepMs(kStepMs);
    const HRESULT got = up->fw_ReadMem(zone, back.data() + size_t(k) * block, block, k * step);
    if (got < 0) return got;
    Add((k < whole ? block : rest) * weight * d);
  }
  if (std::memcmp(back.data(), image, length) != 0) {
    BCAM_LOG_ERROR("WriteRegion", "zone = %u, len = %u, verify failed", zone, length);
    return BRISOMATCAM_E_CRC;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT Update::WriteNamedBlock(const uint8_t* image, uint32_t length, double w) {
  HRESULT hr = cam->WriteNamed("enum", image, int(length));
  if (hr < 0) return hr;
  Add(length * w / 2);
  std::vector<uint8_t> back(length);
  hr = cam->ReadNamed("enum", back.data(), int(length));
  if (hr < 0) return hr;
  if (uint32_t(hr) < length) return BRISOMATCAM_E_FAIL;
  Add(length * w / 2);
  return std::memcmp(back.data(), image, length) == 0 ? BRISOMATCAM_S_OK : BRISOMATCAM_E_CRC;
}

HRESULT Update::WriteFirmwareRequests(const uint8_t* image, uint32_t length, double w) {
  IUpdate* up = Up();
  HRESULT hr = up->fw_Write(length, image);
  if (hr < 0) return hr;
  if (uint32_t(hr) != length) return BRISOMATCAM_E_FAIL;  // not all written
  Add(length * w / 2);
  std::vector<uint8_t> back(length);
  hr = up->fw_Read(length, back.data());
  if (hr < 0) return hr;
  if (uint32_t(hr) < length) return BRISOMATCAM_E_FAIL;
  Add(length * w / 2);
  return std::memcmp(back.data(), image, length) == 0 ? BRISOMATCAM_S_OK : BRISOMATCAM_E_CRC;
}

HRESULT Update::EnterBootLoader(double weight) {
  if (BootLoader()) {
    Add(weight);
    return BRISOMATCAM_S_OK;
  }
  const HRESULT hr = cam->WriteNamed("bootloader", nullptr, 1);
  if (hr < 0) return hr;
  cam.reset();  // closes the camera; the boot-loader device replaces it
  double left = weight;
  const int64_t start = port::NowMs();
  while (!cam && port::NowMs() - start < kBootWaitMs) {
    port::SleepMs(1000);
    if (left > weight / 10) {
      p += weight / 10;
      left -= weight / 10;
    }
    for (const IdString& id : host.List()) {
      if (!IsBootLoaderId(id)) continue;
      port::SleepMs(1000);
      cam = host.Open(id + kUpdateOption);
      if (cam) {
        int status = 0;
        if (cam->OpenStatus(&status) >= 0 && status < 0) return status;
      }
      break;
    }
  }
  Add(left);
  if (cam) return BRISOMATCAM_S_OK;
  BCAM_LOG_ERROR("EnterBootLoader", "timeout");
  return BRISOMATCAM_E_TIMEOUT;
}

HRESULT Update::LeaveBootLoader(double weight) {
  const HRESULT hr = cam->WriteNamed("rebootloader", nullptr, 1);
  if (hr < 0) return hr;
  double left = weight;
  const int64_t start = port::NowMs();
  for (;;) {
    port::SleepMs(1000);
    if (left > weight / 10) {
      p += weight / 10;
      left -= weight / 10;
    }
    bool listed = false;
    for (const IdString& id : host.List()) listed = listed || IsBootLoaderId(id);
    if (!listed) break;
    if (port::NowMs() - start >= kBootWaitMs) {
      BCAM_LOG_ERROR("LeaveBootLoader", "timeout");
      return BRISOMATCAM_E_TIMEOUT;
    }
  }
  port::SleepMs(1000);
  Add(left);
  return BRISOMATCAM_S_OK;
}

HRESULT Update::WriteImages(bool older, bool boot, bool* fpgaWritten, bool* fwWritten) {
  UpdateCamera* first = cam.get();
  auto led = [&](unsigned short period) {
    if (older && !boot) first->PutLed(0, 2, period);
  };
  HRESULT hr = 0;
  // Sensor data image.
  if (pkg.sensorLength == 0 || boot) {
    p = 10;
    Report();
  } else {
    const double w = 10.0 / pkg.sensorLength;
    if ((hr = EraseRegion(kZoneSensor, pkg.sensorLength, w)) < 0) return hr;
    port::SleepMs(kStepMs);
    if ((hr = WriteRegion(false, kZoneSensor, pkg.Section(pkg.sensorOffset), pkg.sensorLength, w)) < 0) return hr;
  }
  // FPGA image.
  const uint8_t* fpga = pkg.Section(pkg.fpgaOffset);
  if (pkg.fpgaLength == 0 || boot) {
    Add(68);
  } else if (pkg.mpfspi) {
    led(500);
    cam->SetProgramProgress(callback, ctx);
    hr = Up()->fw_Program(4, fpga, pkg.fpgaLength);
    cam->SetProgramProgress(nullptr, nullptr);
    if (hr < 0) return hr;
  } else {
    if ((hr = ProgrammingMode(1)) < 0) return hr;
    led(1500);
    if ((hr = EraseRegion(kZoneMain, pkg.fpgaLength, 10.0 / pkg.fpgaLength)) < 0) return hr;
    port::SleepMs(kStepMs);
    led(500);
    if ((hr = WriteRegion(pkg.spi, kZoneMain, fpga, pkg.fpgaLength, 58.0 / pkg.fpgaLength)) < 0) return hr;
    if ((hr = ProgrammingMode(0)) < 0) return hr;
    *fpgaWritten = true;
  }
  // Firmware image.
  const uint32_t length = pkg.fwLength;
  const uint8_t* image = pkg.Section(pkg.fwOffset);
  if (length == 0) {
    Add(20);
    return BRISOMATCAM_S_OK;
  }
  const double w = 10.0 / length;
  if (pkg.gige) {
    led(500);
    hr = WriteNamedBlock(image, length, w);
  } else if (pkg.iic) {
    hr = WriteFirmwareRequests(image, length, w);
  } else {
    if (older && !boot) {
      if ((hr = Up()->fw_Enter(0)) < 0) return hr;
      port::SleepMs(kStepMs);
      if ((hr = EraseRegion(kZoneMain, length, w)) < 0) return hr;
      port::SleepMs(kStepMs);
    } else if ((hr = EnterBootLoader(length * w / 2)) < 0) {
      return hr;
    }
    led(500);
    if ((hr = WriteRegion(false, kZoneMain, image, length, w)) < 0) return hr;
    if (BootLoader()) hr = LeaveBootLoader(length * w / 2);
  }
  if (hr < 0) return hr;
  *fwWritten = true;
  return BRISOMATCAM_S_OK;
}

HRESULT Update::WritePackage() {
  if (!Up()) return BRISOMATCAM_E_NOINTERFACE;
  const bool boot = BootLoader();
  const bool older = cam->OlderCommandSet();
  UpdateCamera* first = cam.get();
  bool fpgaWritten = false, fwWritten = false;
  const HRESULT hr = WriteImages(older, boot, &fpgaWritten, &fwWritten);
  // The LED shows the update only on the older command set, where the
  // camera object never changes.
  if (older && !boot) first->PutLed(0, 0, 0);
  if (hr < 0) {
    BCAM_LOG_ERROR("WritePackage", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  if (fpgaWritten && cam) {
    port::SleepMs(kStepMs);
    cam->Update()->fw_Leave();
    port::SleepMs(2000);
  }
  if (fwWritten && cam) {
    port::SleepMs(kStepMs);
    cam->Update()->fw_Device(0, 0, 0);
  }
  if (p < 100) {
    p = 100;
    Report();
  }
  return BRISOMATCAM_S_OK;
}

HRESULT RunUpdate(UpdateHost& host, const BrisomatcamChar* id, const FirmwarePackage& pkg,
                  BrisomatcamProgressCallback progress, void* ctx) {
  Update u{host, pkg, host.Open(IdString(id) + kUpdateOption), progress, ctx};
  if (!u.cam) {
    BCAM_LOG_ERROR("UpdateFw", "no camera");
    return BRISOMATCAM_E_INVALIDARG;
  }
  int status = 0;
  if (u.cam->OpenStatus(&status) >= 0 && status < 0) {
    BCAM_LOG_ERROR("UpdateFw", "open failed, 0x%08x", unsigned(status));
    return BRISOMATCAM_E_INVALIDARG;
  }
  char name[256] = {};
  if (u.cam->ModelName(name) < 0 || !ModelFits(name, pkg.models)) {
    BCAM_LOG_ERROR("UpdateFw", "model does not fit, %s", name);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (!u.BootLoader() && pkg.HasHardwareRange()) {
    char version[64] = {};
    if (u.cam->HwVersion(version) < 0 || !HardwareFits(version, pkg)) {
      BCAM_LOG_ERROR("UpdateFw", "hardware does not fit, %s", version);
      return BRISOMATCAM_E_INVALIDARG;
    }
  }
  return u.WritePackage();  // the current object, whichever it is, closes with `u`
}

}  // namespace

bool ModelFits(const std::string& modelName, const std::vector<std::string>& models) {
  std::string name = modelName;
  for (const char* cut : {" ", "(USB2.0)", "(USB3.0)"}) {
    const size_t at = name.find(cut);
    if (at != std::string::npos) name.erase(at, std::strlen(cut));
  }
  for (const std::string& m : models)
    if (m == "*" || m == name) return true;
  return false;
}

bool HardwareFits(const char* version, const FirmwarePackage& pkg) {
  unsigned major = 0, minor = 0;
  if (std::sscanf(version, "%u.%u", &major, &minor) != 2) return false;
  const uint64_t v = uint64_t(major) << 32 | minor;
  const uint64_t lo = uint64_t(pkg.hwLowMajor) << 32 | pkg.hwLowMinor;
  const uint64_t hi = uint64_t(pkg.hwHighMajor) << 32 | pkg.hwHighMinor;
  return v >= lo && v <= hi;
}

HRESULT WriteBlockChecked(IUpdate* update, bool noReadBack, bool bootLoader, unsigned zone, const void* data,
                          unsigned length, unsigned offset, unsigned blockSize) {
  if (update == nullptr || data == nullptr || blockSize == 0 || length > blockSize) {
    BCAM_LOG_ERROR("WriteBlockChecked", "bad, len = %u, block = %u", length, blockSize);
    return BRISOMATCAM_E_INVALIDARG;
  }
  std::vector<uint8_t> block(blockSize, 0xFF), back(blockSize);
  std::memcpy(block.data(), data, length);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    HRESULT hr = update->fw_WriteMem(zone, block.data(), blockSize, offset);
    if (hr < 0) return hr;
    port::SleepMs(kStepMs);
    if (bootLoader) return BRISOMATCAM_S_OK;
    const int64_t start = port::NowMs();
    while ((hr = update->fw_Busy(zone)) != 0) {
      if (hr < 0 && hr != BRISOMATCAM_E_PENDING) return hr;
      if (port::NowMs() - start >= kBusyLimitMs) {
        BCAM_LOG_ERROR("WriteBlockChecked", "busy, offset = %u", offset);
        return BRISOMATCAM_E_TIMEOUT;
      }
      port::SleepMs(kStepMs);
    }
    if (noReadBack) return BRISOMATCAM_S_OK;
    hr = update->fw_ReadMem(zone, back.data(), blockSize, offset);
    if (hr < 0) return hr;
    if (uint32_t(hr) >= length && std::memcmp(back.data(), block.data(), length) == 0) return BRISOMATCAM_S_OK;
  }
  BCAM_LOG_ERROR("WriteBlockChecked", "verify failed, offset = %u", offset);
  return BRISOMATCAM_E_CRC;
}

HRESULT UpdateFwBytes(UpdateHost& host, const BrisomatcamChar* id, const uint8_t* file, size_t size,
                      BrisomatcamProgressCallback progress, void* ctx) {
  FirmwarePackage pkg;
  if (!LoadPackageBytes(file, size, pkg)) return BRISOMATCAM_E_INVALIDARG;
  return RunUpdate(host, id, pkg, progress, ctx);
}

HRESULT UpdateFw(UpdateHost& host, const BrisomatcamChar* id, const BrisomatcamChar* path,
                 BrisomatcamProgressCallback progress, void* ctx) {
  FirmwarePackage pkg;
  if (!LoadPackage(path, pkg)) {
    BCAM_LOG_ERROR("UpdateFw", "package refused");
    return BRISOMATCAM_E_INVALIDARG;
  }
  return RunUpdate(host, id, pkg, progress, ctx);
}

}  // namespace bcam
