/*
 * Classifies a producer by its file name alone: both sides of each comparison are lower-cased,
 * then matched whole or as a prefix. ProducerVendor gathers the answers into flags, and VendorName
 * turns the flags into one name. The file is not opened, so a renamed producer may get a different
 * vendor or none.
 */
#include "gentl/loading/vendor.h"

#include <string>
#include <string_view>

#include "gentl/loading/library.h"

namespace bcam {

namespace {

std::string LowerFileName(const std::filesystem::path& file) {
  const auto u8 = file.filename().u8string();
  std::string name(u8.begin(), u8.end());
  // Folds A to Z only, whatever the locale; the bytes of a multi-byte UTF-8 character are outside
  // that range and stay as they are.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return name;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// "Itk" matches "ITKGenTL.cti", because "itkgentl.cti" starts with "itk".
bool NameStarts(const std::filesystem::path& file, std::string_view prefix) {
  return LowerFileName(file).starts_with(Lower(prefix));
}

bool NameIs(const std::filesystem::path& file, std::string_view name) { return LowerFileName(file) == Lower(name); }

}  // namespace

bool IsEuresysProducer(const std::filesystem::path& file) { return NameIs(file, "coaxlink.cti"); }
bool IsMagewellProducer(const std::filesystem::path& file) {
  // Whole names are compared, extension included, so a longer name that merely begins alike does
  // not match.
  for (const char* name : gentlos::MagewellProducerNames())
    if (NameIs(file, name)) return true;
  return false;
}
bool IsItkProducer(const std::filesystem::path& file) { return NameStarts(file, "Itk"); }
bool IsActiveSiliconProducer(const std::filesystem::path& file) { return NameStarts(file, "TLActiveSilicon"); }
bool IsMatroxProducer(const std::filesystem::path& file) { return NameStarts(file, "Matrox"); }
bool IsHikrobotProducer(const std::filesystem::path& file) { return NameStarts(file, "MvFGProducer"); }

CtiVendorFlags ProducerVendor(const std::filesystem::path& file) {
  CtiVendorFlags f;
  f.activeSilicon = IsActiveSiliconProducer(file);
  f.itk = IsItkProducer(file);
  f.magewell = IsMagewellProducer(file);
  f.euresys = IsEuresysProducer(file);
  f.matrox = IsMatroxProducer(file);
  f.hikrobot = IsHikrobotProducer(file);
  return f;
}

const char* VendorName(const CtiVendorFlags& f) {
  const struct {
    bool set;
    const char* name;
  } order[] = {{f.euresys, "Euresys"}, {f.magewell, "Magewell"}, {f.itk, "Itk"}, {f.activeSilicon, "ActiveSilicon"},
               {f.matrox, "Matrox"},   {f.hikrobot, "Hikrobot"}};
  for (const auto& v : order)
    if (v.set) return v.name;
  return "";
}

}  // namespace bcam
