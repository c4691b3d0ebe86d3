// The shared form of every parameter method and parameter-layer setter.
//
// A parameter method checks, then acts. The checks always run in one order
// and the first failing one decides the result:
//
//   1. capability      the model or device lacks the feature   E_NOTIMPL
//   2. pointer         a null output (or input) pointer        E_POINTER
//   3. range           the argument is outside its limits      E_INVALIDARG
//   4. state           e.g. "needs a running camera"           E_UNEXPECTED
//   5. object          no pipeline / no device object          E_UNEXPECTED
//   6. open            the device's open check (CheckOpen)     its code, unchanged
//
// `ParamCheck` runs them in that order as a chain; a check after the first
// failure is skipped (its arguments are still evaluated, so pass cheap
// expressions; the open check takes a callable, which only runs when every
// earlier check passed):
//
//     HRESULT hr = ParamCheck("SetHue")
//                      .Capable(!mono)
//                      .Range(hue, -180, 180)
//                      .Object(pipeline != nullptr)
//                      .Result();
//     if (hr < 0) return hr;
//
// Calling the checks out of this order is a programming error (asserted in
// debug builds); a method that needs no check of a kind skips it.
//
// Every failure is logged under the chain's name (debug gate): a range
// failure as "%s: out of range, %d, [%d, %d]" with the value and both limits,
// the others as "%s: notimpl", "%s: null pointer", "%s: invalid argument",
// "%s: unexpected" or "%s: hropen = 0x%08x".
//
// Acting, for setters of the parameter layer:
//
//   * `LogSetting(name, value)` writes the setter's "%s: %d" line (debug gate).
//   * `Unchanged(current, value)` answers S_FALSE when the value is already in
//     effect. Only methods whose contract says so use it: several setters
//     answer S_OK for an unchanged value and act again.
//   * `RecordThenSend(field, value, deviceReady, send)` is the recording rule:
//     the value is recorded first; before the device is ready (the first
//     stream start sets the layer's device-ready flag) nothing is sent and the
//     answer is S_FALSE; once ready `send()` runs and its result is returned
//     unchanged. The start-time set-up sends every recorded value itself, so
//     a value recorded early reaches the device at the first start.
//   * `RecordSetting(...)` is `RecordThenSend` that also writes the value to
//     the configuration store under its key (when the store exists).
//
// None of these takes a lock, allocates or throws.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "brisomatcam.h"
#include "foundation/log/log.h"

namespace bcam {

// The check kinds, in the order they must run.
enum class ParamStage : uint8_t { Capability = 1, Pointer, Range, State, Object, Open };

class ParamCheck {
 public:
  // `name` is the operation's name in log lines (a literal: kept by address).
  explicit ParamCheck(const char* name) : name_(name) {}

  // The model or device has the feature; else E_NOTIMPL.
  ParamCheck& Capable(bool has) { return Step(ParamStage::Capability, has, BRISOMATCAM_E_NOTIMPL); }
  // Every pointer given is non-null; else E_POINTER.
  template <typename... P>
  ParamCheck& Pointer(const P*... pointers) {
    return Step(ParamStage::Pointer, ((pointers != nullptr) && ...), BRISOMATCAM_E_POINTER);
  }
  // min <= value <= max; else E_INVALIDARG with the "out of range" line.
  template <typename T, typename L>
  ParamCheck& Range(T value, L min, L max) {
    static_assert(std::is_arithmetic_v<T> && std::is_arithmetic_v<L>);
    bool inside;
    if constexpr (std::is_floating_point_v<T> || std::is_floating_point_v<L>)
      inside = double(value) >= double(min) && double(value) <= double(max);
    else
      inside = std::cmp_greater_equal(value, min) && std::cmp_less_equal(value, max);
    const bool first = result_ >= 0;
    Step(ParamStage::Range, inside, BRISOMATCAM_E_INVALIDARG, false);
    if (!inside && first) LogRange(value, min, max);
    return *this;
  }
  // Any other argument check (E_INVALIDARG, no log line of its own).
  ParamCheck& Valid(bool ok) { return Step(ParamStage::Range, ok, BRISOMATCAM_E_INVALIDARG); }
  // The camera is in the state the method needs; else E_UNEXPECTED.
  ParamCheck& State(bool ok) { return Step(ParamStage::State, ok, BRISOMATCAM_E_UNEXPECTED); }
  // The pipeline or device object the method needs exists; else E_UNEXPECTED.
  ParamCheck& Object(bool exists) { return Step(ParamStage::Object, exists, BRISOMATCAM_E_UNEXPECTED); }
  // The device is open: `checkOpen()` (an HRESULT) runs only when every earlier
  // check passed; a failure code is passed on unchanged.
  template <typename F>
  ParamCheck& Open(F&& checkOpen) {
    Order(ParamStage::Open);
    if ((result_ >= 0)) {
      const HRESULT hr = std::forward<F>(checkOpen)();
      if (hr < 0) {
        Fail(ParamStage::Open, hr);
        LogFailure();
      }
    }
    return *this;
  }

