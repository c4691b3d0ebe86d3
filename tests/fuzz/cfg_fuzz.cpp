// libFuzzer target over the global configuration: the ini (or json) text
// of the file beside the library, read by CfgFile or CfgStr, applied by
// DllCfg through the key table, and the number and switch texts of the
// readers on their own. The settings, the log flags and the USB block
// sizes are put back after each input.
//
// Input: byte 0 the road (bit 0: through a file, else the text; bit 1:
// json), then the text.
#include <boost/property_tree/ptree.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "scratch_dir.h"

namespace {

using namespace bcam;

// The model table's USB block sizes as they were before any input.
std::vector<uint32_t>& BlockSizes() {
  static std::vector<uint32_t> sizes = [] {
    std::vector<uint32_t> s;
    for (size_t r = 0; r < NamedRowCount(); ++r) s.push_back(ModelRowAt(r).usb_block_size);
    return s;
  }();
  return sizes;
}

void PutBack() {
  Settings() = DllSettings{};
  LogFlags = 0;
  const std::vector<uint32_t>& sizes = BlockSizes();
  for (size_t r = 0; r < sizes.size() && r < NamedRowCount(); ++r)
    const_cast<ModelRow&>(ModelRowAt(r)).usb_block_size = sizes[r];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BlockSizes();
  PutBack();
  if (size < 1) return 0;
  const char letter = (data[0] & 2) ? 'j' : 'i';
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  CfgTree tree;
  if (data[0] & 1) {
    const auto path = fuzz::ScratchPath(letter == 'j' ? "cfg.json" : "cfg.ini");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    CfgFile(path.string(), letter, tree);
  } else {
    CfgStr(text, letter, tree);
  }
  DllCfg(tree);
  const DllSettings& s = Settings();
  // Clamped settings stay within their ranges.
  if (s.FrontEnd < 2 || s.FrontEnd > 1024 || s.BackEnd < 2 || s.BackEnd > 1024 || s.MaxGamma < 180 ||
      s.MaxGamma > 400 || s.RecvMmsg > 64 || s.IspEnable < -1 || s.IspEnable > 1)
    __builtin_trap();
  // Each value on its own through the readers.
  for (const auto& [key, child] : tree) {
    ParseCfgUint(child.data());
    ParseCfgInt(child.data());
    ParseCfgBool(child.data());
    CfgUint(tree, key.c_str(), 5, 50);
    CfgInt(tree, key.c_str(), -5, 50);
    CfgBool(tree, key.c_str());
    CfgString(tree, key.c_str());
  }
  PutBack();
  return 0;
}
