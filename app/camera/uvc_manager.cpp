/*
 * Creates the UVC manager on demand and lets its maker be replaced. instance() calls the stored
 * factory, or falls back to a manager without cameras when none is set, and keeps the result until
 * the factory changes.
 */
#include "camera/uvc_manager.h"

namespace {
// This build has no UVC interface of the system: no camera is listed.
class NoUvcManager : public KJHAVROCAMERAMAC {
 public:
  QVector<tagKJHAVRODev> enumHAVRODevice() override { return {}; }
  std::unique_ptr<KjHavroDevice> openDevice(const QString&) override { return nullptr; }
};

std::function<std::unique_ptr<KJHAVROCAMERAMAC>()>& UvcFactory() {
  static std::function<std::unique_ptr<KJHAVROCAMERAMAC>()> factory;
  return factory;
}
}  // namespace

std::unique_ptr<KJHAVROCAMERAMAC> KjSCameraF::m_pSCam;

KJHAVROCAMERAMAC* KjSCameraF::instance() {
  if (!m_pSCam) m_pSCam = UvcFactory() ? UvcFactory()() : std::make_unique<NoUvcManager>();
  return m_pSCam.get();
}

void SetUvcManagerFactory(std::function<std::unique_ptr<KJHAVROCAMERAMAC>()> factory) {
  UvcFactory() = std::move(factory);
  // Destroys the present manager, so pointers taken from instance() earlier are no longer valid.
  KjSCameraF::m_pSCam.reset();
}
