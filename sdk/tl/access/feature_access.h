// Camera features read and written by name: the typed operations of a
// GenTL or PCIe camera object over its camera description and register
// ports, and on GenTL the frame grabber's device-module description (the
// mirror) with its own ports.
//
// One object per camera object. `Attach` publishes the descriptions of an
// open camera, `Detach` withdraws them; every operation takes a shared
// reference to what is attached for its whole call, so a camera closed
// meanwhile frees nothing under it. Without descriptions every operation
// answers E_UNEXPECTED. The operations take no lock for the register
// traffic: serialising it is the transport's business.
//
// The two transports differ in two steps only:
//   - GenTL (`mirrored`): an integer or enumeration written to the camera is
//     written again to the counterpart in the device-module description
//     (the node MatchNodeName finds for the feature name); with the
//     ReadMagewell setting and a Magewell producer the counterpart is read
//     back for the log. A failed camera write ends the operation before the
//     mirror; a failed mirror write is the result.
//   - GenTL "PixelFormat" is written to the camera only when it lists two
//     or more raw formats (a single format needs no write); any other
//     enumeration is written to the camera's own node and then mirrored, and
//     a name neither description has answers E_NOTIMPL.
//
// No heap allocation per integer, boolean, enumeration, command or data
// write nor per integer read; the ports are held by value and called as given.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "brisomatcam.h"
#include "tl/access/primitives.h"

namespace bcam {

// A description with the port pair it is reached through.
struct DescribedPorts {
  std::shared_ptr<const TLXml> description;
  PortReadFn read;
  PortWriteFn write;
};

struct FeatureSources {
  DescribedPorts camera;
  uint32_t rawFormatCount = 0;  // the camera description's raw formats
  bool mirrored = false;        // GenTL
  DescribedPorts module;        // GenTL: the device module (description may be null)
  bool magewell = false;        // the producer carries the Magewell vendor flag
};

class FeatureAccess {
 public:
  FeatureAccess() = default;
  FeatureAccess(const FeatureAccess&) = delete;
  FeatureAccess& operator=(const FeatureAccess&) = delete;

  void Attach(FeatureSources sources);
  void Detach();

  // Reads (T = int32, uint32); E_POINTER for a null out, whatever the name.
  template <class T>
  HRESULT get(const char* name, T* out, uint32_t offset = 0) const {
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    const auto s = Sources();
    return TLReadIntegral<T>(s->camera.read, s->camera.description.get(), name, out, offset);
  }

  // T = uint8, uint16, int32, uint32, uint64.
  template <class T>
  HRESULT put_integral(const char* name, T value, uint32_t offset = 0) const {
    static_assert(std::is_integral_v<T>);
    return PutIntegral(name, std::is_signed_v<T> ? uint64_t(int64_t(value)) : uint64_t(value), offset);
  }

  // T = bool, uint8, int32: an Integer or Enumeration node gets 1 or 0 (the
  // byte itself for uint8), a Boolean node its on or off value.
  template <class T>
  HRESULT put_bool(const char* name, T value, uint32_t offset = 0) const {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t>);
    const bool on = value != 0;
    const uint8_t integerValue = std::is_same_v<T, uint8_t> ? uint8_t(value) : uint8_t(on);
    return PutBool(name, on, integerValue, offset);
  }

  HRESULT put_enum(const char* name, const char* entry, uint32_t offset = 0) const;
  HRESULT put_command(const char* name, uint32_t offset = 0) const;
  HRESULT put_string(const char* name, const char* text, uint32_t offset = 0) const;

  // The N elements as they lie in memory (host byte order).
  template <class T, size_t N>
  HRESULT put_array(const char* name, const T (&array)[N], uint32_t offset = 0) const {
    const auto s = Sources();
    return TLWriteData(s->camera.write, s->camera.description.get(), name, array, uint32_t(sizeof(T) * N), offset);
  }

  // What is attached now (a shared reference; an empty set when detached).
  std::shared_ptr<const FeatureSources> Sources() const;

 private:
  HRESULT PutIntegral(const char* name, uint64_t widened, uint32_t offset) const;
  HRESULT PutBool(const char* name, bool on, uint8_t integerValue, uint32_t offset) const;

  mutable std::mutex mutex_;  // guards sources_ (the pointer, not the traffic)
  std::shared_ptr<const FeatureSources> sources_;
};

// The enumeration write on one description: the entry named exactly `entry`
// (byte for byte) written as a uint32 (log tag "TLWriteEnum").
HRESULT WriteEnumEntry(const PortWriteFn& port, const TLXml* description, const char* name, const char* entry,
                       uint32_t offset);
// A command on one description: its command value written to the node
// (log tag "TLWriteCommand"; E_NOTIMPL for an absent node, E_INVALIDARG for
// one that is not a command, E_UNEXPECTED without a description).
HRESULT WriteCommand(const PortWriteFn& port, const TLXml* description, const char* name);

}  // namespace bcam
