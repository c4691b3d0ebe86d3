// The description of a camera written to the log at its first open: what
// the model row says and what the device reports, one line per feature,
// each under "log". Only with debug output and never for accessories.
#include <cstdio>
#include <string>
#include <vector>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

// Tag passed as the first argument of the LogPrintf calls below, so the whole description can be
// picked out of the log by one prefix.
constexpr const char* kLog = "log";

const char* SupportText(bool on) { return on ? "support" : "na"; }
const char* YesNoText(bool on) { return on ? "yes" : "no"; }
// False reads as "software", also for a row that is always present such as dynamic defect, so the
// text alone does not tell whether the host really does that work.
const char* HwSwText(bool hw) { return hw ? "hardware" : "software"; }

// One feature line: "<label>, <text>" when the camera has the feature,
// "<naLabel>, na" when not (no line when naLabel is null).
struct FeatureRow {
  const char* label;
  bool present;
  // Built before the row is tested, also for a camera without the feature, so the expressions that
  // make it must be valid for every model row.
  std::string text;
  // May differ from label: a camera with neither cg flag logs "cg, na", while one with the HDR
  // variant logs under "cghdr".
  const char* naLabel;
};

void LogFeatureRows(const std::vector<FeatureRow>& rows) {
  for (const FeatureRow& r : rows) {
    if (r.present)
      LogPrintf("%s: %s, %s", kLog, r.label, r.text.c_str());
    else if (r.naLabel != nullptr)
      LogPrintf("%s: %s, na", kLog, r.naLabel);
  }
}

// The long long parameter takes signed and unsigned row fields alike, so a negative TEC target
// keeps its sign.
std::string Num(long long v) { return std::to_string(v); }
std::string Def(long long v) { return "def = " + Num(v); }
// Uses one label for both outcomes: DefaultRow("denoise", true, 0) logs "denoise, def = 0", and
// with present false it logs "denoise, na".
FeatureRow DefaultRow(const char* label, bool present, long long def) { return {label, present, Def(def), label}; }
FeatureRow SupportRow(const char* label, bool present) { return {label, present, "support", label}; }

// A version text or the failure of its read.
void LogVersion(const char* name, HRESULT hr, const char* text) {
  // The text is looked at only when the read succeeded; a failure logs the result code in hex
  // instead.
  if (hr >= 0)
    LogPrintf("%s: %s = %s", kLog, name, text);
  else
    LogPrintf("%s: %s, hr = 0x%08x", kLog, name, static_cast<unsigned>(hr));
}

// The lines of the bus and, for grabbers, of the transport layer.
void LogBus(uint64_t f, bool c2630, Cam& device) {
  if (IsUsbModelFlag(f)) {
    LogPrintf("%s: 2630 = %s", kLog, YesNoText(c2630));
    // The first flag that matches wins, so the order matters if a row carries several of them:
    // USB30 together with USB30_OVER_USB20 logs "USB3.0". A USB model with none of the four falls
    // through to "USB2.0".
    const char* bus = (f & MODEL_FLAG_USB32)              ? "USB3.2"
                      : (f & MODEL_FLAG_USB32_OVER_USB30) ? "USB3.2 over USB3.0"
                      : (f & MODEL_FLAG_USB30)            ? "USB3.0"
                      : (f & MODEL_FLAG_USB30_OVER_USB20) ? "USB3.0 over USB2.0"
                                                          : "USB2.0";
    LogPrintf("%s: %s", kLog, bus);
  }
  if (f & MODEL_FLAGS_GRABBER) {
    // A grabber camera of a GenTL producer answers 1 to "ctipath" without an output.
    if (device.GetNamedValue("ctipath", nullptr) == 1) {
      // Zeroed so that a query that writes nothing logs an empty text; the results of the two
      // calls are not checked.
      char tl[64] = {}, vendor[64] = {};
      device.GetNamedValue("tltype", tl);
      device.GetNamedValue("vendor", vendor);
      LogPrintf("%s: tltype = %s", kLog, tl);
      LogPrintf("%s: vendor = %s", kLog, vendor);
    }
  }
}

}  // namespace

