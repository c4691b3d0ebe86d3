// Process-wide settings of the SDK and the global configuration that fills
// them at start-up.
//
// Every setting is named after its configuration key. `DllCfg` applies the
// keys of this build, in table order, from one source: the ini tree read from
// the file beside the library, and on Windows afterwards the values directly
// under the machine key "SYSTEM" (so the registry wins). A missing, empty or
// unreadable value, or a registry value of the wrong kind, leaves the setting
// as it is; out-of-range numbers are clamped.
//
// Start-up runs on the loading thread before any camera exists; afterwards the
// settings are read without locks (the null-handle global options change a
// few of them at run time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/property_tree/ptree_fwd.hpp>

namespace bcam {

// Value of the cooling targets that means "not set" (tenths of a degree).
inline constexpr int32_t kTecTargetUnset = -2733;
// The value of DisableSIMD / DisableIPP that switches the vector kernels or
// the imaging kit off; any other value does nothing.
inline constexpr uint32_t kDisableCode = 0x0D15AB1E;
// LogLevel value (also accepted as the text "0xd0e7a1", any case) that
// selects verbose logging with extra detail.
inline constexpr uint32_t kLogLevelDetail = 0xD0E7A1;

struct DllSettings {
  uint32_t FrameRateHistogramV2 = 0;
  bool CfgEEPROM = false;
  uint32_t AddrEEPROM = 0;
  std::string CfgIni;  // directory of per-camera ini files, empty = none
  int32_t IspEnable = 0;
  int32_t CpuLatency = 0;
  uint32_t CpuPolicy = 1;  // Windows: 0 none, 1 power settings, 2 usage thread
  uint8_t EnableDefect = 3;
  bool ZeroPadding = false;
  bool AssertRaw = false;
  uint32_t SlowUsbGrab = 0xFFFFFFFF;  // 0xFFFFFFFF = no pause
  uint32_t FrontEnd = 4;
  uint32_t BackEnd = 3;
  uint32_t RealTime = 0;
  uint32_t ThreadPriority = 1;
  bool Raw2 = false;
  bool IspGamma = true;
  bool IspMatrix = true;
  bool IspWB = true;
  bool PipelineMatrix = true;
  bool PipelineWB = true;
  bool ThisMatrix = true;
  bool TempTint = true;
  bool VFlip = false;
  bool HFlip = false;
  bool TecFan = true;
  int32_t MinTecTarget = kTecTargetUnset;
  int32_t MaxTecTarget = kTecTargetUnset;
  int32_t DefTecTarget = kTecTargetUnset;
  int32_t MaxGamma = 180;
  bool FlushTriggerSync = true;
  bool SupportWifi = false;
  bool DrelkdrvRealtime = false;
  bool GvspCheckPacket = false;
  bool DisableCti = false;
  bool ReadMagewell = false;
  bool GigeBusy = false;     // Windows
  bool DrvTime = false;      // Windows
  bool DisableXDP = true;    // Linux
  uint16_t GvcpRetry = 0;    // 0 = the back-end's own default
  uint16_t GvcpTimeout = 0;  // 0 = the back-end's own default
  uint16_t GvcpResendTrigger = 5;
  uint16_t GvspWaitPercent = 1;
  uint16_t GvcpLost = 0;
  uint16_t GvspLost = 0;
  uint16_t GvspBlock = 0;
  bool GvspCatchup = true;
  uint16_t GvspForwardLost = 20;
  int32_t GvspTick01ms = 0;
  bool ZeroCopy = false;   // Linux
  uint32_t RecvMmsg = 16;  // Linux
};

// The process-wide settings.
DllSettings& Settings();

// One source of configuration values. Each reader answers whether the value
// is present and readable; clamping is left to the caller.
class CfgSource {
 public:
  virtual ~CfgSource() = default;
  virtual std::optional<uint32_t> Uint(const char* key) const = 0;
  virtual std::optional<int32_t> Int(const char* key) const = 0;
  virtual std::optional<bool> Bool(const char* key) const = 0;
  // Empty texts count as absent.
  virtual std::optional<std::string> Text(const char* key) const = 0;
};

// Applies the keys of this build from `source` in table order.
void DllCfg(const CfgSource& source);
// Applies the keys of an ini tree (top-level keys only).
void DllCfg(const boost::property_tree::ptree& tree);

// Value readers of the ini tree. Numbers are decimal, or "0x" hexadecimal
// covering the whole text; clamping uses the reader's own signedness.
std::string CfgString(const boost::property_tree::ptree& tree, const char* key);
std::optional<uint32_t> CfgUint(const boost::property_tree::ptree& tree, const char* key, uint32_t min, uint32_t max);
std::optional<int32_t> CfgInt(const boost::property_tree::ptree& tree, const char* key, int32_t min, int32_t max);
std::optional<bool> CfgBool(const boost::property_tree::ptree& tree, const char* key);

// Parsers behind the readers (whole text, no blanks).
std::optional<uint32_t> ParseCfgUint(const std::string& text);
std::optional<int32_t> ParseCfgInt(const std::string& text);
std::optional<bool> ParseCfgBool(const std::string& text);

// Rescales the block size of every USB row of the model table
// (ScaleUsbBlockSizes); nothing for 100 or a percentage outside [10, 1000].
void CfgUsbBlockSize(uint32_t percent);

// Asks the system for its finest timer resolution (Windows; a no-op elsewhere).
void SetPreciseTimer();

}  // namespace bcam

#if defined(_WIN32)
struct HKEY__;
namespace bcam {
// Applies the keys of this build from the values directly under `key`.
void DllCfgRegistry(HKEY__* key);
// Registry readers: numbers are REG_DWORD of exactly 4 bytes, texts REG_SZ.
std::string RegCfgString(HKEY__* key, const char* name);
std::optional<bool> RegCfgBool(HKEY__* key, const char* name);
std::optional<uint32_t> RegCfgUint(HKEY__* key, const char* name);
}  // namespace bcam
#endif
