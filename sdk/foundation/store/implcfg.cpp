// Per-camera configuration store: construction, typed access, file forms.
#include "foundation/store/implcfg.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <locale>
#include <mutex>
#include <set>
#include <sstream>

#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg_eeprom.h"
#include "foundation/store/implcfg_path.h"
#include "foundation/store/implcfg_registry.h"
#include "foundation/store/implcfg_text.h"
#include "foundation/log/log.h"

namespace bcam {

// ---- host application name (registry path) --------------------------------

namespace {
// Keeps a camera's settings as a property tree of text values and moves them between that tree and
// an ini or json file, the registry or an EEPROM. The constructor picks one backend and creates
// the tree; without a tree, reads return their defaults and writes are dropped. Typed reads look
// in the tree first and then in the registry, copying what they find there into the tree. Writes
// change only the tree, and nothing reaches the destination until dump is called. The tree has no
// lock of its own here; the mutex guards just the host application name.
std::mutex g_appNameLock;
std::string g_appName;
}  // namespace

std::string HostAppName() {
  std::lock_guard<std::mutex> lock(g_appNameLock);
  return g_appName;
}

// Null counts as an empty name. The constructor reads the name when it builds a registry path, so
// stores that already exist keep theirs.
void SetHostAppName(const char* name) {
  std::lock_guard<std::mutex> lock(g_appNameLock);
  g_appName = name ? name : "";
}

// ---- text helpers -----------------------------------------------------------

std::string EncodeHexBlob(const uint8_t* data, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(1 + 2 * length);
  // The leading x is how dump tells a blob from a number. Bytes 0x0A 0xFF become "x0aff", and an
  // empty blob becomes "x", which is not empty text and so is not skipped on saving.
  s.push_back('x');
  for (size_t i = 0; i < length; ++i) {
    s.push_back(kDigits[data[i] >> 4]);
    s.push_back(kDigits[data[i] & 15]);
  }
  return s;
}

// The x is optional. "x" alone succeeds with no bytes; an odd digit count or a foreign character
// fails and leaves the output empty, never half filled.
bool DecodeHexBlob(std::string_view text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!text.empty() && text[0] == 'x') text.remove_prefix(1);
  if (text.size() % 2) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) {
      bytes.clear();
      return false;
    }
    bytes.push_back(uint8_t(hi << 4 | lo));
  }
  return true;
}

std::string SafeNameComponent(std::string_view name) {
  std::string s;
  for (char c : name)
    if (c != '/' && c != '\\' && c != ':') s.push_back(c);
  // Runs after the separators are gone, because removing them can join dots: "./." becomes ".."
  // and then nothing. The search restarts after each removal, so newly joined pairs go too. The
  // result may be empty, which the constructor checks for the ini path.
  for (size_t at; (at = s.find("..")) != std::string::npos;) s.erase(at, 2);
  return s;
}

namespace {

// A dot in a key descends one level, so "a.b" is the value b inside a. Registry saving covers the
// top level only.
CfgTree::path_type KeyPath(const char* key) { return CfgTree::path_type(key, '.'); }

template <class T>
T ClampTo(T v, T min, T max) {
  return v < min ? min : (v > max ? max : v);
}

// Keeps the last of several children with the same name at every level, as
// json readers elsewhere do; array elements (empty names) stay.
void DropDuplicateKeys(CfgTree& tree) {
  std::set<std::string> seen;
  for (auto it = tree.rbegin(); it != tree.rend();) {
    // Walking from the back makes the last child the first one seen: a=1, b=2, a=3 keeps b=2 and
    // a=3.
    if (!it->first.empty() && !seen.insert(it->first).second) {
      BCAM_LOG_DEBUG("CfgStr", "duplicate key %s", it->first.c_str());
      // The base of the next reverse iterator points at the current child. Erasing returns the
      // child after it, and the reverse iterator made from that continues with the one before.
      it = CfgTree::reverse_iterator(tree.erase(std::next(it).base()));
    } else {
      DropDuplicateKeys(it->second);
      ++it;
    }
  }
}

bool WriteTextFile(const std::string& path, const std::string& text, const char* op) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), std::streamsize(text.size()));
  // Closing flushes the buffer, so a full disk may show up only here; the state is therefore
  // tested after the close.
  if (out) out.close();
  if (!out) {
    BCAM_LOG_ERROR(op, "ex = cannot write %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

// ---- parsing and text forms -----------------------------------------------

void CfgStr(std::string_view text, char letter, CfgTree& tree) {
  if (LogDebugOn()) {
    std::string shown(text);
    // Keeps the logged text on one line; only the copy is changed.
    for (char& c : shown)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    LogPrintf("%s: %s", "CfgStr", shown.c_str());
  }
  // Empty text leaves the tree as it is, where the json parser would report an error.
  if (text.empty()) return;
  try {
    std::istringstream in{std::string(text)};
    // The host program may have set another global locale, which must not influence how a file is
    // read.
    in.imbue(std::locale::classic());
    if (letter == 'j') {
      boost::property_tree::read_json(in, tree);
      DropDuplicateKeys(tree);
    } else {
      boost::property_tree::read_ini(in, tree);
    }
    BCAM_LOG_DEBUG("CfgStr", "ok");
  } catch (const std::exception& e) {
    BCAM_LOG_DEBUG("CfgStr", "ex = %s", e.what());
    // A failed parse leaves an empty tree, which also drops anything the caller had in it before.
    tree.clear();
  }
}

void CfgFile(const std::string& path, char letter, CfgTree& tree) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    BCAM_LOG_DEBUG("CfgFile", "cannot open %s", path.c_str());
    // The tree stays empty, so a store whose file does not exist yet starts with defaults and can
    // create the file on dump.
    return;
  }
  // A directory opens too and may tell a length of LONG_MAX; no store file
  // comes near the limit, so anything longer is not one.
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < 0 || length > long(kCfgFileMaxBytes) || std::fseek(f, 0, SEEK_SET) != 0) {
    BCAM_LOG_ERROR("CfgFile", "bad file length, %s", path.c_str());
    std::fclose(f);
    return;
  }
  std::string text(size_t(length), '\0');
  // An empty file skips the read, passes the length check with 0 and ends in the empty-text case
  // of CfgStr.
  size_t got = length ? std::fread(text.data(), 1, text.size(), f) : 0;
  std::fclose(f);
  if (got != text.size()) {
    BCAM_LOG_ERROR("CfgFile", "short read, %s", path.c_str());
    return;
  }
  CfgStr(text, letter, tree);
}

