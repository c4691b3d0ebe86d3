// Global configuration: the key table and the readers behind it.
#include "foundation/config/dll_cfg.h"

#include <cstring>
#include <limits>
#include <variant>

#include <boost/property_tree/ptree.hpp>

#include "foundation/log/log.h"
#include "foundation/models/table.h"

namespace bcam {

DllSettings& Settings() {
  static DllSettings settings;
  return settings;
}

// ---- Number and boolean texts ---------------------------------------------

namespace {

// Decimal digits, or "0x"/"0X" and hexadecimal digits, the whole text;
// nullopt when empty, malformed or above `limit`.
std::optional<uint64_t> ParseMagnitude(const char* p, uint64_t limit) {
  unsigned base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (*p == '\0') return std::nullopt;
  uint64_t value = 0;
  for (; *p != '\0'; ++p) {
    unsigned digit;
    if (*p >= '0' && *p <= '9') {
      digit = unsigned(*p - '0');
    } else if (base == 16 && *p >= 'a' && *p <= 'f') {
      digit = unsigned(*p - 'a' + 10);
    } else if (base == 16 && *p >= 'A' && *p <= 'F') {
      digit = unsigned(*p - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<uint32_t> ParseCfgUint(const std::string& text) {
  auto v = ParseMagnitude(text.c_str(), std::numeric_limits<uint32_t>::max());
  if (!v) return std::nullopt;
  return uint32_t(*v);
}

std::optional<int32_t> ParseCfgInt(const std::string& text) {
  const char* p = text.c_str();
  bool negative = false;
  if (*p == '-' || *p == '+') negative = (*p++ == '-');
  auto v = ParseMagnitude(p, negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1);
  if (!v) return std::nullopt;
  return negative ? int32_t(-int64_t(*v)) : int32_t(*v);
}

std::optional<bool> ParseCfgBool(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (auto n = ParseCfgInt(text)) return *n != 0;
  return text == "true";
}

// ---- The ini tree as a source ----------------------------------------------

namespace {

class IniSource final : public CfgSource {
 public:
  explicit IniSource(const boost::property_tree::ptree& tree) : tree_(tree) {}

  std::optional<uint32_t> Uint(const char* key) const override {
    auto t = Raw(key);
    return t ? ParseCfgUint(*t) : std::nullopt;
  }
  std::optional<int32_t> Int(const char* key) const override {
    auto t = Raw(key);
    return t ? ParseCfgInt(*t) : std::nullopt;
  }
  std::optional<bool> Bool(const char* key) const override {
    auto t = Raw(key);
    return t ? ParseCfgBool(*t) : std::nullopt;
  }
  std::optional<std::string> Text(const char* key) const override {
    auto t = Raw(key);
    if (!t || t->empty()) return std::nullopt;
    return t;
  }

 private:
  // Only keys before the first section header: a section is a node with
  // children, a key a node with data only.
  std::optional<std::string> Raw(const char* key) const {
    auto it = tree_.find(key);
    if (it == tree_.not_found() || !it->second.empty()) return std::nullopt;
    return it->second.data();
  }
  const boost::property_tree::ptree& tree_;
};

template <typename T>
T Clamp(T v, T min, T max) {
  return v < min ? min : (v > max ? max : v);
}

}  // namespace

std::string CfgString(const boost::property_tree::ptree& tree, const char* key) {
  return IniSource(tree).Text(key).value_or(std::string());
}

std::optional<uint32_t> CfgUint(const boost::property_tree::ptree& tree, const char* key, uint32_t min, uint32_t max) {
  auto v = IniSource(tree).Uint(key);
  if (!v) return std::nullopt;
  return Clamp(*v, min, max);
}

std::optional<int32_t> CfgInt(const boost::property_tree::ptree& tree, const char* key, int32_t min, int32_t max) {
  auto v = IniSource(tree).Int(key);
  if (!v) return std::nullopt;
  return Clamp(*v, min, max);
}

std::optional<bool> CfgBool(const boost::property_tree::ptree& tree, const char* key) {
  return IniSource(tree).Bool(key);
}

// ---- The key table ----------------------------------------------------------

namespace {

enum Build : uint8_t { kWin = 1, kLinux = 2, kBoth = 3 };
#if defined(_WIN32)
constexpr Build kThisBuild = kWin;
#else
constexpr Build kThisBuild = kLinux;
#endif

enum class Read : uint8_t { Uint, Int, Bool, Text, UintOrText };

enum class Act : uint8_t {
  Store,          // clamp and store in the field
  LogLevel,       // level bits of LogFlags
  FlagIfNonZero,  // a non-zero number sets `flag` of LogFlags
  StoreIfCfgEeprom,
  DisableFlag,  // the disable code clears `flag` of LogFlags
  EnableDefect,
  TecTarget,  // whole degrees, stored in tenths
  BlockSize,  // rescales the model table
  PreciseTimer,
  FlagSwitch,  // true sets, false clears `flag` of LogFlags
};

using Field = std::variant<std::monostate, bool DllSettings::*, uint8_t DllSettings::*, uint16_t DllSettings::*,
                           uint32_t DllSettings::*, int32_t DllSettings::*, std::string DllSettings::*>;

struct KeyRow {
  const char* key;
  Build builds;
  Read read;
  Act act;
  int64_t min;
  int64_t max;
  Field field;
  const char* log;  // debug line, first argument "DllCfg"; null = none
  uint32_t flag;    // LogFlags bit of the flag actions
  bool logTrueFalse;
};

constexpr int64_t kU32 = 0xFFFFFFFF;
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
using S = DllSettings;

#define STORE_U(key, b, min, max, log) \
  { #key, b, Read::Uint, Act::Store, min, max, &S::key, log, 0, false }
#define STORE_I(key, b, min, max, log) \
  { #key, b, Read::Int, Act::Store, min, max, &S::key, log, 0, false }
#define STORE_B(key, b, log) \
  { #key, b, Read::Bool, Act::Store, 0, 1, &S::key, log, 0, false }

// Keys in the order in which a source applies them.
constexpr KeyRow kKeys[] = {
    {"LogLevel", kBoth, Read::UintOrText, Act::LogLevel, 0, kU32, {}, nullptr, 0, false},
    {"LogDefect", kBoth, Read::Uint, Act::FlagIfNonZero, 0, kU32, {}, "%s: LogDefect = %u", LOG_DEFECT, false},
    {"LogLut", kBoth, Read::Uint, Act::FlagIfNonZero, 0, kU32, {}, "%s: LogLut = %u", LOG_LUT, false},
    STORE_U(FrameRateHistogramV2, kBoth, 0, kU32, "%s: FrameRateHistogramV2 = %u"),
    {"CfgEEPROM", kBoth, Read::Bool, Act::Store, 0, 1, &S::CfgEEPROM, "%s: CfgEEPROM = %s", 0, true},
    {"AddrEEPROM", kBoth, Read::Uint, Act::StoreIfCfgEeprom, 0, kU32, &S::AddrEEPROM, "%s: AddrEEPROM = %u", 0, false},
    {"CfgIni", kBoth, Read::Text, Act::Store, 0, 0, &S::CfgIni, "%s: CfgIni = %s", 0, false},
    {"DisableSIMD", kWin, Read::Uint, Act::DisableFlag, 0, kU32, {}, "%s: DisableSIMD", LOG_SIMD, false},
    {"DisableIPP", kWin, Read::Uint, Act::DisableFlag, 0, kU32, {}, "%s: DisableIPP", LOG_IMAGING_KIT, false},
    STORE_I(IspEnable, kBoth, -1, 1, "%s: IspEnable = %d"),
    STORE_I(CpuLatency, kWin, kI32Min, kI32Max, "%s: CpuLatency = %d"),
    STORE_I(CpuLatency, kLinux, kI32Min, kI32Max, nullptr),
    STORE_U(CpuPolicy, kWin, 0, 2, "%s: CpuPolicy = %u"),
    {"SetPreciseTimer", kWin, Read::Bool, Act::PreciseTimer, 0, 1, {}, "%s: SetPreciseTimer = %d", 0, false},
    {"EnableDefect", kBoth, Read::UintOrText, Act::EnableDefect, 0, kU32, &S::EnableDefect, "%s: EnableDefect = %hhu",
     0, false},
    STORE_B(ZeroPadding, kBoth, "%s: ZeroPadding = %d"),
    STORE_B(AssertRaw, kBoth, "%s: AssertRaw = %d"),
    STORE_U(SlowUsbGrab, kWin, 0, kU32, "%s: SlowUsbGrab = %u"),
    STORE_U(FrontEnd, kBoth, 2, 1024, "%s: frontend = %d"),
    STORE_U(BackEnd, kBoth, 2, 1024, "%s: backend = %d"),
    STORE_U(RealTime, kBoth, 0, 2, "%s: realtime = %d"),
    STORE_U(ThreadPriority, kBoth, 0, 2, "%s: ThreadPriority = %d"),
    {"Raw2", kBoth, Read::Bool, Act::Store, 0, 1, &S::Raw2, "%s: raw2 = %s", 0, true},
    STORE_B(IspGamma, kBoth, "%s: IspGamma = %d"),
    STORE_B(IspMatrix, kBoth, "%s: IspMatrix = %d"),
    STORE_B(IspWB, kBoth, "%s: IspWB = %d"),
    STORE_B(PipelineMatrix, kBoth, "%s: PipelineMatrix = %d"),
    STORE_B(PipelineWB, kBoth, "%s: PipelineWB = %d"),
    STORE_B(ThisMatrix, kBoth, "%s: ThisMatrix = %d"),
    STORE_B(TempTint, kBoth, "%s: TempTint = %d"),
    STORE_B(VFlip, kBoth, "%s: VFlip = %d"),
    STORE_B(HFlip, kBoth, "%s: HFlip = %d"),
    STORE_B(TecFan, kBoth, "%s: TecFan = %d"),
    {"MinTecTarget", kBoth, Read::Int, Act::TecTarget, kI32Min, kI32Max, &S::MinTecTarget, "%s: MinTecTarget = %d", 0,
     false},
    {"MaxTecTarget", kBoth, Read::Int, Act::TecTarget, kI32Min, kI32Max, &S::MaxTecTarget, "%s: MaxTecTarget = %d", 0,
     false},
    {"DefTecTarget", kBoth, Read::Int, Act::TecTarget, kI32Min, kI32Max, &S::DefTecTarget, "%s: DefTecTarget = %d", 0,
     false},
    STORE_I(MaxGamma, kBoth, 180, 400, "%s: MaxGamma = %d"),
    STORE_B(FlushTriggerSync, kBoth, "%s: FlushTriggerSync = %u"),
    {"UsbBlockSize", kBoth, Read::Uint, Act::BlockSize, 10, 1000, {}, nullptr, 0, false},
    STORE_B(SupportWifi, kBoth, "%s: SupportWifi = %d"),
    STORE_B(DrelkdrvRealtime, kBoth, "%s: DrelkdrvRealtime = %d"),
    STORE_B(GvspCheckPacket, kBoth, "%s: GvspCheckPacket = %d"),
    STORE_B(DisableCti, kBoth, "%s: DisableCti = %d"),
    STORE_B(ReadMagewell, kBoth, "%s: ReadMagewell = %d"),
    STORE_B(GigeBusy, kWin, "%s: GigeBusy = %d"),
    STORE_B(DrvTime, kWin, "%s: DrvTime = %d"),
    STORE_B(DisableXDP, kLinux, "%s: DisableXDP = %d"),
    STORE_U(GvcpRetry, kBoth, 2, 8, "%s: GvcpRetry = %hu"),
    STORE_U(GvcpTimeout, kBoth, 3, 75, "%s: GvcpTimeout = %hu"),
    STORE_U(GvcpResendTrigger, kBoth, 0, 10, "%s: GvcpResendTrigger = %hu"),
    STORE_U(GvspWaitPercent, kBoth, 0, 100, "%s: GvspWaitPercent = %hu"),
    STORE_U(GvcpLost, kBoth, 0, 10000, "%s: GvcpLost = %hu"),
    STORE_U(GvspLost, kBoth, 0, 10000, "%s: GvspLost = %hu"),
    STORE_U(GvspBlock, kBoth, 0, 0x7FFF, "%s: GvspBlock = %hu"),
    STORE_B(GvspCatchup, kBoth, "%s: GvspCatchup = %d"),
    STORE_U(GvspForwardLost, kBoth, 10, 50, "%s: GvspForwardLost = %hu"),
    STORE_I(GvspTick01ms, kBoth, kI32Min, kI32Max, "%s: GvspTick01ms = %d"),
    {"GigeDebug", kBoth, Read::Bool, Act::FlagSwitch, 0, 1, {}, "%s: GigeDebug = %d", LOG_GIGE_DEBUG, false},
    STORE_B(ZeroCopy, kLinux, "%s: ZeroCopy = %d"),
    STORE_U(RecvMmsg, kLinux, 0, 64, "%s: RecvMmsg = %d"),
};

#undef STORE_U
#undef STORE_I
#undef STORE_B

constexpr const char* kName = "DllCfg";

void SetLogFlags(uint32_t clear, uint32_t set) { LogFlagsUpdate(clear, set); }

void ApplyLogLevelNumber(uint32_t level) {
  switch (level) {
    case 1:
      SetLogFlags(LOG_GATE_ERROR, LOG_ERROR);
      break;
    case 2:
      SetLogFlags(LOG_GATE_ERROR, LOG_DEBUG);
      break;
    case 3:
    case 4:
      SetLogFlags(LOG_GATE_ERROR, LOG_VERBOSE);
      break;
    case kLogLevelDetail:
      SetLogFlags(LOG_GATE_ERROR, LOG_VERBOSE | LOG_DETAIL);
      break;
    default:
      break;
  }
}

bool EqualsNoCase(const std::string& text, const char* word) {
  size_t n = std::strlen(word);
  if (text.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

void ApplyLogLevelText(const std::string& text) {
  if (EqualsNoCase(text, "error")) {
    ApplyLogLevelNumber(1);
  } else if (EqualsNoCase(text, "debug")) {
    ApplyLogLevelNumber(2);
  } else if (EqualsNoCase(text, "verbose")) {
    ApplyLogLevelNumber(3);
  }
  // The hexadecimal text of the detail code is read as a number already.
}

// Stores `value` (already clamped to the row's range) into the row's field.
void StoreNumber(const KeyRow& row, int64_t value) {
  DllSettings& s = Settings();
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (std::is_same_v<M, std::monostate> || std::is_same_v<M, std::string DllSettings::*>) {
        } else if constexpr (std::is_same_v<M, bool DllSettings::*>) {
          s.*member = value != 0;
        } else {
          using T = std::remove_reference_t<decltype(s.*member)>;
          s.*member = static_cast<T>(value);
        }
      },
      row.field);
}

void LogNumber(const KeyRow& row, int64_t value, bool isSigned) {
  if (!row.log || !LogDebugOn()) return;
  if (row.logTrueFalse) {
    LogPrintf(row.log, kName, value ? "true" : "false");
  } else if (isSigned) {
    LogPrintf(row.log, kName, int(value));
  } else {
    LogPrintf(row.log, kName, unsigned(value));
  }
}

void ApplyEnableDefect(const CfgSource& source, const KeyRow& row) {
  DllSettings& s = Settings();
  if (auto n = source.Uint(row.key)) {
    s.EnableDefect = uint8_t(*n);
  } else if (auto t = source.Text(row.key)) {
    if (*t == "Hardware") {
      s.EnableDefect = 1;
    } else if (*t == "Software") {
      s.EnableDefect = 2;
    } else if (*t == "Both") {
      s.EnableDefect = 3;
    } else {
      BCAM_LOG_DEBUG(kName, "EnableDefect, bad, %s", t->c_str());
      if (kThisBuild == kWin) return;
    }
  } else {
    return;
  }
  if (LogDebugOn()) LogPrintf(row.log, kName, unsigned(s.EnableDefect));
}

void ApplyRow(const CfgSource& source, const KeyRow& row) {
  DllSettings& s = Settings();
  switch (row.act) {
    case Act::LogLevel:
      if (auto n = source.Uint(row.key)) {
        ApplyLogLevelNumber(*n);
      } else if (auto t = source.Text(row.key)) {
        ApplyLogLevelText(*t);
      }
      return;
    case Act::EnableDefect:
      ApplyEnableDefect(source, row);
      return;
    case Act::Store:
      if (row.read == Read::Text) {
        if (auto t = source.Text(row.key)) {
          s.*std::get<std::string DllSettings::*>(row.field) = *t;
          if (row.log && LogDebugOn()) LogPrintf(row.log, kName, t->c_str());
        }
        return;
      }
      break;
    default:
      break;
  }

  // Numeric and boolean rows.
  int64_t value;
  bool isSigned = row.read != Read::Uint;
  if (row.read == Read::Uint) {
    auto v = source.Uint(row.key);
    if (!v) return;
    value = Clamp<int64_t>(*v, row.min, row.max);
  } else if (row.read == Read::Int) {
    auto v = source.Int(row.key);
    if (!v) return;
    value = Clamp<int64_t>(*v, row.min, row.max);
  } else {
    auto v = source.Bool(row.key);
    if (!v) return;
    value = *v ? 1 : 0;
  }

  switch (row.act) {
    case Act::Store:
      StoreNumber(row, value);
      break;
    case Act::FlagIfNonZero:
      if (value == 0) return;
      SetLogFlags(0, row.flag);
      break;
    case Act::StoreIfCfgEeprom:
      if (!s.CfgEEPROM) return;
      StoreNumber(row, value);
      break;
    case Act::DisableFlag:
      if (value != kDisableCode) return;
      SetLogFlags(row.flag, 0);
      if (LogDebugOn()) LogPrintf(row.log, kName);
      return;
    case Act::TecTarget: {
      // Below -273 degrees means "not given"; the product is kept in range.
      int64_t tenths = value * 10;
      if (tenths < -2730) return;
      StoreNumber(row, Clamp<int64_t>(tenths, kI32Min, kI32Max));
      break;
    }
    case Act::BlockSize:
      CfgUsbBlockSize(uint32_t(value));
      return;
    case Act::PreciseTimer:
      LogNumber(row, value, true);
      if (value) SetPreciseTimer();
      return;
    case Act::FlagSwitch:
      SetLogFlags(value ? 0 : row.flag, value ? row.flag : 0);
      break;
    default:
      return;
  }
  LogNumber(row, value, isSigned);
}

}  // namespace

void DllCfg(const CfgSource& source) {
  for (const KeyRow& row : kKeys) {
    if (row.builds & kThisBuild) ApplyRow(source, row);
  }
}

void DllCfg(const boost::property_tree::ptree& tree) { DllCfg(IniSource(tree)); }

// ---- USB block sizes --------------------------------------------------------

void CfgUsbBlockSize(uint32_t percent) {
  if (percent == 100 || percent < 10 || percent > 1000) return;
  BCAM_LOG_DEBUG("CfgUsbBlockSize", "%u", percent);
  ScaleUsbBlockSizes(percent);
}

}  // namespace bcam
