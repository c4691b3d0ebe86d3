// The USB pass of the Windows build: the vendor driver's device names, the
// SDK's WinUSB interface class, and the generic USB device class when the
// vendor driver has no device.
#include <cwchar>

#include "foundation/enumeration/enumeration.h"
#include "foundation/enumeration/device_path.h"
#include "foundation/models/table.h"
#include "platform/windows/system/setupapi_list.h"
#include "platform/windows/usb/device/device_paths.h"

namespace bcam {

namespace {

constexpr GUID kWinUsbClass = {0x05476310, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr wchar_t kWinUsbClassText[] = L"{05476310-0000-0000-0000-000000000000}";
constexpr GUID kUsbDeviceClass = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr wchar_t kUsbDeviceClassText[] = L"{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// Instances of one product the vendor driver can name.
constexpr unsigned kVendorDriverInstances = 20;

VaskcamDeviceV2 Record(const VaskcamModelV2* model, const wchar_t* id) {
  VaskcamDeviceV2 d{};
  CopyRecordText(d.displayname, model->name);
  CopyRecordText(d.id, id);
  d.model = model;
  return d;
}

// One record per (row, product id, instance) the vendor driver knows.
void VendorDriverPass(const UsbSystemLists& sys, DeviceList& list) {
  if (!sys.dosDeviceExists) return;
  const size_t rows = NamedRowCount();
  for (size_t r = 0; r < rows; ++r) {
    const ModelRow& row = ModelRowAt(r);
    for (uint16_t pid : row.pid) {
      if (pid == 0) continue;
      for (unsigned n = 0; n < kVendorDriverInstances; ++n) {
        wchar_t name[40], id[24];
        std::swprintf(name, 40, L"vaskcam-%u-%04x", n, unsigned(pid));
        if (!sys.dosDeviceExists(name)) continue;
        std::swprintf(id, 24, L"%u-%04x", n, unsigned(pid));
        list.push_back(Record(&row.model, id));
      }
    }
  }
}

bool Listed(const DeviceList& list, const IdText& id) {
  for (const VaskcamDeviceV2& d : list)
    if (id == d.id) return true;
  return false;
}

void InterfacePass(const UsbSystemLists& sys, const GUID& cls, const wchar_t* clsText, DeviceList& list) {
  std::vector<std::wstring> paths;
  if (!sys.interfacePaths || !sys.interfacePaths(cls, paths)) return;
  for (const std::wstring& path : paths) {
    uint16_t vid = 0, pid = 0;
    if (!ParseWinUsbPath(path.c_str(), &vid, &pid)) continue;
    const VaskcamModelV2* model = FindModelByProductId(vid, pid);
    if (model == nullptr) continue;
    const size_t hash = LastHash(path);
    if (hash == IdText::npos || !EqualNoCase(path.substr(hash + 1), clsText)) continue;
    const IdText id = path.substr(0, hash);
    // An id that does not fit its record would no longer open: left out.
    if (id.size() >= kEnumTextChars || Listed(list, id)) continue;
    list.push_back(Record(model, id.c_str()));
  }
}

}  // namespace

void EnumUsbPass(DeviceList& list) {
  const UsbSystemLists& sys = UsbSystemListSource();
  const size_t before = list.size();
  VendorDriverPass(sys, list);
  const bool vendorDriverFound = list.size() != before;
  if (sys.version61 && sys.version61()) {
    InterfacePass(sys, kWinUsbClass, kWinUsbClassText, list);
    if (!vendorDriverFound) InterfacePass(sys, kUsbDeviceClass, kUsbDeviceClassText, list);
  }
  SortUsbList(list);
}

}  // namespace bcam
