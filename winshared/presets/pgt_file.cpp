/*
 * Moves preset records between a file and memory; PgtParse and PgtBuild handle the format, while
 * this code handles paths, sizes and I/O failures. Loading checks the length, reads the whole file
 * and parses it into a local list that replaces the caller's only on success. Saving builds the
 * whole image before it opens the file. Both pass the model name through ModelUnits first, so the
 * two sides compare the same shortened text.
 */
#include "presets/pgt_file.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "camera/profiles/profile.h"
#include "foundation/log/log.h"

namespace bcam::winshared {

namespace {

// unique_ptr calls this only for a non-null handle, so a failed open needs no special case.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The wide path opened in byte mode `mode` ("rb", "wb"): the platform's
// wide open on Windows, the path as UTF-8 elsewhere.
FileHandle OpenPgt(const wchar_t* path, const wchar_t* mode) {
#ifdef _WIN32
  return FileHandle(_wfopen(path, mode));
#else
  std::string utf8;
  for (const wchar_t* p = path; *p != 0; ++p) {
    // Each wchar_t is taken as a whole code point; U+00E9 becomes the bytes C3 A9.
    const auto c = static_cast<uint32_t>(*p);
    if (c < 0x80) {
      utf8 += char(c);
    } else if (c < 0x800) {
      utf8 += char(0xC0 | c >> 6), utf8 += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += char(0xE0 | c >> 12), utf8 += char(0x80 | ((c >> 6) & 0x3F)), utf8 += char(0x80 | (c & 0x3F));
    } else {
      utf8 += char(0xF0 | c >> 18), utf8 += char(0x80 | ((c >> 12) & 0x3F));
      utf8 += char(0x80 | ((c >> 6) & 0x3F)), utf8 += char(0x80 | (c & 0x3F));
    }
  }
  const std::string narrowMode(mode, mode + std::char_traits<wchar_t>::length(mode));
  return FileHandle(std::fopen(utf8.c_str(), narrowMode.c_str()));
#endif
}

// The camera's model name as the UTF-16 text the profiles compare (63
// units at most, as the profile keeps it).
std::u16string ModelUnits(const wchar_t* name) {
  std::u16string units;
  // Room for two units is required on every pass, because one character may add a surrogate pair;
  // a null name gives empty text.
  for (const wchar_t* p = name; p != nullptr && *p != 0 && units.size() + 2 < Preset::kNameUnits; ++p) {
    const auto c = static_cast<uint32_t>(*p);
    if (c >= 0x10000) {
      // U+1F600 becomes D83D DE00. Where wchar_t has 16 bits this branch is never taken, and
      // existing surrogates are copied unchanged.
      units += char16_t(0xD800 + ((c - 0x10000) >> 10));
      units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units += char16_t(c);
    }
  }
  return units;
}

}  // namespace

int LoadPgtFile(const wchar_t* path, const wchar_t* modelName, std::vector<PresetRecord>& records) {
  if (path == nullptr || modelName == nullptr) return kPgtCannotOpen;
  FileHandle file = OpenPgt(path, L"rb");
  if (!file) {
    BCAM_LOG_ERROR("LoadPgtFile", "%s", "cannot open the file");
    return kPgtCannotOpen;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return kPgtCannotOpen;
  const long length = std::ftell(file.get());
  if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    BCAM_LOG_ERROR("LoadPgtFile", "%s", "cannot take the file's length");
    return kPgtCannotOpen;
  }
  // The limit is applied before the buffer is allocated, so an oversized file cannot demand that
  // much memory.
  if (length > kPgtLongestFile) {
    BCAM_LOG_ERROR("LoadPgtFile", "too long, %ld bytes", length);
    return kPgtBadBlob;
  }
  if (length == 0) {
    BCAM_LOG_ERROR("LoadPgtFile", "%s", "empty file");
    return kPgtBadBlob;
  }
  std::vector<uint8_t> blob;
  try {
    blob.assign(static_cast<size_t>(length), 0);
  } catch (const std::exception&) {
    BCAM_LOG_ERROR("LoadPgtFile", "no room for %ld bytes", length);
    return kPgtBadBlob;
  }
  if (std::fread(blob.data(), 1, blob.size(), file.get()) != blob.size() || length < kPgtShortestFile) {
    BCAM_LOG_ERROR("LoadPgtFile", "short file, %ld bytes", length);
    return kPgtBadBlob;
  }
  const std::u16string model = ModelUnits(modelName);
  // `records` stays untouched on every failure, since parsing fills this list and the move comes
  // last.
  std::vector<PresetRecord> read;
  const int result = PgtParse(blob.data(), blob.size(), model.c_str(), read);
  if (result < 0) {
    BCAM_LOG_ERROR("LoadPgtFile", "refused, %d", result);
    return result;
  }
  records = std::move(read);
  BCAM_LOG_DEBUG("LoadPgtFile", "%u records", unsigned(records.size()));
  return 0;
}

int SavePgtFile(const wchar_t* path, const wchar_t* modelName, const std::vector<PresetRecord>& records) {
  const std::u16string model = ModelUnits(modelName);
  std::vector<uint8_t> image;
  try {
    // Running out of memory leaves an empty image, reported the same way as a refused build.
    image = PgtBuild(records, model.c_str());
  } catch (const std::bad_alloc&) {
    image.clear();
  }
  if (image.empty()) {
    BCAM_LOG_ERROR("SavePgtFile", "%s", "no file image");
    return kPgtBuildFailed;
  }
  // Opening with "wb" empties an existing file, so this waits until the image is ready: a failed
  // build leaves the old file as it was.
  FileHandle file = path != nullptr ? OpenPgt(path, L"wb") : nullptr;
  if (!file) {
    BCAM_LOG_ERROR("SavePgtFile", "%s", "cannot open the file");
    return kPgtCannotOpen;
  }
  const bool whole = std::fwrite(image.data(), 1, image.size(), file.get()) == image.size();
  // Buffered bytes may fail to reach the file until it is closed, so the result of fclose counts
  // too. It is evaluated first, which closes the file even after a short write, and release()
  // keeps the handle from closing it again.
  if (std::fclose(file.release()) != 0 || !whole) {
    BCAM_LOG_ERROR("SavePgtFile", "%s", "cannot write the file whole");
    return kPgtCannotOpen;
  }
  return 0;
}

}  // namespace bcam::winshared
