// Camera id grammar and the option parser of the configuration store.
#include "foundation/ids/camera_id.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "foundation/ids/camera_id_platform.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {

CfgOptions::CfgOptions() {
  const DllSettings& g = Settings();
  temptint = g.TempTint;
  tecfan = g.TecFan;
  gigebusy = g.GigeBusy;
  zerocopy = g.ZeroCopy;
  hflip = g.HFlip;
  vflip = g.VFlip;
  ispenable = g.IspEnable;
  cpulatency = g.CpuLatency;
}

namespace {

constexpr BrisomatcamChar kSemicolon = ';';

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text's leading decimal integer (C rules: spaces, sign, digits), 0 when
// there is none; saturated to 32 bits. Locale-independent.
int32_t LeadingInt(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && IsSpace(v[i])) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  int64_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    n = n * 10 + (v[i] - '0');
    if (n > int64_t(INT32_MAX) + 1) n = int64_t(INT32_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT32_MAX) n = INT32_MAX;
  return int32_t(n);
}

// The text's leading decimal floating-point number truncated towards zero,
// or 0 when it does not read or lies outside 32 bits.
uint32_t LeadingDecimalTruncated(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && IsSpace(v[i])) ++i;
  if (i < v.size() && v[i] == '+') ++i;
  double d = 0;
  auto r = std::from_chars(v.data() + i, v.data() + v.size(), d, std::chars_format::fixed);
  if (r.ec != std::errc() || !(d >= 0) || d >= 4294967296.0) return 0;
  return uint32_t(std::trunc(d));
}

bool SwitchValue(std::string_view v) {
  if (v == "true") return true;
  if (v == "false") return false;
  return LeadingInt(v) != 0;
}

// Cuts a text longer than the limit before the item that crosses it, so that
// no item (a file path, say) is applied half.
void CutToLimit(std::string& text, size_t full) {
  if (full <= kMaxOptionBytes) return;
  if (text.size() > kMaxOptionBytes) text.resize(kMaxOptionBytes);
  size_t last = text.rfind(';');
  text.resize(last == std::string::npos ? 0 : last);
  BCAM_LOG_ERROR("parse", "option text of %zu bytes cut to %zu", full, text.size());
}

// Wide texts go through the C run-time's wide-to-narrow conversion.
template <class Char>
std::string NarrowOptionText(const Char* text) {
  std::string out;
  if (text == nullptr) return out;
  if constexpr (std::is_same_v<Char, wchar_t>) {
    size_t need = std::wcstombs(nullptr, text, 0);
    if (need == size_t(-1)) {
      BCAM_LOG_ERROR("parse", "option text does not convert");
      return out;
    }
    size_t take = need < kMaxOptionBytes ? need : kMaxOptionBytes;
    out.resize(take + 1);
    size_t got = std::wcstombs(out.data(), text, take);
    out.resize(got == size_t(-1) ? 0 : got);
    CutToLimit(out, need);
  } else {
    out = text;
    CutToLimit(out, out.size());
  }
  return out;
}

void ApplyItem(CfgOptions& o, std::string_view key, std::string_view value, bool hasValue) {
  if (key == "eeprom" || key == "ini" || key == "json" || (kPlatformOptionKeys.registry && key == "registry")) {
    o.backend = key[0];
    if (hasValue) o.arg.assign(value);
    BCAM_LOG_DEBUG("parse", "%c, %s", o.backend, o.arg.c_str());
    return;
  }
  if (!hasValue) return;
  if (key == "wb") {
    if (value == "temptint")
      o.temptint = true;
    else if (value == "rgb")
      o.temptint = false;
    BCAM_LOG_DEBUG("parse", "temptint = %s", TrueFalse(o.temptint));
  } else if (key == "ae") {
    o.ae = SwitchValue(value);
  } else if (key == "tecfan") {
    o.tecfan = SwitchValue(value);
  } else if (key == kPlatformOptionKeys.switchKey) {
    bool& field = o.*kPlatformOptionKeys.switchField;
    field = SwitchValue(value);
    BCAM_LOG_DEBUG("parse", "%s = %s", kPlatformOptionKeys.switchKey, TrueFalse(field));
  } else if (key == "god") {
    o.god = true;
  } else if (key == "disableaf") {
    o.disableaf = true;
  } else if (key == "vflip") {
    o.vflip = true;
  } else if (key == "hflip") {
    o.hflip = true;
  } else if (key == "usbblocksize") {
    uint32_t read = LeadingDecimalTruncated(value);
    if (read >= 10 && read <= 1000) o.usbblocksize = read;
    BCAM_LOG_DEBUG("parse", "usbblocksize = %u, %u", o.usbblocksize, read);
  } else if (key == "cpulatency") {
    o.cpulatency = LeadingInt(value);
    BCAM_LOG_DEBUG("parse", "cpulatency = %d", o.cpulatency);
  }
}

}  // namespace

IdText StripId(const BrisomatcamChar* id) {
  if (id == nullptr || id[0] == 0) return IdText();
  IdText s(id);
  if (s[0] == '!' || s[0] == '@' || s[0] == '$' || s[0] == '%') s.erase(0, 1);
  size_t semi = s.find(kSemicolon);
  if (semi != IdText::npos) s.resize(semi);
  return s;
}

SplitIdResult SplitId(const BrisomatcamChar* id) {
  SplitIdResult r;
  if (id == nullptr) return r;
  r.bare = id;
  static const BrisomatcamChar kRgb[] = {'w', 'b', '=', 'r', 'g', 'b', 0};
  static const BrisomatcamChar kAeOff[] = {';', 'a', 'e', '=', 'f', 'a', 'l', 's', 'e', 0};
  if (!r.bare.empty() && r.bare[0] == '$') {
    r.options = IdText(kRgb) + kAeOff;
    r.bare.erase(0, 1);
  } else if (!r.bare.empty() && r.bare[0] == '@') {
    r.options = kRgb;
    r.bare.erase(0, 1);
  }
  size_t semi = r.bare.find(kSemicolon);
  if (semi != IdText::npos) {
    r.options.append(r.bare, semi, IdText::npos);
    r.bare.resize(semi);
  }
  return r;
}

bool IsGigeId(const IdText& bare) {
  auto starts = [&](const char* p) {
    size_t n = std::strlen(p);
    if (bare.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (bare[i] != BrisomatcamChar(p[i])) return false;
    return true;
  };
  return starts("~") || starts("ip:") || starts("mac:");
}

void ApplyOptions(CfgOptions& options, const BrisomatcamChar* text) {
  std::string narrow = NarrowOptionText(text);
  std::string_view rest(narrow);
  while (true) {
    size_t semi = rest.find(';');
    std::string_view item = rest.substr(0, semi);
    if (!item.empty()) {
      size_t eq = item.find('=');
      if (eq == std::string_view::npos) {
        ApplyItem(options, item, {}, false);
      } else if (item.find('=', eq + 1) == std::string_view::npos) {
        ApplyItem(options, item.substr(0, eq), item.substr(eq + 1), true);
      }  // more than two parts: ignored
    }
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
}

}  // namespace bcam
