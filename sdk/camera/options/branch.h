// One branch of the option set: the put and get of one option id (or of one
// indexed family), and what a branch needs while it runs: the camera, the
// option's log word and index, and the "putOption" log lines built from the
// word.
//
// A branch tests in this order: the model or device has the feature
// (E_NOTIMPL), the value's range (E_INVALIDARG), the value already in effect
// (S_FALSE); only then it logs "= value" and acts. A get branch runs its
// support test before it looks at the value pointer, so an unsupported
// option answers E_NOTIMPL even with a null pointer.
#pragma once

#include <cstdint>
#include <span>

#include "brisomatcam.h"

namespace bcam {

class BaseImpl;
class Cam;
class PlBase;
struct ModelRow;

struct OptionCall {
  BaseImpl& cam;
  const char* word;    // the option's log word
  uint32_t index = 0;  // the low 24 bits of an indexed family's id
  char form = 'd';     // how the value is printed: 'd', 'u' or 'x' (0x%08x)

  PlBase& Layer() const;
  Cam& Device() const;
  const ModelRow& Row() const;
  uint64_t Flags() const;  // the model's flag word
  uint64_t Caps() const;   // the device's capability word
  bool Started() const;

  // The "putOption" lines; each answer returns its code.
  void Acting(int32_t value) const;                                    // "word = value"
  HRESULT SFalse(int32_t value) const;                                 // "word, sfalse, value"
  HRESULT Invalid(int32_t value) const;                                // "word, invalidarg, value"
  HRESULT OutOfRange(int32_t value, int64_t low, int64_t high) const;  // "word, out of range, v, [l, h]"
  HRESULT NotImpl() const;                                             // "word, notimpl"
  HRESULT Unexpected() const;                                          // "word, unexpected"
  void Line(const char* tail) const;                                   // "word<tail>"
  HRESULT Ok() const;                                                  // "word, ok" after a restart
};

using OptionPut = HRESULT (*)(OptionCall&, int32_t value);
using OptionGet = HRESULT (*)(OptionCall&, int32_t* value);

struct OptionBranch {
  uint32_t id;       // a plain id or a family (low 24 bits clear)
  const char* word;  // null: the branch logs nothing of its own
  char form;
  OptionPut put;  // null: the dispatch's lists answer
  OptionGet get;
};

// The family tables.
std::span<const OptionBranch> DeliveryOptions();
std::span<const OptionBranch> ImageOptions();
std::span<const OptionBranch> ExposureOptions();
std::span<const OptionBranch> CoolingTriggerOptions();
std::span<const OptionBranch> SensorOptions();

// Writes `v` (E_POINTER for a null place).
inline HRESULT Give(int32_t* out, int64_t v) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  *out = int32_t(v);
  return BRISOMATCAM_S_OK;
}
// The support test of a get branch, then `Give`.
inline HRESULT GiveIf(bool supported, int32_t* out, int64_t v) {
  return supported ? Give(out, v) : BRISOMATCAM_E_NOTIMPL;
}

// A value the device reads into a T: E_POINTER first, then `read(&x)`,
// whose answer is returned (the value written only on success).
template <typename T, typename Read>
HRESULT GiveRead(int32_t* out, Read&& read) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  T x{};
  const HRESULT hr = read(&x);
  if (hr >= 0) *out = int32_t(x);
  return hr;
}

// A value only the device knows whether it has: the device is asked first,
// so that its E_NOTIMPL answers before a null place gives E_POINTER; then
// the answer is returned (the value written only on success).
template <typename T, typename Read>
HRESULT GiveAsked(int32_t* out, Read&& read) {
  T x{};
  const HRESULT hr = read(&x);
  if (hr == BRISOMATCAM_E_NOTIMPL) return hr;
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if (hr >= 0) *out = int32_t(x);
  return hr;
}

// An on/off switch that a frame thread reads: equal S_FALSE, else stored
// atomically.
HRESULT PutSharedSwitch(OptionCall& c, uint8_t& field, int32_t value);
HRESULT GiveShared(int32_t* out, uint8_t& field);

}  // namespace bcam
