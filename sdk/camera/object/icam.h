// ICam, the public interface of a camera object, and its sub-interfaces.
//
// Slot order is a binary interface: COM clients of the filter build call
// slots 0 to 196 by position. Every interface is an explicit abstract class
// without data members and without overloads (an overload would reorder the
// table); each slot is `virtual <type> BRISOMATCAM_CALL name(...) = 0`.
// The ICam slots come from the table in icam_slots.h.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "camera/object/camera_callbacks.h"
#include "camera/object/icam_slots.h"
#include "camera/object/interface_ids.h"

namespace bcam {

// Slots 0 to 2 of every interface found by QueryInterface. Objects are not
// reference counted: AddRef and Release answer 2.
class IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL QueryInterface(const Guid& iid, void** out) = 0;
  virtual uint32_t BRISOMATCAM_CALL AddRef() = 0;
  virtual uint32_t BRISOMATCAM_CALL Release() = 0;

 protected:
  ~IUnknownLike() = default;
};

#define BCAM_DECLARE_PURE_SLOT(slot, type, name, params, args) virtual type BRISOMATCAM_CALL name params = 0;

// The camera operations behind every per-camera export.
class ICam : public IUnknownLike {
 public:
  BCAM_ICAM_SLOTS(BCAM_DECLARE_PURE_SLOT)

 protected:
  ~ICam() = default;
};

// Slot numbers by name (IcamSlot::put_Size == 3 ...), for tests and logs.
struct IcamSlot {
#define BCAM_SLOT_NUMBER(slot, type, name, params, args) static constexpr int name = slot;
  BCAM_ICAM_SLOTS(BCAM_SLOT_NUMBER)
#undef BCAM_SLOT_NUMBER
};

namespace detail {
constexpr int kIcamSlotNumbers[] = {
#define BCAM_SLOT_LIST(slot, type, name, params, args) slot,
    BCAM_ICAM_SLOTS(BCAM_SLOT_LIST)
#undef BCAM_SLOT_LIST
};
constexpr bool IcamSlotsConsecutive() {
  int expected = 3;
  for (int n : kIcamSlotNumbers) {
    if (n != expected++) return false;
  }
  return expected == BCAM_ICAM_SLOT_COUNT;
}
static_assert(IcamSlotsConsecutive(), "ICam slot rows run from 3 to 196 without a gap");
}  // namespace detail

// The camera object's own slots after ICam: the destructor (197) and the four
// model hooks (198 to 201). Only the camera object and its model classes use
// them. With the Itanium C++ ABI (gcc, mingw) the virtual destructor fills two
// table entries; the hooks keep their order after it.
class ImplBase : public ICam {
 public:
  virtual ~ImplBase() = default;
  // Starts the device stream at a resolution index.
  virtual HRESULT BRISOMATCAM_CALL StartStream(unsigned resolution, HRESULT openResult) = 0;
  virtual HRESULT BRISOMATCAM_CALL StopStream() = 0;
  // Switches the sensor to a still resolution (enter) and back.
  virtual HRESULT BRISOMATCAM_CALL SwitchStillRes(unsigned resolution, int enter, int raw) = 0;
  // Grabs one still frame: 1 or more a frame, 0 none, negative a fatal error;
  // fills the pixel format (20 none) and the frame header.
  virtual HRESULT BRISOMATCAM_CALL GrabStill(void* output, void* raw, int isp, int bits, void* abortEvent,
                                             unsigned resolution, uint8_t* pixelFormat, VaskcamFrameHeader* header) = 0;
};

class IStillImage : public IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL put_StillSize(int width, int height) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_StillSize(int* width, int* height) = 0;
  virtual HRESULT BRISOMATCAM_CALL put_eStillSize(unsigned index) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_eStillSize(unsigned* index) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_StillResolutionNumber() = 0;
  virtual HRESULT BRISOMATCAM_CALL get_StillResolution(unsigned index, int* width, int* height) = 0;

 protected:
  ~IStillImage() = default;
};

class ISerialNumber : public IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL get_SerialNumber(char* serial) = 0;  // 32 bytes
  virtual HRESULT BRISOMATCAM_CALL get_ModelName(char* name) = 0;

 protected:
  ~ISerialNumber() = default;
};

