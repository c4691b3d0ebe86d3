// A camera object for the export tests: every ICam slot and the slots of the
// sub-interfaces the exports reach record their number and arguments and
// answer a chosen result. Pull slots fill the frame header with a pattern.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/icam.h"

namespace bcamtest {

enum Iface { kICam = 0, kIStillImage, kISerialNumber, kIVersion, kIST4, kIUpdate };

template <class T>
uint64_t ToU64(T v) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return std::bit_cast<uint64_t>(static_cast<double>(v));
  } else {
    return static_cast<uint64_t>(static_cast<int64_t>(v));
  }
}

template <class... A>
std::vector<uint64_t> ToU64List(const std::tuple<A...>& t) {
  return std::apply([](const auto&... v) { return std::vector<uint64_t>{ToU64(v)...}; }, t);
}

struct Call {
  int iface;
  int slot;
  std::vector<uint64_t> args;
};

// Byte k of the header a pull slot hands back.
inline uint8_t HeaderByte(size_t k) { return static_cast<uint8_t>(0xA0 + k); }

class RecordingCam final : public bcam::ImplBase,
                           public bcam::IStillImage,
                           public bcam::ISerialNumber,
                           public bcam::IVersion,
                           public bcam::IST4,
                           public bcam::IUpdate {
 public:
  HRESULT result = 0x12345;
  bool offerSubInterfaces = true;
  const VaskcamModelV2* model = reinterpret_cast<const VaskcamModelV2*>(uintptr_t{0x5150});
  std::vector<Call> calls;

  HVaskcam handle() { return reinterpret_cast<HVaskcam>(static_cast<bcam::ICam*>(this)); }

  HRESULT BRISOMATCAM_CALL QueryInterface(const bcam::Guid& iid, void** out) override {
    if (!out) return BRISOMATCAM_E_POINTER;
    *out = nullptr;
    if (iid == bcam::IID_ICam || iid == bcam::IID_IUnknown) *out = static_cast<bcam::ICam*>(this);
    if (offerSubInterfaces) {
      if (iid == bcam::IID_IStillImage) *out = static_cast<bcam::IStillImage*>(this);
      if (iid == bcam::IID_ISerialNumber) *out = static_cast<bcam::ISerialNumber*>(this);
      if (iid == bcam::IID_IVersion) *out = static_cast<bcam::IVersion*>(this);
      if (iid == bcam::IID_IST4) *out = static_cast<bcam::IST4*>(this);
      if (iid == bcam::IID_IUpdate) *out = static_cast<bcam::IUpdate*>(this);
    }
    return *out ? BRISOMATCAM_S_OK : BRISOMATCAM_E_NOINTERFACE;
  }
  uint32_t BRISOMATCAM_CALL AddRef() override { return 2; }
  uint32_t BRISOMATCAM_CALL Release() override { return 2; }

#define BCAMTEST_RECORD_SLOT(slot, type, name, params, args) \
  type BRISOMATCAM_CALL name params override { return Record<type>(kICam, slot, std::make_tuple args); }
  BCAM_ICAM_SLOTS(BCAMTEST_RECORD_SLOT)
#undef BCAMTEST_RECORD_SLOT

  HRESULT BRISOMATCAM_CALL StartStream(unsigned, HRESULT) override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT BRISOMATCAM_CALL StopStream() override { return BRISOMATCAM_E_NOTIMPL; }
  HRESULT BRISOMATCAM_CALL SwitchStillRes(unsigned, int, int) override { return BRISOMATCAM_S_OK; }
  HRESULT BRISOMATCAM_CALL GrabStill(void*, void*, int, int, void*, unsigned, uint8_t*, VaskcamFrameHeader*) override {
    return -1;
  }

#define BCAMTEST_SUB(iface, slot, name, params, args) \
  HRESULT BRISOMATCAM_CALL name params override { return Record<HRESULT>(iface, slot, std::make_tuple args); }
  BCAMTEST_SUB(kIStillImage, 3, put_StillSize, (int w, int h), (w, h))
  BCAMTEST_SUB(kIStillImage, 4, get_StillSize, (int* w, int* h), (w, h))
  BCAMTEST_SUB(kIStillImage, 5, put_eStillSize, (unsigned i), (i))
  BCAMTEST_SUB(kIStillImage, 6, get_eStillSize, (unsigned* i), (i))
  BCAMTEST_SUB(kIStillImage, 7, get_StillResolutionNumber, (), ())
  BCAMTEST_SUB(kIStillImage, 8, get_StillResolution, (unsigned i, int* w, int* h), (i, w, h))
  BCAMTEST_SUB(kISerialNumber, 3, get_SerialNumber, (char* s), (s))
  BCAMTEST_SUB(kISerialNumber, 4, get_ModelName, (char* s), (s))
  BCAMTEST_SUB(kIVersion, 3, get_FwVersion, (char* s), (s))
  BCAMTEST_SUB(kIVersion, 4, get_HwVersion, (char* s), (s))
  BCAMTEST_SUB(kIVersion, 5, get_ProductionDate, (char* s), (s))
  BCAMTEST_SUB(kIVersion, 6, get_FpgaVersion, (char* s), (s))
  BCAMTEST_SUB(kIVersion, 7, get_Revision, (unsigned short* r), (r))
  BCAMTEST_SUB(kIST4, 3, ST4PlusGuide, (unsigned d, unsigned t), (d, t))
  BCAMTEST_SUB(kIST4, 4, ST4PlusGuideState, (), ())
  BCAMTEST_SUB(kIUpdate, 3, fw_WriteMem, (unsigned a, const void* d, unsigned l, unsigned ad), (a, d, l, ad))
  BCAMTEST_SUB(kIUpdate, 4, fw_Busy, (unsigned a), (a))
  BCAMTEST_SUB(kIUpdate, 5, fw_Enter, (unsigned v), (v))
  BCAMTEST_SUB(kIUpdate, 6, fw_Device, (unsigned a, unsigned b, unsigned c), (a, b, c))
  BCAMTEST_SUB(kIUpdate, 7, fw_Leave, (), ())
  BCAMTEST_SUB(kIUpdate, 8, fw_ReadMem, (unsigned a, void* d, unsigned l, unsigned ad), (a, d, l, ad))
  BCAMTEST_SUB(kIUpdate, 9, fw_Erase, (unsigned a, unsigned b), (a, b))
  BCAMTEST_SUB(kIUpdate, 10, fw_Write, (unsigned l, const void* d), (l, d))
  BCAMTEST_SUB(kIUpdate, 11, fw_Read, (unsigned l, void* d), (l, d))
  BCAMTEST_SUB(kIUpdate, 12, fw_Program, (unsigned a, const void* d, unsigned l), (a, d, l))
#undef BCAMTEST_SUB

 private:
  template <class R, class Tuple>
  R Record(int iface, int slot, const Tuple& args) {
    calls.push_back({iface, slot, ToU64List(args)});
    if constexpr (std::tuple_size_v < Tuple >> 0) {
      using Last = std::tuple_element_t<std::tuple_size_v<Tuple> - 1, Tuple>;
      if constexpr (std::is_same_v<Last, VaskcamFrameHeader*>) {
        VaskcamFrameHeader* header = std::get<std::tuple_size_v<Tuple> - 1>(args);
        if (header && result >= 0) {
          auto* bytes = reinterpret_cast<uint8_t*>(header);
          for (size_t k = 0; k < sizeof *header; ++k) bytes[k] = HeaderByte(k);
        }
      }
    }
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (std::is_pointer_v<R>) {
      return model;
    } else {
      return result;
    }
  }
};

}  // namespace bcamtest