void BaseImpl::LogDescription() {
  // The helpers below use layer_ and device_ without testing them, so this guard has to stay in
  // front of them. FirstOpen calls this between PlbFirstOpen1 and PlbFirstOpen2, so the layer does
  // not hold the stored settings yet, and layer_->blackLevel can be logged as a default.
  if (!LogDebugOn() || IsAccessoryModelFlag(model_->flag) || layer_ == nullptr || device_ == nullptr) return;
  LogDescriptionIdentity();
  LogDescriptionSettings();
  LogDescriptionFeatures();
  LogBus(model_->flag, usbDevice_ != nullptr && usbDevice_->C2630(), *device_);
}

// The sensor, the model's resolutions and the device's own texts.
void BaseImpl::LogDescriptionIdentity() {
  const uint64_t f = model_->flag;
  LogPrintf("%s: sensor = %s", kLog, (f & MODEL_FLAG_MONO) ? "mono" : "color");
  LogPrintf("%s: preview = %u, still = %u", kLog, model_->preview, model_->still);
  // The result of get_Revision is ignored; 0 is what gets logged if the call leaves the variable
  // alone.
  unsigned short revision = 0;
  get_Revision(&revision);
  LogPrintf("%s: revision = %d", kLog, int(revision));
  // One buffer serves all the texts of this method. Its first character is cleared before each
  // further read, so a read that writes nothing cannot show the text of the one before.
  char text[64] = {};
  // An empty serial number gives no line even when the read succeeds; the production date below is
  // logged on success alone.
  if (get_SerialNumber(text) >= 0 && text[0] != 0) LogPrintf("%s: sn = %s", kLog, text);
  text[0] = 0;
  if (get_ProductionDate(text) >= 0) LogPrintf("%s: production date = %s", kLog, text);
  text[0] = 0;
  // The call that fills text and the pointer to it are arguments of the same call. That works in
  // either evaluation order, because LogVersion reads the characters only after both are
  // evaluated.
  LogVersion("hwver", get_HwVersion(text), text);
  text[0] = 0;
  LogVersion("fwver", get_FwVersion(text), text);
  text[0] = 0;
  LogVersion("fpgaver", get_FpgaVersion(text), text);
  // The named value is asked for only when the device reports the capability, so other cameras log
  // no oemid line at all, not even a failure.
  if (device_->GetCaps() & CAM_CAP_OEM_ID) {
    uint32_t oem = 0;
    const HRESULT hr = device_->GetNamedValue("oemid", &oem);
    if (hr >= 0)
      LogPrintf("%s: oemid = %u", kLog, oem);
    else
      LogPrintf("%s: oemid, hr = 0x%08x", kLog, static_cast<unsigned>(hr));
  }
}

