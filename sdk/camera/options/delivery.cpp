// Delivery, threads, output format and network options of the option set.
#include <algorithm>
#include <mutex>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "camera/open/camera_eeprom.h"
#include "camera/options/branch.h"
#include "camera/options/restart.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/config/option_ids.h"
#include "pipeline/runs/api.h"
#include "port/clock.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

// Implements one group of camera options as a table of rows, where a row ties an option id to a
// setter, a getter, or both. Setters mostly work in a fixed order: check model support, check the
// range, answer S_FALSE for an unchanged value, refuse what cannot change on a started stream,
// call Acting, then store or send the value. Changes of format, binning, byte order or frame
// orientation go through RestartAround, while lighter ones only write a field. The values live on
// the camera object, its layer or the device, reached through the OptionCall, and the getters read
// them back from there.
constexpr const char* kPutOption = "putOption";

// Gates the options that exist only for network models. The setters and getters for named, vendor
// and GigE values ask it before they touch the device.
bool Network(const OptionCall& c) { return (c.Flags() & MODEL_FLAGS_NETWORK) != 0; }

// A switch stored on the object or the layer: equal S_FALSE, started
// E_UNEXPECTED (when `stoppedOnly`), else stored.
template <typename T>
HRESULT PutSwitch(OptionCall& c, T& field, int32_t v, bool stoppedOnly) {
  // Any nonzero request becomes 1 before the comparison, so a request of 7 on a field that already
  // holds 1 counts as unchanged.
  const T want = T(v != 0 ? 1 : 0);
  // The equality test comes before the started test, so repeating the current value on a running
  // stream gives S_FALSE and not E_UNEXPECTED.
  if (field == want) return c.SFalse(v);
  if (stoppedOnly && c.Started()) return c.Unexpected();
  c.Acting(v);
  field = want;
  return BRISOMATCAM_S_OK;
}

// Shared by the front-end and back-end queue lengths, which therefore have the same limits, 2 to
// kMaxBuffers inclusive. The range test runs on the signed value, so a negative length is gone
// before the casts to unsigned. A different length is taken only while the stream is stopped; the
// current length is answered with S_FALSE even while it runs.
HRESULT PutDequeLength(OptionCall& c, uint32_t& field, int32_t v) {
  if (v < 2 || v > FrontBufferImpl::kMaxBuffers) return c.OutOfRange(v, 2, FrontBufferImpl::kMaxBuffers);
  if (field == uint32_t(v)) return c.SFalse(v);
  if (c.Started()) return c.Unexpected();
  c.Acting(v);
  field = uint32_t(v);
  return BRISOMATCAM_S_OK;
}

// A named value of a network device, range-checked.
HRESULT PutNamed(OptionCall& c, const char* name, int32_t v, int32_t low, int32_t high) {
  // Support is tested before the range, so a model without the network flag answers not
  // implemented whatever the value is.
  if (!Network(c)) return c.NotImpl();
  if (v < low || v > high) return c.OutOfRange(v, low, high);
  c.Acting(v);
  return c.Device().PutNamedValue(name, nullptr, v);
}
// The read goes to the device by name on each call; no copy is kept here. The name must match the
// one the setter uses for the same option.
HRESULT GetNamed(OptionCall& c, const char* name, int32_t* out) {
  if (!Network(c)) return BRISOMATCAM_E_NOTIMPL;
  return GiveRead<int32_t>(out, [&](int32_t* v) { return c.Device().GetNamedValue(name, v); });
}

// Sends a 16-byte block of four words in which only the first carries information: the on word for
// a nonzero value, the off word for zero. Nothing is stored on the object, so the two rows using
// it offer no getter.
HRESULT PutVendor(OptionCall& c, int32_t v, uint32_t on, uint32_t off) {
  if (!Network(c)) return BRISOMATCAM_E_NOTIMPL;
  const uint32_t words[4] = {v != 0 ? on : off, 0, 0, 0};
  return c.cam.WritePtr("vendor", words, sizeof words);
}

