/*
 * Runs an SDK camera from open to close: it reads the defaults, applies the stored settings,
 * starts the preview and turns pulled frames into pictures for the view, the files and the
 * recording. PullCallback() only queues work, so the images, the snapshot timer and the handle are
 * used on the GUI thread, and pullQueued_ is the flag it shares with that thread. Changes of
 * resolution or format stop the stream and go through startPreview() again. Queued calls can still
 * run after a close, which is why they test handle_ first.
 */
#include "camera/sdk_camera.h"

#include <array>
#include <cstring>

#include <QTimer>

#include "base/app_log.h"
#include "base/shell_host.h"
#include "files/image_file.h"
#include "files/watermark.h"
#include "sdk/lib_loader.h"
#include "views/deep_image.h"
#include "views/video_view.h"

namespace {
// The SDK's pull notifications (the event codes of its callback).
constexpr unsigned kSdkEventExposure = 0x1;
constexpr unsigned kSdkEventImage = 0x4;
constexpr unsigned kSdkEventStillImage = 0x5;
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
  // strnlen() stops at the array's size, so a text that fills the array without a terminating zero
  // is not read past its end.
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
  resolutions_.clear();
  const HRESULT listed = sdk_.get_ResolutionNumber ? sdk_.get_ResolutionNumber(handle_) : 0;
  // A negative result code makes the loop run zero times, and the count from the model record then
  // stays in force.
  for (HRESULT i = 0; i < listed; ++i) {
    int w = 0, h = 0;
    if (sdk_.get_Resolution(handle_, unsigned(i), &w, &h) < 0) break;
    resolutions_.append(QSize(w, h));
  }
  if (!resolutions_.isEmpty()) resolutions = unsigned(resolutions_.size());
  unsigned index = 0;
  if (sdk_.get_eSize) sdk_.get_eSize(handle_, &index);
  // Ranges end at the last index: 3 resolutions give 0 to 2. With none known the range is 0 alone.
  const long long last = resolutions > 0 ? resolutions - 1 : 0;
  defaults[ParamId::PreviewResolution] = {index, 0, last, 1};
  defaults[ParamId::SnapResolution] = {index, 0, last, 1};
  maxBits_ = sdk_.get_MaxBitDepth ? int(sdk_.get_MaxBitDepth(handle_)) : 8;
  // This also turns a negative result code into 8 bits.
  if (maxBits_ < 8) maxBits_ = 8;
  // The output format: 0 RGB24, 1 RGB48 (deep models).
  // The output format (0 RGB24, 1 RGB48 on deep models) up to the deepest bit depth.
  defaults[ParamId::BitDepth] = {0, 0, maxBits_, static_cast<unsigned char>(maxBits_ > 8 ? 1 : 0)};
  readExposure(defaults);
  readLook(defaults);
  readFormats(defaults);
  readCooling(defaults);
  readLens(defaults);
  takeDefaults(defaults);
  // From here on the entry is a switch, although its range runs up to maxBits_: a stored 12
  // becomes 1.
  current_[ParamId::BitDepth].value = current_[ParamId::BitDepth].value > 0 ? 1 : 0;
  writeExposure();
  writeLook();
  writeCooling();
  const long long chosen = current_[ParamId::PreviewResolution].value;
  // Written before startPreview(), which reads the frame size from the SDK.
  if (chosen != index && sdk_.put_eSize) sdk_.put_eSize(handle_, unsigned(chosen));
  // Must be settled before startPreview(), which picks the stream's bit depth and RGB options from
  // it.
  deep_ = maxBits_ > 8 && current_[ParamId::BitDepth].value > 0;

  // Top-down R,G,B rows, as a QImage holds them.
  sdk_.put_Option(handle_, BRISOMATCAM_OPTION_UPSIDE_DOWN, 0);
  sdk_.put_Option(handle_, BRISOMATCAM_OPTION_BYTEORDER, 0);
  if (!startPreview()) {
    // Closed directly, not through closeDevice(), so a failed open does not store the current
    // settings.
    sdk_.Close(handle_);
    handle_ = nullptr;
    return -1;
  }
  // The range may not be known yet, and while this flag is false onFrameReady() asks again after a
  // frame is presented.
  rateRangeKnown_ = false;
  readFrameRateRange();
  framesShown_ = 0;
  return 0;
}

