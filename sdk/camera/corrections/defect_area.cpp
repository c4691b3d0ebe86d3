/*
 * Decodes the defect area read from a camera into one table of defect entries per sensor mode.
 * ReadDefectArea checks the record header, unpacks the bzip2 body and walks it, calling
 * ParseModeTable once per mode; the byte count each call returns places the next one. All reads
 * inside a mode table go through a bounded cursor and all growth through one capped helper, so
 * damaged counts end in a failure result. Tables are built aside and handed over only when every
 * mode has parsed.
 */
#include "camera/corrections/defect_area.h"

#include <bzlib.h>

#include <cstring>
#include <limits>
#include <new>

#include "foundation/log/log.h"

namespace bcam {

namespace {

constexpr const char* kName = "OnReadDefectV2";
constexpr uint32_t kMaxCount = 0xFFFFF;
constexpr size_t kMaxEntries = 65535;

// A cursor that refuses every read past its end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <class V>
  bool Take(V& v) {
    // The subtraction cannot wrap, because pos_ never passes size_; adding the wanted size to pos_
    // instead could overflow. A refused read leaves the cursor where it was.
    if (size_ - pos_ < sizeof(V)) return false;
    std::memcpy(&v, data_ + pos_, sizeof(V));
    pos_ += sizeof(V);
    return true;
  }
  const uint8_t* Bytes(size_t n) {
    if (size_ - pos_ < n) return nullptr;
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  size_t Used() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool Grow(std::vector<DefectEntry>& table, size_t more) {
  // The cap holds for the whole table, so pixels, records and line records of one mode share the
  // 65535 entries.
  if (table.size() + more > kMaxEntries) {
    BCAM_LOG_DEBUG(kName, "bad defect, %zu", table.size() + more);
    return false;
  }
  try {
    table.resize(table.size() + more, DefectEntry{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

int64_t ParseModeTable(std::vector<DefectEntry>& table, const uint8_t* data, size_t left, char version) {
  table.clear();
  Reader r(data, left);
  uint32_t n;
  if (!r.Take(n)) return -1;
  if (n > kMaxCount) {
    BCAM_LOG_DEBUG(kName, "bad defect, %d", int(n));
    return -1;
  }
  // The entries are allocated before the groups are read, so n is bounded first. A count such as
  // 70000 passes the test above but is refused here.
  if (!Grow(table, n)) return -1;
  size_t filled = 0;
  while (filled < n) {
    uint8_t xHigh, yHigh;
    uint16_t k;
    if (!r.Take(xHigh) || !r.Take(yHigh) || !r.Take(k)) return -1;
    // Groups must add up to exactly n: with n = 5 and 3 filled, a group of 3 is refused before it
    // could write past the table. An empty group adds nothing but still consumes four bytes, so
    // the loop ends with the data.
    if (filled + k > n) {
      BCAM_LOG_DEBUG(kName, "bad defect, overflow");
      return -1;
    }
    const uint8_t* ys = r.Bytes(k);
    const uint8_t* xs = r.Bytes(k);
    if (ys == nullptr || xs == nullptr) return -1;
    for (uint16_t j = 0; j < k; ++j) {
      table[filled + j].y = int16_t(yHigh * 255 + ys[j]);
      table[filled + j].x = int16_t(xHigh * 255 + xs[j]);
    }
    filled += k;
  }
  // Version '2' ends here. One group of 3 pixels uses 4 + 4 + 6 = 14 bytes.
  if (version == '2') return int64_t(r.Used());
  uint32_t m;
  if (!r.Take(m)) return -1;
  if (m > kMaxCount) {
    BCAM_LOG_DEBUG(kName, "bad defect, v3size = %u", m);
    return -1;
  }
  if (m != 0) {
    const size_t first = table.size();
    if (!Grow(table, m)) return -1;
    for (uint32_t j = 0; j < m; ++j) {
      const uint8_t* rec = r.Bytes(13);
      if (rec == nullptr) return -1;
      // The copy below fills an entry straight from the 13 file bytes, which works only while type
      // is the byte at offset 12. A change to the layout of DefectEntry stops the build here.
      static_assert(offsetof(DefectEntry, type) == 12);
      std::memcpy(&table[first + j], rec, 13);
    }
  }
  if (version == '3') return int64_t(r.Used());
  uint32_t w;
  if (!r.Take(w)) return -1;
  if (w == 0) return int64_t(r.Used());
  if (w > kMaxCount) {
    BCAM_LOG_DEBUG(kName, "bad defect, v4size = %u", w);
    return -1;
  }
  const size_t first = table.size();
  if (!Grow(table, w)) return -1;
  for (uint32_t j = 0; j < w; ++j) {
    int16_t a, x, y;
    uint8_t kind;
    if (!r.Take(a) || !r.Take(x) || !r.Take(y) || !r.Take(kind)) return -1;
    DefectEntry& e = table[first + j];
    SetSegmentWord(e, a);
    e.x = x;
    e.y = y;
    // The file stores line kinds from 0, so kind 1 becomes type 7.
    e.type = uint8_t(kind + 6);
  }
  return int64_t(r.Used());
}

bool ReadDefectArea(const uint8_t* area, size_t length, unsigned modes, DefectTables& tables, uint32_t* recordLength) {
  tables.clear();
  uint32_t L, U;
  if (area == nullptr || length < 9) return false;
  // L is handed out before it is validated, so the caller can have it even when the read then
  // fails.
  std::memcpy(&L, area, 4);
  if (recordLength) *recordLength = L;
  if (L < 9 || area[4] != '2' || L > length) return false;
  std::memcpy(&U, area + 5, 4);
  BCAM_LOG_DEBUG(kName, "bytelength = %u, eepromlength = %u", L, unsigned(length));
  // The claimed size is limited before memory is allocated for it: a 1000-byte area may announce
  // at most 32000 bytes.
  if (uint64_t(U) > uint64_t(32) * uint32_t(length)) {
    BCAM_LOG_DEBUG(kName, "bad, orglength = %u, eepromlength = %u", U, unsigned(length));
    return false;
  }
  std::vector<char> body;
  try {
    body.resize(U);
  } catch (const std::bad_alloc&) {
    return false;
  }
  unsigned out = U;
  if (U > 0) {
    const int rc = BZ2_bzBuffToBuffDecompress(body.data(), &out,
                                              reinterpret_cast<char*>(const_cast<uint8_t*>(area + 9)), L - 9, 0, 0);
    if (rc != BZ_OK) {
      BCAM_LOG_DEBUG(kName, "decompress failed");
      return false;
    }
    // A stream that unpacks to fewer bytes than announced is refused, since the parser below
    // relies on U as the end of the body.
    if (out != U) {
      BCAM_LOG_DEBUG(kName, "bad, bzlength = %u, orglength = %u", out, U);
      return false;
    }
  }
  if (U == 0) return true;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(body.data());
  const char version = char(b[0]);
  if (version < '2' || version > '4') {
    BCAM_LOG_DEBUG(kName, "bad ver, %c", version);
    return false;
  }
  // A body too short to hold the mode count succeeds with no tables, as an empty one does.
  if (U < 3) return true;
  uint16_t count;
  std::memcpy(&count, b + 1, 2);
  if (count != modes) {
    BCAM_LOG_DEBUG(kName, "bad number, %hu, %u", count, modes);
    return false;
  }
  DefectTables parsed(count);
  size_t pos = 3;
  for (unsigned i = 0; i < count; ++i) {
    const int64_t used = ParseModeTable(parsed[i], b + pos, U - pos, version);
    if (used < 0) return false;
    pos += size_t(used);
  }
  BCAM_LOG_DEBUG(kName, "ok, ret = %d, orglength = %u", int(pos), U);
  tables = std::move(parsed);
  return true;
}

}  // namespace bcam