// The first deep format of the model the device gives at the current resolution.
bool DeepFormat(OptionCall& c, uint8_t& format) {
  static constexpr struct {
    uint64_t flag;
    uint8_t format;
  } kOrder[] = {
      {MODEL_FLAG_RAW16, PIXELFORMAT_RAW16},   {MODEL_FLAG_RAW14, PIXELFORMAT_RAW14},
      {MODEL_FLAG_RAW12, PIXELFORMAT_RAW12},   {MODEL_FLAG_RAW12PACK, PIXELFORMAT_RAW12PACK},
      {MODEL_FLAG_GMCY12, PIXELFORMAT_GMCY12}, {MODEL_FLAG_RAW11, PIXELFORMAT_RAW11},
      {MODEL_FLAG_RAW10, PIXELFORMAT_RAW10},   {MODEL_FLAG_RAW10PACK, PIXELFORMAT_RAW10PACK},
  };
  // The table order is the order of preference. A format must be flagged for the model and also
  // usable at the current resolution: with RAW14 and RAW12 flagged but RAW14 unusable at this
  // resolution, the result is RAW12. When nothing matches, format is left as the caller set it.
  for (const auto& o : kOrder)
    if ((c.Flags() & o.flag) && c.Layer().IsFormatUsable(o.format, c.Layer().resolutionIndex)) {
      format = o.format;
      return true;
    }
  return false;
}

HRESULT PutPixelFormatNow(OptionCall& c, uint8_t format) {
  // A running stream gets the pipeline of the new format before it starts
  // again; a stopped one builds it at its next start.
  const bool streaming = c.Started();
  // The started state is read before the restart begins and captured by value, because the format
  // change runs inside the restart, where the stream no longer counts as it did when the caller
  // asked.
  return RestartAround(c.cam, kPutOption, c.word, [&] { c.Layer().PutPixelFormat(format, streaming); });
}

// Turns a shallow or deep choice into a concrete pixel format. Zero picks an 8-bit format from the
// model flags, RAW8 ahead of GMCY8; any other value takes the result of DeepFormat. A model whose
// maximum depth is 8 or less has no choice to make and answers not implemented.
HRESULT PutBitDepth(OptionCall& c, int32_t v) {
  if (c.Row().max_bit_depth <= 8) return c.NotImpl();
  uint8_t format = 0;
  if (v == 0) {
    if (c.Flags() & MODEL_FLAG_RAW8)
      format = PIXELFORMAT_RAW8;
    else if (c.Flags() & MODEL_FLAG_GMCY8)
      format = PIXELFORMAT_GMCY8;
    else
      return c.Invalid(v);
  } else if (!DeepFormat(c, format)) {
    return c.Invalid(v);
  }
  // The comparison is between formats, not depths. A camera already in RAW12 that is asked for
  // deep output still changes if DeepFormat now picks RAW14, and reports S_FALSE only if it picks
  // RAW12 again.
  if (format == c.Layer().pixelFormat) return c.SFalse(v);
  c.Acting(v);
  return PutPixelFormatNow(c, format);
}
HRESULT GetBitDepth(OptionCall& c, int32_t* out) {
  if (c.Row().max_bit_depth <= 8) return BRISOMATCAM_E_NOTIMPL;
  // Reports the depth class and not the number of bits: a 12-bit format reads back as 1 and an
  // 8-bit one as 0, matching the values the setter takes.
  return Give(out, PixelFormatDepth(c.Layer().pixelFormat) > 8 ? 1 : 0);
}

