// IPreset: the camera's list of named preset records (count, read, add,
// update, replace all), the apply with the stop and restart it needs, and
// the reset to the model's defaults (apply -1). Every change of the list is
// saved at once. Names cross the interface as the platform's text: UTF-16
// on Windows, UTF-8 elsewhere.
#include <cstring>
#include <type_traits>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/profiles/profile.h"
#include "camera/sync/event_dispatch.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr size_t kRecordNameUnits = kPresetNameUnits - 1;  // 127 and a terminator
// What the data source's list replacement clears in every record.
constexpr size_t kReplaceClearedByte = 344;
constexpr size_t kReplaceClearedRun = 352;
constexpr size_t kReplaceClearedRunBytes = 16;

// The caller's name as UTF-16 units, at most `most` (cut at a whole
// character).
size_t NameUnits(const BrisomatcamChar* name, char16_t* to, size_t most) {
  size_t n = 0;
  if constexpr (sizeof(BrisomatcamChar) == 2) {
    for (; name[n] != 0 && n < most; ++n) to[n] = static_cast<char16_t>(name[n]);
    if (n == most && n > 0 && to[n - 1] >= 0xD800 && to[n - 1] < 0xDC00) --n;  // no half pair
  } else {
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    while (*s != 0) {
      uint32_t c = *s++;
      int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (more != 0) c &= 0x3Fu >> more;
      for (; more > 0 && (*s & 0xC0) == 0x80; --more) c = (c << 6) | (*s++ & 0x3F);
      if (more != 0 || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = 0xFFFD;
      const size_t need = c >= 0x10000 ? 2 : 1;
      if (n + need > most) break;
      if (need == 2) {
        to[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        to[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        to[n++] = static_cast<char16_t>(c);
      }
    }
  }
  return n;
}

// The UTF-16 text as the platform's text into a buffer of `room` units.
void PlatformText(const char16_t* text, BrisomatcamChar* to, size_t room) {
  size_t n = 0;
  if constexpr (sizeof(BrisomatcamChar) == 2) {
    for (; text[n] != 0 && n + 1 < room; ++n) to[n] = static_cast<BrisomatcamChar>(text[n]);
  } else {
    for (size_t i = 0; text[i] != 0;) {
      uint32_t c = text[i++];
      if (c >= 0xD800 && c < 0xDC00 && text[i] >= 0xDC00 && text[i] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
      char bytes[4];
      size_t k;
      if (c < 0x80) {
        bytes[0] = char(c), k = 1;
      } else if (c < 0x800) {
        bytes[0] = char(0xC0 | c >> 6), bytes[1] = char(0x80 | (c & 0x3F)), k = 2;
      } else if (c < 0x10000) {
        bytes[0] = char(0xE0 | c >> 12), bytes[1] = char(0x80 | ((c >> 6) & 0x3F)), bytes[2] = char(0x80 | (c & 0x3F));
        k = 3;
      } else {
        bytes[0] = char(0xF0 | c >> 18), bytes[1] = char(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = char(0x80 | ((c >> 6) & 0x3F)), bytes[3] = char(0x80 | (c & 0x3F)), k = 4;
      }
      if (n + k + 1 > room) break;
      std::memcpy(to + n, bytes, k);
      n += k;
    }
  }
  to[n] = 0;
}

void PutName(PresetRecord& r, const char16_t* units, size_t n) {
  std::memset(r.bytes, 0, 2 * kPresetNameUnits);
  for (size_t i = 0; i < n; ++i) {
    r.bytes[2 * i] = static_cast<uint8_t>(units[i]);
    r.bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
  }
}

bool SameRecordName(const PresetRecord& a, const PresetRecord& b) {
  for (size_t i = 0; i < kPresetNameUnits; ++i) {
    const uint16_t x = uint16_t(a.bytes[2 * i] | a.bytes[2 * i + 1] << 8);
    const uint16_t y = uint16_t(b.bytes[2 * i] | b.bytes[2 * i + 1] << 8);
    if (x != y) return false;
    if (x == 0) return true;
  }
  return true;
}

enum class Restart { None, Threads, Full };

// The device's trigger mode becomes `mode` (the device is told the one before).
void SetDeviceTriggerMode(Cam& device, uint8_t mode) {
  const uint8_t before = device.triggerMode;
  device.triggerMode = mode;
  device.bSetTrigger(before);
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::get_PresetCount() { return static_cast<HRESULT>(layer_->presets.size()); }

HRESULT BRISOMATCAM_CALL BaseImpl::get_PresetModelName(BrisomatcamChar* name) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  PlatformText(layer_->cameraName, name, Preset::kNameUnits);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Preset(unsigned index, void* record) {
  if (record == nullptr) return BRISOMATCAM_E_POINTER;
  const PresetRecord r = layer_->GetPresetRecord(index);
  std::memcpy(record, r.bytes, sizeof r.bytes);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::add_Preset(const BrisomatcamChar* name) {
  if (!layer_->HasActivePipeline()) return -1;
  if (name == nullptr || name[0] == 0) return -2;
  char16_t units[kRecordNameUnits];
  const size_t n = NameUnits(name, units, kRecordNameUnits);
  PresetRecord r;
  layer_->CapturePreset(r);
  PutName(r, units, n);
  for (const PresetRecord& kept : layer_->presets)
    if (SameRecordName(kept, r)) return -3;
  layer_->presets.push_back(r);
  return layer_->SavePgt();
}

HRESULT BRISOMATCAM_CALL BaseImpl::update_Preset(unsigned index) {
  if (index >= layer_->presets.size()) return -1;
  PresetRecord r;
  layer_->CapturePreset(r);
  std::memcpy(r.bytes, layer_->presets[index].bytes, 2 * kPresetNameUnits);
  layer_->presets[index] = r;
  return layer_->SavePgt();
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Presets(const void* records, unsigned count) {
  if (count != 0 && records == nullptr) return BRISOMATCAM_E_POINTER;
  const auto* first = static_cast<const PresetRecord*>(records);
  layer_->presets.assign(first, first + count);
  if (clearPresetMarks_) {
    for (PresetRecord& r : layer_->presets) {
      r.bytes[kReplaceClearedByte] = 0;
      std::memset(r.bytes + kReplaceClearedRun, 0, kReplaceClearedRunBytes);
    }
  }
  return layer_->SavePgt();
}

HRESULT BRISOMATCAM_CALL BaseImpl::apply_Preset(int index) {
  // What would make the layer refuse is checked before anything stops.
  if (!layer_->HasActivePipeline() || (index != -1 && (index < 0 || unsigned(index) >= layer_->presets.size())) ||
      (index != -1 && layer_->presets[unsigned(index)].bytes[0] == 0 && layer_->presets[unsigned(index)].bytes[1] == 0))
    return -1;
  const HRESULT wrong = CheckWrongThread();
  if (wrong < 0) return wrong;
  auto hold = RestartHold();

  const bool wasRunning = started.load() != 0;
  const uint8_t oldFormat = layer_->pixelFormat;
  const uint8_t oldTrigger = device_->triggerMode;
  const ModelRow& row = Row();
  uint32_t W, H;
  FrameSize(W, H);
  const CamRect roi = device_->roi;
  const bool narrowRoi =
      !(roi == CamRect{}) && (uint32_t(roi.right - roi.left) < W || uint32_t(roi.bottom - roi.top) < H);
  Restart kind = Restart::None;
  if (index == -1 && (layer_->resolutionIndex != row.default_res || device_->binH > 1 || device_->binV > 1))
    kind = Restart::Full;
  else if (oldFormat != layer_->ValidDefaultFormat() || narrowRoi)
    kind = Restart::Threads;

  const UserCallbacks saved = callbacks;
  void* const savedWindow = window;
  const uint32_t savedMessage = message;
  if (wasRunning && kind == Restart::Full) {
    if (hold.owns_lock()) hold.unlock();
    stop(0);
    hold = RestartHold();
  } else if (wasRunning && kind == Restart::Threads) {
    stopStep();
  }

  // Without a restart the stream is parked around the apply: the settings
  // header is rewritten whole, which neither the grab thread's exposure and
  // defect steps nor a frame run may read half-way. Grab first, pipeline
  // second; the pipeline goes on first.
  const bool park = wasRunning && kind == Restart::None;
  if (park) {
    interrupt_grab(true);
    if (pipelineThread.joinable()) {
      pipelineGate.Hold();
      frameFilled.Set();  // a loop waiting for a frame comes round to the gate
      Back().WakeAll();
      pipelineGate.WaitParked();
    }
  }
  const int applied = layer_->ApplyPreset(index);
  if (park) {
    if (pipelineThread.joinable()) pipelineGate.Resume();
    interrupt_grab(false);
  }
  if (applied < 0) {
    BCAM_LOG_ERROR("apply_Preset", "%d, failed", index);
    return applied;
  }
  // A record of another pixel format needs the threads restarted around the
  // new pipeline even where the geometry alone would not.
  if (wasRunning && kind == Restart::None && layer_->pixelFormat != oldFormat) {
    stopStep();
    kind = Restart::Threads;
  }
  BCAM_LOG_DEBUG("apply_Preset", "%d, restart %d", index, int(kind));
  if (!wasRunning) {
    if (index == -1) {
      if (hold.owns_lock()) hold.unlock();
      ResetToDefaults();
    }
    return BRISOMATCAM_S_OK;
  }
  if (kind == Restart::Full) {
    if (hold.owns_lock()) hold.unlock();
    if (index == -1) ResetToDefaults();
    const HRESULT hr =
        start(saved.push1, saved.push2, saved.push3, nullptr, saved.pushBuffers, saved.supplier, saved.pushCtx,
              savedWindow != nullptr ? nullptr : saved.pull, savedWindow != nullptr ? nullptr : saved.pullExt,
              savedWindow != nullptr ? nullptr : saved.pullCtx, savedWindow, savedMessage);
    if (hr < 0) BCAM_LOG_ERROR("apply_Preset", "%d, restart failed, 0x%08x", index, unsigned(hr));
  } else if (kind == Restart::Threads) {
    if (index == -1) {
      if (hold.owns_lock()) hold.unlock();
      ResetToDefaults();
      hold = RestartHold();
      device_->roiPending = 1;
    }
    layer_->PresetPixelFormat(oldFormat);
    const HRESULT hr = startStep(false);
    if (hr < 0) {
      BCAM_LOG_ERROR("apply_Preset", "%d, restart failed, 0x%08x", index, unsigned(hr));
      EvtCallback(EVENT_ERROR);
    }
    if (index == -1) {
      if (model_->flag & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL))
        SetDeviceTriggerMode(*device_, oldTrigger);
      SetDdrRealtime();
    }
  }
  return BRISOMATCAM_S_OK;
}

void BaseImpl::ResetToDefaults() {
  const ModelRow& row = Row();
  layer_->ddrDepth = 0;
  put_eSize(row.default_res);
  if (model_->still > 0) stillResolution = 0;
  device_->ResetRoi();
  device_->binning = 1;
  const CamTextList& values = BinValues();
  if (values.count != 0) {
    device_->binValue = 0;
    device_->binH = 1;
    device_->binV = 1;
    device_->binMethod = 0;
  }
  layer_->SetFfcStatus(-1);
  layer_->SetDfcStatus(-1);
  layer_->SetFpncStatus(-1);
  if (model_->flag & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL)) {
    SetDeviceTriggerMode(*device_, 0);
    if (cfg_ != nullptr && cfg_->HasTree()) layer_->ReapplyModeExpoTime();
  }
  BCAM_LOG_DEBUG("ResetToDefaults", "ok");
  EvtCallback(EVENT_FACTORY);
}

}  // namespace bcam