bool CfgToText(const CfgTree& tree, char letter, std::string& text, const char* op) {
  try {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (letter == 'j')
      boost::property_tree::write_json(out, tree, true);
    else
      boost::property_tree::write_ini(out, tree);
    // Assigned only after the writer has finished, so a failure leaves the caller's text alone.
    // write_ini throws, for example, on a tree nested deeper than section and key.
    text = out.str();
    return true;
  } catch (const std::exception& e) {
    BCAM_LOG_DEBUG(op, "ex = %s", e.what());
    return false;
  }
}

// ---- construction -----------------------------------------------------------

Implcfg::Implcfg(const CfgModel& model, const BrisomatcamChar* options) : model_(model) {
  // Options come first, since the global settings below are consulted only while the backend is
  // still 0.
  if (options != nullptr && options[0] != 0) ApplyOptions(*this, options);
  if (LogFlagsNow() & LOG_LENIENT) {
    // Overrides a backend chosen by the options. No tree is created, so reads give defaults and
    // dump returns an error.
    backend = 0;  // private mode: no store at all
    return;
  }
  const DllSettings& g = Settings();
  if (backend == 0) {
    // The EEPROM setting wins over the ini setting when both are present. An address of 0 is
    // passed on as an empty argument.
    if (g.CfgEEPROM) {
      backend = 'e';
      arg = g.AddrEEPROM ? ToDecimal(g.AddrEEPROM) : std::string();
    } else if (!g.CfgIni.empty()) {
      std::string name = SafeNameComponent(model_.name);
      std::string path = name.empty() ? std::string() : CfgIniPath(g.CfgIni, name);
      if (!path.empty()) {
        backend = 'i';
        arg = path;
        BCAM_LOG_DEBUG("Implcfg", "%s", path.c_str());
      } else if (LogErrorOn()) {
        LogPrintf("%s: no ini path for model %s", "Implcfg", model_.name.c_str());
      }
    }
  }
  switch (backend) {
    case 'e':
    case 'i':
    case 'j':
      BCAM_LOG_DEBUG("Implcfg", "%c, %s", backend, arg.c_str());
      if (backend == 'e') {
        // Starts empty because the constructor has no EEPROM port to read from; the contents have
        // to be filled in afterwards.
        tree_ = std::make_unique<CfgTree>();
      } else if (!arg.empty()) {
        tree_ = std::make_unique<CfgTree>();
        CfgFile(arg, backend, *tree_);
      }
      break;
    case 'r': {
      BCAM_LOG_DEBUG("Implcfg", "%c, %s", backend, arg.c_str());
      std::string path = arg;
      if (path.empty()) {
        std::string app = HostAppName();
        path =
            "Software\\Brisomat\\" + (app.empty() ? std::string("capi") : app) + "\\" + SafeNameComponent(model_.name);
      }
      // If the key cannot be opened there is neither registry nor tree, and the store is inactive.
      if (auto reg = OpenCfgRegistry(path)) UseRegistry(std::move(reg));
      break;
    }
    default:
      break;
  }
}