HRESULT PutPixelFormat(OptionCall& c, int32_t v) {
  PlBase& l = c.Layer();
  // This must come first, since v indexes formatOffered a few lines down. Both ends are tested on
  // the signed value, so -1 is refused as well as kPixelFormatCount itself.
  if (v < 0 || v >= kPixelFormatCount) {
    BCAM_LOG_DEBUG(kPutOption, "pixel format, out of range, %d", v);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (!l.formatOffered[v]) {
    BCAM_LOG_DEBUG(kPutOption, "pixel format, not support, %d", v);
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (uint8_t(v) == l.pixelFormat) return c.SFalse(v);
  // With fewer than two formats there is nothing to switch to, so the request ends as a no-op
  // without a restart.
  if (l.formatCount < 2) {
    BCAM_LOG_DEBUG(kPutOption, "pixel format, sfalse");
    return BRISOMATCAM_S_FALSE;
  }
  // While streaming the requested format must be one the device gives at
  // the current resolution, or the restart would start a stream it refuses.
  if (c.Started() && !l.IsFormatUsable(uint8_t(v), l.resolutionIndex)) {
    BCAM_LOG_DEBUG(kPutOption, "checkepf failed, pixelformat = %s, res = %hhu", PixelFormatName(uint32_t(v)),
                   l.resolutionIndex);
    return BRISOMATCAM_E_NOTIMPL;
  }
  c.Acting(v);
  return PutPixelFormatNow(c, uint8_t(v));
}

HRESULT PutNoFrameTimeout(OptionCall& c, int32_t v) {
  // Accepts 0, 1 and anything from 500 up. Values 2 to 499 and negative ones are refused, so 499
  // fails and 500 passes.
  if (v < 0 || (v >= 2 && v < 500)) return c.Invalid(v);
  c.Acting(v);
  // The field is a plain integer accessed through atomic_ref so that it can change while another
  // thread reads it. Other concurrent accesses must go through atomic_ref too, as the getter in
  // the table does. Relaxed order is enough for a value that publishes no other data.
  std::atomic_ref<uint32_t>(c.cam.noFrameTimeoutMs).store(uint32_t(v), std::memory_order_relaxed);
  return BRISOMATCAM_S_OK;
}

HRESULT PutThreadPriority(OptionCall& c, int32_t v) {
  if (v < 0 || v > 3) return c.Invalid(v);
  if (c.Layer().grabPriority == v) return c.SFalse(v);
  c.Acting(v);
  c.Layer().SetPriority(v);
  return BRISOMATCAM_S_OK;
}

HRESULT PutFrameRate(OptionCall& c, int32_t v) {
  if (v < 0 || v > 63) {
    BCAM_LOG_DEBUG(kPutOption, "framerate, out of range, %d, [1, 63]", v);
    return BRISOMATCAM_E_INVALIDARG;
  }
  c.Acting(v);
  c.cam.SetLimit(uint32_t(v));
  return BRISOMATCAM_S_OK;
}
HRESULT GetFrameRate(OptionCall& c, int32_t* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  // The limit is read under the camera lock, so the copy is consistent with writers that hold the
  // same lock. The null test comes first and needs no lock.
  std::lock_guard<std::mutex> hold(c.cam.lock);
  *out = int32_t(c.cam.limit);
  return BRISOMATCAM_S_OK;
}

// The low four bits hold the factor, 1 to 8, and the next four the method, 0x00, 0x40 or 0x80;
// higher bits must be clear, which also refuses negative values. So 0x82 is factor 2 with method
// 0x80, while 0x12 has an unknown method and 0x09 a factor that is too large. Method 0x40 is
// available only with raw output.
HRESULT PutBinning(OptionCall& c, int32_t v) {
  const uint32_t factor = uint32_t(v) & 0xF, method = uint32_t(v) & 0xF0;
  if (factor == 0 || factor > 8 || (uint32_t(v) & ~0xFFu) != 0) return c.Invalid(v);
  if (method == 0x40 && !c.cam.RawOutput()) return c.NotImpl();
  // Factor 1 is no binning, whatever method bits come with it.
  if (factor != 1 && method != 0x00 && method != 0x40 && method != 0x80) return c.Invalid(v);
  // Brings the request to one stored form, so that equal settings compare equal: 0x81 becomes 1
  // and is unchanged if the device already holds 1, while 0x82 is kept whole because its method
  // matters.
  const uint8_t value = factor == 1 ? 1 : method == 0x00 ? uint8_t(factor) : uint8_t(v);
  if (c.Device().binning == value) return c.SFalse(v);
  c.Acting(v);
  // The correction tables belong to the old frame size: they go with the
  // change, as with a new region.
  return RestartAround(c.cam, kPutOption, c.word, [&] {
    c.Device().binning = value;
    PlBase& l = c.Layer();
    l.SetFfcStatus(-1);
    l.SetDfcStatus(-1);
    l.SetFpncStatus(-1);
  });
}

HRESULT PutRotate(OptionCall& c, int32_t v) {
  if (v != 0 && v != 90 && v != 180 && v != 270) return c.Invalid(v);
  int32_t now = 0;
  // If the current angle cannot be read, now stays 0 and proves nothing, so known keeps the
  // cheaper path below from being taken on that guess.
  const bool known = c.Layer().GetRotate(&now) >= 0;
  const bool turned = v == 90 || v == 270, wasTurned = now == 90 || now == 270;
  c.Acting(v);
  // Quarter turns swap width and height, half turns do not. Going from 0 to 180 or from 90 to 270
  // keeps the frame size, so parking the pipeline is enough; going from 0 to 90 changes it and
  // needs the full restart.
  if (known && turned == wasTurned) {
    WithPipelineParked(c.cam, [&] { c.Layer().PL_SetRotate(uint32_t(v)); });
    return BRISOMATCAM_S_OK;
  }
  return RestartAround(c.cam, kPutOption, c.word, [&] { c.Layer().PL_SetRotate(uint32_t(v)); });
}
HRESULT GetRotate(OptionCall& c, int32_t* out) { return c.Layer().GetRotate(out); }

HRESULT PutDdrDepth(OptionCall& c, int32_t v) {
  if ((c.Flags() & MODEL_FLAG_DDR) == 0) return c.NotImpl();
  if (v < -1 || v > 1) return c.Invalid(v);
  // The layer keeps the value unsigned, so -1 is held as 0xFFFFFFFF. Casting back to signed makes
  // it compare equal to a new request of -1.
  if (int32_t(c.Layer().ddrDepth) == v) return c.SFalse(v);
  c.Acting(v);
  c.Layer().ddrDepth = uint32_t(v);
  // The new value is stored in both cases. A running stream has it applied at once and returns the
  // result of that; a stopped one returns S_FALSE, with the value kept for later.
  return c.Started() ? c.cam.SetDdrRealtime() : BRISOMATCAM_S_FALSE;
}

HRESULT PutByteOrder(OptionCall& c, int32_t v) {
  const uint8_t want = v != 0 ? 1 : 0;
  if (c.Layer().bgrOrder == want) return c.SFalse(v);
  c.Acting(v);
  return RestartAround(c.cam, kPutOption, c.word, [&] { c.Layer().SetByteOrder(want); });
}

HRESULT PutNoPacketTimeout(OptionCall& c, int32_t v) {
  // There is no zero or off value here, unlike the no-frame timeout: anything below 500 is
  // refused.
  if (v < 500) return c.Invalid(v);
  if (c.Device().noPacketTimeoutMs == v) return c.SFalse(v);
  c.Acting(v);
  c.Device().noPacketTimeoutMs = v;
  return BRISOMATCAM_S_OK;
}

HRESULT PutCallbackThread(OptionCall& c, int32_t v) {
  const uint8_t want = v != 0 ? 1 : 0;
  if (c.cam.useCallbackThread == want) {
    BCAM_LOG_DEBUG(kPutOption, "callback thread, sfase, %d", v);
    return BRISOMATCAM_S_FALSE;
  }
  // The thread choice is fixed for the life of a stream, so a real change needs a stopped camera.
  // Repeating the current choice has already returned S_FALSE above and is harmless while running.
  if (c.Started()) return c.Unexpected();
  c.Acting(v);
  c.cam.useCallbackThread = want;
  return BRISOMATCAM_S_OK;
}

HRESULT PutFlush(OptionCall& c, int32_t v) {
  // At least one of the two low bits must be set: 4 is refused, while 1, 2 and 3 pass. On a
  // stopped camera a valid request succeeds without doing anything.
  if ((v & 3) == 0) return c.Invalid(v);
  c.Acting(v);
  if (!c.Started()) return BRISOMATCAM_S_OK;
  return c.cam.flush(uint32_t(v));
}

HRESULT GetFramesUndelivered(OptionCall& c, int32_t* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  // The two counters are loaded one after the other, not as a pair. If 10 is read from framesIn
  // and framesOut then reaches 11 before its own load, the difference is -1. The signed 64-bit
  // arithmetic keeps that negative instead of wrapping, and the next line reports it as 0.
  const int64_t n = int64_t(c.cam.framesIn.load()) - int64_t(c.cam.framesOut.load());
  *out = int32_t(n > 0 ? n : 0);
  return BRISOMATCAM_S_OK;
}

HRESULT PutDumpCfg(OptionCall& c, int32_t v) {
  Implcfg* cfg = c.cam.Cfg();
  if (cfg == nullptr) return c.NotImpl();
  // The value -1 is a command that writes the configuration now, while 0 and 1 only set whether it
  // is saved at stop. The getter reports that switch and never -1.
  if (v == -1) {
    c.Acting(v);
    // The current bin value is put into the store before the dump, so that what is written out
    // includes it.
    cfg->PutU8("BinValue", c.Device().binValue);
    CameraEeprom eeprom(c.cam);
    // The EEPROM object is handed over only when the backend is 'e'; other backends get null. It
    // is a local, so it lives just until dump returns.
    return cfg->dump(cfg->backend == 'e' ? &eeprom : nullptr);
  }
  if (v != 0 && v != 1) {
    BCAM_LOG_DEBUG(kPutOption, "dump cfg, invalidarg");
    return BRISOMATCAM_E_INVALIDARG;
  }
  return PutSwitch(c, c.cam.saveCfgAtStop, v, false);
}
HRESULT GetDumpCfg(OptionCall& c, int32_t* out) { return GiveIf(c.cam.Cfg() != nullptr, out, c.cam.saveCfgAtStop); }

HRESULT PutHeartbeat(OptionCall& c, int32_t v) {
  if ((c.Flags() & MODEL_FLAG_EVENT_HARDWARE) == 0) return c.NotImpl();
  // Zero is let through besides the range 100 to 10000, so 0 and 100 pass while 50 is refused.
  if (v != 0 && (v < 100 || v > 10000)) return c.Invalid(v);
  c.Acting(v);
  return c.Device().bSetHeartbeat(uint32_t(v));
}
HRESULT GetHeartbeat(OptionCall& c, int32_t* out) {
  if ((c.Flags() & MODEL_FLAG_EVENT_HARDWARE) == 0) return BRISOMATCAM_E_NOTIMPL;
  return GiveRead<uint32_t>(out, [&](uint32_t* ms) { return c.Device().bGetHeartbeat(ms); });
}

HRESULT PutGigeTimeout(OptionCall& c, int32_t v) {
  if (!Network(c)) return c.NotImpl();
  if (v < 0 || v > 2) return c.Invalid(v);
  c.Acting(v);
  // The field is set before the call because the call is passed no value of its own.
  c.Layer().gigeTimeoutOption = uint8_t(v);
  return c.Layer().SetGigeTimeoutForDebugger();
}

// The hardware-event types a device may switch.
bool KnownEventType(uint32_t type) { return (type >= 0x4000 && type <= 0x4004) || type == 0xF001; }
HRESULT PutEventHardware(OptionCall& c, int32_t v) {
  if ((c.Flags() & MODEL_FLAG_EVENT_HARDWARE) == 0) return c.NotImpl();
  BCAM_LOG_DEBUG(kPutOption, "event hardware, type = 0x%x, value = %d", c.index, v);
  // Index 0 is the overall switch: it is kept on the camera object and can change only while
  // stopped. Any other index names one event type and goes straight to the device, also on a
  // running stream.
  if (c.index == 0) {
    if (c.Started()) return c.Unexpected();
    c.cam.hardwareEvents = v != 0 ? 1 : 0;
    return BRISOMATCAM_S_OK;
  }
  if (!KnownEventType(c.index)) return BRISOMATCAM_E_INVALIDARG;
  // The type check above leaves only values that fit in 16 bits, so the narrowing cast loses
  // nothing.
  return c.Device().bSetHwEvent(uint16_t(c.index), v != 0 ? 1 : 0, 0);
}
HRESULT GetEventHardware(OptionCall& c, int32_t* out) {
  if ((c.Flags() & MODEL_FLAG_EVENT_HARDWARE) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (c.index == 0) return Give(out, c.cam.hardwareEvents);
  if (!KnownEventType(c.index)) return BRISOMATCAM_E_INVALIDARG;
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  // One return value carries both outcome and state: negative is an error and is passed on, 0
  // means off and a positive value means on. The output is written only in the last two cases.
  const HRESULT hr = c.Device().bGetHwEvent(uint16_t(c.index));
  if (hr < 0) return hr;
  *out = hr != 0 ? 1 : 0;
  return BRISOMATCAM_S_OK;
}

// The bulk blocks the USB device received since the stream started; other
// back-ends keep no such count.
HRESULT GetPacketCount(OptionCall& c, int32_t* out) {
  const CUsb* usb = c.cam.UsbDevice();
  if (usb == nullptr) return BRISOMATCAM_E_NOTIMPL;
  return Give(out, usb->packetCount.load(std::memory_order_relaxed));
}

// Columns are the option id, the name, a format letter, the setter and the getter. A null setter
// makes the option read-only, as for the overflow counters, and a null getter makes it write-only,
// as for flush. The lambdas must stay free of captures so that they convert to plain function
// pointers.
constexpr OptionBranch kDelivery[] = {
    {OPTION_NOFRAME_TIMEOUT, "noframe timeout", 'd', PutNoFrameTimeout,
     [](OptionCall& c, int32_t* o) {
       return Give(o, std::atomic_ref<uint32_t>(c.cam.noFrameTimeoutMs).load(std::memory_order_relaxed));
     }},
    {OPTION_THREAD_PRIORITY, "thread priority", 'd', PutThreadPriority,
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().grabPriority); }},
    {OPTION_RAW, nullptr, 'd', [](OptionCall& c, int32_t v) { return c.cam.PutRawOption(v); },
     [](OptionCall& c, int32_t* o) { return c.cam.GetRawOption(o); }},
    {OPTION_HISTOGRAM, "histogram", 'd',
     [](OptionCall& c, int32_t v) {
       c.Acting(v);
       // The switch is stored as 3 for on and 1 for off, and the getter maps 3 back to 1. Changing
       // one of these constants means changing the other side too.
       c.Layer().histogramKind = v != 0 ? 3 : 1;
       return BRISOMATCAM_S_OK;
     },
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().histogramKind == 3 ? 1 : 0); }},
    {OPTION_BITDEPTH, "bitdepth", 'd', PutBitDepth, GetBitDepth},
    {OPTION_RGB, nullptr, 'd', [](OptionCall& c, int32_t v) { return c.cam.PutRgbOption(v); },
     [](OptionCall& c, int32_t* o) { return c.cam.GetRgbOption(o); }},
    {OPTION_FRAMERATE, "framerate", 'd', PutFrameRate, GetFrameRate},
    {OPTION_MULTITHREAD, "multithread", 'd',
     [](OptionCall& c, int32_t v) { return PutSwitch(c, c.Layer().multithread, v, true); },
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().multithread); }},
    {OPTION_BINNING, "binning", 'x', PutBinning, [](OptionCall& c, int32_t* o) { return Give(o, c.Device().binning); }},
    {OPTION_ROTATE, "rotate", 'd', PutRotate, GetRotate},
    {OPTION_PIXEL_FORMAT, "pixel format", 'd', PutPixelFormat,
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().pixelFormat); }},
    {OPTION_DDR_DEPTH, "ddr depth", 'd', PutDdrDepth,
     [](OptionCall& c, int32_t* o) { return Give(o, int32_t(c.Layer().ddrDepth)); }},
    {OPTION_UPSIDE_DOWN, "upside down", 'd',
     [](OptionCall& c, int32_t v) { return PutSwitch(c, c.Layer().upsideDown, v, true); },
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().upsideDown); }},
    {OPTION_BYTEORDER, "byteorder", 'd', PutByteOrder,
     [](OptionCall& c, int32_t* o) { return Give(o, c.Layer().bgrOrder); }},
    {OPTION_NOPACKET_TIMEOUT, "nopacket timeout", 'd', PutNoPacketTimeout,
     [](OptionCall& c, int32_t* o) { return Give(o, c.Device().noPacketTimeoutMs); }},
    {OPTION_CALLBACK_THREAD, "callback thread", 'd', PutCallbackThread,
     [](OptionCall& c, int32_t* o) { return Give(o, c.cam.useCallbackThread); }},
    {OPTION_FRONTEND_DEQUE_LENGTH, "frontend deque length", 'd',
     [](OptionCall& c, int32_t v) { return PutDequeLength(c, c.cam.frontEndLength, v); },
     [](OptionCall& c, int32_t* o) { return Give(o, c.cam.frontEndLength); }},
    {OPTION_FLUSH, "flush", 'd', PutFlush, nullptr},
    {OPTION_FRAMES_UNDELIVERED, nullptr, 'd', nullptr, GetFramesUndelivered},
    {OPTION_DUMP_CFG, "dump cfg", 'd', PutDumpCfg, GetDumpCfg},
    {OPTION_BACKEND_DEQUE_LENGTH, "backend deque length", 'd',
     [](OptionCall& c, int32_t v) { return PutDequeLength(c, c.cam.backEndLength, v); },
     [](OptionCall& c, int32_t* o) { return Give(o, c.cam.backEndLength); }},
    {OPTION_HEARTBEAT, "heartbeat", 'd', PutHeartbeat, GetHeartbeat},
    {OPTION_FRONTEND_DEQUE_CURRENT, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return o ? Give(o, c.cam.FilledCount()) : BRISOMATCAM_E_POINTER; }},
    {OPTION_BACKEND_DEQUE_CURRENT, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) {
       // The null test comes before the queue is touched, so a call without an output returns at
       // once.
       return o ? Give(o, int64_t(c.cam.Back().Size(BackBuffers::Video))) : BRISOMATCAM_E_POINTER;
     }},
    {OPTION_PACKET_COUNT, nullptr, 'd', nullptr, GetPacketCount},
    {OPTION_GIGE_TIMEOUT, "gige timeout", 'd', PutGigeTimeout,
     [](OptionCall& c, int32_t* o) { return GiveIf(Network(c), o, c.Layer().gigeTimeoutOption); }},
    {OPTION_GVCP_TIMEOUT, "gvcp timeout", 'd',
     [](OptionCall& c, int32_t v) { return PutNamed(c, "gvcptimeout", v, 3, 75); },
     [](OptionCall& c, int32_t* o) { return GetNamed(c, "gvcptimeout", o); }},
    {OPTION_GVCP_RETRY, "gvcp retry", 'd', [](OptionCall& c, int32_t v) { return PutNamed(c, "gvcpretry", v, 2, 8); },
     [](OptionCall& c, int32_t* o) { return GetNamed(c, "gvcpretry", o); }},
    {OPTION_GVSP_WAIT_PERCENT, "gvsp wait percent", 'd',
     [](OptionCall& c, int32_t v) { return PutNamed(c, "gvspwaitpercent", v, 0, 100); },
     [](OptionCall& c, int32_t* o) { return GetNamed(c, "gvspwaitpercent", o); }},
    {OPTION_ZERO_PADDING, "zero padding", 'd',
     [](OptionCall& c, int32_t v) { return PutSharedSwitch(c, c.Layer().zeroPadding, v); },
     [](OptionCall& c, int32_t* o) { return GiveShared(o, c.Layer().zeroPadding); }},
    {OPTION_FRONTEND_OVERFLOW, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return Give(o, c.cam.frontOverflow.load()); }},
    {OPTION_BACKEND_OVERFLOW, nullptr, 'd', nullptr,
     [](OptionCall& c, int32_t* o) { return Give(o, c.cam.backOverflow.load()); }},
    {OPTION_GVSP_LOST, nullptr, 'd', [](OptionCall& c, int32_t v) { return PutNamed(c, "gvsplost", v, 0, 10000); },
     [](OptionCall& c, int32_t* o) { return GetNamed(c, "gvsplost", o); }},
    {OPTION_GVCP_LOST, nullptr, 'd', [](OptionCall& c, int32_t v) { return PutNamed(c, "gvcplost", v, 0, 10000); },
     [](OptionCall& c, int32_t* o) { return GetNamed(c, "gvcplost", o); }},
    {OPTION_VENDOR_A, nullptr, 'd', [](OptionCall& c, int32_t v) { return PutVendor(c, v, 0x20000, 0x10000); },
     nullptr},
    {OPTION_VENDOR_B, nullptr, 'd', [](OptionCall& c, int32_t v) { return PutVendor(c, v, 0x2000000, 0x1000000); },
     nullptr},
    {OPTION_EVENT_HARDWARE, "event hardware", 'd', PutEventHardware, GetEventHardware},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run of the program.
std::span<const OptionBranch> DeliveryOptions() { return kDelivery; }

}  // namespace bcam
