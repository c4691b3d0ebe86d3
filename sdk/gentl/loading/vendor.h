// The producer vendors, recognised from the producer file's name (its last
// path element, letters compared without regard to case).
#pragma once

#include <cstdint>
#include <filesystem>

namespace bcam {

bool IsEuresysProducer(const std::filesystem::path& file);
bool IsMagewellProducer(const std::filesystem::path& file);
bool IsItkProducer(const std::filesystem::path& file);
bool IsActiveSiliconProducer(const std::filesystem::path& file);
bool IsMatroxProducer(const std::filesystem::path& file);
bool IsHikrobotProducer(const std::filesystem::path& file);

struct CtiVendorFlags {
  bool activeSilicon = false;
  bool itk = false;
  bool magewell = false;
  bool euresys = false;
  bool matrox = false;
  bool hikrobot = false;
};

CtiVendorFlags ProducerVendor(const std::filesystem::path& file);
// The first set of Euresys, Magewell, Itk, ActiveSilicon, Matrox, Hikrobot;
// "" with none.
const char* VendorName(const CtiVendorFlags& flags);
// The vendors whose producers stay loaded and open when loading them fails.
inline bool KeptOnFailure(const CtiVendorFlags& f) { return f.activeSilicon || f.itk || f.euresys || f.magewell; }
// The vendors whose producers are not closed at teardown.
inline bool KeptAtTeardown(const CtiVendorFlags& f) { return KeptOnFailure(f) || f.matrox; }

}  // namespace bcam
