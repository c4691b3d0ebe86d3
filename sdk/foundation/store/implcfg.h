// Per-camera configuration store.
//
// Every open camera owns one `Implcfg`. It carries the options of the camera
// id (fields of `CfgOptions`) and a property tree of settings ("key" or
// "section.key", values as text) persisted in one of four sources:
//   'e'  the camera EEPROM, a "CFBZ" blob (bzip2 of the ini text)
//   'i'  an ini file          'j'  a json file
//   'r'  a registry key of the current user (Windows only)
// Without a tree there is no store: reads give their defaults, writes do
// nothing and `dump` answers E_INVALIDARG.
//
// Values: numbers in decimal (locale-independent), 8-bit values 0..255, byte
// blobs as "x" plus two lowercase hex digits per byte. A text that reads as
// the operation's type is clamped into the given range; a text that does not
// read (not a decimal number, or outside the type) gives the default.
//
// No lock: the store is built on the opening thread and then used only by the
// camera object's own (serialised) operations.
#pragma once

#include <boost/property_tree/ptree_fwd.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"

namespace bcam {

class EepromPort;
class CfgRegistry;

using CfgTree = boost::property_tree::ptree;

// What the store needs of the camera's model.
struct CfgModel {
  std::string name;  // names the default ini file and registry key
};

class Implcfg : public CfgOptions {
 public:
  // Applies the option text (may be null), then picks the source: the one the
  // options chose, else the global EEPROM or ini-directory default.
  Implcfg(const CfgModel& model, const BrisomatcamChar* options);
  ~Implcfg();
  Implcfg(const Implcfg&) = delete;
  Implcfg& operator=(const Implcfg&) = delete;

  bool HasTree() const { return tree_ != nullptr; }
  const CfgTree* Tree() const { return tree_.get(); }
  bool HasRegistry() const { return registry_ != nullptr; }
  // Puts a registry behind the store (the registry source; tests use it to
  // attach an in-memory registry). Creates an empty tree when there is none.
  void UseRegistry(std::unique_ptr<CfgRegistry> registry);

  // Typed reads; without a tree each returns its default.
  int32_t GetInt(const char* key, int32_t def) const;
  int32_t GetIntRange(const char* key, int32_t def, int32_t min, int32_t max) const;
  uint32_t GetUintRange(const char* key, uint32_t def, uint32_t min, uint32_t max) const;
  uint16_t GetU16(const char* key, uint16_t def, uint16_t min, uint16_t max) const;
  uint8_t GetU8(const char* key, uint8_t def, uint8_t min, uint8_t max) const;
  uint8_t GetBool(const char* key) const;                 // 0 when absent
  int32_t GetNumber(const char* key, int32_t def) const;  // clamped to 0..10000000
  int16_t GetPseudoEnable() const;                        // "PseudoEnable", -1..26, else 0
  int32_t GetPrecise(uint8_t mode, uint32_t resolution, int32_t def) const;
  std::vector<uint8_t> GetBlob(const char* key) const;
  // A value in [min, max] goes to `place` (true); anything else leaves it (false).
  bool TryGetUint(const char* key, uint32_t& place, uint32_t min, uint32_t max) const;

  // Typed writes; a write replaces the key's value. Nothing without a tree.
  void PutInt(const char* key, int32_t value);
  void PutU32(const char* key, uint32_t value);
  void PutU16(const char* key, uint16_t value);
  void PutU8(const char* key, uint8_t value);
  void PutBlob(const char* key, const void* data, size_t length);
  void PutPrecise(int32_t value, uint32_t resolution, uint8_t mode);
  // "LevelRange" = mode; with both level sets also "LevelRangeLow"/"High",
  // four channel values packed channel 0 in bits 0..7.
  void PutLevelRange(uint16_t mode, const uint8_t* low4, const uint8_t* high4);

  // Loads the EEPROM blob (source 'e' only), once at first open.
  void init_eeprom(EepromPort& eeprom);
  // Saves the whole tree to the source. `eeprom` is needed for source 'e'.
  HRESULT dump(EepromPort* eeprom);
  // Writes the tree as json when the name ends in ".json" (any case), else ini.
  HRESULT dump_to_file(const std::string& path) const;
  // Writes the tree as a CFBZ blob at `address` (-1: the store's address).
  HRESULT dump_to_eeprom(EepromPort& eeprom, int64_t address);

 private:
  template <class T>
  bool Read(const char* key, T min, T max, T& out) const;
  template <class T>
  T ReadOr(const char* key, T def, T min, T max) const;
  void PutText(const char* key, const std::string& text);

  CfgModel model_;
  std::unique_ptr<CfgTree> tree_;  // mutable content: reads copy registry values in
  std::unique_ptr<CfgRegistry> registry_;
};

// Longest configuration file that CfgFile reads.
constexpr size_t kCfgFileMaxBytes = 16u << 20;

// Reads a file into `tree`: json for letter 'j', else ini. A missing file,
// a directory or a file longer than kCfgFileMaxBytes leaves the tree as it
// is.
void CfgFile(const std::string& path, char letter, CfgTree& tree);
// Parses `text` into `tree`; a parse error logs and clears the tree.
void CfgStr(std::string_view text, char letter, CfgTree& tree);

// Text forms of the tree (ini or json); false after a writer error, which is
// logged under `op`.
bool CfgToText(const CfgTree& tree, char letter, std::string& text, const char* op);

// A name that came from a device, made safe as one file or key name: path
// separators, ':' and ".." removed.
std::string SafeNameComponent(std::string_view name);

}  // namespace bcam