  // S_OK, or the code of the first failing check.
  HRESULT Result() const { return result_; }
  bool Ok() const { return (result_ >= 0); }
  // The kind of check that failed (0 when none did).
  ParamStage FailedAt() const { return failedAt_; }
  const char* Name() const { return name_; }

 private:
  ParamCheck& Step(ParamStage stage, bool ok, HRESULT code, bool logged = true) {
    Order(stage);
    if (!ok && (result_ >= 0)) {
      Fail(stage, code);
      if (logged) LogFailure();
    }
    return *this;
  }
  void LogFailure() const {
    if (!LogDebugOn()) return;
    switch (failedAt_) {
      case ParamStage::Capability:
        LogPrintf("%s: notimpl", name_);
        break;
      case ParamStage::Pointer:
        LogPrintf("%s: null pointer", name_);
        break;
      case ParamStage::Range:
        LogPrintf("%s: invalid argument", name_);
        break;
      case ParamStage::State:
      case ParamStage::Object:
        LogPrintf("%s: unexpected", name_);
        break;
      case ParamStage::Open:
        LogPrintf("%s: hropen = 0x%08x", name_, static_cast<unsigned>(result_));
        break;
    }
  }
  void Order(ParamStage stage) {
    assert(stage >= last_ && "parameter checks out of order");
    last_ = stage;
  }
  void Fail(ParamStage stage, HRESULT code) {
    result_ = code;
    failedAt_ = stage;
  }
  template <typename T, typename L>
  void LogRange(T value, L min, L max) const {
    if (!LogDebugOn()) return;
    if constexpr (std::is_floating_point_v<T> || std::is_floating_point_v<L>)
      LogPrintf("%s: out of range, %f, [%f, %f]", name_, double(value), double(min), double(max));
    else
      LogPrintf("%s: out of range, %lld, [%lld, %lld]", name_, static_cast<long long>(value),
                static_cast<long long>(min), static_cast<long long>(max));
  }

  const char* name_;
  HRESULT result_ = BRISOMATCAM_S_OK;
  ParamStage last_ = ParamStage::Capability;
  ParamStage failedAt_{};
};

// The setter's own line, "%s: %d" (debug gate).
template <typename T>
inline void LogSetting(const char* name, T value) {
  static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
  BCAM_LOG_DEBUG(name, "%lld", static_cast<long long>(value));
}

// S_FALSE when `value` is already in effect, else S_OK. For the methods whose
// contract answers S_FALSE for an unchanged value.
template <typename T, typename U>
inline HRESULT Unchanged(const T& current, const U& value) {
  return current == static_cast<T>(value) ? BRISOMATCAM_S_FALSE : BRISOMATCAM_S_OK;
}

// Records `value` in `field`; before the device is ready answers S_FALSE
// (recorded only, the start-time set-up sends it), afterwards returns what
// `send()` returns.
template <typename T, typename U, typename Send>
inline HRESULT RecordThenSend(T& field, U value, bool deviceReady, Send&& send) {
  field = static_cast<T>(value);
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return std::forward<Send>(send)();
}

// `RecordThenSend` that also keeps the value in the configuration store:
// `store(value)` runs right after recording (before the device check), for
// settings that have a store key.
template <typename T, typename U, typename Store, typename Send>
inline HRESULT RecordSetting(T& field, U value, bool deviceReady, Store&& store, Send&& send) {
  field = static_cast<T>(value);
  std::forward<Store>(store)(field);
  if (!deviceReady) return BRISOMATCAM_S_FALSE;
  return std::forward<Send>(send)();
}

}  // namespace bcam
