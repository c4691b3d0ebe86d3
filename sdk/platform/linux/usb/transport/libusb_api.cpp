/*
 * Binds the table of libusb calls to the linked library, so that the transport reaches libusb
 * through pointers that can be exchanged.
 */
#include "platform/linux/usb/transport/libusb_api.h"

namespace bcam {

const LibusbApi& SystemLibusb() {
  // Filled by position: entries must follow the member order of LibusbApi, and two swapped entries
  // of equal signature would still compile.
  static const LibusbApi api = {
      &libusb_init,
      &libusb_exit,
      &libusb_get_device_list,
      &libusb_free_device_list,
      &libusb_get_bus_number,
      &libusb_get_port_number,
      &libusb_get_device_address,
      &libusb_get_device_descriptor,
      &libusb_open,
      &libusb_close,
      &libusb_get_device,
      &libusb_set_auto_detach_kernel_driver,
      &libusb_claim_interface,
      &libusb_release_interface,
      &libusb_control_transfer,
      &libusb_bulk_transfer,
      &libusb_alloc_transfer,
      &libusb_free_transfer,
      &libusb_submit_transfer,
      &libusb_cancel_transfer,
      &libusb_handle_events_timeout_completed,
      &libusb_interrupt_event_handler,
      &libusb_clear_halt,
      &libusb_reset_device,
      &libusb_dev_mem_alloc,
      &libusb_dev_mem_free,
  };
  return api;
}

}  // namespace bcam