bool KjUCamera::startPreview() {
  if (maxBits_ > 8) {
    // Both options are written in either direction, so a return to 24-bit output undoes the deep
    // settings.
    sdk_.put_Option(handle_, BRISOMATCAM_OPTION_BITDEPTH, deep_ ? 1 : 0);
    sdk_.put_Option(handle_, BRISOMATCAM_OPTION_RGB, deep_ ? BRISOMATCAM_RGB_RGB64 : BRISOMATCAM_RGB_RGB24);
  }
  if (pixelFormatCode_ >= 0) sdk_.put_Option(handle_, BRISOMATCAM_OPTION_PIXEL_FORMAT, pixelFormatCode_);
  int width = 0, height = 0;
  sdk_.get_Size(handle_, &width, &height);
  setFrame(width, height, 24);
  // Cleared before the start, because callbacks can come from another thread at once. A flag left
  // true with no pull queued would make PullCallback() ignore every later image event.
  pullQueued_ = false;
  const HRESULT hr = sdk_.StartPullModeWithCallback(handle_, &KjUCamera::PullCallback, this);
  if (hr < 0) {
    AppLogWarning("startPreview", QStringLiteral("%1: the preview does not start, hr = 0x%2")
                                      .arg(deviceId())
                                      .arg(unsigned(hr), 8, 16, QLatin1Char('0')));
    return false;
  }
  return true;
}

void KjUCamera::closeDevice() {
  // The snapshot, auto capture and recording are ended before the handle test, so none of them
  // depends on the camera still being open.
  endStill();
  enableAutoCapture(false);
  if (recorder_.isOpen()) stopRecording(0, QString());
  if (!handle_) return;
  installHistCb(nullptr, nullptr);
  dropDfc();
  correctionAsked_ = {};
  // Stop and close join the SDK's threads: no callback comes afterwards.
  sdk_.Stop(handle_);
  sdk_.Close(handle_);
  handle_ = nullptr;
  storeCurrent();
  frames_[0] = QImage();
  frames_[1] = QImage();
  deepFrames_[0] = QImage();
  deepFrames_[1] = QImage();
}

