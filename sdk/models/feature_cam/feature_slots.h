// FeatureSlots: the camera settings of a camera whose settings are the
// features of its description, written once for the GenTL and the PCIe
// camera objects (each derives from it instead of Cam).
//
// Nearly every slot is one feature operation (two at most, the second only
// after the first succeeded) with a fixed name and a small conversion of
// the value: the rows of feature_slots.cpp. The blocks of device memory,
// the I/O lines, the UART, the gamma table and the hardware-event switch
// are in device_memory.cpp; they use the camera port only.
//
// What a derived object provides: the camera description (null after its
// close: the slots then answer E_UNEXPECTED), the parameter layer (for the
// low-noise value) and, through `features`, the attached ports. Names a
// transport adds to the named values (the GenTL producer's path, vendor and
// transport type) come from TransportNamedValue.
//
// Names the description does not have answer E_NOTIMPL and move nothing.
// Settings of the camera core with no feature here keep Cam's answers.
//
// Threads: the caller's; the object has no lock of its own (the
// description is held by a shared reference for each call).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brisomatcam.h"
#include "tl/access/feature_access.h"
#include "tl/camera/camera_description.h"
#include "usb/device/cam.h"
#include "usb/io/io_controller.h"

namespace bcam {

class PlBase;

class FeatureSlots : public Cam, public CIo {
 public:
  using Cam::Cam;
  ~FeatureSlots() override = default;

  PlBase* layer = nullptr;  // set by the camera object

  // The camera description of the open camera, or null.
  virtual std::shared_ptr<const TLCamXml> Description() const = 0;
  // A named value of the transport: E_NOTIMPL for names it does not add.
  // `size` is the byte capacity of `out` (texts are cut to it, with their
  // terminator).
  virtual HRESULT TransportNamedValue(const std::string& name, void* out, uint32_t size);

  // ---- Commands and setters ----
  HRESULT bDeviceReset(uint32_t, uint32_t, uint32_t) override;
  HRESULT bIspEn(uint8_t on) override;
  HRESULT bSetExpoTime(uint32_t us) override;
  HRESULT bSetExpoGain(uint16_t gain) override;
  HRESULT bSoftTrigger(uint16_t count) override;
  HRESULT bSetLed(uint16_t a, uint16_t b, uint16_t c) override;
  HRESULT bSetHeat(uint16_t level) override;
  HRESULT bSetTecEnable(uint8_t on) override;
  HRESULT bSetTecTarget(int16_t target) override;
  HRESULT bSetFanSpeed(uint16_t speed) override;
  HRESULT bSetConversionGain(uint8_t mode) override;
  HRESULT bSetBlackLevel(uint16_t level) override;
  HRESULT bSetLowNoise(uint8_t on) override;
  HRESULT bIspSetWB(const int32_t* gains) override;
  HRESULT bIspSetBB(const uint16_t* levels) override;
  HRESULT bIspSetMatrix(const double* matrix) override;
  HRESULT bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) override;
  HRESULT bPause(uint8_t on) override;
  HRESULT bFlush() override;
  HRESULT bSetRealtime(uint8_t on) override;
  HRESULT bSetFrameRate(uint32_t rate) override;
  HRESULT bSetSharpen(uint16_t strength, uint16_t, uint16_t) override;
  HRESULT bSetDenoise(uint8_t on, uint8_t level) override;
  HRESULT bSetHwPercent(uint8_t percent) override;
  HRESULT bSetAntiShutter(uint8_t on) override;
  HRESULT bSetExposurePostDelay(uint32_t delay) override;
  HRESULT bSetExposurePreDelay(uint32_t delay) override;
  HRESULT bSetLinePostDelay(uint32_t delay) override;
  HRESULT bSetLinePreDelay(uint32_t delay) override;
  HRESULT bGlobalReset(uint8_t on) override;
  HRESULT bSetSequencerMode(uint8_t on) override;
  HRESULT bSetSequencerNumber(uint8_t n) override;
  HRESULT bSetSequencerExpoTime(uint8_t index, uint32_t us) override;
  HRESULT bSetSequencerGain(uint8_t index, uint16_t gain) override;
  HRESULT bSetTestPattern(uint8_t pattern) override;
  HRESULT bSetTecVoltageMax(uint16_t volts) override;
  HRESULT bSetLightSource(uint16_t level) override;
  HRESULT bSetHdr(uint16_t k, uint16_t b) override;
  HRESULT bSetHdrThreshold(uint16_t threshold) override;
  HRESULT bSetOverClock(uint8_t level) override;
  HRESULT bSetBitRange(uint8_t range) override;
  HRESULT bResetDefect() override;
  HRESULT bSetLowPower(uint8_t on) override;
  HRESULT bSetDefectCorrection(uint8_t on) override;
  HRESULT bSetReadoutMode(uint8_t mode) override;
  HRESULT bSetTailLight(uint8_t on) override;
  HRESULT bSetFpncHw(uint8_t on) override;
  HRESULT bSetCds(uint8_t mode) override;
  HRESULT bSetMechanicalShutter(uint8_t value) override;
  HRESULT bSetLineLength(uint32_t length) override;
  HRESULT bSetLane(uint8_t lane) override;
  HRESULT bSetVoltageBias(uint16_t bias) override;
  HRESULT bSetScanDirection(uint8_t direction) override;
  HRESULT bSetBlacklevelAuto(uint8_t on) override;
  HRESULT bUserSetLoad(int32_t set) override;
  HRESULT bUserSetSave(int32_t set) override;
  HRESULT bSetAntiBlooming(uint8_t level) override;
  HRESULT bSetDynamicDefect(uint16_t t1, uint16_t t2) override;
  HRESULT bSetAEMode(uint8_t mode) override;
  HRESULT bSetAETarget(uint16_t target) override;
  HRESULT bSetAEPolicy(uint8_t policy) override;
  HRESULT bSetAETime(uint32_t minimum, uint32_t maximum) override;
  HRESULT bSetAEGain(uint16_t minimum, uint16_t maximum) override;
  HRESULT bSetAEThreshold(uint16_t threshold) override;
  HRESULT bSetAEPeak(uint16_t peak) override;
  HRESULT bSetAEDamp(uint8_t time, uint8_t gain) override;
  HRESULT bSetAEOverThreshold(uint16_t threshold) override;
  HRESULT bSetAEOverPolicy(uint8_t policy) override;
  HRESULT bSetHz(uint8_t frequency) override;

