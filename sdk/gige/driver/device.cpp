#include "gige/driver/device.h"

#include <mutex>
#include <utility>

namespace bcam {

namespace {

std::mutex& OpenerMutex() {
  static std::mutex m;
  return m;
}

GigeDriverOpener& Opener() {
  static GigeDriverOpener opener;
  return opener;
}

}  // namespace

std::unique_ptr<GigeDriverDevice> OpenGigeDriver(const std::string& name, uint32_t& error) {
  GigeDriverOpener opener;
  {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    opener = Opener();
  }
  error = 0;
  if (opener) return opener(name, error);
  return gigeos::OpenDriverDevice(name, error);
}

void SetGigeDriverOpener(GigeDriverOpener opener) {
  std::lock_guard<std::mutex> lock(OpenerMutex());
  Opener() = std::move(opener);
}

}  // namespace bcam
