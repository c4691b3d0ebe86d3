// The camera list: the USB cameras of this platform, sorted, then the
// cameras the GigE, PCIe and GenTL back-ends know, named and told apart.
//
// Enumeration keeps no state between calls and takes no lock of its own; the
// back-ends copy their lists under their own locks. It counts every device
// found but writes at most `capacity` records into the caller's array, so
// the count may exceed what was written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"

namespace bcam {

using DeviceList = std::vector<VaskcamDeviceV2>;

// Records that the interface arrays hold, and that the library's own callers
// of the list pass.
inline constexpr unsigned kEnumArrayRecords = 128;
// Characters of a record's name and id, the terminating zero included.
inline constexpr size_t kEnumTextChars = 64;

enum class EnumVariant {
  Plain,          // every device, model names
  WithNames,      // accessories removed, stored user names put in
  NoAccessories,  // accessories removed, model names
};

// The lists of the other back-ends; an empty entry contributes nothing. Each
// back-end fills its entries when it starts; the table is only read after.
struct EnumBackendTable {
  std::function<void(DeviceList&)> gige;
  std::function<void(DeviceList&)> pcie;
  std::function<void(DeviceList&)> gentl;  // set only while GenTL is initialised
  // The address text of a GigE camera for its id; empty when unknown.
  std::function<std::string(const IdText& id)> gigeDisplayAddr;
};

EnumBackendTable& EnumBackends();

// The USB pass of this platform (platform/<os>/foundation/enumeration_usb.cpp):
// appends the USB cameras found now, sorted by UsbIdLess.
void EnumUsbPass(DeviceList& list);

#if !defined(_WIN32)
// The device list the Linux pass reads: EnumUsb on libusb, unless a test put
// a fixture in its place (restore it afterwards).
std::function<void(DeviceList&)>& UsbDeviceListSource();
#endif

// Order of the USB list: an id with at least two '#' (a device path) comes
// before one without; two device paths compare from their second '#' on;
// other ids compare whole. Unsigned code units, a prefix first.
bool UsbIdLess(const BrisomatcamChar* a, const BrisomatcamChar* b);
void SortUsbList(DeviceList& list);

// Merge, naming and copy-out on a sorted USB list (logged as
// "EnumBottomHalf"). Returns the count; writes min(count, capacity) records
// when `out` is not null.
unsigned EnumBottomHalf(DeviceList& list, EnumVariant variant, VaskcamDeviceV2* out, unsigned capacity);

// The whole enumeration: the USB pass, then the bottom half.
unsigned EnumDevices(EnumVariant variant, VaskcamDeviceV2* out, unsigned capacity);

// The ids of the USB cameras present now (for searches by serial number or
// user name).
std::vector<IdText> UsbDeviceIds();

// Copies a zero-terminated text into a record field of 64 characters,
// cutting it at 63. False when it had to be cut.
bool CopyRecordText(BrisomatcamChar (&field)[kEnumTextChars], const BrisomatcamChar* text);

}  // namespace bcam
