// The description of a camera written to the log at its first open: what
// the model row says and what the device reports, one line per feature,
// each under "log". Only with debug output and never for accessories.
#include <cstdio>
#include <string>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log.h"
#include "foundation/model_flags.h"
#include "foundation/model_table.h"
#include "usb/cam.h"
#include "usb/cusb.h"

namespace bcam {

namespace {

constexpr const char* kLog = "log";

const char* SupportText(bool on) { return on ? "support" : "na"; }
const char* YesNoText(bool on) { return on ? "yes" : "no"; }
const char* HwSwText(bool hw) { return hw ? "hardware" : "software"; }

// A feature line that is "support" or "na".
struct SupportLine {
  const char* name;
  uint64_t cap;
};
constexpr SupportLine kSupport1[] = {
    {"reload", CAM_CAP_RELOAD},
    {"loop trigger", CAM_CAP_LOOP_TRIGGER},
    {"sequencer", CAM_CAP_SEQUENCER},
    {"sequencer expotime precise", CAM_CAP_SEQUENCER_SOFT_EXPO},
    {"hw percent", CAM_CAP_HW_AE_PERCENT},
};
constexpr SupportLine kSupport2[] = {
    {"hwdefect", CAM_CAP_DEVICE_DEFECT},
    {"hwfpnc", CAM_CAP_FPNC_HW},
    {"expo active mode", CAM_CAP_EXPO_ACTIVE_IO},
    {"mode seq timestamp", CAM_CAP_SEQ_TIMESTAMP | CAM_CAP_SEQ_TIMESTAMP2},
    {"timed trigger", CAM_CAP_TIMED_TRIGGER},
};
constexpr SupportLine kSupport3[] = {
    {"zero offset", CAM_CAP_ZERO_OFFSET},
    {"tail light", CAM_CAP_TAIL_LIGHT},
    {"reset seq timestamp", CAM_CAP_SEQ_TIMESTAMP},
    {"trigger cancel mode", CAM_CAP_TRIGGER_CANCEL},
    {"mechanical shutter", CAM_CAP_MECHANICAL_SHUTTER},
    {"uptime", CAM_CAP_UPTIME},
    {"bit range", CAM_CAP_BIT_RANGE},
};

template <size_t N>
void LogSupport(const SupportLine (&lines)[N], uint64_t caps) {
  for (const SupportLine& l : lines) LogPrintf("%s: %s, %s", kLog, l.name, SupportText((caps & l.cap) != 0));
}

// A version text or the failure of its read.
void LogVersion(const char* name, HRESULT hr, const char* text) {
  if (hr >= 0)
    LogPrintf("%s: %s = %s", kLog, name, text);
  else
    LogPrintf("%s: %s, hr = 0x%08x", kLog, name, static_cast<unsigned>(hr));
}

}  // namespace

void BaseImpl::LogDescription() {
  if (!LogDebugOn() || IsAccessoryModelFlag(model_->flag) || layer_ == nullptr || device_ == nullptr) return;
  const ModelRow& row = Row();
  const uint64_t f = model_->flag;
  const uint64_t caps = device_->GetCaps();
  const PlBase& l = *layer_;

  LogPrintf("%s: sensor = %s", kLog, (f & MODEL_FLAG_MONO) ? "mono" : "color");
  LogPrintf("%s: preview = %u, still = %u", kLog, model_->preview, model_->still);
  unsigned short revision = 0;
  get_Revision(&revision);
  LogPrintf("%s: revision = %d", kLog, int(revision));
  char text[64] = {};
  if (get_SerialNumber(text) >= 0 && text[0] != 0) LogPrintf("%s: sn = %s", kLog, text);
  text[0] = 0;
  if (get_ProductionDate(text) >= 0) LogPrintf("%s: production date = %s", kLog, text);
  text[0] = 0;
  LogVersion("hwver", get_HwVersion(text), text);
  text[0] = 0;
  LogVersion("fwver", get_FwVersion(text), text);
  text[0] = 0;
  LogVersion("fpgaver", get_FpgaVersion(text), text);
  if (caps & CAM_CAP_OEM_ID) {
    uint32_t oem = 0;
    const HRESULT hr = device_->GetNamedValue("oemid", &oem);
    if (hr >= 0)
      LogPrintf("%s: oemid = %u", kLog, oem);
    else
      LogPrintf("%s: oemid, hr = 0x%08x", kLog, static_cast<unsigned>(hr));
  }
  LogPrintf("%s: res, def = %hhu", kLog, row.default_res);
  LogPrintf("%s: pixel format, def = %s", kLog, PixelFormatName(row.default_pixel_format));
  LogPrintf("%s: max bitdepth = %hhu", kLog, row.max_bit_depth);
  LogPrintf("%s: autoexpostep = %u", kLog, row.ae_step);
  LogPrintf("%s: ghopto = %s", kLog, YesNoText((f & MODEL_FLAG_GHOPTO) != 0));

  const bool sw = (f & MODEL_FLAG_TRIGGER_SOFTWARE) != 0, ext = (f & MODEL_FLAG_TRIGGER_EXTERNAL) != 0;
  const char* count = (f & MODEL_FLAG_TRIGGER_SINGLE) ? "single" : "multiple";
  if (sw && ext)
    LogPrintf("%s: trigger = software, external, %s", kLog, count);
  else if (sw)
    LogPrintf("%s: trigger = software, %s", kLog, count);
  else if (ext)
    LogPrintf("%s: trigger = external, %s", kLog, count);
  else
    LogPrintf("%s: trigger, na", kLog);
  if (sw || ext) LogPrintf("%s: loop trigger, %s", kLog, SupportText((caps & CAM_CAP_LOOP_TRIGGER) != 0));
  if (ext) {
    LogPrintf("%s: ioctrol = %u", kLog, model_->ioctrol);
    LogPrintf("%s: triggermix, %s", kLog, SupportText((caps & CAM_CAP_TRIGGER_MIX) != 0));
    LogPrintf("%s: uart, %s", kLog, SupportText((caps & CAM_CAP_UART_IO) != 0));
  }
  LogPrintf("%s: ddr = %s", kLog, YesNoText((f & MODEL_FLAG_DDR) != 0));
  if (f & MODEL_FLAG_PRECISE_FRAMERATE)
    LogPrintf("%s: precise frame rate", kLog);
  else
    LogPrintf("%s: speed, max = %u, def = %hhu", kLog, model_->maxspeed, row.speed_def);
  LogPrintf("%s: roi = %s", kLog, HwSwText((f & MODEL_FLAG_ROI_HARDWARE) != 0));
  LogPrintf("%s: roin = %hu", kLog, row.roi_count);
  LogPrintf("%s: isp = %s", kLog, HwSwText((f & MODEL_FLAG_ISP) != 0));
  LogPrintf("%s: ae = %s", kLog, HwSwText((caps & CAM_CAP_DEVICE_AE) != 0));
  CamWordList offsets{};
  offsets.count = 0;
  device_->GetIspTable(&offsets);
  LogPrintf("%s: isp offset = %hu", kLog, uint16_t(2 * (offsets.count & 0x7FFF)));
  const bool softwareLut = !(f & MODEL_FLAG_ISP) || (caps & CAM_CAP_HOST_TONE_TABLE);
  LogPrintf("%s: lut = %s", kLog, HwSwText(!softwareLut));
  LogPrintf("%s: usm = %s, def = %hu", kLog, HwSwText((caps & CAM_CAP_SHARPEN) != 0), row.usm_def);
  if (f & MODEL_FLAG_BLACKLEVEL)
    LogPrintf("%s: black level, def = %hu", kLog, l.blackLevel);
  else
    LogPrintf("%s: black level, na", kLog);
  if (caps & CAM_CAP_DENOISE)
    LogPrintf("%s: denoise, def = %hhu", kLog, row.denoise_def);
  else
    LogPrintf("%s: denoise, na", kLog);
  if (f & MODEL_FLAG_CGHDR)
    LogPrintf("%s: cghdr, def = %hhu", kLog, row.cg_def);
  else if (f & MODEL_FLAG_CG)
    LogPrintf("%s: cg, def = %hhu", kLog, row.cg_def);
  else
    LogPrintf("%s: cg, na", kLog);
  LogSupport(kSupport1, caps);
  if (caps & CAM_CAP_ANTI_SHUTTER)
    LogPrintf("%s: anti shutter, def = %hhu", kLog, row.anti_shutter_def);
  else
    LogPrintf("%s: anti shutter, na", kLog);
  LogPrintf("%s: delay, %s", kLog, SupportText((caps & CAM_CAP_DELAYS) != 0));
  LogPrintf("%s: global reset, %s", kLog, SupportText((caps & CAM_CAP_GLOBAL_RESET) != 0));
  if (f & MODEL_FLAG_LOW_NOISE)
    LogPrintf("%s: low noise, def = %d", kLog, int(row.low_noise_def));
  else
    LogPrintf("%s: low noise, na", kLog);
  if (caps & CAM_CAP_LOW_POWER)
    LogPrintf("%s: low power, def = %d", kLog, int(row.low_power_def));
  else
    LogPrintf("%s: low power, na", kLog);
  if (caps & CAM_CAP_READOUT_MODE)
    LogPrintf("%s: readout, def = %hhu", kLog, row.readout_def);
  else
    LogPrintf("%s: readout, na", kLog);
  if (caps & CAM_CAP_HDR)
    LogPrintf("%s: hdrkb, def = %hu, %hu, %hu", kLog, row.hdr_k_def, row.hdr_b_def, row.hdr_threshold_def);
  else
    LogPrintf("%s: hdrkb, na", kLog);
  LogSupport(kSupport2, caps);
  if (caps & CAM_CAP_CDS)
    LogPrintf("%s: cds, def = %hhu", kLog, row.cds_def);
  else
    LogPrintf("%s: cds, na", kLog);
  if (f & MODEL_FLAG_HIGH_FULLWELL)
    LogPrintf("%s: high fullwellds, def = %d", kLog, int(row.high_fullwell_def));
  else
    LogPrintf("%s: high fullwell, na", kLog);
  if (row.anti_blooming_max != 0)
    LogPrintf("%s: anti blooming, max = %hhu, def = %hhu", kLog, row.anti_blooming_max, row.anti_blooming_def);
  else
    LogPrintf("%s: anti blooming, na", kLog);
  LogPrintf("%s: dynamic defect, %s", kLog, HwSwText((caps & CAM_CAP_DYNAMIC_DEFECT) != 0));
  LogSupport(kSupport3, caps);
  CamByteList lanes{};
  lanes.count = 0;
  device_->GetLanes(&lanes);
  if (lanes.count != 0) {
    std::string list;
    for (uint16_t i = 0; i < lanes.count && i < 8; ++i) {
      if (i != 0) list += ", ";
      list += std::to_string(unsigned(lanes.value[i]));
    }
    LogPrintf("%s: lane, %s, def = %hhu", kLog, list.c_str(), row.lane_def);
  } else {
    LogPrintf("%s: lane, na", kLog);
  }
  if (f & MODEL_FLAG_FAN)
    LogPrintf("%s: fan, max = %u, def = %hu", kLog, model_->maxfanspeed, row.fan_speed_def);
  else
    LogPrintf("%s: fan, na", kLog);
  if (f & MODEL_FLAG_TEC) {
    LogPrintf("%s: tec, def = %s", kLog, row.tec_on_def ? "on" : "off");
    LogPrintf("%s: tectarget, range = [%d, %d], def = %d", kLog, row.tec_target_min, row.tec_target_max,
              row.tec_target_def);
  } else {
    LogPrintf("%s: tec, na", kLog);
  }
  if (f & MODEL_FLAG_HEAT)
    LogPrintf("%s: heat, max = %hu, def = %hu", kLog, row.heat_max, row.heat_def);
  else
    LogPrintf("%s: heat, na", kLog);
  if (IsUsbModelFlag(f)) {
    LogPrintf("%s: 2630 = %s", kLog, YesNoText(usbDevice_ != nullptr && usbDevice_->C2630()));
    const char* bus = (f & MODEL_FLAG_USB32)              ? "USB3.2"
                      : (f & MODEL_FLAG_USB32_OVER_USB30) ? "USB3.2 over USB3.0"
                      : (f & MODEL_FLAG_USB30)            ? "USB3.0"
                      : (f & MODEL_FLAG_USB30_OVER_USB20) ? "USB3.0 over USB2.0"
                                                          : "USB2.0";
    LogPrintf("%s: %s", kLog, bus);
  }
  if (f & MODEL_FLAGS_GRABBER) {
    int32_t cti = 0;
    if (device_->GetNamedValue("ctipath", &cti) >= 0 && cti == 1) {
      char tl[64] = {}, vendor[64] = {};
      device_->GetNamedValue("tltype", tl);
      device_->GetNamedValue("vendor", vendor);
      LogPrintf("%s: tltype = %s", kLog, tl);
      LogPrintf("%s: vendor = %s", kLog, vendor);
    }
  }
}

}  // namespace bcam
