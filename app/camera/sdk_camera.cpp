#include "camera/sdk_camera.h"

#include <array>
#include <cstring>

#include "base/app_log.h"
#include "sdk/lib_loader.h"
#include "views/video_view.h"

namespace {
// The SDK's pull notifications (the event codes of its callback).
constexpr unsigned kSdkEventImage = 0x4;
constexpr unsigned kSdkEventError = 0x80;
constexpr unsigned kSdkEventDisconnected = 0x81;

// The SDK's stream events that end the preview, and the error the user is shown.
struct StreamError {
  unsigned sdkEvent;
  eErrors error;
};
constexpr std::array<StreamError, 2> kStreamErrors = {{
    {kSdkEventError, ERR_STREAM},
    {kSdkEventDisconnected, ERR_REMOVED},
}};

// At most this many queued frames are taken in one pull: the last is shown.
constexpr int kMaxFramesPerPull = 8;

QString BoundedText(const BrisomatcamChar* text, size_t size) {
  return QString::fromUtf8(text, int(strnlen(text, size)));
}
}  // namespace

KjUCamera::KjUCamera(const VaskcamDeviceV2& device, QObject* parent)
    : KjCamera(parent), sdk_(KJLibLoader::instance().sdk()), device_(device) {}

KjUCamera::~KjUCamera() { KjUCamera::closeDevice(); }

QString KjUCamera::RecordName(const VaskcamDeviceV2& device) {
  return BoundedText(device.displayname, sizeof device.displayname);
}

QString KjUCamera::RecordId(const VaskcamDeviceV2& device) { return BoundedText(device.id, sizeof device.id); }

QString KjUCamera::displayName() const { return RecordName(device_); }

QString KjUCamera::deviceId() const { return RecordId(device_); }

int KjUCamera::openDevice() {
  if (handle_) return 0;
  const QByteArray id = deviceId().toUtf8();
  handle_ = sdk_.Open ? sdk_.Open(id.constData()) : nullptr;
  if (!handle_) {
    AppLogWarning("openDevice", QStringLiteral("%1: the SDK does not open it").arg(deviceId()));
    return -1;
  }
  CameraParam defaults;
  unsigned resolutions = 0;
  if (device_.model) {
    resolutions = device_.model->preview;
    setStillMatchesPreview(device_.model->still == device_.model->preview);
  }
  unsigned index = 0;
  if (sdk_.get_eSize) sdk_.get_eSize(handle_, &index);
  defaults[ParamId::PreviewResolution] = {index, 0, resolutions > 0 ? resolutions - 1 : 0, 1};
  defaults[ParamId::SnapResolution] = {index, 0, resolutions > 0 ? resolutions - 1 : 0, 1};
  takeDefaults(defaults);
  const long long chosen = current_[ParamId::PreviewResolution].value;
  if (chosen != index && sdk_.put_eSize) sdk_.put_eSize(handle_, unsigned(chosen));

  // Top-down R,G,B rows, as a QImage holds them.
  sdk_.put_Option(handle_, BRISOMATCAM_OPTION_UPSIDE_DOWN, 0);
  sdk_.put_Option(handle_, BRISOMATCAM_OPTION_BYTEORDER, 0);
  int width = 0, height = 0;
  sdk_.get_Size(handle_, &width, &height);
  setFrame(width, height, 24);
  pullQueued_ = false;
  const HRESULT hr = sdk_.StartPullModeWithCallback(handle_, &KjUCamera::PullCallback, this);
  if (hr < 0) {
    AppLogWarning("openDevice", QStringLiteral("%1: the preview does not start, hr = 0x%2")
                                    .arg(deviceId())
                                    .arg(unsigned(hr), 8, 16, QLatin1Char('0')));
    sdk_.Close(handle_);
    handle_ = nullptr;
    return -1;
  }
  framesShown_ = 0;
  return 0;
}

void KjUCamera::closeDevice() {
  if (!handle_) return;
  // Stop and close join the SDK's threads: no callback comes afterwards.
  sdk_.Stop(handle_);
  sdk_.Close(handle_);
  handle_ = nullptr;
  storeCurrent();
  frames_[0] = QImage();
  frames_[1] = QImage();
}

void BRISOMATCAM_CALL KjUCamera::PullCallback(unsigned event, void* ctx) {
  auto* camera = static_cast<KjUCamera*>(ctx);
  if (event == kSdkEventImage) {
    if (camera->pullQueued_.exchange(true)) return;  // one pull is queued already
    QMetaObject::invokeMethod(camera, &KjUCamera::onFrameReady, Qt::QueuedConnection);
    return;
  }
  QMetaObject::invokeMethod(
      camera, [camera, event] { camera->onStreamEvent(event); }, Qt::QueuedConnection);
}

void KjUCamera::onFrameReady() {
  // Cleared first: a frame that arrives during this pull queues the next one.
  pullQueued_ = false;
  if (!handle_) return;
  // Every queued frame goes into the image the view does not hold; the
  // newest is shown.
  QImage& image = frames_[next_];
  bool taken = false;
  for (int i = 0; i < kMaxFramesPerPull; ++i) {
    VaskcamFrameInfoV4 info{};
    if (sdk_.PullImageV4(handle_, nullptr, 0, 24, 0, &info) < 0) break;  // nothing queued
    if (image.width() != int(info.width) || image.height() != int(info.height)) {
      image = QImage(int(info.width), int(info.height), QImage::Format_RGB888);
      if (image.isNull()) break;
    }
    if (sdk_.PullImageV4(handle_, image.bits(), 0, 24, image.bytesPerLine(), &info) < 0) break;
    taken = true;
  }
  if (!taken) return;
  setFrame(image.width(), image.height(), 24);
  next_ ^= 1;
  if (KjVideoView* view = liveView()) {
    view->present(image);
    ++framesShown_;
  }
}

void KjUCamera::onStreamEvent(unsigned event) {
  if (!handle_) return;
  for (const StreamError& entry : kStreamErrors) {
    if (entry.sdkEvent != event) continue;
    AppLogWarning("onStreamEvent", QStringLiteral("%1: stream event 0x%2").arg(deviceId()).arg(event, 0, 16));
    emit sendEvent(EVENT_ERROR, entry.error);
    return;
  }
}

QString KjUCamera::fpsInfo() const {
  if (!handle_ || !sdk_.get_FrameRate) return {};
  unsigned frames = 0, timeMs = 0, total = 0;
  if (sdk_.get_FrameRate(handle_, &frames, &timeMs, &total) < 0 || timeMs == 0) return {};
  return QStringLiteral("%1 fps").arg(frames * 1000.0 / timeMs, 0, 'f', 1);
}

int KjUCamera::temperatureTenths() const {
  short tenths = 0;
  if (!handle_ || !sdk_.get_Temperature || sdk_.get_Temperature(handle_, &tenths) < 0) return kNoTemperature;
  return tenths;
}

double KjUCamera::getResolutionRatio(unsigned index) const {
  if (!handle_ || !sdk_.get_ResolutionRatio) return 1.0;
  int numerator = 0, denominator = 0;
  if (sdk_.get_ResolutionRatio(handle_, index, &numerator, &denominator) < 0 || denominator == 0) return 1.0;
  return double(numerator) / denominator;
}
