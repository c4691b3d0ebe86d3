#include "usb/transport/transport.h"

#include <mutex>
#include <utility>

namespace bcam {

namespace {
std::mutex& FactoryMutex() {
  static std::mutex m;
  return m;
}
UsbTransportFactory& Factory() {
  static UsbTransportFactory f;
  return f;
}
}  // namespace

UsbTransportFactory SetUsbTransportFactory(UsbTransportFactory factory) {
  std::lock_guard<std::mutex> lock(FactoryMutex());
  return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<UsbTransport> MakeUsbTransport(const IdText& path) {
  UsbTransportFactory f;
  {
    std::lock_guard<std::mutex> lock(FactoryMutex());
    f = Factory();
  }
  return f ? f(path) : nullptr;
}

}  // namespace bcam
