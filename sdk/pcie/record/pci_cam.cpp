#include "pcie/record/pci_cam.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "tl/description/unzip.h"

namespace bcam::pcie {

namespace {

uint64_t BigEndian64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

void Widen(BrisomatcamChar (&out)[64], const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 63);
  for (size_t i = 0; i < n; ++i) out[i] = BrisomatcamChar(static_cast<unsigned char>(text[i]));
  out[n] = 0;
}

void CopyName(BrisomatcamChar (&out)[64], const BrisomatcamChar* name) {
  size_t n = 0;
  for (; name != nullptr && name[n] != 0 && n < 63; ++n) out[n] = name[n];
  out[n] = 0;
}

}  // namespace

std::string readxml(PciBase& channel) {
  uint8_t word[8];
  int32_t r = channel.ReadPort(kManifestRegister, word, sizeof word, kProbeTimeoutMs);
  if (r < 0) {
    BCAM_LOG_ERROR("readxml", "hr = 0x%08x", unsigned(r));
    return {};
  }
  const uint64_t manifest = BigEndian64(word);
  BCAM_LOG_ERROR("readxml", "manifest = 0x%llx", static_cast<unsigned long long>(manifest));
  uint8_t entry[64];
  r = channel.ReadPort(uint32_t(manifest + 8), entry, sizeof entry, kProbeTimeoutMs);
  if (r < 0) {
    BCAM_LOG_ERROR("readxml", "hr = 0x%08x", unsigned(r));
    return {};
  }
  const uint64_t address = BigEndian64(entry + 8), size = BigEndian64(entry + 16);
  BCAM_LOG_ERROR("readxml", "addr = 0x%llx, size = %llu", static_cast<unsigned long long>(address),
                 static_cast<unsigned long long>(size));
  if (size == 0 || size > kLargestDescription) return {};
  std::string zipped;
  try {
    zipped.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("readxml", "out of memory");
    return {};
  }
  for (uint64_t at = 0; at < size; at += kDescriptionPiece) {
    const uint32_t piece = uint32_t(std::min<uint64_t>(kDescriptionPiece, size - at));
    r = channel.ReadPort(uint32_t(address + at), zipped.data() + at, piece, kPieceTimeoutMs);
    if (r < 0) {
      BCAM_LOG_ERROR("readxml", "hr = 0x%08x", unsigned(r));
      return {};
    }
  }
  std::string text;
  if (!unzip(zipped, text)) return {};
  return text;
}

PciCam::PciCam(std::shared_ptr<PciBase> channel) : channel_(std::move(channel)) {
  BCAM_LOG_DEBUG("PciCam", "id = %s", channel_->Id().c_str());
  Widen(record_.id, "|" + channel_->Id());
  const std::string text = readxml(*channel_);
  if (text.empty()) return;
  const PortReadFn port = channel_->ReadPortFn(kProbeTimeoutMs);
  auto camera = std::make_shared<TLCamXml>(text, port);
  if (camera->status() < 0) return;
  camera_ = std::move(camera);
  // A full model table leaves the record without model (not listed).
  record_.model = FindOrAddModelByName(camera_->model.c_str(), camera_->row, false);
  if (record_.model == nullptr) return;
  CopyName(record_.displayname, record_.model->name);
  BCAM_LOG_DEBUG("PciCam", "ok, id = %s", channel_->Id().c_str());
}

PciCam::~PciCam() { BCAM_LOG_DEBUG("~PciCam", "id = %s", channel_->Id().c_str()); }

}  // namespace bcam::pcie
