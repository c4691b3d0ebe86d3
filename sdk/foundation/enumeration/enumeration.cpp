// The camera list: sort of the USB part, merge, names, copy-out.
#include "foundation/enumeration/enumeration.h"

#include <algorithm>
#include <cstring>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/enumeration/open_dispatch.h"

namespace bcam {

EnumBackendTable& EnumBackends() {
  static EnumBackendTable table;
  return table;
}

namespace {

using Unit = std::make_unsigned_t<BrisomatcamChar>;

size_t TextLength(const BrisomatcamChar* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// The text from the second '#' on; null when there are fewer than two.
const BrisomatcamChar* FromSecondHash(const BrisomatcamChar* s) {
  int seen = 0;
  for (; *s != 0; ++s)
    if (*s == '#' && ++seen == 2) return s;
  return nullptr;
}

bool TextLess(const BrisomatcamChar* a, const BrisomatcamChar* b) {
  for (;; ++a, ++b) {
    const Unit ua = Unit(*a), ub = Unit(*b);
    if (ua != ub) return ua < ub;  // the end (0) of a prefix sorts first
    if (ua == 0) return false;
  }
}

uint64_t FlagOf(const VaskcamDeviceV2& d) { return d.model != nullptr ? d.model->flag : 0; }

bool IsGigeRecord(const VaskcamDeviceV2& d) { return (FlagOf(d) & MODEL_FLAGS_NETWORK) != 0; }

IdText Widen(const std::string& s) {
  IdText out;
  for (char c : s) out.push_back(BrisomatcamChar(static_cast<unsigned char>(c)));
  return out;
}

void AppendBackend(const std::function<void(DeviceList&)>& fn, DeviceList& list) {
  if (fn) fn(list);
}

// Puts in the user name stored in each USB camera; a failed or empty read
// leaves the model name.
void PutUserNames(DeviceList& list) {
  const auto& read = OpenBackends().readUsbText;
  if (!read) return;
  for (VaskcamDeviceV2& d : list) {
    if ((FlagOf(d) & (MODEL_FLAGS_NETWORK | MODEL_FLAGS_GRABBER)) != 0) continue;
    std::string text;
    if (!read(IdText(d.id), true, text)) continue;
    text.resize(std::strlen(text.c_str()));
    const IdText name = DeviceTextToId(text);
    if (!name.empty()) CopyRecordText(d.displayname, name.c_str());
  }
}

// Names that occur more than once get " #n" (n-th of that name in list
// order) or, for a GigE camera with a known address, "(address)". The counts
// are taken before any suffix is added. A name too long for its suffix is
// cut so that the suffix stays whole.
void SuffixRepeatedNames(DeviceList& list) {
  std::vector<IdText> names;
  names.reserve(list.size());
  for (const VaskcamDeviceV2& d : list) names.emplace_back(d.displayname);
  const auto& addr = EnumBackends().gigeDisplayAddr;
  for (size_t i = 0; i < list.size(); ++i) {
    const size_t total = size_t(std::count(names.begin(), names.end(), names[i]));
    if (total < 2) continue;
    const size_t before = size_t(std::count(names.begin(), names.begin() + ptrdiff_t(i), names[i]));
    std::string suffix;
    if (IsGigeRecord(list[i]) && addr) {
      const std::string a = addr(IdText(list[i].id));
      if (!a.empty()) suffix = "(" + a + ")";
    }
    if (suffix.empty()) suffix = " #" + std::to_string(before + 1);
    IdText name = names[i];
    const size_t room = kEnumTextChars - 1 > suffix.size() ? kEnumTextChars - 1 - suffix.size() : 0;
    if (name.size() > room) name.resize(room);
    name += Widen(suffix);
    CopyRecordText(list[i].displayname, name.c_str());
  }
}

}  // namespace

bool CopyRecordText(BrisomatcamChar (&field)[kEnumTextChars], const BrisomatcamChar* text) {
  const size_t n = TextLength(text);
  const size_t kept = std::min(n, kEnumTextChars - 1);
  std::copy(text, text + kept, field);
  field[kept] = 0;
  return kept == n;
}

bool UsbIdLess(const BrisomatcamChar* a, const BrisomatcamChar* b) {
  const BrisomatcamChar* pa = FromSecondHash(a);
  const BrisomatcamChar* pb = FromSecondHash(b);
  if ((pa != nullptr) != (pb != nullptr)) return pa != nullptr;
  if (pa != nullptr) return TextLess(pa, pb);
  return TextLess(a, b);
}

void SortUsbList(DeviceList& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const VaskcamDeviceV2& x, const VaskcamDeviceV2& y) { return UsbIdLess(x.id, y.id); });
}

unsigned EnumBottomHalf(DeviceList& list, EnumVariant variant, VaskcamDeviceV2* out, unsigned capacity) {
  const EnumBackendTable& backends = EnumBackends();
  AppendBackend(backends.gige, list);
  AppendBackend(backends.pcie, list);
  AppendBackend(backends.gentl, list);
  BCAM_LOG_VERBOSE("EnumBottomHalf", "%u", unsigned(list.size()));
  if (list.empty()) {
    BCAM_LOG_VERBOSE("EnumBottomHalf", "empty");
    return 0;
  }
  if (variant != EnumVariant::Plain)
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const VaskcamDeviceV2& d) { return IsAccessoryModelFlag(FlagOf(d)); }),
               list.end());
  if (variant == EnumVariant::WithNames) PutUserNames(list);
  SuffixRepeatedNames(list);
  const unsigned count = unsigned(std::min<size_t>(list.size(), UINT32_MAX));
  if (out != nullptr) std::copy_n(list.begin(), std::min(count, capacity), out);
  BCAM_LOG_VERBOSE("EnumBottomHalf", "%u", count);
  return count;
}

unsigned EnumDevices(EnumVariant variant, VaskcamDeviceV2* out, unsigned capacity) {
  DeviceList list;
  EnumUsbPass(list);
  return EnumBottomHalf(list, variant, out, capacity);
}

std::vector<IdText> UsbDeviceIds() {
  DeviceList list;
  EnumUsbPass(list);
  std::vector<IdText> ids;
  for (const VaskcamDeviceV2& d : list) ids.emplace_back(d.id);
  return ids;
}

}  // namespace bcam