  // ---- Getters ----
  HRESULT bGetSensorTemperature(int16_t* temperature) override;
  uint32_t GetMaxFrameRate() override;
  uint32_t GetMinFrameRate() override;
  HRESULT bGetPower(uint32_t* power) override;
  HRESULT bGetSequencerMode(uint8_t* on) override;
  HRESULT bGetHwEvent(uint16_t type) override;
  HRESULT bGetChamberHT(int32_t* humidity, int32_t* temperature) override;
  HRESULT bGetEnvHT(int32_t* humidity, int32_t* temperature) override;
  HRESULT bGetTecVoltage() override;
  uint8_t GetOverClockMax() override;
  uint32_t GetLineTime() override;
  uint32_t GetLineLength() override;
  HRESULT bGetUptime(uint32_t* uptime) override;
  uint32_t GetActualExposureTime(uint32_t us) override;
  void GetBinValues(CamTextList* list) override;
  void GetBinMethods(CamTextList* list) override;
  void GetLanes(CamByteList* list) override;
  HRESULT bGetScanDirection(uint8_t* direction) override;
  int32_t GetUserSet() override;

  // ---- Named values ----
  HRESULT GetNamedValue(const char* name, void* out) override;
  HRESULT PutNamedValue(const char* name, const char* text, int32_t number) override;

  // ---- Device memory, I/O lines, tables (device_memory.cpp) ----
  HRESULT bGetEEPROMSize() override;
  HRESULT bRdEEPROM(uint32_t address, void* buffer, uint32_t length) override;
  HRESULT bWrEEPROM(uint32_t address, const void* data, uint32_t length) override;
  HRESULT bRwcFlash(uint32_t action, uint32_t address, uint32_t length, void* buffer) override;
  HRESULT bWriteUart(const void* data, uint16_t length) override;
  HRESULT bReadUart(void* buffer, uint16_t length) override;
  HRESULT bIspSetGamma(const void* table, uint8_t depth) override;
  HRESULT bSetHwEvent(uint16_t type, uint8_t on, uint32_t argument) override;
  HRESULT bReadDefect(std::vector<uint8_t>&) override { return BRISOMATCAM_E_NOTIMPL; }

  // ---- CIo ----
  // The I/O setting `type` of `line` (odd types read into out, even types write).
  HRESULT Control(unsigned line, unsigned type, int value, int* out) override;
  HRESULT IoCtrl(unsigned line, unsigned type, int value, int* out) { return Control(line, type, value, out); }
  // The camera core's stored trigger source: taken as it is; the replay of
  // the saved line settings writes what has to go out.
  HRESULT RestoreTriggerSource(unsigned source) override;
  HRESULT WriteUart(const uint8_t* data, uint16_t length) override;
  HRESULT ReadUart(uint8_t* buffer, uint16_t length) override;

  // The largest block one transfer of the transport moves (0: no limit);
  // longer EEPROM, flash, UART and gamma transfers are refused before any
  // access.
  uint32_t readBlockLimit = 0, writeBlockLimit = 0;

 protected:
  FeatureAccess features;

  HRESULT EepromAt(uint32_t address, uint32_t length, uint32_t limit, uint64_t* at);
  // A model flag bit.
  bool ModelFlag(unsigned bit) const { return (modelFlags >> bit) & 1; }
  // The camera's port pair as attached (empty when detached).
  std::shared_ptr<const FeatureSources> Ports() const { return features.Sources(); }
};

}  // namespace bcam
