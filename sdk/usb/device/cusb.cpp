// CUsb construction, open and close, and its simple slots.
#include "usb/device/cusb.h"

#include <new>
#include <random>

#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "port/clock.h"
#include "usb/transport/protocol_constants.h"

#if defined(_WIN32)
#define BCAM_USB_FMT_PATH "%ls"
#else
#define BCAM_USB_FMT_PATH "%s"
#endif

namespace bcam {

namespace {

constexpr std::align_val_t kReadBufferAlign{256};

uint64_t FlagsOf(const VaskcamModelV2* model) { return model ? model->flag : 0; }

}  // namespace

uint32_t UsbBlockSizeFor(uint32_t modelBlockSize, uint32_t percent, bool usb3) {
  if (percent == 100) return modelBlockSize;
  return ScaledBlockSize(modelBlockSize, percent, usb3);
}

CUsb::CUsb(uint8_t* resolutionIndex, uint8_t endpoint, const VaskcamModelV2* model, Implcfg* cfg,
           const BrisomatcamChar* path, uint32_t bufferCount, bool c2630)
    : Cam(model, FlagsOf(model), resolutionIndex),
      row_(model ? RowOf(model) : nullptr),
      cfg_(cfg),
      bufferCount_(bufferCount > kUsbMaxReadSlots ? kUsbMaxReadSlots : bufferCount),
      endpoint_(endpoint),
      c2630_(c2630) {
  if (row_) {
    const uint32_t percent = cfg_ ? cfg_->usbblocksize : 100;
    blockSize_ = UsbBlockSizeFor(row_->usb_block_size, percent, (modelFlags & MODEL_FLAG_USB30) != 0);
  }
  flashCfgSize = 0;
  flashCfgOffset = 0;
  InitState(path);
}

CUsb::CUsb(uint8_t* resolutionIndex, const BrisomatcamChar* path) : Cam(nullptr, 0, resolutionIndex) {
  InitState(path);
}

CUsb::~CUsb() {
  CloseUSB();
  DelHandle();
  // A handle the camera object released before (close) leaves CloseUSB
  // nothing to do; the read buffers go in any case.
  FreeReadBuffers();
  BCAM_LOG_DEBUG("~CUsb", "vid = 0x%04hx, pid = 0x%04hx, packet = %u, nopackettimeout = %d", vid_, pid_,
                 packetCount.load(), noPacketTimeoutMs);
}

void CUsb::InitState(const BrisomatcamChar* path) {
  BCAM_LOG_DEBUG("ctor", BCAM_USB_FMT_PATH ", usbblocksize = %u, %u", path ? path : IdText().c_str(), blockSize_,
                 row_ ? row_->usb_block_size : 0u);
  removed_ = false;
  sensorMode = 0;
  deviceFlag = 0;
  deviceVersion = 0;
  trivial_ = !model || (modelFlags & MODEL_FLAGS_ACCESSORY) != 0;
  session_ = 0;
  vid_ = pid_ = revision_ = 0;
  chipVersion = 0;
  errorBudget = int32_t(bufferCount_) + 1;
  legacyClose = 1;
  controlTimeoutCount = 0;
  grabRetryCount = 0;
  packetCount = 0;
  badPacketCount = 0;
  for (auto& b : readBuffers_) b = nullptr;
  path_ = path ? IdText(path) : IdText();
  transport_.reset();
}

bool CUsb::IsBootLoader() const { return vid_ == usbproto::kBootLoaderVid && pid_ == usbproto::kBootLoaderPid; }

bool CUsb::IsNewProtocol() const {
  return revision_ >= 0x100 || (modelFlags & (MODEL_FLAG_USB32 | MODEL_FLAG_USB32_OVER_USB30)) != 0;
}

HRESULT CUsb::NewHandle() {
  if (HandleOpen()) return BRISOMATCAM_S_OK;
  if (LogDebugOn()) LogPrintf("%s", "NewHandle");
  removed_ = false;
  if (path_.empty()) {
    DelHandle();
    return BRISOMATCAM_E_FAIL;
  }
  if (!transport_) transport_ = MakeUsbTransport(path_);
  if (!transport_) {
    BCAM_LOG_ERROR("NewHandle", "no transport");
    return BRISOMATCAM_E_FAIL;
  }
  const HRESULT hr = transport_->Open(trivial_);
  if (hr < 0 || !transport_->IsOpen()) {
    BCAM_LOG_ERROR("NewHandle", "hr = 0x%08x", unsigned(hr));
    DelHandle();
    return hr < 0 ? hr : BRISOMATCAM_E_FAIL;
  }
  UsbDeviceInfo info;
  const HRESULT hd = transport_->ReadDeviceInfo(info);
  if (hd < 0) {
    BCAM_LOG_ERROR("PostNewHandle", "hr = 0x%08x", unsigned(hd));
    DelHandle();
    return hd;
  }
  vid_ = info.vendorId;
  pid_ = info.productId;
  revision_ = info.bcdDevice;
  BCAM_LOG_DEBUG("GetRevision", "%hu", revision_);
  return BRISOMATCAM_S_OK;
}

void CUsb::DelHandle() {
  BCAM_LOG_DEBUG("DelHandle", "<--");
  FreeReadBuffers();  // the transport's own ones go back before it closes
  if (transport_) transport_->Close();
  BCAM_LOG_DEBUG("DelHandle", "-->");
}

HRESULT CUsb::ResetPort() {
  if (LogDebugOn()) LogPrintf("%s", "ResetPort");
  return transport_ ? transport_->ResetPort() : BRISOMATCAM_E_UNEXPECTED;
}

bool CUsb::IsDeviceGone(const UsbIoResult& failure) {
  if (removed_) return true;
  if (transport_ && transport_->IsDeviceGone(failure)) removed_ = true;
  return removed_;
}

void CUsb::FreeReadBuffers() {
  for (uint32_t i = 0; i < kUsbMaxReadSlots; ++i) {
    if (readBuffers_[i] && providedBuffers_[i]) {
      if (transport_) transport_->ReleaseReadBuffer(i);
    } else if (readBuffers_[i]) {
      ::operator delete[](readBuffers_[i], kReadBufferAlign);
    }
    readBuffers_[i] = nullptr;
    providedBuffers_[i] = false;
  }
}

HRESULT CUsb::bOpenUSB(bool legacyInit, bool setInterface) {
  if (LogDebugOn()) LogPrintf("%s", "bOpenUSB");
  errorBudget = int32_t(bufferCount_) + 1;
  const HRESULT hn = NewHandle();
  if (!HandleOpen()) return hn < 0 ? hn : BRISOMATCAM_E_FAIL;
  if (IsBootLoader()) return BRISOMATCAM_S_OK;

  FreeReadBuffers();
  // The transport's own buffers first (zero-copy memory where the camera's
  // setting asks for it), else ordinary ones.
  const bool zeroCopy = cfg_ != nullptr && cfg_->zerocopy;
  for (uint32_t i = 0; i < bufferCount_; ++i) {
    readBuffers_[i] = transport_->ProvideReadBuffer(i, blockSize_ ? blockSize_ : 1, zeroCopy);
    providedBuffers_[i] = readBuffers_[i] != nullptr;
    if (!readBuffers_[i])
      readBuffers_[i] =
          static_cast<uint8_t*>(::operator new[](blockSize_ ? blockSize_ : 1, kReadBufferAlign, std::nothrow));
    if (!readBuffers_[i]) {
      BCAM_LOG_ERROR("bOpenUSB", "out of memory, %u", blockSize_);
      FreeReadBuffers();
      DelHandle();
      return BRISOMATCAM_E_OUTOFMEMORY;
    }
  }
  completions_.Clear();

  if ((LogFlagsNow() & LOG_DETAIL) == 0) {
    std::mt19937 rng{uint32_t(port::NowNs())};
    session_ = uint16_t(rng());
  } else {
    session_ = 0;
  }

  HRESULT hr = bCheckSelf();
  if (hr < 0) return hr;
  hr = bCheckCRC();
  if (hr < 0) return hr;

  if (c2630_) SendOsVersion();

  // Interface set-up (only the vendor-driver route has one): for models on
  // USB 2 with the older command set.
  if (setInterface && model &&
      (modelFlags & (MODEL_FLAG_USB30 | MODEL_FLAG_USB32 | MODEL_FLAG_USB32_OVER_USB30)) == 0) {
    hr = transport_->SetUpInterface();
    if (hr < 0) return hr;
  }

  if (IsNewProtocol()) {
    if (LogDebugOn()) LogPrintf("%s", "bNewOpen");
    hr = VenReq(UsbRequest{USB_OUT, USBREQ_NEW_OPEN, 0, 0}, nullptr, 0, nullptr, true);
    if (hr < 0) return hr;
  } else if (legacyInit) {
    for (uint8_t mode : {uint8_t(1), uint8_t(0), uint8_t(1)}) {
      hr = bLegacyInit(mode);
      if (hr < 0) return hr;
    }
  }
  return BRISOMATCAM_S_OK;
}

void CUsb::CloseUSB() {
  if (!HandleOpen() || IsBootLoader()) return;
  BCAM_LOG_DEBUG("CloseUSB", "<--");
  if (hrOpen != BRISOMATCAM_E_UNEXPECTED) {
    hrOpen = BRISOMATCAM_E_UNEXPECTED;
    if (IsNewProtocol()) {
      const bool tec = (modelFlags & MODEL_FLAG_TEC) != 0;
      if (tec) bSetTecEnable(0);
      if (modelFlags & MODEL_FLAG_FAN) {
        if (row_ && row_->fan_off_at_close)
          bSetFanSpeed(0);
        else
          BCAM_LOG_DEBUG("CloseUSB", "fan remain");
      }
      if (tec) port::SleepMs(50);
      if (LogDebugOn()) LogPrintf("%s", "bNewClose");
      VenReq(UsbRequest{USB_OUT, USBREQ_NEW_CLOSE, 0, 0}, nullptr, 0, nullptr, true);
    } else if (legacyClose) {
      bLegacyInit(0);
      bLegacyFini();
    }
  }
  FreeReadBuffers();
  packetCount = 0;
  badPacketCount = 0;
  grabRetryCount = 0;
  exposurePreDelay = exposurePostDelay = linePreDelay = linePostDelay = 0;
  BCAM_LOG_DEBUG("CloseUSB", "-->");
}

// ---- Cam slots ----

uint64_t CUsb::GetCaps() {
  uint64_t caps = Cam::GetCaps();
  if (deviceVersion >= 56) caps |= CAM_CAP_BLACK_BALANCE_RECT;
  return caps;
}

bool CUsb::IsOpen() { return HandleOpen() && hrOpen >= 0; }

HRESULT CUsb::bSetLowNoise(uint8_t on) { return bSetLowNoiseHw(on); }

// ---- Own slots with fixed answers ----

void CUsb::Reserved170() {}
uint8_t CUsb::GetDeviceFlag() { return deviceFlag; }
HRESULT CUsb::GetChipVersion(uint16_t*) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT CUsb::bGetTecTarget(int16_t*) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT CUsb::bSetLowNoiseHw(uint8_t) { return BRISOMATCAM_E_NOTIMPL; }
uint8_t CUsb::EepromWriteRequest() { return USBREQ_EEPROM_WRITE; }
uint8_t CUsb::EepromReadRequest() { return USBREQ_EEPROM_READ; }
HRESULT CUsb::ApplySensorRoiN(const CamRect*, uint32_t) { return BRISOMATCAM_S_OK; }
HRESULT CUsb::ApplySensorRoi(const CamRect&) { return BRISOMATCAM_S_OK; }
uint32_t CUsb::FlashZoneSize(uint8_t) { return 0; }
int64_t CUsb::FlashZoneAddress(uint8_t, uint32_t) { return -1; }
HRESULT CUsb::FlashRead(uint32_t, void*, uint32_t) { return BRISOMATCAM_E_NOTIMPL; }

}  // namespace bcam