Implcfg::~Implcfg() = default;

void Implcfg::UseRegistry(std::unique_ptr<CfgRegistry> registry) {
  registry_ = std::move(registry);
  // An existing tree is kept, and its values then take precedence over the registry's.
  if (!tree_) tree_ = std::make_unique<CfgTree>();
}

// ---- typed reads ------------------------------------------------------------

template <class T>
bool Implcfg::Read(const char* key, T min, T max, T& out) const {
  if (!tree_ || key == nullptr) return false;
  // The tree wins over the registry. Text that does not parse as a number does not end the search;
  // the registry is still asked.
  if (auto child = tree_->get_child_optional(KeyPath(key))) {
    if (auto v = ParseDecimal<T>(child->data())) {
      out = ClampTo(*v, min, max);
      return true;
    }
  }
  uint32_t dword = 0;
  if (registry_ && registry_->QueryDword(key, dword)) {
    // A registry number is clamped into the range (and the type) directly.
    int64_t wide = std::is_signed_v<T> ? int64_t(int32_t(dword)) : int64_t(dword);
    out = T(ClampTo<int64_t>(wide, min, max));
    // The clamped value is what gets cached: a registry 300 read through GetU8 with maximum 255 is
    // 255 for later reads and for the next dump.
    tree_->put(KeyPath(key), ToDecimal(out));
    return true;
  }
  return false;
}

template <class T>
T Implcfg::ReadOr(const char* key, T def, T min, T max) const {
  T v = def;
  // The default is returned as given and not clamped, so a caller can pass one outside the range
  // to recognise a missing key.
  return Read(key, min, max, v) ? v : def;
}

int32_t Implcfg::GetInt(const char* key, int32_t def) const { return GetIntRange(key, def, INT32_MIN, INT32_MAX); }

int32_t Implcfg::GetIntRange(const char* key, int32_t def, int32_t min, int32_t max) const {
  return ReadOr(key, def, min, max);
}

uint32_t Implcfg::GetUintRange(const char* key, uint32_t def, uint32_t min, uint32_t max) const {
  return ReadOr(key, def, min, max);
}

uint16_t Implcfg::GetU16(const char* key, uint16_t def, uint16_t min, uint16_t max) const {
  return ReadOr(key, def, min, max);
}

uint8_t Implcfg::GetU8(const char* key, uint8_t def, uint8_t min, uint8_t max) const {
  return ReadOr(key, def, min, max);
}

// Returns the stored number from 0 to 255, not just 0 or 1; a stored 2 comes back as 2.
uint8_t Implcfg::GetBool(const char* key) const { return GetU8(key, 0, 0, 255); }

int32_t Implcfg::GetNumber(const char* key, int32_t def) const { return GetIntRange(key, def, 0, 10000000); }

int16_t Implcfg::GetPseudoEnable() const { return ReadOr<int16_t>("PseudoEnable", 0, -1, 26); }

namespace {
std::string PreciseKey(uint8_t mode, uint32_t resolution) {
  char key[32];
  // Mode 0 and resolution 3 give "Precise03". The longest key has 7 + 3 + 10 characters and fits
  // the buffer. GetPrecise and PutPrecise must both build the key here to meet at the same entry.
  std::snprintf(key, sizeof key, "Precise%hhu%u", mode, resolution);
  return key;
}
}  // namespace

int32_t Implcfg::GetPrecise(uint8_t mode, uint32_t resolution, int32_t def) const {
  return GetInt(PreciseKey(mode, resolution).c_str(), def);
}

bool Implcfg::TryGetUint(const char* key, uint32_t& place, uint32_t min, uint32_t max) const {
  uint32_t v = 0;
  // Reads with the full range so that nothing is clamped, then rejects what lies outside min and
  // max. The caller's variable changes only on success.
  if (!Read<uint32_t>(key, 0, UINT32_MAX, v) || v < min || v > max) return false;
  place = v;
  return true;
}

std::vector<uint8_t> Implcfg::GetBlob(const char* key) const {
  std::vector<uint8_t> bytes;
  if (!tree_ || key == nullptr) return bytes;
  // An entry in the tree decides the result even when it does not decode: the blob is then empty
  // and the registry is not asked.
  if (auto child = tree_->get_child_optional(KeyPath(key))) {
    DecodeHexBlob(child->data(), bytes);
    return bytes;
  }
  if (registry_ && registry_->QueryBytes(key, bytes))
    tree_->put(KeyPath(key), EncodeHexBlob(bytes.data(), bytes.size()));
  return bytes;
}

// ---- typed writes -----------------------------------------------------------

void Implcfg::PutText(const char* key, const std::string& text) {
  // Without a store or a key the value is dropped silently, so callers need not test for a store
  // first.
  if (!tree_ || key == nullptr || key[0] == 0) return;
  tree_->put(KeyPath(key), text);
}