// Runs on an SDK thread. The camera is the context of each queued call, so Qt discards calls that
// still wait when the camera is destroyed.
void BRISOMATCAM_CALL KjUCamera::PullCallback(unsigned event, void* ctx) {
  auto* camera = static_cast<KjUCamera*>(ctx);
  if (event == kSdkEventImage) {
    // exchange() sets the flag and returns its old value in one step: of two image events in a
    // row, the first sees false and queues a pull, the second sees true and returns.
    if (camera->pullQueued_.exchange(true)) return;  // one pull is queued already
    QMetaObject::invokeMethod(camera, &KjUCamera::onFrameReady, Qt::QueuedConnection);
    return;
  }
  if (event == kSdkEventStillImage) {
    QMetaObject::invokeMethod(camera, &KjUCamera::onStillReady, Qt::QueuedConnection);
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
  QImage& image = deep_ ? deepFrames_[next_] : frames_[next_];
  const QImage::Format format = deep_ ? QImage::Format_RGBX64 : QImage::Format_RGB888;
  const int bits = deep_ ? 64 : 24;
  bool taken = false;
  for (int i = 0; i < kMaxFramesPerPull; ++i) {
    VaskcamFrameInfoV4 info{};
    // A pull without a buffer only fills info, which gives the size that the image must have
    // before the pixels are fetched.
    if (sdk_.PullImageV4(handle_, nullptr, 0, bits, 0, &info) < 0) break;  // nothing queued
    if (image.width() != int(info.width) || image.height() != int(info.height) || image.format() != format) {
      image = QImage(int(info.width), int(info.height), format);
      if (image.isNull()) break;
    }
    if (sdk_.PullImageV4(handle_, image.bits(), 0, bits, image.bytesPerLine(), &info) < 0) break;
    if (deep_) SetSignificantBits(image, maxBits_);
    // Correction comes before the hand-over, so a sequence or a recording gets the frame in the
    // same state as the view. Each pulled frame passes here, while the view gets only the last
    // one.
    correctFrame(image);
    handOnFrame(image);
    taken = true;
  }
  // next_ has not moved, so lastFrame() still points at the frame shown before.
  if (!taken) return;
  pollCorrections();
  if (deep_) {
    // The 24-bit copy goes into the slot with the same index, so both arrays describe one frame
    // there.
    ShownCopy(image, maxBits_, frames_[next_]);
  } else {
    // Emptied so that, after a switch to deep output, lastFrame() falls back to the 24-bit picture
    // and does not return an older deep one.
    deepFrames_[next_] = QImage();
  }
  const QImage& shown = frames_[next_];
  setFrame(shown.width(), shown.height(), 24);
  // Swaps 0 and 1: the next pull writes to the other slot, and lastFrame() finds the shown one at
  // next_ ^ 1.
  next_ ^= 1;
  if (KjVideoView* view = liveView()) {
    view->present(shown);
    ++framesShown_;
    if (!rateRangeKnown_) readFrameRateRange();
  }
  autoCaptureFrameArrived();
}

QImage KjUCamera::lastFrame() const {
  const int last = next_ ^ 1;
  return deep_ && !deepFrames_[last].isNull() ? deepFrames_[last] : frames_[last];
}

void KjUCamera::onCurPreviewResIndexChanged(int index) {
  if (!handle_ || index < 0 || index >= resolutions_.size()) return;
  if (index == current_[ParamId::PreviewResolution].value) return;
  endStill();
  sdk_.Stop(handle_);
  // The size is changed while the stream is stopped. After a refusal the preview restarts at the
  // old size, and the event below carries the kept index, so the dock shows what is really in
  // force.
  const HRESULT hr = sdk_.put_eSize ? sdk_.put_eSize(handle_, unsigned(index)) : -1;
  if (hr < 0)
    AppLogWarning("onCurPreviewResIndexChanged",
                  QStringLiteral("%1: resolution %2 refused").arg(deviceId()).arg(index));
  else
    current_[ParamId::PreviewResolution].value = index;
  if (!startPreview()) {
    emit sendEvent(EVENT_ERROR, ERR_PREVIEW);
    return;
  }
  emit sendEvent(EVENT_PREVIEW_RESOLUTION, int(current_[ParamId::PreviewResolution].value));
}

void KjUCamera::onCurSnapResIndexChanged(int index) {
  if (index < 0 || index >= resolutions_.size()) return;
  current_[ParamId::SnapResolution].value = index;
}

void KjUCamera::onCurFormatIndexChanged(int index) {
  if (!handle_ || index < 0) return;
  // Index 1 on an 8-bit model counts as 24-bit output, so the next line finds no change and the
  // stream keeps running.
  const bool deep = index == 1 && maxBits_ > 8;
  if (deep == deep_) return;
  endStill();
  sdk_.Stop(handle_);
  deep_ = deep;
  // Forgets a pixel format chosen from the list, so startPreview() writes only the bit depth and
  // RGB options.
  pixelFormatCode_ = -1;
  current_[ParamId::BitDepth].value = deep ? 1 : 0;
  if (!startPreview()) {
    emit sendEvent(EVENT_ERROR, ERR_PREVIEW);
    return;
  }
  emit sendEvent(EVENT_VIEW_FORMAT, deep ? 1 : 0);
  emit getBitdepth(maxBits_, deep ? 1 : 0, false);
}

void KjUCamera::onCaptureImageClicked(bool) {
  if (!handle_ || stillTimer_) return;  // one snapshot at a time
  const unsigned index = unsigned(current_[ParamId::SnapResolution].value);
  const HRESULT hr = sdk_.Snap ? sdk_.Snap(handle_, index) : -1;
  if (hr < 0) {
    AppLogWarning("onCaptureImageClicked", QStringLiteral("%1: the still is refused, hr = 0x%2")
                                               .arg(deviceId())
                                               .arg(unsigned(hr), 8, 16, QLatin1Char('0')));
    emit captureFailed(QStringLiteral("the still is refused"));
    return;
  }
  // The timer is also the mark of a pending snapshot: while it exists, further clicks are ignored
  // and stillPending() is true.
  stillTimer_ = new QTimer(this);
  stillTimer_->setObjectName(QStringLiteral("stillTimer"));
  stillTimer_->setSingleShot(true);
  connect(stillTimer_, &QTimer::timeout, this, &KjUCamera::onStillTimeout);
  stillTimer_->start(stillTimeoutMs_);
}

void KjUCamera::endStill() {
  if (!stillTimer_) return;
  stillTimer_->stop();
  // Not a plain delete, because onStillTimeout() gets here from this timer's own signal. The
  // pointer is cleared at once, so a new snapshot can start before the old timer is gone.
  stillTimer_->deleteLater();
  stillTimer_ = nullptr;
}

void KjUCamera::onStillTimeout() {
  if (!stillTimer_) return;
  endStill();
  AppLogWarning("onStillTimeout", QStringLiteral("%1: no still within %2 ms").arg(deviceId()).arg(stillTimeoutMs_));
  emit captureFailed(QStringLiteral("no still came"));
}

void KjUCamera::onStillReady() {
  if (!handle_) return;
  const QImage::Format format = deep_ ? QImage::Format_RGBX64 : QImage::Format_RGB888;
  const int bits = deep_ ? 64 : 24;
  VaskcamFrameInfoV4 info{};
  // The 1 asks for the still, where onFrameReady() passes 0 for the preview. Returning here leaves
  // the timer running, so the snapshot ends with a later still event or with the timeout.
  if (sdk_.PullImageV4(handle_, nullptr, 1, bits, 0, &info) < 0) return;  // nothing queued
  QImage still(int(info.width), int(info.height), format);
  // The null test stands first, since a null image has no buffer to pull into.
  if (still.isNull() || sdk_.PullImageV4(handle_, still.bits(), 1, bits, still.bytesPerLine(), &info) < 0) {
    endStill();
    AppLogWarning(
        "onStillReady",
        QStringLiteral("%1: the still cannot be pulled (%2 x %3)").arg(deviceId()).arg(info.width).arg(info.height));
    emit captureFailed(QStringLiteral("the still cannot be pulled"));
    return;
  }
  // Ended before the signal, so a receiver that asks for the next snapshot straight away is not
  // turned down as a second one.
  endStill();
  if (deep_) SetSignificantBits(still, maxBits_);
  emit imageCaptured(still);
}

void KjUCamera::enableQuickSave(bool on) {
  if (!on) return;
  ShellHost* host = CurrentShellHost();
  const QImage frame = lastFrame();
  if (!handle_ || !host || frame.isNull()) {
    emit captureFailed(QStringLiteral("no frame to save"));
    return;
  }
  const QString name = host->getCaptureName();
  if (name.isEmpty()) {
    emit captureFailed(QStringLiteral("the save rules make no file name"));
    return;
  }
  // QImage shares its pixels until one side changes them, so a watermark drawn into out leaves the
  // kept frame as it was.
  QImage out = frame;
  if (KjVideoView* view = liveView()) KjExiv2Manager::sharedInstance().burnWatermark(view->getWatermark(), out);
  QString why;
  const QString written = WriteImageFile(out, name, host->imageFileType(), &why);
  if (written.isEmpty()) {
    emit captureFailed(why);
    return;
  }
  emit saveDone(written);
}

void KjUCamera::onStreamEvent(unsigned event) {
  if (!handle_) return;
  if (event == kSdkEventExposure) {
    onExposureEvent();
    return;
  }
  // An event that is not in the table runs through the loop without effect.
  for (const StreamError& entry : kStreamErrors) {
    if (entry.sdkEvent != event) continue;
    AppLogWarning("onStreamEvent", QStringLiteral("%1: stream event 0x%2").arg(deviceId()).arg(event, 0, 16));
    // A snapshot that was asked for is lost with the stream: said first.
    if (stillTimer_) {
      endStill();
      emit captureFailed(QStringLiteral("the stream ended before the still came"));
    }
    // The video so far is closed whole; the recording ends as failed.
    if (recorder_.isOpen()) stopRecording(1, QStringLiteral("the stream ended"));
    sequenceDue_ = 0;
    // Sent last, because the dock closes the camera on an error: the snapshot, the recording and
    // the sequence are settled by then, each with its own outcome.
    emit sendEvent(EVENT_ERROR, entry.error);
    return;
  }
}

QString KjUCamera::fpsInfo() const {
  if (!handle_ || !sdk_.get_FrameRate) return {};
  unsigned frames = 0, timeMs = 0, total = 0;
  if (sdk_.get_FrameRate(handle_, &frames, &timeMs, &total) < 0 || timeMs == 0) return {};
  // The rate is taken over the SDK's measuring time: 45 frames in 1500 ms give 30.0 fps. A time of
  // 0 was turned away above, as it is the divisor.
  return QStringLiteral("%1 fps").arg(frames * 1000.0 / timeMs, 0, 'f', 1);
}

int KjUCamera::temperatureTenths() const {
  short tenths = 0;
  // 0 is a real reading, so a closed camera, a lacking export and a refusal answer with the
  // separate kNoTemperature.
  if (!handle_ || !sdk_.get_Temperature || sdk_.get_Temperature(handle_, &tenths) < 0) return kNoTemperature;
  return tenths;
}

double KjUCamera::getResolutionRatio(unsigned index) const {
  if (!handle_ || !sdk_.get_ResolutionRatio) return 1.0;
  int numerator = 0, denominator = 0;
  if (sdk_.get_ResolutionRatio(handle_, index, &numerator, &denominator) < 0 || denominator == 0) return 1.0;
  // The cast keeps the fraction: 1 over 2 gives 0.5, where integer division would give 0.
  return double(numerator) / denominator;
}
