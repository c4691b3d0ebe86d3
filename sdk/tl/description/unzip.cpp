/*
 * Extracts the first file of a zip archive held in memory. unzip wraps the bytes in a ZipInMemory
 * on its stack and gives minizip hooks that read from it. ReadFirstFile then checks the entry,
 * inflates it and closes it, and unzip closes the archive. Text is handed out only when every step
 * succeeded, the closing CRC check included.
 */
#include "tl/description/unzip.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "foundation/log/log.h"
#include "tl/description/limits.h"

namespace bcam {
namespace {

constexpr const char* kUnzipTag = "unzip";

// The archive as a read-only file for minizip's hooks.
struct ZipInMemory {
  // Borrowed from the caller's view; the bytes must stay in place until unzClose.
  const char* data;
  uLong size;
  // Never passes `size`: the hooks keep it so, and the subtraction in ZipMemoryRead relies on it.
  uLong at;
};

// The ZipInMemory itself serves as the stream, so the file name is ignored. Opening for writing is
// refused.
voidpf ZipMemoryOpen(voidpf opaque, const char*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0) return nullptr;
  static_cast<ZipInMemory*>(opaque)->at = 0;
  return opaque;
}
uLong ZipMemoryRead(voidpf opaque, voidpf, void* buffer, uLong size) {
  auto* m = static_cast<ZipInMemory*>(opaque);
  const uLong n = std::min(size, m->size - m->at);
  std::memcpy(buffer, m->data + m->at, n);
  m->at += n;
  return n;
}
uLong ZipMemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }
// The cast fits because unzip turns away archives larger than LONG_MAX.
long ZipMemoryTell(voidpf opaque, voidpf) { return long(static_cast<ZipInMemory*>(opaque)->at); }
long ZipMemorySeek(voidpf opaque, voidpf, uLong offset, int origin) {
  auto* m = static_cast<ZipInMemory*>(opaque);
  uLong from = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) from = m->at;
  if (origin == ZLIB_FILEFUNC_SEEK_END) from = m->size;
  // Compared by subtraction so that a huge offset cannot wrap round. With size 100 and position
  // 40, a relative seek of 60 lands on the end and 61 fails. From the end only offset 0 is
  // accepted.
  if (offset > m->size - from) return -1;
  m->at = from + offset;
  return 0;
}
int ZipMemoryClose(voidpf, voidpf) { return 0; }
int ZipMemoryError(voidpf, voidpf) { return 0; }

// The first file of the open archive into `text`; false after its log line.
bool ReadFirstFile(unzFile zip, std::string& text) {
  int ret = unzGoToFirstFile(zip);
  if (ret != UNZ_OK) {
    BCAM_LOG_DEBUG(kUnzipTag, "unzGoToFirstFile, ret = %d", ret);
    return false;
  }
  unz_file_info info{};
  char name[260] = {};
  ret = unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
  if (ret != UNZ_OK) {
    BCAM_LOG_DEBUG(kUnzipTag, "unzGetCurrentFileInfo, ret = %d", ret);
    return false;
  }
  if ((info.flag & 1) != 0) {  // encrypted: no password is ever given
    BCAM_LOG_DEBUG(kUnzipTag, "encrypted, %s", name);
    return false;
  }
  ret = unzOpenCurrentFile(zip);
  if (ret != UNZ_OK) {
    BCAM_LOG_DEBUG(kUnzipTag, "unzOpenCurrentFile, ret = %d", ret);
    return false;
  }
  // From here on the entry is open, so failures leave `ok` false and run on to unzCloseCurrentFile
  // instead of returning.
  bool ok = false;
  if (info.uncompressed_size == 0) {
    BCAM_LOG_DEBUG(kUnzipTag, "empty, %s", name);
  } else if (info.uncompressed_size > kMaxDescriptionBytes) {
    BCAM_LOG_DEBUG(kUnzipTag, "size = %lu, more than %llu", static_cast<unsigned long>(info.uncompressed_size),
                   static_cast<unsigned long long>(kMaxDescriptionBytes));
  } else {
    // minizip never inflates past the declared size; a file that inflates
    // to less reads short, one that would inflate to more fails its CRC.
    text.resize(info.uncompressed_size);
    size_t got = 0;
    for (;;) {
      // Reads at most 1 MiB a call, so a file of 2.5 MiB takes three calls. `want` reaches 0 once
      // the text is full.
      const size_t want = std::min<size_t>(text.size() - got, 1u << 20);
      if (want == 0) break;
      const int n = unzReadCurrentFile(zip, text.data() + got, unsigned(want));
      if (n < 0) {
        BCAM_LOG_DEBUG(kUnzipTag, "unzReadCurrentFile, ret = %d", n);
        break;
      }
      // The data ended before the declared size; the comparison after the loop reports it.
      if (n == 0) break;
      got += size_t(n);
    }
    if (got != text.size()) {
      BCAM_LOG_DEBUG(kUnzipTag, "short, %u of %u", unsigned(got), unsigned(text.size()));
    } else {
      ok = true;
    }
  }
  // minizip reports a CRC mismatch only here, once the whole file was read, so the result decides
  // over success. It is logged only when nothing failed earlier.
  ret = unzCloseCurrentFile(zip);
  if (ok && ret != UNZ_OK) {
    BCAM_LOG_DEBUG(kUnzipTag, "unzCloseCurrentFile, ret = %d", ret);
    ok = false;
  }
  return ok;
}

}  // namespace

// `zipped` must not view the storage of `text`, which is cleared before the archive is read.
bool unzip(std::string_view zipped, std::string& text) {
  BCAM_LOG_DEBUG(kUnzipTag, "%d", int(std::min<size_t>(zipped.size(), INT_MAX)));
  text.clear();
  bool ok = false;
  // minizip's hooks tell positions as a long.
  if (zipped.size() <= size_t(LONG_MAX)) {
    // `memory` is reached through the hooks' opaque pointer until unzClose, so it has to outlive
    // `zip`.
    ZipInMemory memory{zipped.data(), uLong(zipped.size()), 0};
    zlib_filefunc_def hooks{ZipMemoryOpen, ZipMemoryRead,  ZipMemoryWrite, ZipMemoryTell,
                            ZipMemorySeek, ZipMemoryClose, ZipMemoryError, &memory};
    if (unzFile zip = unzOpen2("description.zip", &hooks)) {
      try {
        ok = ReadFirstFile(zip, text);
      } catch (const std::bad_alloc&) {
        BCAM_LOG_DEBUG(kUnzipTag, "out of memory");
        ok = false;
      }
      unzClose(zip);  // also closes a file left open
    } else {
      BCAM_LOG_DEBUG(kUnzipTag, "unzOpen2 failed");
    }
  } else {
    BCAM_LOG_DEBUG(kUnzipTag, "unzOpen2 failed");
  }
  if (ok) {
    BCAM_LOG_DEBUG(kUnzipTag, "ok, size = %u", unsigned(text.size()));
    return true;
  }
  // The swap also frees the storage, which clear() would keep, and drops any partly inflated text.
  std::string().swap(text);
  BCAM_LOG_DEBUG(kUnzipTag, "failed");
  return false;
}

}  // namespace bcam
