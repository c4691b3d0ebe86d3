// Small pieces shared by the emulated devices on the umockdev bus: adding a
// device from its text record, and client memory resolved for one ioctl.
#pragma once

#include <umockdev.h>

#include <stdexcept>
#include <string>

namespace bcam::libusbtest {

// Adds the device the record describes; throws with umockdev's reason.
inline void AddFromString(UMockdevTestbed* testbed, const char* record) {
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed, record, &error)) {
    const std::string why = error ? error->message : "?";
    g_clear_error(&error);
    throw std::runtime_error("umockdev_testbed_add_from_string: " + why);
  }
}

// A resolved piece of client memory, released with its scope.
struct Resolved {
  UMockdevIoctlData* data = nullptr;
  Resolved(UMockdevIoctlData* parent, size_t offset, size_t length) {
    data = umockdev_ioctl_data_resolve(parent, offset, length, nullptr);
    if (!data) throw std::runtime_error("umockdev_ioctl_data_resolve failed");
  }
  ~Resolved() { g_object_unref(data); }
  Resolved(const Resolved&) = delete;
  Resolved& operator=(const Resolved&) = delete;
};

}  // namespace bcam::libusbtest