// The model's defaults, its triggers and where the image work is done.
void BaseImpl::LogDescriptionSettings() {
  const ModelRow& row = Row();
  const uint64_t f = model_->flag;
  const uint64_t caps = device_->GetCaps();
  LogPrintf("%s: res, def = %hhu", kLog, row.default_res);
  LogPrintf("%s: pixel format, def = %s", kLog, PixelFormatName(row.default_pixel_format));
  LogPrintf("%s: max bitdepth = %hhu", kLog, row.max_bit_depth);
  LogPrintf("%s: autoexpostep = %u", kLog, row.ae_step);
  LogPrintf("%s: ghopto = %s", kLog, YesNoText((f & MODEL_FLAG_GHOPTO) != 0));

  const bool sw = (f & MODEL_FLAG_TRIGGER_SOFTWARE) != 0, ext = (f & MODEL_FLAG_TRIGGER_EXTERNAL) != 0;
  // Anything without the single flag counts as "multiple"; the word is left out when the camera
  // has no trigger.
  const char* count = (f & MODEL_FLAG_TRIGGER_SINGLE) ? "single" : "multiple";
  if (sw && ext)
    LogPrintf("%s: trigger = software, external, %s", kLog, count);
  else if (sw)
    LogPrintf("%s: trigger = software, %s", kLog, count);
  else if (ext)
    LogPrintf("%s: trigger = external, %s", kLog, count);
  else
    LogPrintf("%s: trigger, na", kLog);
  // Logged here only for cameras with some trigger; the feature rows report the same capability
  // for every described camera.
  if (sw || ext) LogPrintf("%s: loop trigger, %s", kLog, SupportText((caps & CAM_CAP_LOOP_TRIGGER) != 0));
  if (ext) {
    LogPrintf("%s: ioctrol = %u", kLog, model_->ioctrol);
    LogPrintf("%s: triggermix, %s", kLog, SupportText((caps & CAM_CAP_TRIGGER_MIX) != 0));
    LogPrintf("%s: uart, %s", kLog, SupportText((caps & CAM_CAP_UART_IO) != 0));
  }
  LogPrintf("%s: ddr = %s", kLog, YesNoText((f & MODEL_FLAG_DDR) != 0));
  // Models with a precise frame rate have no speed range to show, so maxspeed and speed_def are
  // logged only for the others.
  if (f & MODEL_FLAG_PRECISE_FRAMERATE)
    LogPrintf("%s: precise frame rate", kLog);
  else
    LogPrintf("%s: speed, max = %u, def = %hhu", kLog, model_->maxspeed, row.speed_def);
  LogPrintf("%s: roi = %s", kLog, HwSwText((f & MODEL_FLAG_ROI_HARDWARE) != 0));
  LogPrintf("%s: roin = %hu", kLog, row.roi_count);
  LogPrintf("%s: isp = %s", kLog, HwSwText((f & MODEL_FLAG_ISP) != 0));
  LogPrintf("%s: ae = %s", kLog, HwSwText((caps & CAM_CAP_DEVICE_AE) != 0));
  // Only the count is wanted here. Its low 15 bits are the number of 16-bit words and the top bit
  // is masked off; the log shows bytes, so a count of 0x8014 is 20 words and logs 40.
  CamWordList offsets{};
  offsets.count = 0;
  device_->GetIspTable(&offsets);
  LogPrintf("%s: isp offset = %hu", kLog, uint16_t(2 * (offsets.count & 0x7FFF)));
  // The table is applied by the device only if it has an ISP and does not ask the host for the
  // tone table. An ISP model with CAM_CAP_HOST_TONE_TABLE therefore logs "software".
  const bool softwareLut = !(f & MODEL_FLAG_ISP) || (caps & CAM_CAP_HOST_TONE_TABLE);
  LogPrintf("%s: lut = %s", kLog, HwSwText(!softwareLut));
  LogPrintf("%s: usm = %s, def = %hu", kLog, HwSwText((caps & CAM_CAP_SHARPEN) != 0), row.usm_def);
}

