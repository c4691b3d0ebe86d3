/*
 * Turns a location text into a DescriptionLocation. ParseDescriptionLocation cuts the text at its
 * first zero byte, checks its length and hands it by scheme to DeviceLocation or FileLocation.
 * Both set `where` only after their last check, so a refused text comes back as a default result
 * whose `where` is None.
 */
#include "tl/description/location.h"

#include <limits>
#include <vector>

#include "foundation/log/log.h"
#include "tl/description/limits.h"

namespace bcam {
namespace {

constexpr const char* kGetXmlTag = "getxml";

char LocationLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// `prefix` must be given in lower case, since only the characters of `text` are lowered.
bool LocationStartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LocationLower(text[i]) != prefix[i]) return false;
  return true;
}

bool EndsWithZip(std::string_view name) { return name.size() >= 4 && name.substr(name.size() - 4) == ".zip"; }

int LocationHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A whole piece as an unsigned 64-bit hexadecimal number (optional 0x).
bool PieceHex(std::string_view piece, uint64_t* out) {
  // A bare "0x" is empty once the prefix is gone and is refused like an empty piece.
  if (piece.size() >= 2 && piece[0] == '0' && (piece[1] == 'x' || piece[1] == 'X')) piece.remove_prefix(2);
  if (piece.empty()) return false;
  uint64_t value = 0;
  for (char c : piece) {
    const int d = LocationHexDigit(c);
    // Tested before the shift, which would push the top four bits out: 1 followed by 15 zeros
    // still fits, one more digit is refused. Leading zeros cost nothing.
    if (d < 0 || value > (std::numeric_limits<uint64_t>::max() >> 4)) return false;
    value = value << 4 | uint64_t(d);
  }
  *out = value;
  return true;
}

DescriptionLocation DeviceLocation(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The end of the text closes the last piece, and two separators in a row give an empty one.
    // "local:cam.zip;1000;2A?x=1" splits into local, cam.zip, 1000, 2A, x and 1: address 0x1000,
    // length 42.
    if (i == text.size() || text[i] == ':' || text[i] == ';' || text[i] == '?' || text[i] == '=') {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  DescriptionLocation where;
  if (pieces.size() < 4) {
    BCAM_LOG_DEBUG(kGetXmlTag, "%u pieces, no description", unsigned(pieces.size()));
    return where;
  }
  uint64_t address = 0, length = 0;
  if (pieces[1].empty() || !PieceHex(pieces[2], &address) || !PieceHex(pieces[3], &length)) {
    BCAM_LOG_DEBUG(kGetXmlTag, "bad piece, no description");
    return where;
  }
  where.where = DescriptionWhere::Device;
  where.fileName = std::string(pieces[1]);
  where.address = address;
  where.length = length;
  where.zipped = EndsWithZip(where.fileName);
  return where;
}

// Replaces, as long as one decodes, the first '%' and the hexadecimal digits
// after it (at most two) by the byte they give; ends at one that gives no
// digit or byte 0. Each round shortens the text, so it ends.
void DecodePercents(std::string& path) {
  for (size_t at; (at = path.find('%')) != std::string::npos;) {
    unsigned value = 0;
    size_t digits = 0;
    while (digits < 2 && at + 1 + digits < path.size()) {
      const int d = LocationHexDigit(path[at + 1 + digits]);
      if (d < 0) break;
      value = value << 4 | unsigned(d);
      ++digits;
    }
    // Zero means no digit or "%00". Either ends the whole decoding, so later escapes stay as
    // written: "a%zz%41" is left unchanged.
    if (value == 0) return;
    path.replace(at, 1 + digits, 1, char(value));
  }
}

bool LocationIsSlash(char c) { return c == '/' || c == '\\'; }

DescriptionLocation FileLocation(std::string_view text, PathRule rule) {
  std::string path;
  if (LocationStartsWithNoCase(text, "file:///"))
    path = std::string(text.substr(rule == PathRule::Posix ? 7 : 8));
  else
    path = std::string(text.substr(5));
  if (const size_t q = path.find('?'); q != std::string::npos) path.resize(q);
  if (const size_t bar = path.find('|'); bar != std::string::npos) path[bar] = ':';
  if (rule == PathRule::Windows)
    for (char& c : path)
      if (c == '/') c = '\\';
  // Decoded only after the cut and the replacements, so an escaped character is taken literally:
  // "%3F" gives a '?' that stays in the name instead of ending it.
  DecodePercents(path);
  DescriptionLocation where;
  if (path.size() >= 2 && LocationIsSlash(path[0]) && LocationIsSlash(path[1])) {
    BCAM_LOG_DEBUG(kGetXmlTag, "network path refused, %s", path.c_str());
    return where;
  }
  where.where = DescriptionWhere::File;
  where.zipped = EndsWithZip(path);
  where.path = std::move(path);
  return where;
}

}  // namespace

DescriptionLocation ParseDescriptionLocation(std::string_view text, PathRule rule) {
  // A location read from a fixed-size buffer ends at its first zero byte.
  if (const size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  // Measured after the cut at the zero byte, so a large buffer holding a short text passes.
  if (text.size() > kMaxLocationLength) {
    BCAM_LOG_DEBUG(kGetXmlTag, "location of %u characters, no description", unsigned(text.size()));
    return {};
  }
  if (LocationStartsWithNoCase(text, "local:")) return DeviceLocation(text);
  if (LocationStartsWithNoCase(text, "file:")) return FileLocation(text, rule);
  return {};
}

}  // namespace bcam