void Implcfg::PutInt(const char* key, int32_t value) { PutText(key, ToDecimal(value)); }
void Implcfg::PutU32(const char* key, uint32_t value) { PutText(key, ToDecimal(value)); }
void Implcfg::PutU16(const char* key, uint16_t value) { PutText(key, ToDecimal(value)); }
void Implcfg::PutU8(const char* key, uint8_t value) { PutText(key, ToDecimal(unsigned(value))); }

void Implcfg::PutBlob(const char* key, const void* data, size_t length) {
  // Null data is stored as the empty blob "x", whatever the length says.
  PutText(key, EncodeHexBlob(static_cast<const uint8_t*>(data), data ? length : 0));
}

// The argument order differs from GetPrecise, which takes the mode before the resolution; the
// integer types convert silently if they are swapped.
void Implcfg::PutPrecise(int32_t value, uint32_t resolution, uint8_t mode) {
  PutInt(PreciseKey(mode, resolution).c_str(), value);
}

void Implcfg::PutLevelRange(uint16_t mode, const uint8_t* low4, const uint8_t* high4) {
  PutU16("LevelRange", mode);
  // The mode is stored already; limits from an earlier call stay as they were.
  if (low4 == nullptr || high4 == nullptr) return;
  // The first byte goes lowest: 1, 2, 3, 4 pack to 0x04030201, stored as 67305985.
  auto pack = [](const uint8_t* v) {
    return uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
  };
  PutU32("LevelRangeLow", pack(low4));
  PutU32("LevelRangeHigh", pack(high4));
}

// ---- saving -----------------------------------------------------------------

HRESULT Implcfg::dump(EepromPort* eeprom) {
  // A zero character would end the logged text early, so no backend is shown as a dash.
  BCAM_LOG_DEBUG("dump", "%c, %s", backend ? backend : '-', arg.c_str());
  if (!tree_) return BRISOMATCAM_E_INVALIDARG;
  if (backend == 'e') {
    if (eeprom == nullptr) {
      BCAM_LOG_ERROR("dump", "no eeprom");
      return BRISOMATCAM_E_INVALIDARG;
    }
    return dump_to_eeprom(*eeprom, -1);
  }
  // Tests the registry object and not the backend letter, so a store given one through UseRegistry
  // saves there too.
  if (registry_) {
    // Top-level values only: numbers as REG_DWORD (negative ones as their
    // 32-bit pattern, which the signed reads give back), blobs as REG_BINARY.
    bool ok = true;
    for (const auto& [name, child] : *tree_) {
      const std::string& text = child.data();
      // Sections carry no text of their own and are skipped along with empty values.
      if (name.empty() || text.empty()) continue;
      if (text[0] == 'x') {
        std::vector<uint8_t> bytes;
        DecodeHexBlob(text, bytes);
        // A failed write does not stop the loop; the remaining values are still written and the
        // result is a failure at the end.
        ok &= registry_->SetBinary(name, bytes);
      } else if (auto u = ParseDecimal<uint32_t>(text)) {
        ok &= registry_->SetDword(name, *u);
      } else if (auto s = ParseDecimal<int32_t>(text)) {
        ok &= registry_->SetDword(name, uint32_t(*s));
      }
    }
    return ok ? BRISOMATCAM_S_OK : BRISOMATCAM_E_FAIL;
  }
  if (arg.empty() || (backend != 'i' && backend != 'j')) {
    BCAM_LOG_ERROR("dump", "no destination");
    return BRISOMATCAM_E_INVALIDARG;
  }
  // The whole text first, so that a tree the writer cannot express leaves
  // the file as it was.
  std::string text;
  if (!CfgToText(*tree_, backend, text, "dump") || !WriteTextFile(arg, text, "dump")) return BRISOMATCAM_E_INVALIDARG;
  return BRISOMATCAM_S_OK;
}

// Works for every backend that has a tree, and leaves the store's own destination alone. Registry
// values that have not been read yet are not in the tree and so are missing from the file.
HRESULT Implcfg::dump_to_file(const std::string& path) const {
  BCAM_LOG_DEBUG("dump_to_file", "%s", path.c_str());
  if (!tree_) {
    BCAM_LOG_ERROR("dump_to_file", "no store");
    return BRISOMATCAM_E_INVALIDARG;
  }
  size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  // The cast matters because tolower is undefined for negative values, which plain char can give
  // for non-ASCII bytes.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::string text;
  // Only a json extension in any case selects json; anything else, or none, is written as ini. The
  // file is opened only once the text is complete.
  if (!CfgToText(*tree_, ext == "json" ? 'j' : 'i', text, "dump_to_file") || !WriteTextFile(path, text, "dump_to_file"))
    return BRISOMATCAM_E_FAIL;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