// Operations used by the data-source and filter builds.
class IInternal : public IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL get_DefaultFrameRate() = 0;
  virtual HRESULT BRISOMATCAM_CALL get_ResFrameRate(unsigned index) = 0;
  virtual HRESULT BRISOMATCAM_CALL put_HistogramCallback(BrisomatcamHistogramCallback callback, void* ctx,
                                                         int flags) = 0;
  virtual HRESULT BRISOMATCAM_CALL put_ModeExpoTime(int trigger, unsigned time) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_ModeExpoTime(int trigger, unsigned* time) = 0;
  virtual HRESULT BRISOMATCAM_CALL put_LutFlags(int flags) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_LutFlags(int* flags) = 0;

 protected:
  ~IInternal() = default;
};

// Preset profile records (520 bytes each).
class IPreset : public IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL get_PresetCount() = 0;
  virtual HRESULT BRISOMATCAM_CALL get_PresetModelName(BrisomatcamChar* name) = 0;  // 64 units
  virtual HRESULT BRISOMATCAM_CALL get_Preset(unsigned index, void* record) = 0;
  virtual HRESULT BRISOMATCAM_CALL add_Preset(const BrisomatcamChar* name) = 0;
  virtual HRESULT BRISOMATCAM_CALL apply_Preset(int index) = 0;
  virtual HRESULT BRISOMATCAM_CALL update_Preset(unsigned index) = 0;
  virtual HRESULT BRISOMATCAM_CALL put_Presets(const void* records, unsigned count) = 0;

 protected:
  ~IPreset() = default;
};

// Notifications from the parameter layer and the pipeline to the camera
// object. Internal: no identifier, no IUnknown slots.
class ImplCallback {
 public:
  virtual void OnExpoChanged() = 0;
  virtual void OnTempTint(int temp, int tint) = 0;
  virtual void OnWbInit(const int* gain) = 0;  // red, green, blue
  virtual void OnChrome() = 0;
  virtual void OnBlackBalance(const unsigned short* level) = 0;  // red, green, blue
  virtual void OnFfcDone() = 0;
  virtual void OnDfcDone() = 0;
  virtual void OnFpncDone() = 0;

 protected:
  ~ImplCallback() = default;
};

class IVersion : public IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL get_FwVersion(char* version) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_HwVersion(char* version) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_ProductionDate(char* date) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_FpgaVersion(char* version) = 0;
  virtual HRESULT BRISOMATCAM_CALL get_Revision(unsigned short* revision) = 0;

 protected:
  ~IVersion() = default;
};

class IST4 : public IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL ST4PlusGuide(unsigned direction, unsigned durationMs) = 0;
  virtual HRESULT BRISOMATCAM_CALL ST4PlusGuideState() = 0;

 protected:
  ~IST4() = default;
};

// Firmware read, write and programming.
class IUpdate : public IUnknownLike {
 public:
  virtual HRESULT BRISOMATCAM_CALL fw_WriteMem(unsigned area, const void* data, unsigned length, unsigned address) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Busy(unsigned area) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Enter(unsigned value) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Device(unsigned a, unsigned b, unsigned c) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Leave() = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_ReadMem(unsigned area, void* buffer, unsigned length, unsigned address) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Erase(unsigned area, unsigned block) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Write(unsigned length, const void* image) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Read(unsigned length, void* image) = 0;
  virtual HRESULT BRISOMATCAM_CALL fw_Program(unsigned action, const void* image, unsigned length) = 0;

 protected:
  ~IUpdate() = default;
};

// Autofocus data path used by the lens controller. Internal: no identifier.
class IAF {
 public:
  virtual HRESULT af_Command(unsigned reg, unsigned value) = 0;
  virtual HRESULT af_Query(unsigned reg, unsigned* value) = 0;
  virtual HRESULT af_WriteData(unsigned address, const void* data, unsigned length) = 0;
  virtual HRESULT af_ReadData(unsigned address, void* buffer, unsigned length) = 0;

 protected:
  ~IAF() = default;
};

}  // namespace bcam
