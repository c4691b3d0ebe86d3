// The libusb functions this layer calls, as one table: the system's libusb,
// or an in-process back-end with the same signatures (benchmarks and tests
// that need what the emulated device node cannot give, such as device
// memory).
#pragma once

#include <libusb.h>
#include <sys/time.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace bcam {

// LibusbTransport calls these pointers without testing them, so a replacement back-end has to fill
// each one it can reach. A new member also needs its entry at the same position in SystemLibusb.
struct LibusbApi {
  int (*init)(libusb_context** ctx);
  void (*exit)(libusb_context* ctx);
  ssize_t (*get_device_list)(libusb_context* ctx, libusb_device*** list);
  // With unrefDevices 1 the list's own device references are dropped, so a device must be opened
  // before this call.
  void (*free_device_list)(libusb_device** list, int unrefDevices);
  uint8_t (*get_bus_number)(libusb_device* dev);
  uint8_t (*get_port_number)(libusb_device* dev);
  uint8_t (*get_device_address)(libusb_device* dev);
  int (*get_device_descriptor)(libusb_device* dev, libusb_device_descriptor* desc);
  int (*open)(libusb_device* dev, libusb_device_handle** handle);
  void (*close)(libusb_device_handle* handle);
  libusb_device* (*get_device)(libusb_device_handle* handle);
  int (*set_auto_detach_kernel_driver)(libusb_device_handle* handle, int enable);
  int (*claim_interface)(libusb_device_handle* handle, int interfaceNumber);
  int (*release_interface)(libusb_device_handle* handle, int interfaceNumber);
  int (*control_transfer)(libusb_device_handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                          uint16_t index, unsigned char* data, uint16_t length, unsigned int timeoutMs);
  // The count in transferred matters on failure too, since part of the data may have moved.
  int (*bulk_transfer)(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                       int* transferred, unsigned int timeoutMs);
  libusb_transfer* (*alloc_transfer)(int isoPackets);
  void (*free_transfer)(libusb_transfer* transfer);
  int (*submit_transfer)(libusb_transfer* transfer);
  // Only requests the cancellation; the transfer still ends through its callback and must stay
  // allocated until then.
  int (*cancel_transfer)(libusb_transfer* transfer);
  // tv is the longest time to wait for events, not a fixed pause.
  int (*handle_events_timeout_completed)(libusb_context* ctx, timeval* tv, int* completed);
  void (*interrupt_event_handler)(libusb_context* ctx);
  int (*clear_halt)(libusb_device_handle* handle, unsigned char endpoint);
  int (*reset_device)(libusb_device_handle* handle);
  unsigned char* (*dev_mem_alloc)(libusb_device_handle* handle, size_t length);
  // The length must be the one given to dev_mem_alloc.
  int (*dev_mem_free)(libusb_device_handle* handle, unsigned char* buffer, size_t length);
};

// The system's libusb.
const LibusbApi& SystemLibusb();

}  // namespace bcam