// One row per feature, in the order of the lines.
void BaseImpl::LogDescriptionFeatures() {
  const ModelRow& row = Row();
  const uint64_t f = model_->flag;
  const uint64_t caps = device_->GetCaps();
  // With a mask of several bits one set bit is enough, which the sequence timestamp row relies on:
  // either of its two capabilities makes it "support".
  const auto cap = [caps](uint64_t c) { return (caps & c) != 0; };
  const auto flag = [f](uint64_t m) { return (f & m) != 0; };

  CamByteList lanes{};
  lanes.count = 0;
  device_->GetLanes(&lanes);
  std::string laneText;
  // At most 8 entries are read, whatever count the device reports. Lanes 4 and 8 with a lane_def
  // of 1 give "4, 8, def = 1".
  for (uint16_t i = 0; i < lanes.count && i < 8; ++i) laneText += Num(lanes.value[i]) + ", ";
  laneText += Def(row.lane_def);

  const bool cghdr = flag(MODEL_FLAG_CGHDR);
  // The order of the rows is the order of the log lines. Anti blooming has no flag and counts as
  // present when its maximum is not 0. The tectarget row has a null naLabel, so a camera without
  // TEC logs a single "tec, na".
  LogFeatureRows({
      DefaultRow("black level", flag(MODEL_FLAG_BLACKLEVEL), layer_->blackLevel),
      DefaultRow("denoise", cap(CAM_CAP_DENOISE), row.denoise_def),
      {cghdr ? "cghdr" : "cg", cghdr || flag(MODEL_FLAG_CG), Def(row.cg_def), "cg"},
      SupportRow("reload", cap(CAM_CAP_RELOAD)),
      SupportRow("loop trigger", cap(CAM_CAP_LOOP_TRIGGER)),
      SupportRow("sequencer", cap(CAM_CAP_SEQUENCER)),
      SupportRow("sequencer expotime precise", cap(CAM_CAP_SEQUENCER_SOFT_EXPO)),
      SupportRow("hw percent", cap(CAM_CAP_HW_AE_PERCENT)),
      DefaultRow("anti shutter", cap(CAM_CAP_ANTI_SHUTTER), row.anti_shutter_def),
      SupportRow("delay", cap(CAM_CAP_DELAYS)),
      SupportRow("global reset", cap(CAM_CAP_GLOBAL_RESET)),
      DefaultRow("low noise", flag(MODEL_FLAG_LOW_NOISE), row.low_noise_def),
      DefaultRow("low power", cap(CAM_CAP_LOW_POWER), row.low_power_def),
      DefaultRow("readout", cap(CAM_CAP_READOUT_MODE), row.readout_def),
      {"hdrkb", cap(CAM_CAP_HDR), Def(row.hdr_k_def) + ", " + Num(row.hdr_b_def) + ", " + Num(row.hdr_threshold_def),
       "hdrkb"},
      SupportRow("hwdefect", cap(CAM_CAP_DEVICE_DEFECT)),
      SupportRow("hwfpnc", cap(CAM_CAP_FPNC_HW)),
      SupportRow("expo active mode", cap(CAM_CAP_EXPO_ACTIVE_IO)),
      SupportRow("mode seq timestamp", cap(CAM_CAP_SEQ_TIMESTAMP | CAM_CAP_SEQ_TIMESTAMP2)),
      SupportRow("timed trigger", cap(CAM_CAP_TIMED_TRIGGER)),
      DefaultRow("cds", cap(CAM_CAP_CDS), row.cds_def),
      {"high fullwellds", flag(MODEL_FLAG_HIGH_FULLWELL), Def(row.high_fullwell_def), "high fullwell"},
      {"anti blooming", row.anti_blooming_max != 0,
       "max = " + Num(row.anti_blooming_max) + ", " + Def(row.anti_blooming_def), "anti blooming"},
      {"dynamic defect", true, HwSwText(cap(CAM_CAP_DYNAMIC_DEFECT)), nullptr},
      SupportRow("zero offset", cap(CAM_CAP_ZERO_OFFSET)),
      SupportRow("tail light", cap(CAM_CAP_TAIL_LIGHT)),
      SupportRow("reset seq timestamp", cap(CAM_CAP_SEQ_TIMESTAMP)),
      SupportRow("trigger cancel mode", cap(CAM_CAP_TRIGGER_CANCEL)),
      SupportRow("mechanical shutter", cap(CAM_CAP_MECHANICAL_SHUTTER)),
      SupportRow("uptime", cap(CAM_CAP_UPTIME)),
      SupportRow("bit range", cap(CAM_CAP_BIT_RANGE)),
      {"lane", lanes.count != 0, laneText, "lane"},
      {"fan", flag(MODEL_FLAG_FAN), "max = " + Num(model_->maxfanspeed) + ", " + Def(row.fan_speed_def), "fan"},
      {"tec", flag(MODEL_FLAG_TEC), std::string("def = ") + (row.tec_on_def ? "on" : "off"), "tec"},
      {"tectarget", flag(MODEL_FLAG_TEC),
       "range = [" + Num(row.tec_target_min) + ", " + Num(row.tec_target_max) + "], " + Def(row.tec_target_def),
       nullptr},
      {"heat", flag(MODEL_FLAG_HEAT), "max = " + Num(row.heat_max) + ", " + Def(row.heat_def), "heat"},
  });
}

}  // namespace bcam
